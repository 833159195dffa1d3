/*
 * Builds the property pages of action buttons (Hide/Show, Move, Scroll, Presentation and Link) and
 * registers a maker for each. The base class exchanges the plain controls, and the pages add what
 * depends on another control, such as greying a box or swapping two groups. The Link page does
 * more: it holds its choice in m_pageNumber and m_targetButton, loaded from the entries, changed
 * by two menus and written back at the start of a save. While one of those menus is open, the
 * sketch previews the highlighted page or button, and the page that was active before is restored
 * afterwards.
 */
#include "shell/sheets/properties_pages_buttons.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QSignalBlocker>

#include <array>
#include <vector>

#include "books/book.h"
#include "dialogs/properties_dialog.h"
#include "dialogs/properties_pages.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "port/front_end/menu_set.h"
#include "port/system/port_seams.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_strings.h"
#include "shell/dialogs/dialog_exchange.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/controls/menu_button.h"
#include "shell/sheets/properties_dialog.h"
#include "shell/app/resource_strings.h"
#include "shell/controls/smart_edit.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

constexpr auto kRadio = Win_ControlKind::RadioButton;
constexpr auto kCheck = Win_ControlKind::CheckBox;
constexpr auto kStatic = Win_ControlKind::Static;
constexpr auto kGroup = Win_ControlKind::GroupBox;

// OnCommand tests the three radio buttons as a range from kPropID_ShowHideShow to
// kPropID_ShowHideToggle, so their ids must stay consecutive and in this order.
constexpr std::array kHideShowControls = {
    Win_TemplateControl{1721, kGroup, u"", 7, 4, 216, 50},
    Win_TemplateControl{kPropID_ShowHideShow, kRadio, u"Always &Show Objects", 14, 14, 200, 10, kWinStyle_Group},
    Win_TemplateControl{kPropID_ShowHideHide, kRadio, u"Always &Hide Objects", 14, 26, 200, 10},
    Win_TemplateControl{kPropID_ShowHideToggle, kRadio, u"&Toggle Between Hide and Show", 14, 38, 200, 10},
    Win_TemplateControl{kPropID_SelectAfter, kCheck, u"Select &Objects After Showing", 7, 62, 200, 10},
    Win_TemplateControl{kPropID_Fade, kCheck, u"&Fade Objects In or Out", 7, 76, 200, 10},
};
constexpr Win_DialogTemplate kHideShowTemplate{182, u"Hide/Show", 230, 140, kHideShowControls};

// The speed list starts empty and is filled by the page's constructor.
constexpr std::array kMoveControls = {
    Win_TemplateControl{1720, kGroup, u"Speed", 7, 4, 216, 30},
    Win_TemplateControl{kPropID_MoveSpeed, Win_ControlKind::DropList, u"", 14, 15, 100, 12},
    Win_TemplateControl{-1, kStatic, u"If destination point or value moves after starting:", 7, 42, 216, 10},
    Win_TemplateControl{kPropID_MoveFollow, kRadio, u"&Follow Moving Destination", 14, 56, 200, 10, kWinStyle_Group},
    Win_TemplateControl{kPropID_MoveInitial, kRadio, u"&Move Toward Initial Destination", 14, 68, 200, 10},
};
constexpr Win_DialogTemplate kMoveTemplate{184, u"Move", 230, 140, kMoveControls};

constexpr std::array kScrollControls = {
    Win_TemplateControl{-1, kGroup, u"Scroll Point To: ", 7, 4, 216, 42},
    Win_TemplateControl{kPropID_ScrollTopLeft, kRadio, u"&Top-left of Window", 14, 16, 200, 10, kWinStyle_Group},
    Win_TemplateControl{kPropID_ScrollCenter, kRadio, u"&Center of Window", 14, 28, 200, 10},
};
constexpr Win_DialogTemplate kScrollTemplate{186, u"Scroll", 230, 140, kScrollControls};

