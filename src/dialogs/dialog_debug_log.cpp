/*
 * Writes one line to the program log for each dialog event it is told of. The dialog's name comes
 * from a fixed table, the operation's from a switch, and the detail from the caller's data, whose
 * type depends on the operation and the kind. An unknown kind is asserted and still logged, as
 * Unknown, so the event is not lost.
 */
#include "dialogs/dialog_debug_log.h"

#include <array>

#include "dialogs/dialog_sheets.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"

namespace {
// Entry 0 is for kind -1, so kind k sits at k + 1: Translate (0) at 1, kind 22 at 23. A new kind
// needs a name here and a higher upper bound in DialogDebugLog_KindName.
constexpr std::array<const char*, 24> kKindNames = {
    "Unknown",        "Translate",       "Rotate",
    "Dilate",         "Reflect",         "Properties",
    "Preferences",    "FontStyle",       "PlotPoint",
    "PlotValue",      "PlotCurve",       "Calculator",
    "Parameters",     "UnivariateColorization", "TrivariateColorization",
    "DocOptions",     "Iterate",         "AddTableData",
    "RemoveTableData", "PlotTableData",  "Multilabel",
    "MissingAssumedGivens", "EditCustomTransforms", "Preferences",
};

// Indexed by sheet number; a number past the end, such as 16, is logged as Unknown Sheet.
constexpr std::array<const char*, 16> kPropertySheetNames = {
    "Object Sheet",        "Label Sheet",        "Unknown Sheet",     "Layer Sheet",
    "Locus Sheet",         "Value Sheet",        "Animate Btn Sheet", "Show-Hide Btn Sheet",
    "Move Btn Sheet",      "Scroll Button Sheet", "Link Button Sheet", "Present. Btn Sheet",
    "Iteration Sheet",     "Parameter Sheet",    "Table Sheet",       "Axis Sheet",
};
constexpr std::array<const char*, 7> kPreferenceSheetNames = {
    "Unit Sheet", "Color Sheet", "Text Sheet", "Tools Sheet", "Export Sheet", "Sample Sheet", "System Sheet",
};

const char* SheetName(int32_t kind, int32_t sheet) {
  // Any other kind reads the preference names, so the caller checks Dlg_KindHasSheets first.
  if (kind == kDialogKind_Properties)
    return sheet >= 0 && sheet < static_cast<int32_t>(kPropertySheetNames.size()) ? kPropertySheetNames[sheet]
                                                                                  : "Unknown Sheet";
  return sheet >= 0 && sheet < static_cast<int32_t>(kPreferenceSheetNames.size()) ? kPreferenceSheetNames[sheet]
                                                                                   : "Unknown Sheet";
}

const char* OperationName(int32_t operation) {
  switch (operation) {
    case kDlgLog_Invoked: return "Dlg Invoked";
    case kDlgLog_Page: return "Dlg Page";
    case kDlgLog_Confirmed: return "Dlg Confirmed";
    case kDlgLog_Cancelled: return "Dlg Cancelled";
    default: return "Dlg Unknown operation";
  }
}
}  // namespace

const char* DialogDebugLog_KindName(int32_t kind) {
  if (kind < -1 || kind > 22) return nullptr;
  return kKindNames[static_cast<size_t>(kind + 1)];
}

void DialogDebugLog(int32_t kind, int32_t operation, const void* data) {
  const char* name = DialogDebugLog_KindName(kind);
  if (!name) {
    Porvane_Assert(false, 1,
                   operation == kDlgLog_Invoked ? "DialogDebugLog called to invoke an unknown dialog."
                                                : "DialogDebugLog doesn't know about this dialog.");
    name = "Unknown";
  }
  const char* detail = "";
  // An invocation's data is read as a sheet table only for kinds with sheets; the others hand over
  // a plain control array.
  if (operation == kDlgLog_Page && data)
    detail = static_cast<const char*>(data);
  else if (operation == kDlgLog_Invoked && data && Dlg_KindHasSheets(kind))
    detail = SheetName(kind, static_cast<const DialogSheetTable*>(data)->firstSheet);
  Log_AppendEntry(OperationName(operation), name, detail);
}
