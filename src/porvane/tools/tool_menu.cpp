// The Custom Tool menu's builder and its choices. Items are added through OS_Menu_Append and
// OS_Menu_AppendSubmenu; the map says, for each item identifier, which tool (a script table
// and an entry) or which command it stands for. A section's title appears only with its
// first item.
#include "porvane/tools/tool_menu.h"

#include <cstring>
#include <string>

#include "books/book.h"
#include "books/book_file.h"
#include "books/builtin_documents.h"
#include "books/archive_request.h"
#include "books/file_util.h"
#include "books/prefs.h"
#include "books/sketch_body.h"
#include "dialogs/dialog_commands.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_balloons.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_delay.h"
#include "porvane/os/os_folder_picker.h"
#include "porvane/os/os_script_view.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_text.h"
#include "porvane/stream.h"
#include "porvane/text/utf16char.h"
#include "porvane/tools/tool_folder.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "scripts/custom_tool.h"
#include "scripts/script.h"
#include "scripts/script_build.h"
#include "scripts/tools.h"
#include "scripts/toolbox.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kMenuTable = 3;
constexpr uint16_t kRow_NewTool = 3;
constexpr uint16_t kRow_ToolOptions = 4;
constexpr uint16_t kRow_ChooseFolder = 5;
constexpr uint16_t kRow_ForgetFolder = 6;
constexpr uint16_t kRow_ShowScriptView = 7;
constexpr uint16_t kRow_HideScriptView = 8;
constexpr uint16_t kRow_ThisDocument = 13;
constexpr uint16_t kRow_OtherDocuments = 14;
constexpr uint16_t kRow_ToolFolder = 15;
constexpr uint16_t kRow_FromOtherDocument = 16;
constexpr uint16_t kRow_FromToolFolder = 17;
constexpr uint16_t kRow_NoTools = 18;
constexpr int32_t kPickerTable = 17;
constexpr uint16_t kRow_PickerTitle = 129;
constexpr uint16_t kRow_PickerPrompt = 130;
constexpr uint16_t kRow_PickerCheck = 131;
constexpr uint16_t kRow_PickerButton = 132;
constexpr int32_t kTextUnits = 256;
constexpr int32_t kBookTitleUnits = 41;  // a document's title: 40 characters
constexpr int32_t kMapGrowth = 16;
constexpr int32_t kToolFolderDelay = 4;
constexpr int32_t kBuiltInExampleTools = 0;
constexpr int32_t kErr_ExampleToolsLocked = 207;
constexpr int32_t kErr_CopyFailed = 441;

// The text comes back by value, so a c_str() taken from it among a call's arguments stays valid
// until that call returns.
std::u16string MenuText(uint16_t row) {
  char16_t text[kTextUnits] = {};
  OS_GetStringAsUTF16(kMenuTable, row, text, kTextUnits);
  return text;
}

// One build: the request, the item counter and the pending section title.
struct Builder {
  ToolMenuRequest* request;
  int32_t frontEndData;
  // Number handed to the front end for the next item. It runs on through the submenus too, so no
  // number is offered twice in one build. The map stores the identifier that OS_Menu_Append hands
  // back, not this one.
  int32_t nextItem;
  bool anyItem;
  uint16_t pendingSection;  // 0 when none
  // Meaningful only while hasCurrent is true, which happens only in the choose mode.
  CurrentCustomTool current;
  bool hasCurrent;
  // Sticky: after the first failure Append adds nothing more, so the builder can run on without
  // testing each call, and ToolMenu_BuildMenu discards the map at the end.
  bool failed;
};

