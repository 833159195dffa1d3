// The folder chooser: a dialog around a non-native folder view with the record's check box
// below it and the record's texts.
#include "port/folder_picker.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

#include <cstring>
#include <utility>

#include "port/front_end_app.h"

namespace {

Port_FolderPickerHandler& Handler() {
  // Built on first use, so a handler can be installed even while other statics are still being
  // initialised.
  static Port_FolderPickerHandler handler;
  return handler;
}

QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

}  // namespace

Port_FolderPickerHandler Port_SetFolderPickerHandler(Port_FolderPickerHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

// The record is both request and answer: the dialog writes its path and check box only after an
// accepted choice that fits, so a 0 from it leaves them as they were.
int FolderPicker_Run(FolderPickerRecord* record) {
  if (Handler()) return Handler()(record);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  QDialog dialog(Win_GetMainWindow());
  dialog.setWindowTitle(Text(record->title));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(Text(record->prompt), &dialog));
  auto* chooser = new QFileDialog(&dialog, Text(record->title), QString::fromUtf8(record->path));
  // As a plain widget the file dialog sits in the layout instead of opening as a window of its
  // own.
  chooser->setWindowFlags(Qt::Widget);
  chooser->setOption(QFileDialog::DontUseNativeDialog, true);
  chooser->setOption(QFileDialog::ShowDirsOnly, true);
  chooser->setFileMode(QFileDialog::Directory);
  chooser->setLabelText(QFileDialog::Accept, Text(record->buttonText));
  layout->addWidget(chooser);
  auto* check = new QCheckBox(Text(record->checkBoxText), &dialog);
  check->setChecked(record->checked != 0);
  layout->addWidget(check);
  // The buttons belong to the embedded chooser, so its outcome has to be passed on to end the
  // outer dialog's exec().
  QObject::connect(chooser, &QFileDialog::accepted, &dialog, &QDialog::accept);
  QObject::connect(chooser, &QFileDialog::rejected, &dialog, &QDialog::reject);
  IdleSuspender suspend(1);
  if (dialog.exec() != QDialog::Accepted || chooser->selectedFiles().isEmpty()) return 0;
  const QByteArray path = chooser->selectedFiles().first().toUtf8();
  // The size counts UTF-8 bytes, not characters, and must stay below the limit to leave room for
  // the ending zero, which the copy takes along through its + 1.
  if (path.size() >= kFolderPickerPathBytes) return 0;
  std::memcpy(record->path, path.constData(), static_cast<size_t>(path.size()) + 1);
  record->checked = check->isChecked() ? 1 : 0;
  return 1;
}
