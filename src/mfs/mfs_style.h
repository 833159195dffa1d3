// The text style of notation: eleven signed 16-bit attributes in the order of the letters
// "P#WSUOTRGL+" (typeface, point size, weight, slant, underline, overbar, width, red,
// green, blue, script level). 0 always means that the attribute is inherited; the colour
// components are stored plus one; the script level adds up when styles cascade.
#pragma once

#include <cstdint>

constexpr int32_t kMFSStyleAttributeCount = 11;

enum MFSStyleAttribute : int32_t {
  kMFSStyle_Font = 0,
  kMFSStyle_Size = 1,
  kMFSStyle_Weight = 2,
  kMFSStyle_Slant = 3,
  kMFSStyle_Underline = 4,
  kMFSStyle_Overline = 5,
  kMFSStyle_Width = 6,
  kMFSStyle_Red = 7,
  kMFSStyle_Green = 8,
  kMFSStyle_Blue = 9,
  kMFSStyle_ScriptLevel = 10,
};

struct MFS_Style {
  int16_t attr[kMFSStyleAttributeCount];
};

// The running style of a child: attributes 0-9 of the child, each 0 taken from the parent;
// the script level is the sum of both. out may be either input.
void MFS_Style_Cascade(MFS_Style* out, const MFS_Style* child, const MFS_Style* parent);
// 1 when all eleven attributes are 0.
int MFS_Style_IsEmpty(const MFS_Style* style);
void MFS_Style_SetAllAttributes(MFS_Style* style, int16_t value);
// 1 when the two styles hold the same eleven attributes.
int MFS_Style_Equal(const MFS_Style* a, const MFS_Style* b);
