// CMenuButton: the push button that drops a menu. It draws its own raised face with its text
// and a small down arrow at the right. A press (the mouse, the plain letter of its "&"
// mnemonic released while it has the focus, Alt with that letter, Space, Enter or Alt+Down)
// opens a menu of its own item texts just over the button and sends the chosen item's id to
// its owner; a button without item texts sends its control id + 2000 instead, and the owner
// shows a menu of its own. The core's idle work keeps running while the menu is open: the
// shell's idle timer fires inside QMenu::exec.
//
// MenuButton_DrawItemText is the face, frame and text that the format bar's colour button
// and the font dialog's owner-drawn items share.
#pragma once

#include <QPushButton>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "port/front_end/owner_drawn_item.h"

// The offset of the command a button without item texts sends: its control id + 2000.
constexpr int32_t kMenuButtonCommandOffset = 2000;

// Fills the item's rectangle with the button face, frames it raised (inset by one more on
// the right and bottom with the focus), leaves 18 pixels on the left for a swatch and draws
// the text after it, keeping rightReserve pixels free on the right: with an ellipsis when it
// does not fit, in grey over a white copy when disabled. The focus adds a black outline and
// a dotted rectangle 4 pixels inside it. The painter's state is restored.
void MenuButton_DrawItemText(const Win_DrawItem& item, bool enabled, const QString& text, int32_t rightReserve);

class CMenuButton : public QPushButton {
 public:
  // The byte is kept for the creators' sake and changes nothing.
  explicit CMenuButton(uint8_t unused = 0, QWidget* parent = nullptr);

  // Takes the place of the template control (its text, id and tab position) and reads the
  // mnemonic from its text. False when there is no control to take.
  bool AttachDlgItem(QWidget* control);
  // Draws the face and the arrow; a request for a menu item is a warning, drawn all the same.
  virtual void DrawItem(const Win_DrawItem& item);

  // The arrow is black while this is set and the button is enabled (the motion controller
  // clears it), grey otherwise.
  void SetArrow(bool shown);
  bool ArrowShown() const { return m_arrow; }
  // The upper-cased letter after the first "&" of the text when attached, else 0.
  char16_t Mnemonic() const { return m_mnemonic; }
  // Presses the button: opens its menu or asks its owner for one.
  void Press();

  // The creator's item texts ("-" a separator) and the first item's id; items take
  // consecutive ids, separators counted.
  std::vector<QString> m_itemTexts;
  int32_t m_firstItemId = 0;
  // Where the ids go; unset, to the OnCommand of the template window that holds the button.
  std::function<void(int32_t id)> commandTarget;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void TrackItemMenu();
  void SendCommand(int32_t id);

  char16_t m_mnemonic = 0;
  bool m_arrow = true;
};
