// Multi-value measurements: text objects that show several live numbers in one piece of
// notation with respect to a coordinate system: a point's coordinates (x, y) or (r, θ), a
// straight's equation, a circle's (or, on a grid with unequal units, an ellipse's). Each
// object's tree is a switch with one case per form of its group, so a change of form (a
// line turning vertical, a circle's centre reaching an axis) only shows another case and
// writes the numbers in place.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "mfs/mfs_stream.h"
#include "porvane/geometry/geom_types.h"

// One row of gMultiMeasureInfo.
struct MultiMeasureForm {
  uint16_t templateId;     // string table 6
  uint32_t displayRule[4]; // a ValueDisplay mode, 4 an angle perhaps in π, 5 not shown
  uint32_t caseNumber;     // the form's case in its group's switch, from 1
  uint8_t mapCell[4];      // the first of the value's three cells; 0 when not shown
};
constexpr int32_t kMultiMeasureFormCount = 10;
extern const MultiMeasureForm gMultiMeasureInfo[kMultiMeasureFormCount];

constexpr uint32_t kPiAngle_Rule = 4;
constexpr uint32_t kNotUsedInTemplate_Rule = 5;
// Map cells: the switch, and the angle unit the polar coordinates were built for.
constexpr int32_t kMultiMeasureCell_Switch = 0;
constexpr int32_t kMultiMeasureCell_AngleUnit = 7;

// The working record of one computation.
struct MultiMeasureValues {
  double values[4];
  int32_t precisions[4];
  GObj measured;   // the first parent
  GObj system;     // the second parent
  int32_t form;    // row of gMultiMeasureInfo
  GObj object;     // the text object itself
};

// The compute procedure of the four relations.
void multimeasureConstraint(GObj gobj, const GObj* parents);
// Rebuilds the notation of the form's group: every form a case of a new switch.
void RemanufactureMultimeasureMFS(MultiMeasureValues* record);
// Shows the current form's case and writes its values.
void UpdateCurrentMFSFormParameters(MultiMeasureValues* record);
// The form's notation, read from its template; none when it cannot be built.
MemRef Multimeasure_InstantiateFormTemplate(MultiMeasureValues* record, uint16_t templateId);
// The templates' parameters: "a" to "l" live values, "A" the measured object's label, "U"
// the angle unit, "X" and "Y" the labels of the system's axes.
int32_t MultiMeasure_MFS_parameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                               MFS_StreamInOptions* options);
// Coordinates of a sketch point in the system, y growing upward.
void Multimeasure_PixelsToCoordinates(const DPoint* point, double out[2], GObj system);
// Replaces the value by the target when it lies within 1e-10 of it.
void Multimeasure_SnapToValue(double* value, double target);
