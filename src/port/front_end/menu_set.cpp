// Menu sets into the menu bar, their shortcuts, the colour menu, the arc-interior submenu and
// the context menu.
//
// Invariants: every item or pop-up an install inserted has one record in `installed`, and
// taking the records down, last first, leaves the bar as the install found it (existing
// pop-ups stay, deleted placeholders come back). Menus are named in item data by handles,
// never addresses, so an item whose menu went away is skipped, not followed. A set from a
// document is outside input: its faults end in result 4, never in a report or a crash.
#include "port/front_end/menu_set.h"
#include "port/front_end/swatch_style.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "port/text/font_table.h"
#include "port/front_end/front_end_app.h"
#include "port/system/port_seams.h"
#include "port/system/port_state.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_commands.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_mouse.h"
#include "porvane/os/os_strings.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_table.h"
#include "porvane/uicommnd/context_menus.h"
#include "porvane/uicommnd/menu_set_reader.h"
#include "scripts/tools.h"

// Builds the menus from a menu set and takes them down again. InstallMacMenuSet drops the old
// command slots and menus, then ConsumeMenu walks the set's words recursively, registering a slot,
// a shortcut and an item for each available command; MenuSet_BuildAcceleratorTable then joins
// those shortcuts to the frame's own. Items carry an id in their action data, and a choice comes
// back through Win_SendMenuCommand, which turns a command id into a slot. MenuSet_ContextMenuClick
// copies matching items into a short-lived menu with temporary slots and runs the choice under the
// original item's id. All of it shares one MenuState, whose generation number tells holders of
// slots that an install has replaced them.
QMenuBar* gMenuBar = nullptr;
int32_t gWinInMenuDisplayLoop = 0;
int32_t gTextMenusEnabled = 1;

// Implemented with the custom-transformation list (os_commands.cpp): a new anchor, or none
// when the menus holding the list are taken down.
void MenuSet_NoteCustomTransformAnchor(const OS_MenuItemData* anchor);

namespace {

constexpr int32_t kCommandTextTable = 1;
constexpr int32_t kMenuTitleTable = 2;
constexpr int32_t kInterfaceTextTable = 3;  // entry 0: the accelerator string
constexpr int32_t kAcceleratorStringUnits = 256;
constexpr int32_t kMenuTitleUnits = 256;
// Zero-based index in the bar built by MenuSet_LoadMenuBar: File 0, Edit 1, Display 2, so the
// first new menu lands at 3 and pushes Window and Help to the right. The two must change together.
constexpr int32_t kFirstTopLevelInsertion = 3;  // after File, Edit and Display
constexpr int32_t kSwatchCount = kOSColorTableSize;
constexpr int kSwatchWidth = 40;
constexpr int kSwatchHeight = 16;
constexpr int kContextMenuShift = 21;
constexpr int kContextMenuMargin = 5;

// The answers of InstallMacMenuSet. Result 2 still leaves a usable set installed, with the
// unavailable commands left out.
constexpr int32_t kResult_Installed = 0;
constexpr int32_t kResult_Unavailable = 2;
constexpr int32_t kResult_NoSlots = 3;
constexpr int32_t kResult_Malformed = 4;

constexpr uint16_t kCommand_TextStyle = 99;
constexpr uint16_t kCommand_TextPalette = 100;
constexpr uint16_t kCommand_CustomTransforms = 139;
constexpr uint16_t kCommand_SelectParents = 50;
constexpr uint16_t kCommand_SelectChildren = 51;
constexpr int32_t kCommand_Preferences = 81;
constexpr int32_t kCommand_Properties = 82;
// Commands 141 to 144 form a range in which the checked item is the one taken as the context
// menu's default.
constexpr int32_t kCommand_FirstArrowMarker = 141;
constexpr int32_t kCommand_LastCheckedMarker = 144;
// A context menu gets a separator after a command with either of these numbers, even when the next
// item comes from the same source menu.
constexpr int32_t kCommand_GroupEnd1 = 94;
constexpr int32_t kCommand_GroupEnd2 = 144;

// The four codes are consecutive in the order left, up, right, down. IsAltKey tests them as a
// range and TableKey indexes its arrow array by the distance from kKeyLeft, so the order must
// stay.
constexpr char16_t kKeyLeft = 0x2190, kKeyUp = 0x2191, kKeyRight = 0x2192, kKeyDown = 0x2193;
// The character 8 in the accelerator string stands for the Delete key, not for the digit.
constexpr char16_t kKeyDelete = u'8';

// Menu resource 213, the Text submenu.
struct ResourceItem {
  uint32_t id;  // 0 a separator
  const char* text;
};
// The tab splits the label from the shortcut text that is shown beside it. The ids here must stay
// below 32899, the bound from which RegisterMenuItem connects the appended font items.
constexpr ResourceItem kTextMenuResource[] = {
    {32882, "&Bold\tCtrl+B"}, {32884, "&Italic\tCtrl+I"},        {32883, "&Underline\tCtrl+U"}, {0, nullptr},
    {32892, "In&crease Size\tAlt+>"}, {32893, "&Decrease Size\tAlt+<"}, {0, nullptr},
};

// The resource strings of the menus, by id.
constexpr int32_t kIDS_Text = 213;
constexpr int32_t kIDS_Ctrl = 1366;
constexpr int32_t kIDS_Alt = 1368;
constexpr int32_t kIDS_Shift = 1369;
constexpr int32_t kIDS_Del = 1370;
constexpr int32_t kIDS_Up = 1418;
constexpr int32_t kIDS_Down = 1419;
constexpr int32_t kIDS_Left = 1420;
constexpr int32_t kIDS_Right = 1421;

QString MenuResourceString(int32_t id) {
  switch (id) {
    case kIDS_Text: return QStringLiteral("Te&xt");
    case kIDS_Ctrl: return QStringLiteral("Ctrl+");
    case kIDS_Alt: return QStringLiteral("Alt+");
    case kIDS_Shift: return QStringLiteral("Shift+");
    case kIDS_Del: return QStringLiteral("Del");
    case kIDS_Up: return QStringLiteral("Up");
    case kIDS_Down: return QStringLiteral("Down");
    case kIDS_Left: return QStringLiteral("Left");
    case kIDS_Right: return QStringLiteral("Right");
  }
  // An id without a case gives an empty string, so a shortcut text built from it merely lacks that
  // part.
  return {};
}

// The built-in set. Each comment marks where a record begins; a nested record's bytes are
// followed by the rest of its parent's items. The root's stated size is two more than its
// 644 bytes, and the stated item count one more than the words it holds: both as the set
// has always been stored.
constexpr uint8_t kBuiltInMenuSet[] = {
#include "port/front_end/menu_set_builtin.inc"
};
// Three leading words (6 bytes), the root record's 644 bytes and the closing checksum word (2
// bytes) make 652. A changed include file that alters the length stops the build here.
static_assert(sizeof kBuiltInMenuSet == 652);

// Bits that can be combined: an item of the context menu carries kRecord_Item and
// kRecord_Temporary together, 1 + 32 = 33. DisposeExistingMenus picks the way to undo a record
// from these bits.
enum RecordFlag : uint16_t {
  kRecord_Item = 1,         // a command item
  kRecord_Separator = 2,
  kRecord_Popup = 4,        // a pop-up this install made
  kRecord_Existing = 8,     // a pop-up that was there: only noted
  kRecord_Placeholder = 16, // a placeholder separator deleted: put back on take-down
  kRecord_Temporary = 32,   // an item of an open context menu
};

// One step of an install that can be undone. The Qt pointers are guarded because a menu or item
// may be destroyed elsewhere first; they then read as null and the take-down passes over them.
struct InstalledMenuItem {
  uint32_t commandId;         // 0x9000 + slot, the separator id, or the pop-up's handle
  QPointer<QWidget> menu;     // what holds it
  QPointer<QAction> action;   // the item, or the pop-up's menu action
  QPointer<QMenu> popup;
  uint32_t localCommand;
  uint16_t position;
  uint16_t flags;
};

// Everything that outlives a single call. The raw QMenu pointers marked as owned have no parent
// and no destructor here frees them, so MenuSet_Terminate has to delete them while the
// QApplication still exists.
struct MenuState {
  std::vector<InstalledMenuItem> installed;
  std::vector<MenuSetAccelerator> accelerators;
  std::vector<Win_Accelerator> frameTable;
  std::vector<Win_Accelerator> table;
  // Bar index for the next new top-level entry. ConsumeMenu resets it at depth 0, and it advances
  // only when something was really inserted into the bar.
  int32_t nextTopLevel = kFirstTopLevelInsertion;
  bool textMenu = false;
  // Compare for equality only: a normal install raises it twice, once when the old slots are
  // disposed and once when the old menus are taken down.
  uint32_t generation = 0;