// Writes straight into the request's map rather than a local one, so that after a failure
// ToolMenu_BuildMenu can still find the handle and dispose it.
bool AddMapEntry(Builder& b, int32_t item, ScriptTable table, int32_t index) {
  ToolMenuRequest& r = *b.request;
  // Bytes for the entries already there plus the new one. With 16 entries in a 16-cell map this
  // asks for 17 cells, so the block grows to 32 before the write.
  const uint32_t needed = static_cast<uint32_t>(sizeof(ToolMenuMapEntry)) * static_cast<uint32_t>(r.mapCount + 1);
  if (!r.map) {
    r.map = GMem_NewHandle(static_cast<uint32_t>(sizeof(ToolMenuMapEntry)) * kMapGrowth, kGMemFlag_Clear,
                           "ToolMenu_BuildMenu map", 0);
    if (!r.map) return false;
  } else if (GMem_GetHandleSize(r.map) < needed &&
             !GMem_SetHandleSize(&r.map, GMem_GetHandleSize(r.map) + sizeof(ToolMenuMapEntry) * kMapGrowth, 0)) {
    return false;
  }
  // The pointer is fetched only after any growth, because resizing may move the block.
  GMem_Ptr<ToolMenuMapEntry>(r.map)[r.mapCount++] = ToolMenuMapEntry{item, table, index};
  return true;
}

// Appends an item; with map the chosen item stands for (table, index).
bool Append(Builder& b, void* menu, int32_t kind, const char16_t* text, int checked, bool map = false,
            ScriptTable table = kNullMemRef, int32_t index = 0) {
  // Separators, titles and the line for no tools leave map false. Their identifiers have no entry,
  // so ToolMenu_DoAction answers 0 for them.
  if (b.failed) return false;
  int32_t item = 0;
  if (!OS_Menu_Append(menu, kind, text, checked, 0, b.nextItem++, &item) ||
      (map && !AddMapEntry(b, item, table, index))) {
    b.failed = true;
    return false;
  }
  b.anyItem = true;
  return true;
}

// Opens the pending section before its first item.
void BeginSectionItem(Builder& b, void* menu) {
  if (!b.pendingSection) return;
  const uint16_t title = b.pendingSection;
  // Cleared before the title is added, so the section's later items do not bring the title again.
  b.pendingSection = 0;
  // The separator is needed only below something. In the copy mode the first section opens the
  // menu and gets none.
  if (b.anyItem) Append(b, menu, kMenuItem_Separator, u"", 0);
  Append(b, menu, kMenuItem_Title, MenuText(title).c_str(), 0);
}

// The check mark belongs to the choose mode alone. A tool is identified by its table reference
// together with its index, since the same index occurs in several tables.
bool IsCurrent(const Builder& b, ScriptTable table, int32_t index) {
  return b.request->mode == kToolMenu_Choose && b.hasCurrent && b.current.table == table && b.current.index == index;
}

// Fetches the script only for as long as its text and its match count are needed. Each successful
// fetch is paired with a release before the item is added.
void AddTool(Builder& b, void* menu, ScriptTable table, int32_t index) {
  char16_t text[kTextUnits] = {};
  bool enabled = true;
  Sketch* script = nullptr;
  // A tool whose script can't be fetched still gets an enabled item, with the text produced for a
  // null script. The fetch is tried again by ToolMenu_DoAction in the copy and play modes, and the
  // error is reported there.
  if (ScriptTable_FetchEntryScript(table, index, &script) != 0) {
    Script_GetPlayCommandText(nullptr, 1, text, kTextUnits);
  } else {
    int32_t count = 1;
    if (b.request->mode == kToolMenu_Play) {
      // The count is how many times the frontmost selection supplies the script's givens. At 0 the
      // item is disabled, while the text is still asked for with 1; a count of 3 reaches the text
      // as 3.
      count = Script_GetGivensMatchingFromFrontmostSelections(script, nullptr, nullptr, nullptr);
      enabled = count > 0;
    }
    Script_GetPlayCommandText(script, count > 0 ? count : 1, text, kTextUnits);
    ScriptTable_ReleaseEntryScript(table, index);
  }
  Append(b, menu, enabled ? kMenuItem_Enabled : kMenuItem_Disabled, text, IsCurrent(b, table, index) ? 1 : 0, true,
         table, index);
}

