// The report of missing assumed givens, built from the string-table templates 176 (one
// missing object), 177 (several) and 178 (one styled item of the label list).
#include "app/missing_givens.h"

#include <algorithm>
#include <string>

#include "dialogs/dlg_item.h"
#include "gobjdefs/genus_names.h"
#include "gobjdefs/genus_table.h"
#include "labels/label_notation.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_text.h"
#include "porvane/text/number_text.h"
#include "scripts/playback.h"
#include "scripts/script.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kTemplateTable = 13;
constexpr int32_t kMissingGivensHelpTopic = 58;
constexpr uint16_t kOneMissingRow = 176;
constexpr uint16_t kSeveralMissingRow = 177;
constexpr uint16_t kListItemRow = 178;
constexpr int32_t kTemplateUnits = 512;
constexpr int32_t kNameUnits = 255;
constexpr int32_t kWordUnits = 256;
constexpr int32_t kListedItems = 4;
constexpr char16_t kFlavorSeparator = u'|';

// The cast holds only for the options member of a MissingGivensReport, which sits at the record's
// own address. StreamInTemplate passes exactly that pointer to the reader.
MissingGivensReport& Report(MFS_StreamInOptions* options) { return *reinterpret_cast<MissingGivensReport*>(options); }

// The givens of the report's script, or none.
const GivenInfo* Givens(const MissingGivensReport& report) { return Script_GetGivens(report.script); }

// A given is missing when it is flagged as assumed and the cell at its object's SObjIndex holds no
// object. An index outside the cells counts as not missing, so a null cells handle reports
// nothing.
bool IsMissing(const MissingGivensReport& report, const GivenInfo& given) {
  if (!given.gobj || !GObj_GetAssumedFlag(given.gobj)) return false;
  const int32_t at = GObj_Deref(given.gobj)->SObjIndex;
  const uint32_t cells = report.cells ? GMem_GetHandleSize(report.cells) / sizeof(PlaybackMatch) : 0;
  if (at < 0 || static_cast<uint32_t>(at) >= cells) return false;
  return GMem_Ptr<const PlaybackMatch>(report.cells)[at].object == kNullMemRef;
}

// The index-th missing given's script object, or none.
GObj NthMissing(const MissingGivensReport& report, int32_t index) {
  // The index is zero-based and counts missing givens only. If givens 1 and 2 of three are
  // missing, index 1 skips given 0, drops to 0 at given 1 and returns given 2. Past the last one
  // the result is null.
  const GivenInfo* givens = Givens(report);
  for (int32_t i = 0; givens && i < report.script->numGivens; ++i) {
    if (!IsMissing(report, givens[i])) continue;
    if (index-- == 0) return givens[i].gobj;
  }
  return kNullMemRef;
}

// Common end of every parameter that yields a node: it stores the node, null included, and turns
// null into the no-memory result. With a parent the node becomes its child and the parent is
// marked for reintegration; without one it is only handed back through node.
int32_t Deliver(MemRef* node, MemRef parent, MemRef made) {
  *node = made;
  if (!made) return kMFSStream_NoMemory;
  if (parent) {
    MFS_AddNewChild(parent, made);
    MFS_MarkNeedsReintegration(parent);
  }
  return kMFSStream_OK;
}

// The text must be zero-terminated, because its length is measured here; the callers pass
// zero-filled local buffers.
int32_t DeliverText(MemRef* node, MemRef parent, const char16_t* text) {
  const int32_t n = static_cast<int32_t>(std::char_traits<char16_t>::length(text));
  return Deliver(node, parent, MFS_NewTextNodeW(text, n, kNullMemRef));
}

// Reads one template row into a notation tree that the caller owns. A result up to
// kMFSStream_Warning keeps the tree; a worse one disposes whatever was partly built and returns
// null.
MemRef StreamInTemplate(uint16_t row, MissingGivensReport* report, int32_t* result) {
  char16_t markup[kTemplateUnits + 1] = {};
  // The buffer has one unit more than the size passed, so its last unit stays zero.
  OS_GetStringAsUTF16(kTemplateTable, row, markup, kTemplateUnits);
  MemRef root = kNullMemRef;
  *result = MFS_StreamIn(&root, markup, &report->options);
  if (*result > kMFSStream_Warning) {
    if (root) MFS_DisposeSubexpression(root);
    return kNullMemRef;
  }
  return root;
}

}  // namespace

