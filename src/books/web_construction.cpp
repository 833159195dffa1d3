// The construction table of the web export, one row per line in relation order, and the row
// lookup. The table is data: the rows of one relation are told apart only by the tests of
// WebExport_FindConstructionRow.
#include "books/web_construction.h"

#include <cstdio>
#include <cstdlib>

#include "calc/calc_tokens.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/web.h"

namespace {

// clang-format off
constexpr WebConstructionRow kRows[] = {
    {0, "Free", 12, {}, {}},
    {0, "PictureFree", 132, {}, {}},
    {1, "Midpoint", 1, {"path"}, {}},
    {2, "Segment", 1, {"p0", "p1"}, {}},
    {3, "CircleFromTwoPoints", 1, {"p0", "p1"}, {}},
    {4, "CircleByRadius", 1, {"p0", "radius"}, {}},
    {5, "Perpendicular", 1, {"p0", "line"}, {}},
    {6, "Parallel", 1, {"p0", "line"}, {}},
    {7, "AngleBisector", 1, {"A", "B", "C"}, {}},
    {8, "PolygonFromPoints", 1, {}, {}},
    {9, "Intersection", 1, {"line0", "line1"}, {}},
    {10, "CircleInterior", 1, {"circle"}, {}},
    {11, "Intersection1", 1, {"obj", "circle"}, {}},
    {12, "Intersection2", 1, {"obj", "circle"}, {}},
    {13, "Intersection1", 1, {"obj", "circle"}, {}},
    {14, "Intersection2", 1, {"obj", "circle"}, {}},
    {15, "PointOnPath", 1, {"path"}, {{"value", kWebParam_PathValue}}},
    {16, "IterateMap", 2561, {}, {}},
    {17, "IterateMapByParametricDepth", 2561, {"parameter"}, {}},
    {18, "IterateImage", 2049, {"source", "map"}, {}},
    {19, "PointTerminalIteration", 2049, {"image"}, {}},
    {20, "TranslateVector", 4097, {"source", "p0", "p1"}, {}},
    {21, "TranslateFixXFixY", 4097, {"source"}, {{"offset", kWebParam_Vector}}},
    {22, "TranslateFixXMeasureY", 4097, {"source", "measure"}, {{"offsetX", kWebParam_Distance}}},
    {23, "TranslateMeasureXFixY", 4097, {"source", "measure"}, {{"offsetY", kWebParam_Distance}}},
    {24, "TranslateMeasureXMeasureY", 4097, {"source", "measureX", "measureY"}, {}},
    {25, "TranslateFixDistFixAngle", 4097, {"source"}, {{"angle", kWebParam_Angle}, {"distance", kWebParam_Distance}}},
    {26, "TranslateFixDist3PtAngle", 4097, {"source", "A", "B", "C"}, {{"distance", kWebParam_Distance}}},
    {27, "TranslateFixDistMeasureAngle", 4097, {"source", "measure"}, {{"distance", kWebParam_Distance}}},
    {28, "TranslateFixDistAngleMarker", 4097, {"source", "marker"}, {{"distance", kWebParam_Distance}}},
    {29, "TranslateMeasureDistFixAngle", 4097, {"source", "distance"}, {{"angle", kWebParam_Angle}}},
    {30, "TranslateMeasureDist3PtAngle", 4097, {"source", "A", "B", "C", "distance"}, {}},
    {31, "TranslateMeasureDistMeasureAngle", 4097, {"source", "angle", "distance"}, {}},
    {32, "TranslateMeasureDistAngleMarker", 4097, {"source", "marker", "distance"}, {}},
    {33, "Rotate", 4097, {"source", "center"}, {{"angle", kWebParam_Angle}}},
    {34, "Rotate3", 4097, {"source", "center", "A", "B", "C"}, {}},
    {35, "RotateMeasureAngle", 4097, {"source", "center", "angle"}, {}},
    {36, "RotateAngleMarker", 4097, {"source", "center", "angle"}, {}},
    {37, "DilateFixFactor", 4097, {"source", "center"}, {{"scaleFactor", kWebParam_Double}}},
    {38, "Dilate2SegRatio", 4097, {"source", "center", "seg0", "seg1"}, {}},
    {39, "Dilate3PtRatio", 4097, {"source", "center", "A", "B", "C"}, {}},
    {40, "DilateMeasureFactor", 4097, {"source", "center", "measure"}, {}},
    {41, "Reflect", 4097, {"source", "mirror"}, {}},
    {42, "GeomLocus", 1, {"drivenObject", "domainObject", "driverObject"}, {}},
    {43, "MeasurementLength", 5, {"path"}, {}},
    {44, "MeasurementDistance", 5, {"p0", "obj0"}, {}},
    {45, "MeasurementDistance", 5, {"p0", "obj0"}, {}},
    {46, "MeasurementPerimeter", 5, {"shape"}, {}},
    {47, "MeasurementCircumference", 5, {"shape"}, {}},
    {48, "MeasurementAngle", 5, {"p0", "p1", "p2"}, {}},
    {49, "MeasurementAngleMarker", 5, {"marker"}, {}},
    {50, "MeasurementArea", 5, {"shape"}, {}},
    {51, "MeasurementArcAngle", 5, {"arc"}, {}},
    {51, "MeasurementArcOnCircleAngle", 5, {"circle", "p0", "p1", "p2"}, {}},
    {52, "MeasurementArcLength", 5, {"arc"}, {}},
    {52, "MeasurementArcOnCircleLength", 5, {"circle", "p0", "p1", "p2"}, {}},
    {53, "GeometricSlope", 5, {"straight"}, {}},
    {54, "MeasurementRadius", 5, {"shape"}, {}},
    {55, "MeasurementRatio", 5, {"obj0", "obj1", "obj2"}, {}},
    {56, "Calculation", 21, {}, {}},
    {57, "MeasurementRectCoordinates", 5, {"point", "coordSys"}, {}},
    {58, "LinearEquation", 5, {"straight", "coordSys"}, {}},
    {59, "QuadraticEquation", 5, {"circle", "coordSys"}, {}},
    {60, "HorizontalUnitPoint", 1, {"origin"}, {{"value", kWebParam_Double}}},
    {61, "VerticalUnitPoint", 1, {"origin"}, {{"value", kWebParam_Double}}},
    {62, "UnitPointInternalSquare", 1, {"unitPoint"}, {}},
    {63, "UnitPointInternalRectangle", 1, {"unitPoint"}, {{"unitDistance", kWebParam_Double}}},
    {64, "UnitPointExternalSquare", 1, {"axis"}, {}},
    {65, "UnitPointExternalRectangle", 1, {"axis"}, {{"unitDistance", kWebParam_Double}}},
    {66, "AxisInternalDist", 1, {"origin", "unitPoint"}, {}},
    {67, "AxisExternalDist", 1, {"origin", "unitDistance"}, {}},
    {68, "AxisUnitCircle", 1, {"circle"}, {}},
    {69, "CoordSys", 1, {"axisX", "axisY"}, {}},
    {70, "ActionButton", 1029, {}, {}},
    {71, "Line", 1, {"p0", "p1"}, {}},
    {72, "Ray", 1, {"p0", "p1"}, {}},
    {73, "MeasurementAbscissa", 5, {"point", "coordSys"}, {}},
    {74, "MeasurementOrdinate", 5, {"point", "coordSys"}, {}},
    {75, "MeasurementPolarDistance", 5, {"point", "coordSys"}, {}},
    {76, "MeasurementPolarDirection", 5, {"point", "coordSys"}, {}},
    {77, "PlotFixedXFixedY", 1, {"coordSys"}, {{"coordX", kWebParam_Double}, {"coordY", kWebParam_Double}}},
    {78, "PlotFixedXMarkedY", 1, {"coordY", "coordSys"}, {{"coordX", kWebParam_Double}}},
    {79, "PlotMarkedXFixedY", 1, {"coordX", "coordSys"}, {{"coordY", kWebParam_Double}}},
    {80, "PlotMarkedXMarkedY", 1, {"coordX", "coordY", "coordSys"}, {}},
    {81, "PlotFixedRhoFixedTheta", 1, {"coordSys"}, {{"coordRho", kWebParam_Double}, {"coordTheta", kWebParam_Double}}},
    {82, "PlotFixedRhoMarkedTheta", 1, {"coordTheta", "coordSys"}, {{"coordRho", kWebParam_Double}}},
    {83, "PlotMarkedRhoFixedTheta", 1, {"coordRho", "coordSys"}, {{"coordTheta", kWebParam_Double}}},
    {84, "PlotMarkedRhoMarkedTheta", 1, {"coordRho", "coordTheta", "coordSys"}, {}},
    {85, "Function", 21, {}, {}},
    {86, "FunctionPlot", 1, {"function", "coordSys"}, {}},
    {87, "CompositeText", 13, {}, {}},
    {88, "MeasurementPolarCoordinates", 5, {"point", "coordSys"}, {}},
    {89, "ColorizeUnivariate", 1, {"source", "color"}, {{"spectrum", kWebParam_Spectrum}, {"parameterDomainFrom", kWebParam_Double}, {"parameterDomainTo", kWebParam_Double}}},
    {89, "ColorizeTrivariate", 1, {"source", "blue", "green", "red"}, {{"spectrum", kWebParam_Spectrum}, {"parameterDomainFrom", kWebParam_Double}, {"parameterDomainTo", kWebParam_Double}}},
    {90, "Derivative_C", 2053, {}, {}},
    {91, "ArcOnCircle", 1, {"circle", "p0", "p1"}, {}},
    {92, "ArcAroundPoint", 1, {"center", "p0", "p1"}, {}},
    {93, "Arc3Points", 1, {"p0", "p1", "p2"}, {}},
    {94, "ArcSector", 1, {"arc"}, {}},
    {95, "ArcSegment", 1, {"arc"}, {}},
    {96, "PictureHungOnOnePoint", 129, {"p0"}, {}},
    {97, "PictureCenteredOnOnePoint", 129, {"p0"}, {{"scaleX", kWebParam_Double}, {"scaleY", kWebParam_Double}, {"angle", kWebParam_Double}}},
    {98, "PictureBetweenTwoPoints", 129, {"p1", "p0"}, {}},
    {99, "PictureAcrossThreePoints", 129, {"p2", "p1", "p0"}, {}},
    {100, "PictureCroppedByInterior", 129, {"source", "cropInterior"}, {}},
    {101, "PictureFunction_C", 2049, {}, {}},
    {102, "MeasurementCoordinateDistance", 5, {"p0", "p1", "coordSys"}, {}},
    {103, "MeasurementAnalyticSlope", 5, {"seg", "coordSys"}, {}},
    {104, "Pegged", 1, {"p0", "text"}, {}},
    {105, "UserTabulation", 5, {}, {}},
    {106, "IteratedValuesTable", 5, {}, {}},
    {107, "InterRayPolgon_C", 2049, {}, {}},
    {108, "ParametricLocus", 2049, {"drivenObject", "driverObject"}, {}},
    {109, "MeasurementValueOfPointOnPath", 5, {"point", "path"}, {}},
    {110, "PlotValueOnPath", 1, {"param", "path"}, {}},
    {111, "PlotFixedValueOnPath", 1, {"path"}, {{"value", kWebParam_Double}}},
    {112, "InterApproxPathStitchedPath_C", 2049, {}, {}},
    {113, "CustomTransformedPicture_C", 2049, {}, {}},
    {114, "CustomTransformedPoint", 1, {"drivenObject", "domainObject", "driverObject"}, {}},
    {115, "CustomTransformedPath", 1, {"drivenObject", "domainObject", "driverObject"}, {}},
    {116, "AngleMarker_Simple", 1, {"p0", "p1", "p2"}, {}},
    {117, "AngleMarker_Reflex", 1, {"p0", "p1", "p2"}, {}},
    {118, "AngleMarker_CCW", 1, {"p0", "p1", "p2"}, {}},
    {119, "AngleMarker_CW", 1, {"p0", "p1", "p2"}, {}},
    {120, "PathMarker", 1, {"path"}, {{"value", kWebParam_PathValue}}},
    {121, "ParametricCartesianCurvePlot", 1, {"xFunction", "function", "coordSys"}, {}},
    {122, "ParametricPolarCurvePlot", 1, {"function", "xFunction", "coordSys"}, {}},
    {123, "Unknown", 2049, {}, {}},
};
// clang-format on
constexpr int32_t kRowCount = static_cast<int32_t>(sizeof kRows / sizeof kRows[0]);

// These ids replace relation 0 when WebExport_FindConstructionRow meets a free expression, so they
// have to stay equal to the ids of the "Function" and "Calculation" rows in kRows.
constexpr int32_t kFunctionRowId = 85;
constexpr int32_t kCalculationRowId = 56;

int32_t ParentCount(const GObjRecord* rec) {
  WebShortType length = 0;
  Web_GetThreadLength(rec->parents, &length);
  return length;
}

// Decides between rows that share an id; the caller has already matched the id itself. It switches
// on row.id and not on the object's relation, because a free expression can arrive here with id 85
// or 56 and must fall to the default, which accepts. A second row for another relation needs a
// case here, or the first of the two would take its objects.
bool RowTakes(const WebConstructionRow& row, const GObjRecord* rec) {
  switch (row.id) {
    // Two truth values are compared, so the row fits when both hold or neither does. A free
    // picture fails "Free" (flags 12, no image bit) and passes "PictureFree" (132 = 128 + 4); a
    // free point passes "Free" at once.
    case Free_C: return (rec->kind == PictureKind) == ((row.flags & kWebRow_Image) != 0);
    case ArcAngle3PointsMeasure_C:
    // With one parent the test holds for the row with the single role "arc". With four it fails
    // there and holds for the row with "circle" and three points; counts of 0, 2 or 3 go the same
    // way, since the count is compared with one.
    case ArcLengthM_C: return (ParentCount(rec) == 1) == (WebExport_RowRoleCount(&row) == 1);
    // Here the counts must be equal: two parents take "ColorizeUnivariate", four take
    // "ColorizeTrivariate", and three match neither, which sends the object to the fallback row.
    case Colorization_C: return ParentCount(rec) == WebExport_RowRoleCount(&row);
    default: return true;
  }
}

// Reports a broken table and ends the program, so the checks that call it can go on as if their
// condition held. A text longer than the buffer is cut by snprintf.
[[noreturn]] void Fail(int32_t row, const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "WebExport_CheckConstructionTable() finds %s in row %d.", what,
                static_cast<int>(row));
  Porvane_Assert(0, 2, text);
  std::abort();  // a fatal assertion does not come back
}

}  // namespace

