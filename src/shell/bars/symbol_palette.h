// The symbol pop-up of the notation palette: the 32 symbols a notation edit offers most,
// four columns of eight, each a 20 x 20 item. It opens at a point, runs until a symbol is
// chosen or it is dismissed, and answers the chosen symbol code.
#pragma once

#include <QFrame>
#include <cstdint>

class QEventLoop;
class QToolButton;

constexpr int32_t kSymbolItemFirstId = 2000;  // + symbol code
constexpr int32_t kSymbolPopupCount = 32;
constexpr int32_t kSymbolPopupRows = 8;
constexpr int32_t kSymbolItemSize = 20;

// The codes in item order (down each column, then the next column).
extern const int32_t kSymbolPopupCodes[kSymbolPopupCount];

class CSymbolPopup : public QFrame {
  Q_OBJECT

 public:
  explicit CSymbolPopup(QWidget* parent = nullptr);
  ~CSymbolPopup() override;
  // Shows the pop-up with its top-left corner at the screen point and waits; the chosen
  // code, or -1 when it was dismissed.
  int32_t Track(const QPoint& at);
  // The item of a code, or none.
  QToolButton* Item(int32_t code) const;
  // The picture of an item: the symbol at the left + 10, in the text colour.
  static QImage ItemImage(int32_t code, bool selected);

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  int32_t* m_pChosen = nullptr;
  QEventLoop* m_pLoop = nullptr;
};
