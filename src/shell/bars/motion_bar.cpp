/*
 * Shows the state of the core's motion panes and turns clicks, typed speeds and menu choices into
 * core calls. State flows in through EnableButton, which the constructor registers as the
 * refresher and which copies gMotionControllerPanes to the controls. Actions flow out through
 * MotionController_DoPaneAction and Motion_SetUserInterfaceMotionSpeed. The speed field is where
 * both directions meet, so a few flags record whether its text is the user's or the core's and
 * whether the bar itself is changing it. Focus changes commit a typed speed, which makes the order
 * of focus calls and flag changes matter.
 */
#include "shell/bars/motion_bar.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "gobjdefs/genus_names.h"
#include "gobjdefs/gobj_create.h"
#include "labels/label.h"
#include "port/front_end/bar_state.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/owner_drawn_item.h"
#include "port/system/port_seams.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_bars.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_strings.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/selection_cache.h"
#include "select/selection.h"
#include "shell/bars/frame_bars.h"
#include "shell/app/resource_strings.h"
#include "shell/controls/smart_edit.h"
#include "sketch/sketch.h"
#include "ui/back_track.h"
#include "ui/motion_actions.h"
#include "ui/motion_controller.h"

namespace {

constexpr int32_t kFirstIcon = 1490;
constexpr int32_t kFirstDisabledIcon = 1540;
// The zeros are separators, and those at places 0, 8, 9 and 10 are later replaced by controls.
// Only the four ids take pictures, in this order: Animate 1490, Stop 1491, Reverse 1492 and Pause
// 1493.
constexpr uint32_t kItems[] = {0, 0, kMotionBar_AnimateID, kMotionBar_StopID, 0, kMotionBar_ReverseID,
                               kMotionBar_PauseID, 0, 0, 0, 0};
constexpr int32_t kTargetItem = 0;
constexpr int32_t kLegendItem = 8;
constexpr int32_t kEditItem = 9;
constexpr int32_t kSpinnerItem = 10;
constexpr int kTargetWidth = 201;
constexpr int kSpinnerWidth = 16;
constexpr int kArrowRoom = 28;
constexpr int32_t kMotionFamily = 8;
// A target's menu item carries this number plus its index in the thread, so the third object has
// 4098. The menu's title carries no data and reads as index -1.
constexpr int32_t kFirstTargetItem = 4096;
constexpr int32_t kInterfaceTexts = 3;
constexpr uint16_t kRangeSeparatorEntry = 30;
constexpr int32_t kTargetNameUnits = 40;
constexpr int32_t kNameUnits = 256;

QString Text(int32_t id) { return Win_LoadResourceString(id); }

std::u16string RangeSeparator() {
  char16_t text[16] = {};
  OS_GetStringAsUTF16(kInterfaceTexts, kRangeSeparatorEntry, text, 16);
  // An empty entry falls back to the ellipsis, so the separator is never empty; an empty one would
  // be found in any text and make every speed look like a range.
  return text[0] ? std::u16string(text) : std::u16string(u"\u2026");
}

// The number of cells a thread holds (its capacity may be more).
int32_t ThreadLength(WebThread thread) {
  WebShortType length = 0;
  if (thread) Web_GetThreadLength(thread, &length);
  return length;
}

int32_t SelectionCounter() { return gFrontmostSketch ? gFrontmostSketch->selectionCounter : 0; }

// The speed field: the bar itself commits a typed speed as the focus leaves, so the
// field's own check (which would keep the focus on a range or a bad number) does not run.
class CSpeedEdit : public SmartEdit {
 public:
  CSpeedEdit() : SmartEdit(nullptr, nullptr, true) {}
  std::function<void()> focusGained;
  std::function<void()> focusLost;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    SmartEdit::focusInEvent(event);
    if (focusGained) focusGained();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    if (focusLost) focusLost();
  }
};

}  // namespace

