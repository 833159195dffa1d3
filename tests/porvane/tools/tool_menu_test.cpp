// The Custom Tool menu and the tool folder: the menu's items in its modes, the folder's scan
// (damaged documents skipped, names cut, subfolders, links back up the tree), the load
// report, choosing and forgetting the folder, and tools chosen and played through the map.
#include <QAction>
#include <QMenu>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "books/book.h"
#include "books/prefs.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/dialog_sheets.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "port/dialogs/folder_picker.h"
#include "port/front_end/script_view_window.h"
#include "port/system/support_files.h"
#include "port/system/port_seams.h"
#include "port/front_end/os_tool_menu.h"
#include "porvane/interactions.h"
#include "porvane/jobs.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_balloons.h"
#include "porvane/os/os_script_view.h"
#include "porvane/tools/tool_folder.h"
#include "porvane/tools/tool_menu.h"
#include "porvane/uicommnd/available_commands.h"
#include "scripts/custom_tool.h"
#include "scripts/play.h"
#include "scripts/script_view.h"
#include "scripts/toolbox.h"
#include "scripts/tools.h"
#include "select/selection.h"
#include "support/script_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/test_reports.h"

namespace fs = std::filesystem;

namespace {

// Stands before kExampleTools, which is built from it: globals of one source are initialised in
// the order they appear.
const std::string kSupportFolder = std::string(DRAFTON_FIXTURES_DIR) + "/../../resources/documents";
const std::string kExampleTools = kSupportFolder + "/Example Tools.fgx";

// Holds copies of an action's state, so a list stays readable after its menu has been disposed.
struct Item {
  std::u16string text;  // a submenu's title
  bool separator;
  bool enabled;
  bool checked;
  bool submenu;
};

// Keeps the menu's order and counts separators, so an index used in the tests is the position on
// screen: in a menu of commands alone, item 3 is the separator.
std::vector<Item> Items(QMenu* menu) {
  std::vector<Item> out;
  for (const QAction* action : menu->actions())
    out.push_back(Item{action->text().toStdU16String(), action->isSeparator(), action->isEnabled(),
                       action->isChecked(), action->menu() != nullptr});
  return out;
}

std::vector<std::u16string> Texts(QMenu* menu) {
  std::vector<std::u16string> out;
  for (const Item& item : Items(menu)) out.push_back(item.separator ? u"-" : item.text);
  return out;
}

// Looks at the top level only and returns null when no submenu has that exact title, so callers
// check the pointer before reading on.
QMenu* Submenu(QMenu* menu, const QString& title) {
  for (const QAction* action : menu->actions())
    if (action->menu() && action->text() == title) return action->menu();
  return nullptr;
}

// The number stored in an action is what ToolMenu_DoAction takes to find the chosen item. A text
// that is not in the menu gives 0.
int32_t ItemId(QMenu* menu, const QString& text) {
  for (const QAction* action : menu->actions())
    if (action->text() == text) return action->data().toInt();
  return 0;
}

class ToolMenuTest : public PlaybackTest {
 protected:
  // The base fixture goes first, as the rest builds on the started core. The support folder is
  // where the example tools are copied from. Clearing the private folder beforehand removes what
  // an interrupted run left, since a stray document would change the counts. If the toolbox cannot
  // be installed, the fatal assertion keeps the test body from running.
  void SetUp() override {
    PlaybackTest::SetUp();
    Port_ResetScriptView();
    Port_SetSupportFolder(kSupportFolder);
    MemRef previous = kNullMemRef;
    ASSERT_EQ(Toolbox_InstallToolbox(Toolbox_GetDefaultToolbox(), &previous, 0), 0);
    folder = fs::path(Test_PrivateFolder()) / "Tool Folder";
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  // Goes from user to owner: the menu and its map go first, then a running playback and the script
  // view, which may show a folder tool, and only then are the folder's documents unloaded.
  // Emptying the preference and the menu context keeps this test's folder and Shift state out of
  // the next one.
  void TearDown() override {
    EndMenu();
    if (gModalStates & PlayingTool_Modality) Play_TerminatePlayback(1, 1, 0);
    ScriptView_ShowScript(nullptr, nullptr);
    ToolFolder_UnloadAll();
    gPrefs.toolFolder[0] = 0;
    UIC_SetMenuContext(0);
    MemRef previous = kNullMemRef;
    // Installing null takes the current toolbox out and hands it back through previous, and the
    // fixture then disposes of it.
    Toolbox_InstallToolbox(kNullMemRef, &previous, 0);
    if (previous) GMem_DisposeHandle(previous);
    gCurrentToolKind = kTool_ArrowTranslate;
    Port_SetSupportFolder("");
    Port_SetFolderPickerHandler(nullptr);
    fs::remove_all(folder);
    PlaybackTest::TearDown();
  }

  // Disposes of the menu built before, so a QMenu pointer from an earlier call is dead once this
  // runs; tests that need both menus read the first one before building the second. The request is
  // a member because ToolMenu_DoAction later needs the map that building filled in.
  QMenu* Build(int32_t mode) {
    EndMenu();
    request = ToolMenuRequest{mode, kNullMemRef, 0};
    menu = OS_BalloonMenu_Create();
    EXPECT_EQ(ToolMenu_BuildMenu(menu, &request, 0), 1);
    return Port_MenuOf(menu);
  }
  // May be called repeatedly: without a menu it does nothing. The map is released while the menu
  // still exists, and the pointer is cleared so that TearDown does not dispose of it again.
  void EndMenu() {
    if (!menu) return;
    if (request.map) ToolMenu_Done(&request);
    OS_BalloonMenu_Dispose(menu);
    menu = nullptr;
  }
  // Scans the tool folder as the start-up job does, with its report.
  void LoadFolder() {
    std::snprintf(gPrefs.toolFolder, kPrefsToolFolderBytes, "%s", folder.string().c_str());
    // The 1 asks for the report at the end; a test that queues with 0 gets none to take. Queuing
    // loads nothing by itself, so the loop below runs ticks until one returns 0.
    OS_QueueLoadToolFolder(1);
    while (Job_ProcessTick()) {
    }
  }
  // The message of the report queued for the next idle moment.
  std::u16string TakeReport() {
    // Loading only queues the report as an interaction. Without this call no message box would
    // have been recorded yet.
    Porvane_ProcessNextInteraction();
    const auto boxes = TestReports_TakeMessageBoxes();
    EXPECT_EQ(boxes.size(), 1u);
    // An ASSERT cannot be used in a function that returns a value, so the empty case has to leave
    // here before boxes[0] is read.
    if (boxes.empty()) return u"";
    EXPECT_EQ(boxes[0].title, u"New Tool Folder");
    return boxes[0].message;
  }
  // Creates the parent folders as needed and writes in binary mode, so the bytes of a cut document
  // arrive unchanged.
  void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  fs::path folder;
  void* menu = nullptr;
  ToolMenuRequest request{};
};

TEST_F(ToolMenuTest, WithNoToolsTheMenuHoldsOnlyTheCommands) {
  QMenu* shown = Build(kToolMenu_Choose);
  EXPECT_EQ(Texts(shown), (std::vector<std::u16string>{u"Create New Tool…", u"Tool Options…", u"Show Script View", u"-",
                                                        u"Choose Tool Folder…"}));
  const std::vector<Item> items = Items(shown);
  EXPECT_FALSE(items[0].enabled);  // nothing selected
  EXPECT_FALSE(items[1].enabled);
  EXPECT_FALSE(items[2].enabled);
  EXPECT_TRUE(items[4].enabled);
  // One selected point is enough to enable the first command. The menu is built anew for the
  // check, because a finished menu does not follow the selection.
  Select(PointAt(0, 0));
  EXPECT_TRUE(Items(Build(kToolMenu_Choose))[0].enabled);
  // The copying mode of the document options dialog has nothing to offer.
  EXPECT_EQ(Texts(Build(kToolMenu_Copy)), (std::vector<std::u16string>{u"No Tools Available"}));
  EXPECT_FALSE(Items(Port_MenuOf(menu))[0].enabled);
}

TEST_F(ToolMenuTest, FrontDocumentToolsAreListedForChoosingButNotForCopying) {
  // The tool takes two points and makes the segment between them and its midpoint.
  ScriptBuilder tool(u"Mid");
  const GObj a = tool.Given(Point_Genus, u"A");
  const GObj b = tool.Given(Point_Genus, u"B");
  tool.Production(Midpoint_C, {tool.Production(Segment_C, {a, b})});
  book->scriptTable = ScriptTable_new(0, book);
  ASSERT_EQ(CustomTool_AddEntry(&book->scriptTable, tool.Release(), 0), 1);
  QMenu* shown = Build(kToolMenu_Choose);
  EXPECT_EQ(Texts(shown), (std::vector<std::u16string>{u"Create New Tool…", u"Tool Options…", u"Show Script View", u"-",
                                                        u"-- This Document --", u"Mid", u"-", u"Choose Tool Folder…"}));
  // Tool Options becomes available once the front document has a tool.
  EXPECT_TRUE(Items(shown)[1].enabled);
  EXPECT_EQ(Texts(Build(kToolMenu_Copy)), (std::vector<std::u16string>{u"No Tools Available"}));

  // Chosen with Shift held, the tool becomes current and the hidden script view is shown.
  shown = Build(kToolMenu_Choose);
  EXPECT_EQ(ToolMenu_DoAction(ItemId(shown, QStringLiteral("Mid")), &request, nullptr, 1), 1);
  CurrentCustomTool current{};
  // Choosing a tool makes it current: the record names the document's own table, and the script
  // view opens on that table's entry.
  ASSERT_EQ(CustomTool_GetCurrent(&current), 1);
  EXPECT_EQ(current.table, book->scriptTable);
  EXPECT_EQ(OS_ScriptViewIsVisible(), 1);
  EXPECT_EQ(ScriptView_GetShownScript(), ScriptTable_GetEntry(book->scriptTable, 0).script);
  // The current tool is checked; the script view command now hides it.
  shown = Build(kToolMenu_Choose);
  EXPECT_TRUE(Items(shown)[5].checked);
  EXPECT_EQ(Items(shown)[2].text, u"Hide Script View");
  // Choosing the tool also started playing it. The playback ends here and the current tool is let
  // go while the book's table still exists.
  Play_TerminatePlayback(1, 1, 0);
  CustomTool_ReleaseIfTable(book->scriptTable, nullptr);
}

TEST_F(ToolMenuTest, AFolderOfTwoDocumentsOneDamagedListsOneAndPlaysItsTool) {
  // The upper-case ending checks that the extension is matched without regard to case and cut from
  // the shown name.
  fs::copy_file(kExampleTools, folder / "Circles.FGX");
  std::ifstream in(kExampleTools, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Half the bytes give a document that starts properly and then breaks off. It has to be skipped
  // without stopping the scan.
  Put(folder / "Damaged.fgx", bytes.substr(0, bytes.size() / 2));
  Put(folder / "notes.txt", "not a document");
  LoadFolder();
  // Of three files one counts: the cut document fails to read and notes.txt has another extension.
  ASSERT_EQ(ToolFolder_NumDocuments(), 1);
  EXPECT_EQ(std::u16string(ToolFolder_GetDocument(0).name), u"Circles");
  EXPECT_EQ(TakeReport(),
            u"Your Tool Folder contains a document with 3 custom tools, which are now available from the Custom Tool "
            u"menu.\n\nAdditional tools in documents you add to the Tool Folder will become available the next time you "
            u"start Drafton.");
  TestReports_TakeAssertions();  // what the damaged document's reading said

  QMenu* shown = Build(kToolMenu_Choose);
  EXPECT_EQ(Texts(shown), (std::vector<std::u16string>{u"Create New Tool…", u"Tool Options…", u"Show Script View", u"-",
                                                        u"-- Tool Folder --", u"Circles", u"-", u"Choose Tool Folder…"}));
  // A folder document becomes a submenu of its tools, whereas the front document's tools stand
  // directly in the menu.
  QMenu* circles = Submenu(shown, QStringLiteral("Circles"));
  ASSERT_NE(circles, nullptr);
  EXPECT_EQ(Texts(circles),
            (std::vector<std::u16string>{u"Perpendicular Bisector", u"Equilateral Triangle", u"Circumcircle"}));

  // Played on two selected points through the Alt menu, the bisector is built.
  const GObj p = PointAt(0, 0);
  const GObj q = PointAt(40, 0);
  Select(p);
  Select(q);
  // In this mode a tool is enabled when the selection supplies its givens. Two points are enough
  // for the bisector and the triangle but not for the circumcircle, which needs three.
  shown = Build(kToolMenu_Play);
  circles = Submenu(shown, QStringLiteral("Circles"));
  ASSERT_NE(circles, nullptr);
  const std::vector<Item> tools = Items(circles);
  EXPECT_TRUE(tools[0].enabled);
  EXPECT_TRUE(tools[1].enabled);
  EXPECT_FALSE(tools[2].enabled);  // three givens
  int32_t before = 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++before;
  // Playing returns 0 even though objects are built; choosing the current tool further down
  // returns 1. So the proof lies in the sketch: its object list must grow and contain a
  // perpendicular line.
  EXPECT_EQ(ToolMenu_DoAction(ItemId(circles, QStringLiteral("Perpendicular Bisector")), &request, nullptr, 0), 0);
  int32_t after = 0;
  bool line = false;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch, ++after)
    line = line || GObj_Deref(g)->relation == Perpend_C;
  EXPECT_GT(after, before);
  EXPECT_TRUE(line);

  // Chosen in mode 0, a folder tool shows in the view as a tool of the folder.
  shown = Build(kToolMenu_Choose);
  circles = Submenu(shown, QStringLiteral("Circles"));
  EXPECT_EQ(ToolMenu_DoAction(ItemId(circles, QStringLiteral("Circumcircle")), &request, nullptr, 0), 1);
  // Starts as the test's own book, so the null expected below proves that the call wrote it. Null
  // is what a tool without an open document reports.
  Book* owner = book;
  ScriptView_GetShownScript(&owner);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(Port_ScriptView().comment, u"(This tool is stored in the Tools Folder.)");
  // A submenu carries the check mark when the current tool is among its items.
  EXPECT_TRUE(Submenu(Build(kToolMenu_Choose), QStringLiteral("Circles"))->menuAction()->isChecked());
  // Ended before the unload, so no open menu still lists tools of documents that are about to go.
  EndMenu();
  // Unloading releases the current tool and leaves the toolbox on a built-in tool.
  ToolFolder_UnloadAll();
  CurrentCustomTool current{};
  EXPECT_EQ(CustomTool_GetCurrent(&current), 0);
  EXPECT_NE(gCurrentToolKind, Script_Tool);
}

TEST_F(ToolMenuTest, TheScanCutsNamesWalksSubfoldersAndSurvivesLinksUpTheTree) {
  // 40 letters, of which the list keeps 34.
  const std::string longName(40, 'x');
  fs::copy_file(kExampleTools, folder / (longName + ".fgx"));
  fs::create_directories(folder / "a" / "b");
  fs::copy_file(kExampleTools, folder / "a" / "b" / "Deep.fgx");
  // Points back at the folder being scanned. A scan that kept following it would list Deep.fgx
  // again or never finish.
  fs::create_directory_symlink(folder, folder / "a" / "loop");
  // Six levels down is too deep.
  fs::create_directories(folder / "1" / "2" / "3" / "4" / "5" / "6");
  fs::copy_file(kExampleTools, folder / "1" / "2" / "3" / "4" / "5" / "6" / "Too Deep.fgx");
  LoadFolder();
  // Two documents show three things at once: a/b is within reach, the sixth level is not, and the
  // link adds nothing. With three tools in each, the report counts 6.
  ASSERT_EQ(ToolFolder_NumDocuments(), 2);
  EXPECT_EQ(std::u16string(ToolFolder_GetDocument(0).name), u"Deep");
  EXPECT_EQ(std::u16string(ToolFolder_GetDocument(1).name), std::u16string(34, u'x'));
  EXPECT_NE(TakeReport().find(u"contains 2 documents containing 6 custom tools"), std::u16string::npos);
  EXPECT_NE(Submenu(Build(kToolMenu_Choose), QString(34, QLatin1Char('x'))), nullptr);
}

TEST_F(ToolMenuTest, ShiftForgetsTheFolderAndReportsNoTools) {
  fs::copy_file(kExampleTools, folder / "Circles.fgx");
  LoadFolder();
  TakeReport();
  // Stands for Shift held while the menu is built, which turns the last command from choosing into
  // forgetting. TearDown sets it back to 0.
  UIC_SetMenuContext(1);
  QMenu* shown = Build(kToolMenu_Choose);
  EXPECT_EQ(Texts(shown).back(), u"Forget Tool Folder");
  ToolMenu_DoAction(ItemId(shown, QStringLiteral("Forget Tool Folder")), &request, nullptr, 0);
  // The preference and the documents are gone right after the command. The report comes later,
  // once the queued job has run.
  EXPECT_EQ(gPrefs.toolFolder[0], 0);
  EXPECT_EQ(ToolFolder_NumDocuments(), 0);
  while (Job_ProcessTick()) {
  }
  EXPECT_EQ(TakeReport(),
            u"Your Tool Folder currently contains no Drafton documents with custom tools in them. Tools in documents "
            u"you add to the Tool Folder will become available the next time you start Drafton.");
}

TEST_F(ToolMenuTest, ChoosingAFolderCanCreateTheExampleTools) {
  const fs::path chosen = folder / "Chosen";
  fs::create_directories(chosen);
  std::vector<std::u16string> titles;
  // Takes the place of the folder dialog: 1 means accepted and 0 cancelled, and the path comes
  // back in the record. The checked box asks for a copy of the example tools in the chosen folder.
  // The handler refers to locals of this test, so it must not outlive them; TearDown clears it.
  Port_SetFolderPickerHandler([&](FolderPickerRecord* record) {
    titles.push_back(record->title);
    std::snprintf(record->path, kFolderPickerPathBytes, "%s", chosen.string().c_str());
    record->checked = 1;
    return 1;
  });
  ToolMenu_ChooseToolFolder();
  while (Job_ProcessTick()) {
  }
  // Exactly one title shows that the picker was opened once.
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Choose Tool Folder"}));
  EXPECT_EQ(std::string(gPrefs.toolFolder), chosen.string());
  EXPECT_TRUE(fs::exists(chosen / "Example Tools.fgx"));
  ASSERT_EQ(ToolFolder_NumDocuments(), 1);
  EXPECT_NE(TakeReport().find(u"a document with 3 custom tools"), std::u16string::npos);

  // A folder that cannot take the copy is reported as locked; the folder is still loaded.
  const fs::path locked = folder / "Locked";
  fs::create_directories(locked / "Example Tools.fgx");  // a folder where the file would go
  Port_SetFolderPickerHandler([&](FolderPickerRecord* record) {
    std::snprintf(record->path, kFolderPickerPathBytes, "%s", locked.string().c_str());
    record->checked = 1;
    return 1;
  });
  ToolMenu_ChooseToolFolder();
  // This box is there straight after the choice, before any tick or queued interaction has run,
  // unlike the loading report.
  const auto boxes = TestReports_TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, u"Document Access");
  while (Job_ProcessTick()) {
  }
  // Takes the second folder's report off the queue, so that the final check for pending
  // interactions speaks of the cancelled choice alone.
  TakeReport();
  // Cancelled, nothing changes.
  Port_SetFolderPickerHandler([](FolderPickerRecord*) { return 0; });
  ToolMenu_ChooseToolFolder();
  EXPECT_EQ(std::string(gPrefs.toolFolder), locked.string());
  EXPECT_FALSE(Porvane_AnyInteractionPending());
}

TEST_F(ToolMenuTest, TrackingTheMenuRunsTheChosenItem) {
  ScriptBuilder tool(u"Mid");
  const GObj a = tool.Given(Point_Genus, u"A");
  const GObj b = tool.Given(Point_Genus, u"B");
  tool.Production(Midpoint_C, {tool.Production(Segment_C, {a, b})});
  book->scriptTable = ScriptTable_new(0, book);
  ASSERT_EQ(CustomTool_AddEntry(&book->scriptTable, tool.Release(), 0), 1);
  // The handler reads this by reference, so changing it picks another item for the next tracking
  // without installing a new handler.
  QString wanted = QStringLiteral("Show Script View");
  std::vector<std::u16string> seen;
  // Stands in for the user: the returned action is the chosen item. The texts are copied into seen
  // because the menu may be gone once tracking returns.
  const Port_MenuExecHandler previous = Port_SetMenuExecHandler([&](QMenu* shown, const QPoint&) -> QAction* {
    seen = Texts(shown);
    for (QAction* action : shown->actions())
      if (action->text() == wanted) return action;
    return nullptr;
  });
  EXPECT_EQ(OS_TrackToolMenu(10, 10, kTrackToolMenu_RightAlign, nullptr), 1);
  EXPECT_EQ(seen.back(), u"Choose Tool Folder…");
  EXPECT_EQ(OS_ScriptViewIsVisible(), 1);
  // Tool Options opens Document Options on the tools.
  ScriptedDialogs dialogs;
  int32_t view = -1;
  // Reads which view the dialog was opened on. The 1 and the invoked list together check that it
  // opened once.
  dialogs.Answer(kDialogKind_DocOptions, 1, [&view](ScriptedDialogCall& call) {
    view = call.Array(0)->value.index;
    return 0;
  });
  Book* document = nullptr;
  ASSERT_EQ(Book_New(&document, nullptr), 0);
  Sketch* page = nullptr;
  ASSERT_EQ(Book_NewComponent(document, &page, kBookComponent_Page, nullptr, 0), 0);
  // The dialog is to work on a separate document with a page, so that one is made frontmost for
  // the moment. The old front book is put back before the disposal, and the global never points at
  // a disposed book.
  Book* const front = std::exchange(gFrontmostBook, document);
  wanted = QStringLiteral("Tool Options…");
  EXPECT_EQ(OS_TrackToolMenu(10, 10, 0, nullptr), 1);
  gFrontmostBook = front;
  Book_Dispose(document);
  EXPECT_EQ(dialogs.invoked, std::vector<int32_t>{kDialogKind_DocOptions});
  EXPECT_NE(view, 0) << "the Tools view";
  wanted = QStringLiteral("Mid");
  EXPECT_EQ(OS_TrackToolMenu(10, 10, 0, nullptr), 1);
  CurrentCustomTool current{};
  EXPECT_EQ(CustomTool_GetCurrent(&current), 1);
  wanted.clear();
  EXPECT_EQ(OS_TrackToolMenu(10, 10, 0, nullptr), 0);
  // The lambda refers to locals of this test, so the earlier handler returns before they go out of
  // scope.
  Port_SetMenuExecHandler(previous);
  Play_TerminatePlayback(1, 1, 0);
  CustomTool_ReleaseIfTable(book->scriptTable, nullptr);
}

TEST_F(ToolMenuTest, CopyingAToolAddsAChangedToolToTheTarget) {
  fs::copy_file(kExampleTools, folder / "Circles.fgx");
  LoadFolder();
  TakeReport();
  QMenu* shown = Build(kToolMenu_Copy);
  // In copying mode the folder heading differs from the one in the choosing menu, and the commands
  // are left out.
  EXPECT_EQ(Texts(shown), (std::vector<std::u16string>{u"-- From Tool Folder --", u"Circles"}));
  QMenu* circles = Submenu(shown, QStringLiteral("Circles"));
  ASSERT_NE(circles, nullptr);
  // The book is the target that receives the copy. Choosing and playing pass null there, and
  // copying with null is refused below with one warning.
  EXPECT_EQ(ToolMenu_DoAction(ItemId(circles, QStringLiteral("Equilateral Triangle")), &request, book, 0), 1);
  ASSERT_EQ(ScriptTable_NumEntries(book->scriptTable), 1);
  // The flag marks the new entry as not yet saved in its document, and the invariant check shows
  // that the copy is complete as a script of its own.
  EXPECT_TRUE(ScriptTable_TestEntryFlag(book->scriptTable, 0, kScriptFlag_Changed));
  const Sketch* copy = ScriptTable_GetEntry(book->scriptTable, 0).script;
  EXPECT_EQ(std::u16string(Sketch_GetName(copy)), u"Equilateral Triangle");
  EXPECT_EQ(Script_CheckInvariants(copy), 0);
  // Inconsistent parameters are refused.
  EXPECT_EQ(ToolMenu_DoAction(ItemId(circles, QStringLiteral("Circumcircle")), &request, nullptr, 0), 0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

}  // namespace

namespace {

// Copies the names in the order of the document list, so a test compares order and number in one
// step.
std::vector<std::u16string> DocumentNames() {
  std::vector<std::u16string> names;
  for (int32_t i = 0; i < ToolFolder_NumDocuments(); ++i) names.emplace_back(ToolFolder_GetDocument(i).name);
  return names;
}

TEST_F(ToolMenuTest, TheFolderLoadsAnEntryATickAndAFreshQueueStartsFromTheTop) {
  // A file named just ".fgx" is listed too, with an empty name. Together with notes.txt, the
  // subfolder and the document in it, the scan meets six entries.
  for (const char* name : {"Triangle.FGX", "a.fgx", ".fgx"}) fs::copy_file(kExampleTools, folder / name);
  Put(folder / "notes.txt", "not a document");
  fs::create_directories(folder / "sub");
  fs::copy_file(kExampleTools, folder / "sub" / "Square.fgx");
  std::snprintf(gPrefs.toolFolder, kPrefsToolFolderBytes, "%s", folder.string().c_str());
  // The 0 leaves out the report, so there is none to take at the end. The loop below stops at the
  // first document and gives up after 20 ticks, so a scan that finds nothing cannot hang the test.
  OS_QueueLoadToolFolder(0);
  // Halfway through, the folder is loaded again from the start, as a reload does.
  for (int i = 0; i < 20 && ToolFolder_NumDocuments() == 0; ++i) ASSERT_EQ(Job_ProcessTick(), 1);
  EXPECT_EQ(ToolFolder_NumDocuments(), 1) << "one entry a tick";
  ToolFolder_UnloadAll();
  // Queued anew after the unload, the scan may not go on where the first one stopped: the document
  // already read would be missing from the final list.
  OS_QueueLoadToolFolder(0);
  int32_t ticks = 0;
  while (Job_ProcessTick()) ++ticks;
  // A lower bound, because the scan may use further ticks of its own besides those for the
  // entries.
  EXPECT_GE(ticks, 6) << "six entries, each in a tick of its own";
  // The order is that of the character codes: '.' before 'T', 'T' before 'a', and "sub" last with
  // its document. Upper-case names therefore come before lower-case ones.
  EXPECT_EQ(DocumentNames(), (std::vector<std::u16string>{u"", u"Triangle", u"a", u"Square"}));
}

TEST_F(ToolMenuTest, AltWhileTheMenuOpensPlaysTheChosenToolOnTheSelection) {
  fs::copy_file(kExampleTools, folder / "Circles.fgx");
  LoadFolder();
  TakeReport();
  const GObj p = PointAt(0, 0);
  const GObj q = PointAt(40, 0);
  Select(p);
  Select(q);
  // A shown widget has a native window, which the simulated key press needs as its target.
  QWidget window;
  window.show();
  QTest::keyPress(window.windowHandle(), Qt::Key_Alt, Qt::AltModifier);
  // The key state is queried from the platform, so the test first makes sure that the press
  // arrives there. Otherwise the menu would open in its ordinary mode and the later failures would
  // mislead.
  ASSERT_TRUE(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
  bool offered = false;
  const Port_MenuExecHandler previous = Port_SetMenuExecHandler([&](QMenu* shown, const QPoint&) -> QAction* {
    QMenu* circles = Submenu(shown, QStringLiteral("Circles"));
    // Returning null counts as dismissing the menu, so a missing submenu leads to a failed check
    // and not to a crash.
    if (!circles) return nullptr;
    for (QAction* action : circles->actions())
      if (action->text() == QStringLiteral("Perpendicular Bisector")) {
        // The enabled state is noted inside the handler, while the menu is certain to exist, and
        // checked after tracking has ended.
        offered = action->isEnabled();
        return action;
      }
    return nullptr;
  });
  EXPECT_EQ(OS_TrackToolMenu(0, 0, 0, &window), 1);
  Port_SetMenuExecHandler(previous);
  // Released before the checks, so Alt does not stay down for tests that follow.
  QTest::keyRelease(window.windowHandle(), Qt::Key_Alt, Qt::NoModifier);
  EXPECT_TRUE(offered);
  bool line = false;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) line = line || GObj_Deref(g)->relation == Perpend_C;
  EXPECT_TRUE(line) << "played at once, not made the current tool";
}

}  // namespace
