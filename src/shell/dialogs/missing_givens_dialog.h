// "Missing Assumed Objects": when a custom tool's assumed objects are not in the sketch, the
// core explains which in math notation; the dialog shows the message in a notation button
// and grows downward until the whole message fits. Continue closes it.
#pragma once

#include <QRect>

#include "shell/dialogs/fgx_dialog.h"

class CMfsButton;

class CMissingGivens : public CFGXDialog {
 public:
  explicit CMissingGivens(const Win_DialogRequest& request);
  ~CMissingGivens() override;
  CMfsButton* Message() const { return m_message; }
  int32_t SavedPosition(bool store, QPoint* point) override;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  CMfsButton* m_message = nullptr;
  QRect m_openWindow;
  QRect m_openMessage;
  QRect m_openContinue;
  QSize m_laidOut;
};

// Registers the dialog for OS_InvokeDialog.
void MissingGivensDialog_Register();
