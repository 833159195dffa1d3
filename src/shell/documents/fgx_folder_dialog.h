// CFgxFolderDialog: the folder chooser of FolderPicker_Run (the tool folder command). It
// is a dialog around the program's own file dialog bent into a folder chooser: only
// folders are listed, the name and type boxes are hidden, and OK takes the folder selected
// in the list, else the folder being shown. Below the folders sits the request's check
// box, when it has one. The request is written only when the user chose OK.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QString>

#include "porvane/os/os_folder_picker.h"

class QCheckBox;
class QLabel;
class CFgxFolderDialog;

// The folder view inside the dialog: its OK comes back to the dialog.
class CFgxFolderView : public QFileDialog {
  Q_OBJECT

 public:
  explicit CFgxFolderView(CFgxFolderDialog* owner);
  void accept() override;

 private:
  CFgxFolderDialog* m_owner;
};

class CFgxFolderDialog : public QDialog {
  Q_OBJECT

 public:
  // The dialog of the request (which it does not own), starting in its folder.
  explicit CFgxFolderDialog(FolderPickerRecord* request, QWidget* parent = nullptr);
  ~CFgxFolderDialog() override;

  // Runs the dialog to its end: kIDOK (the request holds the folder and the check box's
  // state) or kIDCANCEL (the request is as it was).
  int DoModal();
  // FolderPicker_Run's dialog (a Win_FolderDialogRunner): 1 when a folder was chosen.
  static int Run(FolderPickerRecord* request);

  CFgxFolderView* FolderView() const { return m_view; }
  // None when the request has no check-box text.
  QCheckBox* CheckBox() const { return m_check; }
  // The folder OK would take now: the one selected in the list, else the one shown.
  QString ChosenFolder() const;

  // The user pressed OK: the chosen folder and the check box go into the request and the
  // dialog ends; a folder that is gone, or whose path does not fit the request, is refused
  // with a message and the dialog stays.
  void OnFolderOK();

 protected:
  // Once, before the dialog first shows.
  virtual bool OnInitDialog();
  // After the folder view is built: hides the file controls, sets the check box.
  virtual void OnInitDone();
  // The request's title, OK label and check-box text.
  void LayoutControls();
  void showEvent(QShowEvent* event) override;

 private:
  FolderPickerRecord* m_request;
  QString m_initialFolder;
  CFgxFolderView* m_view = nullptr;
  QLabel* m_prompt = nullptr;
  QCheckBox* m_check = nullptr;
  bool m_initialized = false;
};
