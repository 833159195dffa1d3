/*
 * Lets the user pick a folder by placing a Qt file dialog as a child widget inside an outer
 * dialog, and puts the answer into the caller's request record. The constructor builds prompt,
 * folder view and check box from the record, then fills in their texts and state. OK in the view
 * is redirected to the outer dialog, which works out the folder, checks it and only then ends;
 * Cancel in the view rejects the outer dialog. The record is read during building and written on
 * OK, so it must outlive the dialog.
 */
#include "shell/documents/fgx_folder_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include <cstring>

#include "port/front_end/front_end_app.h"
#include "shell/app/fgx_app.h"

namespace {

QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

}  // namespace

CFgxFolderView::CFgxFolderView(CFgxFolderDialog* owner) : QFileDialog(owner), m_owner(owner) {
  // A file dialog is a window of its own by default; this flag makes it a plain child that the
  // owner's layout can place. Qt's own dialog is required, since the owner finds the list and the
  // name boxes in it by their object names.
  setWindowFlags(Qt::Widget);
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::ShowDirsOnly, true);
  setFileMode(QFileDialog::Directory);
  setAcceptMode(QFileDialog::AcceptOpen);
}

// The base class is not called, so OK neither closes the view nor emits accepted: the owner can
// refuse the folder and leave the view in use.
void CFgxFolderView::accept() { m_owner->OnFolderOK(); }

CFgxFolderDialog::CFgxFolderDialog(FolderPickerRecord* request, QWidget* parent)
    : QDialog(parent ? parent : Win_GetMainWindow()), m_request(request) {
  m_initialFolder = QString::fromUtf8(request->path);
  auto* layout = new QVBoxLayout(this);
  if (!Text(request->prompt).isEmpty()) {
    m_prompt = new QLabel(Text(request->prompt), this);
    layout->addWidget(m_prompt);
  }
  m_view = new CFgxFolderView(this);
  // A folder that is not there (any more) starts the chooser in the home folder.
  m_view->setDirectory(!m_initialFolder.isEmpty() && QFileInfo(m_initialFolder).isDir() ? m_initialFolder
                                                                                        : QDir::homePath());
  layout->addWidget(m_view);
  if (!Text(request->checkBoxText).isEmpty()) {
    m_check = new QCheckBox(this);
    layout->addWidget(m_check);
  }
  connect(m_view, &QFileDialog::rejected, this, &QDialog::reject);
  // Comes last because it works on the view and the check box. Called from the constructor, it is
  // this class's version that runs, not an override.
  OnInitDone();
}

CFgxFolderDialog::~CFgxFolderDialog() = default;

void CFgxFolderDialog::OnInitDone() {
  // Only folders can be chosen: the boxes for a file's name and type have nothing to do.
  for (const char* name : {"fileNameEdit", "fileNameLabel", "fileTypeCombo", "fileTypeLabel"})
    if (QWidget* control = m_view->findChild<QWidget*>(QLatin1String(name))) control->hide();
  if (m_check) m_check->setChecked(m_request->checked != 0);
  LayoutControls();
}

void CFgxFolderDialog::LayoutControls() {
  if (!Text(m_request->title).isEmpty()) setWindowTitle(Text(m_request->title));
  if (!Text(m_request->buttonText).isEmpty()) m_view->setLabelText(QFileDialog::Accept, Text(m_request->buttonText));
  if (m_check) m_check->setText(Text(m_request->checkBoxText));
}

bool CFgxFolderDialog::OnInitDialog() {
  // The shell's idle timer keeps the core's animation and jobs going inside the dialog.
  if (theApp) theApp->m_idleTimer.Wake();
  return true;
}

void CFgxFolderDialog::showEvent(QShowEvent* event) {
  if (!m_initialized) {
    m_initialized = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

QString CFgxFolderDialog::ChosenFolder() const {
  QString folder = m_view->directory().absolutePath();
  if (const auto* list = m_view->findChild<QListView*>(QStringLiteral("listView")); list && list->selectionModel()) {
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    if (selected.size() == 1) {
      const QString name = selected.front().data(Qt::DisplayRole).toString();
      if (!name.isEmpty()) {
        // The root already ends in a slash: "/" and "home" give "/home", while "/home" and "docs"
        // give "/home/docs".
        if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
        folder += name;
      }
    }
  }
  // Links in the path are followed, so that the folder is named by where it is.
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  // The canonical path is empty for a folder that does not exist; the plain path then goes back,
  // and OnFolderOK names it in its refusal.
  return canonical.isEmpty() ? folder : canonical;
}

void CFgxFolderDialog::OnFolderOK() {
  const QString folder = ChosenFolder();
  if (!QFileInfo(folder).isDir()) {
    Win_MessageBox(folder + QStringLiteral("\nThe folder does not exist.\nChoose another folder."),
                   kMB_OK | kMB_ICONEXCLAMATION, this);
    return;
  }
  const QByteArray path = folder.toUtf8();
  // Counted in UTF-8 bytes without the terminator, so a path of exactly kFolderPickerPathBytes is
  // refused too: the copy below takes size + 1 bytes.
  if (path.size() >= kFolderPickerPathBytes) {
    // A cut path would name another folder.
    Win_MessageBox(QStringLiteral("The path of this folder is too long.\nChoose a folder with a shorter path."),
                   kMB_OK | kMB_ICONEXCLAMATION, this);
    return;
  }
  std::memcpy(m_request->path, path.constData(), static_cast<size_t>(path.size()) + 1);
  if (m_check) m_request->checked = m_check->isChecked() ? 1 : 0;
  accept();
}

int CFgxFolderDialog::DoModal() {
  setWindowModality(Qt::ApplicationModal);
  return exec() == QDialog::Accepted ? kIDOK : kIDCANCEL;
}

int CFgxFolderDialog::Run(FolderPickerRecord* request) {
  if (!request) return 0;
  CFgxFolderDialog dialog(request);
  return dialog.DoModal() == kIDOK ? 1 : 0;
}