// A submenu of the table's tools named by the name (".fgx" dropped, 35 characters at most).
void AddToolSubmenu(Builder& b, void* menu, ScriptTable table, const char16_t* name) {
  const int32_t count = ScriptTable_NumEntries(table);
  // Leaving before BeginSectionItem keeps the title pending, so a table without tools does not
  // open a section.
  if (count <= 0 || b.failed) return;
  BeginSectionItem(b, menu);
  std::u16string shown = name ? name : u"";
  // The ending is compared in lower case, so "Shapes.FGX" is shown as "Shapes". A name that is
  // only ".fgx" has no more than 4 characters and is kept, which avoids an empty submenu name.
  if (shown.size() > 4) {
    std::u16string tail = shown.substr(shown.size() - 4);
    for (char16_t& c : tail) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    if (tail == u".fgx") shown.resize(shown.size() - 4);
  }
  if (shown.size() > kToolMenuNameUnits - 1) shown.resize(kToolMenuNameUnits - 1);
  // Worked out before the submenu exists, because its own check mark is passed when it is
  // appended. It lets the user find the current tool without opening each submenu.
  bool holdsCurrent = false;
  for (int32_t i = 0; i < count; ++i) holdsCurrent = holdsCurrent || IsCurrent(b, table, i);
  void* submenu = nullptr;
  if (!OS_Menu_AppendSubmenu(menu, &submenu, b.frontEndData, shown.c_str(), holdsCurrent ? 1 : 0) || !submenu) {
    b.failed = true;
    return;
  }
  // The submenu does not go through Append, so the flag is set here. It gets no map entry either,
  // as only the tools inside it can be chosen.
  b.anyItem = true;
  for (int32_t i = 0; i < count && !b.failed; ++i) AddTool(b, submenu, table, i);
}

// Carries the builder's state through the untyped data pointer of OS_ForEachOpenBook. In a
// counting pass builder and menu are null.
struct OtherBooks {
  Builder* builder;
  void* menu;
  int32_t countOnly;  // counting: any tools found
  int32_t found;
};

void ForOtherBook(void* data, Sketch* front) {
  auto* others = static_cast<OtherBooks*>(data);
  Book* book = front ? front->book : nullptr;
  // The front book is passed over here; when its tools are to be listed, ToolMenu_BuildMenu adds
  // them directly instead of in a submenu.
  if (!book || book == gFrontmostBook || ScriptTable_NumEntries(book->scriptTable) <= 0) return;
  others->found = 1;
  // A counting pass must stop here, because the lines below use the builder.
  if (others->countOnly) return;
  char16_t title[kBookTitleUnits] = {};
  OS_Book_GetTitle(book, title, kBookTitleUnits);
  AddToolSubmenu(*others->builder, others->menu, book->scriptTable, title);
}

constexpr int32_t kPathUnits = 260;

// Both paths hold 2048 bytes with the terminator.
void CopyPath(char* destination, const char* source) {
  static_assert(kFolderPickerPathBytes == kPrefsToolFolderBytes, "the picker holds a tool-folder path");
  // At most 2047 bytes are taken, so a source without a terminator is cut and the terminator
  // written below still fits.
  const size_t length = strnlen(source, kPrefsToolFolderBytes - 1);
  std::memmove(destination, source, length);
  destination[length] = 0;
}

int32_t CustomToolAddress(uint16_t* group, uint16_t* index) { return Toolbox_FindToolOfKind(kTool_Custom, group, index); }

}  // namespace

int ToolMenu_AnyToolsAvailable(int32_t mode) {
  if (mode == kToolMenu_Choose && gFrontmostBook && ScriptTable_NumEntries(gFrontmostBook->scriptTable) > 0) return 1;
  // No builder or menu is passed, which is allowed only because countOnly is 1.
  OtherBooks others{nullptr, nullptr, 1, 0};
  OS_ForEachOpenBook(ForOtherBook, &others);
  if (others.found) return 1;
  for (int32_t i = 0; i < ToolFolder_NumDocuments(); ++i)
    if (ScriptTable_NumEntries(ToolFolder_GetDocument(i).table) > 0) return 1;
  return 0;
}

