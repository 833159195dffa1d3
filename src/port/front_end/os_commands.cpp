// The registry's platform services: each registered item's appearance carried into its
// menu item, the custom-transformation list at the end of the menu of command 139, and the
// file commands that the frame carries out.
//
// An item is found by the menu handle and position of its item data; an item whose menu is
// gone is left alone. Selections that contradict an embellishment are contract violations
// of the appearance procedures: the selection is logged before the report.
#include <QAction>
#include <QMenu>
#include <QPointer>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gobjdefs/genus_names.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "mfs/mfs_template_params.h"
#include "port/front_end/menu_set.h"
#include "port/system/port_state.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_commands.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_strings.h"
#include "porvane/os_services.h"
#include "porvane/string_tables.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/selection_cache.h"
#include "scripts/script_view.h"
#include "sketch/sketch.h"
#include "transfrm/custom_transforms.h"
#include "undo/undo.h"

namespace {

constexpr int32_t kMenuTextTable = 1;
constexpr int32_t kTemplateUnits = 256;
// Leaves out the terminator, unlike kTemplateUnits; the buffer is declared one unit larger, so
// both buffers hold 256 units.
constexpr int32_t kTextUnits = 255;
constexpr int32_t kTransformNameUnits = 256;
constexpr int32_t kCustomTransformShortcuts = 9;

// The embellishments that change more than an item's text, or are routed elsewhere. The rest
// appear as plain numbers in EmbellishedText.
constexpr int16_t kEmb_TextMenus = 12;
constexpr int16_t kEmb_ArcInterior = 13;
constexpr int16_t kEmb_CustomTransformList = 15;

constexpr uint32_t kID_AppAbout = 57664;
constexpr uint32_t kID_FileNew = 57600;
constexpr uint32_t kID_FileOpen = 57601;
constexpr uint32_t kID_FileSave = 57603;
constexpr uint32_t kID_FileSaveAs = 57604;
constexpr uint32_t kID_SaveAsWebPage = 33903;
constexpr uint32_t kID_FilePrintSetup = 57606;
constexpr uint32_t kID_FilePrint = 57607;
constexpr uint32_t kID_FilePrintPreview = 57609;

constexpr int32_t kFirstPolygonGenus = 44;  // + the number of vertices

// The items can outnumber the transforms by one: three transforms below other entries give four
// items, separator first. The pointers turn null when a menu deletes its actions, so they must be
// tested before use. The enabled state outlives a rebuild and is applied to the new items.
struct CustomTransformList {
  bool anchored = false;
  OS_MenuItemData anchor;
  std::vector<QPointer<QAction>> items;  // separator included
  int32_t transforms = 0;
  bool enabled = true;
};

CustomTransformList& List() {
  static CustomTransformList list;
  return list;
}

// One template parameter. Its place in the vector decides which it fills: the first is ^A, the
// second ^B.
struct GenusName {
  int32_t genus;
  bool plural;
};

// The selection, for the log before a contract report.
void LogSelection(const char* what) {
  std::string text;
  int32_t n = 0;
  for (GObj g = gSketch ? gSketch->selectionHead : kNullMemRef; g; g = GObj_Deref(g)->nextSelected) {
    // Each object is written as kind/genus with a space between objects, so two objects might read
    // "1/3 2/15".
    char one[48];
    std::snprintf(one, sizeof one, "%s%d/%d", n++ ? " " : "", static_cast<int>(GObj_Deref(g)->kind),
                  static_cast<int>(GObj_Deref(g)->genus));
    text += one;
  }
  Log_AppendEntry("Affordance", what, text.c_str());
}

int32_t DisplayGenus(GObj g) { return Sketch_GetGObjDisplayGenus(g); }

// ^A of the single selection and ^B of its object parents.
void SelectionAndParentGroup(std::vector<GenusName>& names) {
  int32_t genus = 0, count = 0;
  UIC_GetSelectionCount(&genus, &count);
  const GObj only = gSketch ? gSketch->selectionHead : kNullMemRef;
  // The count comes from the selection cache and the object from the sketch's list, so both are
  // checked. After the report two names are still filled in, from the selection's common genus, so
  // that the template gets both parameters.
  if (count != 1 || !only) {
    Porvane_Assert(0, 1, "uicom_w:selectionAndParentGroup_Embellishment() assumed it had a single-selection!");
    names = {{genus, count >= 2}, {genus, false}};
    return;
  }
  int32_t common = 0, parents = 0;
  for (int32_t i = 0;; ++i) {
    const GObj parent = GObj_GetParent(only, i);
    if (!parent) break;
    const int32_t g = DisplayGenus(parent);
    // Parents outside gObject_Genus affect neither the common genus nor the plural. The test reads
    // the stored genus, while the name uses the display genus.
    if (!Genus_IsA(GObj_Deref(parent)->genus, gObject_Genus)) continue;
    // The old count is tested: the first accepted parent sets the genus, and later ones are merged
    // into it. Two accepted parents leave the count at 2, which makes ^B plural.
    common = parents++ ? commonGenus_UTIL(g, common) : g;
  }
  names = {{DisplayGenus(only), false}, {common, parents >= 2}};
}

// ^A the one point (or picture) of the selection, ^B the others.
void PointAndRemainingSelection(int32_t kind, std::vector<GenusName>& names) {
  GObj special = kNullMemRef;
  int32_t common = 0, others = 0;
  bool twice = false;
  for (GObj g = gSketch ? gSketch->selectionHead : kNullMemRef; g; g = GObj_Deref(g)->nextSelected) {
    if (GObj_Deref(g)->kind == kind) {
      // Remembers that a second object of the kind turned up; the last one found then supplies ^A.
      twice = twice || special != kNullMemRef;
      special = g;
    } else {
      common = others++ ? commonGenus_UTIL(DisplayGenus(g), common) : DisplayGenus(g);
    }
  }
  if (twice) LogSelection("pointAndRemainingSelection");
  Porvane_Assert(!twice, 2, "uicom_w:pointAndRemainingSelection_Embellishment found 2 points.");
  if (!others) LogSelection("pointAndRemainingSelection");
  Porvane_Assert(others > 0, 2, "uicom_w: pointAndRemainingSelection_Embellishment found no non-point selections.");
  // With no object of the kind, ^A gets genus 0. One other object gives a singular ^B, two or more
  // a plural one.
  names = {{special ? DisplayGenus(special) : 0, false}, {common, others >= 2}};
}

void RemainingNonvalueGenus(std::vector<GenusName>& names) {
  int32_t common = 0, count = 0;
  for (GObj g = gSketch ? gSketch->selectionHead : kNullMemRef; g; g = GObj_Deref(g)->nextSelected) {
    // Measurements are passed over, so a selection of two segments and a measurement is named as
    // two segments, in the plural.
    if (Genus_IsA(GObj_Deref(g)->genus, UniMeasure_Genus)) continue;
    common = count++ ? commonGenus_UTIL(DisplayGenus(g), common) : DisplayGenus(g);
  }
  if (!count) LogSelection("RemainingNonvalueGenus");
  Porvane_Assert(count > 0, 2, "uicom_w: RemainingNonvalueGenus_Embellishment found no non-point selections.");
  names = {{common, count >= 2}};
}

// The item's text for the embellishment, and whether it is checked.
QString EmbellishedText(uint16_t textID, int16_t embellishment, bool* checked) {
  // Reads the template from the menu text table, gathers up to two genus names as the
  // embellishment asks, and substitutes them. The check mark is a result of the embellishment
  // alone, not of the action's present state.
  char16_t templ[kTemplateUnits] = {};
  OS_GetStringAsUTF16(kMenuTextTable, textID, templ, kTemplateUnits);
  *checked = false;
  std::vector<GenusName> names;
  int32_t genus = 0, count = 0;
  switch (embellishment) {
    // These leave the names empty, so the template is returned as it stands.
    case 0:
    case 11:
    case kEmb_TextMenus:
    case kEmb_ArcInterior: break;
    // Same text as 1 and 4, with a check mark.
    case 3: *checked = true; [[fallthrough]];
    case 1:
    case 4:
      UIC_GetSelectionCount(&genus, &count);
      names = {{genus, count >= 2}};
      break;
    case 2:
      // Counts the selection pools instead of the selection itself.
      UIC_GetSelectionPoolCounts(&genus, &count);
      names = {{genus, count >= 2}};
      break;
    case 5: {
      // The undo module fills the template in place, so this case returns without the genus
      // substitution below.
      Undo_SubstituteMenuParams(templ, kTemplateUnits, textID);
      return QString::fromUtf16(templ);
    }
    case 6: SelectionAndParentGroup(names); break;
    case 7: PointAndRemainingSelection(PointKind, names); break;
    case 8: PointAndRemainingSelection(PictureKind, names); break;
    case 9:
      UIC_GetSelectionCount(&genus, &count);
      // The selection count is taken as the number of vertices: 5 selected objects give genus 44 +
      // 5 = 49.
      names = {{kFirstPolygonGenus + count, false}};
      break;
    case 10: *checked = true; break;
    case 14: RemainingNonvalueGenus(names); break;
    case 16: names = {{Axis_Genus, false}}; break;
    default:
      Porvane_AssertFormatted(0, 1, embellishment, "OS_UpdateCommandAffordance() called with unknown embellishment");
      break;
  }
  if (names.empty()) return QString::fromUtf16(templ);
  // Holds two parameters, the most that the cases above produce. A case with three names needs a
  // larger array, since the count passed below is names.size().
  TemplateParameter params[2] = {};
  for (size_t i = 0; i < names.size() && i < 2; ++i)
    params[i] = TemplateParameter{kParam_GenusName, names[i].genus, names[i].plural ? 1 : 0, nullptr};
  char16_t text[kTextUnits + 1] = {};
  UTF16_SubstituteParametersByArray(templ, text, params, static_cast<int32_t>(names.size()), kTextUnits);
  return QString::fromUtf16(text);
}

void ApplyListEnabled() {
  CustomTransformList& list = List();
  for (const QPointer<QAction>& item : list.items)
    if (item) item->setEnabled(list.enabled);
}

void TakeListDown() {
  CustomTransformList& list = List();
  // Deleting an action also removes it from its menu. An action that went with its menu reads as
  // null here, and deleting null does nothing.
  for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) delete it->data();
  list.items.clear();
  list.transforms = 0;
}