// The page menu and the one-page notice share the same spot at 70, so only one of them may be
// visible at a time. The constructor and HideOnePageControls see to that.
constexpr std::array kLinkControls = {
    Win_TemplateControl{1722, kGroup, u"", 7, 4, 216, 96},
    Win_TemplateControl{kPropID_LinkPage, kRadio, u"&Page:", 14, 16, 50, 10, kWinStyle_Group},
    Win_TemplateControl{kPropID_LinkURL, kRadio, u"&URL:", 14, 70, 50, 10},
    Win_TemplateControl{kPropID_LinkPageMenu, Win_ControlKind::PushButton, u"Page", 70, 14, 146, 14},
    Win_TemplateControl{kPropID_LinkOnePage, kStatic, u"(This document has only one page.)", 70, 16, 146, 10},
    Win_TemplateControl{kPropID_LinkButtonCaption, kStatic, u"&Button on page:", 24, 36, 120, 10},
    Win_TemplateControl{kPropID_LinkButtonMenu, Win_ControlKind::PushButton, u"(None)", 70, 48, 146, 14},
    Win_TemplateControl{kPropID_LinkURLText, Win_ControlKind::Edit, u"", 70, 68, 146, 12},
};
constexpr Win_DialogTemplate kLinkTemplate{187, u"Link", 230, 140, kLinkControls};

// The "Stop After" and "Pause Between Actions" groups both start at 7, 62. ArrangeControls shows
// one or the other, depending on the present mode.
constexpr std::array kPresentControls = {
    Win_TemplateControl{kPropID_PresentModeCaption, kStatic, u"Present actions:", 7, 6, 68, 10},
    Win_TemplateControl{kPropID_PresentTogether, kRadio, u"Simultaneously", 76, 6, 76, 10, kWinStyle_Group},
    Win_TemplateControl{kPropID_PresentInTurn, kRadio, u"Sequentially", 154, 6, 66, 10},
    Win_TemplateControl{kPropID_PresentDeselect, kCheck, u"Deselect All Objects", 7, 22, 200, 10},
    Win_TemplateControl{kPropID_PresentStopMotions, kCheck, u"Stop Any Motions", 7, 34, 200, 10},
    Win_TemplateControl{kPropID_PresentEraseTraces, kCheck, u"Erase Any Traces", 7, 46, 200, 10},
    Win_TemplateControl{kPropID_PresentStopGroup, kGroup, u"Stop After", 7, 62, 216, 52},
    Win_TemplateControl{kPropID_PresentLastStops, kRadio, u"Last Action Stops", 14, 74, 150, 10, kWinStyle_Group},
    Win_TemplateControl{kPropID_PresentFirstStops, kRadio, u"First Action Stops", 14, 86, 150, 10},
    Win_TemplateControl{kPropID_PresentElapsed, kRadio, u"Elapsed Time", 14, 98, 70, 10},
    Win_TemplateControl{kPropID_PresentSeconds, Win_ControlKind::Edit, u"", 86, 97, 40, 12},
    Win_TemplateControl{kPropID_PresentSecondsUnit, kStatic, u"sec", 130, 99, 30, 10},
    Win_TemplateControl{kPropID_PresentPauseGroup, kGroup, u"Pause Between Actions", 7, 62, 216, 30},
    Win_TemplateControl{kPropID_PresentPause, Win_ControlKind::Edit, u"", 14, 74, 40, 12},
    Win_TemplateControl{kPropID_PresentPauseUnit, kStatic, u"sec", 58, 76, 30, 10},
    Win_TemplateControl{kPropID_PresentSingle, kStatic, u"This button presents a single action.", 7, 120, 216, 10},
};
constexpr Win_DialogTemplate kPresentTemplate{252, u"Presentation", 230, 140, kPresentControls};

// Resource strings of the Link page.
constexpr int32_t kIDS_LinkNone = 1411;
constexpr int32_t kIDS_LinkMissing = 1416;
constexpr int32_t kIDS_LinkPageNumber = 1417;
// The Move page's speeds in the core's panel texts.
constexpr int32_t kPanelTextTable = 17;
// Rows 9 to 12 are added in order, so the list index is the row minus 9: row 11 is index 2, and
// that index is what the speed entry stores.
constexpr int32_t kRow_FirstMoveSpeed = 9;
constexpr int32_t kRow_LastMoveSpeed = 12;
constexpr int32_t kPageNameChars = 40;
constexpr int32_t kTextUnits = 256;

void* TargetPointer(GObj target) { return reinterpret_cast<void*>(static_cast<uintptr_t>(target)); }

