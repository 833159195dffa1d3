/*
 * Lays out the Object, Label and Value pages from constant templates and moves values between
 * their controls and the core's DlgControl entries. A pass with dx.save false loads entries into
 * controls, and one with it true writes them back. On the Object page, a link in the description
 * and a choice from a relatives menu both end in ShowPropertiesOf, which takes the pages down,
 * gives the core the new target and builds the pages again. The Label and Value pages save edits
 * at once through SaveLive, with flags that keep a load from being taken for typing.
 */
#include "shell/sheets/properties_pages.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

#include <array>
#include <cstdint>

#include "dialogs/properties_dialog.h"
#include "labels/label.h"
#include "port/system/port_seams.h"
#include "port/front_end/menu_set.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "shell/dialogs/dialog_exchange.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/dialogs/fgx_dialog.h"
#include "shell/controls/menu_button.h"
#include "shell/sheets/properties_dialog.h"
#include "shell/app/resource_strings.h"
#include "shell/controls/smart_edit.h"
#include "sketch/sketch.h"
#include "ui/back_track.h"
#include "ui/object_description.h"

namespace {

// The four numbers after each caption are position and size. The description starts at 7 and is 72
// high, so it ends at 79, just above the two buttons at 86.
constexpr std::array kObjectControls = {
    Win_TemplateControl{kPropID_Description, Win_ControlKind::PushButton, u"&Description", 7, 7, 216, 72},
    Win_TemplateControl{kPropID_Parents, Win_ControlKind::PushButton, u"&Parents", 7, 86, 70, 14},
    Win_TemplateControl{kPropID_Children, Win_ControlKind::PushButton, u"&Children", 84, 86, 70, 14},
    Win_TemplateControl{kPropID_Hidden, Win_ControlKind::CheckBox, u"&Hidden", 7, 108, 100, 10},
    Win_TemplateControl{kPropID_ArrowSelectable, Win_ControlKind::CheckBox, u"&Arrow Selectable", 7, 122, 100, 10},
};
constexpr Win_DialogTemplate kObjectTemplate{167, u"Object", 230, 140, kObjectControls};

// The caption $LabelContext$ is only a placeholder: each load replaces it in
// PropLabelPage::DoDataExchange.
constexpr std::array kLabelControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static, u"&Label:", 7, 9, 30, 8},
    Win_TemplateControl{kPropID_LabelText, Win_ControlKind::Edit, u"", 40, 7, 183, 12},
    Win_TemplateControl{kPropID_ShowLabel, Win_ControlKind::CheckBox, u"&Show Label", 7, 26, 100, 10},
    Win_TemplateControl{kPropID_LabelContext, Win_ControlKind::CheckBox, u"$LabelContext$", 7, 42, 216, 10},
};
constexpr Win_DialogTemplate kLabelTemplate{169, u"Label", 230, 140, kLabelControls};

// The three radio buttons form one group, opened by kWinStyle_Group on the first. Their order is
// the index the exchange works with: 0 original name, 1 no name, 2 current label. Inserting a
// button would shift the mapping in ExchangeControls and the id range tested in OnCommand.
constexpr std::array kValueControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static, u"P&recision:", 7, 9, 40, 8},
    Win_TemplateControl{kPropID_Precision, Win_ControlKind::DropList, u"", 50, 7, 100, 12},
    Win_TemplateControl{-1, Win_ControlKind::GroupBox, u"Display With", 7, 26, 216, 52},
    Win_TemplateControl{kPropID_DisplayOriginal, Win_ControlKind::RadioButton, u"&Original Name", 14, 40, 200, 10,
                        kWinStyle_Group},
    Win_TemplateControl{kPropID_DisplayNoName, Win_ControlKind::RadioButton, u"&No Name", 14, 52, 200, 10},
    Win_TemplateControl{kPropID_DisplayLabel, Win_ControlKind::RadioButton, u"&Current Label", 14, 64, 200, 10},
    Win_TemplateControl{kPropID_ParamGroup, Win_ControlKind::GroupBox, u"Parameter", 7, 84, 216, 48},
    Win_TemplateControl{kPropID_ParamCaption, Win_ControlKind::Static, u"Value:", 14, 98, 30, 8},
    Win_TemplateControl{kPropID_ParamValue, Win_ControlKind::Edit, u"", 46, 96, 80, 12},
    Win_TemplateControl{kPropID_ParamUnit, Win_ControlKind::Static, u"radians", 132, 98, 80, 8},
    Win_TemplateControl{kPropID_ParamEditBox, Win_ControlKind::CheckBox, u"Include Edit Box in Sketch", 14, 116, 180,
                        10},
};
constexpr Win_DialogTemplate kValueTemplate{170, u"Value", 230, 140, kValueControls};