void UIC_PostMenuCommand(uint32_t id) { Win_SendMenuCommand(id); }

}  // namespace

// Removes the items placed at the former anchor and copies the new one. Nothing is shown there
// until OS_CustomTransform_RebuildTransformList runs; with a null anchor that call returns at
// once.
void MenuSet_NoteCustomTransformAnchor(const OS_MenuItemData* anchor) {
  CustomTransformList& list = List();
  TakeListDown();
  list.anchored = anchor != nullptr;
  list.anchor = anchor ? *anchor : OS_MenuItemData{};
}

// ---- affordance

void OS_UpdateAffordance(uint16_t slot, uint16_t textID, int16_t embellishment, int16_t oldEmbellishment,
                         int32_t enabled, int32_t textChanged) {
  // The sink sees each update before it is routed, including those whose item has no menu.
  if (const Port_AffordanceSink& sink = Port_State().affordance)
    sink(Port_AffordanceUpdate{slot, textID, embellishment, oldEmbellishment, enabled, textChanged});
  // This embellishment stands for the whole list, so the slot's own item is not looked up and just
  // the enabled state is used.
  if (embellishment == kEmb_CustomTransformList) {
    OS_SetCustomTransformListEnabled(enabled);
    return;
  }
  const OS_MenuItemData item = MenuItemData_OfSlot(slot);
  if (item.kind == kMenuItemKind_TextBar) {
    OS_UpdateTextPaletteAffordance(slot, textID, embellishment, oldEmbellishment, enabled);
    return;
  }
  OS_UpdateCommandAffordance(slot, textID, embellishment, oldEmbellishment, enabled, textChanged);
}

