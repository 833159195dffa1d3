#include "transfrm/transform_data.h"

#include <cstring>

#include "porvane/debug/porv_assert.h"

// Type, parameter mask, parents (with the pre-image), data cells, version-1 data cells.
const TransformDescriptor gTransformDescriptors[kTransformDescriptorCount] = {
    {0, 0x200, 3, 0, 0, 0},     {0, 0x3000, 1, 12, 4, 0},  {0, 0x1100, 2, 6, 2, 0},  {0, 0x2080, 2, 6, 2, 0},
    {0, 0x180, 3, 0, 0, 0},     {0, 0x5400, 1, 14, 6, 0},  {0, 0x5008, 4, 6, 2, 0},  {0, 0x5000, 3, 6, 2, 0},
    {0, 0x5004, 2, 6, 2, 0},    {0, 0x25000, 2, 6, 2, 0},  {0, 0x4480, 2, 8, 4, 0},  {0, 0x4088, 5, 0, 0, 0},
    {0, 0x4080, 4, 0, 0, 0},    {0, 0x4084, 3, 0, 0, 0},   {0, 0x24080, 3, 0, 0, 0}, {1, 0x401, 2, 8, 4, 0},
    {1, 0x9, 5, 0, 0, 0},       {1, 0x1, 4, 0, 0, 0},      {1, 0x5, 3, 0, 0, 0},     {1, 0x20001, 3, 0, 0, 0},
    {2, 0x801, 2, 2, 2, 0},     {2, 0x41, 4, 0, 0, 0},     {2, 0x21, 5, 0, 0, 0},    {2, 0x11, 3, 0, 0, 0},
    {3, 0x2, 2, 0, 0, 0},       {1, 0x8000, 0, 2, 2, 0},   {4, 0, 0, 0, 0, 0},
};

namespace {

struct DataRecord {
  uint32_t bit;
  int32_t cells;
};
constexpr DataRecord kDataRecords[] = {
    {kTransformParam_DataAngle, 8},
    {kTransformParam_DataRatio, 2},
    {kTransformParam_DataFirstDistance, 6},
    {kTransformParam_DataSecondDistance, 6},
};

}  // namespace

uint32_t Transform_ParameterMask(int32_t transformIndex) {
  return transformIndex >= 0 && transformIndex < kTransformDescriptorCount ? gTransformDescriptors[transformIndex].mask
                                                                           : 0;
}

int32_t Transform_DataRecordCell(int32_t transformIndex, uint32_t dataBit) {
  const uint32_t mask = Transform_ParameterMask(transformIndex);
  if (!(mask & dataBit)) return -1;
  int32_t cell = 0;
  for (const DataRecord& r : kDataRecords) {
    if (r.bit == dataBit) return cell;
    if (mask & r.bit) cell += r.cells;
  }
  return -1;
}

namespace {

// The double at the cell, or false when the thread is too short to hold it.
bool CellDouble(const WebCell* cells, WebShortType length, int32_t cell, double* value) {
  if (cell < 0 || cell + 2 > length) return false;
  std::memcpy(value, cells + cell, sizeof *value);
  return true;
}

}  // namespace

int TransformDataThreadsEquivalent(int32_t transformIndex, WebThread a, WebThread b) {
  const uint32_t mask = Transform_ParameterMask(transformIndex);
  Porvane_Assert((mask & kTransformParam_DataMask) != 0, 2,
                 "TransformDataThreadsEquivalent() called on a transformIndex that defines no data!");
  WebShortType lengthA = 0, lengthB = 0;
  const WebCell* cellsA = Web_GetThreadCellsAndLength(a, &lengthA);
  const WebCell* cellsB = Web_GetThreadCellsAndLength(b, &lengthB);
  // What the transformation does, not how its amounts were entered: the stored angle and
  // its unit, and a distance's user value and unit, are left out.
  const auto same = [&](int32_t cell) {
    double x = 0, y = 0;
    return CellDouble(cellsA, lengthA, cell, &x) && CellDouble(cellsB, lengthB, cell, &y) && x == y;
  };
  if (mask & kTransformParam_DataAngle) {
    const int32_t cell = Transform_DataRecordCell(transformIndex, kTransformParam_DataAngle);
    if (!same(cell) || !same(cell + 2)) return 0;
  }
  for (const uint32_t bit : {kTransformParam_DataRatio, kTransformParam_DataFirstDistance,
                             kTransformParam_DataSecondDistance})
    if ((mask & bit) && !same(Transform_DataRecordCell(transformIndex, bit))) return 0;
  return 1;
}