int ToolMenu_BuildMenu(void* menu, ToolMenuRequest* request, int32_t frontEndData) {
  uint16_t group = 0, index = 0;
  Porvane_Assert(CustomToolAddress(&group, &index) != 0, 2,
                 "ToolMenu_BuildMenu called when custom tool isn't available.");
  // Emptied before the first item, since AddMapEntry decides from these fields whether to allocate
  // or to grow, and the caller's record may hold old values.
  request->map = kNullMemRef;
  request->mapCount = 0;
  Builder b{request, frontEndData, 0, false, 0, {}, false, false};
  const int32_t mode = request->mode;
  if (mode == kToolMenu_Choose) b.hasCurrent = CustomTool_GetCurrent(&b.current) != 0;
  const bool anyTools = ToolMenu_AnyToolsAvailable(mode) != 0;
  const bool choosing = mode == kToolMenu_Choose || mode == kToolMenu_Play;

  if (choosing) {
    const bool selection = gFrontmostSketch && gFrontmostSketch->selectionHead;
    // A command is mapped with no table and its command number as the index. ToolMenu_DoAction
    // tells tools from commands by the table alone, so a tool must never be mapped without one.
    Append(b, menu, selection ? kMenuItem_Enabled : kMenuItem_Disabled, MenuText(kRow_NewTool).c_str(), 0, true,
           kNullMemRef, kToolMenuCommand_NewTool);
    Append(b, menu, anyTools && gFrontmostSketch ? kMenuItem_Enabled : kMenuItem_Disabled,
           MenuText(kRow_ToolOptions).c_str(), 0, true, kNullMemRef, kToolMenuCommand_Options);
    Append(b, menu, anyTools ? kMenuItem_Enabled : kMenuItem_Disabled,
           MenuText(OS_ScriptViewIsVisible() ? kRow_HideScriptView : kRow_ShowScriptView).c_str(), 0, true,
           kNullMemRef, kToolMenuCommand_ScriptView);
    // Only announced here. If the front document has no tools, the title is never shown and the
    // next section's title replaces it.
    b.pendingSection = kRow_ThisDocument;
    if (gFrontmostBook) {
      const ScriptTable table = gFrontmostBook->scriptTable;
      for (int32_t i = 0; i < ScriptTable_NumEntries(table) && !b.failed; ++i) {
        BeginSectionItem(b, menu);
        AddTool(b, menu, table, i);
      }
    }
  }
  // With nothing to copy, the menu is one disabled line with no map entry.
  if (mode == kToolMenu_Copy && !anyTools) {
    Append(b, menu, kMenuItem_Disabled, MenuText(kRow_NoTools).c_str(), 0);
  } else {
    b.pendingSection = mode == kToolMenu_Copy ? kRow_FromOtherDocument : kRow_OtherDocuments;
    OtherBooks others{&b, menu, 0, 0};
    OS_ForEachOpenBook(ForOtherBook, &others);
    b.pendingSection = mode == kToolMenu_Copy ? kRow_FromToolFolder : kRow_ToolFolder;
    for (int32_t i = 0; i < ToolFolder_NumDocuments() && !b.failed; ++i) {
      const ToolFolderDocument& document = ToolFolder_GetDocument(i);
      const std::u16string name = document.name;  // the list may move while items are added
      AddToolSubmenu(b, menu, document.table, name.c_str());
    }
    // Drops the title of a section that turned out empty.
    b.pendingSection = 0;
  }
  if (choosing) {
    Append(b, menu, kMenuItem_Separator, u"", 0);
    // A nonzero menu context offers to forget the folder in place of choosing one. The decision is
    // stored in the map, so a later change of context does not alter what the item does.
    const bool forget = UIC_GetMenuContext() != 0;
    Append(b, menu, kMenuItem_Enabled, MenuText(forget ? kRow_ForgetFolder : kRow_ChooseFolder).c_str(), 0, true,
           kNullMemRef, forget ? kToolMenuCommand_ForgetFolder : kToolMenuCommand_ChooseFolder);
  }
  // A failed build leaves no map behind. ToolMenu_Done asserts on a missing map, so it belongs
  // only after a build that returned 1.
  if (b.failed) {
    if (request->map) GMem_DisposeHandle(request->map);
    request->map = kNullMemRef;
    request->mapCount = 0;
    return 0;
  }
  return 1;
}

void ToolMenu_Done(ToolMenuRequest* request) {
  if (!request->map) {
    Porvane_Assert(0, 1, "ToolMenu_Done found the map already disposed.");
    return;
  }
  GMem_DisposeHandle(request->map);
  request->map = kNullMemRef;
  request->mapCount = 0;
}