// The resource strings of the relatives buttons and the precision list.
constexpr int32_t kIDS_NoParents = 1392;
constexpr int32_t kIDS_Parents = 1393;
constexpr int32_t kIDS_NoChildren = 1394;
constexpr int32_t kIDS_Children = 1395;
// The strings from 1398 to 1403 are added in id order, so a list index is the id minus 1398: index
// 2 shows string 1400. The precision entry stores that index.
constexpr int32_t kIDS_FirstPrecision = 1398;
constexpr int32_t kIDS_LastPrecision = 1403;

constexpr int32_t kMenuTextChars = 40;
constexpr int32_t kUnitTextChars = 40;
constexpr int32_t kCaptionUnits = 256;
constexpr int32_t kPanelTextTable = 17;
constexpr int32_t kUnitTable = 7;
// The distance unit, 0 to 2, is added to kRow_Pixels, which gives rows 4 to 6. The two angle rows
// follow directly.
constexpr uint16_t kRow_Pixels = 4, kRow_Radians = 7, kRow_Degrees = 8;

// The thread of the relatives menu that is open, for its highlight handler.
WebThread gRelativesMenuThread = kEmptyThread;

void* TargetPointer(GObj target) { return reinterpret_cast<void*>(static_cast<uintptr_t>(target)); }
GObj TargetOf(const DlgControl* object) { return object ? static_cast<GObj>(object[kPropObject_Target].value.handle) : kNullMemRef; }

// Null when the page has no sheet or its sheet is of another class, so callers must test the
// result.
CPropDlg* SheetOf(const FGXPropPage* page) { return dynamic_cast<CPropDlg*>(page->Sheet()); }

// The room passed on includes the terminator and is capped at the buffer: 40 units ask for 41, and
// 255 or more ask for the full 256. The zeroed buffer gives an empty string if nothing is written.
QString TableText(int32_t table, int32_t entry, int32_t units) {
  char16_t text[kCaptionUnits] = {};
  OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry), text, std::min(units + 1, kCaptionUnits));
  return QString::fromUtf16(text);
}

