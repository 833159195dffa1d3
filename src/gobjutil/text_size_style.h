// The size and face of a text style in the external form of the oldest documents' font
// and style tables: two u16, the face flags (0x1 bold, 0x2 italic, 0x4 underline) and the
// size in points.
#pragma once

#include <cstdint>

#include "mfs/mfs_style.h"

constexpr int32_t kExternalTextSizeAndStyleBytes = 4;

// Writes the style's size and face flags (a size of 1 or less warns).
void ExternalizeTextSizeAndStyle(const MFS_Style* style, uint8_t* external);
// Applies the external size and face to the style: its font stays, every other attribute
// becomes 1 (off) but the script level, 0; then the size and the faces that are on (2). A
// size of 1 or less warns.
void InternalizeTextSizeAndStyle(const uint8_t* external, MFS_Style* style);
