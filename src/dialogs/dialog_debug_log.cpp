#include "dialogs/dialog_debug_log.h"

#include <array>

#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"

namespace {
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
  // The sheet a property sheet opens on is named by its controller's record, which the
  // sheet controllers fill; until they do, the third text stays empty for them.
  const char* detail = operation == kDlgLog_Page && data ? static_cast<const char*>(data) : "";
  Log_AppendEntry(OperationName(operation), name, detail);
}
