/*
 * Runs the page that sets how each root of an animation button moves: direction, speed, once only,
 * and for values the rate and domain. Each change, whether typed, clicked or picked from a menu,
 * goes into the control entries and then through ApplyAndRefresh, which lets
 * AnimAction_ApplyDialogRootOptions work on them and brings the controls up to date. The regime
 * bits in the entries decide which controls show, which direction words are offered and how tall
 * the page has to be. The selected root flashes in the sketch, and the flash is ended when the
 * page is left or destroyed.
 */
#include "shell/sheets/properties_page_animation.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QSignalBlocker>

#include <array>
#include <vector>

#include "dialogs/properties_dialog.h"
#include "gobjdefs/anim_button.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "shell/controls/menu_button.h"
#include "shell/sheets/properties_dialog.h"
#include "shell/controls/smart_edit.h"
#include "ui/back_track.h"

namespace {

constexpr auto kStatic = Win_ControlKind::Static;
constexpr auto kEdit = Win_ControlKind::Edit;

// The page's first part (roots, direction, speed) fits the sheet; "Once Only", a point's
// sentence and the "Change Value" group lie below it and make the sheet grow while they show.
constexpr std::array kAnimateControls = {
    Win_TemplateControl{kAnimID_RootsGroup, Win_ControlKind::GroupBox, u"", 7, 2, 212, 44},
    Win_TemplateControl{kAnimID_Roots, Win_ControlKind::ListBox, u"", 12, 9, 202, 34},
    Win_TemplateControl{kAnimID_SpeedGroup, Win_ControlKind::GroupBox, u"", 7, 48, 212, 50},
    Win_TemplateControl{kAnimID_DirectionCaption, kStatic, u"&Direction:", 11, 60, 50, 10, kWinStyle_NoWrap},
    Win_TemplateControl{kAnimID_Direction, Win_ControlKind::PushButton, u"Direction", 64, 57, 110, 14},
    Win_TemplateControl{kAnimID_SpeedCaption, kStatic, u"&Speed:", 11, 79, 50, 10, kWinStyle_NoWrap},
    Win_TemplateControl{kAnimID_Speed, Win_ControlKind::PushButton, u"Invalid", 64, 76, 70, 14},
    Win_TemplateControl{kAnimID_SpeedEdit, kEdit, u"", 138, 77, 40, 12},
    Win_TemplateControl{kAnimID_Once, Win_ControlKind::CheckBox, u"Once Only", 7, 102, 100, 10},
    // A point's sentence shows only where "Once Only" does not, and takes its place; a root
    // that animates its parents has no speed either, and its sentence takes the speed group's
    // place rather than standing under an empty page.
    Win_TemplateControl{kAnimID_FreePoint, kStatic, u"This independent point animates freely in the plane.", 7, 102,
                        212, 18},
    Win_TemplateControl{kAnimID_UnitPoint, kStatic, u"This unit point animates along its axis.", 7, 102, 212, 18},
    Win_TemplateControl{kAnimID_ByParents, kStatic, u"This dependent point animates its parents.", 7, 52, 212, 18},
    Win_TemplateControl{kAnimID_ChangeValueGroup, Win_ControlKind::GroupBox, u"Change Value", 7, 136, 212, 74},
    Win_TemplateControl{kAnimID_Continuously, Win_ControlKind::RadioButton, u"Continuously", 11, 148, 80, 10,
                        kWinStyle_Group},
    Win_TemplateControl{kAnimID_Discretely, Win_ControlKind::RadioButton, u"Discretely", 100, 148, 80, 10},
    Win_TemplateControl{kAnimID_RandomlyWithin, kStatic, u"Randomly Within Domain", 11, 162, 200, 10, kWinStyle_NoWrap},
    Win_TemplateControl{kAnimID_By, kStatic, u"By:", 11, 178, 20, 10, kWinStyle_NoWrap},
    Win_TemplateControl{kAnimID_ByEdit, kEdit, u"", 32, 176, 44, 12},
    Win_TemplateControl{kAnimID_UnitsPer, kStatic, u"units per", 80, 178, 44, 10, kWinStyle_NoWrap},
    Win_TemplateControl{kAnimID_UnitsEach, kStatic, u"units each", 80, 178, 44, 10, kWinStyle_NoWrap},
    Win_TemplateControl{kAnimID_OnceEvery, kStatic, u"To New Value Once Every", 11, 178, 110, 10, kWinStyle_NoWrap},
    Win_TemplateControl{kAnimID_PerEdit, kEdit, u"", 126, 176, 40, 12},
    Win_TemplateControl{kAnimID_Sec, kStatic, u"sec", 170, 178, 20, 10, kWinStyle_NoWrap},
    Win_TemplateControl{kAnimID_Domain, kStatic, u"Domain:", 11, 194, 36, 10, kWinStyle_NoWrap},
    Win_TemplateControl{kAnimID_DomainLow, kEdit, u"", 48, 192, 50, 12},
    Win_TemplateControl{kAnimID_DomainTo, kStatic, u"to", 102, 194, 12, 10, kWinStyle_NoWrap},
    Win_TemplateControl{kAnimID_DomainHigh, kEdit, u"", 116, 192, 50, 12},
};
// The height of 140 covers everything down to the point sentences, which end at 102 + 18 = 120.
// The "Change Value" group ends at 136 + 74 = 210, so it is reachable only after RegrowSheet.
constexpr Win_DialogTemplate kAnimateTemplate{183, u"Animate", 230, 140, kAnimateControls};

// Which controls show for the selected root: a control shows when its mask and the root's
// regimes have a bit in common.
struct Visibility {
  int32_t id;
  uint32_t mask;
};
// Some of these controls share a place and rely on their masks to keep apart, such as "By:" and
// "To New Value Once Every", both at 11, 178. "units per" and "units each" also share a place but
// have the same mask, so ShowHideControls separates them itself. The edits and radio buttons have
// no row, and its loop leaves them alone.
constexpr Visibility kVisibility[] = {
    {kAnimID_Direction, kRegime_DirectionChoice},
    {kAnimID_DirectionCaption, kRegime_DirectionChoice},
    {kAnimID_Once, kRegime_OnceShown},
    {kAnimID_ChangeValueGroup, kRegime_Domain},
    {kAnimID_By, kRegime_Rate},
    {kAnimID_UnitsPer, kRegime_Interval},
    {kAnimID_UnitsEach, kRegime_Interval},
    {kAnimID_OnceEvery, kRegime_RandomEveryInterval},
    {kAnimID_Sec, kRegime_Interval},
    {kAnimID_Domain, kRegime_Domain},
    {kAnimID_DomainTo, kRegime_Domain},
    {kAnimID_SpeedGroup, kRegime_SpeedChoice},
    {kAnimID_SpeedCaption, kRegime_SpeedChoice},
    {kAnimID_RandomlyWithin, kRegime_RandomOnce | kRegime_RandomEveryInterval},
    {kAnimID_FreePoint, kRegime_FreePoint},
    {kAnimID_UnitPoint, kRegime_UnitPoint},
    {kAnimID_ByParents, kRegime_ByParents},
};

constexpr int32_t kPanelTextTable = 17;
// Each set of menu words is kMenuEntries rows long, so speeds take rows 5 to 8, linear directions
// 13 to 16, circular ones 17 to 20 and value directions 21 to 24.
constexpr int32_t kRow_FirstSpeed = 5;
constexpr int32_t kRow_FirstLinearDirection = 13;
constexpr int32_t kRow_FirstCircularDirection = 17;
constexpr int32_t kRow_FirstValueDirection = 21;
constexpr int32_t kMenuEntries = 4;
constexpr int32_t kDescriptionUnits = 100;
constexpr int32_t kTextUnits = 256;

void* TargetPointer(GObj target) { return reinterpret_cast<void*>(static_cast<uintptr_t>(target)); }

// Reads the four rows of one menu. Empty rows are left out, so the result can be shorter than four
// and callers go through TextAt instead of indexing it.
std::vector<QString> PanelTexts(int32_t firstRow) {
  std::vector<QString> texts;
  for (int32_t row = firstRow; row < firstRow + kMenuEntries; ++row) {
    char16_t text[kTextUnits] = {};
    OS_GetStringAsUTF16(kPanelTextTable, static_cast<uint16_t>(row), text, kTextUnits);
    if (text[0]) texts.push_back(QString::fromUtf16(text));
  }
  return texts;
}

// An index outside the list gives an empty string, which leaves a menu button blank.
QString TextAt(const std::vector<QString>& texts, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(texts.size()) ? texts[static_cast<size_t>(index)] : QString();
}

// A null thread counts as empty, so a page without controls gets no rows.
WebShortType ThreadLength(WebThread thread) {
  WebShortType n = 0;
  if (thread) Web_GetThreadLength(thread, &n);
  return n;
}

}  // namespace

