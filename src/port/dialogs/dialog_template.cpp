/*
 * Turns a template's table of controls into child widgets of a window and routes what they report
 * to one virtual OnCommand(id, code). BuildControls stores each id as a dynamic property on the
 * widget and keeps the widget by id in m_controls and by position in m_order. When a signal fires,
 * Notify reads the property back, so property and registry have to agree. Focus changes come
 * another way: the window filters its controls' events and hands them to NotifyFocus.
 * ReplaceControl moves id, registry entries and reporting to another widget.
 */
#include "port/dialogs/dialog_template.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>

namespace {

constexpr const char* kControlIdProperty = "winControlId";

QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// Right is tested first, so a style with both bits (0x30) aligns right.
Qt::Alignment TextAlignment(uint32_t style) {
  const Qt::Alignment horizontal =
      (style & kWinStyle_Right) ? Qt::AlignRight : (style & kWinStyle_Center) ? Qt::AlignHCenter : Qt::AlignLeft;
  return horizontal | Qt::AlignTop;
}

// Looks at the policy alone: a disabled or hidden control still counts, and so keeps its event
// filter and its place in the tab order.
bool TakesFocus(const QWidget* widget) { return widget && widget->focusPolicy() != Qt::NoFocus; }

}  // namespace

void Win_ComboBox::showPopup() {
  // Sent before the list opens, so items that the handler adds in answer to kWinCBN_DropDown are
  // there when it shows.
  if (popupNotify) popupNotify(true);
  QComboBox::showPopup();
}

void Win_ComboBox::hidePopup() {
  QComboBox::hidePopup();
  // Sent on each call, whether or not a list was open.
  if (popupNotify) popupNotify(false);
}

void Win_CheckBox::nextCheckState() {
  if (!isTristate()) {
    QCheckBox::nextCheckState();
    return;
  }
  // Qt's own three-state cycle goes from unchecked to partially checked to checked, so the order
  // is spelled out here.
  switch (checkState()) {
    case Qt::Unchecked:
      setCheckState(Qt::Checked);
      break;
    case Qt::Checked:
      setCheckState(Qt::PartiallyChecked);
      break;
    case Qt::PartiallyChecked:
      setCheckState(Qt::Unchecked);
      break;
  }
}

// The nearest host at or above the window answers alone, even when it does not know the id. The
// search through all descendants serves windows that have no host.
QWidget* Win_ControlById(const QWidget* window, int32_t id) {
  for (const QWidget* w = window; w; w = w->parentWidget())
    if (const auto* host = dynamic_cast<const Win_ControlHost*>(w)) return host->controlById(id);
  if (!window) return nullptr;
  for (QWidget* child : window->findChildren<QWidget*>())
    if (Win_ControlId(child) == id) return child;
  return nullptr;
}

// Gives -1 for null, for a widget without the property and for a template control whose id is -1.
int32_t Win_ControlId(const QWidget* control) {
  const QVariant id = control ? control->property(kControlIdProperty) : QVariant();
  return id.isValid() ? id.toInt() : -1;
}

// Sets the property only. A host's m_controls is not updated, so controlById does not find the
// widget by this id.
void Win_SetControlId(QWidget* control, int32_t id) {
  if (control) control->setProperty(kControlIdProperty, id);
}

// Multiplies before dividing so that the fraction of a unit is not lost early: with an average
// width of 7, a w of 50 gives 350 / 4 = 87 pixels, where 7 / 4 taken first would give 50.
QRect Win_MapDialogRect(const QWidget* window, int16_t x, int16_t y, int16_t w, int16_t h) {
  const QFontMetrics metrics(window->font());
  const int unitX = std::max(1, metrics.averageCharWidth());
  const int unitY = std::max(1, metrics.height());
  return QRect(x * unitX / 4, y * unitY / 8, w * unitX / 4, h * unitY / 8);
}

// --- Win_ControlHost ---------------------------------------------------------------------

Win_ControlHost::~Win_ControlHost() {
  // The window's widgets outlive this part of it: what they notify from here on must not
  // reach it.
  if (!m_window) return;
  // In a Win_TemplateDialog this part is destroyed before QDialog, which deletes the children
  // afterwards, so m_window is still set here.
  for (QWidget* child : m_window->findChildren<QWidget*>()) {
    QObject::disconnect(child, nullptr, m_window, nullptr);
    // popupNotify is a plain function and no Qt connection, so disconnect does not clear it.
    if (auto* combo = dynamic_cast<Win_ComboBox*>(child)) combo->popupNotify = nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(child); combo && combo->lineEdit())
      QObject::disconnect(combo->lineEdit(), nullptr, m_window, nullptr);
  }
}

bool Win_ControlHost::OnCommand(int32_t, int32_t) { return false; }