  QPointer<QMenu> colorMenu;
  QMenu* colorCopy = nullptr;  // owned
  bool colorEnabled = true;

  // QAction::setMenu takes no ownership, so the submenu can move from item to item and survives
  // the item it hangs on.
  QPointer<QAction> arcItem;   // the item the submenu replaces while attached
  QMenu* arcSubmenu = nullptr; // owned
  OS_MenuItemData arcSaved;
  bool arcAttached = false;

  // Holds slots for context-menu commands that the installed set does not offer, so that
  // CopyMatchingItems finds them like items of a real menu.
  QMenu* commandSubmenu = nullptr;  // owned, never shown
  uint32_t commandSubmenuGeneration = 0;
  int itemHeight = 0;
  int separatorHeight = 0;

  // Handle to menu and menu to handle. The guarded pointer in the first decides whether an entry
  // is still true, since the plain address used as key in the second may be reused by a later
  // widget.
  std::unordered_map<uint32_t, QPointer<QWidget>> handles;
  std::unordered_map<QWidget*, uint32_t> handleOf;
  // Starts at 1 because handle 0 means no menu.
  uint32_t nextHandle = 1;
  size_t liveHandles = 0;
};

// A function-local static, built on first use, so callers do not depend on the order in which
// globals are initialised.
MenuState& State() {
  static MenuState state;
  return state;
}

// ---- install context

struct InstallContext {
  explicit InstallContext(MenuSetReader reader) : in(reader) {}
  MenuSetReader in;
  std::u16string accelerators;
  bool unavailable = false;
  bool builtIn = false;
};

// Returns a list of its own, so a caller may add or delete actions while walking it; a null menu
// gives an empty list.
QList<QAction*> ActionsOf(QWidget* menu) { return menu ? menu->actions() : QList<QAction*>{}; }

// A position outside the current items, negative or past the end, makes `before` null, and Qt then
// appends the action.
void InsertAt(QWidget* menu, int position, QAction* action) {
  const QList<QAction*> actions = menu->actions();
  QAction* before = position >= 0 && position < actions.size() ? actions[position] : nullptr;
  menu->insertAction(before, action);
}

void ConnectDispatch(QAction* action, uint32_t id) { MenuSet_ConnectCommand(action, id); }

void Record(QWidget* menu, QAction* action, QMenu* popup, uint32_t id, uint32_t local, int position, uint16_t flags) {
  State().installed.push_back(
      InstalledMenuItem{id, menu, action, popup, local, static_cast<uint16_t>(position), flags});
}

// A slot for one registration: the pool is grown by one when the set left no spare slot, so
// a set that understates its items cannot hit the registry's fatal limit. False when memory
// is refused.
bool EnsureFreeSlot() { return UIC_PreallocNewAvailableCommands(1) != 0; }

// Each caller reserves room with EnsureFreeSlot first. The item data goes in as packed bytes,
// which MenuItemData_OfSlot later unpacks.
uint16_t RegisterSlot(const OS_MenuItemData& data, int32_t command) {
  uint8_t bytes[kUICMenuItemDataSize];
  MenuItemData_Pack(data, bytes);
  return UIC_AddAvailableCommand(bytes, command);
}

void CopyText(OS_MenuItemData& data, const QString& text) {
  std::memset(data.text, 0, sizeof data.text);
  // Longer texts are cut to the fixed field; the field was zeroed first, so no units of an earlier
  // text remain behind a shorter one.
  const qsizetype n = std::min<qsizetype>(text.size(), kMenuItemTextUnits);
  for (qsizetype i = 0; i < n; ++i) data.text[i] = text.at(i).unicode();
}

// The red byte is the lowest one: 0x000000FF gives R 255, G 0, B 0, a pure red swatch.
QIcon SwatchIcon(uint32_t colour) {
  QPixmap pixmap(kSwatchWidth, kSwatchHeight);
  pixmap.fill(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  QPainter painter(&pixmap);
  painter.setPen(QColor(64, 64, 64));
  painter.drawRect(0, 0, kSwatchWidth - 1, kSwatchHeight - 1);
  return QIcon(pixmap);
}

void AppendSwatches(QMenu* menu) {
  Win_UseSwatchMenuStyle(menu);
  const OS_Color* colours = OS_GetColorMenuColors();
  for (int32_t i = 0; i < kSwatchCount; ++i) {
    // The swatch's index is coded in its id, which lets MenuSet_RefreshSwatchIcons find the colour
    // again by subtracting the first swatch id.
    const uint32_t id = kMenuItemId_FirstSwatch + static_cast<uint32_t>(i);
    QAction* swatch = new QAction(SwatchIcon(colours[i]), QString(), menu);
    swatch->setData(id);
    menu->addAction(swatch);
    ConnectDispatch(swatch, id);
  }
}

bool IsSwatch(const QAction* action) {
  const uint32_t id = action->data().toUInt();
  return id >= kMenuItemId_FirstSwatch && id < kMenuItemId_FirstSwatch + kSwatchCount;
}

// The colour menu of a new install, and a fresh copy of it.
void MakeColorMenu(QMenu* menu) {
  MenuState& s = State();
  s.colorMenu = menu;
  AppendSwatches(menu);
  delete s.colorCopy;
  s.colorCopy = new QMenu;
  AppendSwatches(s.colorCopy);
}

QString MenuTitle(const MenuSetHeader& header) {
  // A non-negative entry names a string of the menu title table; otherwise the title's own bytes
  // in the set are read as UTF-8.
  if (header.titleEntry >= 0) {
    char16_t title[kMenuTitleUnits] = {};
    OS_GetStringAsUTF16(kMenuTitleTable, static_cast<uint16_t>(header.titleEntry), title, kMenuTitleUnits);
    return QString::fromUtf16(title);
  }
  return QString::fromUtf8(header.title.data(), static_cast<qsizetype>(header.title.size()));
}

QMenu* LoadTextMenu(QWidget* parent) {
  auto* menu = new QMenu(MenuResourceString(kIDS_Text), parent);
  for (const ResourceItem& item : kTextMenuResource) {
    if (!item.text) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromUtf8(item.text));
    action->setData(item.id);
    ConnectDispatch(action, item.id);
  }
  return menu;
}

// Inserts one command item (or, for command 99, the Text submenu) and records it.
void RegisterMenuItem(QWidget* menu, int position, uint16_t slot, const QString& text, uint16_t local) {
  MenuState& s = State();
  const uint32_t id = kMenuItemId_FirstCommand + slot;
  if (local == kCommand_TextPalette) s.textMenu = true;
  if (local == kCommand_TextStyle) {
    s.textMenu = true;
    QMenu* textMenu = LoadTextMenu(menu);
    FontTable_AppendFontMenuItems(textMenu, qobject_cast<QMenu*>(menu), position);
    for (QAction* font : textMenu->actions())
      if (!font->isSeparator() && font->data().toUInt() >= 32899) ConnectDispatch(font, font->data().toUInt());
    // The pop-up's menu action carries the command id too, so the submenu can be found by its slot
    // as a plain item can.
    textMenu->menuAction()->setData(id);
    InsertAt(menu, position, textMenu->menuAction());
    Record(menu, textMenu->menuAction(), textMenu, id, local, position, kRecord_Popup);
    return;
  }
  QAction* action = new QAction(text, menu);
  action->setData(id);
  ConnectDispatch(action, id);
  InsertAt(menu, position, action);
  Record(menu, action, nullptr, id, local, position, kRecord_Item);
}

// The local command of a command word; throws for a word that is neither kind.
bool MapItemWord(uint16_t word, uint16_t* local) {
  // The main bit is tested first and the rest of the word is the universal number. A false answer
  // means that the command is not available here, which the caller skips; only a word with neither
  // bit makes the set malformed.
  if (word & kUICMenuToken_Main) return MapUniversalToLocal_UIC_Command(word & 0x7FFF, local);
  if (word & kUICMenuToken_Extra) return MapUniversalToLocal_UIC_ExtraCommand(word & ~kUICMenuToken_Extra, local);
  throw MenuSetMalformed{};
}

// The accelerator string is indexed by local command number: with the string "AB", command 1 gets
// B. A number past its end gives a space, which stands for no shortcut.
char16_t ShortcutKey(const InstallContext& c, uint16_t local) {
  if (local == kCommand_SelectParents) return kKeyUp;
  if (local == kCommand_SelectChildren) return kKeyDown;
  return local < c.accelerators.size() ? c.accelerators[local] : u' ';
}

void LogLine(const char* format, int a, int b = 0) {
  char line[128];
  std::snprintf(line, sizeof line, format, a, b);
  Porvane_Assert(0, 0, line);
}

// Reads one menu record at the reader's position. At depth 0 the menu is the bar; below, the
// pop-up is the parent's item of the same title, or a new one placed at `position`. True when
// the pop-up is new.
bool ConsumeMenu(InstallContext& c, int32_t depth, QWidget* parent, int position) {
  MenuState& s = State();
  const MenuSetHeader header = MenuSet_ReadMenuHeader(c.in);
  for (const uint16_t descriptor : header.ignoredDescriptors)
    LogLine("Found and ignoring %i supplemental data descriptor in this menuSet.", descriptor);
  QWidget* menu = parent;
  int32_t preExisting = 0;
  bool made = false;
  if (depth == 0) {
    s.nextTopLevel = kFirstTopLevelInsertion;
  } else {
    const QString title = MenuTitle(header);
    QMenu* found = nullptr;
    // Titles are compared in full, including the & mark, and only entries that hold a submenu
    // count. That is how a set adds to the bar's own "&File" instead of making a second one.
    const QList<QAction*> siblings = parent->actions();
    for (qsizetype i = 0; i < siblings.size() && !found; ++i)
      if (siblings[i]->menu() && siblings[i]->text() == title) found = siblings[i]->menu();
    if (found) {
      // Noted before the items below it. The take-down skips this record and removes just what the
      // set put into the menu.
      Record(parent, found->menuAction(), found, MenuSet_HandleOf(found), 0, position, kRecord_Existing);
      menu = found;
    } else {
      auto* popup = new QMenu(title, parent);
      if (header.colorMenu) MakeColorMenu(popup);
      InsertAt(parent, position, popup->menuAction());
      Record(parent, popup->menuAction(), popup, MenuSet_HandleOf(popup), 0, position, kRecord_Popup);
      menu = popup;
      made = true;
    }
    const QList<QAction*> held = menu->actions();
    // The lone separator is the filler that MenuSet_LoadMenuBar puts into File, Edit and Display.
    // It goes now so the set's items start at index 0, and its record makes the take-down put it
    // back.
    if (depth == 1 && held.size() == 1 && held[0]->isSeparator()) {
      delete held[0];
      Record(menu, nullptr, nullptr, kMenuItemId_Separator, 0, 0, kRecord_Placeholder);
    }
    // Items already held, such as the swatches of a new colour menu, stay in front; the set's
    // items follow from this index on.
    preExisting = static_cast<int32_t>(menu->actions().size());
  }

  int32_t inserted = 0;
  bool lastWasSeparator = false;
  for (uint16_t item = 0; item < header.itemCount; ++item) {
    const uint16_t word = c.in.Word();
    const int32_t here = preExisting + inserted;
    if (word == kMenuSetItem_Submenu) {
      // Nesting comes from the set's data, so this limit also bounds the recursion and with it the
      // stack.
      if (depth + 1 > kMenuSetMaxDepth) throw MenuSetMalformed{};
      if (depth == 0) {
        // The index moves on only for a new pop-up. Adding to an existing File menu takes no place
        // in the bar.
        if (ConsumeMenu(c, depth + 1, menu, s.nextTopLevel)) ++s.nextTopLevel;
      } else {
        ConsumeMenu(c, depth + 1, menu, here);
      }
      ++inserted;
      lastWasSeparator = false;
      continue;
    }
    if (word == kMenuSetItem_Separator) {
      // Drops a separator that would open the set's part of the menu or follow another one. This
      // also covers commands left out as unavailable: separator, unavailable command, separator
      // gives a single line.
      if (inserted == 0 || lastWasSeparator) continue;
      QAction* separator = new QAction(menu);
      separator->setSeparator(true);
      separator->setData(kMenuItemId_Separator);
      const int32_t at = depth == 0 ? s.nextTopLevel++ : here;
      InsertAt(menu, at, separator);
      Record(menu, separator, nullptr, kMenuItemId_Separator, 0, at, kRecord_Separator);
      ++inserted;
      lastWasSeparator = true;
      continue;
    }
    uint16_t local = kUICNoCommand;
    if (!MapItemWord(word, &local)) {
      LogLine("Unavailable command: %d (%d)\n", word & kUICMenuToken_Main ? word & 0x7FFF : word & ~kUICMenuToken_Extra,
              word);
      // Neither the count nor the separator flag changes, so the next item takes the place this
      // one would have had. The install goes on and answers 2 at the end.
      c.unavailable = true;
      continue;
    }
    // A refused slot ends the install through the same path as malformed data, so the caller gets
    // result 4 and an undone set.
    if (!EnsureFreeSlot()) throw MenuSetMalformed{};
    const int32_t at = depth == 0 ? s.nextTopLevel : here;
    OS_MenuItemData data;
    data.menu = MenuSet_HandleOf(menu);
    // The index the action is about to take. MenuSet_ItemAction finds the item again by it.
    data.position = static_cast<uint16_t>(at);
    if (local == kCommand_CustomTransforms) {
      // The list itself is built at the end of this menu when the core asks for it.
      RegisterSlot(data, local);
      MenuSet_NoteCustomTransformAnchor(&data);
      continue;
    }
    QString text = QStringLiteral("X#0");
    data.kind = local == kCommand_TextStyle ? kMenuItemKind_TextMenu : kMenuItemKind_Menu;
    // The slot's text is stored before MenuSet_RegisterAccelerator appends the tab and the
    // shortcut to `text`, so only the item shows that part.
    CopyText(data, text);
    const uint16_t slot = RegisterSlot(data, local);
    const char16_t key = ShortcutKey(c, local);
    if (key != u' ') MenuSet_RegisterAccelerator(slot, key, text, local);
    RegisterMenuItem(menu, at, slot, text, local);
    if (depth == 0) ++s.nextTopLevel;
    ++inserted;
    lastWasSeparator = false;
  }
  return made;
}

// Works from the newest record back, so the items of a pop-up go before the pop-up that holds
// them, which was recorded first.
void DisposeExistingMenus() {
  MenuState& s = State();
  // The arc submenu is unhooked while its item still exists; the item may be among the records
  // deleted below.
  if (s.arcAttached) AttachArcInteriorSubmenu(s.arcSaved, 0, false);
  MenuSet_NoteCustomTransformAnchor(nullptr);
  while (!s.installed.empty()) {
    // Copied, because pop_back destroys the element that a reference would point to.
    InstalledMenuItem record = s.installed.back();
    s.installed.pop_back();
    Porvane_Assert(record.commandId != 0, 1, "mnuset_w:DisposeExistingMenus found a 0 command");
    if (record.flags & kRecord_Existing) continue;
    if (record.flags & kRecord_Placeholder) {
      if (record.menu) {
        QAction* separator = new QAction(record.menu);
        separator->setSeparator(true);
        // By now the items added later have been removed, so index 0 puts the filler back as the
        // menu's sole entry.
        InsertAt(record.menu, 0, separator);
      }
      continue;
    }
    if (record.flags & kRecord_Popup) {
      // Deleting the QMenu also deletes its menu action and so clears its place in the parent. A
      // pop-up already gone reads as null, and deleting null does nothing.
      delete record.popup.data();
      continue;
    }
    delete record.action.data();
  }
  ++s.generation;
}

// Makes the bar on the first call and returns the same one afterwards. A QMainWindow takes
// ownership of it through setMenuBar. Null comes back only when no menu window has been set.
QMenuBar* FindMenuBar() {
  if (gMenuBar) return gMenuBar;
  Porvane_Assert(gMenuWnd != nullptr, 2, "mnuset_w:FindMenuBar finds gMenuWnd undefined.");
  if (!gMenuWnd) return nullptr;
  gMenuBar = MenuSet_LoadMenuBar();
  if (auto* main = qobject_cast<QMainWindow*>(gMenuWnd)) main->setMenuBar(gMenuBar);
  return gMenuBar;
}

// Takes a failed install down to nothing: its menus, its shortcuts and its slots, so that no
// shortcut or item names a slot another command takes next.
int32_t FailInstall(const InstallContext& c) {
  DisposeExistingMenus();
  State().accelerators.clear();
  UIC_DisposeAvailableCommands();
  // Rebuilt from the frame's table and an empty list, which also gives back any frame key that the
  // failed set's predecessor had taken over.
  MenuSet_BuildAcceleratorTable();
  // Reported for the built-in set alone: a malformed one there is a fault of the program, while a
  // faulty document set is ordinary input.
  Porvane_Assert(!c.builtIn, 2, "InstallMacMenuSet() finds the built-in menu set malformed.");
  return kResult_Malformed;
}

bool IsAltKey(char16_t key) {
  // The range holds because the arrow codes are consecutive.
  if (key >= kKeyLeft && key <= kKeyDown) return true;
  return std::u16string_view(u"+-/=?[]`").find(key) != std::u16string_view::npos;
}

QString KeyName(char16_t key) {
  switch (key) {
    case kKeyLeft: return MenuResourceString(kIDS_Left);
    case kKeyUp: return MenuResourceString(kIDS_Up);
    case kKeyRight: return MenuResourceString(kIDS_Right);
    case kKeyDown: return MenuResourceString(kIDS_Down);
  }
  return QString(QChar(key));
}

bool IsCapital(char16_t key) { return key >= u'A' && key <= u'Z'; }
bool IsSmall(char16_t key) { return key >= u'a' && key <= u'z'; }

// The table entry of a shortcut, or false for those left to the key routing.
bool TableKey(const MenuSetAccelerator& a, QKeyCombination* key) {
  // The plain entry for C becomes Ctrl+C and its second entry Ctrl+Shift+C. Both carry the same
  // command id.
  if (IsCapital(a.key)) {
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
    if (a.secondEntry) modifiers |= Qt::ShiftModifier;
    *key = QKeyCombination(modifiers, static_cast<Qt::Key>(a.key));
    return true;
  }
  if (a.key == kKeyDelete) {
    *key = QKeyCombination(Qt::ControlModifier, Qt::Key_Delete);
    return true;
  }
  if (a.key >= kKeyLeft && a.key <= kKeyDown) {
    static constexpr Qt::Key kArrows[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
    *key = QKeyCombination(Qt::AltModifier, kArrows[a.key - kKeyLeft]);
    return true;
  }
  // Small letters are served by MenuSet_FindCtrlAccelerator and the Alt characters by
  // MenuSet_FindAccelerator. What is left, such as a comma, becomes Ctrl plus the character.
  if (IsSmall(a.key) || IsAltKey(a.key)) return false;
  *key = QKeyCombination(Qt::ControlModifier, static_cast<Qt::Key>(a.key));
  return true;
}

// ---- the context menu

struct ContextBuild {
  ContextBuild(QMenu* m, bool s, bool o) : menu(m), sketch(s), object(o) {}
  QMenu* menu;
  bool sketch;
  bool object;
  // An item of the source menus, not a copy; CopyMatchingItems compares against it to find which
  // copy becomes the default.
  QAction* defaultSource = nullptr;
  QWidget* lastSource = nullptr;
  int32_t lastCommand = -1;
  int total = 0;
  int upToDefault = 0;
  bool defaultPlaced = false;
  size_t recordsBefore = 0;
  std::vector<uint16_t> temporarySlots;
  std::unordered_map<QAction*, uint32_t> originalIds;  // copy -> id of the item it copies
};

// Accepts a leaf item whose id lies in the command range and whose slot is still in the pool. The
// last test keeps an item with an outdated id from reaching the registry.
bool CommandSlotOf(const QAction* action, uint16_t* slot) {
  if (action->isSeparator() || action->menu()) return false;
  const uint32_t id = action->data().toUInt();
  if (id < kMenuItemId_FirstCommand || id > kMenuItemId_LastCommand) return false;
  return MenuSet_SlotFromMenuItemId(id, slot) && *slot < UIC_GetAvailableCommandCount();
}

bool BelongsHere(const QAction* action, const ContextBuild& b, uint16_t* slot) {
  return CommandSlotOf(action, slot) && UIC_CommandBelongsInContextMenu(*slot, b.sketch ? 1 : 0, b.object ? 1 : 0);
}

void BuildCommandSubmenu() {
  MenuState& s = State();
  // Built once per install. Its slots belong to the current pool, so a new generation makes it
  // start over.
  if (s.commandSubmenu && s.commandSubmenuGeneration == s.generation) return;
  if (!s.commandSubmenu) s.commandSubmenu = new QMenu;
  s.commandSubmenu->clear();  // slots of an earlier install were disposed with it
  s.commandSubmenuGeneration = s.generation;
  for (int32_t i = 0; i < ContextMenu_GetCommandCount(); ++i) {
    const int32_t command = ContextMenu_GetCommand(i);
    uint16_t existing = 0;
    // Commands that have a slot already are found through their own menu item; adding them here
    // would show them twice.
    if (UIC_GetAvailableCommandSlot(command, &existing)) continue;
    if (!EnsureFreeSlot()) return;
    OS_MenuItemData data;
    data.menu = MenuSet_HandleOf(s.commandSubmenu);
    data.position = static_cast<uint16_t>(s.commandSubmenu->actions().size());
    const uint16_t slot = RegisterSlot(data, command);
    QAction* action = s.commandSubmenu->addAction(QString());
    action->setData(kMenuItemId_FirstCommand + slot);
  }
}

// Estimates used to place the menu before it is shown. With a font height of 15 an item counts 15
// + 5 = 20 and a separator (15 + 6) / 3 + 1 = 8. Measured once, then kept.
void MeasureHeights() {
  MenuState& s = State();
  if (s.itemHeight) return;
  const int text = QFontMetrics(QApplication::font("QMenu")).height();
  s.itemHeight = text + 5;
  s.separatorHeight = (text + 6) / 3 + 1;
}

// Later matches overwrite earlier ones, so with several candidates the last in source order
// becomes the default.
void FindDefaultItem(QWidget* source, ContextBuild& b) {
  for (QAction* action : ActionsOf(source)) {
    uint16_t slot = 0;
    if (!BelongsHere(action, b, &slot)) continue;
    const int32_t command = UIC_GetAvailableCommandID(slot);
    if (command == kCommand_Preferences || command == kCommand_Properties ||
        (command >= kCommand_FirstArrowMarker && command <= kCommand_LastCheckedMarker && action->isChecked()))
      b.defaultSource = action;
  }
}

// defaultPlaced is set after the default item's own height was added, so upToDefault includes that
// item. With items of 20 and the second one the default, it ends at 40.
void AddHeight(ContextBuild& b, int height) {
  b.total += height;
  if (!b.defaultPlaced) b.upToDefault += height;
}

// Copies one matching item into `into` (the context menu or its colour submenu), with a
// temporary slot of its own.
void CopyItem(QAction* source, uint16_t sourceSlot, QMenu* into, ContextBuild& b) {
  // Without a free slot the item is simply left out and the menu opens with the others.
  if (!EnsureFreeSlot()) return;
  QAction* copy = new QAction(source->text(), into);
  copy->setCheckable(source->isCheckable());
  copy->setChecked(source->isChecked());
  OS_MenuItemData data;
  data.menu = MenuSet_HandleOf(into);
  // Read before addAction, so it is the index that the copy is about to get.
  data.position = static_cast<uint16_t>(into->actions().size());
  CopyText(data, source->text());
  const uint16_t slot = RegisterSlot(data, UIC_GetAvailableCommandID(sourceSlot));
  b.temporarySlots.push_back(slot);
  // The copy has its own slot id but no trigger connection. MenuSet_ContextMenuClick runs the
  // choice itself, using the id noted in originalIds.
  copy->setData(kMenuItemId_FirstCommand + slot);
  into->addAction(copy);
  Record(into, copy, nullptr, kMenuItemId_FirstCommand + slot, static_cast<uint32_t>(UIC_GetAvailableCommandID(slot)),
         data.position, kRecord_Item | kRecord_Temporary);
  b.originalIds[copy] = source->data().toUInt();
}

void Separate(ContextBuild& b, QWidget* source, int32_t command) {
  const bool afterGroupEnd = b.lastCommand == kCommand_GroupEnd1 || b.lastCommand == kCommand_GroupEnd2;
  // Called before an item is added, so no separator can open the menu (lastSource is still null)
  // or close it.
  if (b.lastSource && (b.lastSource != source || afterGroupEnd)) {
    b.menu->addSeparator();
    AddHeight(b, State().separatorHeight);
  }
  b.lastSource = source;
  b.lastCommand = command;
}

void CopyMatchingItems(QWidget* source, ContextBuild& b) {
  MenuState& s = State();
  for (QAction* action : ActionsOf(source)) {
    if (action->isSeparator()) continue;
    if (QMenu* submenu = action->menu()) {
      // The colour menu is copied as a submenu for object commands only. For sketch commands it
      // falls through to the recursion below, which flattens matching items into the context menu.
      if (submenu == s.colorMenu && b.object) {
        // The -1 matches no group end, so the next separator depends on the change of source
        // alone.
        Separate(b, submenu, -1);
        auto* colours = new QMenu(action->text(), b.menu);
        AppendSwatches(colours);
        for (QAction* item : submenu->actions()) {
          uint16_t slot = 0;
          if (BelongsHere(item, b, &slot)) CopyItem(item, slot, colours, b);
        }
        for (QAction* item : colours->actions()) {
          // The new swatches take over the state last set by MenuSet_ShowColorMenuState.
          item->setEnabled(s.colorEnabled);
          if (IsSwatch(item)) b.originalIds[item] = item->data().toUInt();
        }
        b.menu->addMenu(colours);
        AddHeight(b, s.itemHeight);
        continue;
      }
      CopyMatchingItems(submenu, b);
      continue;
    }
    uint16_t slot = 0;
    if (!BelongsHere(action, b, &slot)) continue;
    Separate(b, source, UIC_GetAvailableCommandID(slot));
    CopyItem(action, slot, b.menu, b);
    AddHeight(b, s.itemHeight);
    if (action == b.defaultSource && !b.menu->actions().isEmpty()) {
      b.menu->setDefaultAction(b.menu->actions().last());
      b.defaultPlaced = true;
    }
  }
}

}  // namespace

// ---- item data

void MenuItemData_Pack(const OS_MenuItemData& data, void* bytes) {
  auto* b = static_cast<uint8_t*>(bytes);
  std::memset(b, 0, kUICMenuItemDataSize);
  auto put32 = [b](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, data.kind);
  put32(4, data.menu);
  b[8] = static_cast<uint8_t>(data.position);
  b[9] = static_cast<uint8_t>(data.position >> 8);
  for (int i = 0; i < kMenuItemTextUnits; ++i) {
    b[10 + 2 * i] = static_cast<uint8_t>(data.text[i]);
    b[11 + 2 * i] = static_cast<uint8_t>(data.text[i] >> 8);
  }
}

OS_MenuItemData MenuItemData_Unpack(const void* bytes) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  auto get32 = [b](int at) {
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
  };
  OS_MenuItemData data;
  data.kind = get32(0);
  data.menu = get32(4);
  data.position = static_cast<uint16_t>(b[8] | b[9] << 8);
  for (int i = 0; i < kMenuItemTextUnits; ++i) data.text[i] = static_cast<char16_t>(b[10 + 2 * i] | b[11 + 2 * i] << 8);
  return data;
}
// Guards the last text unit's end; a longer text field would otherwise write past the registry's
// block.
static_assert(10 + 2 * kMenuItemTextUnits <= kUICMenuItemDataSize);