// Null when the control is missing or isn't a button; the helpers that use it accept that.
QAbstractButton* ButtonOf(const FGXPropPage* page, int32_t id) {
  return qobject_cast<QAbstractButton*>(page->controlById(id));
}
// A missing button counts as unchecked.
bool Checked(const FGXPropPage* page, int32_t id) {
  const QAbstractButton* b = ButtonOf(page, id);
  return b && b->isChecked();
}
void EnableControl(const FGXPropPage* page, int32_t id, bool enabled) {
  if (QWidget* w = page->controlById(id)) w->setEnabled(enabled);
}
void ShowControl(const FGXPropPage* page, int32_t id, bool shown) {
  if (QWidget* w = page->controlById(id)) w->setVisible(shown);
}

// The buttons of a page that a link can target: every action button but the links, in the
// page's object order.
std::vector<GObj> EligibleButtons(Sketch* page) {
  // A link stores its target as a position in this list, counted from 1, so number 2 is
  // buttons[1]. The caption, the menu and the highlight each build the list anew and agree only
  // because the filter and the order are the same. Hidden buttons are listed too.
  std::vector<GObj> buttons;
  for (GObj g = page ? page->objectListHead : kNullMemRef; g; g = GObj_Deref(g)->nextInSketch) {
    // The kind is tested first because Action_Data applies only to action objects.
    if (GObj_Deref(g)->kind != ActionKind) continue;
    const int32_t type = Action_Data(g)->buttonType;
    if (type != kButton_LinkToPage && type != kButton_LinkToURL) buttons.push_back(g);
  }
  return buttons;
}
// A page number the book lacks has no buttons.
std::vector<GObj> EligibleButtons(Book* book, int32_t pageNumber) {
  // Page numbers count from 1 and Book_Sketch from 0. In a book of three pages, number 3 reads
  // index 2, while 0 and 4 give an empty list.
  if (!book || pageNumber < 1 || pageNumber > Book_NumSketches(book)) return {};
  return EligibleButtons(Book_Sketch(book, pageNumber - 1));
}

QString LabelText(GObj button) {
  int32_t length = 0;
  const char16_t* label = Label_GetLockedLabelPtr(button, 0, &length);
  // The text is copied while the label is locked, as the pointer must not be used after the
  // unlock. A null label gives an empty string.
  QString text = label ? QString::fromUtf16(label, length) : QString();
  Label_UnlockLabel(button);
  return text;
}

// Checks or clears a radio button without its group's say and without a notification.
void SetCheckedQuietly(QAbstractButton* button, bool checked) {
  // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted for
  // the moment of the change. For the same reason checking one button here doesn't clear its
  // neighbour; the caller has to do that itself.
  if (!button) return;
  const QSignalBlocker blocker(button);
  QButtonGroup* group = button->group();
  const bool exclusive = group && group->exclusive();
  if (exclusive) group->setExclusive(false);
  button->setChecked(checked);
  if (exclusive) group->setExclusive(true);
}

// Changes only the Targeted bit and keeps the rest of the appearance. The object is merely marked
// for redrawing; callers follow with OS_Draw_UpdateDirtyRect to show it.
void SetHighlight(GObj button, bool on) {
  GObjRecord* rec = GObj_Deref(button);
  rec->appearance = on ? static_cast<uint8_t>(rec->appearance | kGObjAppearance_Targeted)
                       : static_cast<uint8_t>(rec->appearance & ~kGObjAppearance_Targeted);
  Sketch_InvalidateGObj(button);
}

}  // namespace

// Null when no sketch is frontmost, which callers must handle.
Book* PropLink_Book() { return gFrontmostSketch ? gFrontmostSketch->book : nullptr; }

// The index counts from 0, but the fallback text counts from 1: an unnamed page at index 2 has
// "%d" replaced by 3. An index outside the book also gets the numbered text.
QString PropLink_PageName(Book* book, int32_t index) {
  Sketch* page = book && index >= 0 && index < Book_NumSketches(book) ? Book_Sketch(book, index) : nullptr;
  const char16_t* name = page ? Sketch_GetName(page) : nullptr;
  if (name && *name) return QString::fromUtf16(name).left(kPageNameChars);
  return Win_LoadResourceString(kIDS_LinkPageNumber).replace(QStringLiteral("%d"), QString::number(index + 1));
}

// ---------------------------------------------------------------------------------------
// Hide/Show page.