PropAnimationPage::PropAnimationPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap)
    : FGXPropPage(kAnimateTemplate, 0, controls, TargetPointer(target), idMap, kPropertySheet_AnimateButton,
                  DlgProp_GetSheetControlCount(kPropertySheet_AnimateButton)) {
  if (controls) m_roots = controls[kAnimX_Roots].value.handle;
  m_byEdit = AttachSmartEdit(kAnimID_ByEdit, nullptr, false);
  m_perEdit = AttachSmartEdit(kAnimID_PerEdit, nullptr, false);
  m_lowEdit = AttachSmartEdit(kAnimID_DomainLow, nullptr, false);
  m_highEdit = AttachSmartEdit(kAnimID_DomainHigh, nullptr, false);
  m_speedEdit = AttachSmartEdit(kAnimID_SpeedEdit, nullptr, false);
  // Every typed change is applied at once.
  for (SmartEdit* edit : {m_byEdit, m_perEdit, m_lowEdit, m_highEdit, m_speedEdit})
    if (edit) edit->SetChangeNotify([this] { ApplyAndRefresh(); });

  // Entry i of a menu button comes back to OnCommand as m_firstItemId + i. The two id ranges must
  // therefore not overlap each other or the page's control ids.
  m_speedButton = new CMenuButton(1);
  m_speedButton->AttachDlgItem(controlById(kAnimID_Speed));
  m_speedButton->m_itemTexts = PanelTexts(kRow_FirstSpeed);
  m_speedButton->m_firstItemId = kAnimSpeedFirstItem;
  if (controls) m_speedButton->setText(TextAt(m_speedButton->m_itemTexts, controls[kAnimX_SpeedIndex].value.index));
  // Its texts are not set here because they depend on the selected root's regimes;
  // ShowHideControls fills them in.
  m_directionButton = new CMenuButton(1);
  m_directionButton->AttachDlgItem(controlById(kAnimID_Direction));
  m_directionButton->m_firstItemId = kAnimDirectionFirstItem;

  // The keyboard moves through the roots too; a row the page sets itself is no choice.
  if (auto* list = qobject_cast<QListWidget*>(controlById(kAnimID_Roots))) {
    // RefillRootList moves the current row itself, and without the m_refilling check that would
    // come back through OnRootChosen and ApplyAndRefresh into another refill. A row of -1 means
    // that nothing is selected and is ignored.
    QObject::connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
      if (!m_refilling && row >= 0) OnRootChosen(row);
    });
    // A root's sentence is read whole: it wraps at the list's width instead of running off
    // to the right.
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
  }
  // The controls are filled, and the selected root flashes, once the page comes up.
  m_shownExtent = GetExtentControl();
}

