// The label-sequence rule and the relabelling of the selection.
#include "dialogs/multi_label.h"

#include <algorithm>
#include <string>

#include "books/book.h"
#include "dialogs/dialog_sheets.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "porvane/os/os_text.h"
#include "porvane/text/utf16char.h"
#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_appearance.h"
#include "labels/label.h"
#include "labels/label_notation.h"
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
// The lowest label state whose own text the dialog proposes; below it
// MultiLabel_RelabelSelectionsWithDialog proposes the next pool label instead.
constexpr int32_t kUserLabelState = 3;

// The tag is read once and kept, so the text written into a seed is the same text FindIncrementTag
// later looks for. An empty resource row falls back to {...}, because an empty tag would be found
// in every string.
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
  // The tag goes in at end, which starts past the last character and moves inward each time a
  // bracket pair closes right there. For x[a][b] the first pair closes too early and is skipped;
  // the second closes at the end, so end lands on its closing bracket. Nested pairs repeat the
  // step: A[1[2]] gives =A[1[2{...}]].
  size_t end = first.size();
  size_t at = 0;
  while (at < end) {
    if (first[at] != u'[') {
      ++at;
      continue;
    }
    // Depth counting matches the opening bracket with its own partner, not with the first closing
    // one.
    int depth = 0;
    size_t close = at;
    for (; close < end; ++close) {
      if (first[close] == u'[') ++depth;
      if (first[close] == u']' && --depth == 0) break;
    }
    // A[1 therefore counts after its last character, as =A[1{...}.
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
  // Reached only with a 9 at the end. Each trailing 9 turns to 0 and the carry moves left until a
  // smaller digit takes it: 199 becomes 200.
  for (size_t i = prefix.size(); i-- > 0;) {
    if (prefix[i] == u'9') {
      prefix[i] = u'0';
      continue;
    }
    if (IsDigit(prefix[i])) {
      ++prefix[i];
      return;
    }
    // The carry ran into something that is no digit, so the number grows by a leading 1 right
    // after it: in A99 the zeros stand behind A and the result is A100.
    prefix.insert(i + 1, 1, u'1');
    return;
  }
  // The whole prefix was nines.
  prefix.insert(0, 1, u'1');
}

}  // namespace

// Gives the position of the last tag, so a tag text typed earlier in a label is left as plain
// text. Null counts as empty text and gives -1.
int32_t FindIncrementTag(const char16_t* text) {
  const std::u16string s = text ? text : u"";
  const size_t at = s.rfind(IncrementTag());
  return at == std::u16string::npos ? -1 : static_cast<int32_t>(at);
}

// Writes the current label and moves the seed on, so repeated calls walk the sequence. The seed
// may be a plain first label or the form a former call left. From A[1] the first call gives label
// A[1] and seed =A[2{...}], the second gives A[2]. Both buffers need room for
// kMultiLabel_SeedUnits units.
void GenerateNextLabelFromSequenceSeed(char16_t* seed, char16_t* label) {
  std::u16string text = seed;
  // Text counts as a seed only with both the equals sign and the tag; anything else is taken as a
  // first label and canonicalized.
  if (text.empty() || text[0] != u'=' || FindIncrementTag(seed) < 0) text = Canonical(text);
  const int32_t tagAt = FindIncrementTag(text.c_str());
  Porvane_Assert(tagAt > 0, 2, "GenerateNextLabelFromSequenceSeed() can't find tag after canonicalization!");
  if (tagAt <= 0) {
    label[0] = 0;
    return;
  }
  std::u16string prefix = text.substr(1, static_cast<size_t>(tagAt) - 1);
  const std::u16string suffix = text.substr(static_cast<size_t>(tagAt) + IncrementTag().size());
  // Something countable must stand before the tag. An empty first label starts at 1, and A' starts
  // at A'1. This also keeps the label from being empty.
  if (prefix.empty() || !(IsAsciiLetter(prefix.back()) || IsDigit(prefix.back()))) prefix.push_back(u'1');
  // The label is taken before Advance changes the prefix; both results are cut to leave a unit for
  // the terminator.
  const std::u16string next = (prefix + suffix).substr(0, kMultiLabel_SeedUnits - 1);
  std::copy(next.begin(), next.end(), label);
  label[next.size()] = 0;
  Advance(prefix);
  const std::u16string advanced = (u"=" + prefix + IncrementTag() + suffix).substr(0, kMultiLabel_SeedUnits - 1);
  std::copy(advanced.begin(), advanced.end(), seed);
  seed[advanced.size()] = 0;
}

