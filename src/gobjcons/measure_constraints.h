// The measure relations: the table of the 22 of them (gMeasureRelations, one row per
// measure index of the relation table), the procedure every measurement relation runs
// (measureConstraint) and each row's computation, the units of a measurement's value and
// the precision a new one gets.
//
// A row procedure reads its parents' cached geometry and writes the measurement's value
// defined flag and value (in the sketch's display units) and nothing else. A parent of a
// kind a procedure cannot measure (only a damaged document holds one) leaves the
// measurement undefined with a line in the log.
#pragma once

#include <cstdint>

#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/web.h"

constexpr int32_t kMeasureRelationCount = 22;
constexpr uint16_t kMeasureIndex_Calculation = 12;
constexpr uint16_t kMeasureIndex_Function = 17;
constexpr uint16_t kMeasureIndex_Free = 23;  // a free calculation or parameter
// The template that is chosen by relation and parent count (Measure_ChooseTemplate).
constexpr int16_t kTemplate_ByParentCount = 34;

struct MeasureRelationRow {
  int16_t distancePower;
  int16_t anglePower;
  int16_t nameTemplate;
  ConstraintProc compute;  // null for the function row
};

extern const MeasureRelationRow gMeasureRelations[kMeasureRelationCount];

// The row of a measure index (kMeasureIndex_Free reads as the calculation row); null for
// an index that is no measurement.
const MeasureRelationRow* Measure_GetRelationRow(uint16_t measureIndex);
// The name template of a relation whose row says kTemplate_ByParentCount, from its parent
// count; kTemplate_ByParentCount itself when no template fits.
int16_t Measure_ChooseTemplate(int32_t relation, int32_t parentCount);

// The procedure of every measurement relation, and of free calculations: nothing while the
// notation is being rebuilt; else the row's computation, then the shown value refreshed, or
// left out of date while nothing shows it.
void measureConstraint(GObj measurement, const GObj* parents);

// The row procedures (parents are the cells of the measurement's parents thread).
void lengthConstraint(GObj measurement, const GObj* parents);
void distanceConstraint(GObj measurement, const GObj* parents);
void coordinateDistanceConstraint(GObj measurement, const GObj* parents);
void perimeterConstraint(GObj measurement, const GObj* parents);
void circumferenceConstraint(GObj measurement, const GObj* parents);
void angle3PointsConstraint(GObj measurement, const GObj* parents);
void areaConstraint(GObj measurement, const GObj* parents);
void arcAngleConstraint(GObj measurement, const GObj* parents);
void arcLengthConstraint(GObj measurement, const GObj* parents);
void geometricSlopeConstraint(GObj measurement, const GObj* parents);
void analyticSlopeConstraint(GObj measurement, const GObj* parents);
void radiusConstraint(GObj measurement, const GObj* parents);
void ratioConstraint(GObj measurement, const GObj* parents);
void abscissaConstraint(GObj measurement, const GObj* parents);
void ordinateConstraint(GObj measurement, const GObj* parents);
void polarDistanceConstraint(GObj measurement, const GObj* parents);
void polarDirectionConstraint(GObj measurement, const GObj* parents);
void valueOfPointOnPathConstraint(GObj measurement, const GObj* parents);
void angleMarkerConstraint(GObj measurement, const GObj* parents);

// Helpers.
// The angle ABC (signed, counter-clockwise as seen on the screen positive) in the sketch's
// angle unit; non-zero when it exists.
int Measure_SetAngleFromThreePoints(GObj measurement, const DPoint* a, const DPoint* b, const DPoint* c);
// The angle in radians of an arc on the circle given by the thread's circle and two or
// three points: from the first point to the second, or from the first through the second
// to the third (the long way round when the second point says so). Non-zero on success.
int Measure_ArcAngleOnCircle(WebThread parents, double* angle);
// The counter-clockwise angle from a to b, in [0, 2 pi).
double ArcAngle0to2pi(double a, double b);

// Units and precision.
// The units of the object's value: the calculation's own for calculations, else its row's.
void Measure_GetUnitPowers(GObj gobj, int32_t* distancePower, int32_t* anglePower, int32_t* unitsUnknown);
// The sketch's distance precision for lengths and areas, its angle precision for angles,
// its precision for other values otherwise (and always with force).
int32_t Measure_GetPrecisionForUnitPowers(int32_t distancePower, int32_t anglePower, int force);
// A new measurement's creation record for the row: the next default position of
// measurements, the row's precision, named from its template, an empty text in the sketch's
// style for measurements. 1, or 0 when memory is refused.
int Measure_InitAllocSpec(MeasureAllocData* data, int32_t row);