// An entry stays in the map after its widget is destroyed; the QPointer then gives null.
QWidget* Win_ControlHost::controlById(int32_t id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second.data();
}

std::vector<QWidget*> Win_ControlHost::Controls() const {
  std::vector<QWidget*> controls;
  controls.reserve(m_order.size());
  for (const QPointer<QWidget>& control : m_order)
    if (control) controls.push_back(control.data());
  return controls;
}

// Callers set the first text before they connect, so only later changes are reported. The window
// is the connection's context, which ends the connection when the window goes.
void Win_ControlHost::WireEdit(QWidget* window, QLineEdit* edit) {
  QObject::connect(edit, &QLineEdit::textChanged, window, [this, edit] { Notify(edit, kWinEN_Change); });
}

// Meant to run once per host, since m_order only grows here. If an id occurs twice, the later
// control takes the m_controls entry and both stay in m_order.
void Win_ControlHost::BuildControls(QWidget* window, std::span<const Win_TemplateControl> controls) {
  m_window = window;
  QButtonGroup* radioGroup = nullptr;
  QLabel* pendingBuddy = nullptr;
  for (const Win_TemplateControl& control : controls) {
    QWidget* widget = nullptr;
    const QString text = Text(control.text);
    // Any other control ends the group: radio, radio, static, radio makes one group of two and one
    // of one.
    if (control.kind != Win_ControlKind::RadioButton) radioGroup = nullptr;
    switch (control.kind) {
      case Win_ControlKind::PushButton:
      case Win_ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, window);
        // Qt makes push buttons in a dialog auto-default, and the focused one would then take
        // Enter from the DefPushButton.
        button->setAutoDefault(false);
        button->setDefault(control.kind == Win_ControlKind::DefPushButton);
        QObject::connect(button, &QPushButton::clicked, window, [this, button] { Notify(button, kWinBN_Clicked); });
        widget = button;
        break;
      }
      case Win_ControlKind::Static: {
        auto* label = new QLabel(text, window);
        label->setWordWrap(!(control.style & kWinStyle_NoWrap));
        label->setAlignment(TextAlignment(control.style));
        // Waits for the next control that takes the focus; another label with "&" before that
        // replaces it.
        if (text.contains(u'&')) pendingBuddy = label;
        widget = label;
        break;
      }
      case Win_ControlKind::Edit:
      case Win_ControlKind::PasswordEdit: {
        auto* edit = new QLineEdit(text, window);
        if (control.kind == Win_ControlKind::PasswordEdit) edit->setEchoMode(QLineEdit::Password);
        edit->setReadOnly(control.style & kWinStyle_ReadOnly);
        // TextAlignment adds AlignTop, which is masked off so that the text stays vertically
        // centred in the edit.
        edit->setAlignment(TextAlignment(control.style) & Qt::AlignHorizontal_Mask);
        WireEdit(window, edit);
        widget = edit;
        break;
      }
      case Win_ControlKind::Progress:
        widget = new QProgressBar(window);
        break;
      case Win_ControlKind::CheckBox:
      case Win_ControlKind::ThreeStateBox: {
        auto* box = new Win_CheckBox(text, window);
        box->setTristate(control.kind == Win_ControlKind::ThreeStateBox);
        // clicked is not emitted when the program sets the state, so only clicks are reported.
        QObject::connect(box, &QCheckBox::clicked, window, [this, box] { Notify(box, kWinBN_Clicked); });
        widget = box;
        break;
      }
      case Win_ControlKind::RadioButton: {
        auto* radio = new QRadioButton(text, window);
        if (!radioGroup || (control.style & kWinStyle_Group)) {
          // A dialog that must show no button checked lifts exclusivity around the change.
          radioGroup = new QButtonGroup(window);
        }
        // All radio buttons share the window as parent; without groups Qt would make them exclude
        // one another across the whole window.
        radioGroup->addButton(radio, control.id);
        QObject::connect(radio, &QRadioButton::clicked, window, [this, radio] { Notify(radio, kWinBN_Clicked); });
        widget = radio;
        break;
      }
      case Win_ControlKind::GroupBox:
        widget = new QGroupBox(text, window);
        break;
      case Win_ControlKind::DropList:
      case Win_ControlKind::ComboEdit: {
        auto* combo = new Win_ComboBox(window);
        combo->setEditable(control.kind == Win_ControlKind::ComboEdit);
        combo->popupNotify = [this, combo](bool open) { Notify(combo, open ? kWinCBN_DropDown : kWinCBN_CloseUp); };
        // activated comes from the user's choice, not from setCurrentIndex, and also when the same
        // item is chosen again.
        QObject::connect(combo, &QComboBox::activated, window, [this, combo] { Notify(combo, kWinCBN_SelChange); });
        // Only an editable combo box has a line edit, so setEditable must come first. textEdited
        // leaves out text set by the program.
        if (combo->lineEdit())
          QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, window,
                           [this, combo] { Notify(combo, kWinCBN_EditChange); });
        widget = combo;
        break;
      }
      case Win_ControlKind::ListBox: {
        auto* list = new QListWidget(window);
        QObject::connect(list, &QListWidget::itemClicked, window, [this, list] { Notify(list, kWinLBN_SelChange); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, window,
                         [this, list] { Notify(list, kWinLBN_DblClk); });
        widget = list;
        break;
      }
      case Win_ControlKind::Slider: {
        auto* slider = new QSlider((control.style & kWinStyle_Vertical) ? Qt::Vertical : Qt::Horizontal, window);
        // Unlike a click, valueChanged also reports a position that the program sets.
        QObject::connect(slider, &QSlider::valueChanged, window, [this, slider] { Notify(slider, kWinTBN_Scroll); });
        widget = slider;
        break;
      }
      case Win_ControlKind::Custom:
        widget = new QWidget(window);
        break;
    }
    // Converted once with the window's present font; a font set later does not move the controls.
    widget->setGeometry(Win_MapDialogRect(window, control.x, control.y, control.w, control.h));
    widget->setProperty(kControlIdProperty, control.id);
    if (control.style & kWinStyle_Disabled) widget->setEnabled(false);
    if (control.style & kWinStyle_Hidden) widget->hide();
    // Controls with a negative id are reachable through m_order only.
    if (control.id >= 0) m_controls[control.id] = widget;
    m_order.emplace_back(widget);
    // Controls without focus are passed over, so a label followed by a progress bar and an edit
    // becomes the edit's label.
    if (TakesFocus(widget)) {
      widget->installEventFilter(window);
      if (pendingBuddy && pendingBuddy != widget) {
        pendingBuddy->setBuddy(widget);
        pendingBuddy = nullptr;
      }
    }
  }
}