namespace {

constexpr int32_t kDialogTextTable = 17;
constexpr uint16_t kRow_Example = 100, kRow_ExampleSeparator = 101, kRow_EmptyExample = 102;
constexpr int32_t kMultiLabelHelpTopic = 57;
constexpr int32_t kExampleLabels = 5;
constexpr int32_t kFirstLabelCapacity = kMultiLabel_SeedUnits + 1;  // 256 characters and the zero

// The first-label text the dialog saw last.
std::u16string gLastFirstLabel;

// Null and empty text count as blank, as do spaces and tabs alone.
bool IsBlank(const char16_t* text) {
  for (; text && *text; ++text)
    if (*text != u' ' && *text != u'\t') return false;
  return true;
}

// The text of the dialog's first-label buffer held under 256 characters: a platform that
// hands back more is cut rather than trusted.
std::u16string FirstLabelText(DialogControl& control) {
  char16_t* buffer = control.value.buffer;
  if (!buffer) return {};
  const char16_t* end = std::find(buffer, buffer + kMultiLabel_SeedUnits, u'\0');
  if (end == buffer + kMultiLabel_SeedUnits) buffer[kMultiLabel_SeedUnits - 1] = 0;
  return buffer;
}

// The first characters of the text with symbol names expanded.
std::u16string Expanded(const std::u16string& text, size_t units) {
  char16_t buffer[kFirstLabelCapacity] = {};
  const size_t n = std::min(text.size(), units);
  std::copy_n(text.begin(), n, buffer);
  Label_ExpandSymbolNames(buffer, kFirstLabelCapacity);
  return buffer;
}

// Whether every object of the list already shows its name: a label that is shown, a
// measurement or calculation named from its label, or a kind that shows no label at all.
bool AllLabelsShown(WebThread list, WebShortType count) {
  for (WebShortType i = 0; i < count; ++i) {
    const GObj g = static_cast<GObj>(Web_GetCellFromThread(list, i));
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->kind == MeasureKind || rec->kind == ExpressionKind) {
      if (nameOrigin(g) != kNameOrigin_Label) return false;
      continue;
    }
    const GObjFlagProc allowed = GObjKind_Row(rec->kind).labelAllowed;
    // Kinds without a labelAllowed procedure, and objects it refuses, do not count against the
    // result.
    if (allowed && allowed(g) && !Label_IsLabelShown(g)) return false;
  }
  return true;
}

// Builds the markup of a dialog text row into a tree that the caller then owns. Warnings still
// give a tree; on anything worse the partial tree is disposed and null is returned. Null options
// stream the row without a parameter procedure.
MemRef StreamRow(uint16_t row, MFS_StreamInOptions* options) {
  char16_t markup[256] = {};
  OS_GetStringAsUTF16(kDialogTextTable, row, markup, 256);
  MemRef root = kNullMemRef;
  MFS_StreamInOptions plain{nullptr, nullptr, kTextEncoding_UTF16, 0, 0};
  if (MFS_StreamIn(&root, markup, options ? options : &plain) > kMFSStream_Warning) {
    if (root) MFS_DisposeSubexpression(root);
    return kNullMemRef;
  }
  return root;
}

// The example's parameter: the first five labels in a row, separated by commas.
struct ExampleOptions {
  // Must stay the first member: StreamRow gets the address of base, and ExampleParameter casts it
  // back to reach first.
  MFS_StreamInOptions base;
  std::u16string first;
};