PropHideShowButtonPage::PropHideShowButtonPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kHideShowTemplate, 1721, controls, TargetPointer(target), idMap, kPropertySheet_ShowHideButton,
                  DlgProp_GetSheetControlCount(kPropertySheet_ShowHideButton)) {
  // Sets the box's state for a page that hasn't been loaded yet.
  UpdateSelectCheckbox();
}

// Selecting after showing applies only if the button can show objects, so the box is greyed for
// "Always Hide". Greying leaves its check mark as it was.
void PropHideShowButtonPage::UpdateSelectCheckbox() {
  EnableControl(this, kPropID_SelectAfter, Checked(this, kPropID_ShowHideShow) || Checked(this, kPropID_ShowHideToggle));
}

bool PropHideShowButtonPage::ExchangeControls(DataExchange& dx) {
  // The base exchange comes first because the rule reads the radio buttons it has just set.
  const bool result = FGXPropPage::ExchangeControls(dx);
  // The rule, not the entry's flags, decides whether the box can be changed.
  if (!dx.save) UpdateSelectCheckbox();
  return result;
}

// A click only updates the dependent box; nothing is saved here.
bool PropHideShowButtonPage::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked && id >= kPropID_ShowHideShow && id <= kPropID_ShowHideToggle) {
    UpdateSelectCheckbox();
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// ---------------------------------------------------------------------------------------
// Move page.

PropMoveButtonPage::PropMoveButtonPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kMoveTemplate, 1720, controls, TargetPointer(target), idMap, kPropertySheet_MoveButton,
                  DlgProp_GetSheetControlCount(kPropertySheet_MoveButton)) {
  // The list must be filled before the first load, which selects one of its items. Signals are
  // blocked because the first item added becomes current and would pass for a choice.
  if (auto* speed = qobject_cast<QComboBox*>(controlById(kPropID_MoveSpeed))) {
    const QSignalBlocker blocker(speed);
    for (int32_t row = kRow_FirstMoveSpeed; row <= kRow_LastMoveSpeed; ++row) {
      char16_t text[kTextUnits] = {};
      OS_GetStringAsUTF16(kPanelTextTable, static_cast<uint16_t>(row), text, kTextUnits);
      speed->addItem(QString::fromUtf16(text));
    }
  }
}

// The base call handles the other controls; the speed's list index is then carried by hand in
// either direction.
bool PropMoveButtonPage::ExchangeControls(DataExchange& dx) {
  const bool result = FGXPropPage::ExchangeControls(dx);
  DlgControl* c = Entries();
  auto* speed = qobject_cast<QComboBox*>(controlById(kPropID_MoveSpeed));
  if (!c || !speed) return result;
  DlgControl& entry = c[kPropMove_Speed];
  if (!dx.save) {
    const QSignalBlocker blocker(speed);
    // With four speeds, an entry of 7 selects index 3 and a negative one index 0. The clamp needs
    // at least one item, which the constructor has added.
    speed->setCurrentIndex(std::clamp(entry.value.index, 0, speed->count() - 1));
  } else if (speed->isEnabled() && speed->currentIndex() >= 0) {
    // A disabled list, or one without a selection, leaves the entry unchanged.
    entry.value.index = speed->currentIndex();
  }
  if (!dx.save) UpdateFollowRadios();
  return result;
}

void PropMoveButtonPage::UpdateFollowRadios() {
  // The choice matters at every speed that takes time, and "instant" ends before the
  // destination can move, so neither is ever greyed.
  EnableControl(this, kPropID_MoveFollow, true);
  EnableControl(this, kPropID_MoveInitial, true);
}

bool PropMoveButtonPage::OnCommand(int32_t id, int32_t code) {
  if (id == kPropID_MoveSpeed && code == kWinCBN_SelChange) {
    UpdateFollowRadios();
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// ---------------------------------------------------------------------------------------
// Scroll page.

PropButtonPage::PropButtonPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kScrollTemplate, kUnnamedControlId, controls, TargetPointer(target), idMap, kPropertySheet_ScrollButton,
                  DlgProp_GetSheetControlCount(kPropertySheet_ScrollButton)) {}

// ---------------------------------------------------------------------------------------
// Presentation page.

PropPresentButtonPage::PropPresentButtonPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kPresentTemplate, kPropID_PresentStopGroup, controls, TargetPointer(target), idMap,
                  kPropertySheet_Presentation, DlgProp_GetSheetControlCount(kPropertySheet_Presentation)) {
  m_elapsedEdit = AttachSmartEdit(kPropID_PresentSeconds, nullptr, false);
  m_pauseEdit = AttachSmartEdit(kPropID_PresentPause, nullptr, false);
}