namespace {

// What any window's control gives its replacement, with or without a registry.
void TakePlace(QWidget* control, QWidget* replacement) {
  // Both callers have checked that the control has a parent.
  QWidget* parent = control->parentWidget();
  // setParent hides the widget; setVisible further down settles whether it shows.
  if (replacement->parentWidget() != parent) replacement->setParent(parent);
  replacement->setGeometry(control->geometry());
  replacement->setFont(control->font());
  replacement->setEnabled(control->isEnabled());
  replacement->setToolTip(control->toolTip());
  replacement->setProperty(kControlIdProperty, control->property(kControlIdProperty));
  // An invalid value removes the property, so the old control reads as -1 from here on.
  control->setProperty(kControlIdProperty, QVariant());
  if (const auto* oldEdit = qobject_cast<const QLineEdit*>(control))
    if (auto* edit = qobject_cast<QLineEdit*>(replacement)) {
      edit->setText(oldEdit->text());
      edit->setReadOnly(oldEdit->isReadOnly());
      edit->setAlignment(oldEdit->alignment());
      edit->setEchoMode(oldEdit->echoMode());
    }
  for (QLabel* label : parent->findChildren<QLabel*>())
    if (label->buddy() == control) label->setBuddy(replacement);
  if (TakesFocus(replacement)) {
    // Tab reaches the replacement where it reached the control. A control that took no focus
    // (a drawn placeholder) has no such place: the replacement follows the last control
    // before it that takes the focus, or stays last when none does.
    QWidget* after = TakesFocus(control) ? control : nullptr;
    // The focus chain is a ring, so the walk stops on returning to the control or at the window.
    // The replacement and its children are skipped because they may already be in the chain. In
    // the order edit, label, placeholder, the walk from the placeholder passes the label and stops
    // at the edit.
    for (QWidget* w = control->previousInFocusChain(); !after && w && w != control && w != control->window();
         w = w->previousInFocusChain())
      if (TakesFocus(w) && w != replacement && !replacement->isAncestorOf(w)) after = w;
    if (after) QWidget::setTabOrder(after, replacement);
  }
  // Shown as the control would be when its window shows (a control not shown yet counts).
  replacement->setVisible(control->isVisibleTo(parent));
  // Comes last because the steps above read the control's shown state, enabled state and focus
  // policy.
  control->hide();
  control->setEnabled(false);
  control->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

// Without a host above the control there is no OnCommand to report to, so only the place and the
// id move.
bool Win_ReplaceControl(QWidget* control, QWidget* replacement) {
  if (!control || !replacement || !control->parentWidget() || control == replacement) return false;
  for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
    if (auto* host = dynamic_cast<Win_ControlHost*>(w)) return host->ReplaceControl(control, replacement);
  TakePlace(control, replacement);
  return true;
}

// Starts at the parent, so a control that is itself a host is not asked. True means that a host
// was told, not that its OnCommand handled the command.
bool Win_SendCommand(const QWidget* control, int32_t id, int32_t code) {
  for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* host = dynamic_cast<Win_ControlHost*>(w)) {
      host->OnCommand(id, code);
      return true;
    }
  }
  return false;
}