int32_t gPaneFromControl(int32_t controlId) {
  switch (controlId) {
    case kMotionBar_AnimateID: return kMotionPane_Animate;
    case kMotionBar_StopID: return kMotionPane_Stop;
    case kMotionBar_PauseID: return kMotionPane_PauseResume;
    case kMotionBar_ReverseID: return kMotionPane_Reverse;
    case kMotionBar_SpeedEditID: return kMotionPane_Speed;
    case kMotionBar_TargetID: return kMotionPane_Target;
    // The spinner stands for two panes but maps to one of them; OnSpinnerStep picks faster or
    // slower itself and does not come through here.
    case kMotionBar_SpinnerID: return kMotionPane_Faster;
    default:
      Porvane_Assert(0, 2, "gPaneFromControl failed.");
      return 0;
  }
}

// ---- the target button

CMotionTargetButton::CMotionTargetButton(QWidget* parent) : CMenuButton(0, parent) {}

QString CMotionTargetButton::ChooseText() const {
  ActiveSketch front(gFrontmostSketch);
  const int32_t state = gMotionControllerPanes[kMotionPane_Target].state;
  // The order of the tests matters: a pane that is on has its own text whatever is selected, and
  // the selection is read only when the pane is enabled and there is a sketch.
  if (state == kMotionPane_On) return Text(1201);
  if (state == kMotionPane_Disabled || !gSketch) return Text(1202);
  int32_t genus = 0, count = 0;
  UIC_GetSelectionCount(&genus, &count);
  if (count <= 0) return QString();
  char16_t name[kNameUnits] = {};
  GetFlavoredGenusUnicode(genus, count >= 2 ? 1 : 0, 0, name, kNameUnits);
  // For a single selected object its label replaces the genus name. The genus name stays if the
  // walk finds nothing animatable, and for several objects.
  if (count == 1)
    for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected)
      if (GObj_isAnimatable_UTIL(g)) {
        Label_GetName(g, 0, 1, name, kNameUnits, 1);
        break;
      }
  const QString named = QString::fromUtf16(name);
  // At the fixed button width of 201 the text may take 201 - 28 = 173 pixels. A full text of 180
  // gives way to the name alone.
  const QString full = Text(1203) + named;
  // The arrow keeps its room: a text that would reach it gives way to the name alone.
  return fontMetrics().horizontalAdvance(full) > width() - kArrowRoom ? named : full;
}

// Text and arrow are worked out again at each paint, so a change of state or selection needs no
// more than an update() of the button.
void CMotionTargetButton::paintEvent(QPaintEvent* event) {
  const QString text = ChooseText();
  // Setting the text asks for another repaint, so it is done only when the text differs.
  if (this->text() != text) setText(text);
  bool objects = false;
  if (gMotionControllerPanes[kMotionPane_Target].state != kMotionPane_Disabled) {
    ActiveSketch front(gFrontmostSketch);
    WebThread thread = gSketch ? MotionController_GetMotionObjects() : 0;
    objects = ThreadLength(thread) > 0;
    // The thread belongs to the caller and is disposed of here as in OnTargetMenu; otherwise each
    // paint would leave one behind.
    if (thread) Web_DisposeThread(&thread);
  }
  SetArrow(objects);
  CMenuButton::paintEvent(event);
}

// ---- the bar

