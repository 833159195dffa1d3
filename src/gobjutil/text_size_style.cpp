// External text sizes and faces. In a style, a face attribute is 2 when on and 1 when off.
#include "gobjutil/text_size_style.h"

#include "books/archive_fields.h"
#include "porvane/debug/porv_assert.h"

namespace {

// Converts the size and faces of a style to and from a four-byte little-endian record, flags
// first. Both directions walk one table that pairs an attribute with its flag, so a face added
// there is written and read alike.
constexpr int16_t kOff = 1;
constexpr int16_t kOn = 2;
constexpr struct {
  int32_t attribute;
  uint16_t flag;
} kFaces[] = {{kMFSStyle_Weight, 0x1}, {kMFSStyle_Slant, 0x2}, {kMFSStyle_Underline, 0x4}};

}  // namespace

void ExternalizeTextSizeAndStyle(const MFS_Style* style, uint8_t* external) {
  const int16_t size = style->attr[kMFSStyle_Size];
  Porvane_Assert(size > 1, 1, "ExternalizeTextSizeAndStyle called with an undefined or default size.");
  uint16_t flags = 0;
  for (const auto& face : kFaces)
    if (style->attr[face.attribute] == kOn) flags |= face.flag;
  LE_Put16(external, flags);
  LE_Put16(external + 2, static_cast<uint16_t>(size));
}

void InternalizeTextSizeAndStyle(const uint8_t* external, MFS_Style* style) {
  const uint16_t flags = LE_Get16(external);
  const int16_t size = static_cast<int16_t>(LE_Get16(external + 2));
  // Taken before the reset below, which would otherwise overwrite the font with 1.
  const int16_t font = style->attr[kMFSStyle_Font];
  MFS_Style_SetAllAttributes(style, kOff);
  style->attr[kMFSStyle_Font] = font;
  style->attr[kMFSStyle_ScriptLevel] = 0;
  Porvane_Assert(size > 1, 1, "InternalizeTextSizeAndStyle found an undefined or default size.");
  style->attr[kMFSStyle_Size] = size;
  // Flags of 0x5 set weight and underline to 2 and leave slant at the 1 from the reset.
  for (const auto& face : kFaces)
    if (flags & face.flag) style->attr[face.attribute] = kOn;
}