bool Win_ControlHost::ReplaceControl(QWidget* control, QWidget* replacement) {
  if (!control || !replacement || !control->parentWidget() || control == replacement) return false;
  QWidget* window = m_window ? m_window.data() : control->parentWidget();
  // Read before TakePlace, which takes the id off the control.
  const int32_t id = Win_ControlId(control);
  // Removed first: hiding a focused control sends it a focus-out, which would reach OnCommand with
  // id -1.
  control->removeEventFilter(window);
  TakePlace(control, replacement);
  if (id >= 0) {
    // With a repeated id the entry may belong to another control, which then keeps it.
    const auto it = m_controls.find(id);
    if (it != m_controls.end() && it->second == control) it->second = replacement;
  }
  // The replacement takes the same position, so Controls() keeps its order.
  std::replace(m_order.begin(), m_order.end(), QPointer<QWidget>(control), QPointer<QWidget>(replacement));
  // Connected after TakePlace, so the copied text is not reported as a change. A replacement that
  // is neither button nor edit gets at most focus reports from here.
  if (auto* button = qobject_cast<QAbstractButton*>(replacement))
    QObject::connect(button, &QAbstractButton::clicked, window, [this, button] { Notify(button, kWinBN_Clicked); });
  if (auto* edit = qobject_cast<QLineEdit*>(replacement)) WireEdit(window, edit);
  if (TakesFocus(replacement)) replacement->installEventFilter(window);
  return true;
}

// The id is looked up at the time of the signal, not when the connection is made.
void Win_ControlHost::Notify(QWidget* control, int32_t code) { OnCommand(Win_ControlId(control), code); }

void Win_ControlHost::NotifyFocus(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::FocusIn && type != QEvent::FocusOut) || !watched->isWidgetType()) return;
  auto* widget = static_cast<QWidget*>(watched);
  const bool in = type == QEvent::FocusIn;
  // The class picks the code because the numbers overlap: 7 is a lost focus for a button and an
  // opened list for a combo box. Sliders and custom widgets of other classes report no focus.
  if (qobject_cast<QLineEdit*>(widget))
    Notify(widget, in ? kWinEN_SetFocus : kWinEN_KillFocus);
  else if (qobject_cast<QComboBox*>(widget))
    Notify(widget, in ? kWinCBN_SetFocus : kWinCBN_KillFocus);
  else if (qobject_cast<QListWidget*>(widget))
    Notify(widget, in ? kWinLBN_SetFocus : kWinLBN_KillFocus);
  else if (qobject_cast<QAbstractButton*>(widget))
    Notify(widget, in ? kWinBN_SetFocus : kWinBN_KillFocus);
}

// --- Win_TemplateDialog ------------------------------------------------------------------

Win_TemplateDialog::Win_TemplateDialog(const Win_DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_templateId(dialogTemplate.id) {
  if (dialogTemplate.caption) setWindowTitle(Text(dialogTemplate.caption));
  m_templateSize = MapDialogRect(0, 0, dialogTemplate.w, dialogTemplate.h).size();
  setFixedSize(m_templateSize);
  // A derived class's OnCommand cannot be reached yet, as its constructor has not run.
  BuildControls(this, dialogTemplate.controls);
}

// Event filters are removed here and signal connections in ~Win_ControlHost, both before QDialog
// deletes the children.
Win_TemplateDialog::~Win_TemplateDialog() {
  // Focus changes while the children go must not reach a dialog that is gone.
  for (QWidget* child : findChildren<QWidget*>()) child->removeEventFilter(this);
}

// An override that does not pass OK and Cancel clicks on to this one has to end the dialog itself.
bool Win_TemplateDialog::OnCommand(int32_t id, int32_t code) {
  if (code != kWinBN_Clicked) return false;
  if (id == kWinID_OK) {
    OnOK();
    return true;
  }
  if (id == kWinID_Cancel) {
    OnCancel();
    return true;
  }
  return false;
}

// An OnCancel override must finish through QDialog::reject or the base OnCancel; calling reject()
// would lead back here without end. The same holds for OnOK and accept().
void Win_TemplateDialog::reject() { OnCancel(); }

void Win_TemplateDialog::accept() { OnOK(); }

bool Win_TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only observes: the event still goes on to the control.
  NotifyFocus(watched, event);
  return QDialog::eventFilter(watched, event);
}
