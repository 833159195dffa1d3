// The label-sequence rule and the relabelling of the selection.
#include "dialogs/multi_label.h"

#include <algorithm>
#include <string>

#include "books/book.h"
#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_appearance.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "labels/label_pool.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "select/selection.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kTagTable = 3;
constexpr uint16_t kTagRow = 52;
constexpr int32_t kTagUnits = 10;
constexpr int32_t kUserLabelState = 3;

const std::u16string& IncrementTag() {
  static const std::u16string tag = [] {
    char16_t text[kTagUnits + 1] = {};
    OS_GetStringAsUTF16(kTagTable, kTagRow, text, kTagUnits + 1);
    return std::u16string(text[0] ? text : u"{...}");
  }();
  return tag;
}

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// "=" + the first label with the tag before the subscript brackets that close at its very
// end: A gives =A{...}, A[1] gives =A[1{...}], x[a][b] gives =x[a][b{...}].
std::u16string Canonical(const std::u16string& first) {
  size_t end = first.size();
  size_t at = 0;
  while (at < end) {
    if (first[at] != u'[') {
      ++at;
      continue;
    }
    int depth = 0;
    size_t close = at;
    for (; close < end; ++close) {
      if (first[close] == u'[') ++depth;
      if (first[close] == u']' && --depth == 0) break;
    }
    if (close >= end) break;  // never closed: no subscript to count
    if (close + 1 == end) {
      end = close;  // enter the pair that closes at the end
      ++at;
    } else {
      at = close + 1;
    }
  }
  return u"=" + first.substr(0, end) + IncrementTag() + first.substr(end);
}

// The prefix advanced by one: letters step, Z and z take a 1 after them, nines carry.
void Advance(std::u16string& prefix) {
  const char16_t c = prefix.back();
  if (IsAsciiLetter(c)) {
    if (c == u'Z' || c == u'z')
      prefix.push_back(u'1');
    else
      prefix.back() = static_cast<char16_t>(c + 1);
    return;
  }
  if (c != u'9') {
    prefix.back() = static_cast<char16_t>(c + 1);
    return;
  }
  for (size_t i = prefix.size(); i-- > 0;) {
    if (prefix[i] == u'9') {
      prefix[i] = u'0';
      continue;
    }
    if (IsDigit(prefix[i])) {
      ++prefix[i];
      return;
    }
    prefix.insert(i + 1, 1, u'1');
    return;
  }
  prefix.insert(0, 1, u'1');
}

}  // namespace

int32_t FindIncrementTag(const char16_t* text) {
  const std::u16string s = text ? text : u"";
  const size_t at = s.rfind(IncrementTag());
  return at == std::u16string::npos ? -1 : static_cast<int32_t>(at);
}

void GenerateNextLabelFromSequenceSeed(char16_t* seed, char16_t* label) {
  std::u16string text = seed;
  if (text.empty() || text[0] != u'=' || FindIncrementTag(seed) < 0) text = Canonical(text);
  const int32_t tagAt = FindIncrementTag(text.c_str());
  Porvane_Assert(tagAt > 0, 2, "GenerateNextLabelFromSequenceSeed() can't find tag after canonicalization!");
  if (tagAt <= 0) {
    label[0] = 0;
    return;
  }
  std::u16string prefix = text.substr(1, static_cast<size_t>(tagAt) - 1);
  const std::u16string suffix = text.substr(static_cast<size_t>(tagAt) + IncrementTag().size());
  if (prefix.empty() || !(IsAsciiLetter(prefix.back()) || IsDigit(prefix.back()))) prefix.push_back(u'1');
  const std::u16string next = (prefix + suffix).substr(0, kMultiLabel_SeedUnits - 1);
  std::copy(next.begin(), next.end(), label);
  label[next.size()] = 0;
  Advance(prefix);
  const std::u16string advanced = (u"=" + prefix + IncrementTag() + suffix).substr(0, kMultiLabel_SeedUnits - 1);
  std::copy(advanced.begin(), advanced.end(), seed);
  seed[advanced.size()] = 0;
}

void MultiLabel_RelabelSelectionsWithDialog() {
  if (!gSketch || !gSketch->selectionHead) return;
  WebShortType count = 0;
  WebThread list = kEmptyThread;
  if (!SelectionsToArgList(&count, &list, 0) || !list) return;
  const GObj first = static_cast<GObj>(Web_GetCellFromThread(list, 0));
  char16_t seed[kMultiLabel_SeedUnits] = {};
  if (GObj_Deref(first)->label.state >= kUserLabelState) {
    Label_GetLabelString(first, 0, seed, kMultiLabel_FirstLabelUnits + 1, 1);
  } else {
    // Only a look at what would come next: the pool is left as it was.
    LabelPool saved{};
    Label_CopyLabelPool(&saved, &gSketch->labelPool);
    Label_GetNextPoolLabel(Label_GetLabelPoolClass(first), seed);
    Label_CopyLabelPool(&gSketch->labelPool, &saved);
  }
  seed[kMultiLabel_FirstLabelUnits] = 0;
  for (WebShortType i = 0; i < count; ++i) {
    const GObj g = static_cast<GObj>(Web_GetCellFromThread(list, i));
    char16_t label[kMultiLabel_SeedUnits] = {};
    GenerateNextLabelFromSequenceSeed(seed, label);
    // A label that is what automatic labelling gives next moves the pool past it.
    LabelPool saved{};
    Label_CopyLabelPool(&saved, &gSketch->labelPool);
    char16_t pooled[kLabelSequenceUnits] = {};
    Label_GetNextPoolLabel(Label_GetLabelPoolClass(g), pooled);
    if (std::u16string(pooled) != label) Label_CopyLabelPool(&gSketch->labelPool, &saved);
    Label_SetUserLabelString(g, label, 1);
    const GObjRecord* rec = GObj_Deref(g);
    if ((rec->kind == MeasureKind || rec->kind == ExpressionKind) && nameOrigin(g) != kNameOrigin_Label) {
      ResetAppearance_NamedFromLabel(g);
    } else {
      const GObjFlagProc allowed = GObjKind_Row(rec->kind).labelAllowed;
      if (allowed && allowed(g) && !Label_IsLabelShown(g)) Label_ShowLabel(g, 1, nullptr, 1);
    }
  }
  if (gSketch->book) Book_MarkModified(gSketch->book, 1);
  Web_DisposeThread(&list);
}
