/*
 * Turns a table of control records into a Qt dialog that reports events as Windows-style id and
 * code pairs. The constructor creates each widget in table order, scales its place from dialog
 * units, tags it with its id and registers it in m_controls. Widget signals and watched focus
 * changes meet in Notify, which reads the id from the tag and calls the virtual OnCommand, where
 * derived dialogs react. A control can be swapped for another widget that takes over its id, and a
 * custom widget can send its own codes to the nearest enclosing template dialog.
 */
#include "port/dialog_template.h"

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

// Right wins when both style bits are set. Edits mask off the vertical part.
Qt::Alignment TextAlignment(uint32_t style) {
  const Qt::Alignment horizontal =
      (style & kWinStyle_Right) ? Qt::AlignRight : (style & kWinStyle_Center) ? Qt::AlignHCenter : Qt::AlignLeft;
  return horizontal | Qt::AlignTop;
}

bool TakesFocus(const QWidget* widget) { return widget && widget->focusPolicy() != Qt::NoFocus; }

}  // namespace

// The notice goes out before the list opens, so a handler can still fill it; hidePopup() reports
// only after closing.
void Win_ComboBox::showPopup() {
  if (popupNotify) popupNotify(true);
  QComboBox::showPopup();
}

void Win_ComboBox::hidePopup() {
  QComboBox::hidePopup();
  if (popupNotify) popupNotify(false);
}

