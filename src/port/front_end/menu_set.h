// Menus built from menu sets. A menu set (porvane/uicommnd/menu_set_reader.h) is installed
// into the frame's menu bar: its pop-ups are found by title or made, every command item is
// registered as an available command of the registry (its QAction's data is 0x9000 + slot),
// its shortcuts are recorded, and everything it inserted is remembered so that the next
// install takes exactly that down again. The module also owns the colour menu, the
// arc-interior submenu and the context menu of a right click.
//
// Item data: the platform's part of an available command (kUICMenuItemDataSize bytes), read
// and written only through OS_MenuItemData below. It names its menu by a handle that goes
// stale, never dangling, when the menu is deleted.
#pragma once

#include <QKeyCombination>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

constexpr uint32_t kMenuItemId_FirstCommand = 0x9000;  // + slot
constexpr uint32_t kMenuItemId_LastCommand = 0xAFFF;
constexpr uint32_t kMenuItemId_Separator = 0xFFFF;
constexpr uint32_t kMenuItemId_FirstSwatch = 32859;  // sixteen colour swatches
constexpr uint32_t kMenuItemId_ArcSector = 32895;
constexpr uint32_t kMenuItemId_ArcSegment = 33896;
constexpr uint32_t kMenuItemId_FirstCustomTransform = 3201;  // + index
constexpr uint32_t kMenuItemId_LastCustomTransform = 3399;
constexpr uint32_t kMenuItemId_WindowCascade = 57650;
constexpr uint32_t kMenuItemId_WindowTile = 57651;
constexpr uint32_t kMenuItemId_About = 57664;

// Item kinds of OS_MenuItemData.
constexpr uint32_t kMenuItemKind_Menu = 0;     // an item of a menu
constexpr uint32_t kMenuItemKind_TextBar = 1;  // the text format bar's command 99
constexpr uint32_t kMenuItemKind_TextMenu = 2; // the Text submenu of command 99
constexpr int32_t kMenuItemTextUnits = 19;

struct OS_MenuItemData {
  uint32_t kind = kMenuItemKind_Menu;
  uint32_t menu = 0;  // handle of the menu (or bar) holding the item, 0 for none
  uint16_t position = 0;
  char16_t text[kMenuItemTextUnits] = {};  // a prefix of the item's text, not terminated
};
// Between the registry's bytes and the record, field by field.
void MenuItemData_Pack(const OS_MenuItemData& data, void* bytes);
OS_MenuItemData MenuItemData_Unpack(const void* bytes);
OS_MenuItemData MenuItemData_OfSlot(uint16_t slot);
// A handle for the menu or bar (the same one for the same widget while it lives); the widget
// of a handle, or none once it was deleted.
uint32_t MenuSet_HandleOf(QWidget* menu);
QWidget* MenuSet_WidgetOf(uint32_t handle);
// The item at the data's position in its menu, or none.
QAction* MenuSet_ItemAction(const OS_MenuItemData& data);

// The bar that menu sets go into (set by the shell before an install; made from the bar
// resource when none is set), and the window that shows it.
extern QMenuBar* gMenuBar;
// Set by the main frame while one of its menus is open: item texts are rebuilt then.
extern int32_t gWinInMenuDisplayLoop;
// The enabled state the text menus last had (kept by embellishment 12); the main frame
// enables the font menu by it.
extern int32_t gTextMenusEnabled;

// The bar before any install: File, Edit and Display each with a placeholder separator,
// Window with Cascade and Tile, Help with a separator and the about item (ids in data).
QMenuBar* MenuSet_LoadMenuBar();

// Start-up and shutdown of the module (from OS_Initialize and OS_Terminate).
bool MenuSet_Initialize();
void MenuSet_Terminate();

// The built-in set, 652 bytes of constant data.
const uint8_t* MenuSet_GetBuiltInSet(uint32_t* size);

