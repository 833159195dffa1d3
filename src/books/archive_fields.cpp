// Field primitives and partitioned archives. Sizes from a document are compared in 64-bit
// arithmetic, so no sum of stored sizes can wrap past a check.
#include "books/archive_fields.h"

#include "books/file_util.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_archive.h"

namespace {

// Moves single fields between byte images and memory, and writes and checks the header of
// partitioned archives. Each field function first claims its bytes from the remaining count here,
// and only then touches the cursor, so a failed claim leaves both as they were. Partition readers
// go through Archive_GetPartitionedArchiveSize, whose checks must pass before any part pointer is
// formed.
bool Take(int32_t bytes, int32_t* remaining) {
  if (*remaining < bytes) return false;
  *remaining -= bytes;
  return true;
}

}  // namespace

int Archive_ReadU16(uint16_t* value, const uint8_t** cursor, int32_t* remaining) {
  if (!Take(2, remaining)) return 0;
  *value = LE_Get16(*cursor);
  *cursor += 2;
  return 1;
}

int Archive_WriteU16(uint16_t value, uint8_t** cursor, int32_t* remaining) {
  if (!Take(2, remaining)) return 0;
  LE_Put16(*cursor, value);
  *cursor += 2;
  return 1;
}

int Archive_ReadBool16(int32_t* value, const uint8_t** cursor, int32_t* remaining) {
  uint16_t raw = 0;
  // On failure the caller's value keeps its old contents, because it is stored only after the read
  // succeeded.
  if (!Archive_ReadU16(&raw, cursor, remaining)) return 0;
  *value = raw != 0;
  return 1;
}

int Archive_WriteBool16(int32_t value, uint8_t** cursor, int32_t* remaining) {
  return Archive_WriteU16(value ? 1 : 0, cursor, remaining);
}

int Archive_ReadColor(OS_Color* value, const uint8_t** cursor, int32_t* remaining) {
  if (!Take(4, remaining)) return 0;
  OS_ColorFromExternal(value, *cursor);
  *cursor += 4;
  return 1;
}

int Archive_WriteColor(OS_Color value, uint8_t** cursor, int32_t* remaining) {
  if (!Take(4, remaining)) return 0;
  OS_ColorToExternal(*cursor, value);
  *cursor += 4;
  return 1;
}

int Archive_ReadDouble(double* value, const uint8_t** cursor, int32_t* remaining) {
  if (!Take(8, remaining)) return 0;
  Arch_ExternalToInternalFloats(value, *cursor, 1);
  *cursor += 8;
  return 1;
}

int Archive_WriteDouble(double value, uint8_t** cursor, int32_t* remaining) {
  if (!Take(8, remaining)) return 0;
  Arch_InternalToExternalFloats(*cursor, &value, 1);
  *cursor += 8;
  return 1;
}

void Archive_CreatePartitionedExternalArchive(uint8_t** cursor, uint32_t tag, uint32_t fixedSize,
                                              uint32_t variableSize) {
  // The stored total includes the header: a fixed part of 8 and a variable part of 6 give 12 + 8 +
  // 6 = 26.
  const uint32_t total = kPartitionHeaderBytes + fixedSize + variableSize;
  Porvane_Assert((total & 1) == 0, 1, "Archive_CreatePartitionedExternalArchive() creating an odd-sized external partition.");
  LE_Put32(*cursor, tag);
  LE_Put32(*cursor + 4, total);
  LE_Put32(*cursor + 8, fixedSize);
  *cursor += kPartitionHeaderBytes;
}

int32_t Archive_GetPartitionedArchiveSize(const uint8_t* header, int32_t sourceSize, uint32_t tag,
                                          uint32_t* totalSize) {
  *totalSize = 0;
  // The size test must come first, as it ensures that the tag and both sizes can be read. A
  // negative sourceSize fails here too.
  if (sourceSize < kPartitionHeaderBytes || LE_Get32(header) != tag) return kFileErr_Malformed;
  // Widening keeps large stored values positive: 0xFFFFFFFF becomes 4294967295, not -1, and so
  // fails against sourceSize.
  const int64_t total = LE_Get32(header + 4);
  const int64_t fixed = LE_Get32(header + 8);
  // The order matters: once total is known to be at least 12, the subtraction cannot go negative.
  // A source longer than total is accepted.
  if (total < kPartitionHeaderBytes || total > sourceSize || fixed > total - kPartitionHeaderBytes) return kFileErr_Malformed;
  *totalSize = static_cast<uint32_t>(total);
  return 0;
}

int32_t Archive_OpenPartitionedExternalArchive(const uint8_t* header, int32_t sourceSize, uint32_t tag,
                                               const uint8_t** fixedPart, uint32_t* fixedSize,
                                               const uint8_t** variablePart, uint32_t* variableSize) {
  uint32_t total = 0;
  const int32_t result = Archive_GetPartitionedArchiveSize(header, sourceSize, tag, &total);
  const uint32_t fixed = result ? 0 : LE_Get32(header + 8);
  if (fixedPart) *fixedPart = result ? nullptr : header + kPartitionHeaderBytes;
  if (fixedSize) *fixedSize = fixed;
  if (variablePart) *variablePart = result ? nullptr : header + kPartitionHeaderBytes + fixed;
  // Whatever the fixed part leaves belongs to the variable part: total 40 and fixed 20 give 40 -
  // 20 - 12 = 8 bytes, possibly 0. The checks above keep this unsigned subtraction from wrapping.
  if (variableSize) *variableSize = result ? 0 : total - fixed - kPartitionHeaderBytes;
  return result;
}
