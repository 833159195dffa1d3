// Styles of notation. A style is a plain value: cascading never allocates, so the walks can
// keep the running style on their own stack frames.
#include "mfs/mfs_style.h"

void MFS_Style_Cascade(MFS_Style* out, const MFS_Style* child, const MFS_Style* parent) {
  MFS_Style result;
  for (int32_t i = 0; i < kMFSStyle_ScriptLevel; ++i)
    result.attr[i] = child->attr[i] != 0 ? child->attr[i] : parent->attr[i];
  result.attr[kMFSStyle_ScriptLevel] =
      static_cast<int16_t>(child->attr[kMFSStyle_ScriptLevel] + parent->attr[kMFSStyle_ScriptLevel]);
  *out = result;
}

int MFS_Style_IsEmpty(const MFS_Style* style) {
  for (int16_t a : style->attr)
    if (a != 0) return 0;
  return 1;
}

void MFS_Style_SetAllAttributes(MFS_Style* style, int16_t value) {
  for (int16_t& a : style->attr) a = value;
}

int MFS_Style_Equal(const MFS_Style* a, const MFS_Style* b) {
  for (int32_t i = 0; i < kMFSStyleAttributeCount; ++i)
    if (a->attr[i] != b->attr[i]) return 0;
  return 1;
}
