// The search for an existing object identical to a requested one: an existing child of the
// first parent with the same relation and the same parents (and, where the search rule says,
// the same data or expression), else, for intersections, a point the two objects share by
// construction, and for transformations, an object the transformation brings back (a
// rotation that adds up to whole turns, a reflection of a reflection, a translation by a
// vector from a point to itself or of the vector's own start).
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Search rules of the relation table.
constexpr int32_t kPredefSearch_None = 0;
constexpr int32_t kPredefSearch_TransformData = 2;
constexpr int32_t kPredefSearch_Data = 3;
constexpr int32_t kPredefSearch_Reversible = 4;
constexpr int32_t kPredefSearch_IntersectLines = 5;
constexpr int32_t kPredefSearch_IntersectLineCircle = 6;
constexpr int32_t kPredefSearch_IntersectCircles = 7;
constexpr int32_t kPredefSearch_RotateByFixedAngle = 8;
constexpr int32_t kPredefSearch_Reflect = 9;
constexpr int32_t kPredefSearch_TranslateByVector = 10;
constexpr int32_t kPredefSearch_CustomTransformedPoint = 11;
constexpr int32_t kPredefSearch_FirstParentOnly = 12;
constexpr int32_t kPredefSearch_HiddenMeasure = 13;
constexpr int32_t kPredefSearch_HiddenExpression = 14;
constexpr int32_t kPredefSearch_PathMarker = 15;

// The existing object that the request (relation, parents, data thread, post-allocation
// data; programHidden when the request is hidden by the program) would duplicate, or none.
// *reversed is 1 when its parents match in reversed order.
GObj FindPredefinedGObj(int32_t rule, WebThread parents, WebThread data, int32_t relation, void* initData,
                        int programHidden, int* reversed);