// Called while the example row is streamed in. It runs the same generator as the relabelling, on a
// seed of its own. On failure the list is disposed with the children added so far, and the node
// stays null.
int32_t ExampleParameter(MemRef* node, const void*, int32_t, MemRef parent, MFS_StreamInOptions* options) {
  const auto& example = *reinterpret_cast<ExampleOptions*>(options);
  *node = kNullMemRef;
  const MemRef list = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!list) return kMFSStream_NoMemory;
  char16_t seed[kMultiLabel_SeedUnits] = {};
  std::copy_n(example.first.begin(), std::min<size_t>(example.first.size(), kMultiLabel_FirstLabelUnits), seed);
  const SketchPrefs* prefs = Sketch_GetCurrentPrefs();
  const int italic = prefs ? prefs->italicLabels : 0;
  for (int32_t i = 0; i < kExampleLabels; ++i) {
    if (i > 0) {
      const MemRef separator = StreamRow(kRow_ExampleSeparator, nullptr);
      if (!separator) {
        MFS_DisposeSubexpression(list);
        return kMFSStream_NoMemory;
      }
      MFS_AddNewChild(list, separator);
    }
    char16_t label[kMultiLabel_SeedUnits] = {};
    GenerateNextLabelFromSequenceSeed(seed, label);
    const int32_t length = UTF16char_strlen(label);
    // The second argument points at the last character, not past it, which relies on the label
    // having at least one character.
    if (!Label_BuildSubscriptedLabelMFS(label, label + length - 1, list, nullptr, italic)) {
      MFS_DisposeSubexpression(list);
      return kMFSStream_NoMemory;
    }
  }
  *node = list;
  if (parent) {
    MFS_AddNewChild(parent, list);
    MFS_MarkNeedsReintegration(parent);
  }
  return kMFSStream_OK;
}

}  // namespace

MemRef MultiLabel_BuildExampleMFS(const char16_t* firstLabel) {
  // This test also catches null, from which the string in the options could not be built.
  if (IsBlank(firstLabel)) return StreamRow(kRow_EmptyExample, nullptr);
  ExampleOptions options{{ExampleParameter, nullptr, kTextEncoding_UTF16, 0, 0}, firstLabel};
  return StreamRow(kRow_Example, &options.base);
}

// Returns 1 when the expanded first label differs from the one seen last, else 0. An edit that
// expands to the same text leaves the controls alone.
int MultilabelDataHasChangedCallback(void* data) {
  auto* controls = static_cast<DialogControl*>(data);
  const std::u16string text = Expanded(FirstLabelText(controls[kMultiLabel_FirstLabel]), kMultiLabel_FirstLabelUnits);
  if (text == gLastFirstLabel) return 0;
  gLastFirstLabel = text;
  DialogControl& example = controls[kMultiLabel_Example];
  example.flags = IsBlank(text.c_str()) ? static_cast<uint16_t>(example.flags & ~kDlgControlFlag_Enabled)
                                        : static_cast<uint16_t>(example.flags | kDlgControlFlag_Enabled);
  return 1;
}

