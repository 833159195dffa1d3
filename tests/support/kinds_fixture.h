// Tests of the basic kinds: a sketch with helpers that place free points, build objects from
// relations over parents (with data threads of doubles) and compute them, and archive
// requests between an object's live geometry and a byte image.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "books/archive_request.h"
#include "graphing/coord_sys.h"
#include "porvane/geometry/geom_types.h"
#include "support/sketch_fixture.h"

// A new thread of the active web holding the doubles, two cells each.
WebThread TestDataThread(std::initializer_list<double> values);
// A defined free object of the kind and genus in the current sketch, with plain style.
GObj TestFreeObject(int32_t kind, int32_t genus);
// A shown parameter of the genus (64 scalar, 65 distance, 66 angle) with the value in the
// sketch's units, computed.
GObj TestParameter(int32_t genus, double value);
// The init data a test gives a new object of the kind: a square grid of lines for a
// coordinate system, a plain horizontal axis, the default path marker; none for other kinds.
void* TestDefaultInitData(int32_t kind);

// A coordinate system built from its relations: an origin point, a horizontal unit point,
// a vertical one (at yUnit for a rectangular system; at the same distance for a square one,
// which keeps yUnit as its data as the real command does), two axes.
struct TestCoordSys {
  GObj origin, xUnit, yUnit, xAxis, yAxis, system;
};

class KindsTest : public SketchTest {
 protected:
  // A shown free point at the location, its bounds up to date.
  GObj PointAt(double x, double y);
  // An object of the relation over the parents with the doubles as its data, computed.
  GObj Build(int32_t relation, std::initializer_list<GObj> parents, std::initializer_list<double> data = {});
  // The same with the kind's init data.
  GObj BuildWith(int32_t relation, void* init, std::initializer_list<GObj> parents,
                 std::initializer_list<double> data = {});
  TestCoordSys CoordSysAt(DPoint origin, double xUnit, double yUnit, int32_t form, int32_t style = 0,
                          int32_t trig = 0);
  // A free object of the kind and genus (for kinds that have no constructing relation yet).
  GObj FreeObject(int32_t kind, int32_t genus);
  // A free circle (or another kind whose data begins with a CircleGeom) of that centre and
  // radius, its integer geometry up to date.
  GObj CircleAt(double x, double y, double radius, int32_t kind = CircleKind);
  // Moves a free point and recomputes everything that depends on it.
  void Move(GObj point, double x, double y);
  static DPoint At(GObj point);
};

// The samples of a walk along a path, collected by Collect (a PathSampleProc whose client
// data is the WalkSamples).
struct WalkSamples {
  std::vector<double> t;
  std::vector<DPoint> points;
  std::vector<int> exists;
  static void Collect(void* client, double t, const DPoint* point, int exists);
};

// A request between the object's live geometry and an image of the form (internal or
// external); the image is read from when toImage is false.
ArchiveRequest GeomRequest(GObj gobj, bool toImage, std::vector<uint8_t>* image, int32_t form = kArchive_External,
                           int32_t op = kArchiveOp_Convert);