// The page, then the sheet, save what the user changed, so that the core sees it at once.
void SaveLive(FGXPropPage* page) {
  // The page goes first because the sheet's save should find the page's new values already in the
  // entries.
  page->UpdateData(true);
  if (CFGXPropSheet* sheet = page->Sheet()) sheet->UpdateData(true);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Object page.

PropObjectPage::PropObjectPage(DlgControl* controls, FGXPropPageIdMap idMap)
    : FGXPropPage(kObjectTemplate, kPropID_ArrowSelectable, controls, TargetPointer(TargetOf(controls)), idMap,
                  kPropertySheet_Object, DlgProp_GetSheetControlCount(kPropertySheet_Object)) {
  // The description keeps its own mouse: a click on a link must not press a button.
  m_description = new CMFSGObjWnd(nullptr, controls ? &controls[kPropObject_Target] : nullptr, kGObjWnd_Description, 0);
  m_description->SubclassDlgItem(controlById(kPropID_Description));
  m_description->SetWrap(1);
  // Makes this page the receiver of the description's links, which arrive in ActOnLink.
  m_description->SetLinkActor(this);
  m_parents = new CMenuButton(1);
  m_parents->AttachDlgItem(controlById(kPropID_Parents));
  m_children = new CMenuButton(1);
  m_children->AttachDlgItem(controlById(kPropID_Children));
}

// The page made these three with new and deletes them itself.
PropObjectPage::~PropObjectPage() {
  delete m_parents;
  delete m_children;
  delete m_description;
}

// The description holds its own pointer into the entry array, so it has to move together with the
// page's. Changing only one would leave the other on the earlier array. Null clears both.
void PropObjectPage::Retarget(DlgControl* controls) {
  SetEntries(controls);
  m_description->SetObjectControl(controls ? &controls[kPropObject_Target] : nullptr);
}

bool PropObjectPage::ExchangeControls(DataExchange& dx) {
  const DlgControl* c = Entries();
  if (!dx.save && c) {
    m_description->UpdateFromObject();
    // The Enabled flags of the two entries choose the captions: with the flag set the button reads
    // string 1393 or 1395, without it the "no relatives" string 1392 or 1394.
    const bool parents = (c[kPropObject_Parents].flags & kDlgControlFlag_Enabled) != 0;
    const bool children = (c[kPropObject_Children].flags & kDlgControlFlag_Enabled) != 0;
    m_parents->setText(Win_LoadResourceString(parents ? kIDS_Parents : kIDS_NoParents));
    m_children->setText(Win_LoadResourceString(children ? kIDS_Children : kIDS_NoChildren));
  }
  return FGXPropPage::ExchangeControls(dx);
}

// A menu button reports a click as its own id plus kMenuButtonCommandOffset, which keeps it apart
// from a plain click. Taking the offset off gives back 1015 or 1016 for TrackRelativesMenu.
bool PropObjectPage::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked && (id == kPropID_Parents + kMenuButtonCommandOffset ||
                                 id == kPropID_Children + kMenuButtonCommandOffset)) {
    TrackRelativesMenu(id - kMenuButtonCommandOffset);
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

void PropObjectPage::ActOnLink(HyperMFSLink* link) {
  if (!link) return;
  // A link that yields no object is ignored.
  if (const GObj object = DescriptionLink_GObj(link)) ShowPropertiesOf(object);
}

// Builds the menu from the thread of parents or children, runs it, and switches the sheet to the
// choice. Item i carries the id kPropRelativeFirstItem + i, so ids map straight back to cells of
// the thread. An id other than kPropID_Parents is taken as the children button.
void PropObjectPage::TrackRelativesMenu(int32_t buttonId) {
  const DlgControl* c = Entries();
  CMenuButton* button = buttonId == kPropID_Parents ? m_parents : m_children;
  if (!c || !button) return;
  const WebThread thread = c[buttonId == kPropID_Parents ? kPropObject_Parents : kPropObject_Children].value.handle;
  gRelativesMenuThread = thread;
  QMenu menu(this);
  QAction* title = menu.addAction(button->text().left(kMenuTextChars));
  title->setEnabled(false);
  // The title's id 0 lies below the first relative's 4096, so OnMenuSelect maps it to no object.
  title->setData(0);
  menu.addSeparator();
  WebShortType length = 0;
  // With an empty thread the length stays 0 and the menu holds only its title.
  if (thread) Web_GetThreadLength(thread, &length);
  for (WebShortType i = 0; i < length; ++i) {
    char16_t name[kMenuTextChars + 1] = {};
    Label_GetName(static_cast<GObj>(Web_GetCellFromThread(thread, i)), 0, 0, name, kMenuTextChars + 1, 1);
    MenuSet_AppendMenuText(&menu, static_cast<uint32_t>(kPropRelativeFirstItem + i), QString::fromUtf16(name));
  }
  // The handler gives each highlighted item's id to OnMenuSelect, which finds the relative through
  // gRelativesMenuThread. That is why the global is set before the menu runs.
  QObject::connect(&menu, &QMenu::hovered, this, [this](QAction* action) {
    OnMenuSelect(action ? action->data().toInt() : 0, action != nullptr);
  });
  QAction* chosen = Port_ExecMenu(&menu, button->mapToGlobal(QPoint(0, 0)));
  // The menu is gone: so is the flash of the last highlighted relative.
  OnMenuSelect(0, false);
  // The third relative has id 4098 and gives 2. A menu closed without a choice gives -1, which
  // fails the range test that follows.
  const int32_t result = chosen ? chosen->data().toInt() - kPropRelativeFirstItem : -1;
  // The choice is read before the switch, which disposes the thread.
  const GObj object = result >= 0 && result < length ? static_cast<GObj>(Web_GetCellFromThread(thread, static_cast<WebShortType>(result))) : kNullMemRef;
  // Cleared before the switch, so that OnMenuSelect can't read a thread that has been disposed.
  gRelativesMenuThread = kEmptyThread;
  if (object) ShowPropertiesOf(object);
}

// Without a highlight, an open menu or an index in range, the object stays null, and passing null
// on ends the flash.
void PropObjectPage::OnMenuSelect(int32_t itemId, bool highlighted) {
  GObj object = kNullMemRef;
  if (highlighted && gRelativesMenuThread) {
    WebShortType length = 0;
    Web_GetThreadLength(gRelativesMenuThread, &length);
    const int32_t index = itemId - kPropRelativeFirstItem;
    if (index >= 0 && index < length)
      object = static_cast<GObj>(Web_GetCellFromThread(gRelativesMenuThread, static_cast<WebShortType>(index)));
  }
  if (!DlgProp_InScriptView()) BackFlash_IndicateGObj(object);
}

// The order matters: the pages come down while their entries still belong to the old target, then
// the core changes target, then pages are built from the new record. This page must outlive both
// sheet calls, as its buttons are used after them.
void PropObjectPage::ShowPropertiesOf(GObj object) {
  CPropDlg* sheet = SheetOf(this);
  if (!sheet || !object || !sheet->Record()) return;
  sheet->RemovePages();
  DlgControl* c = sheet->Record()->sheets[kPropertySheet_Object];
  if (!c) return;
  // The callback receives only the record, so the new object travels to it in this entry.
  c[kPropObject_NextTarget].value.handle = object;
  PropTargetChangedCallback(sheet->Record());
  sheet->BuildPages(kPropertySheet_Object);
  m_parents->update();
  m_children->update();
}

// ---------------------------------------------------------------------------------------
// Label page.

PropLabelPage::PropLabelPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kLabelTemplate, kPropID_LabelContext, controls, TargetPointer(target), idMap, kPropertySheet_Label,
                  DlgProp_GetSheetControlCount(kPropertySheet_Label)) {}

