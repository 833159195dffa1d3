// The geometry records that object kinds keep at the front of their data and the
// intersection routines read. Sketch coordinates are doubles in pixels, y downward.
#pragma once

struct DPoint {
  double x;
  double y;
};

// A point in single precision (pen samples).
struct FPoint {
  float x;
  float y;
};

// A point of the straight is p1 + t * (dx, dy); t is 0 at p1 and 1 at p2.
struct StraightGeom {
  DPoint p1;  // the origin of a ray, the first end of a segment
  DPoint p2;
  double dx;     // p2.x - p1.x
  double dy;     // p2.y - p1.y
  double slope;  // dy / dx, written only when dx is not 0
};

struct CircleGeom {
  DPoint center;
  double radius;
};