PropAnimationPage::~PropAnimationPage() {
  // Ends the flash here as well, since the page can be destroyed without OnKillActive having run.
  BackFlash_IndicateGObj(kNullMemRef);
  delete m_speedButton;
  delete m_directionButton;
}

// The first matching regime wins, so the order of the tests matters: the group reaches down to
// 210, a point's sentence to 120 and "Once Only" to 112. With no entries the flags are 0 and the
// speed group, ending at 98, is the answer.
int32_t PropAnimationPage::GetExtentControl() const {
  const DlgControl* c = Entries();
  const auto flags = c ? static_cast<uint32_t>(c[kAnimX_Regimes].value.index) : 0u;
  // The lowest control the root shows: the page grows to it, so that nothing it shows lies
  // under the sheet's buttons.
  if (flags & kRegime_Domain) return kAnimID_ChangeValueGroup;
  if (flags & kRegime_FreePoint) return kAnimID_FreePoint;
  if (flags & kRegime_UnitPoint) return kAnimID_UnitPoint;
  if (flags & kRegime_ByParents) return kAnimID_ByParents;
  if (flags & kRegime_OnceShown) return kAnimID_Once;
  return kAnimID_SpeedGroup;
}

bool PropAnimationPage::ExchangeControls(DataExchange& dx) {
  const bool result = FGXPropPage::ExchangeControls(dx);
  // Only a load changes what is shown, and it does so after the base class has filled the
  // controls, so the visibility set here has the last word.
  if (!dx.save) ShowHideControls();
  return result;
}

