// The text style of notation: eleven signed 16-bit attributes in the order of the letters
// "P#WSUOTRGL+" (typeface, point size, weight, slant, underline, overbar, width, red,
// green, blue, script level). 0 always means that the attribute is inherited; the colour
// components are stored plus one; the script level adds up when styles cascade. The three
// colour attributes form one colour: operations that compare styles treat them as a unit.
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

// The letter of each attribute in markup, by index; no letter is a hexadecimal digit.
extern const char gStyleTokens[kMFSStyleAttributeCount + 1];

struct MFS_Style {
  int16_t attr[kMFSStyleAttributeCount];
};

// Every attribute = value (0 makes an empty style).
void MFS_Style_SetAllAttributes(MFS_Style* style, int16_t value);
// 1 when the two styles hold the same eleven attributes.
int MFS_Style_Equal(const MFS_Style* a, const MFS_Style* b);
// 1 when all eleven attributes are 0.
int MFS_Style_IsEmpty(const MFS_Style* style);
// Every non-zero attribute 0-9 of the source replaces the destination's; the script level
// is left alone.
void MFS_Style_Overlay(MFS_Style* destination, const MFS_Style* source);
// destination = source with each zero attribute 0-9 taken from the enclosing style; script
// level = source level + enclosing level. The destination may be either input.
void MFS_Style_Cascade(MFS_Style* destination, const MFS_Style* source, const MFS_Style* enclosing);
// The common style of several terminals: with first set the accumulator becomes the style;
// otherwise every attribute 0-9 on which they differ is cleared (all three colour
// attributes when any of them differs). The script level is left alone.
void MFS_Style_Intersect(MFS_Style* accumulator, const MFS_Style* style, int first);
// Clears each of attributes 0-6 of the new style that equals the running style's, and the
// three colour attributes together when all three equal; 1 when nothing is left to apply
// (attributes 0-9 all 0 and no script level), else 0 with the reduced style in place.
int MFS_Style_ReduceAgainst(MFS_Style* style, const MFS_Style* running);
// Clears what the style repeats of the enclosing style; 1 when nothing of its own is left
// (0 at once when it keeps a colour of its own).
int MFS_Style_RemoveRedundant(MFS_Style* style, const MFS_Style* enclosing);
// destination[index] = 1 (off) when current[index] already equals target, else target.
// Meant for attributes 2-6 with a target above 1; other uses warn and assign all the same.
void MFS_Style_ToggleAttribute(const MFS_Style* current, MFS_Style* destination, int32_t index, int16_t target);
// Checks the ranges of a style and warns once per call when one is out of range; changes
// nothing. 1 when the style is in range.
int MFS_Style_ValidateRange(const MFS_Style* style, int allowInherit, int allowScriptLevel);
// The letter of the attribute; the index of a letter, 11 when it is not one.
char MFS_Style_GetToken(int32_t index);
int32_t MFS_Style_TokenIndex(int32_t character);
