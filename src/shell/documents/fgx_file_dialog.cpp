// The file dialog of the document prompts. Qt's own dialog refuses a name that names no
// file before anyone can complete it (an Open dialog keeps its button disabled and checks
// existence itself), so the dialog takes the decision back: Enter in the name box and the
// button both end in accept(), where OnFileNameOK decides, and the button stays usable
// while a name is typed.
#include "shell/documents/fgx_file_dialog.h"

#include <QTimer>
#include <QFileSystemModel>
#include <QLocale>
#include <QDateTime>
#include <QLayout>
#include <QTreeView>
#include <QStyle>
#include <QScreen>
#include <QHeaderView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "port/dialogs/file_filter.h"
#include "port/front_end/front_end_app.h"
#include "shell/app/fgx_app.h"

namespace {

// The dialog's form of a type: the description followed by its patterns, which the dialog
// hides, so that the description shows exactly as written.
QString DialogFilter(const QString& description, const QString& patterns) {
  QString shown = patterns;
  shown.replace(QLatin1Char(';'), QLatin1Char(' '));
  return description + QStringLiteral(" (") + shown + QLatin1Char(')');
}

// Whether the name (the part after its last "/") has an extension.
bool HasExtension(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot > slash;
}

// The name without its extension, when it has one after its first character.
QString WithoutExtension(const QString& name) {
  const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > slash + 1 ? name.left(dot) : name;
}

}  // namespace

CFgxFileDialog::CFgxFileDialog(const Port_FileChooserRequest& request, QWidget* parent)
    : QFileDialog(parent ? parent : Win_GetMainWindow(), QString::fromStdU16String(request.title)),
      m_open(request.open),
      m_mustExist(request.mustExist),
      m_defaultExtension(QString::fromStdU16String(request.defaultSuffix)) {
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::HideNameFilterDetails, true);
  // Replacing a file is asked through the program's message boxes (accept).
  setOption(QFileDialog::DontConfirmOverwrite, true);
  setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  setFileMode(m_open ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
  for (const auto& [description, patterns] : request.types) {
    m_types.emplace_back(QString::fromStdU16String(description), QString::fromStdU16String(patterns));
    m_filters << DialogFilter(m_types.back().first, m_types.back().second);
  }
  setNameFilters(m_filters);
  const qsizetype preselected =
      request.selectedType >= 0 && request.selectedType < m_filters.size() ? request.selectedType : 0;
  if (!m_filters.isEmpty()) selectNameFilter(m_filters.at(preselected));
  if (!request.folder.empty()) setDirectory(QString::fromStdU16String(request.folder));
  if (!m_defaultExtension.isEmpty()) setDefaultSuffix(m_defaultExtension);
  if (!request.name.empty()) selectFile(QString::fromStdU16String(request.name));
  connect(this, &QFileDialog::filterSelected, this, [this](const QString&) { OnTypeChange(); });
  if (QLineEdit* box = FileNameBox()) {
    box->installEventFilter(this);
    if (m_open) connect(box, &QLineEdit::textChanged, this, [this] { KeepAcceptUsable(); });
  }
  if (QPushButton* button = AcceptButton()) button->installEventFilter(this);
  // The entries arrive after the dialog shows: the columns then fit them too.
  connect(this, &QFileDialog::directoryEntered, this, [this] { QTimer::singleShot(0, this, [this] { FitColumns(); }); });
  if (auto* model = findChild<QFileSystemModel*>())
    connect(model, &QFileSystemModel::directoryLoaded, this, [this] { FitColumns(); });
}

CFgxFileDialog::~CFgxFileDialog() = default;

QLineEdit* CFgxFileDialog::FileNameBox() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

QPushButton* CFgxFileDialog::AcceptButton() const {
  auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  return buttons ? buttons->button(m_open ? QDialogButtonBox::Open : QDialogButtonBox::Save) : nullptr;
}

int32_t CFgxFileDialog::SelectedType() const {
  // The list shows the descriptions alone, so the type is its row.
  const auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  const int32_t row = types ? types->currentIndex() : -1;
  return row >= 0 && row < static_cast<int32_t>(m_types.size()) ? row : -1;
}

int CFgxFileDialog::DoModal() {
  // An Open dialog completes bare names itself; the must-exist check comes after that.
  m_savedMustExist = m_open && m_defaultExtension.isEmpty() && m_mustExist ? 1 : 0;
  setWindowModality(Qt::ApplicationModal);
  return exec() == QDialog::Accepted ? kIDOK : kIDCANCEL;
}

void CFgxFileDialog::GetAnswer(Port_FileChooserRequest& request) const {
  request.selectedType = std::max<int32_t>(0, SelectedType());
  request.chosen.clear();
  for (const QString& path : selectedFiles()) request.chosen.push_back(path.toStdU16String());
}

int CFgxFileDialog::RunRequest(QWidget* owner, Port_FileChooserRequest& request) {
  CFgxFileDialog dialog(request, owner);
  if (dialog.DoModal() != kIDOK) return 0;
  dialog.GetAnswer(request);
  return request.chosen.empty() ? 0 : 1;
}

bool CFgxFileDialog::OnInitDialog() {
  // The shell's idle timer keeps the core's animation and jobs going inside the dialog.
  if (theApp) theApp->m_idleTimer.Wake();
  return true;
}

void CFgxFileDialog::showEvent(QShowEvent* event) {
  if (!m_initialized) {
    m_initialized = true;
    OnInitDialog();
    FitColumns();
  }
  QFileDialog::showEvent(event);
}

