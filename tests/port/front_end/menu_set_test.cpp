// Menu sets into a bar of their own: what an install places, what a failed one leaves, the
// shortcuts, the context menu, and the affordance of the items.
#include "port/front_end/menu_set.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "port/front_end/front_end_app.h"
#include "port/system/port_seams.h"
#include "porvane/os/os_bars.h"
#include "porvane/os/os_commands.h"
#include "porvane/os/os_mouse.h"
#include "porvane/uicommnd/appearance_procs.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "support/kinds_fixture.h"
#include "support/scratch_menu_bar.h"
#include "support/test_reports.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits of word, low byte first: 0x8016 goes in as 16 then 80. Higher bits are
// dropped, so callers may pass a sum or a signed size cast to uint32_t.
void Put(Bytes& b, uint32_t word) {
  b.push_back(static_cast<uint8_t>(word));
  b.push_back(static_cast<uint8_t>(word >> 8));
}

Bytes Words(std::initializer_list<uint16_t> words) {
  Bytes b;
  for (uint16_t w : words) Put(b, w);
  return b;
}

// An item word of 1 says that a whole menu record follows in place, so nesting is built from the
// inside out: the inner record must be complete before it is wrapped.
Bytes Submenu(const Bytes& record) {
  Bytes b = Words({1});
  b.insert(b.end(), record.begin(), record.end());
  return b;
}

// A menu record; skipDelta damages its stated size.
Bytes Menu(const std::string& title, const std::vector<Bytes>& items, const Bytes& descriptors = {},
           int skipDelta = 0) {
  // The body is the item count, four zero bytes, the title with its NUL, the descriptors, a zero
  // word that ends them, and then the items.
  Bytes body;
  Put(body, static_cast<uint32_t>(items.size()));
  body.insert(body.end(), 4, 0);
  body.insert(body.end(), title.begin(), title.end());
  body.push_back(0);
  // Title and NUL together take an even number of bytes: "File" needs 4 + 1 + 1 padding, "Fil" is
  // even with its NUL alone.
  if (title.size() % 2 == 0) body.push_back(0);
  body.insert(body.end(), descriptors.begin(), descriptors.end());
  Put(body, 0);
  for (const Bytes& item : items) body.insert(body.end(), item.begin(), item.end());
  Bytes record;
  // The stated size counts its own two bytes too. "File" with one command and no descriptors has a
  // body of 2 + 4 + 6 + 2 + 2 = 16 and states 18.
  Put(record, static_cast<uint32_t>(static_cast<int>(body.size()) + 2 + skipDelta));
  record.insert(record.end(), body.begin(), body.end());
  return record;
}

// A blob is three header words, the root record and a closing checksum, the sum of the two counts.
// The untitled root is not counted as a menu, but the word that introduces a submenu counts as an
// item: a root holding File with one command is 1 menu and 2 items. checksumDelta puts the
// checksum off by that much.
Bytes MenuSet(const Bytes& root, uint16_t menus, uint16_t items, int checksumDelta = 0, uint16_t platform = 0) {
  Bytes b = Words({platform, menus, items});
  b.insert(b.end(), root.begin(), root.end());
  Put(b, static_cast<uint32_t>(menus + items + checksumDelta));
  return b;
}

// A command word has its top bit set and carries the universal number below it: 22 becomes 0x8016.
// Universal numbers differ from the local ones that CommandOf returns; 22 is local command 25.
Bytes Command(uint16_t universal) { return Words({static_cast<uint16_t>(0x8000 | universal)}); }
Bytes Separator() { return Words({0}); }

// The texts of a menu's items, "|" for a separator, "<title>" for a submenu.
std::vector<std::string> Texts(const QWidget* menu) {
  std::vector<std::string> texts;
  for (const QAction* a : menu->actions())
    texts.push_back(a->isSeparator() ? "|" : a->menu() ? "<" + a->text().toStdString() + ">" : a->text().toStdString());
  return texts;
}

// The whole bar as text, every menu and its items.
std::string Describe(const QWidget* menu) {
  // Recurses through the submenus, closing each item with ";" and bracing a submenu's contents, as
  // in "&File{&New;|;};". Two bars with the same texts, order and nesting give equal strings,
  // which lets a test compare a whole bar at once.
  std::string out;
  for (const QAction* a : menu->actions()) {
    out += a->isSeparator() ? "|" : a->text().toStdString();
    if (a->menu()) out += "{" + Describe(a->menu()) + "}";
    out += ";";
  }
  return out;
}

// For items known to belong to a command. A failed lookup is reported as a test failure, but the
// function still returns, so the caller goes on with whatever slot holds.
uint16_t SlotOf(const QAction* action) {
  uint16_t slot = 0;
  EXPECT_TRUE(MenuSet_SlotFromMenuItemId(action->data().toUInt(), &slot));
  return slot;
}

