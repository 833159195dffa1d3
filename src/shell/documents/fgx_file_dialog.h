// CFgxFileDialog: the file dialog behind every document prompt (Open, Save As, Save Copy
// As, Save as Web Page), the program's own (non-native) dialog so that it behaves the same
// everywhere. Besides the usual dialog it
// - completes a name typed without an extension in an Open dialog without a default
//   extension: the extensions of the selected type are tried in their order and the first
//   one naming an existing file is taken;
// - lets the extension of the name in the box follow the type when the user switches it;
// - asks its questions (a missing file, replacing a file, a path too long) through the
//   program's message boxes, so that they can be answered like any other.
// The core's idle work goes on while it is up: the shell's idle timer also runs inside
// nested loops.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

#include "port/system/port_seams.h"

class QLineEdit;
class QPushButton;

// The longest path a prompt takes, in UTF-16 units with the terminator.
constexpr int32_t kFilePromptPathCapacity = 2048;

class CFgxFileDialog : public QFileDialog {
  Q_OBJECT

 public:
  // The dialog of the request: its title, file types in the order shown, the preselected
  // type, the folder and proposed name, the default extension (none: a bare name stays
  // bare, and an Open dialog completes it), and for an Open whether files must exist.
  CFgxFileDialog(const Port_FileChooserRequest& request, QWidget* parent);
  ~CFgxFileDialog() override;

  // Runs the dialog to its end: kIDOK or kIDCANCEL.
  int DoModal();
  // After OK: the chosen paths, in the order the dialog gives them, and the 0-based type.
  void GetAnswer(Port_FileChooserRequest& request) const;
  // The program's file dialog for the prompts (a Win_FileDialogRunner).
  static int RunRequest(QWidget* owner, Port_FileChooserRequest& request);

  // The box that holds the typed name.
  QLineEdit* FileNameBox() const;
  // The button that ends the dialog with the name (Open or Save).
  QPushButton* AcceptButton() const;
  // The 0-based type shown now.
  int32_t SelectedType() const;

 protected:
  // Once, before the dialog first shows.
  virtual bool OnInitDialog();
  // Whether the name in the box may end the dialog: 0 accepts it (completed first when it
  // had no extension), non-zero keeps the dialog open.
  virtual int OnFileNameOK();
  // The user chose another type: the name in the box takes the type's extension.
  virtual void OnTypeChange();

  void accept() override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether the path fits a prompt's buffer; else says so and keeps the dialog open.
  bool PathFits(const QString& path);
  // An Open keeps its button usable while a name is typed.
  void KeepAcceptUsable();
  // Widens the dialog, within the screen, until the detail list shows every column whole.
  void FitColumns();
  // The file does not exist: says so; the dialog stays open.
  void ReportMissing(const QString& path);

  std::vector<std::pair<QString, QString>> m_types;  // description and ";"-separated patterns
  QStringList m_filters;  // the types as the dialog's list shows them
  bool m_open = false;
  bool m_mustExist = false;
  QString m_defaultExtension;  // as the caller gave it; the type may change the one used
  // The caller's must-exist demand, kept by DoModal for an Open dialog without a default
  // extension: the dialog itself must not refuse a name before it has been completed.
  int32_t m_savedMustExist = 0;
  bool m_initialized = false;
  bool m_completing = false;  // inside the accept that completion started
};
