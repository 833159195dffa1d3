/*
 * Computes the numbers of a coordinate or equation measurement and writes them into a notation
 * tree. multimeasureConstraint converts the measured geometry to the system's units, picks a row
 * of gMultiMeasureInfo as the form, and then either builds the tree or updates the existing one.
 * Building streams in one template per form of the group, and the parameter internalizer registers
 * the number nodes in the object's map; updating finds them again through the cells listed in the
 * same table. One MultiMeasureValues record carries the inputs and results through all steps. The
 * rebuilding flag makes the constraint return at once while a tree is under construction.
 */
#include "graphing/multi_measure.h"

#include <cmath>

#include "gobjcons/measure_constraints.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/text_styles.h"
#include "graphing/coord_sys.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_number_notation.h"
#include "mfs/mfs_switch_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/intersections.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_text.h"
#include "porvane/text/number_text.h"
#include "sketch/sketch.h"

// Templates of string table 6; rules and map cells by value slot.
const MultiMeasureForm gMultiMeasureInfo[kMultiMeasureFormCount] = {
    {18, {0, 0, 5, 5}, 1, {1, 4, 0, 0}},      // (x, y)
    {19, {0, 4, 5, 5}, 1, {1, 4, 0, 0}},      // (r, θ)
    {20, {2, 1, 5, 5}, 1, {1, 4, 0, 0}},      // y = m x + b
    {21, {0, 5, 5, 5}, 2, {7, 0, 0, 0}},      // x = c
    {22, {5, 0, 5, 5}, 3, {0, 10, 0, 0}},     // y = d
    {23, {1, 1, 0, 5}, 1, {1, 4, 7, 0}},      // (x + a)² + (y + b)² = c²
    {24, {5, 1, 0, 5}, 2, {0, 10, 13, 0}},    // x² + (y + d)² = e²
    {25, {1, 5, 0, 5}, 3, {16, 0, 19, 0}},    // (x + f)² + y² = g²
    {26, {5, 5, 0, 5}, 4, {0, 0, 22, 0}},     // x² + y² = h²
    {27, {1, 1, 0, 0}, 5, {25, 28, 31, 34}},  // the ellipse of unequal units
};

namespace {

constexpr int32_t kMeasurementNamesTable = 6;
constexpr int32_t kTemplateUnits = 256;
// These index gMultiMeasureInfo and must follow its row order. The circle takes rows 5 to 8: both
// offsets, y only, x only, none.
constexpr int32_t kFormRectangular = 0, kFormPolar = 1, kFormLine = 2, kFormVertical = 3, kFormHorizontal = 4;
constexpr int32_t kFormCircle = 5, kFormEllipse = 9;

// The options the templates are read with, followed by the working record.
struct MultiMeasureStreamOptions {
  // Must stay the first member: the internalizer receives a pointer to it and casts that back to
  // the whole struct to reach the record.
  MFS_StreamInOptions base;
  MultiMeasureValues* record;
};

WebThread MapOf(GObj object) { return MetaText_Data(object)->map; }

void SetMapCell(GObj object, int32_t cell, MemRef value) {
  // A cell beyond the map is dropped without telling the caller.
  if (cell >= MetaText_MapCellCount(object)) return;
  Web_GetThreadCells(MapOf(object))[cell] = value;
}

// The axis whose x-axis flag matches: the system's first parent when it does, else its
// second.
GObj AxisOf(GObj system, bool horizontal) {
  const GObjRecord* rec = GObj_Deref(system);
  Porvane_Assert(rec->relation == CoordSys_C, 2,
                 "multiMeasureConstraint() found an unrecognized coordinate system relation.");
  if (rec->relation != CoordSys_C) return kNullMemRef;
  const GObj first = GObj_GetParent(system, 0);
  const bool firstHorizontal = first && GObj_Deref(first)->kind == AxisKind && Axis_Data(first)->horizontal != 0;
  return firstHorizontal == horizontal ? first : GObj_GetParent(system, 1);
}

}  // namespace

// Divides by both units, so neither may be zero. With origin (100, 200) and units of 50, the point
// (150, 100) becomes (1, 2).
void Multimeasure_PixelsToCoordinates(const DPoint* point, double out[2], GObj system) {
  const CoordSysData* cs = CoordSys_Data(system);
  out[0] = (point->x - cs->origin.x) / cs->horizontalUnit;
  out[1] = -(point->y - cs->origin.y) / cs->verticalUnit;
}

void Multimeasure_SnapToValue(double* value, double target) {
  if (std::fabs(*value - target) < 1e-10) *value = target;
}