// The lookup's result is not checked here, so an id that belongs to no command may be read as slot
// 0. Pass ids from the command range, as ItemOf makes sure of.
int32_t CommandOf(uint32_t id) {
  uint16_t slot = 0;
  MenuSet_SlotFromMenuItemId(id, &slot);
  return UIC_GetAvailableCommandID(slot);
}

// The item of the menu whose command is the local command.
QAction* ItemOf(const QWidget* menu, int32_t command) {
  for (QAction* a : menu->actions()) {
    const uint32_t id = a->data().toUInt();
    // Swatches, custom transforms and the like carry ids outside the command range; they must be
    // ruled out before CommandOf turns an id into a slot.
    const bool isCommand = id >= kMenuItemId_FirstCommand && id <= kMenuItemId_LastCommand;
    if (!a->isSeparator() && isCommand && CommandOf(id) == command) return a;
  }
  return nullptr;
}

// Gives each test a scratch menu bar on top of the sketch that KindsTest sets up. Installs go into
// this bar, and Top finds one of its menus by the exact title, ampersand included.
class MenuSetTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    scratch = std::make_unique<ScratchMenuBar>();
  }
  void TearDown() override {
    // The handlers that tests set capture their locals by reference, so the handler must go before
    // another test could call it. The menu context is global as well and is put back to 0 for the
    // next test.
    Port_SetMenuExecHandler(nullptr);
    UIC_SetMenuContext(0);
    scratch.reset();
    KindsTest::TearDown();
  }
  QMenu* Top(const char* title) const { return scratch->Menu(title); }

  std::unique_ptr<ScratchMenuBar> scratch;
};

TEST_F(MenuSetTest, BuiltInSetFillsTheBarBeforeWindowAndHelp) {
  uint32_t size = 0;
  const uint8_t* builtIn = MenuSet_GetBuiltInSet(&size);
  EXPECT_EQ(size, 652u);
  // The third header word, low byte first, as MenuSet writes it: platform at bytes 0 and 1, menus
  // at 2 and 3, items at 4 and 5.
  EXPECT_EQ(builtIn[4] | builtIn[5] << 8, 177);  // the stated item count
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  EXPECT_EQ(Texts(scratch->bar()),
            (std::vector<std::string>{"<&File>", "<&Edit>", "<&Display>", "<&Construct>", "<&Transform>", "<&Measure>",
                                      "<&Number>", "<&Graph>", "<&Window>", "<&Help>"}));
  // File, Edit and Display are the bar's own pop-ups, without their placeholders.
  QMenu* file = Top("&File");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->actions().size(), 16);
  EXPECT_FALSE(file->actions().first()->isSeparator());
  EXPECT_EQ(file->actions().first()->text(), QStringLiteral("X#0\tCtrl+N")) << "the placeholder until the affordance";
  EXPECT_EQ(CommandOf(file->actions().first()->data().toUInt()), 25);
  UIC_UpdateStaleCommands();
  EXPECT_EQ(file->actions().first()->text(), QStringLiteral("&New Sketch\tCtrl+N"));
  EXPECT_FALSE(Top("&Edit")->actions().first()->isSeparator());
  EXPECT_EQ(Texts(Top("&Window")), (std::vector<std::string>{"&Cascade", "&Tile"}));
  // Command 99 is the Text submenu of the Display menu, its items from the menu resource.
  QAction* text = Top("&Display")->actions()[3];
  ASSERT_NE(text->menu(), nullptr);
  EXPECT_EQ(text->text(), QStringLiteral("Te&xt"));
  EXPECT_EQ(text->menu()->actions()[0]->text(), QStringLiteral("&Bold\tCtrl+B"));
  EXPECT_EQ(CommandOf(text->data().toUInt()), 99);
  // Pictures of two menus are saved when the variable is set. Its value is used as a plain prefix,
  // and title + 1 skips the ampersand, so "out/" gives "out/Display.png" and "out/Edit.png".
  if (const char* out = getenv("DRAFTON_SHOT")) {
    for (const char* title : {"&Display", "&Edit"}) {
      QMenu* menu = Top(title);
      menu->popup(QPoint(0, 0));
      // The menu has to be shown and its events handled before it is grabbed.
      QCoreApplication::processEvents();
      menu->grab().save(QString::fromUtf8(out) + QString::fromUtf8(title + 1) + QStringLiteral(".png"));
      menu->hide();
    }
  }

  // The colour menu: sixteen swatches, then its two commands (the separator after the
  // swatches vanishes); its copy holds the swatches.
  QMenu* colours = MenuSet_GetInstalledColorMenu();
  ASSERT_NE(colours, nullptr);
  EXPECT_EQ(colours->title(), QStringLiteral("&Color"));
  ASSERT_EQ(colours->actions().size(), 18);
  EXPECT_EQ(colours->actions()[0]->data().toUInt(), kMenuItemId_FirstSwatch);
  // value(0) gives an invalid size when the icon has none, so a missing swatch picture fails the
  // comparison instead of reading past the list.
  EXPECT_EQ(colours->actions()[0]->icon().availableSizes().value(0), QSize(40, 16));
  EXPECT_FALSE(colours->actions()[16]->isSeparator());
  ASSERT_NE(MenuSet_GetColorMenu(), nullptr);
  EXPECT_EQ(MenuSet_GetColorMenu()->actions().size(), 16);
}