void PropLabelPage::DoDataExchange(DataExchange& dx) {
  // While this is set, OnCommand swallows the change notifications that filling the edit raises.
  m_loading = !dx.save;
  // A reload while the user types (the core renamed the value) keeps the caret in place.
  auto* labelEdit = qobject_cast<QLineEdit*>(controlById(kPropID_LabelText));
  const QString typed = labelEdit ? labelEdit->text() : QString();
  const int caret = labelEdit ? labelEdit->cursorPosition() : 0;
  FGXPropPage::DoDataExchange(dx);
  // Setting a line edit's text moves the caret to its end. If the text came back the same, the old
  // position is still valid and is restored; if it differs, the caret stays where the load put it.
  if (labelEdit && labelEdit->text() == typed) labelEdit->setCursorPosition(caret);
  const DlgControl* c = Entries();
  if (!dx.save && c) {
    if (QWidget* context = controlById(kPropID_LabelContext))
      if (auto* box = qobject_cast<QAbstractButton*>(context))
        box->setText(TableText(kPanelTextTable, c[kPropLabel_UseLabelCaption].value.index, kCaptionUnits - 1));
    if (QWidget* edit = controlById(kPropID_LabelText)) {
      const QSignalBlocker blocker(edit);
      Dialog_ShowTextInControlFont(edit);
    }
  }
  m_loading = false;
}