// Hands out the static table itself, so the caller does not free it; count may be null, and
// includes the fallback row.
const WebConstructionRow* WebExport_ConstructionRows(int32_t* count) {
  if (count) *count = kRowCount;
  return kRows;
}

// Roles are packed from the front and unnamed slots are null from the aggregate initialisation, so
// the first null ends the count. The bound is tested before the slot is read, because rows such as
// "Rotate3" fill the five slots and have no null to stop at.
int32_t WebExport_RowRoleCount(const WebConstructionRow* row) {
  int32_t n = 0;
  while (n < kWebRowMaxRoles && row->roles[n]) ++n;
  return n;
}

// Chooses an id, then scans kRows from the top for the first row of that id that RowTakes accepts;
// the result is not null.
const WebConstructionRow* WebExport_FindConstructionRow(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  int32_t id = rec->relation;
  // A free expression would otherwise match "Free" like other free objects. Unless it is a
  // parameter it is looked up as a calculation or a function, whose rows carry the expression flag
  // (21 = 16 + 4 + 1).
  if (rec->kind == ExpressionKind && id == Free_C && !IsActualParameter(gobj))
    id = Expression_Data(gobj)->exprType == UniMeasure_ExprType ? kCalculationRowId : kFunctionRowId;
  for (int32_t i = 0; i < kRowCount - 1; ++i) {
    // The early stop relies on the ascending ids that WebExport_CheckConstructionTable enforces.
    // An object of relation 89 with three parents passes over both rows of 89 and stops at 90.
    if (kRows[i].id > id) break;
    if (kRows[i].id == id && RowTakes(kRows[i], rec)) return &kRows[i];
  }
  return &kRows[kRowCount - 1];
}