CMotionBar::CMotionBar(QWidget* parent) : CImageListToolBar(Text(1199), parent) {
  setObjectName(QStringLiteral("MotionBar"));
  setProperty("barId", kID_MotionBar);
  if (!LoadImages(kFirstIcon, kFirstDisabledIcon, 0, 0, kItems, std::size(kItems), QSize(48, 28), QSize(38, 20)))
    Porvane_Assert(0, 1, "CMotionBar: the motion controller's pictures could not be loaded.");

  m_targetButton = new CMotionTargetButton(this);
  m_targetButton->setProperty("winControlId", kMotionBar_TargetID);
  m_targetButton->setFixedSize(kTargetWidth, 28);
  m_targetButton->commandTarget = [this](int32_t id) {
    if (id == kMotionBar_TargetID + kMenuButtonCommandOffset) OnTargetMenu();
  };

  m_speedLegend = new QLabel(Text(1374), this);
  m_speedLegend->adjustSize();

  auto* speedEdit = new CSpeedEdit;
  speedEdit->setParent(this);
  speedEdit->focusGained = [this] { OnSpeedEditSetFocus(); };
  speedEdit->focusLost = [this] { OnSpeedEditKillFocus(); };
  m_pSpeedEdit = speedEdit;
  m_pSpeedEdit->AppendAllowedChars(RangeSeparator().c_str());
  m_pSpeedEdit->SetNoErrorDialog(true);
  m_pSpeedEdit->setAlignment(Qt::AlignCenter);
  QFont editFont = m_pSpeedEdit->font();
  editFont.setPixelSize(14);
  m_pSpeedEdit->setFont(editFont);
  // Legend, field and spinner together match the target button's width with 1 pixel to spare: a
  // legend 60 wide leaves 201 - 60 - 16 - 1 = 124 for the field. The legend must have been
  // adjusted to its text before its width is read.
  m_pSpeedEdit->setFixedWidth(kTargetWidth - m_speedLegend->width() - kSpinnerWidth - 1);
  m_pSpeedEdit->SetChangeNotify([this] { OnSpeedEditChanged(); });
  m_pSpeedEdit->installEventFilter(this);

  // The spinner: the upper arrow speeds up, the lower slows down, each step while held.
  m_speedSpinner = new QWidget(this);
  auto* column = new QVBoxLayout(m_speedSpinner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_faster = new QToolButton(m_speedSpinner);
  m_slower = new QToolButton(m_speedSpinner);
  m_faster->setArrowType(Qt::UpArrow);
  m_slower->setArrowType(Qt::DownArrow);
  for (QToolButton* arrow : {m_faster, m_slower}) {
    arrow->setAutoRepeat(true);
    arrow->setFixedSize(kSpinnerWidth, 13);
    // Pressing an arrow leaves the focus where it is, so a press does not by itself commit the
    // speed field.
    arrow->setFocusPolicy(Qt::NoFocus);
    column->addWidget(arrow);
    connect(arrow, &QToolButton::released, this, [this] {
      // Auto-repeat releases between steps; only the real release ends the scroll.
      if (!m_faster->isDown() && !m_slower->isDown()) OnSpinnerReleased();
    });
  }
  connect(m_faster, &QToolButton::pressed, this, [this] { OnSpinnerStep(true); });
  connect(m_slower, &QToolButton::pressed, this, [this] { OnSpinnerStep(false); });
  m_speedSpinner->setProperty("winControlId", kMotionBar_SpinnerID);

  // The controls stand in the places of their separators.
  const auto place = [this](int32_t item, QWidget* control) {
    QAction* separator = GetButtonAction(item);
    // The control goes in front of its separator, which is hidden but not removed. The base class
    // still counts it, so the places of the other buttons stay valid.
    insertWidget(separator, control);
    separator->setVisible(false);
  };
  place(kTargetItem, m_targetButton);
  place(kLegendItem, m_speedLegend);
  place(kEditItem, m_pSpeedEdit);
  place(kSpinnerItem, m_speedSpinner);
  for (const uint32_t id : {kMotionBar_AnimateID, kMotionBar_StopID, kMotionBar_PauseID, kMotionBar_ReverseID})
    if (QAction* action = GetButtonAction(CommandToIndex(id))) {
      // The bar runs its own buttons, as the core's pane states say.
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      // Pause is the one button with a checked state; EnableButton and OnPaneCommand rely on this
      // to tell it from the others.
      action->setCheckable(id == kMotionBar_PauseID);
      connect(action, &QAction::triggered, this, [this, id] { OnPaneCommand(static_cast<int32_t>(id)); });
    }
  setWindowTitle(Text(1199));
  for (int32_t pane = 0; pane < kMotionPaneCount; ++pane) EnableButton(pane);
  // The refresher is installed last because EnableButton uses the controls made above. The earlier
  // one is kept for the destructor to put back.
  m_previousRefresher = Win_SetMotionBarRefresher([this](int32_t pane) { EnableButton(pane); });
}

CMotionBar::~CMotionBar() {
  // The installed refresher captures this bar, so it has to be replaced before the members go.
  Win_SetMotionBarRefresher(std::move(m_previousRefresher));
  UnhighlightTarget();
}

void CMotionBar::EnableButton(int32_t pane) {
  if (pane < 0 || pane >= kMotionPaneCount) return;
  const int32_t state = gMotionControllerPanes[pane].state;
  // Set before the field is disabled below, because disabling a focused widget takes its focus
  // away and runs OnSpeedEditKillFocus inside setEnabled. The flag keeps that call from marking
  // the family stale again during a refresh.
  m_disablingSpeedEdit = state == kMotionPane_Disabled && pane == kMotionPane_Speed;
  const auto button = [this](int32_t id) { return GetButtonAction(CommandToIndex(static_cast<uint32_t>(id))); };
  switch (pane) {
    case kMotionPane_Animate:
    case kMotionPane_Stop:
    case kMotionPane_PauseResume:
    case kMotionPane_Reverse: {
      // Indexed by pane number, with zeros for the panes that have no button here; the case labels
      // keep those out.
      static constexpr int32_t kIds[] = {kMotionBar_AnimateID, kMotionBar_StopID, kMotionBar_PauseID, 0, 0, 0, 0,
                                         kMotionBar_ReverseID};
      if (QAction* action = button(kIds[pane])) {
        action->setEnabled(state != kMotionPane_Disabled);
        if (action->isCheckable()) action->setChecked(state == kMotionPane_On);
      }
      break;
    }
    default: {
      QWidget* control = pane == kMotionPane_Speed    ? static_cast<QWidget*>(m_pSpeedEdit)
                         : pane == kMotionPane_Target ? static_cast<QWidget*>(m_targetButton)
                                                      : m_speedSpinner;
      control->setEnabled(state != kMotionPane_Disabled);
      m_disablingSpeedEdit = false;
      // The user's text gives way once the selection it was typed for has changed.
      if (m_speedEdited && SelectionCounter() != m_selectionStamp) m_speedEdited = false;
      if (pane == kMotionPane_Speed && !m_speedEdited) {
        // Writing the text also reports a change. The flag makes OnSpeedEditChanged ignore it, so
        // a displayed speed is not sent back to the core as if it had been typed.
        m_settingSpeedText = true;
        m_pSpeedEdit->setText(state != kMotionPane_Disabled ? QString::fromStdU16String(Port_GetMotionBarSpeedText())
                                                            : QString());
        m_settingSpeedText = false;
      }
      control->update();
      break;
    }
  }
  // While the field has the focus its text counts as the user's, so later refreshes leave it alone
  // until the selection changes or a handler such as OnSpinnerStep clears the flag.
  if (m_pSpeedEdit->hasFocus()) m_speedEdited = true;
}

void CMotionBar::FocusMainWindow() {
  // If the speed field has the focus, moving it away runs OnSpeedEditKillFocus before this
  // returns, so a typed speed is committed here too.
  if (QWidget* main = Win_GetMainWindow()) main->setFocus(Qt::OtherFocusReason);
  else if (m_pSpeedEdit->hasFocus()) m_pSpeedEdit->clearFocus();
}

void CMotionBar::OnPaneCommand(int32_t controlId) {
  // Pane states may be out of date at the click. They are brought up to date first, and a command
  // that turns out to be disabled is then dropped.
  UIC_UpdateStaleCommands();
  QAction* action = GetButtonAction(CommandToIndex(static_cast<uint32_t>(controlId)));
  if (action && action->isEnabled() && controlId != kMotionBar_TargetID)
    MotionController_DoPaneAction(gPaneFromControl(controlId));
  // The checked state is the core's, not the click's.
  if (action && action->isCheckable())
    action->setChecked(gMotionControllerPanes[gPaneFromControl(controlId)].state == kMotionPane_On);
  FocusMainWindow();
  // Cleared after the focus has moved, since a refresh while the field still had the focus would
  // have set it again.
  m_speedEdited = false;
}

void CMotionBar::OnSpinnerStep(bool faster) {
  if (!m_speedSpinner->isEnabled()) return;
  m_spinning = true;
  MotionController_DoPaneAction(faster ? kMotionPane_Faster : kMotionPane_Slower);
  // The step has changed the speed, so the next refresh may replace the field's text even if the
  // user typed it.
  m_speedEdited = false;
}

void CMotionBar::OnSpinnerReleased() {
  // Both arrows report here. The flag lets one scroll end once and ignores a release with no step
  // before it.
  if (!m_spinning) return;
  m_spinning = false;
  FocusMainWindow();
  m_speedEdited = false;
}

void CMotionBar::OnSpeedEditChanged() {
  if (m_settingSpeedText) return;
  ActiveSketch front(gFrontmostSketch);
  double value = 0;
  // Each change is applied as it is typed, but only when it reads as a number above 0. An empty
  // field, a 0 or a range leaves the core's speed as it was.
  if (m_pSpeedEdit->ExchangeValue(&value, nullptr) && value > 0) {
    m_pSpeedEdit->SetSelectAllOnClick(false);
    m_speedEdited = true;
    // The stamp ties the typed text to the current selection; EnableButton gives the text up when
    // the counter has moved on.
    m_selectionStamp = SelectionCounter();
    Motion_SetUserInterfaceMotionSpeed(&value, gSketch && gSketch->selectionHead ? 1 : 0, 0);
  }
}

void CMotionBar::OnSpeedEditSetFocus() {
  std::fputs("Edit gaining focus.\n", stderr);
  // A range is no number: the next click takes the whole of it.
  if (m_pSpeedEdit->text().contains(QString::fromStdU16String(RangeSeparator()))) m_pSpeedEdit->SetSelectAllOnClick(true);
  m_speedEdited = true;
  m_selectionStamp = SelectionCounter();
}

void CMotionBar::OnSpeedEditKillFocus() {
  {
    ActiveSketch front(gFrontmostSketch);
    // Cleared first, so that on bad input EnableButton below can put the core's speed back in the
    // field.
    m_speedEdited = false;
    std::fputs("Edit losing focus.\n", stderr);
    if (!m_settingSpeedText) {
      double value = 0;
      // The same test as while typing. A number above 0 is applied once more, and anything else
      // beeps and restores the shown speed.
      if (m_pSpeedEdit->ExchangeValue(&value, nullptr) && value > 0) {
        Motion_SetUserInterfaceMotionSpeed(&value, gSketch && gSketch->selectionHead ? 1 : 0, 0);
        if (!m_disablingSpeedEdit) UIC_MarkFamilyStale(kMotionFamily);
      } else {
        OS_Beep();
        // The shown speed is brought up to date first: speeds typed before (applied as they
        // were typed) have not reached it, and showing an old speed here would apply it
        // again as the focus goes.
        UIC_MarkFamilyStale(kMotionFamily);
        UIC_UpdateStaleCommands();
        EnableButton(kMotionPane_Speed);
      }
    }
  }
  // With the left button down, a click is what moved the focus, and it stays where the click puts
  // it. After Enter the field still has the focus, so this call takes it away and
  // OnSpeedEditKillFocus runs a second time, now on the text shown.
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) FocusMainWindow();
}