bool PropPresentButtonPage::ExchangeControls(DataExchange& dx) {
  const bool result = FGXPropPage::ExchangeControls(dx);
  if (!dx.save) ArrangeControls();
  return result;
}

// Decides from the entries and not from the controls, so a click must be saved before calling this
// has an effect. Sequential actions show the pause group, simultaneous ones the stop group.
void PropPresentButtonPage::ArrangeControls() {
  const DlgControl* c = Entries();
  if (!c) return;
  const DlgControl& mode = c[kPropPresent_Sequential];
  const bool sequential = mode.value.index != 0;
  // Index 2 is the third stop button, "Elapsed Time". The seconds field is shown only with that
  // choice and with simultaneous actions.
  const bool elapsed = c[kPropPresent_StopAfter].value.index == 2;
  for (const int32_t id : {kPropID_PresentStopGroup, kPropID_PresentLastStops, kPropID_PresentFirstStops,
                           kPropID_PresentElapsed})
    ShowControl(this, id, !sequential);
  for (const int32_t id : {kPropID_PresentSeconds, kPropID_PresentSecondsUnit})
    ShowControl(this, id, !sequential && elapsed);
  for (const int32_t id : {kPropID_PresentPauseGroup, kPropID_PresentPause, kPropID_PresentPauseUnit})
    ShowControl(this, id, sequential);
  // The core hides the choice of present mode when the button presents a single action:
  // that one action is the last one too, so only the other ways of stopping are offered.
  const bool single = (mode.flags & kDlgControlFlag_Visible) == 0;
  EnableControl(this, kPropID_PresentLastStops, !single);
  ShowControl(this, kPropID_PresentSingle, single);
  // Without the choice its caption would lead nowhere.
  ShowControl(this, kPropID_PresentModeCaption, !single);
}

bool PropPresentButtonPage::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked && (id == kPropID_PresentTogether || id == kPropID_PresentInTurn ||
                                 (id >= kPropID_PresentLastStops && id <= kPropID_PresentElapsed))) {
    // The save puts the clicked choice into the entries, and the load that follows reaches
    // ArrangeControls, which reads them. Without the save the page would keep its old arrangement.
    UpdateData(true);
    UpdateData(false);
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// ---------------------------------------------------------------------------------------
// Link page.

PropLinkButtonPage::PropLinkButtonPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kLinkTemplate, 1722, controls, TargetPointer(target), idMap, kPropertySheet_LinkButton,
                  DlgProp_GetSheetControlCount(kPropertySheet_LinkButton)) {
  m_pageMenu = new CMenuButton(0);
  m_pageMenu->AttachDlgItem(controlById(kPropID_LinkPageMenu));
  m_buttonMenu = new CMenuButton(0);
  m_buttonMenu->AttachDlgItem(controlById(kPropID_LinkButtonMenu));
  // Menu captions are prepared here only for a book with more than one page; otherwise the
  // one-page notice takes their place.
  Book* book = PropLink_Book();
  if (book && Book_NumSketches(book) > 1) {
    ShowControl(this, kPropID_LinkOnePage, false);
    // The entry counts pages from 1, and 0 stands for a missing page. A number beyond the last
    // page keeps the template's caption.
    const int32_t page = controls ? controls[kPropLink_Page].value.index : 0;
    if (page != 0) {
      if (page <= Book_NumSketches(book)) {
        m_pageMenu->setText(PropLink_PageName(book, page - 1));
        // A single ampersand in a button's text marks a shortcut, so a page named "A & B" would
        // lose its ampersand unless it is doubled.
        Dialog_DoubleAmpersands(m_pageMenu);
      }
    } else {
      m_pageMenu->setText(Win_LoadResourceString(kIDS_LinkMissing));
    }
  } else {
    HideOnePageControls();
  }
}

// The page made both menu buttons with new and deletes them itself.
PropLinkButtonPage::~PropLinkButtonPage() {
  delete m_pageMenu;
  delete m_buttonMenu;
}

// With a single page there is nothing to link to within the book, so the "Page" choice is disabled
// along with hiding its menus.
void PropLinkButtonPage::HideOnePageControls() {
  for (const int32_t id : {kPropID_LinkPageMenu, kPropID_LinkButtonMenu, kPropID_LinkButtonCaption})
    ShowControl(this, id, false);
  ShowControl(this, kPropID_LinkOnePage, true);
  EnableControl(this, kPropID_LinkPage, false);
}