// Establishes the order that the early stop in WebExport_FindConstructionRow needs, and the packed
// form that readers of the parameters can count on. Since Fail does not return, the first fault
// found ends the run.
void WebExport_CheckConstructionTable() {
  // A row may not hold these three bits (2 + 32 + 64 = 98), as they depend on the object's kind
  // and not on its relation.
  const uint32_t byKind = kWebRow_ReverseParents | kWebRow_Orientation | kWebRow_Shape;
  int32_t next = 0;  // the lowest relation without a row so far
  for (int32_t i = 0; i < kRowCount; ++i) {
    const WebConstructionRow& row = kRows[i];
    const bool fallback = i == kRowCount - 1;
    // The conditional binds looser than ||, so the last row must have exactly the fallback id, and
    // the others must lie from 0 to kConstraintCount - 1.
    if (fallback ? row.id != kWebFallbackRowId : row.id < 0 || row.id >= kConstraintCount) Fail(i, "a bad id");
    // After rows 0, 0, 1 the value of next is 2. Id 2 then opens a new relation, id 1 is accepted
    // as a second row of the same one, id 3 fails here for skipping 2, and id 0 fails the
    // following test.
    if (!fallback && row.id > next) Fail(i, "a relation without a row before it");
    if (!fallback && row.id < next - 1) Fail(i, "a row out of relation order");
    if (!fallback && row.id == next) ++next;
    if (!row.name || !*row.name) Fail(i, "a row without a name");
    if (row.flags & byKind) Fail(i, "a flag only a kind may add");
    for (int32_t p = 0; p < kWebRowMaxParameters; ++p) {
      const WebParameter& parameter = row.parameters[p];
      // An empty slot must have no name either. The loop goes on after it, because a used slot
      // further on is an error the gap test has to see.
      if (parameter.type == kWebParam_None) {
        if (parameter.name) Fail(i, "a parameter without a type");
        continue;
      }
      // Takes kWebParam_Spectrum for the highest type, so a type appended to the enum has to be
      // let in here.
      if (parameter.type > kWebParam_Spectrum || !parameter.name) Fail(i, "a parameter of an unknown type");
      // Used, empty, used fails at p = 2. A gap would hide the last parameter from a reader that
      // stops at the first empty slot.
      if (p > 0 && row.parameters[p - 1].type == kWebParam_None) Fail(i, "a gap among the parameters");
    }
  }
  // The loop has counted the relations in order, so next equals their number when none is absent.
  // The rows above run from 0 to 122 and leave it at 123.
  if (next != kConstraintCount) Fail(kRowCount - 1, "relations without rows");
}