OS_MenuItemData MenuItemData_OfSlot(uint16_t slot) {
  uint8_t bytes[kUICMenuItemDataSize];
  UIC_GetAvailableCommandMenuItemData(slot, bytes);
  return MenuItemData_Unpack(bytes);
}

// Gives a menu the same handle for as long as it lives. A new widget at the address of a dead one
// fails the guarded-pointer test and gets a fresh number, so an old handle cannot lead to it.
uint32_t MenuSet_HandleOf(QWidget* menu) {
  if (!menu) return 0;
  MenuState& s = State();
  if (const auto found = s.handleOf.find(menu); found != s.handleOf.end()) {
    const auto entry = s.handles.find(found->second);
    if (entry != s.handles.end() && entry->second == menu) return found->second;
  }
  // Forget the menus that went away now and then, so that the tables stay small.
  if (s.handles.size() > 2 * s.liveHandles + 64) {
    // Dead handles go first, then the reverse entries whose handle is gone. With 40 menus alive
    // after a sweep, the next one waits until the table holds more than 144.
    for (auto it = s.handles.begin(); it != s.handles.end();) it = it->second ? std::next(it) : s.handles.erase(it);
    for (auto it = s.handleOf.begin(); it != s.handleOf.end();)
      it = s.handles.count(it->second) ? std::next(it) : s.handleOf.erase(it);
    s.liveHandles = s.handles.size();
  }
  const uint32_t handle = s.nextHandle++;
  s.handles[handle] = menu;
  s.handleOf[menu] = handle;
  return handle;
}