// Runs during MFS_StreamIn for the parameters of a template and dispatches on the first character
// alone. The options must be the base of a MultiMeasureStreamOptions, as
// Multimeasure_InstantiateFormTemplate passes them.
int32_t MultiMeasure_MFS_parameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                               MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  MultiMeasureValues* record = reinterpret_cast<MultiMeasureStreamOptions*>(options)->record;
  // An empty parameter reads as 0 and ends in the default case as a syntax error.
  const uint32_t first = length < 1 ? 0
                         : options->encoding == kTextEncoding_UTF16 ? static_cast<const char16_t*>(text)[0]
                                                                     : static_cast<const unsigned char*>(text)[0];
  if (first >= 'a' && first <= 'l') {
    // Each letter owns three cells after the switch in cell 0: a starts at 1, c at 7, l at 34. The
    // mapCell entries of gMultiMeasureInfo rely on this numbering.
    const int32_t cell = 1 + 3 * static_cast<int32_t>(first - 'a');
    if (!parent || cell + 2 >= MetaText_MapCellCount(record->object)) return kMFSStream_SyntaxError;
    MemRef made = kNullMemRef;
    if (!MFSMap_InitializePossibleScientificNotationValue(MapOf(record->object), cell, parent, &made))
      return kMFSStream_NoMemory;
    *node = made;
    return kMFSStream_OK;
  }
  switch (first) {
    case 'A':
      *node = GObjMFS_GetNameAsMFS(record->measured, parent, -1, 0);
      return *node ? kMFSStream_OK : kMFSStream_NoMemory;
    case 'U':
      *node = GObjMFS_BuildUnitsMFS(1, 0, parent);
      // Remembers the unit that this label shows, so that the constraint can notice a change. Cell
      // 7 is also where value c starts, but the polar row uses only cells 1 and 4.
      SetMapCell(record->object, kMultiMeasureCell_AngleUnit, static_cast<MemRef>(Sketch_GetAngleUnit()));
      return *node ? kMFSStream_OK : kMFSStream_NoMemory;
    case 'X':
    case 'Y': {
      const GObj axis = AxisOf(record->system, first == 'X');
      if (!axis) return kMFSStream_SyntaxError;
      *node = GObjMFS_GetNameAsMFS(axis, parent, -1, 0);
      return *node ? kMFSStream_OK : kMFSStream_NoMemory;
    }
    default:
      Porvane_Assert(0, 2, "MultiMeasure_MFS_parameterInternalizer() detects a malformed resource template.");
      return kMFSStream_SyntaxError;
  }
}

MemRef Multimeasure_InstantiateFormTemplate(MultiMeasureValues* record, uint16_t templateId) {
  char16_t markup[kTemplateUnits] = {};
  // A missing or empty template gives no tree, which makes the caller abandon the rebuild.
  if (OS_GetStringAsUTF16(kMeasurementNamesTable, templateId, markup, kTemplateUnits) <= 0) return kNullMemRef;
  MultiMeasureStreamOptions options{{MultiMeasure_MFS_parameterInternalizer, nullptr, kTextEncoding_UTF16, 0, 0},
                                    record};
  MemRef tree = kNullMemRef;
  // A warning still counts as success. After an error the partial tree is freed here, because the
  // caller receives none to dispose of.
  if (MFS_StreamIn(&tree, markup, &options.base) > kMFSStream_Warning) {
    if (tree) MFS_DisposeSubexpression(tree);
    return kNullMemRef;
  }
  return tree;
}

void UpdateCurrentMFSFormParameters(MultiMeasureValues* record) {
  const MultiMeasureForm& form = gMultiMeasureInfo[record->form];
  const MemRef switcher = MetaText_GetMapCell(record->object, kMultiMeasureCell_Switch);
  const bool isSwitch = switcher && MFS_Node(switcher)->kind == kMFSKind_Switch;
  Porvane_Assert(isSwitch, 2, "UpdateCurrentMFSFormParameters() can't find its switcher from the MFSMap!");
  if (!isSwitch) return;
  // Only the visible case changes; the other cases keep whatever numbers they last had until their
  // form is current again.
  SwitchNode_SwitchVisibility(switcher, static_cast<int32_t>(form.caseNumber));
  const WebThread map = MapOf(record->object);
  const bool radians = Sketch_GetAngleUnit() == kAngleUnit_Radians;
  for (int32_t slot = 0; slot < 4; ++slot) {
    const int32_t cell = form.mapCell[slot];
    // Cell 0 holds the switch, so it can stand for a value that is not shown.
    if (!cell) continue;
    const uint32_t rule = form.displayRule[slot];
    const double value = record->values[slot];
    int32_t numerator = 0, denominator = 0, negative = 0;
    // This rule is not a display mode and must not be passed on as one. In radians a value that is
    // a recognised fraction of π is written as such; any other angle is shown as a plain number.
    if (rule == kPiAngle_Rule) {
      if (radians && GetPiFraction_UTIL(value, &numerator, &denominator, &negative))
        MFSMap_UpdateScientificNotationFractionOrMultiple(map, cell, numerator, denominator, negative);
      else
        MFSMap_UpdatePossibleScientificNotationValue(map, cell, value, record->precisions[slot], kValueDisplay_Plain);
      continue;
    }
    Porvane_Assert(rule != kNotUsedInTemplate_Rule, 1, "gMultiMeasureInfo[] generating a NotUsedInTemplate_Rule rule!");
    MFSMap_UpdatePossibleScientificNotationValue(map, cell, value, record->precisions[slot], static_cast<int32_t>(rule));
  }
  SwitchNode_PropagateCaseDirtiness(switcher, static_cast<int32_t>(form.caseNumber));
}