// Steps a three-state box from unchecked to checked to partial and back. Qt's own cycle would put
// partial directly after unchecked.
void Win_CheckBox::nextCheckState() {
  if (!isTristate()) {
    QCheckBox::nextCheckState();
    return;
  }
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

// Searches from the window itself upwards for a template dialog, whose registry gives the final
// answer, even when that is none. Only outside such a dialog are the descendants searched by their
// id tag.
QWidget* Win_ControlById(const QWidget* window, int32_t id) {
  for (const QWidget* w = window; w; w = w->parentWidget())
    if (const auto* dialog = dynamic_cast<const Win_TemplateDialog*>(w)) return dialog->controlById(id);
  if (!window) return nullptr;
  for (QWidget* child : window->findChildren<QWidget*>())
    if (Win_ControlId(child) == id) return child;
  return nullptr;
}

// Gives -1 for no widget, for an untagged one and for a template entry declared with -1, so -1
// identifies no particular control.
int32_t Win_ControlId(const QWidget* control) {
  const QVariant id = control ? control->property(kControlIdProperty) : QVariant();
  return id.isValid() ? id.toInt() : -1;
}

namespace {

// What any window's control gives its replacement, with or without a registry.
void TakePlace(QWidget* control, QWidget* replacement) {
  QWidget* parent = control->parentWidget();
  if (replacement->parentWidget() != parent) replacement->setParent(parent);
  replacement->setGeometry(control->geometry());
  replacement->setFont(control->font());
  replacement->setEnabled(control->isEnabled());
  replacement->setToolTip(control->toolTip());
  replacement->setProperty(kControlIdProperty, control->property(kControlIdProperty));
  // The id moves rather than being copied; otherwise a search by tag could still find the hidden
  // old control.
  control->setProperty(kControlIdProperty, QVariant());
  // Labels that pointed at the old control must follow, or their mnemonic keys would lead to a
  // hidden widget.
  for (QLabel* label : parent->findChildren<QLabel*>())
    if (label->buddy() == control) label->setBuddy(replacement);
  if (TakesFocus(replacement)) QWidget::setTabOrder(control, replacement);
  // Asks isHidden() and not isVisible(), because before the window is shown its children all count
  // as not visible.
  replacement->setVisible(!control->isHidden());
  control->hide();
  control->setEnabled(false);
  control->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

// Inside a template dialog the swap has to go through that dialog, so that its registry, click
// connection and focus filter follow. Refuses null widgets, a control without a parent and a swap
// with itself.
bool Win_ReplaceControl(QWidget* control, QWidget* replacement) {
  if (!control || !replacement || !control->parentWidget() || control == replacement) return false;
  for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
    if (auto* dialog = dynamic_cast<Win_TemplateDialog*>(w)) return dialog->ReplaceControl(control, replacement);
  TakePlace(control, replacement);
  return true;
}

// The result says that a dialog was found, not that it handled the code. The search begins at the
// parent, so a dialog passed as the control does not receive its own command.
bool Win_SendCommand(const QWidget* control, int32_t id, int32_t code) {
  for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* dialog = dynamic_cast<Win_TemplateDialog*>(w)) {
      dialog->OnCommand(id, code);
      return true;
    }
  }
  return false;
}

bool Win_TemplateDialog::ReplaceControl(QWidget* control, QWidget* replacement) {
  if (!control || !replacement || !control->parentWidget() || control == replacement) return false;
  // Read before TakePlace, which clears the tag.
  const int32_t id = Win_ControlId(control);
  // Removed first, so that hiding the old control sends no focus notice.
  control->removeEventFilter(this);
  TakePlace(control, replacement);
  if (id >= 0) {
    const auto it = m_controls.find(id);
    // With duplicate ids the registry may hold another widget, which must stay.
    if (it != m_controls.end() && it->second == control) it->second = replacement;
  }
  // Only buttons are connected here. Another kind of replacement has to report its changes itself,
  // for example with Win_SendCommand.
  if (auto* button = qobject_cast<QAbstractButton*>(replacement))
    connect(button, &QAbstractButton::clicked, this, [this, button] { Notify(button, kWinBN_Clicked); });
  if (TakesFocus(replacement)) replacement->installEventFilter(this);
  return true;
}

// Table order matters: it decides which radio buttons belong together and which control a label's
// mnemonic leads to.
Win_TemplateDialog::Win_TemplateDialog(const Win_DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_templateId(dialogTemplate.id) {
  if (dialogTemplate.caption) setWindowTitle(Text(dialogTemplate.caption));
  m_templateSize = MapDialogRect(0, 0, dialogTemplate.w, dialogTemplate.h).size();
  setFixedSize(m_templateSize);
  QButtonGroup* radioGroup = nullptr;
  QLabel* pendingBuddy = nullptr;
  for (const Win_TemplateControl& control : dialogTemplate.controls) {
    QWidget* widget = nullptr;
    const QString text = Text(control.text);
    // Any other kind of control ends a run of radio buttons: radio, radio, label, radio makes two
    // groups. The group style starts a new one within a run.
    if (control.kind != Win_ControlKind::RadioButton) radioGroup = nullptr;
    switch (control.kind) {
      case Win_ControlKind::PushButton:
      case Win_ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, this);
        // Qt would otherwise let Enter press whichever push button has the focus, not just the
        // template's default one.
        button->setAutoDefault(false);
        button->setDefault(control.kind == Win_ControlKind::DefPushButton);
        connect(button, &QPushButton::clicked, this, [this, button] { Notify(button, kWinBN_Clicked); });
        widget = button;
        break;
      }
      case Win_ControlKind::Static: {
        auto* label = new QLabel(text, this);
        label->setWordWrap(!(control.style & kWinStyle_NoWrap));
        label->setAlignment(TextAlignment(control.style));
        // A label with a mnemonic waits for the next control that takes focus; if another such
        // label comes first, that one replaces it.
        if (text.contains(u'&')) pendingBuddy = label;
        widget = label;
        break;
      }
      case Win_ControlKind::Edit:
      case Win_ControlKind::PasswordEdit: {
        auto* edit = new QLineEdit(text, this);
        if (control.kind == Win_ControlKind::PasswordEdit) edit->setEchoMode(QLineEdit::Password);
        edit->setReadOnly(control.style & kWinStyle_ReadOnly);
        edit->setAlignment(TextAlignment(control.style) & Qt::AlignHorizontal_Mask);
        // The initial text is set before this connection and sends nothing, but later setText()
        // calls do notify, unlike the clicked signals of boxes and buttons, which stay silent when
        // code changes their state.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { Notify(edit, kWinEN_Change); });
        widget = edit;
        break;
      }
      case Win_ControlKind::Progress:
        widget = new QProgressBar(this);
        break;
      case Win_ControlKind::CheckBox:
      case Win_ControlKind::ThreeStateBox: {
        auto* box = new Win_CheckBox(text, this);
        box->setTristate(control.kind == Win_ControlKind::ThreeStateBox);
        connect(box, &QCheckBox::clicked, this, [this, box] { Notify(box, kWinBN_Clicked); });
        widget = box;
        break;
      }
      case Win_ControlKind::RadioButton: {
        auto* radio = new QRadioButton(text, this);
        if (!radioGroup || (control.style & kWinStyle_Group)) {
          // A dialog that must show no button checked lifts exclusivity around the change.
          radioGroup = new QButtonGroup(this);
        }
        radioGroup->addButton(radio, control.id);
        connect(radio, &QRadioButton::clicked, this, [this, radio] { Notify(radio, kWinBN_Clicked); });
        widget = radio;
        break;
      }
      case Win_ControlKind::GroupBox:
        widget = new QGroupBox(text, this);
        break;
      case Win_ControlKind::DropList:
      case Win_ControlKind::ComboEdit: {
        auto* combo = new Win_ComboBox(this);
        combo->setEditable(control.kind == Win_ControlKind::ComboEdit);
        combo->popupNotify = [this, combo](bool open) { Notify(combo, open ? kWinCBN_DropDown : kWinCBN_CloseUp); };
        // activated and textEdited fire for the user's actions only, so a handler may change the
        // selection or text without calling itself again.
        connect(combo, &QComboBox::activated, this, [this, combo] { Notify(combo, kWinCBN_SelChange); });
        if (combo->lineEdit())
          connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo] { Notify(combo, kWinCBN_EditChange); });
        widget = combo;
        break;
      }
      case Win_ControlKind::ListBox: {
        auto* list = new QListWidget(this);
        connect(list, &QListWidget::itemClicked, this, [this, list] { Notify(list, kWinLBN_SelChange); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { Notify(list, kWinLBN_DblClk); });
        widget = list;
        break;
      }
      case Win_ControlKind::Slider: {
        auto* slider = new QSlider((control.style & kWinStyle_Vertical) ? Qt::Vertical : Qt::Horizontal, this);
        connect(slider, &QSlider::valueChanged, this, [this, slider] { Notify(slider, kWinTBN_Scroll); });
        widget = slider;
        break;
      }
      case Win_ControlKind::Custom:
        widget = new QWidget(this);
        break;
    }
    widget->setGeometry(MapDialogRect(control.x, control.y, control.w, control.h));
    widget->setProperty(kControlIdProperty, control.id);
    if (control.style & kWinStyle_Disabled) widget->setEnabled(false);
    if (control.style & kWinStyle_Hidden) widget->hide();
    // Negative ids are not registered, and a repeated id leaves the last widget in the map.
    if (control.id >= 0) m_controls[control.id] = widget;
    if (TakesFocus(widget)) {
      widget->installEventFilter(this);
      if (pendingBuddy && pendingBuddy != widget) {
        pendingBuddy->setBuddy(widget);
        pendingBuddy = nullptr;
      }
    }
  }
}

