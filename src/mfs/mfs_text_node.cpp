// Text runs and null nodes. The text block keeps spare units after each change, so typing
// appends without reallocating each time. Every change of the characters marks the node
// metrics-dirty and tells the platform's text cache; setting the same text changes nothing.
#include "mfs/mfs_text_node.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_tour.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os_services.h"
#include "porvane/text/utf16char.h"
#include "porvane/text/utf8.h"

namespace {
constexpr int32_t kSpareUnitsAfterSet = 17;
constexpr int32_t kSpareUnitsAfterGrow = 16;

MFSTextData* TextData(MemRef node) { return MFS_KindData<MFSTextData>(node); }

const char16_t* Units(const MFSTextData* d) { return d->text ? GMem_Ptr<char16_t>(d->text) : nullptr; }

void AssertTextNode(MemRef node) {
  Porvane_Assert(MFS_Node(node)->kind == kMFSKind_Text, 2, "MetaTextNode_SetText() called on non-text node.");
}

void TextChanged(MemRef node) {
  MFS_MarkNodeMetricsDirty_UTIL(node);
  MFSTextData* d = TextData(node);
  if (d->cache) MFS_OS_TextNodeEvent(&d->cache, kMFSTextEvent_Changed);
}

// Sets the text from count units produced by unit(i).
template <typename UnitAt>
int SetText(MemRef node, int32_t count, UnitAt unit) {
  AssertTextNode(node);
  if (count < 0) count = 0;
  MFSTextData* d = TextData(node);
  if (d->text && d->length == count) {
    const char16_t* old = Units(d);
    int32_t i = 0;
    while (i < count && old[i] == unit(i)) ++i;
    if (i == count) return 1;
  }
  const int32_t capacity = count + kSpareUnitsAfterSet;
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(capacity) * 2, 0, "MFS_TextNode text", 0);
  if (!block) return 0;
  char16_t* units = GMem_Ptr<char16_t>(block);
  for (int32_t i = 0; i < count; ++i) units[i] = unit(i);
  units[count] = 0;
  d = TextData(node);
  const MemRef old = d->text;
  d->text = block;
  d->length = count;
  d->capacity = capacity;
  if (old) GMem_DisposeHandle(old);
  TextChanged(node);
  return 1;
}

// The width of count units from first; the cache only for the whole text.
int32_t MeasureRun(MFSTextData* d, MFSDrawContext* context, int32_t first, int32_t count) {
  if (count <= 0 || !d->text) return 0;
  int32_t width = 0;
  uint32_t* cache = first == 0 && count == d->length ? &d->cache : nullptr;
  MFS_OS_MeasureText(cache, context, Units(d) + first, count, &width);
  return width;
}

int IsSpace(char16_t c) { return c == u' '; }

// The word around the local range [start, end) inside this text.
void SelectWord(MFSTextData* d, MFSTour* tour, int32_t start, int32_t end) {
  const char16_t* units = Units(d);
  int32_t left = start, right = end;
  bool leftOpen = true, rightOpen = true;
  if (start < d->length && IsSpace(units[start])) {
    if (tour->spaceFlag) {
      left = start + 1;
      right = end + 1;
      leftOpen = false;
    } else {
      rightOpen = false;
    }
  }
  while (leftOpen && left > 0 && !IsSpace(units[left - 1])) --left;
  while (rightOpen && right < d->length && !IsSpace(units[right])) ++right;
  tour->wordLeft = tour->tokensSoFar + left;
  tour->wordRight = tour->tokensSoFar + right;
}
}  // namespace

MemRef MFS_NewTextNodeW(const char16_t* text, int32_t length, MemRef parent) {
  const MemRef node = MFS_NewNode(kMFSKind_Text, parent, 0);
  if (!node) return kNullMemRef;
  if (!MetaTextNode_SetTextW(node, text, length)) {
    MFS_DisposeSubexpression(node);
    return kNullMemRef;
  }
  return node;
}

MemRef MFS_NewTextNodeA(const char* text, int32_t length, MemRef parent) {
  const MemRef node = MFS_NewNode(kMFSKind_Text, parent, 0);
  if (!node) return kNullMemRef;
  if (!SetText(node, length, [text](int32_t i) { return static_cast<char16_t>(static_cast<unsigned char>(text[i])); })) {
    MFS_DisposeSubexpression(node);
    return kNullMemRef;
  }
  return node;
}

