// Styles of notation. A style is a plain value: every operation here works on records the
// caller holds and never allocates, so the walks keep running styles in their own frames.
#include "mfs/mfs_style.h"

#include "porvane/debug/porv_assert.h"

// Combines, compares and reduces style records in which 0 stands for "inherited". Overlay and
// Cascade build an effective style, Intersect finds what several styles share, and ReduceAgainst
// and RemoveRedundant take out what a surrounding style already supplies. Loops that replace or
// merge values stop at kLastInherited, because the script level after it is a sum and not a value
// to be replaced. The colour parts are compared and cleared together through two helpers. The
// letter table must stay in the order of the attribute enum, since its index is the attribute.
const char gStyleTokens[kMFSStyleAttributeCount + 1] = "P#WSUOTRGL+";

namespace {
constexpr int32_t kLastInherited = kMFSStyle_Blue;  // attributes 0-9 are inherited, 10 adds up

bool IsColour(int32_t i) { return i >= kMFSStyle_Red && i <= kMFSStyle_Blue; }

bool ColoursEqual(const MFS_Style* a, const MFS_Style* b) {
  for (int32_t i = kMFSStyle_Red; i <= kMFSStyle_Blue; ++i)
    if (a->attr[i] != b->attr[i]) return false;
  return true;
}

void ClearColour(MFS_Style* s) {
  for (int32_t i = kMFSStyle_Red; i <= kMFSStyle_Blue; ++i) s->attr[i] = 0;
}
}  // namespace

void MFS_Style_SetAllAttributes(MFS_Style* style, int16_t value) {
  for (int16_t& a : style->attr) a = value;
}

int MFS_Style_Equal(const MFS_Style* a, const MFS_Style* b) {
  for (int32_t i = 0; i < kMFSStyleAttributeCount; ++i)
    if (a->attr[i] != b->attr[i]) return 0;
  return 1;
}

int MFS_Style_IsEmpty(const MFS_Style* style) {
  for (int16_t a : style->attr)
    if (a != 0) return 0;
  return 1;
}

void MFS_Style_Overlay(MFS_Style* destination, const MFS_Style* source) {
  for (int32_t i = 0; i <= kLastInherited; ++i)
    if (source->attr[i] != 0) destination->attr[i] = source->attr[i];
}

void MFS_Style_Cascade(MFS_Style* destination, const MFS_Style* source, const MFS_Style* enclosing) {
  MFS_Style result;
  for (int32_t i = 0; i <= kLastInherited; ++i)
    result.attr[i] = source->attr[i] != 0 ? source->attr[i] : enclosing->attr[i];
  // A source with size 0 and level 1 inside size 12 and level 1 gives size 12 and level 2.
  result.attr[kMFSStyle_ScriptLevel] =
      static_cast<int16_t>(source->attr[kMFSStyle_ScriptLevel] + enclosing->attr[kMFSStyle_ScriptLevel]);
  *destination = result;
}

void MFS_Style_Intersect(MFS_Style* accumulator, const MFS_Style* style, int first) {
  if (first) {
    *accumulator = *style;
    return;
  }
  const bool colourDiffers = !ColoursEqual(accumulator, style);
  // A cleared attribute stays 0 through later calls: sizes 12, 14 and 12 end at 0, although the
  // last equals the first.
  for (int32_t i = 0; i <= kLastInherited; ++i)
    if (!IsColour(i) && accumulator->attr[i] != style->attr[i]) accumulator->attr[i] = 0;
  if (colourDiffers) ClearColour(accumulator);
}

int MFS_Style_ReduceAgainst(MFS_Style* style, const MFS_Style* running) {
  for (int32_t i = 0; i < kMFSStyle_Red; ++i)
    if (style->attr[i] == running->attr[i]) style->attr[i] = 0;
  if (ColoursEqual(style, running)) ClearColour(style);
  // A script level counts as something to apply: size 12 with level 1 against a running size 12 is
  // reduced to size 0, yet the result is 0.
  for (int32_t i = 0; i <= kLastInherited; ++i)
    if (style->attr[i] != 0) return 0;
  return style->attr[kMFSStyle_ScriptLevel] == 0;
}

int MFS_Style_RemoveRedundant(MFS_Style* style, const MFS_Style* enclosing) {
  for (int32_t i = 0; i < kMFSStyle_Red; ++i)
    if (style->attr[i] == enclosing->attr[i]) style->attr[i] = 0;
  if (ColoursEqual(style, enclosing)) {
    ClearColour(style);
  } else {
    // The colours also differ when this style inherits and the enclosing one has a colour; all
    // three parts are then 0 and the checks go on.
    for (int32_t i = kMFSStyle_Red; i <= kMFSStyle_Blue; ++i)
      if (style->attr[i] != 0) return 0;
  }
  for (int32_t i = 0; i < kMFSStyle_Red; ++i)
    if (style->attr[i] != 0) return 0;
  return style->attr[kMFSStyle_ScriptLevel] == 0;
}

void MFS_Style_ToggleAttribute(const MFS_Style* current, MFS_Style* destination, int32_t index, int16_t target) {
  Porvane_Assert(index >= kMFSStyle_Weight && index <= kMFSStyle_Width, 1,
                 "MFS_Style_ToggleAttribute called for an attribute which doesn't fit its semantics.");
  Porvane_Assert(target > 1, 1, "MFS_Style_ToggleAttribute called with an inappropriate target value.");
  if (index < 0 || index >= kMFSStyleAttributeCount) return;  // nothing to assign outside the record
  // Off is 1 and not 0, because 0 would let an enclosing bold show through again.
  destination->attr[index] = current->attr[index] == target ? 1 : target;
}

int MFS_Style_ValidateRange(const MFS_Style* style, int allowInherit, int allowScriptLevel) {
  bool ok = true;
  // Typeface and size are left out of the check. 256 is the top colour part, 255 stored plus one.
  for (int32_t i = kMFSStyle_Weight; i <= kMFSStyle_ScriptLevel; ++i) {
    const int32_t v = style->attr[i];
    if (v < 0 || v > 256) ok = false;
    if (!allowInherit && i <= kMFSStyle_Blue && v == 0) ok = false;
  }
  if (style->attr[kMFSStyle_Weight] >= 3 || style->attr[kMFSStyle_Slant] >= 3 ||
      style->attr[kMFSStyle_Underline] >= 3 || style->attr[kMFSStyle_Overline] >= 7 ||
      style->attr[kMFSStyle_Width] >= 4)
    ok = false;
  const int32_t level = style->attr[kMFSStyle_ScriptLevel];
  if (allowScriptLevel ? level < 0 : level != 0) ok = false;
  Porvane_Assert(ok, 1,
                 "An out-of-range MFS style has been detected. This may be okay if the style came from a file "
                 "produced by a later-generation MFS file, but please report.");
  return ok ? 1 : 0;
}

char MFS_Style_GetToken(int32_t index) {
  Porvane_Assert(index >= 0 && index < kMFSStyleAttributeCount, 2, "MFS_Style_GetToken() called with a bad index.");
  return gStyleTokens[index];
}

// The search stops before the table's closing zero, so character 0 gives 11 as well.
int32_t MFS_Style_TokenIndex(int32_t character) {
  for (int32_t i = 0; i < kMFSStyleAttributeCount; ++i)
    if (gStyleTokens[i] == character) return i;
  return kMFSStyleAttributeCount;
}