void OS_UpdateCommandAffordance(uint16_t slot, uint16_t textID, int16_t embellishment, int16_t oldEmbellishment,
                                int32_t enabled, int32_t textChanged) {
  OS_MenuItemData item = MenuItemData_OfSlot(slot);
  // Registered without a menu item, or its menus were taken away with their bar.
  if (!MenuSet_WidgetOf(item.menu)) return;
  QAction* action = MenuSet_ItemAction(item);
  if (!action) {
    Porvane_AssertFormatted(0, 1, 0, "uicom_w failed in GetMenuItemInfo with error code %d.");
    return;
  }
  // Items of this kind take the enabled state alone; their text and check mark are left as they
  // are.
  if (item.kind == kMenuItemKind_TextMenu) {
    action->setEnabled(enabled != 0);
    return;
  }
  bool checked = false;
  // Text and check mark are worked out when the text changed or a menu is being displayed.
  // Otherwise the text stays empty, and the steps below that depend on it are skipped.
  const bool rebuilt = textChanged || gWinInMenuDisplayLoop;
  QString text;
  if (rebuilt) text = EmbellishedText(textID, embellishment, &checked);
  // Together with the next line this updates the flag when an item enters, keeps or leaves the
  // embellishment. Updates of other items do not touch it.
  if (embellishment == kEmb_TextMenus) gTextMenusEnabled = enabled ? 1 : 0;
  if (oldEmbellishment == kEmb_TextMenus) gTextMenusEnabled = enabled ? 1 : 0;
  // Leaving the embellishment detaches the submenu even when the text is not rebuilt, whereas
  // attaching needs a rebuild.
  if (oldEmbellishment == kEmb_ArcInterior && embellishment != kEmb_ArcInterior)
    AttachArcInteriorSubmenu(item, textID, false);
  if (rebuilt && embellishment == kEmb_ArcInterior) AttachArcInteriorSubmenu(item, textID, true);
  if (!text.isEmpty() && item.kind == kMenuItemKind_Menu) {
    const qsizetype n = std::min<qsizetype>(text.size(), kMenuItemTextUnits);
    // Cleared first so that a shorter text leaves no tail of the previous one. The record holds at
    // most kMenuItemTextUnits units, while the action gets the whole text.
    std::memset(item.text, 0, sizeof item.text);
    for (qsizetype i = 0; i < n; ++i) item.text[i] = text.at(i).unicode();
    uint8_t bytes[kUICMenuItemDataSize];
    // The item is a local copy, so its new text reaches the registry only by being packed and
    // stored.
    MenuItemData_Pack(item, bytes);
    UIC_SetAvailableCommandMenuItemData(slot, bytes);
    // Comes after the record is stored, so what is appended here shows in the menu but is not part
    // of the registry's text.
    if (embellishment != kEmb_ArcInterior) MenuSet_AppendShortcutText(kMenuItemId_FirstCommand + slot, text);
    action->setText(text);
  }
  action->setEnabled(enabled != 0);
  // Without a rebuild, checked is merely its initial false, and applying it would clear a valid
  // check mark. Checkable is set first because Qt ignores setChecked on an action that is not
  // checkable.
  if (rebuilt) {
    action->setCheckable(checked);
    action->setChecked(checked);
  }
}