TEST_F(MenuSetTest, FileExampleInstallsAndASecondInstallReplacesItExactly) {
  const Bytes example = MenuSet_FileExample();
  ASSERT_EQ(example.size(), 46u);
  // The second round shows that an install first takes down the one before it: leftovers would
  // give File more than three items.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(InstallMacMenuSet(example.data(), static_cast<uint32_t>(example.size())), 0);
    UIC_UpdateStaleCommands();
    EXPECT_EQ(Texts(Top("&File")), (std::vector<std::string>{"&New Sketch\tCtrl+N", "|", "&Quit\tCtrl+Q"}));
    // The bar's own five menus: File, Edit, Display, Window and Help. The example adds items to
    // File and no menu of its own.
    EXPECT_EQ(scratch->bar()->actions().size(), 5);
  }
  uint32_t id = 0;
  ASSERT_TRUE(MenuSet_TranslateAccelerator(QKeyCombination(Qt::ControlModifier, Qt::Key_N), &id));
  EXPECT_EQ(CommandOf(id), 25);
  EXPECT_EQ(Top("&File")->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  // The registry reads the item's text without its shortcut.
  char text[64];
  // The item's text is "&New Sketch\tCtrl+N"; what comes back stops before the tab and keeps the
  // ampersand.
  OS_GetMenuItemTextWithoutShortcut(SlotOf(Top("&File")->actions()[0]), 0, text, sizeof text);
  EXPECT_STREQ(text, "&New Sketch");
}

TEST_F(MenuSetTest, MalformedSetsGiveFourAndLeaveTheBarAsItWas) {
  const Bytes good = MenuSet_FileExample();
  Bytes offByOne = good;
  // Of the 46 bytes the last two are the checksum, so byte 44 is its low byte.
  offByOne[44] += 1;
  Bytes deep = Menu("D", {Command(22)});
  // Sixteen wrappings around "D" make a chain of 17 menus, which the case then hangs under the
  // root.
  for (int level = 0; level < 16; ++level) deep = Menu("S", {Submenu(deep)});
  struct Case {
    const char* what;
    Bytes blob;
  };
  // In "a title past its record", "Fil" with one command has a true size of 16 and states 10. The
  // title starts at byte 8 of the record and its NUL sits at byte 11, beyond the stated end. "Only
  // a header" keeps 5 bytes, one less than the three header words need.
  const Case cases[] = {
      {"a checksum one off", offByOne},
      {"another platform", MenuSet(Menu("", {Submenu(Menu("File", {Command(22)}, Words({1})))}), 1, 2, 0, 2)},
      {"an unknown item word", MenuSet(Menu("", {Submenu(Menu("File", {Command(22), Words({5})}, Words({1})))}), 1, 3)},
      {"a title past its record", MenuSet(Menu("", {Submenu(Menu("Fil", {Command(22)}, {}, -6))}), 1, 2)},
      {"a descriptor past its record",
       MenuSet(Menu("", {Submenu(Menu("File", {Command(22)}, Words({300, 40}), -40))}), 1, 2)},
      {"seventeen levels", MenuSet(Menu("", {Submenu(deep)}), 18, 19)},
      {"the blob ends early", Bytes(good.begin(), good.end() - 3)},
      {"only a header", Bytes(good.begin(), good.begin() + 5)},
  };
  // Taken once, ahead of the loop, so damage left by an earlier case would also show up in the
  // later ones.
  const std::string before = Describe(scratch->bar());
  for (const Case& c : cases) {
    EXPECT_EQ(InstallMacMenuSet(c.blob.data(), static_cast<uint32_t>(c.blob.size())), 4) << c.what;
    EXPECT_EQ(Describe(scratch->bar()), before) << c.what;
    EXPECT_EQ(MenuSet_GetInstalledCount(), 0) << c.what;
    EXPECT_TRUE(MenuSet_GetAccelerators().empty()) << c.what;
    EXPECT_TRUE(MenuSet_GetAcceleratorTable().empty()) << c.what;
    // Nothing registered stays behind to be named by a shortcut or an item.
    uint16_t slot = 0;
    // 25 is the local number of universal command 22, which the sets in these cases use. A set
    // refused halfway must also give back the commands it had registered by then.
    EXPECT_FALSE(UIC_GetAvailableCommandSlot(25, &slot)) << c.what;
  }
  // A good set after all of them still finds the bar's File menu.
  EXPECT_EQ(InstallMacMenuSet(good.data(), static_cast<uint32_t>(good.size())), 0);
  EXPECT_EQ(Top("&File")->actions().size(), 3);
}