bool PropAnimationPage::OnKillActive() {
  const bool result = FGXPropPage::OnKillActive();
  // The flash shows which root the page edits; it ends with the page.
  BackFlash_IndicateGObj(kNullMemRef);
  return result;
}

bool PropAnimationPage::OnCommand(int32_t id, int32_t code) {
  DlgControl* c = Entries();
  // The currentRowChanged connection has already applied the choice; handling the command too
  // would apply it twice.
  if (id == kAnimID_Roots && code == kWinLBN_SelChange) return true;  // as the row changed
  if (c && code == kWinBN_Clicked) {
    if (id == kAnimID_Once || id == kAnimID_Continuously || id == kAnimID_Discretely) {
      ApplyAndRefresh();
      return true;
    }
    if (id >= kAnimSpeedFirstItem && id < kAnimSpeedFirstItem + kMenuEntries) {
      // The id gives the menu position: kAnimSpeedFirstItem + 2 stores index 2. The entry is
      // written first because ApplyAndRefresh works from the entries.
      c[kAnimX_SpeedIndex].value.index = id - kAnimSpeedFirstItem;
      ApplyAndRefresh();
      // The fourth speed is the one the user types in. Focus moves to the edit with its text
      // selected, so that the first key replaces the old value.
      if (id == kAnimSpeedFirstItem + 3 && m_speedEdit) {
        m_speedEdit->setFocus(Qt::OtherFocusReason);
        m_speedEdit->selectAll();
      }
      return true;
    }
    if (id >= kAnimDirectionFirstItem && id < kAnimDirectionFirstItem + kMenuEntries) {
      c[kAnimX_Direction].value.index = id - kAnimDirectionFirstItem;
      ApplyAndRefresh();
      return true;
    }
  }
  return FGXPropPage::OnCommand(id, code);
}

void PropAnimationPage::OnRootChosen(int row) {
  DlgControl* c = Entries();
  if (!c) return;
  // List rows count from 0 and the entry from 1, so row 2 is stored as 3. RefillRootList takes the
  // 1 off again.
  c[kAnimX_Current].value.index = row + 1;
  ApplyAndRefresh();
}

// Saves the controls into the entries, has the core apply them, then shows the outcome. When the
// core answers true the controls are loaded again from the entries; otherwise only the root list
// is rewritten, which leaves the text being typed in an edit as it is.
void PropAnimationPage::ApplyAndRefresh() {
  DlgControl* c = Entries();
  if (!c) return;
  UpdateData(true);
  if (AnimAction_ApplyDialogRootOptions(c))
    UpdateData(false);
  else
    RefillRootList();
  if (auto* once = qobject_cast<QAbstractButton*>(controlById(kAnimID_Once))) {
    // The box is set to match the entry, not to make a choice, so its signals are held back while
    // setChecked runs.
    const QSignalBlocker blocker(once);
    // A disabled entry shows unchecked even if its stored index is 1.
    once->setChecked((c[kAnimX_Once].flags & kDlgControlFlag_Enabled) && c[kAnimX_Once].value.index == 1);
  }
  ShowHideControls();
}

// Brings the root rows, the selection and the flash in line with the entries. Surplus rows are
// dropped from the end, existing ones get new text and missing ones are appended, so a list of 3
// rows for 5 roots keeps its 3 items and gains 2.
void PropAnimationPage::RefillRootList() {
  const DlgControl* c = Entries();
  auto* list = qobject_cast<QListWidget*>(controlById(kAnimID_Roots));
  if (!c || !list) return;
  // The rows are rewritten in place: this can run from the list's own selection change.
  m_refilling = true;
  const WebShortType n = ThreadLength(m_roots);
  while (list->count() > n) delete list->takeItem(list->count() - 1);
  for (WebShortType i = 0; i < n; ++i) {
    char16_t text[kDescriptionUnits + 1] = {};
    // Roots are numbered from 1 in this call, while the list rows and Web_GetCellFromThread below
    // count from 0. The buffer has one unit more than kDescriptionUnits for the terminator.
    AnimAction_GetRootDescription(c, i + 1, text, kDescriptionUnits + 1);
    const QString row = QString::fromUtf16(text);
    if (i < list->count())
      list->item(i)->setText(row);
    else
      list->addItem(row);
  }
  const int32_t selected = c[kAnimX_Current].value.index - 1;
  // Row -1 clears the selection, which is what a stored index of 0 or one past the last root leads
  // to.
  list->setCurrentRow(selected >= 0 && selected < list->count() ? selected : -1);
  if (QListWidgetItem* item = list->currentItem()) list->scrollToItem(item);
  // Cleared only after setCurrentRow, whose signal must still find it set.
  m_refilling = false;
  const WebThread roots = c[kAnimX_Roots].value.handle;
  // An index outside the thread gives the null object, and flashing that ends any earlier flash.
  const GObj root = selected >= 0 && selected < ThreadLength(roots)
                        ? static_cast<GObj>(Web_GetCellFromThread(roots, static_cast<WebShortType>(selected)))
                        : kNullMemRef;
  BackFlash_IndicateGObj(root);
}