void OS_GetMenuItemTextWithoutShortcut(uint16_t slot, uint16_t textID, char* text, int32_t capacity) {
  if (capacity <= 0) return;
  // The slot is checked against the count before its item data is read. An invalid slot or a
  // missing action falls back to the string table.
  QAction* action = slot < UIC_GetAvailableCommandCount() ? MenuSet_ItemAction(MenuItemData_OfSlot(slot)) : nullptr;
  if (!action) {
    GetOS_StringAsCStringOptionallyAsserting(kMenuTextTable, textID, text, capacity, 0);
  } else {
    const QByteArray utf8 = action->text().section(u'\t', 0, 0).toUtf8();
    // Counts UTF-8 bytes, leaving room for the terminator: a capacity of 64 allows 63 bytes, and
    // 255 is the most for larger buffers.
    const int32_t n = std::min<int32_t>({static_cast<int32_t>(utf8.size()), capacity - 1, 255});
    std::memcpy(text, utf8.constData(), static_cast<size_t>(n));
    text[n] = '\0';
  }
  // Needed for the string table's text, which may still carry its shortcut; the action's text was
  // already cut at the tab.
  if (char* tab = std::strchr(text, '\t')) *tab = '\0';
}

// ---- the custom-transformation list

void OS_CustomTransform_RebuildTransformList(int32_t count) {
  CustomTransformList& list = List();
  if (!list.anchored) return;
  // Done before the count is looked at, so a count of 0 removes the old items and adds none.
  TakeListDown();
  QWidget* menu = MenuSet_WidgetOf(list.anchor.menu);
  if (!menu || count <= 0) return;
  int position = list.anchor.position;
  // Inserts at the running position, reading the actions anew since each insertion shifts them.
  // With the anchor at 5 in a menu of 5 entries, the separator is appended at 5 and the first
  // transform at 6. A null "before" action makes Qt append.
  auto insert = [&](QAction* action) {
    const QList<QAction*> actions = menu->actions();
    menu->insertAction(position < actions.size() ? actions[position] : nullptr, action);
    ++position;
    list.items.push_back(action);
  };
  // A list at the very top of the menu has nothing to be separated from.
  if (position != 0) {
    QAction* separator = new QAction(menu);
    separator->setSeparator(true);
    insert(separator);
  }
  for (int32_t k = 0; k < count; ++k) {
    char16_t name[kTransformNameUnits + 1] = {};
    CustomTransform_GetName(k, name);
    // The buffer has one unit more than the name limit, so the name is terminated even if it fills
    // all 256 units.
    name[kTransformNameUnits] = 0;
    // Names are user data: an ampersand is a character, not a mnemonic.
    QString text = QString::fromUtf16(name).replace(u'&', QStringLiteral("&&"));
    // The index counts from 0 and the shortcut from 1: index 0 shows Ctrl+1, index 8 shows Ctrl+9,
    // and the tenth transform shows none.
    if (k < kCustomTransformShortcuts) text += QStringLiteral("\tCtrl+") + QString::number(k + 1);
    // The id carries the transform's index as its offset from the first id.
    const uint32_t id = kMenuItemId_FirstCustomTransform + static_cast<uint32_t>(k);
    QAction* action = new QAction(text, menu);
    action->setData(id);
    MenuSet_ConnectCommand(action, id);
    insert(action);
    ++list.transforms;
  }
  // New actions start out enabled, so the remembered state must be applied after each rebuild.
  ApplyListEnabled();
}