// A save puts the two members into the entries before the base exchange runs. A load runs the base
// exchange first and then takes the members from the entries.
bool PropLinkButtonPage::ExchangeControls(DataExchange& dx) {
  DlgControl* c = Entries();
  if (c && dx.save) {
    c[kPropLink_Page].value.index = m_pageNumber;
    c[kPropLink_Button].value.index = m_targetButton;
  }
  // Setting the URL text raises a change notification, and this flag tells OnCommand not to read
  // it as typing.
  m_exchanging = true;
  const bool result = FGXPropPage::ExchangeControls(dx);
  m_exchanging = false;
  if (!c || dx.save) return result;
  // The page number must be set before SetTargetButton, which looks the button up on that page.
  m_pageNumber = c[kPropLink_Page].value.index;
  SetTargetButton(c[kPropLink_Button].value.index);
  if (c[kPropLink_Kind].value.index == kLinkChoice_URL)
    SetUrlMode();
  else
    SetPageMode();
  Book* book = PropLink_Book();
  // The load shows what the core lets show: a book of one page has no page to choose.
  if (!book || Book_NumSketches(book) < 2) HideOnePageControls();
  return result;
}

// Makes the URL field the only active input and clears the "Page" radio button. It doesn't check
// the "URL" button: the click, the exchange or the caller has done so.
void PropLinkButtonPage::SetUrlMode() {
  EnableControl(this, kPropID_LinkURLText, true);
  EnableControl(this, kPropID_LinkPageMenu, false);
  EnableControl(this, kPropID_LinkButtonMenu, false);
  SetCheckedQuietly(ButtonOf(this, kPropID_LinkPage), false);
}

// The counterpart of SetUrlMode for the enabled states; it leaves the radio buttons alone.
void PropLinkButtonPage::SetPageMode() {
  EnableControl(this, kPropID_LinkURLText, false);
  EnableControl(this, kPropID_LinkPageMenu, true);
  EnableControl(this, kPropID_LinkButtonMenu, true);
}

// Takes a position counted from 1 among the page's eligible buttons, and zero or less for none.
// Number 2 shows the label of buttons[1].
void PropLinkButtonPage::SetTargetButton(int32_t number) {
  if (number > 0) {
    const std::vector<GObj> buttons = EligibleButtons(PropLink_Book(), m_pageNumber);
    if (number <= static_cast<int32_t>(buttons.size())) {
      m_buttonMenu->setText(LabelText(buttons[static_cast<size_t>(number - 1)]));
      Dialog_DoubleAmpersands(m_buttonMenu);
    } else {
      Porvane_Assert(false, 1, "PropLinkButtonPage::SetTargetButton didn't find the button.");
    }
  } else {
    m_buttonMenu->setText(Win_LoadResourceString(kIDS_LinkNone));
  }
  // The number is kept even if no button matched, so that saving an untouched page writes back
  // what was loaded.
  m_targetButton = number;
}

bool PropLinkButtonPage::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked && id == kPropID_LinkURL) {
    SetUrlMode();
    return true;
  }
  if (code == kWinBN_Clicked && id == kPropID_LinkPage) {
    SetPageMode();
    return true;
  }
  if (code == kWinEN_Change && id == kPropID_LinkURLText) {
    // A text set by the page's own exchange is no choice of the user's.
    if (m_exchanging || IsExchanging()) return true;
    // Typing a URL counts as choosing that kind of link. Both radio buttons are set by hand,
    // because the quiet change suspends the group's exclusivity, and the choice is then saved.
    // Later keystrokes find the button checked and skip this.
    if (!Checked(this, kPropID_LinkURL)) {
      SetCheckedQuietly(ButtonOf(this, kPropID_LinkURL), true);
      SetCheckedQuietly(ButtonOf(this, kPropID_LinkPage), false);
      UpdateData(true);
    }
    return true;
  }
  // The menu buttons report clicks as their own id plus the offset, as on the Object page.
  if (code == kWinBN_Clicked && id == kPropID_LinkPageMenu + kMenuButtonCommandOffset) {
    OnMenuLinkToPage();
    return true;
  }
  if (code == kWinBN_Clicked && id == kPropID_LinkButtonMenu + kMenuButtonCommandOffset) {
    OnMenuLinkToButton();
    return true;
  }
  return FGXPropPage::OnCommand(id, code);
}