int MetaTextNode_SetTextW(MemRef node, const char16_t* units, int32_t count) {
  return SetText(node, count, [units](int32_t i) { return units[i]; });
}

int MetaTextNode_AppendTextW(MemRef node, const char16_t* units, int32_t count) {
  AssertTextNode(node);
  if (count <= 0) return 1;
  MFSTextData* d = TextData(node);
  const int32_t needed = d->length + count + 1;
  if (d->capacity < needed) {
    const int32_t capacity = needed + kSpareUnitsAfterGrow;
    if (d->text) {
      MemRef block = d->text;
      if (!GMem_SetHandleSize(&block, static_cast<uint32_t>(capacity) * 2, 1)) return 0;
      d = TextData(node);
      d->text = block;
    } else {
      const MemRef block = GMem_NewHandle(static_cast<uint32_t>(capacity) * 2, 0, "MFS_TextNode text", 0);
      if (!block) return 0;
      d = TextData(node);
      d->text = block;
      d->length = 0;
    }
    d->capacity = capacity;
  }
  char16_t* text = GMem_Ptr<char16_t>(d->text);
  std::memcpy(text + d->length, units, static_cast<size_t>(count) * 2);
  d->length += count;
  text[d->length] = 0;
  TextChanged(node);
  return 1;
}

MemRef MetaTextNode_GetText(MemRef node, int32_t* length) {
  const MFSTextData* d = TextData(node);
  if (length) *length = d->text ? d->length : 0;
  return d->text && d->length > 0 ? d->text : kNullMemRef;
}

int32_t MetaTextNode_RecalculateMetrics(MemRef node, MFSDrawContext* context) {
  int32_t ascent = 0, descent = 0, leading = 0;
  MFS_OS_GetFontMetrics(context, &ascent, &descent, &leading);
  MFSTextData* d = TextData(node);
  MFSMetrics m = {};
  m.alignHeight = ascent;
  m.ascent = ascent;
  m.descent = descent;
  if (d->text && d->length > 0) {
    m.width = MeasureRun(d, context, 0, d->length);
    if (context->style.attr[kMFSStyle_Slant] > 1) m.overhang = ascent / 8 + 1;
    m.tokenCount = d->length;
  }
  return MFS_StoreMetricsIfChanged(node, &m);
}

void MetaTextNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  const MFSNode* n = MFS_Node(node);
  Porvane_Assert(n->firstChild == kNullMemRef, 2, "MetaTextNode_RenderSubtree() found unwelcome children.");
  MFSTextData* d = TextData(node);
  if (!d->text) return;
  MFS_OS_DrawText(&d->cache, &context->base, Units(d), d->length, n->metrics.alignHeight, n->metrics.descent);
}

int32_t MetaTextNode_PostAllocInit(MemRef node) {
  MFSTextData* d = TextData(node);
  *d = MFSTextData{};
  MFS_OS_TextNodeEvent(&d->cache, kMFSTextEvent_Made);
  return 1;
}

void MetaTextNode_DisposeData(MemRef node) {
  MFSTextData* d = TextData(node);
  if (d->cache) MFS_OS_TextNodeEvent(&d->cache, kMFSTextEvent_Freed);
  if (d->text) GMem_DisposeHandle(d->text);
  d->text = kNullMemRef;
}