TEST_F(MenuSetTest, SeparatorsDescriptorsAndUnavailableCommands) {
  // Leading and doubled separators vanish, a trailing one stays; a title word of 23..255 is
  // ignored (the UTF-8 title is used), a data descriptor skipped; a command this program lacks
  // (universal 84) is left out with result 2.
  const Bytes tools = Menu("Tools",
                           {Separator(), Command(22), Separator(), Separator(), Command(84), Command(15), Separator()},
                           [] {
                             // 30 is the title word; 300 opens a data descriptor whose length, 5,
                             // says how many bytes to skip. The odd length leaves the closing zero
                             // word at an odd offset, so a reader has to step by bytes.
                             Bytes d = Words({30, 300, 5});
                             d.insert(d.end(), {1, 2, 3, 4, 5});
                             return d;
                           }());
  // Seven items in Tools and the root's submenu word make the 8 stated.
  const Bytes set = MenuSet(Menu("", {Submenu(tools)}), 1, 8);
  // Unlike 4, a result of 2 still leaves the set installed, as the checks below rely on.
  ASSERT_EQ(InstallMacMenuSet(set.data(), static_cast<uint32_t>(set.size())), 2);
  ASSERT_NE(Top("Tools"), nullptr);
  EXPECT_EQ(scratch->bar()->actions().indexOf(Top("Tools")->menuAction()), 3) << "new menus go before Window";
  EXPECT_EQ(Texts(Top("Tools")), (std::vector<std::string>{"X#0\tCtrl+N", "|", "X#0\tCtrl+Q", "|"}));
}

TEST_F(MenuSetTest, ASetThatUnderstatesItsItemsStillInstallsAndOpensAContextMenu) {
  // Two commands and the root's submenu word, stated as two items: no spare slot at all.
  const Bytes set = MenuSet(Menu("", {Submenu(Menu("File", {Command(22), Command(75)}, Words({1})))}), 1, 2);
  ASSERT_EQ(InstallMacMenuSet(set.data(), static_cast<uint32_t>(set.size())), 0);
  Select(CircleAt(0, 0, 10));
  int shown = 0;
  // The handler takes the place of showing the menu, and returning null means that nothing was
  // chosen. shown stays 0 if no menu is opened at all, so that fails the test too.
  Port_SetMenuExecHandler([&](QMenu* menu, const QPoint&) -> QAction* {
    shown = static_cast<int>(menu->actions().size());
    return nullptr;
  });
  OS_ContextMenuClick(0, kNullMemRef, sketch->selectionHead);
  EXPECT_GT(shown, 0) << "Properties belongs in the object menu";
}

TEST_F(MenuSetTest, ShortcutsOutsideTheTableAreFoundByTheKeyRouting) {
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  uint32_t id = 0;
  // Shift+Ctrl+I (a small "i", Intersection) is not in the table; the key routing finds it.
  EXPECT_FALSE(MenuSet_TranslateAccelerator(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_I), &id));
  // The flag says whether Shift is held. The same letter without it must not match, as the next
  // lookup shows.
  ASSERT_TRUE(MenuSet_FindCtrlAccelerator(Qt::Key_I, true, &id));
  EXPECT_EQ(CommandOf(id), 2);
  EXPECT_FALSE(MenuSet_FindCtrlAccelerator(Qt::Key_I, false, &id));
  ASSERT_TRUE(MenuSet_TranslateAccelerator(QKeyCombination(Qt::ControlModifier, Qt::Key_M), &id));
  EXPECT_EQ(CommandOf(id), 1);
  // Alt characters too: "=" is Calculate; the arrows of Select Parents and Children are in
  // the table.
  ASSERT_TRUE(MenuSet_FindAccelerator(u'=', &id));
  EXPECT_EQ(CommandOf(id), 46);
  ASSERT_TRUE(MenuSet_TranslateAccelerator(QKeyCombination(Qt::AltModifier, Qt::Key_Up), &id));
  EXPECT_EQ(CommandOf(id), 50);
  QAction* parents = ItemOf(Top("&Edit"), 50);
  ASSERT_NE(parents, nullptr);
  EXPECT_TRUE(parents->text().endsWith(QStringLiteral("\tAlt+Up")));

  // A frame entry with the key of a set shortcut is taken over by it.
  MenuSet_SetFrameAccelerators({{QKeyCombination(Qt::ControlModifier, Qt::Key_N), 57600},
                                {QKeyCombination(Qt::ControlModifier, Qt::Key_1), 3201}});
  // The table is built again so that the frame's entries are merged with the installed shortcuts.
  // Ctrl+N then leads to the set's own item and not to 57600, while Ctrl+1 has no rival and keeps
  // 3201.
  MenuSet_BuildAcceleratorTable();
  ASSERT_TRUE(MenuSet_TranslateAccelerator(QKeyCombination(Qt::ControlModifier, Qt::Key_N), &id));
  EXPECT_EQ(CommandOf(id), 25);
  ASSERT_TRUE(MenuSet_TranslateAccelerator(QKeyCombination(Qt::ControlModifier, Qt::Key_1), &id));
  EXPECT_EQ(id, 3201u);
  // The entries are global and TearDown above does not reset them, so the test empties them
  // itself.
  MenuSet_SetFrameAccelerators({});

  // Delete and Clear share Ctrl+Delete: the first one keeps it, so only one item carries it.
  const Bytes both = MenuSet(Menu("", {Submenu(Menu("Edit", {Command(30), Command(101)}, Words({2})))}), 1, 3);
  // Universal 30 and 101 are the local commands 33 and 115 looked up below. Qt treats a key
  // sequence shared by two enabled actions as ambiguous and triggers neither, so the second item
  // must carry none, though its text still shows a key.
  ASSERT_EQ(InstallMacMenuSet(both.data(), static_cast<uint32_t>(both.size())), 0);
  ASSERT_TRUE(MenuSet_TranslateAccelerator(QKeyCombination(Qt::ControlModifier, Qt::Key_Delete), &id));
  EXPECT_EQ(CommandOf(id), 33);
  EXPECT_EQ(ItemOf(Top("&Edit"), 33)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
  EXPECT_TRUE(ItemOf(Top("&Edit"), 115)->shortcut().isEmpty());
  EXPECT_TRUE(ItemOf(Top("&Edit"), 115)->text().endsWith(QStringLiteral("\tDel")));
}