// Duplicates the script by saving it to a memory stream and loading it back. There is no early
// return, so the stream and the delay tracking are ended on every path.
int32_t ToolMenu_CopyScript(Sketch* script, Sketch** copy) {
  *copy = nullptr;
  MemRef tracker = kNullMemRef;
  OS_CommenceUserDelayTracking(kToolFolderDelay, 0, 0, &tracker);
  StreamID stream = 0;
  int32_t result = StreamCreateMemInternal(0, 0, 0, 1, &stream);
  if (result || !stream) {
    Porvane_Assert(0, 1, "ToolMenu_CopyScript() could not make its stream.");
    // A creation that reports success but gives no stream is turned into an error, so that the
    // save is not tried.
    if (!result) result = kUserError_Memory;
  }
  if (!result) {
    // The page current before the save is activated again after it, and likewise around the load
    // below, so the caller goes on with the page it had.
    Sketch* page = gSketch;
    result = SaveScript(stream, script, kNullMemRef, kDocFormat_Current);
    Sketch_activate(page, nullptr);
    if (File_ErrorIsFatal(result)) Porvane_Assert(0, 1, "ToolMenu_CopyScript() could not save the tool.");
  }
  if (!File_ErrorIsFatal(result)) {
    // The save leaves the stream at its end; reading must start from the first byte.
    StreamSeekByte(stream, 0, 0);
    // The loader is told the same format that the save used. If one of the two changes, the other
    // must follow, or the bytes would be read under the wrong version.
    ArchiveVersionInfo info{};
    Component_GetArchiveVersionFromDocumentFormat(&info, kDocFormat_Current);
    info.componentType = kBookComponent_Script;
    info.componentVersion = Component_GetComponentVersionForDocumentFormat(kDocFormat_Current, kBookComponent_Script, 1);
    Sketch* page = gSketch;
    result = LoadSketchOrScript(stream, copy, nullptr, nullptr, 0, &info, kNullMemRef, 1);
    Sketch_activate(page, nullptr);
    if (File_ErrorIsFatal(result)) {
      Porvane_Assert(0, 1, "ToolMenu_CopyScript() could not read the tool back.");
      // A fatal load may leave a partly built copy. It is disposed here, because the caller owns a
      // copy only when the result is 0.
      if (*copy) Sketch_Dispose(*copy);
      *copy = nullptr;
    }
  }
  if (stream) {
    StreamClose(stream, nullptr);
    StreamDispose(stream);
  }
  OS_FinishUserDelayTracking(tracker);
  // Results that are not fatal become 0, and the copy is kept.
  return File_ErrorIsFatal(result) ? result : 0;
}

