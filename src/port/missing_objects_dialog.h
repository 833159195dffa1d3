// The "Missing Assumed Objects" dialog of OS_InvokeDialog: the report's message and OK. In
// its least form the message notation is shown as its plain text.
#pragma once

#include <QString>
#include <memory>

#include "port/core_dialogs.h"
#include "port/dialog_template.h"

class QLabel;

class CMissingObjectsDlg : public Win_TemplateDialog {
 public:
  CMissingObjectsDlg(const QString& message, QWidget* parent);
  QString Message() const;

 private:
  QLabel* m_message;
};

// The plain text of a notation tree (empty for none).
QString Win_NotationPlainText(MemRef notation);
// The maker of dialog type 20; the dialog data is a MemRef* of the message notation.
std::unique_ptr<QDialog> Win_MakeMissingObjectsDialog(const Win_DialogRequest& request);
