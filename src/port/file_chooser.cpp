/*
 * Puts a request to choose files to the installed handler, or else to a modal Qt file dialog, and
 * writes the answer back into the same request. Each type of the request becomes one filter
 * string, in the same order, so an index into the filters is also an index into request.types.
 * That shared order turns the filter selected in the dialog back into selectedType.
 */
#include "port/file_chooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "port/port_state.h"

namespace {

// The dialog's own form of a type: the description followed by its patterns, which the
// dialog hides, so that the description shows exactly as written.
QString DialogFilter(const std::pair<std::u16string, std::u16string>& type) {
  // Qt expects the patterns separated by spaces inside the parentheses: "Sketch" with
  // "*.fgx;*.fg4" becomes "Sketch (*.fgx *.fg4)".
  QString patterns = QString::fromStdU16String(type.second);
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  return QString::fromStdU16String(type.first) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

// The extension a type gives a name: its only pattern without the "*", or none.
QString TypeExtension(const std::u16string& patterns) {
  const QString text = QString::fromStdU16String(patterns);
  // The search for a second "*" starts at 1, past the leading one: "*.fgx" passes and gives "fgx",
  // while "*.*" and "*.fgx;*.fg4" give nothing.
  if (text.contains(QLatin1Char(';')) || !text.startsWith(QStringLiteral("*.")) || text.indexOf(QLatin1Char('*'), 1) >= 0)
    return {};
  return text.mid(2);
}

}  // namespace

int Win_RunFileChooser(QWidget* owner, Port_FileChooserRequest& request) {
  request.chosen.clear();
  if (const Port_FileChooserHandler& handler = Port_State().fileChooser) {
    const int chosen = handler(request);
    // A handler that reports a choice but leaves no path counts as cancelled, so 1 still means at
    // least one path.
    return chosen && !request.chosen.empty() ? 1 : 0;
  }
  // Without widgets or on the offscreen platform nobody could answer the modal dialog, and exec()
  // would not return.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || QGuiApplication::platformName() == QLatin1String("offscreen"))
    return 0;

  QFileDialog dialog(owner, QString::fromStdU16String(request.title));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(request.open ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
  QStringList filters;
  for (const auto& type : request.types) filters << DialogFilter(type);
  dialog.setNameFilters(filters);
  // An index outside the types falls back to the first: with two filters, both 2 and -1 select 0.
  const int preselected = request.selectedType >= 0 && request.selectedType < filters.size() ? request.selectedType : 0;
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.at(preselected));
  if (!request.folder.empty()) dialog.setDirectory(QString::fromStdU16String(request.folder));
  if (!request.defaultSuffix.empty()) dialog.setDefaultSuffix(QString::fromStdU16String(request.defaultSuffix));
  if (!request.name.empty()) dialog.selectFile(QString::fromStdU16String(request.name));
  if (!request.open) {
    // The name's extension follows the type chosen, and so does the one added to a bare name.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &request, filters](const QString& filter) {
      const qsizetype index = filters.indexOf(filter);
      if (index < 0) return;
      const QString extension = TypeExtension(request.types[static_cast<size_t>(index)].second);
      if (extension.isEmpty()) return;
      dialog.setDefaultSuffix(extension);
      const QStringList selected = dialog.selectedFiles();
      if (selected.isEmpty()) return;
      const QFileInfo info(selected.front());
      if (info.isDir() || info.fileName().isEmpty()) return;
      dialog.selectFile(info.completeBaseName() + QLatin1Char('.') + extension);
    });
  }
  if (dialog.exec() != QDialog::Accepted) return 0;
  // indexOf gives -1 when no filter matches, as with an empty type list; the type is then 0.
  request.selectedType = static_cast<int32_t>(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())));
  for (const QString& path : dialog.selectedFiles()) request.chosen.push_back(path.toStdU16String());
  return request.chosen.empty() ? 0 : 1;
}