TEST_F(MenuSetTest, ShiftVariantCommandsShowShiftCtrlWhileTheMenusAreInTheirShiftVariant) {
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  UIC_UpdateStaleCommands();
  QAction* undo = ItemOf(Top("&Edit"), 26);
  ASSERT_NE(undo, nullptr);
  EXPECT_TRUE(undo->text().endsWith(QStringLiteral("\tCtrl+Z"))) << undo->text().toStdString();
  UIC_SetMenuContext(1);
  // The context alone does not rewrite the texts; the refresh after it does.
  UIC_UpdateStaleCommands();
  EXPECT_TRUE(undo->text().endsWith(QStringLiteral("\tShift+Ctrl+Z"))) << undo->text().toStdString();
  uint32_t id = 0;
  ASSERT_TRUE(MenuSet_TranslateAccelerator(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z), &id));
  EXPECT_EQ(id, undo->data().toUInt());
  // The text shows one shortcut at a time, but the action holds two key sequences in this state.
  EXPECT_EQ(undo->shortcuts().size(), 2);
}

TEST_F(MenuSetTest, ContextMenuCopiesTheMatchingItemsAndLeavesTheInstallAsItWas) {
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  UIC_UpdateStaleCommands();
  const GObj circle = CircleAt(0, 0, 10);
  Select(circle);
  const int32_t records = MenuSet_GetInstalledCount();
  std::vector<std::string> texts;
  std::string defaultText;
  bool colourSubmenu = false;
  // Everything wanted from the menu is copied out while the handler runs, because the menu is gone
  // once the click returns.
  Port_SetMenuExecHandler([&](QMenu* menu, const QPoint&) -> QAction* {
    texts = Texts(menu);
    if (menu->defaultAction()) defaultText = menu->defaultAction()->text().toStdString();
    // A submenu of sixteen or more items is taken to be the colour menu, since that is the number
    // of swatches.
    for (const QAction* a : menu->actions())
      colourSubmenu = colourSubmenu || (a->menu() && a->menu()->actions().size() >= 16);
    return nullptr;
  });
  OS_ContextMenuClick(0, kNullMemRef, circle);
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts.front(), "|");
  EXPECT_NE(texts.back(), "|");
  // rfind with position 0 is a prefix test, so a shortcut after the text does not matter.
  EXPECT_EQ(defaultText.rfind("Pr&operties", 0), 0u) << defaultText;
  EXPECT_TRUE(colourSubmenu);
  // The copied items take slots of their own while the menu is up. An equal count afterwards shows
  // that they were given back.
  EXPECT_EQ(MenuSet_GetInstalledCount(), records);
  // The next install takes down exactly the built-in set.
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  EXPECT_EQ(Top("&File")->actions().size(), 16);

  // A choice runs the command it copies, after the menu is gone: Show Grid from the
  // sketch's menu makes a coordinate system.
  DeselectAll();
  UIC_UpdateStaleCommands();
  // A new object goes to the end of the list, so a changed tail is the sign that the chosen
  // command ran. It has run by the time the click returns.
  const GObj last = sketch->objectListTail;
  Port_SetMenuExecHandler([&](QMenu* menu, const QPoint&) -> QAction* {
    for (QAction* a : menu->actions())
      if (a->text().startsWith(QStringLiteral("Show &Grid"))) return a;
    return nullptr;
  });
  // With no object under the cursor and nothing selected, the click opens the sketch's menu
  // instead of an object's.
  OS_ContextMenuClick(0, kNullMemRef, kNullMemRef);
  EXPECT_NE(sketch->objectListTail, last);
  EXPECT_EQ(MenuSet_GetInstalledCount(), records);

  // A set installed while the menu is open (a command queued before it) has taken the menu's
  // slots down with everything else: closing the menu leaves them be.
  const Bytes example = MenuSet_FileExample();
  Port_SetMenuExecHandler([&](QMenu*, const QPoint&) -> QAction* {
    // This install replaces the built-in set while the click is still waiting for the handler. If
    // the click then released its slots by the old count, it would take items of the new set; File
    // keeping its three shows that it does not.
    EXPECT_EQ(InstallMacMenuSet(example.data(), static_cast<uint32_t>(example.size())), 0);
    return nullptr;
  });
  Select(circle);
  OS_ContextMenuClick(0, kNullMemRef, circle);
  EXPECT_EQ(Top("&File")->actions().size(), 3);
}