// Null for handle 0, for an unknown handle and for a menu that has been destroyed. Callers must
// allow for that.
QWidget* MenuSet_WidgetOf(uint32_t handle) {
  const MenuState& s = State();
  const auto found = s.handles.find(handle);
  return found == s.handles.end() ? nullptr : found->second.data();
}

// Finds the item by its index, so the data fits only while nothing is inserted or removed in front
// of it.
QAction* MenuSet_ItemAction(const OS_MenuItemData& data) {
  QWidget* menu = MenuSet_WidgetOf(data.menu);
  if (!menu) return nullptr;
  const QList<QAction*> actions = menu->actions();
  return data.position < actions.size() ? actions[data.position] : nullptr;
}

// ---- the bar, start-up and shutdown

QMenuBar* MenuSet_LoadMenuBar() {
  auto* bar = new QMenuBar;
  for (const char* title : {"&File", "&Edit", "&Display"}) bar->addMenu(QString::fromUtf8(title))->addSeparator();
  QMenu* window = bar->addMenu(QStringLiteral("&Window"));
  window->addAction(QStringLiteral("&Cascade"))->setData(kMenuItemId_WindowCascade);
  window->addAction(QStringLiteral("&Tile"))->setData(kMenuItemId_WindowTile);
  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->addSeparator();
  help->addAction(QStringLiteral("&About Drafton..."))->setData(kMenuItemId_About);
  return bar;
}