// Runs either menu and returns the chosen item's id, or 0 if it was closed without a choice. The
// flag behind openFlag is true only while the menu is up; OnMenuSelect reads it to know which menu
// is being highlighted.
int32_t PropLinkButtonPage::TrackMenu(QMenu& menu, CMenuButton* over, int32_t current, bool* openFlag) {
  QObject::connect(&menu, &QMenu::hovered, this, [this](QAction* action) {
    if (action) OnMenuSelect(action->data().toInt());
  });
  const QList<QAction*> actions = menu.actions();
  const int itemHeight = actions.isEmpty() ? 0 : menu.actionGeometry(actions.front()).height();
  // Raises the menu so that its current item lies about over the button. With items 22 high and
  // current at 3, the menu starts 60 above the button's top.
  const QPoint at(QCursor::pos().x() - 10, over->mapToGlobal(QPoint(0, 0)).y() - (itemHeight - 2) * current);
  *openFlag = true;
  QAction* chosen = Port_ExecMenu(&menu, at);
  *openFlag = false;
  return chosen ? chosen->data().toInt() : 0;
}

// Lists the pages of the book except the one the user is on. Ids are page numbers, while position
// counts rows, and the two differ once a page is skipped: from page 2 of 4 the rows are 1, 3 and
// 4, so a link to page 4 has current 2.
void PropLinkButtonPage::OnMenuLinkToPage() {
  Book* book = PropLink_Book();
  const DlgControl* c = Entries();
  if (!book || !c) return;
  QMenu menu(this);
  const int32_t remembered = Book_GetActivePageIndex(book);
  // Read before the page switches below, which serve only as a preview.
  Sketch* home = gFrontmostSketch;
  int32_t position = 0;
  int32_t current = 0;
  if (c[kPropLink_Page].value.index == 0) {
    QAction* missing = menu.addAction(Win_LoadResourceString(kIDS_LinkMissing));
    missing->setData(kPropLinkNoneItem);
    missing->setEnabled(false);
    // The disabled "missing" item takes row 0, so the pages start at row 1.
    position = 1;
  }
  const int32_t pages = Book_NumSketches(book);
  for (int32_t i = 0; i < pages; ++i) {
    if (Book_Sketch(book, i) == home) continue;
    MenuSet_AppendMenuText(&menu, static_cast<uint32_t>(i + 1), PropLink_PageName(book, i));
    if (i + 1 == m_pageNumber) current = position;
    ++position;
  }
  // The preview starts at the page now linked to. Highlighting moves it on, and the switch at the
  // end brings the remembered page back whether or not something was chosen.
  if (m_pageNumber > 0 && m_pageNumber <= pages) Book_SwitchToPage(book, m_pageNumber - 1, 0);
  const int32_t result = TrackMenu(menu, m_pageMenu, current, &m_pageMenuOpen);
  // Choosing the same page again changes nothing, which keeps the target button.
  if (result != 0 && result != kPropLinkNoneItem && result != m_pageNumber) {
    m_pageMenu->setText(PropLink_PageName(book, result - 1));
    Dialog_DoubleAmpersands(m_pageMenu);
    m_pageNumber = result;
    // A button number has meaning only on its own page, so a new page starts with none.
    SetTargetButton(0);
  }
  if (remembered >= 0) Book_SwitchToPage(book, remembered, 0);
}

