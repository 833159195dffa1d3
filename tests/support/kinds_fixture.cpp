/*
 * Builds test objects through the program's own creation and constraint calls. Build picks default
 * init data and passes on to BuildWith, which turns parents and doubles into threads, creates the
 * object and then constrains it. CoordSysAt chains such calls, each result serving as a parent
 * further on. GeomRequest describes a conversion between a live object and a byte vector that the
 * caller owns.
 */
#include "support/kinds_fixture.h"

#include "graphing/coord_sys.h"

#include <cstring>

#include "calc/parameter.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/circle_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/path_marker.h"

WebThread TestDataThread(std::initializer_list<double> values) {
  WebThread thread = kEmptyThread;
  for (double v : values) {
    // The cells carry the raw bytes of the double, not a converted number, so both halves must be
    // added next to each other and in this order.
    WebCell cells[2];
    std::memcpy(cells, &v, sizeof v);
    EXPECT_EQ(Web_AddCellToThread(&thread, cells[0]), 1);
    EXPECT_EQ(Web_AddCellToThread(&thread, cells[1]), 1);
  }
  return thread;
}

GObj KindsTest::PointAt(double x, double y) {
  const GObj p = FreePoint();
  Point_DriveGeometryTo(p, x, y, 1, nullptr, 0);
  return p;
}

void* TestDefaultInitData(int32_t kind) {
  // Kinds that are made from init data get the plain form: a square grid of lines, a
  // horizontal axis without trigonometric units.
  static CoordSysInitData system;
  static AxisInitData axis;
  static PathMarkerDefinition marker;
  // The static storage keeps the returned pointer valid after the call. It is refilled on every
  // call, so changes made through an earlier pointer do not carry over.
  system = CoordSysInitData{kGridForm_Square, kGridStyle_Lines};
  axis = AxisInitData{1, 0};
  marker = PathMarker_GetDefaults();
  if (kind == PathMarkerKind) return &marker;
  return kind == CoordSysKind ? static_cast<void*>(&system) : kind == AxisKind ? static_cast<void*>(&axis) : nullptr;
}

GObj KindsTest::Build(int32_t relation, std::initializer_list<GObj> parents, std::initializer_list<double> data) {
  return BuildWith(relation, TestDefaultInitData(Constraint_Row(relation).kind), parents, data);
}

GObj KindsTest::BuildWith(int32_t relation, void* init, std::initializer_list<GObj> parents,
                          std::initializer_list<double> data) {
  uint16_t flags = 0;
  const GObj g = GObj_CreateFromRelation(relation, init, TestThread(parents), TestDataThread(data), 1, 0, &flags);
  EXPECT_NE(g, kNullMemRef);
  // EXPECT_NE lets the test run on after a failure, so a null object must be kept away from the
  // constraint call.
  if (g) GObj_constrain(g, nullptr, 0);
  return g;
}

GObj TestFreeObject(int32_t kind, int32_t genus) {
  const GObjAllocSpec spec = GObj_PlainAllocSpec(Free_C, kind, genus);
  uint16_t flags = 0;
  const GObj g = GObj_CreateWithStyle(&spec, TestDefaultInitData(kind), kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  EXPECT_NE(g, kNullMemRef);
  // Nothing constrains the object here, so its defined flag is set by hand.
  if (g) GObj_Deref(g)->defined = 1;
  return g;
}

GObj KindsTest::FreeObject(int32_t kind, int32_t genus) { return TestFreeObject(kind, genus); }

GObj TestParameter(int32_t genus, double value) {
  const GObj g = Param_CreateParameterByValue_NoUI(0, genus, value);
  EXPECT_NE(g, kNullMemRef);
  if (g) GObj_constrain(g, nullptr, 0);
  return g;
}

GObj KindsTest::CircleAt(double x, double y, double radius, int32_t kind) {
  // A kind other than the three named here gets the arc interior genus.
  const int32_t genus = kind == CircleKind ? Circle_Genus : kind == CircleInteriorKind ? CircleInt_Genus
                        : kind == ArcKind ? SimpleArc_Genus : ArcInterior_Genus;
  const GObj c = FreeObject(kind, genus);
  *GObj_KindData<CircleGeom>(c) = CircleGeom{DPoint{x, y}, radius};
  // The integer geometry is derived from the CircleGeom, so this has to follow the assignment. Arc
  // kinds receive the CircleGeom alone.
  if (kind == CircleKind || kind == CircleInteriorKind) Circle_UpdateIntGeometry(c);
  return c;
}

void KindsTest::Move(GObj point, double x, double y) {
  Point_DriveGeometryTo(point, x, y, 1, nullptr, 0);
  // Driving the point changes the point itself; this call carries the change on to its
  // descendants.
  GObj_reconstrainAndRedrawGObjAndDescendents(point);
}

DPoint KindsTest::At(GObj point) { return Point_Data(point)->location; }

void WalkSamples::Collect(void* client, double t, const DPoint* point, int exists) {
  // The three vectors stay parallel: index i means the same sample in each. The point is copied
  // even when exists is 0, so it must not be null.
  auto* samples = static_cast<WalkSamples*>(client);
  samples->t.push_back(t);
  samples->points.push_back(*point);
  samples->exists.push_back(exists);
}

ArchiveRequest GeomRequest(GObj gobj, bool toImage, std::vector<uint8_t>* image, int32_t form, int32_t op) {
  ArchiveRequest request;
  DEBUG_InitializeNewArchiveRequest(&request);
  request.advancePtrs = 0;
  request.iRequest = op;
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_GObj;
  live.info.reference = gobj;
  ArchiveSpec bytes{};
  bytes.archiveType = form;
  // A size of -1 is given when asking how large the image would be. Otherwise the vector's present
  // size counts, so it must be sized before converting into it: a vector of 120 bytes gives 120.
  bytes.size = op == kArchiveOp_SizeDest && toImage ? -1 : static_cast<int32_t>(image->size());
  // The address is taken now; resizing the vector before the request is used may leave it
  // dangling.
  bytes.data.address = image->data();
  bytes.info.version = ArchiveVersionInfo{1, 9, 4, 5};
  request.iSource = toImage ? live : bytes;
  request.oDest = toImage ? bytes : live;
  return request;
}

TestCoordSys KindsTest::CoordSysAt(DPoint origin, double xUnit, double yUnit, int32_t form, int32_t style,
                                   int32_t trig) {
  TestCoordSys t{};
  t.origin = PointAt(origin.x, origin.y);
  // The order follows the dependencies: the x unit needs the origin, the y unit needs the x unit,
  // and the axes need the origin and their unit points.
  t.xUnit = Build(HorizontalUnitPoint_C, {t.origin}, {xUnit});
  if (form == kGridForm_Rectangular)
    t.yUnit = Build(InternalRectangleUnitPoint_C, {t.xUnit}, {yUnit});
  else
    t.yUnit = Build(InternalSquareUnitPoint_C, {t.xUnit}, {yUnit});
  // The first field makes the axis horizontal (1) or vertical (0); both share the trigonometric
  // setting.
  AxisInitData horizontal{1, trig}, vertical{0, trig};
  t.xAxis = BuildWith(InternalDistAxis_C, &horizontal, {t.origin, t.xUnit});
  t.yAxis = BuildWith(InternalDistAxis_C, &vertical, {t.origin, t.yUnit});
  CoordSysInitData init{form, style};
  t.system = BuildWith(CoordSys_C, &init, {t.xAxis, t.yAxis});
  return t;
}