// On each edit, symbol names are expanded first and the result is saved after, so the core
// receives the symbols and not the brace names. m_editing stops the recursion: the expansion
// changes the text and so can raise the same notification again.
bool PropLabelPage::OnCommand(int32_t id, int32_t code) {
  if (id == kPropID_LabelText && code == kWinEN_Change) {
    if (m_loading || m_editing) return true;
    m_editing = true;
    Dialog_ExpandSymbolNamesInEdit(qobject_cast<QLineEdit*>(controlById(kPropID_LabelText)));
    SaveLive(this);
    m_editing = false;
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// ---------------------------------------------------------------------------------------
// Value page.

PropMeasurePage::PropMeasurePage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kValueTemplate, kPropID_ParamGroup, controls, TargetPointer(target), idMap, kPropertySheet_Value,
                  DlgProp_GetSheetControlCount(kPropertySheet_Value)),
      m_gobj(target) {
  m_valueEdit = AttachSmartEdit(kPropID_ParamValue, nullptr, false);
}

// Takes both the caption and the enabled state of the first radio button from the core. The state
// starts at 1, so the button stays enabled if the call leaves it untouched.
void PropMeasurePage::ShowOriginalNameAppearance() {
  auto* original = qobject_cast<QAbstractButton*>(controlById(kPropID_DisplayOriginal));
  if (!original || !m_gobj) return;
  char16_t caption[kCaptionUnits] = {};
  int32_t shown = 1;
  Dlg_PropValue_GetDisplayWithOriginalNameAppearance(m_gobj, caption, kCaptionUnits, &shown);
  original->setText(QString::fromUtf16(caption));
  original->setEnabled(shown != 0);
}

// The entry holds a button index only during the base call. On a load, kDisplayWith_CurrentLabel
// becomes 2, checks the third button and is turned back afterwards. Mode 2 becomes 4, which is
// past the last button, and returns as 2. Values 0 and 1 pass through unchanged.
bool PropMeasurePage::ExchangeControls(DataExchange& dx) {
  DlgControl* c = Entries();
  if (!c) return FGXPropPage::ExchangeControls(dx);
  auto* precision = qobject_cast<QComboBox*>(controlById(kPropID_Precision));
  if (!dx.save) {
    ShowOriginalNameAppearance();
    // Loads repeat, so the list is filled only while empty. Signals are blocked because the first
    // item added to an empty combo box becomes current and would look like a choice.
    if (precision && precision->count() == 0) {
      const QSignalBlocker blocker(precision);
      for (int32_t id = kIDS_FirstPrecision; id <= kIDS_LastPrecision; ++id)
        precision->addItem(Win_LoadResourceString(id));
    }
  }
  // Four modes on three buttons: "Current Label" is the third button, and the core's mode 2,
  // which has no button, shows none checked and stays when none is checked.
  DlgControl& with = c[kPropValue_DisplayWith];
  // Three buttons give the indexes 0 to 2. The core's own maximum is put back after the exchange.
  with.maximum = 2;
  if (with.value.index == kDisplayWith_CurrentLabel)
    with.value.index = 2;
  else if (with.value.index == 2)
    with.value.index = 4;
  else if (with.value.index > 1)
    Porvane_Assert(false, 1, "PropMeasurePage::DoDataExchange cannot special-case a value it doesn't know about.");
  const bool result = FGXPropPage::ExchangeControls(dx);
  // A different maximum means the entry was rewritten during the exchange, so its value is left
  // alone instead of being mapped a second time.
  if (with.maximum != 2) {
    Porvane_Assert(false, 1, "PropMeasurePage::DoDataExchange found an unexpected number of Display With radio buttons.");
  } else {
    with.maximum = kDisplayWith_CurrentLabel;
    if (with.value.index == 4)
      with.value.index = 2;
    else if (with.value.index == 2)
      with.value.index = kDisplayWith_CurrentLabel;
    else if (with.value.index > 1)
      Porvane_Assert(false, 1, "PropMeasurePage::DoDataExchange cannot special-case a value it doesn't know about.");
  }
  // Repeated after the exchange, on saves too, so that the core's caption and enabled state have
  // the last word.
  ShowOriginalNameAppearance();
  // The precision list shows the entry's index (the exchange knows lists, not numbers).
  if (precision) {
    DlgControl& digits = c[kPropValue_Precision];
    if (!dx.save) {
      const QSignalBlocker blocker(precision);
      precision->setCurrentIndex(digits.value.index);
    } else if (precision->isEnabled() && precision->currentIndex() >= 0) {
      digits.value.index = precision->currentIndex();
    }
  }
  if (!dx.save) {
    QString unit;
    // Class 1 is an angle and class 2 a distance; another class leaves the unit blank. Distance
    // unit 1, for instance, reads row 5. The clamp keeps an odd unit within the distance rows.
    const int32_t unitClass = c[kPropValue_ParamUnit].value.index;
    if (unitClass == 1)
      unit = TableText(kUnitTable, Sketch_GetAngleUnit() != 0 ? kRow_Degrees : kRow_Radians, kUnitTextChars);
    else if (unitClass == 2)
      unit = TableText(kUnitTable, kRow_Pixels + std::clamp(Sketch_GetDistanceUnit(), 0, 2), kUnitTextChars);
    if (auto* label = qobject_cast<QLabel*>(controlById(kPropID_ParamUnit))) label->setText(unit);
    // The visible flag of the value entry stands for the whole parameter group, so its five
    // controls appear and vanish together.
    const bool parameter = (c[kPropValue_ParamValue].flags & kDlgControlFlag_Visible) != 0;
    for (const int32_t id : {kPropID_ParamGroup, kPropID_ParamCaption, kPropID_ParamValue, kPropID_ParamUnit,
                             kPropID_ParamEditBox})
      if (QWidget* control = controlById(id)) control->setVisible(parameter);
  }
  return result;
}

// The range test relies on the three radio ids being consecutive, 1266 to 1268.
bool PropMeasurePage::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked && id >= kPropID_DisplayOriginal && id <= kPropID_DisplayLabel) {
    SaveLive(this);
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// ---------------------------------------------------------------------------------------

namespace {
FGXPropPage* MakeLabelPage(DlgControl* controls, GObj target) { return new PropLabelPage(controls, target, PropCtrlID); }
FGXPropPage* MakeValuePage(DlgControl* controls, GObj target) {
  return new PropMeasurePage(controls, target, PropCtrlID);
}
}  // namespace

// Must run before the sheet needs a Label or Value page. The Object page isn't registered here;
// its constructor takes the target from the entries instead of an argument.
void PropPages_Register() {
  PropDlg_RegisterPageMaker(kPropertySheet_Label, MakeLabelPage);
  PropDlg_RegisterPageMaker(kPropertySheet_Value, MakeValuePage);
}