int ToolMenu_DoAction(int32_t item, ToolMenuRequest* request, Book* target, int showScriptView) {
  Porvane_Assert(request->map != kNullMemRef, 2, "ToolMenu_DoAction found no map.");
  const ToolMenuMapEntry* found = nullptr;
  for (int32_t i = 0; i < request->mapCount && !found; ++i)
    if (GMem_Ptr<ToolMenuMapEntry>(request->map)[i].item == item) found = &GMem_Ptr<ToolMenuMapEntry>(request->map)[i];
  if (!found) return 0;
  // Copied out of the map, because the found pointer leads into a handle's memory and the calls
  // below may move it.
  const ToolMenuMapEntry entry = *found;
  const int32_t mode = request->mode;
  // A target must be given in the copy mode and in no other. Copy without a target, or choose with
  // one, stops here before anything changes.
  if ((mode == kToolMenu_Copy) != (target != nullptr)) {
    Porvane_Assert(0, 1, "ToolMenu_DoAction called with inconsistent parameters.");
    return 0;
  }
  if (mode == kToolMenu_Copy || mode == kToolMenu_Play) {
    if (!entry.table) return 0;
    Sketch* script = nullptr;
    int32_t result = ScriptTable_FetchEntryScript(entry.table, entry.index, &script);
    if (result) {
      SoftError_ReportUserError(result, 1);
      return 0;
    }
    if (mode == kToolMenu_Play) {
      Script_CommandPlayOnSelections(script, 1, 1);
      ScriptTable_ReleaseEntryScript(entry.table, entry.index);
      return 0;
    }
    Sketch* copy = nullptr;
    result = ToolMenu_CopyScript(script, &copy);
    // The source is released as soon as the copy exists or has failed, before the target book is
    // touched.
    ScriptTable_ReleaseEntryScript(entry.table, entry.index);
    if (!result) {
      result = Book_AddComponent(target, copy, kBookComponent_Script, target->document);
      // The copy still belongs to this function when the book does not accept it. After a
      // successful add it must not be disposed here.
      if (result) Sketch_Dispose(copy);
    }
    if (result) {
      SoftError_ReportUserError(result, 1);
      return 0;
    }
    // The added tool is the table's last entry: with 4 tools after the add, entry 3 is marked. The
    // mark makes the book count as modified.
    ScriptTable_SetEntryFlag(target->scriptTable, ScriptTable_NumEntries(target->scriptTable) - 1, kScriptFlag_Changed);
    return 1;
  }
  if (entry.table) {
    uint16_t group = 0, index = 0;
    if (CustomToolAddress(&group, &index)) Toolbox_SelectTool(group, index);
    if (CustomTool_SetCurrent(entry.table, entry.index)) {
      if (showScriptView && !OS_ScriptViewIsVisible()) OS_ShowScriptView(1);
      return 1;
    }
    // The custom tool was already selected in the toolbox above, so when the choice fails the
    // toolbox is moved to another tool rather than left on it.
    Toolbox_SelectFirstFundamentalTool();
    return 0;
  }
  // Without a table the index is one of the kToolMenuCommand numbers.
  switch (entry.index) {
    case kToolMenuCommand_ChooseFolder:
      ToolMenu_ChooseToolFolder();
      break;
    case kToolMenuCommand_ForgetFolder:
      gPrefs.toolFolder[0] = 0;
      ToolFolder_Reload(1);
      break;
    case kToolMenuCommand_NewTool:
      CustomTool_MakeNewTool();
      break;
    case kToolMenuCommand_Options:
      // The dialog opens on the document's tools; only the menu command starts on its pages.
      UIC_DocumentOptions_actionProc(0);
      break;
    case kToolMenuCommand_ScriptView:
      OS_ShowScriptView(OS_ScriptViewIsVisible() ? 0 : 1);
      break;
    default:
      Porvane_Assert(0, 2, "ToolMenu_Chosen called for an unknown command.");
  }
  return 0;
}

void ToolMenu_ChooseToolFolder() {
  static int32_t createExample = 0;  // the check box is remembered between uses
  char16_t title[kTextUnits] = {}, prompt[kTextUnits] = {}, check[kTextUnits] = {}, button[kTextUnits] = {};
  OS_GetStringAsUTF16(kPickerTable, kRow_PickerTitle, title, kTextUnits);
  OS_GetStringAsUTF16(kPickerTable, kRow_PickerPrompt, prompt, kTextUnits);
  OS_GetStringAsUTF16(kPickerTable, kRow_PickerCheck, check, kTextUnits);
  OS_GetStringAsUTF16(kPickerTable, kRow_PickerButton, button, kTextUnits);
  FolderPickerRecord record{title, prompt, check, createExample, button, {}};
  CopyPath(record.path, gPrefs.toolFolder);
  // Cancelling leaves both the preference and the remembered check box as they were.
  if (!FolderPicker_Run(&record)) return;
  createExample = record.checked ? 1 : 0;
  CopyPath(gPrefs.toolFolder, record.path);
  // The example document is written before the reload, so the new scan can come across it.
  if (createExample) {
    char16_t folder[kPathUnits] = {};
    int32_t result = OS_ConvertUTF8ToPath(folder, gPrefs.toolFolder);
    if (!result) result = BuiltInDocument_CopyTo(kBuiltInExampleTools, folder);
    if (result == kErr_CopyFailed) result = kErr_ExampleToolsLocked;
    // A failed example is reported, but the chosen folder stays in the preferences and is still
    // loaded.
    if (result) SoftError_ReportUserError(result, 1);
  }
  ToolFolder_Reload(1);
}