// The state is kept even while the list is empty, and the next rebuild applies it.
void OS_EnableCustomTransformItems(int32_t enabled) {
  List().enabled = enabled != 0;
  ApplyListEnabled();
}

void OS_SetCustomTransformListEnabled(int32_t enabled) {
  if (!List().anchored) return;
  OS_EnableCustomTransformItems(enabled);
}

// Returns the number of menu items, separator included; the transforms alone go to the optional
// out parameter.
int32_t OS_GetCustomTransformListCount(int32_t* transforms) {
  if (transforms) *transforms = List().transforms;
  return static_cast<int32_t>(List().items.size());
}

void OS_ApplyCustomTransformItem(int32_t n) {
  // Checked against the transforms last put in the menu, so a command that arrives after the list
  // was taken down does nothing.
  if (n < 0 || n >= List().transforms) return;
  // A named local, so that it lasts until the transform has been applied.
  const ActiveSketch active(gFrontmostSketch);
  CustomTransform_ApplyTransformToSelection(n);
}

// ---- commands the frame carries out

void UIC_OpenFile_actionProc(int32_t) {
  // Stepping is stopped before the command is sent, so the script view is no longer stepping when
  // the frame acts on it.
  ScriptView_StopSteppingIfStepping();
  UIC_PostMenuCommand(kID_FileOpen);
}

void UIC_SaveFile_actionProc(int32_t argument) {
  // 0 saves and 1 saves under another name. If execution goes on after the report, any other value
  // is treated like 1.
  Porvane_Assert(argument == 0 || argument == 1, 2, "UIC_SaveFile_actionProc was passed an unknown argument.");
  UIC_PostMenuCommand(argument == 0 ? kID_FileSave : kID_FileSaveAs);
}

void UIC_NewFile_actionProc(int32_t) {
  ScriptView_StopSteppingIfStepping();
  UIC_PostMenuCommand(kID_FileNew);
}

void UIC_SaveAsWebPage_actionProc(int32_t) { UIC_PostMenuCommand(kID_SaveAsWebPage); }

// The about window belongs to the application, which shows it for its About command.
void UIC_About_actionProc(int32_t) { UIC_PostMenuCommand(kID_AppAbout); }

// The printing commands only post work to the frame, whose print command runs the print
// dialog and the view's print loop.
void OS_Print(int32_t) { UIC_PostMenuCommand(kID_FilePrint); }
void OS_PrintPreview(int32_t) { UIC_PostMenuCommand(kID_FilePrintPreview); }
void OS_PrintSetup(int32_t) { UIC_PostMenuCommand(kID_FilePrintSetup); }

void UIC_MemoryStressTest_actionProc(int32_t) { OS_ShowOutOfMemoryDialog(); }

void UIC_CloseFile_actionProc(int32_t argument) { OS_CloseFrontDocumentWindow(argument); }

void UIC_ArcInteriors_actionProc(int32_t argument) { OS_ConstructArcInterior(argument); }