// Every menu choice goes here, as a command message to the frame: 0x9000 + slot runs the
// registered command; other ids go to the application (Win_FrontEndApp::OnMenuCommand),
// and custom-transformation ids it leaves are applied here.
void Win_SendMenuCommand(uint32_t id);
// Choosing the item sends id as its command message, once the menu has closed.
void MenuSet_ConnectCommand(QAction* action, uint32_t id);
// id - 0x9000 taken modulo 65536 into *slot; valid when at most 8191.
bool MenuSet_SlotFromMenuItemId(uint32_t id, uint16_t* slot);

// Shortcuts.
struct MenuSetAccelerator {
  uint32_t id;
  char16_t key;           // as it stands in the accelerator string
  uint32_t shiftVariant;  // the command's family is 5, 6 or 7
  uint32_t secondEntry;   // the Shift-inverted twin of a shift-variant shortcut
  uint32_t ctrl, alt, shift;
};
// Registers the shortcut of the item of slot for the key character and appends its text to
// the item text.
void MenuSet_RegisterAccelerator(uint16_t slot, char16_t key, QString& itemText, int32_t localCommand);
// Appends the item's shortcut text ("\t" and the keys) under the menus' current Shift state.
void MenuSet_AppendShortcutText(uint32_t id, QString& text);
// The Alt shortcut of a key character, searched from the last to the first.
bool MenuSet_FindAccelerator(char16_t key, uint32_t* id);
// The Ctrl shortcut of 'A' to 'Z' (a Qt key), with the Shift state held now or the one given.
bool MenuSet_FindCtrlAccelerator(int key, uint32_t* id);
bool MenuSet_FindCtrlAccelerator(int key, bool shiftDown, uint32_t* id);
const std::vector<MenuSetAccelerator>& MenuSet_GetAccelerators();

// The frame's accelerator table: the frame's own entries, then the installed set's. The set's
// entries are also the QAction shortcuts of their items.
struct Win_Accelerator {
  QKeyCombination key;
  uint32_t id;
};
// The frame's own entries, which every build starts from.
void MenuSet_SetFrameAccelerators(const std::vector<Win_Accelerator>& table);
void MenuSet_BuildAcceleratorTable();
const std::vector<Win_Accelerator>& MenuSet_GetAcceleratorTable();
// The command of a key in the table, as the frame's key routing asks.
bool MenuSet_TranslateAccelerator(QKeyCombination key, uint32_t* id);

// Menus whose texts are user data: every "&" doubled, at most 255 units.
QAction* MenuSet_AppendMenuText(QMenu* menu, uint32_t id, const QString& text);

// The colour menu's copy (a drop-down of the format bar and the colour command), or none.
QMenu* MenuSet_GetColorMenu();
// The swatches of the menu (none are ignored) show the colour menu's colours as they are now.
void MenuSet_RefreshSwatchIcons(QMenu* menu);
// The installed colour menu, or none.
QMenu* MenuSet_GetInstalledColorMenu();
// Enables or greys every item of the colour menu; checks its last item when colour (if
// any) matches none of the sixteen colours.
void MenuSet_ShowColorMenuState(int32_t enabled, const uint32_t* colour);

// Replaces the item by the arc-interior submenu (attach) or restores it.
void AttachArcInteriorSubmenu(const OS_MenuItemData& item, uint16_t textID, bool attach);
bool MenuSet_ArcInteriorAttached();

// The context menu of a right click (exactly one of the flags set).
void MenuSet_ContextMenuClick(int32_t sketchCommands, int32_t objectCommands);
// Where the context menu opens: its default item (the heights of the items up to and
// including it, or of all items) centred on the cursor, the menu kept above the work area's
// bottom; a menu that cannot be centred opens 21 pixels to the right.
QPoint MenuSet_ContextMenuPlace(QPoint cursor, int upToDefault, int total, int itemHeight, int workBottom);

// What the last install left: its records (items and pop-ups it inserted), in order.
int32_t MenuSet_GetInstalledCount();
// The anchor of the custom-transformation list (command 139), when a set placed it.
bool MenuSet_GetCustomTransformAnchor(OS_MenuItemData* anchor);
// Counts of installs, for those that must know whether menus changed under them.
uint32_t MenuSet_GetInstallGeneration();
