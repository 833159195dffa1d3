#include "port/dialog_template.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {
QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }
}  // namespace

Win_TemplateDialog::Win_TemplateDialog(const Win_DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_templateId(dialogTemplate.id) {
  if (dialogTemplate.caption) setWindowTitle(Text(dialogTemplate.caption));
  setFixedSize(MapDialogRect(0, 0, dialogTemplate.w, dialogTemplate.h).size());
  for (const Win_TemplateControl& control : dialogTemplate.controls) {
    QWidget* widget = nullptr;
    switch (control.kind) {
      case Win_ControlKind::PushButton:
      case Win_ControlKind::DefPushButton: {
        auto* button = new QPushButton(Text(control.text), this);
        button->setAutoDefault(false);
        button->setDefault(control.kind == Win_ControlKind::DefPushButton);
        const int32_t id = control.id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        widget = button;
        break;
      }
      case Win_ControlKind::Static: {
        auto* label = new QLabel(Text(control.text), this);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
      }
      case Win_ControlKind::Edit:
      case Win_ControlKind::PasswordEdit: {
        auto* edit = new QLineEdit(Text(control.text), this);
        if (control.kind == Win_ControlKind::PasswordEdit) edit->setEchoMode(QLineEdit::Password);
        widget = edit;
        break;
      }
      case Win_ControlKind::Progress:
        widget = new QProgressBar(this);
        break;
    }
    widget->setGeometry(MapDialogRect(control.x, control.y, control.w, control.h));
    if (control.id >= 0) m_controls[control.id] = widget;
  }
}

QWidget* Win_TemplateDialog::controlById(int32_t id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

QRect Win_TemplateDialog::MapDialogRect(int16_t x, int16_t y, int16_t w, int16_t h) const {
  const QFontMetrics metrics(font());
  const int unitX = std::max(1, metrics.averageCharWidth());
  const int unitY = std::max(1, metrics.height());
  return QRect(x * unitX / 4, y * unitY / 8, w * unitX / 4, h * unitY / 8);
}

void Win_TemplateDialog::OnCommand(int32_t id) {
  if (id == kWinID_OK) accept();
  if (id == kWinID_Cancel) reject();
}

void Win_TemplateDialog::reject() { OnCancel(); }