Win_TemplateDialog::~Win_TemplateDialog() {
  // Focus changes while the children go must not reach a dialog that is gone.
  for (QWidget* child : findChildren<QWidget*>()) child->removeEventFilter(this);
}

QWidget* Win_TemplateDialog::controlById(int32_t id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

// Converts dialog units, quarters of the average character width and eighths of the font height,
// to pixels. With a font of 8 by 16, (7, 7, 186, 12) becomes (14, 14, 372, 24). Each number is
// rounded down on its own: 7 units at a width of 7 give 12. The constructor uses the font of that
// moment, so a later font change does not move the controls.
QRect Win_TemplateDialog::MapDialogRect(int16_t x, int16_t y, int16_t w, int16_t h) const {
  const QFontMetrics metrics(font());
  const int unitX = std::max(1, metrics.averageCharWidth());
  const int unitY = std::max(1, metrics.height());
  return QRect(x * unitX / 4, y * unitY / 8, w * unitX / 4, h * unitY / 8);
}

// Returns whether the command was handled. An override should deal with its own ids and pass the
// rest on, or OK and Cancel stop working.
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

// Escape and the close box reach QDialog::reject(), so they run the same OnCancel() as the button.
// An OnCancel() that closes the dialog must call QDialog::reject() explicitly, as the virtual one
// would recurse; the same holds for accept() and OnOK().
void Win_TemplateDialog::reject() { OnCancel(); }

void Win_TemplateDialog::accept() { OnOK(); }

// The id is looked up at each event, so a replacement reports under the id it took over.
void Win_TemplateDialog::Notify(QWidget* control, int32_t code) { OnCommand(Win_ControlId(control), code); }

// Translates focus changes into the code for the widget's class; sliders and custom widgets have
// none. The event is always passed on, so the widget still handles its focus.
bool Win_TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    const bool in = type == QEvent::FocusIn;
    if (qobject_cast<QLineEdit*>(widget))
      Notify(widget, in ? kWinEN_SetFocus : kWinEN_KillFocus);
    else if (qobject_cast<QComboBox*>(widget))
      Notify(widget, in ? kWinCBN_SetFocus : kWinCBN_KillFocus);
    else if (qobject_cast<QListWidget*>(widget))
      Notify(widget, in ? kWinLBN_SetFocus : kWinLBN_KillFocus);
    else if (qobject_cast<QAbstractButton*>(widget))
      Notify(widget, in ? kWinBN_SetFocus : kWinBN_KillFocus);
  }
  return QDialog::eventFilter(watched, event);
}
