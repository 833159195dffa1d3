// The notation edit bar, "Symbolic Notation": overbars, templates to insert and symbols for
// the notation edit session in front. The main frame handles every command; the bar only
// shows the buttons and sends them. Symbol sends its command as it is pressed, so that the
// frame's symbol choice opens under the held button.
#pragma once

#include "shell/bars/image_list_toolbar.h"

constexpr int32_t kID_SymbolCommand = 32819;

class CMfsEditBar : public CImageListToolBar {
  Q_OBJECT

 public:
  explicit CMfsEditBar(QWidget* parent = nullptr);
  // The Symbol button, under which the symbol choice opens.
  QToolButton* SymbolButton() const;
  bool m_bVisible = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