void MetaTextNode_Tour(MemRef node, MFSTour* tour) {
  MFSTextData* d = TextData(node);
  const int32_t length = d->text ? d->length : 0;
  const int32_t start = std::clamp(tour->LeftCaret - tour->tokensSoFar, 0, length);
  const int32_t end = std::clamp(tour->RightCaret - tour->tokensSoFar, 0, length);
  MFSDrawContext* context = &tour->context;
  switch (tour->tourAction) {
    case kMFSTour_RenderSelection: {
      if (start >= end) return;
      const MFSNode* n = MFS_Node(node);
      const int32_t left = context->penX + MeasureRun(d, context, 0, start);
      const int32_t right = left + MeasureRun(d, context, start, end - start);
      const INT_Rect r = {static_cast<INT_Coord>(left), static_cast<INT_Coord>(context->penY - n->metrics.ascent),
                          static_cast<INT_Coord>(right), static_cast<INT_Coord>(context->penY + n->metrics.descent)};
      MFS_OS_FillSelectionRect(context, &r);
      return;
    }
    case kMFSTour_DoubleClickSelection:
      if (d->text) SelectWord(d, tour, start, end);
      return;
    case kMFSTour_LocateCaret: {
      MFS_OS_RealizeFontStyle(context);
      const MFSNode* n = MFS_Node(node);
      const int32_t alignHeight = n->metrics.alignHeight, descent = n->metrics.descent;
      MFS_Tour_PlaceCaret(tour, context->penX + MeasureRun(d, context, 0, start), context->penY - alignHeight,
                          context->penY + descent);
    }
    case kMFSTour_ApplyStyle:
    case kMFSTour_SetAlignment:
    case kMFSTour_HarvestTokenCommonStyle:
      tour->actionProc(node, tour);
      return;
    default:
      Porvane_Assert(0, 2, "MetaTextNode_TokenTour doesn't recognize this tourAction.");
  }
}

int32_t MetaTextNode_FindCaret(MemRef* node, MFSDrawContext* context, INT_Point point, int32_t* after) {
  MFSTextData* d = TextData(*node);
  if (!d->text || d->length == 0) {
    if (after) *after = 1;
    return 0;
  }
  MFS_OS_RealizeFontStyle(context);
  d = TextData(*node);
  int32_t index = 0;
  const int32_t flag = MFS_OS_FindTextCaretFromPixel(&d->cache, Units(d), d->length, context, point.x, &index);
  if (after) *after = flag;
  return index;
}

int32_t MetaTextNode_DataDuplicator(MemRef copy, MemRef source) {
  const MFSTextData* s = TextData(source);
  if (!s->text) return 1;
  if (MFS_Node(copy)->kind != kMFSKind_Text) return 1;
  return MetaTextNode_SetTextW(copy, Units(s), s->length);
}

int32_t MetaTextNode_RequiresMathParenthesization(MemRef node) {
  const MFSTextData* d = TextData(node);
  const char16_t* units = Units(d);
  for (int32_t i = 0; units && i < d->length; ++i) {
    switch (units[i]) {
      case u' ': case u'+': case u'-': case u'/': case u'*': case u'<': case u'>': case u'!':
        return 1;
      default:
        break;
    }
  }
  return 0;
}

int32_t TextNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions*) {
  const MFSTextData* d = TextData(node);
  if (!d->text || d->length == 0) return 0;
  const size_t capacity = static_cast<size_t>(d->length) * 3 + 1;
  char* scratch = static_cast<char*>(Porv_malloc(capacity, "TextNode_ExportPlainText"));
  if (!scratch) return 0;
  const long bytes = Porv_UTF16ToUTF8(Units(TextData(node)), static_cast<size_t>(TextData(node)->length), scratch, capacity);
  const int32_t n = bytes > 0 ? static_cast<int32_t>(bytes) : 0;
  if (cursor && *cursor && n > 0) {
    std::memcpy(*cursor, scratch, static_cast<size_t>(n));
    *cursor += n;
  }
  Porv_free(scratch);
  return n;
}

void MetaTextNode_CountTokens(MemRef node) {
  MFSNode* n = MFS_Node(node);
  const MFSTextData* d = TextData(node);
  n->metrics.tokenCount = d->text ? d->length : 0;
}

void MetaTextNode_DebugName(MemRef node, char* buffer, int32_t capacity) {
  const MFSTextData* d = TextData(node);
  const char16_t* units = Units(d);
  if (!units) {
    std::snprintf(buffer, static_cast<size_t>(capacity), "Text [NULL]");
  } else if (d->length == 0) {
    std::snprintf(buffer, static_cast<size_t>(capacity), "Text [empty]");
  } else if (d->length >= capacity) {
    std::snprintf(buffer, static_cast<size_t>(capacity), "Text [big]");
  } else if (!std::all_of(units, units + d->length, [](char16_t c) { return UTF16char_is7bit(c) != 0; })) {
    std::snprintf(buffer, static_cast<size_t>(capacity), "Text [non7bit]");
  } else {
    for (int32_t i = 0; i < d->length; ++i) buffer[i] = static_cast<char>(units[i]);
    buffer[d->length] = 0;
  }
}

void NullNode_DebugName(MemRef, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "<NULL>");
}