bool MenuSet_Initialize() {
  MenuState& s = State();
  s.installed.reserve(256);
  s.accelerators.reserve(64);
  return true;
}

// Deletes the parentless menus and resets their pointers, so a second call finds nothing to free.
// The arc submenu is unhooked from its item before it is deleted.
void MenuSet_Terminate() {
  MenuState& s = State();
  if (s.arcAttached && s.arcItem) s.arcItem->setMenu(nullptr);
  s.arcAttached = false;
  delete s.arcSubmenu;
  s.arcSubmenu = nullptr;
  delete s.colorCopy;
  s.colorCopy = nullptr;
  delete s.commandSubmenu;
  s.commandSubmenu = nullptr;
  s.installed.clear();
  s.installed.shrink_to_fit();
  s.accelerators.clear();
  s.accelerators.shrink_to_fit();
  s.table.clear();
}

const uint8_t* MenuSet_GetBuiltInSet(uint32_t* size) {
  *size = sizeof kBuiltInMenuSet;
  return kBuiltInMenuSet;
}

// ---- install

int32_t InstallMacMenuSet(const void* blob, uint32_t size) {
  MenuState& s = State();
  if (const Port_MenuSetSink& sink = Port_State().menuSet) sink(blob, blob ? size : 0);
  InstallContext c{MenuSetReader(blob ? blob : kBuiltInMenuSet, blob ? size : sizeof kBuiltInMenuSet)};
  c.builtIn = blob == nullptr;
  s.textMenu = false;
  QMenuBar* bar = FindMenuBar();
  if (!bar) return kResult_Malformed;

  uint16_t itemCount = 0, menuCount = 0;
  try {
    // The set opens with three words: platform, number of menus, number of items. The two counts
    // are checked against the closing word once everything has been read.
    const uint16_t platform = c.in.Word();
    menuCount = c.in.Word();
    itemCount = c.in.Word();
    if (platform != kMenuSetMultiPlatform) {
      Porvane_Assert(!c.builtIn, 2, "InstallMacMenuSet() attempting to read a non-kMultiPlatform menuSet.");
      return kResult_Malformed;  // nothing was touched yet
    }
  } catch (const MenuSetMalformed&) {
    return kResult_Malformed;
  }

  UIC_DisposeAvailableCommands();
  ++s.generation;  // what was registered against the old slots is stale now
  if (!UIC_PreallocNewAvailableCommands(itemCount)) return kResult_NoSlots;
  s.accelerators.clear();
  // Comes after the slots are disposed and raises the generation again. From here on a failure can
  // no longer bring the former menus back.
  DisposeExistingMenus();

  char16_t accelerators[kAcceleratorStringUnits + 1] = {};
  const int32_t units = OS_GetStringAsUTF16(kInterfaceTextTable, 0, accelerators, kAcceleratorStringUnits + 1);
  c.accelerators.assign(accelerators, static_cast<size_t>(std::max(0, std::min(units, kAcceleratorStringUnits))));
  // Cuts the string at its first zero, so a command number beyond the real text reads as having no
  // shortcut.
  c.accelerators.resize(std::char_traits<char16_t>::length(c.accelerators.c_str()));

  try {
    ConsumeMenu(c, 0, bar, 0);
    const uint16_t checksum = c.in.Word();
    // The closing word must equal the sum of both counts: 9 menus and 80 items need 89. A sum
    // above 0xFFFF is refused even when the cut-down value agrees, as 0xFFFF + 2 would with 1.
    if (checksum != static_cast<uint16_t>(menuCount + itemCount) ||
        static_cast<uint32_t>(menuCount) + itemCount > 0xFFFF)
      return FailInstall(c);
  } catch (const MenuSetMalformed&) {
    return FailInstall(c);
  }
  const int32_t result = c.unavailable ? kResult_Unavailable : kResult_Installed;

  // Has to follow ConsumeMenu, since it sets the shortcuts on the recorded items.
  MenuSet_BuildAcceleratorTable();
  bar->update();
  // A set with command 99 or 100 gets one more slot for command 99, marked as the text bar kind
  // and without a menu item behind it.
  if (s.textMenu && EnsureFreeSlot()) {
    OS_MenuItemData bar99;
    bar99.kind = kMenuItemKind_TextBar;
    RegisterSlot(bar99, kCommand_TextStyle);
  }
  return result;
}

