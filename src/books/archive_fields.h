// The building blocks of field-by-field archives: little-endian fields read and written
// with bounds checks, and partitioned external archives (a record with a fixed and a
// variable part behind a 12-byte header). Everything here reads and writes byte images;
// nothing is ever read outside the count the caller gives.
#pragma once

#include <cstdint>

#include "porvane/byte_order.h"
#include "porvane/os/os_colors.h"

// Field primitives: each answers 1 after moving the field and advancing the cursor past it
// (the remaining count reduced by its size), or 0, touching nothing, when fewer bytes
// remain than the field needs.
// u16.
int Archive_ReadU16(uint16_t* value, const uint8_t** cursor, int32_t* remaining);
int Archive_WriteU16(uint16_t value, uint8_t** cursor, int32_t* remaining);
// A u16 that is written 0 or 1 and read as true for any value but 0.
int Archive_ReadBool16(int32_t* value, const uint8_t** cursor, int32_t* remaining);
int Archive_WriteBool16(int32_t value, uint8_t** cursor, int32_t* remaining);
// A colour as red, green, blue and 0.
int Archive_ReadColor(OS_Color* value, const uint8_t** cursor, int32_t* remaining);
int Archive_WriteColor(OS_Color value, uint8_t** cursor, int32_t* remaining);
// An IEEE 754 double.
int Archive_ReadDouble(double* value, const uint8_t** cursor, int32_t* remaining);
int Archive_WriteDouble(double value, uint8_t** cursor, int32_t* remaining);

constexpr int32_t kPartitionHeaderBytes = 12;
// Writes the header (tag, total size 12 + fixed + variable, fixed size) at the cursor and
// leaves the cursor at the start of the fixed part. An odd total warns.
void Archive_CreatePartitionedExternalArchive(uint8_t** cursor, uint32_t tag, uint32_t fixedSize,
                                              uint32_t variableSize);
// Opens the partitioned archive at header, of which sourceSize bytes are readable: 0 with the
// fixed and variable parts and their sizes (each out argument may be null), or 37, the outs
// cleared, when the tag differs or the sizes do not fit: the total must lie between 12 and
// sourceSize and the fixed part within it.
int32_t Archive_OpenPartitionedExternalArchive(const uint8_t* header, int32_t sourceSize, uint32_t tag,
                                               const uint8_t** fixedPart, uint32_t* fixedSize,
                                               const uint8_t** variablePart, uint32_t* variableSize);
// The total size of the partitioned archive at header, after the same checks: 0, or 37 and a
// total of 0.
int32_t Archive_GetPartitionedArchiveSize(const uint8_t* header, int32_t sourceSize, uint32_t tag,
                                          uint32_t* totalSize);