void CFgxFileDialog::FitColumns() {
  auto* list = findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!list || !list->header()) return;
  if (layout()) layout()->activate();
  QHeaderView* header = list->header();
  // A column is as wide as its title and the widest entry it shows; the dates are written in
  // the locale's short form, which is wider than the dialog's own guess in many locales.
  const int padding = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) + 6;
  const QString date = QLocale::system().toString(QDateTime(QDate(2026, 12, 29), QTime(23, 59, 59)), QLocale::ShortFormat);
  constexpr int kDateColumn = 3;
  int columns = 0;
  for (int i = 0; i < header->count(); ++i) {
    if (header->isSectionHidden(i)) continue;
    int need = std::max(header->sectionSizeHint(i), static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(i));
    if (i == kDateColumn) need = std::max(need, list->fontMetrics().horizontalAdvance(date) + padding);
    if (header->sectionSize(i) < need) header->resizeSection(i, need);
    columns += std::max(header->sectionSize(i), need);
  }
  // Room for a vertical scroll bar, which a long folder shows.
  columns += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) + 2 * list->frameWidth();
  const int around = width() - list->viewport()->width();
  int wanted = around + columns;
  if (const QScreen* screen = this->screen()) wanted = std::min(wanted, screen->availableGeometry().width());
  if (wanted > width()) resize(wanted, height());
}

bool CFgxFileDialog::PathFits(const QString& path) {
  if (path.size() < kFilePromptPathCapacity) return true;
  Win_MessageBox(QFileInfo(path).fileName() +
                     QStringLiteral("\nThe path is too long.\nChoose a shorter name or another folder."),
                 kMB_OK | kMB_ICONEXCLAMATION, this);
  return false;
}

void CFgxFileDialog::ReportMissing(const QString& path) {
  Win_MessageBox(QFileInfo(path).fileName() +
                     QStringLiteral("\nThe file does not exist.\nCheck the file name and try again."),
                 kMB_OK | kMB_ICONEXCLAMATION, this);
}

int CFgxFileDialog::OnFileNameOK() {
  const QStringList files = selectedFiles();
  if (files.isEmpty()) return 1;
  for (const QString& path : files)
    if (!PathFits(path)) return 1;

  if (!m_open) {
    const QFileInfo info(files.front());
    // A folder is entered, a new name taken; an existing file only when the user agrees.
    if (info.isDir() || !info.exists()) return 0;
    const int answer = Win_MessageBox(info.fileName() + QStringLiteral(" already exists.\nDo you want to replace it?"),
                                      kMB_YESNO | kMB_ICONEXCLAMATION, this);
    return answer == kIDYES ? 0 : 1;
  }

  if (files.size() > 1 || !m_defaultExtension.isEmpty()) {
    if (!m_mustExist) return 0;
    for (const QString& path : files)
      if (!QFileInfo::exists(path)) {
        ReportMissing(path);
        return 1;
      }
    return 0;
  }

  const QString path = files.front();
  if (QFileInfo::exists(path)) return 0;
  if (HasExtension(path)) {
    // A name with its extension is taken as meant: nothing to complete.
    if (m_savedMustExist) ReportMissing(path);
    return 1;
  }
  const int32_t type = SelectedType();
  if (type >= 0) {
    for (const QString& extension : Win_CompletionExtensions(m_types[static_cast<size_t>(type)].second)) {
      const QString candidate = path + extension;
      if (candidate.size() < kFilePromptPathCapacity && QFileInfo(candidate).isFile()) {
        selectFile(candidate);
        if (QLineEdit* box = FileNameBox(); box && box->text() != QFileInfo(candidate).fileName())
          box->setText(QFileInfo(candidate).fileName());
        return 0;
      }
    }
  }
  if (m_savedMustExist) {
    // Nothing completes the name: the user hears so, and the next try completes again.
    ReportMissing(path);
    return 1;
  }
  return 0;
}

void CFgxFileDialog::accept() {
  if (OnFileNameOK() != 0) return;
  if (m_open && fileMode() == QFileDialog::ExistingFiles) {
    // Without a must-exist demand a name is taken as typed, which Qt's Open mode would refuse.
    for (const QString& path : selectedFiles())
      if (!QFileInfo::exists(path)) {
        setFileMode(QFileDialog::AnyFile);
        break;
      }
  }
  QFileDialog::accept();
}

void CFgxFileDialog::OnTypeChange() {
  const int32_t type = SelectedType();

  if (type < 0) return;
  const QString extension = Win_FileTypeExtension(m_types[static_cast<size_t>(type)].second);
  // A type of several patterns, or of every file, gives a name no extension of its own.
  if (extension.isEmpty()) return;
  if (!m_defaultExtension.isEmpty()) setDefaultSuffix(extension.mid(1));
  QLineEdit* box = FileNameBox();
  if (!box) return;
  const QString name = box->text();
  if (name.isEmpty() || name.startsWith(QLatin1Char('"')) || name.endsWith(QLatin1Char('/'))) return;
  const QString renamed = WithoutExtension(name) + extension;
  if (renamed == name) return;
  selectFile(renamed);
  // The dialog leaves the box alone while it has the focus.
  if (box->text() != renamed) box->setText(renamed);
}

void CFgxFileDialog::KeepAcceptUsable() {
  // Qt disables Open while the typed name names no file; completion may still find one.
  // Qt decides first, so the button is made usable again once it has.
  QMetaObject::invokeMethod(
      this,
      [this] {
        const QLineEdit* box = FileNameBox();
        QPushButton* button = AcceptButton();
        if (box && button && !button->isEnabled() && !box->text().trimmed().isEmpty()) button->setEnabled(true);
      },
      Qt::QueuedConnection);
}

bool CFgxFileDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FileNameBox() && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      accept();
      return true;
    }
  }
  if (m_open && event->type() == QEvent::EnabledChange && watched == AcceptButton()) KeepAcceptUsable();
  return QFileDialog::eventFilter(watched, event);
}
