// The search for an existing object identical to a requested one, in the least form object
// creation needs until logical incidence exists: an existing child of the first parent with
// the same relation and the same parents (and, where the rule says, the same data). The
// further searches through logically shared points, repeated rotations, reflections and
// translations come with logical incidence, which keeps this function.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// Search rules of the relation table.
constexpr int32_t kPredefSearch_None = 0;
constexpr int32_t kPredefSearch_TransformData = 2;
constexpr int32_t kPredefSearch_Data = 3;
constexpr int32_t kPredefSearch_Reversible = 4;
constexpr int32_t kPredefSearch_IntersectLines = 5;
constexpr int32_t kPredefSearch_RotateByFixedAngle = 8;
constexpr int32_t kPredefSearch_FirstParentOnly = 12;
constexpr int32_t kPredefSearch_HiddenMeasure = 13;
constexpr int32_t kPredefSearch_HiddenExpression = 14;
constexpr int32_t kPredefSearch_PathMarker = 15;

// The existing object that the request (relation, parents, data thread, post-allocation
// data; programHidden when the request is hidden by the program) would duplicate, or none.
// *reversed is 1 when its parents match in reversed order.
GObj FindPredefinedGObj(int32_t rule, WebThread parents, WebThread data, int32_t relation, void* initData,
                        int programHidden, int* reversed);