bool CMotionBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pSpeedEdit) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          // Enter commits through the same path as losing the focus. The key is then eaten, so the
          // field never handles it.
          OnSpeedEditKillFocus();
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return CImageListToolBar::eventFilter(watched, event);
}

void CMotionBar::HighlightTarget(int32_t index) {
  // The old highlight goes first, so an index outside the thread, such as -1 for the title, simply
  // clears it.
  UnhighlightTarget();
  if (index >= 0 && index < ThreadLength(m_targetObjects)) {
    m_highlightedObject = static_cast<GObj>(Web_GetCellFromThread(m_targetObjects, static_cast<WebShortType>(index)));
    BackFlash_IndicateGObj(m_highlightedObject);
  }
  OS_Draw_UpdateDirtyRect(1);
}

void CMotionBar::UnhighlightTarget() {
  if (!m_highlightedObject) return;
  BackFlash_IndicateGObj(kNullMemRef);
  m_highlightedObject = kNullMemRef;
}

void CMotionBar::OnTargetMenu() {
  UIC_UpdateStaleCommands();
  if (!m_targetButton->isEnabled()) return;
  ActiveSketch front(gFrontmostSketch);
  if (!gSketch) return;
  // Kept in a member because HighlightTarget looks up objects in it while the menu is open. The
  // thread has to live until the choice has been read and is disposed of at the end.
  m_targetObjects = MotionController_GetMotionObjects();
  const int32_t count = ThreadLength(m_targetObjects);
  if (count > 0) {
    QMenu menu(this);
    QAction* title = menu.addAction(Text(1200));
    title->setEnabled(false);
    menu.addSeparator();
    for (int32_t i = 0; i < count; ++i) {
      const GObj g = static_cast<GObj>(Web_GetCellFromThread(m_targetObjects, static_cast<WebShortType>(i)));
      char16_t name[kTargetNameUnits] = {};
      Label_GetName(g, 0, 0, name, kTargetNameUnits, 1);
      QAction* item = menu.addAction(QString::fromUtf16(name));
      item->setData(kFirstTargetItem + i);
    }
    connect(&menu, &QMenu::hovered, this, [this](QAction* action) {
      HighlightTarget(action->data().isValid() ? action->data().toInt() - kFirstTargetItem : -1);
    });
    // At the button's top edge, so that the menu opens down over the button as its title
    // does, never up over the menu bar.
    QPoint at = m_targetButton->mapToGlobal(QPoint(0, 0));
    // With the button's left edge at 100 and the pointer at 250, the menu moves to 160, so it
    // opens 90 left of the pointer. Up to 190 it stays at the button's edge.
    if (QCursor::pos().x() > at.x() + 90) at.setX(QCursor::pos().x() - 90);
    QAction* chosen = Port_ExecMenu(&menu, at);
    // The highlight is removed whether or not something was chosen, and before the selection
    // changes.
    UnhighlightTarget();
    const int32_t index = chosen && chosen->data().isValid() ? chosen->data().toInt() - kFirstTargetItem : -1;
    if (index >= 0 && index < count) {
      // The chosen object replaces the selection instead of joining it. A dismissed menu gives
      // index -1 and leaves the selection untouched.
      DeselectAll();
      Select(static_cast<GObj>(Web_GetCellFromThread(m_targetObjects, static_cast<WebShortType>(index))));
    }
  }
  if (m_targetObjects) Web_DisposeThread(&m_targetObjects);
}

void CMotionBar::showEvent(QShowEvent* event) {
  CImageListToolBar::showEvent(event);
  // Every pane is copied to its control at the first showing; later showings rely on the stale
  // mark below to have the states refreshed.
  if (!m_panesShown) {
    for (int32_t pane = 0; pane < kMotionPaneCount; ++pane) EnableButton(pane);
    m_panesShown = true;
  }
  UIC_MarkFamilyStale(kMotionFamily);
}

void CMotionBar::hideEvent(QHideEvent* event) {
  CImageListToolBar::hideEvent(event);
  UIC_MarkFamilyStale(kMotionFamily);
}