// Offers "none" and the eligible buttons of the linked page, and shows that page while the menu is
// open. Without a valid page number only "none" is listed and no page is switched.
void PropLinkButtonPage::OnMenuLinkToButton() {
  Book* book = PropLink_Book();
  if (!book) return;
  QMenu menu(this);
  const int32_t remembered = Book_GetActivePageIndex(book);
  QAction* none = menu.addAction(Win_LoadResourceString(kIDS_LinkNone));
  none->setData(kPropLinkNoneItem);
  // "None" takes row 0, so button n sits in row n. A target of 0 leaves current at 0, the "none"
  // row.
  int32_t position = 1;
  int32_t current = 0;
  const bool hasPage = m_pageNumber > 0 && m_pageNumber <= Book_NumSketches(book);
  if (hasPage) {
    const std::vector<GObj> buttons = EligibleButtons(book, m_pageNumber);
    for (size_t i = 0; i < buttons.size(); ++i) {
      const auto n = static_cast<int32_t>(i + 1);
      MenuSet_AppendMenuText(&menu, static_cast<uint32_t>(n), LabelText(buttons[i]));
      if (n == m_targetButton) current = position;
      ++position;
    }
  }
  Sketch* previous = nullptr;
  if (hasPage) {
    Book_SwitchToPage(book, m_pageNumber - 1, 0);
    // The linked page becomes the active sketch as well, since highlighting draws in it. The
    // sketch active before is kept in previous and restored at the end.
    Sketch_activate(Book_Sketch(book, m_pageNumber - 1), &previous);
  }
  Porvane_Assert(!m_highlightButton, 1, "PropLinkButtonPage::OnMenuLinkToButton found m_highlightButton non-empty");
  int32_t result = TrackMenu(menu, m_buttonMenu, current, &m_buttonMenuOpen);
  // Ends before the pages are switched back, while the highlighted button's page is still active.
  EndHighlight();
  if (result != 0 && result != m_targetButton) {
    // TrackMenu uses 0 for a menu closed without a choice, so "none" needs an id of its own,
    // translated here to the stored 0.
    if (result == kPropLinkNoneItem) result = 0;
    SetTargetButton(result);
  }
  if (hasPage) {
    if (remembered >= 0) Book_SwitchToPage(book, remembered, 0);
    Sketch_activate(previous, nullptr);
  }
}

// Does nothing if no button is lit, so it can be called after each run of the menu.
void PropLinkButtonPage::EndHighlight() {
  if (!m_highlightButton) return;
  SetHighlight(m_highlightButton, false);
  OS_Draw_UpdateDirtyRect(1);
  m_highlightButton = kNullMemRef;
}

// Previews the highlighted item. The id is narrowed to 16 bits, and zero or less is ignored. In
// the page menu it is a page number to switch to; in the button menu it is a position in the
// eligible list.
void PropLinkButtonPage::OnMenuSelect(int32_t itemId) {
  const auto n = static_cast<int16_t>(itemId);
  if (n <= 0) return;
  Book* book = PropLink_Book();
  if (m_pageMenuOpen) {
    if (book && n <= Book_NumSketches(book)) Book_SwitchToPage(book, n - 1, 0);
    return;
  }
  if (!m_buttonMenuOpen || m_pageNumber <= 0) return;
  GObj lit = kNullMemRef;
  const std::vector<GObj> buttons = EligibleButtons(book, m_pageNumber);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const GObj b = buttons[i];
    // The old highlight is cleared before the new one is set, so highlighting the same button
    // again leaves it lit. A hidden or undefined button is never lit, though it can still be
    // chosen.
    if (b == m_highlightButton) SetHighlight(b, false);
    if (static_cast<int32_t>(i + 1) == n && GObj_Deref(b)->hidden == 0 && GObj_Deref(b)->defined) {
      SetHighlight(b, true);
      lit = b;
    }
  }
  // One redraw covers both the cleared and the newly lit button.
  OS_Draw_UpdateDirtyRect(1);
  // Null when nothing was lit, so EndHighlight then has nothing to clear.
  m_highlightButton = lit;
}

// ---------------------------------------------------------------------------------------

namespace {
// Fits a page class to the maker's signature; the class needs a constructor taking the entries,
// the target and the id map.
template <class Page>
FGXPropPage* Make(DlgControl* controls, GObj target) {
  return new Page(controls, target, PropCtrlID);
}
}  // namespace

// Must run before the sheet needs one of these pages. Each sheet kind is paired here with the
// class whose constructor passes that same kind to the base.
void PropButtonPages_Register() {
  PropDlg_RegisterPageMaker(kPropertySheet_ShowHideButton, Make<PropHideShowButtonPage>);
  PropDlg_RegisterPageMaker(kPropertySheet_MoveButton, Make<PropMoveButtonPage>);
  PropDlg_RegisterPageMaker(kPropertySheet_ScrollButton, Make<PropButtonPage>);
  PropDlg_RegisterPageMaker(kPropertySheet_LinkButton, Make<PropLinkButtonPage>);
  PropDlg_RegisterPageMaker(kPropertySheet_Presentation, Make<PropPresentButtonPage>);
}