void RemanufactureMultimeasureMFS(MultiMeasureValues* record) {
  const MemRef switcher = MFS_NewNode(kMFSKind_Switch, kNullMemRef, 0);
  if (!switcher) return;
  MetaTextData* text = MetaText_Data(record->object);
  Porvane_Assert(!text->rebuilding, 2,
                 "RemanufactureMultimeasureMFS() should not be called while locked---why didn't "
                 "MultiMeasureConstraint() disqualify this caller?");
  // From here every way out must clear the flag, or the constraint would return early for this
  // object from then on.
  text->rebuilding = 1;
  // The group: from the current form forward while the case numbers rise.
  int32_t last = record->form;
  while (last + 1 < kMultiMeasureFormCount &&
         gMultiMeasureInfo[last + 1].caseNumber > gMultiMeasureInfo[last].caseNumber)
    ++last;
  const int32_t count = static_cast<int32_t>(gMultiMeasureInfo[last].caseNumber);
  // Case numbers run from 1 within a group, so the last one is also the group's size. A horizontal
  // line, row 4, has last = 4 and count = 3, so start = 2; a circle at row 6 runs on to last = 9,
  // with count = 5 and start = 5.
  const int32_t start = last - count + 1;
  // Has to come before the templates are read, since reading them fills the map cells.
  MetaTextGObj_ClearMFSMap(record->object);
  for (int32_t f = start; f <= last; ++f) {
    const MemRef tree = Multimeasure_InstantiateFormTemplate(record, gMultiMeasureInfo[f].templateId);
    // A tree that did not join the switch needs its own disposal. The map is then cleared again,
    // because its cells refer to nodes just disposed of.
    if (!tree || !SwitchNode_AddSwitchableExpression(switcher, tree)) {
      if (tree) MFS_DisposeSubexpression(tree);
      MFS_DisposeSubexpression(switcher);
      MetaTextGObj_ClearMFSMap(record->object);
      MetaText_Data(record->object)->rebuilding = 0;
      return;
    }
  }
  SetMapCell(record->object, kMultiMeasureCell_Switch, switcher);
  text = MetaText_Data(record->object);
  // The old tree is kept until the new one is complete, so a failed rebuild leaves the text's root
  // in place.
  if (text->root) MFS_DisposeSubexpression(text->root);
  text->root = switcher;
  // Needs the switch in its map cell, so it follows SetMapCell.
  UpdateCurrentMFSFormParameters(record);
  MetaText_Data(record->object)->rebuilding = 0;
}