int32_t MenuSet_GetInstalledCount() { return static_cast<int32_t>(State().installed.size()); }
uint32_t MenuSet_GetInstallGeneration() { return State().generation; }

// ---- menu commands

void Win_SendMenuCommand(uint32_t id) {
  if (id >= kMenuItemId_FirstCommand && id <= kMenuItemId_LastCommand) {
    OS_ExecuteMenuCommand(static_cast<uint16_t>(id - kMenuItemId_FirstCommand));
    return;
  }
  if (Win_FrontEndApp* app = Win_GetFrontEndApp(); app && app->OnMenuCommand(id)) return;
  MenuState& s = State();
  if (id >= kMenuItemId_FirstCustomTransform && id <= kMenuItemId_LastCustomTransform) {
    OS_ApplyCustomTransformItem(static_cast<int32_t>(id - kMenuItemId_FirstCustomTransform));
  } else if ((id == kMenuItemId_ArcSector || id == kMenuItemId_ArcSegment) && s.arcItem) {
    // The interior chosen, then the command the submenu stands in for.
    gArcInteriorIsSector = id == kMenuItemId_ArcSector ? 1 : 0;
    // The item's own id leads back into this function, normally to the command range at its top.
    Win_SendMenuCommand(s.arcItem->data().toUInt());
  }
}

