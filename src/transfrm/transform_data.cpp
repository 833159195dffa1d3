#include "transfrm/transform_data.h"

int TransformDataThreadsEquivalent(int32_t, WebThread a, WebThread b) { return Web_ThreadsEqual(a, b, 0, nullptr); }

namespace {

// The parameter masks of the transformation descriptors, by transformation index.
constexpr uint32_t kParameterMasks[kTransformDescriptorCount] = {
    0x200,   0x3000, 0x1100, 0x2080, 0x180,   0x5400,  0x5008, 0x5000, 0x5004,
    0x25000, 0x4480, 0x4088, 0x4080, 0x4084,  0x24080, 0x401,  0x9,    0x1,
    0x5,     0x20001, 0x801, 0x41,   0x21,    0x11,    0x2,    0x8000, 0,
};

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
  return transformIndex >= 0 && transformIndex < kTransformDescriptorCount ? kParameterMasks[transformIndex] : 0;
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