// A plain TEST, since the placement is arithmetic on its arguments and needs neither bar nor
// sketch. When centred, the menu starts one pixel left of the cursor; when it had to be shifted up
// or down, 20 to the right.
TEST(MenuSetPlaceTest, DefaultItemIsCentredOnTheCursorAboveTheWorkAreasBottom) {
  struct Case {
    QPoint cursor;
    // upToDefault reaches the lower edge of the default item: 90 less half of a 20-high item is
    // 80, the item's middle, which is what gets lined up with the cursor.
    int upToDefault, total;
    QPoint at;
  };
  // Items 20 high: d = upToDefault - 10.
  const Case cases[] = {
      {{100, 300}, 90, 200, {99, 220}},   // centred: 300 - 80
      {{100, 50}, 90, 200, {120, 0}},     // d reaches the cursor: top 0, moved right
      {{100, 80}, 90, 200, {120, 0}},     // d equal to y counts as reaching it
      {{100, 700}, 90, 200, {120, 563}},  // 620 + 205 reaches 768: 768 - 205, moved right
      {{100, 642}, 90, 200, {99, 562}},   // 562 + 205 stays just above
  };
  for (const Case& c : cases)
    EXPECT_EQ(MenuSet_ContextMenuPlace(c.cursor, c.upToDefault, c.total, 20, 768), c.at) << c.cursor.y();
}

TEST_F(MenuSetTest, PluralGenusAndCheckMarkFollowTheSelection) {
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  // Any item with a slot would do. It is given templates that are not its own, which is why
  // "Points on" texts appear here with the Ctrl+N of New Sketch.
  QAction* item = Top("&File")->actions()[0];
  const uint16_t slot = SlotOf(item);
  const GObj first = CircleAt(0, 0, 10);
  Select(first);
  Select(CircleAt(50, 0, 10));
  // The affordance reads what this gathers from the selection, so it has to run after each change
  // of selection and before the update.
  ObjSelection_appProc_initialize();
  constexpr uint16_t kPointsOnTemplate = 24;  // "&Points on ^A"
  // After the slot come the text, the new embellishment, the one before it, the enabled state and
  // whether the text changed. Embellishment 3 puts the genus in place of ^A, in the plural for two
  // circles, and checks the item.
  OS_UpdateCommandAffordance(slot, kPointsOnTemplate, 3, 0, 1, 1);
  EXPECT_EQ(item->text(), QStringLiteral("&Points on Circles\tCtrl+N"));
  EXPECT_TRUE(item->isChecked());
  // One circle: no text change is reported, but a menu is open, so the text is rebuilt.
  DeselectAll();
  Select(first);
  ObjSelection_appProc_initialize();
  // Stands for an open menu and is cleared straight after the call, so the later update does not
  // see it.
  gWinInMenuDisplayLoop = 1;
  OS_UpdateCommandAffordance(slot, kPointsOnTemplate, 3, 3, 0, 0);
  gWinInMenuDisplayLoop = 0;
  EXPECT_EQ(item->text(), QStringLiteral("&Points on Circle\tCtrl+N"));
  EXPECT_FALSE(item->isEnabled());
  // A plain template clears the check.
  OS_UpdateCommandAffordance(slot, 67, 0, 3, 1, 1);
  EXPECT_FALSE(item->isChecked());
}