// Runs while StreamInTemplate is reading, so genus and missing must already be filled in.
int32_t MissingGivens_InternalizeParameter(MemRef* node, const void* text, int32_t length, MemRef parent,
                                           MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  MissingGivensReport& report = Report(options);
  // The cast relies on the UTF-16 encoding set in the options by both the report builder and
  // MissingGivens_ListItem.
  const auto* name = static_cast<const char16_t*>(text);
  if (length == 0) {
    // The current list item: handed over to the styled run it is read into; a template
    // that asks for one outside a list names nothing.
    const MemRef item = report.item;
    if (!item) return kMFSStream_SyntaxError;
    // Emptying the slot passes ownership on; otherwise MissingGivens_ListItem would dispose a node
    // already handed over.
    report.item = kNullMemRef;
    return Deliver(node, parent, item);
  }
  switch (name[0]) {
    case u'A': {
      int32_t flavor = 0;
      // "A|c" gives flavor 2. A plain "A", or a third character outside a to z, gives flavor 0.
      if (length >= 3 && name[1] == kFlavorSeparator && name[2] >= u'a' && name[2] <= u'z') flavor = name[2] - u'a';
      char16_t word[kWordUnits] = {};
      GetFlavoredGenusUnicode(report.genus, report.missing >= 2, flavor, word, kWordUnits);
      return DeliverText(node, parent, word);
    }
    case u'B': {
      char16_t number[kWordUnits] = {};
      const double count = report.missing;
      NumToExpressionString(number, kWordUnits, &count, 0);
      return DeliverText(node, parent, number);
    }
    case u'C':
    case u'D': {
      // The mode is set before the list is built because MissingGivens_ListItem reads it for each
      // item.
      report.listMode = name[0] == u'D' ? 1 : 0;
      return Deliver(node, parent,
                     GObjMFS_BuildItemListMFS(report.missing, kListedItems, 1, MissingGivens_ListItem, &report));
    }
    case u'E': {
      char16_t tool[kNameUnits + 1] = {};
      if (const char16_t* own = Sketch_GetName(report.script)) {
        // A longer name is cut to 255 units, which leaves the zero terminator in place; a script
        // without a name gives empty text.
        const int32_t n = std::min<int32_t>(static_cast<int32_t>(std::char_traits<char16_t>::length(own)), kNameUnits);
        std::copy(own, own + n, tool);
      }
      return DeliverText(node, parent, tool);
    }
    default: return kMFSStream_SyntaxError;
  }
}

MemRef MissingGivens_ListItem(int32_t index, void* data) {
  auto& report = *static_cast<MissingGivensReport*>(data);
  const GObj sobj = NthMissing(report, index);
  if (!sobj) return kNullMemRef;
  // Labels and names are read with the script current, whose objects they belong to.
  const MemRef notation = [&] {
    const ActiveSketch active(const_cast<Sketch*>(report.script));
    return report.listMode == 1 ? GObjMFS_GetNameAsMFS(sobj, kNullMemRef, -1, 0) : Label_DuplicateLabelMFS(sobj);
  }();
  if (!notation) return kNullMemRef;
  // The outer report shares these options, so its encoding is saved here and put back after the
  // nested read.
  const int32_t encoding = report.options.encoding;
  report.options.encoding = kTextEncoding_UTF16;
  report.item = notation;
  int32_t result = 0;
  const MemRef styled = StreamInTemplate(kListItemRow, &report, &result);
  report.options.encoding = encoding;
  // An item the template did not take is still ours.
  if (report.item) MFS_DisposeSubexpression(report.item);
  report.item = kNullMemRef;
  return styled;
}

// Works in two passes: the givens are counted and their common genus found first, since the
// template's parameters read both during the second.
MemRef ScriptErr_BuildMissingAssumedGivensReport(const Sketch* script, MemRef cells) {
  MissingGivensReport report{};
  report.options = {MissingGivens_InternalizeParameter, nullptr, kTextEncoding_UTF16, 0, 0};
  report.cells = cells;
  report.script = script;
  report.genus = No_Genus;
  const GivenInfo* givens = Givens(report);
  for (int32_t i = 0; givens && i < script->numGivens; ++i) {
    if (!IsMissing(report, givens[i])) continue;
    ++report.missing;
    report.genus = commonGenus_UTIL(givens[i].genus, report.genus);
  }
  if (report.missing == 0) {
    Porvane_Assert(0, 1,
                   "ScriptErr_ReportMissingAssumedGivensToUser() called when no Assumed Givens appear to be unmatched!");
    return kNullMemRef;
  }
  int32_t result = 0;
  // One missing given selects row 176, two or more row 177.
  const MemRef message = StreamInTemplate(report.missing == 1 ? kOneMissingRow : kSeveralMissingRow, &report, &result);
  if (!message)
    Porvane_Assert(0, 1, "ReportMissingAssumedGivensToUser(): MFS StreamIn failure--prob. bad localization template");
  return message;
}

// A null message has already been reported by the builder, so this returns without a dialog.
void ScriptErr_ReportMissingAssumedGivensToUser(const Sketch* script, MemRef cells) {
  MemRef message = ScriptErr_BuildMissingAssumedGivensReport(script, cells);
  if (!message) return;
  // The dialog shows a copy; the report is the record's to dispose of afterwards.
  DlgItem contents = DlgItem_Make(kDlgItem_Notation, kDlgItemState_Enabled);
  contents.SetWord(message);
  OS_InvokeDialog(kDialog_MissingAssumedObjects, &contents, nullptr, kMissingGivensHelpTopic, 0);
  MFS_DisposeSubexpression(message);
}