// Menu choices come back as a command message once the menu has closed, as they always did.
void MenuSet_ConnectCommand(QAction* action, uint32_t id) {
  QObject::connect(
      action, &QAction::triggered, qApp, [id] { Win_SendMenuCommand(id); }, Qt::QueuedConnection);
}

bool MenuSet_SlotFromMenuItemId(uint32_t id, uint16_t* slot) {
  *slot = static_cast<uint16_t>((id - kMenuItemId_FirstCommand) & 0xFFFF);
  // The slot is written in either case and counts only when the answer is true. An id below the
  // range wraps: 0x8FFF - 0x9000 gives 0xFFFF, which is above 8191 and is refused.
  return *slot <= 8191;
}

// ---- shortcuts

void MenuSet_RegisterAccelerator(uint16_t slot, char16_t key, QString& itemText, int32_t localCommand) {
  MenuSetAccelerator a{};
  a.id = kMenuItemId_FirstCommand + slot;
  a.key = key;
  // The key's case carries the Shift state: C means Ctrl+C, c means Ctrl+Shift+C, and a character
  // such as + goes with Alt.
  if (IsCapital(key)) {
    a.ctrl = 1;
  } else if (IsSmall(key)) {
    a.ctrl = a.shift = 1;
  } else if (IsAltKey(key)) {
    a.alt = 1;
  } else if (key != kKeyDelete) {
    a.ctrl = 1;
  }
  const int32_t family = UIC_GetCommandRow(localCommand).family;
  // Commands of families 5 to 7 get a second entry under the same id with the opposite Shift
  // state; secondEntry tells the two apart.
  a.shiftVariant = family >= 5 && family <= 7 ? 1 : 0;
  std::vector<MenuSetAccelerator>& list = State().accelerators;
  list.push_back(a);
  if (a.shiftVariant) {
    MenuSetAccelerator twin = a;
    twin.shift = a.shift ? 0 : 1;
    twin.secondEntry = 1;
    list.push_back(twin);
  }
  // Must come after the push, because the text is looked up in the list just extended.
  MenuSet_AppendShortcutText(a.id, itemText);
}

void MenuSet_AppendShortcutText(uint32_t id, QString& text) {
  const uint32_t shiftState = UIC_GetMenuContext() ? 1 : 0;
  for (const MenuSetAccelerator& a : State().accelerators) {
    // Where a command has two entries, the menu context selects the one to show; the first entry
    // that fits ends the search, so at most one shortcut is appended.
    if (a.id != id || (a.shiftVariant && a.secondEntry != shiftState)) continue;
    text += u'\t';
    if (IsCapital(a.key) || IsSmall(a.key)) {
      if (IsSmall(a.key) || a.secondEntry) text += MenuResourceString(kIDS_Shift);
      text += MenuResourceString(kIDS_Ctrl);
      text += QChar(IsSmall(a.key) ? static_cast<char16_t>(a.key - u'a' + u'A') : a.key);
    } else if (IsAltKey(a.key)) {
      text += MenuResourceString(kIDS_Alt) + KeyName(a.key);
    } else if (a.key == kKeyDelete) {
      text += MenuResourceString(kIDS_Del);
    } else {
      text += MenuResourceString(kIDS_Ctrl) + QChar(a.key);
    }
    return;
  }
}

bool MenuSet_FindAccelerator(char16_t key, uint32_t* id) {
  const std::vector<MenuSetAccelerator>& list = State().accelerators;
  // Searched from the back, so of two entries for one key the later registration wins. The
  // accelerator table settles a clash the other way round.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->key == key && it->alt) {
      *id = it->id;
      return true;
    }
  }
  return false;
}

bool MenuSet_FindCtrlAccelerator(int key, uint32_t* id) {
  return MenuSet_FindCtrlAccelerator(key, (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0, id);
}

bool MenuSet_FindCtrlAccelerator(int key, bool shiftDown, uint32_t* id) {
  if (key < 'A' || key > 'Z') return false;
  // Turns the key into the case the list uses: with Shift down, C is sought as c. The entry's own
  // Shift flag must agree as well.
  const char16_t sought = static_cast<char16_t>(shiftDown ? key - 'A' + 'a' : key);
  const std::vector<MenuSetAccelerator>& list = State().accelerators;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->key == sought && it->ctrl && (it->shift != 0) == shiftDown) {
      *id = it->id;
      return true;
    }
  }
  return false;
}

const std::vector<MenuSetAccelerator>& MenuSet_GetAccelerators() { return State().accelerators; }

// Stores the table only. It takes effect at the next MenuSet_BuildAcceleratorTable, which starts
// from this copy.
void MenuSet_SetFrameAccelerators(const std::vector<Win_Accelerator>& table) { State().frameTable = table; }

void MenuSet_BuildAcceleratorTable() {
  MenuState& s = State();
  // Starting afresh from the frame's entries undoes what an earlier set had taken over, so
  // repeated calls do not pile up.
  s.table = s.frameTable;
  const size_t frameEntries = s.table.size();
  for (const MenuSetAccelerator& a : s.accelerators) {
    QKeyCombination key;
    if (!TableKey(a, &key)) continue;
    // A frame entry of the same key is taken over; between two of the set's own shortcuts
    // the first keeps the key, as a table lookup would find it first.
    const auto same =
        std::find_if(s.table.begin(), s.table.end(), [key](const Win_Accelerator& e) { return e.key == key; });
    if (same == s.table.end())
      s.table.push_back(Win_Accelerator{key, a.id});
    else if (static_cast<size_t>(same - s.table.begin()) < frameEntries)
      same->id = a.id;
  }
  // The items carry their table entries as shortcuts, so Qt delivers them.
  std::unordered_map<uint32_t, QList<QKeySequence>> keys;
  for (const Win_Accelerator& entry : s.table)
    if (entry.id >= kMenuItemId_FirstCommand && entry.id <= kMenuItemId_LastCommand)
      keys[entry.id].append(QKeySequence(entry.key));
  for (const InstalledMenuItem& record : s.installed) {
    // Pop-ups, separators, context-menu copies and items already destroyed get no shortcuts.
    if (!(record.flags & kRecord_Item) || (record.flags & kRecord_Temporary) || !record.action) continue;
    const auto found = keys.find(record.commandId);
    // An item without a table entry gets an empty list, which also removes a shortcut it had from
    // an earlier build.
    record.action->setShortcuts(found == keys.end() ? QList<QKeySequence>{} : found->second);
  }
}

const std::vector<Win_Accelerator>& MenuSet_GetAcceleratorTable() { return State().table; }

bool MenuSet_TranslateAccelerator(QKeyCombination key, uint32_t* id) {
  for (const Win_Accelerator& entry : State().table) {
    if (entry.key == key) {
      *id = entry.id;
      return true;
    }
  }
  return false;
}

