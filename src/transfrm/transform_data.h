// Transformation data threads, in the least form the search for an existing object and the
// object descriptions need until transformations exist: the parameter mask of each
// transformation and where its fixed data lie in the data thread.
#pragma once

#include <cstdint>

#include "porvane/web.h"

// 1 when the two data threads give the same transformation of the index's kind. Until the
// transformations can be compared by what they do, equal threads cell by cell.
int TransformDataThreadsEquivalent(int32_t transformIndex, WebThread a, WebThread b);

// Parameter bits whose values are kept in the data thread, in the order of their records.
constexpr uint32_t kTransformParam_DataAngle = 0x400;           // 8 cells: -sin, cos, the angle in its unit, the unit
constexpr uint32_t kTransformParam_DataRatio = 0x800;           // 2 cells: one double
constexpr uint32_t kTransformParam_DataFirstDistance = 0x1000;  // 6 cells: pixels, the distance in its unit, the unit
constexpr uint32_t kTransformParam_DataSecondDistance = 0x2000;
constexpr int32_t kTransformDescriptorCount = 27;

// The parameter mask of the transformation index (0 outside the table).
uint32_t Transform_ParameterMask(int32_t transformIndex);
// The first cell of the data record of the parameter bit, or -1 when the transformation
// keeps no such record.
int32_t Transform_DataRecordCell(int32_t transformIndex, uint32_t dataBit);