// Makes the page match the selected root's regimes: list, button texts, visible controls and
// height. It runs after each load and at the end of ApplyAndRefresh, so it only reads the entries
// and never writes them.
void PropAnimationPage::ShowHideControls() {
  const DlgControl* c = Entries();
  if (!c) return;
  const auto flags = static_cast<uint32_t>(c[kAnimX_Regimes].value.index);
  RefillRootList();
  // An entry without flags does not apply to this root, so the button keeps the text it had.
  if (m_speedButton && c[kAnimX_SpeedIndex].flags)
    m_speedButton->setText(TextAt(m_speedButton->m_itemTexts, c[kAnimX_SpeedIndex].value.index));
  if (m_directionButton && c[kAnimX_Direction].flags) {
    // Value directions are the fallback and stay in use even when the assertion below reports
    // unknown regimes. Linear is tested before circular. With circular regimes and a full set of
    // texts, index 2 shows row 17 + 2 = 19.
    int32_t first = kRow_FirstValueDirection;
    if (flags & kRegime_LinearDirections) {
      first = kRow_FirstLinearDirection;
    } else if (flags & kRegime_CircularDirections) {
      first = kRow_FirstCircularDirection;
    } else {
      Porvane_Assert((flags & kRegime_ParameterDirections) != 0, 1,
                     "PropAnimationPage::ShowHideControls doesn't know what direction strings to use.");
    }
    // The texts are replaced before the caption is looked up, because the previous root may have
    // used another set of words.
    m_directionButton->m_itemTexts = PanelTexts(first);
    m_directionButton->setText(TextAt(m_directionButton->m_itemTexts, c[kAnimX_Direction].value.index));
  }
  // The unit words depend on the Discrete entry as well as on their mask. If that entry is hidden
  // neither shows; otherwise a discrete change reads "units each" and a continuous one "units
  // per".
  const bool howShown = (c[kAnimX_Discrete].flags & kDlgControlFlag_Visible) != 0;
  const bool discrete = c[kAnimX_Discrete].value.index != 0;
  for (const Visibility& v : kVisibility) {
    bool shown = (v.mask & flags) != 0;
    if (v.id == kAnimID_UnitsPer) shown = shown && howShown && !discrete;
    if (v.id == kAnimID_UnitsEach) shown = shown && howShown && discrete;
    if (QWidget* control = controlById(v.id)) control->setVisible(shown);
  }
  // A root with a domain needs the room of the "Change Value" group.
  if (const int32_t extent = GetExtentControl(); extent != m_shownExtent) {
    // Stored before RegrowSheet, so that a refresh arising from the resize finds the extent
    // unchanged and does not grow the sheet again. The test is for any difference, so the sheet is
    // also refitted when the next root needs less room.
    m_shownExtent = extent;
    RegrowSheet();
  }
}

// ---------------------------------------------------------------------------------------

namespace {
// Passes PropCtrlID as the id map, which ties each entry of the array to its control through the
// Animate row of that table.
FGXPropPage* MakeAnimationPage(DlgControl* controls, GObj target) {
  return new PropAnimationPage(controls, target, PropCtrlID);
}
}  // namespace

// Until this has run, BuildPages finds no maker for the sheet and leaves the page out without a
// warning.
void PropAnimationPage_Register() { PropDlg_RegisterPageMaker(kPropertySheet_AnimateButton, MakeAnimationPage); }