QAction* MenuSet_AppendMenuText(QMenu* menu, uint32_t id, const QString& text) {
  QString shown = text.left(255);
  // Qt reads a single & as the mark of the access key; doubling it makes the character itself
  // appear, so R&D is passed on as R&&D.
  shown.replace(u'&', QStringLiteral("&&"));
  QAction* action = menu->addAction(shown.left(255));
  action->setData(id);
  return action;
}

// ---- the colour menu

QMenu* MenuSet_GetColorMenu() { return State().colorCopy; }

void MenuSet_RefreshSwatchIcons(QMenu* menu) {
  if (!menu) return;
  const OS_Color* colours = OS_GetColorMenuColors();
  for (QAction* action : menu->actions())
    if (IsSwatch(action)) action->setIcon(SwatchIcon(colours[action->data().toUInt() - kMenuItemId_FirstSwatch]));
}
QMenu* MenuSet_GetInstalledColorMenu() { return State().colorMenu; }

// The last item of the menu stands for a colour that is not among the swatches. It is checked when
// the given colour matches none of them; a null colour leaves it unchecked.
void MenuSet_ShowColorMenuState(int32_t enabled, const uint32_t* colour) {
  MenuState& s = State();
  s.colorEnabled = enabled != 0;
  QMenu* menu = s.colorMenu;
  if (!menu) return;
  const QList<QAction*> items = menu->actions();
  for (QAction* item : items) item->setEnabled(s.colorEnabled);
  if (items.isEmpty()) return;
  bool other = false;
  if (colour) {
    const OS_Color* colours = OS_GetColorMenuColors();
    other = true;
    for (int32_t i = 0; i < kSwatchCount && other; ++i) other = !OS_ColorsEqual(colours[i], *colour);
  }
  QAction* last = items.last();
  last->setCheckable(other);
  last->setChecked(other);
}

// ---- the arc-interior submenu

void AttachArcInteriorSubmenu(const OS_MenuItemData& item, uint16_t textID, bool attach) {
  MenuState& s = State();
  if (!attach) {
    if (s.arcAttached && s.arcItem) s.arcItem->setMenu(nullptr);
    s.arcAttached = false;
    s.arcSaved = OS_MenuItemData{};
    return;
  }
  QAction* action = MenuSet_ItemAction(item);
  if (!action) {
    Porvane_Assert(0, 1, "mnuset_w failed in AttachArcInteriorSubmenu.");
    return;
  }
  if (s.arcAttached && s.arcItem && s.arcItem != action) s.arcItem->setMenu(nullptr);
  const bool plural = textID == 18;
  if (!s.arcSubmenu) {
    s.arcSubmenu = new QMenu;
    s.arcSubmenu->addAction(QString())->setData(kMenuItemId_ArcSector);
    s.arcSubmenu->addAction(QString())->setData(kMenuItemId_ArcSegment);
    // Done once, when the submenu is made. It is reused by later calls, and connecting again would
    // send each choice several times.
    for (QAction* choice : s.arcSubmenu->actions()) ConnectDispatch(choice, choice->data().toUInt());
  }
  char16_t text[kMenuTitleUnits] = {};
  OS_GetStringAsUTF16(kCommandTextTable, plural ? 233 : 232, text, kMenuTitleUnits);
  QString sector = QString::fromUtf16(text);
  // The sector choice shows the shortcut of the item that the submenu stands in for; the segment
  // choice gets none.
  MenuSet_AppendShortcutText(action->data().toUInt(), sector);
  OS_GetStringAsUTF16(kCommandTextTable, plural ? 235 : 234, text, kMenuTitleUnits);
  const QList<QAction*> choices = s.arcSubmenu->actions();
  choices[0]->setText(sector);
  choices[0]->setEnabled(true);
  choices[1]->setText(QString::fromUtf16(text));
  action->setMenu(s.arcSubmenu);
  s.arcItem = action;
  s.arcSaved = item;
  s.arcAttached = true;
  // Each attach returns to the sector, so the shortcut and the first choice agree until the user
  // picks the segment.
  gArcInteriorIsSector = 1;
}

bool MenuSet_ArcInteriorAttached() { return State().arcAttached; }

// ---- the context menu

QPoint MenuSet_ContextMenuPlace(QPoint cursor, int upToDefault, int total, int itemHeight, int workBottom) {
  const int d = upToDefault - itemHeight / 2;
  int top = 0;
  int shift = 0;
  if (d < cursor.y()) {
    top = cursor.y() - d;
    if (top + total + kContextMenuMargin >= workBottom) {
      top = workBottom - total - kContextMenuMargin;
      shift = kContextMenuShift;
    }
  } else {
    shift = kContextMenuShift;
  }
  return QPoint(cursor.x() - 1 + shift, top);
}

void MenuSet_ContextMenuClick(int32_t sketchCommands, int32_t objectCommands) {
  // Exactly one of the two requests must be set; both or neither is reported and shows nothing.
  if (!sketchCommands && !objectCommands) {
    Porvane_Assert(0, 1, "OS_ContextMenuClick() called with an empty request. That's foolish!");
    return;
  }
  if (sketchCommands && objectCommands) {
    Porvane_Assert(0, 1, "Trying to put both sketch and object commands on context menu.");
    return;
  }
  OS_SetCursor(kSketchCursor_Arrow);
  MenuState& s = State();
  // Before UIC_UpdateStaleCommands, so the slots added for the hidden submenu are in the pool when
  // the commands are updated.
  BuildCommandSubmenu();
  UIC_UpdateStaleCommands();
  MeasureHeights();
  QMenuBar* bar = gMenuBar;
  if (!bar) return;

  std::vector<QWidget*> sources;
  for (QAction* top : bar->actions())
    if (top->menu()) sources.push_back(top->menu());
  if (s.commandSubmenu) sources.push_back(s.commandSubmenu);

  QMenu menu;
  ContextBuild b{&menu, sketchCommands != 0, objectCommands != 0};
  // Marks where the temporary records begin; everything from this index on is dropped after the
  // menu closes.
  b.recordsBefore = s.installed.size();
  // The default is settled over all sources before any copying starts, because upToDefault must
  // stop growing at the right item.
  for (QWidget* source : sources) FindDefaultItem(source, b);
  for (QWidget* source : sources) CopyMatchingItems(source, b);

  uint32_t chosenId = 0;
  const uint32_t generation = s.generation;
  if (!menu.actions().isEmpty()) {
    const QPoint cursor = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const int workBottom = screen ? screen->availableGeometry().bottom() : 32767;
    // Without a default item the whole height is used, which brings the last item to the cursor.
    const QPoint at = MenuSet_ContextMenuPlace(cursor, b.defaultPlaced ? b.upToDefault : b.total, b.total,
                                               s.itemHeight, workBottom);
    if (QAction* chosen = Port_ExecMenu(&menu, at)) {
      const auto found = b.originalIds.find(chosen);
      if (found != b.originalIds.end()) chosenId = found->second;
    }
  }
  // Nothing of the menu outlives it: its records and its slots go, last first. A set
  // installed while the menu was open (a queued command) has taken them down already.
  menu.clear();
  // Opening the menu ran an event loop in which another set may have been installed. The saved
  // record count, the temporary slot numbers and the chosen id would then belong to the old
  // install, so the choice is dropped too.
  if (s.generation != generation) return;
  s.installed.resize(std::min(s.installed.size(), b.recordsBefore));
  for (auto it = b.temporarySlots.rbegin(); it != b.temporarySlots.rend(); ++it) UIC_RemoveAvailableCommand(*it);
  // The choice runs as the item it copies, once the menu and its slots are gone.
  if (chosenId) Win_SendMenuCommand(chosenId);
}
