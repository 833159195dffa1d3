// Tests of the basic kinds: a sketch with helpers that place free points, build objects from
// relations over parents (with data threads of doubles) and compute them, and archive
// requests between an object's live geometry and a byte image.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "books/archive_request.h"
#include "porvane/geometry/geom_types.h"
#include "support/sketch_fixture.h"

// A new thread of the active web holding the doubles, two cells each.
WebThread TestDataThread(std::initializer_list<double> values);
// A defined free object of the kind and genus in the current sketch, with plain style.
GObj TestFreeObject(int32_t kind, int32_t genus);

class KindsTest : public SketchTest {
 protected:
  // A shown free point at the location, its bounds up to date.
  GObj PointAt(double x, double y);
  // An object of the relation over the parents with the doubles as its data, computed.
  GObj Build(int32_t relation, std::initializer_list<GObj> parents, std::initializer_list<double> data = {});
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