void MultiLabel_RelabelSelectionsWithDialog() {
  if (!gSketch || !gSketch->selectionHead) return;
  WebShortType count = 0;
  WebThread list = kEmptyThread;
  if (!SelectionsToArgList(&count, &list, 0) || !list) return;
  const GObj first = static_cast<GObj>(Web_GetCellFromThread(list, 0));
  char16_t firstLabel[kFirstLabelCapacity] = {};
  // The first object of the list alone decides the proposed label.
  if (GObj_Deref(first)->label.state >= kUserLabelState) {
    Label_GetLabelString(first, 0, firstLabel, kFirstLabelCapacity, 1);
  } else {
    // Only a look at what would come next: the pool is left as it was.
    LabelPool saved{};
    Label_CopyLabelPool(&saved, &gSketch->labelPool);
    Label_GetNextPoolLabel(Label_GetLabelPoolClass(first), firstLabel);
    Label_CopyLabelPool(&gSketch->labelPool, &saved);
  }
  const bool allShown = AllLabelsShown(list, count);
  DialogControl controls[kMultiLabel_ControlCount] = {};
  // The dialog starts from the proposed label: what an earlier opening saw last says nothing
  // about it, and OK and the example follow whether it is blank.
  gLastFirstLabel = Expanded(firstLabel, kMultiLabel_FirstLabelUnits);
  const uint16_t exampleFlags = static_cast<uint16_t>(
      kDlgControlFlag_Visible | (IsBlank(gLastFirstLabel.c_str()) ? 0 : kDlgControlFlag_Enabled));
  controls[kMultiLabel_Example] = {kDlgControl_Drawn, exampleFlags, 0, {}, 0, 0};
  controls[kMultiLabel_FirstLabel] = {kDlgControl_TextBuffer, kDlgControlFlag_Visible | kDlgControlFlag_Enabled, 0,
                                      {}, kMultiLabel_SeedUnits, 0};
  controls[kMultiLabel_FirstLabel].value.buffer = firstLabel;
  controls[kMultiLabel_ShowLabels] = {kDlgControl_Check,
                                      static_cast<uint16_t>(kDlgControlFlag_Visible |
                                                            (allShown ? 0 : kDlgControlFlag_Enabled)),
                                      0, {}, 1, 0};
  // With every label already shown the box is unchecked and disabled, so the showing step below is
  // skipped.
  controls[kMultiLabel_ShowLabels].value.index = allShown ? 0 : 1;
  // On Cancel only the list needs freeing, since the pool has already been put back.
  if (!OS_InvokeDialog(kDialogKind_Multilabel, controls, MultilabelDataHasChangedCallback, kMultiLabelHelpTopic, 0)) {
    Web_DisposeThread(&list);
    return;
  }
  const bool showLabels = controls[kMultiLabel_ShowLabels].value.index != 0;
  const std::u16string text = Expanded(FirstLabelText(controls[kMultiLabel_FirstLabel]), kMultiLabel_SeedUnits - 1);
  char16_t seed[kMultiLabel_SeedUnits] = {};
  std::copy_n(text.begin(), std::min<size_t>(text.size(), kMultiLabel_FirstLabelUnits), seed);
  // Labels are handed out in list order, as each call advances the seed: first label A names three
  // objects A, B and C.
  for (WebShortType i = 0; i < count; ++i) {
    const GObj g = static_cast<GObj>(Web_GetCellFromThread(list, i));
    char16_t label[kMultiLabel_SeedUnits] = {};
    GenerateNextLabelFromSequenceSeed(seed, label);
    // A label that is what automatic labelling gives next moves the pool past it.
    LabelPool saved{};
    Label_CopyLabelPool(&saved, &gSketch->labelPool);
    char16_t pooled[kLabelSequenceUnits] = {};
    Label_GetNextPoolLabel(Label_GetLabelPoolClass(g), pooled);
    // If the pool would give B and the object gets B, the advance stays, so automatic labelling
    // does not offer B again. Otherwise the saved pool returns and no automatic label is used up.
    if (std::u16string(pooled) != label) Label_CopyLabelPool(&gSketch->labelPool, &saved);
    Label_SetUserLabelString(g, label, 1);
    if (!showLabels) continue;
    const GObjRecord* rec = GObj_Deref(g);
    // Measurements and calculations show their label by being named from it, so their appearance
    // is reset instead of a label being shown.
    if (rec->kind == MeasureKind || rec->kind == ExpressionKind) {
      if (nameOrigin(g) != kNameOrigin_Label) ResetAppearance_NamedFromLabel(g);
    } else {
      const GObjFlagProc allowed = GObjKind_Row(rec->kind).labelAllowed;
      if (allowed && allowed(g) && !Label_IsLabelShown(g)) Label_ShowLabel(g, 1, nullptr, 1);
    }
  }
  if (gSketch->book) Book_MarkModified(gSketch->book, 1);
  Web_DisposeThread(&list);
}