TEST_F(MenuSetTest, EmbellishmentsNameTheSelectionsParts) {
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  QAction* item = Top("&Number")->actions()[0];
  const uint16_t slot = SlotOf(item);
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(0, 10);
  const GObj circle = CircleAt(50, 50, 5);
  struct Case {
    std::vector<GObj> selected;
    uint16_t textID;
    int16_t embellishment;
    const char* text;
  };
  // All the objects are made here, before the loop, so the cases differ in what is selected and
  // not in what the sketch contains.
  const Case cases[] = {
      {{a, circle}, 76, 7, "&Merge Point to Circle"},   // the point, then the rest
      {{FreeObject(PictureKind, ImportedPicture_Genus), circle, CircleAt(0, 0, 3)}, 239, 8, "Crop Picture to Circles"},
      {{a, b, c}, 161, 9, "Triangle I&nterior"},        // the polygon of three vertices
      {{a}, 161, 16, "Axis I&nterior"},
      {{circle, a}, 86, 14, "&Delete Geometric Objects"},  // no value among them: their common genus
      {{Build(Midpoint_C, {Build(Segment_C, {b, c})})}, 73, 6, "&Split Midpoint from Segment"},  // and its parent
  };
  for (const Case& k : cases) {
    DeselectAll();
    for (GObj g : k.selected) Select(g);
    ObjSelection_appProc_initialize();
    OS_UpdateCommandAffordance(slot, k.textID, k.embellishment, 0, 1, 1);
    // section cuts the text at the tab, so the shortcut of the borrowed item stays out of the
    // comparison.
    EXPECT_EQ(item->text().section(u'\t', 0, 0).toStdString(), k.text) << k.embellishment;
  }
  // The contract of embellishment 7: one point and something else.
  DeselectAll();
  Select(a);
  Select(b);
  // The statement runs in a child process that must exit with code 1 and print the message, so
  // this process and its selection carry on unharmed.
  EXPECT_EXIT(OS_UpdateCommandAffordance(slot, 76, 7, 0, 1, 1), ::testing::ExitedWithCode(1), "found 2 points");
}

TEST_F(MenuSetTest, TheTextSubmenuTakesOnlyItsStateAndTheTextBarsSlotNone) {
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  QAction* text = Top("&Display")->actions()[3];
  ASSERT_NE(text->menu(), nullptr);
  uint16_t menuSlot = 0, barSlot = 0;
  int found = 0;
  // One command sits in two slots here, so a lookup by command could give just one of them. The
  // scan tells them apart by the kind of their item data.
  for (uint16_t slot = 0; slot < UIC_GetAvailableCommandCount(); ++slot) {
    if (UIC_GetAvailableCommandID(slot) != 99) continue;
    const OS_MenuItemData data = MenuItemData_OfSlot(slot);
    if (data.kind == kMenuItemKind_TextMenu) menuSlot = slot, ++found;
    if (data.kind == kMenuItemKind_TextBar) barSlot = slot, ++found;
  }
  ASSERT_EQ(found, 2) << "command 99 is registered for the submenu and again for the text bar";
  OS_UpdateAffordance(barSlot, 191, 0, 0, 0, 1);
  EXPECT_TRUE(text->isEnabled()) << "the text bar's appearance is not the menu's";
  // The same arguments as for the text bar's slot, now with an effect: the item is disabled, while
  // text 191 is not taken over.
  OS_UpdateAffordance(menuSlot, 191, 0, 0, 0, 1);
  EXPECT_FALSE(text->isEnabled());
  EXPECT_EQ(text->text(), QStringLiteral("Te&xt")) << "the submenu keeps its title";
}

TEST_F(MenuSetTest, ArcInteriorSubmenuStandsInForItsItemWhileEmbellished) {
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  UIC_UpdateStaleCommands();
  QAction* interior = ItemOf(Top("&Construct"), 9);
  ASSERT_NE(interior, nullptr);
  // Embellishment 13 hangs a submenu of two choices on the item. The first shows the item's
  // shortcut, and the second has a fixed id of its own.
  OS_UpdateCommandAffordance(SlotOf(interior), 18, 13, 0, 1, 1);
  ASSERT_NE(interior->menu(), nullptr);
  EXPECT_EQ(Texts(interior->menu()), (std::vector<std::string>{"Arc Sec&tors\tCtrl+P", "Arc Seg&ments"}));
  EXPECT_EQ(interior->menu()->actions()[1]->data().toUInt(), kMenuItemId_ArcSegment);
  // The first 13 is the text, the second the previous embellishment. Going from 13 to 0 is what
  // takes the submenu away and turns the item back into a plain one.
  OS_UpdateCommandAffordance(SlotOf(interior), 13, 0, 13, 1, 1);
  EXPECT_EQ(interior->menu(), nullptr);
  EXPECT_EQ(interior->text(), QStringLiteral("I&nterior\tCtrl+P"));
}

TEST_F(MenuSetTest, ColourMenuChecksOtherForAColourNotAmongItsSwatches) {
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  QMenu* colours = MenuSet_GetInstalledColorMenu();
  ASSERT_NE(colours, nullptr);
  const OS_Color unlisted = 0x123456;
  // A count and the colours in use. A colour that no swatch has is shown by checking the last
  // item; the first swatch's colour, passed next, clears that check.
  OS_UpdateColorMenu(1, &unlisted);
  EXPECT_TRUE(colours->actions().last()->isChecked());
  const OS_Color first = OS_GetColorMenuColors()[0];
  OS_UpdateColorMenu(1, &first);
  EXPECT_FALSE(colours->actions().last()->isChecked());
  // No colours at all means there is nothing to colour, and the whole menu goes grey, swatches and
  // commands alike.
  OS_UpdateColorMenu(0, nullptr);
  for (const QAction* a : colours->actions()) EXPECT_FALSE(a->isEnabled());
}

