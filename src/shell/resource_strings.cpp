/*
 * Maps numeric ids to fixed English texts through a compile-time table that a single lookup
 * function scans, handing each caller its own QString.
 */
#include "shell/resource_strings.h"

namespace {
struct ResourceString {
  int32_t id;
  // UTF-8, since the lookup decodes it as such; newlines inside a text, as in kIDS_DocumentType,
  // are returned unsplit.
  const char* text;
};

// In id order.
constexpr ResourceString kResourceStrings[] = {
    {kIDS_OleInitFailed, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {kIDS_DocumentType, "\nDrafton\nDrafton\nDrafton Files (*.fgx)\n.fgx\nDrafton.Document\nDrafton Document"},
    {kIDS_UnsupportedSystem,
     "Drafton does not support this version of Windows. It requires Windows XP or later (including Vista)."},
    {kIDS_PreferencesFileName, "Drafton 5 Preferences.dat"},
    {kIDS_NewToolPrompt, "Create a new custom tool from the selected objects"},
    {1380, "Use the Tool Options dialog to manage custom tools"},
    {1381, "Show the currently-chosen tool as a script"},
    {kIDS_ChooseToolPrompt, "Choose this tool to use in the sketch"},
    {kIDS_DocumentFilePatterns, "*.fgx;*.fg4"},
    {kIDS_RunSecondCopy, "Do you really want to run a second copy of Drafton?"},
};
}  // namespace

QString Win_LoadResourceString(int32_t id) {
  // The scan doesn't rely on the id order, but if an id appeared twice the earlier entry would
  // win.
  for (const ResourceString& entry : kResourceStrings)
    if (entry.id == id) return QString::fromUtf8(entry.text);
  return {};
}