void multimeasureConstraint(GObj gobj, const GObj* parents) {
  MetaTextData* text = MetaText_Data(gobj);
  if (!text || text->rebuilding) return;
  int markStale = 0;
  // A true result puts the computation off: the stale mark is merged into the object and the
  // numbers shown stay as they are.
  if (GObj_ShouldUpdateValueDisplay(gobj, &markStale)) {
    MetaText_Data(gobj)->appearanceStale |= markStale;
    return;
  }
  MetaText_Data(gobj)->appearanceStale = 0;
  // No switch in the map means that there is no tree to update yet.
  bool rebuild = MetaText_GetMapCell(gobj, kMultiMeasureCell_Switch) == kNullMemRef;
  MultiMeasureValues r{};
  // The default for every slot; only the polar angle replaces its own below.
  const int32_t precision = Measure_GetPrecisionForUnitPowers(0, 0, 1);
  for (int32_t& p : r.precisions) p = precision;
  r.measured = parents[0];
  r.system = parents[1];
  r.object = gobj;
  const int32_t relation = GObj_Deref(gobj)->relation;
  if (!r.system || GObj_Deref(r.system)->kind != CoordSysKind) return;
  switch (relation) {
    case RectCoordinateM_C:
    case PolarCoordinateM_C: {
      double xy[2];
      Multimeasure_PixelsToCoordinates(&Point_Data(r.measured)->location, xy, r.system);
      if (relation == RectCoordinateM_C) {
        r.values[0] = xy[0];
        r.values[1] = xy[1];
        r.form = kFormRectangular;
        break;
      }
      const double radius = std::sqrt(xy[0] * xy[0] + xy[1] * xy[1]);
      double theta = 0;
      // At the origin the direction is undefined, so the angle stays 0 with the default precision.
      if (radius != 0) {
        const double radians = std::atan2(xy[1], xy[0]);
        theta = RadiansToAngle_UTIL(&radians, 1);
        r.precisions[1] = Measure_GetPrecisionForUnitPowers(0, 1, 0);
      }
      r.values[0] = radius;
      r.values[1] = theta;
      r.form = kFormPolar;
      // The unit label is part of the tree, and an update rewrites only numbers, so a changed
      // angle unit needs a rebuild.
      if (MetaText_GetMapCell(gobj, kMultiMeasureCell_AngleUnit) != static_cast<MemRef>(Sketch_GetAngleUnit()))
        rebuild = true;
      break;
    }
    case LinearEquationM_C: {
      StraightGeom geom{};
      int32_t genus = 0;
      int fromArc = 0;
      if (!GetStraightGeomStruct_UTIL(r.measured, &geom, &genus, &fromArc)) return;
      double a[2], b[2];
      Multimeasure_PixelsToCoordinates(&geom.p1, a, r.system);
      Multimeasure_PixelsToCoordinates(&geom.p2, b, r.system);
      // Tested before the slope is computed, which would otherwise divide by zero.
      if (b[0] == a[0]) {
        r.values[0] = a[0];
        r.form = kFormVertical;
        break;
      }
      double m = (b[1] - a[1]) / (b[0] - a[0]);
      double intercept = b[1] - m * b[0];
      // Removes the rounding residue of the subtraction and division. A slope of 3e-11 becomes 0
      // and selects y = d instead of a line with a meaningless slope.
      Multimeasure_SnapToValue(&intercept, 0);
      Multimeasure_SnapToValue(&m, 1);
      Multimeasure_SnapToValue(&m, -1);
      Multimeasure_SnapToValue(&m, 0);
      if (m == 0) {
        // Slot 1, not 0: the row for y = d maps that slot to cell 10 and leaves slot 0 unshown.
        r.values[1] = intercept;
        r.form = kFormHorizontal;
      } else {
        r.values[0] = m;
        r.values[1] = intercept;
        r.form = kFormLine;
      }
      break;
    }
    case QuadraticEquationM_C: {
      const CircleGeom& circle = Circle_Data(r.measured)->geom;
      const CoordSysData* cs = CoordSys_Data(r.system);
      double centre[2];
      Multimeasure_PixelsToCoordinates(&circle.center, centre, r.system);
      // Negated, so that the added-term display shows x − x₀.
      r.values[0] = centre[0] == 0 ? 0 : -centre[0];
      // The zero test avoids a negative zero. A centre of (3, -2) gives -3 and 2.
      r.values[1] = centre[1] == 0 ? 0 : -centre[1];
      r.values[2] = circle.radius / cs->horizontalUnit;
      // Units that differ by less than 1e-13 count as equal, and one radius then serves both
      // directions.
      if (std::fabs(cs->horizontalUnit - cs->verticalUnit) >= 1e-13) {
        r.values[3] = circle.radius / cs->verticalUnit;
        r.form = kFormEllipse;
      } else {
        const bool x = r.values[0] != 0, y = r.values[1] != 0;
        // Picks the row that leaves out zero offsets: a centre on the y axis away from the origin
        // has only y set and gives row 6, x² + (y + d)² = e².
        r.form = x && y ? kFormCircle : y ? kFormCircle + 1 : x ? kFormCircle + 2 : kFormCircle + 3;
      }
      break;
    }
    default:
      Porvane_AssertFormatted(0, 2, relation, "multimeasureConstraint(%li) called on unrecognized constraint.");
      return;
  }
  // The tree already holds every form of its group, so a change of form alone needs no rebuild.
  if (rebuild)
    RemanufactureMultimeasureMFS(&r);
  else
    UpdateCurrentMFSFormParameters(&r);
  // The root can be null when the first build failed. New numbers may change the text's size, so
  // it is measured after they are written.
  if (MetaText_Data(gobj)->root) GObj_UpdateTextDimensions(gobj, 0);
}