TEST_F(MenuSetTest, CustomTransformListGrowsAtTheEndOfTransform) {
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  QMenu* transform = Top("&Transform");
  const qsizetype before = transform->actions().size();
  OS_CustomTransform_RebuildTransformList(12);
  const QList<QAction*> items = transform->actions();
  // Twelve transforms and the separator ahead of them, which makes the 13 that
  // OS_GetCustomTransformListCount returns too; its out parameter leaves the separator out.
  ASSERT_EQ(items.size(), before + 13);
  EXPECT_TRUE(items[before]->isSeparator());
  for (int k = 0; k < 12; ++k) {
    const QAction* item = items[before + 1 + k];
    EXPECT_EQ(item->data().toUInt(), 3201u + static_cast<uint32_t>(k));
    // Nine digits give nine shortcuts, Ctrl+1 for k = 0 up to Ctrl+9 for k = 8. From the tenth on
    // the text is empty, since the rebuild sets no names.
    EXPECT_EQ(item->text(), k < 9 ? QStringLiteral("\tCtrl+%1").arg(k + 1) : QString()) << k;
  }
  int32_t transforms = 0;
  EXPECT_EQ(OS_GetCustomTransformListCount(&transforms), 13);
  EXPECT_EQ(transforms, 12);
  // Embellishment 15 of an appearance is the list's enabled state.
  OS_UpdateAffordance(SlotOf(transform->actions()[0]), 0, 15, 0, 0, 1);
  for (int k = 0; k <= 12; ++k) EXPECT_FALSE(transform->actions()[before + k]->isEnabled());
  // An empty list removes its separator too, bringing the menu back to its first length.
  OS_CustomTransform_RebuildTransformList(0);
  EXPECT_EQ(transform->actions().size(), before);
  // A set without command 139 gives the list no place.
  const Bytes example = MenuSet_FileExample();
  ASSERT_EQ(InstallMacMenuSet(example.data(), static_cast<uint32_t>(example.size())), 0);
  OS_CustomTransform_RebuildTransformList(3);
  EXPECT_EQ(OS_GetCustomTransformListCount(nullptr), 0);
}

// The frame's side of the file commands, recorded.
class CommandRecorder : public Win_FrontEndApp {
 public:
  bool DefaultMenuBuilt() const override { return true; }
  bool OnMenuCommand(uint32_t id) override {
    ids.push_back(id);
    return true;
  }
  std::vector<uint32_t> ids;
};

TEST_F(MenuSetTest, FileCommandsAreSentToTheFrame) {
  CommandRecorder frame;
  Win_SetFrontEndApp(&frame);
  UIC_NewFile_actionProc(0);
  UIC_OpenFile_actionProc(0);
  // The argument picks the command: 0 sends 57603 and 1 sends 57604. Any other value ends the
  // program, as the last check shows with 2.
  UIC_SaveFile_actionProc(0);
  UIC_SaveFile_actionProc(1);
  UIC_SaveAsWebPage_actionProc(0);
  Win_SendMenuCommand(kMenuItemId_FirstSwatch + 3);
  // frame is a local, so it must be unregistered before it goes out of scope.
  Win_SetFrontEndApp(nullptr);
  EXPECT_EQ(frame.ids, (std::vector<uint32_t>{57600, 57601, 57603, 57604, 33903, kMenuItemId_FirstSwatch + 3}));
  EXPECT_EXIT(UIC_SaveFile_actionProc(2), ::testing::ExitedWithCode(1),
              "UIC_SaveFile_actionProc was passed an unknown");
}

TEST_F(MenuSetTest, ChoosingAnItemRunsItsCommandOnceTheMenuHasClosed) {
  ASSERT_EQ(InstallMacMenuSet(nullptr, 0), 0);
  // Gives the item its enabled state; Qt's trigger does nothing on a disabled action.
  UIC_UpdateStaleCommands();
  CommandRecorder frame;
  Win_SetFrontEndApp(&frame);
  QAction* item = ItemOf(Top("&File"), 25);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  EXPECT_TRUE(frame.ids.empty()) << "not while the menu is still up";
  // trigger only queues the command, and this runs it. The frame has to stay registered until
  // then, so it is unregistered afterwards.
  QCoreApplication::processEvents();
  Win_SetFrontEndApp(nullptr);
  EXPECT_EQ(frame.ids, std::vector<uint32_t>{57600}) << "New Sketch asks the frame for a new document";
}

}  // namespace
