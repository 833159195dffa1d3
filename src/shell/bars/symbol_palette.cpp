/*
 * Draws each offered symbol into an icon, sets the icons out as buttons in a pop-up and waits in a
 * nested event loop for a click. Track points m_pChosen at a variable in its own frame; a click
 * writes the button's code there and hides the pop-up, and hideEvent then ends the loop. A
 * dismissal leaves by the same way but writes nothing, so Track answers -1.
 */
#include "shell/bars/symbol_palette.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QPainter>
#include <QPalette>
#include <QToolButton>

#include "mfs/mfs_symbol_node.h"
#include "porvane/os/os_mfs.h"
#include "port/text/font_table.h"

const int32_t kSymbolPopupCodes[kSymbolPopupCount] = {
    258, 256, 257, 94,  126, 187, 186, 185, 179, 163, 184, 259, 177, 183, 215, 165,
    242, 229, 213, 174, 222, 92,  36,  34,  97,  98,  103, 68,  100, 101, 113, 106,
};

namespace {
// The text a code is drawn as: its character, else the notation's own spelling of it.
QString SymbolText(int32_t code) {
  // The parallel sign is settled before the lookup is asked. A zero from the lookup falls through
  // to the spelling, whose length is how far MFS_SymbolToText has moved the pointer through the
  // buffer.
  if (code == kMFSSymbol_Parallel) return QStringLiteral("\u2225");
  if (const char16_t unit = MFS_OS_GetSymbolUnicode(code)) return QString(QChar(unit));
  char bytes[64] = {};
  char* at = bytes;
  MFS_SymbolToText(code, 0, &at);
  return QString::fromUtf8(bytes, static_cast<qsizetype>(at - bytes));
}
}  // namespace

CSymbolPopup::CSymbolPopup(QWidget* parent) : QFrame(parent, Qt::Popup) {
  setObjectName(QStringLiteral("SymbolPopup"));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(0);
  for (int32_t i = 0; i < kSymbolPopupCount; ++i) {
    const int32_t code = kSymbolPopupCodes[i];
    auto* item = new QToolButton(this);
    item->setObjectName(QStringLiteral("Symbol%1").arg(code));
    item->setProperty("menuId", kSymbolItemFirstId + code);
    item->setAutoRaise(true);
    item->setFixedSize(kSymbolItemSize, kSymbolItemSize);
    item->setIconSize(QSize(kSymbolItemSize, kSymbolItemSize));
    item->setIcon(QIcon(QPixmap::fromImage(ItemImage(code, false))));
    item->setToolTip(SymbolText(code));
    connect(item, &QToolButton::clicked, this, [this, code] {
      // m_pChosen is null when no Track is waiting, and the click then only hides the pop-up.
      if (m_pChosen) *m_pChosen = code;
      m_pChosen = nullptr;
      hide();
    });
    // Columns fill first: item 9 (code 163) lands in row 9 % 8 = 1, column 9 / 8 = 1.
    grid->addWidget(item, i % kSymbolPopupRows, i / kSymbolPopupRows);
  }
}

QToolButton* CSymbolPopup::Item(int32_t code) const {
  // Relies on the object names given in the constructor, so both patterns must change together; a
  // code that is not offered gives null.
  return findChild<QToolButton*>(QStringLiteral("Symbol%1").arg(code));
}

QImage CSymbolPopup::ItemImage(int32_t code, bool selected) {
  QImage image(kSymbolItemSize, kSymbolItemSize, QImage::Format_ARGB32_Premultiplied);
  const QPalette palette;
  // A new QImage starts with undefined pixels, so even the unselected picture has to be filled.
  image.fill(selected ? palette.color(QPalette::Highlight) : Qt::transparent);
  QPainter painter(&image);
  QFont lf;
  QFont font = FontTable_CreateSymbolFont(&lf);
  font.setPixelSize(14);
  painter.setFont(font);
  painter.setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
  // Centred on left + 10, the baseline at top + 15.
  constexpr int32_t kAscent = 12;
  constexpr int32_t kDescent = 3;
  MFSSpecialSymbolShape shape{};
  if (code == kMFSSymbol_Circle && MFS_GetSpecialSymbolShape(code, 10.0f - kAscent / 2.0f, 15.0f, kAscent, kDescent, &shape)) {
    // The notation draws this mark itself: a ring round a dot.
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(painter.pen().color(), shape.thickness);
    painter.setPen(pen);
    painter.drawEllipse(QRectF(QPointF(shape.ring[0], shape.ring[1]), QPointF(shape.ring[2], shape.ring[3])));
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.color());
    painter.drawEllipse(QRectF(QPointF(shape.disc[0], shape.disc[1]), QPointF(shape.disc[2], shape.disc[3])));
    return image;
  }
  const QString text = SymbolText(code);
  const int width = painter.fontMetrics().horizontalAdvance(text);
  // A text 8 pixels wide starts at 10 - 4 = 6.
  painter.drawText(QPointF(10 - width / 2.0, 15), text);
  return image;
}

int32_t CSymbolPopup::Track(const QPoint& at) {
  // The choice lives in this frame, not in the pop-up, which may go while it runs.
  int32_t chosen = -1;
  m_pChosen = &chosen;
  move(at);
  show();
  // If the pop-up is already hidden again, hideEvent has passed without a loop to quit, and one
  // started now would have nothing to end it.
  if (isVisible()) {
    QEventLoop loop;
    m_pLoop = &loop;
    loop.exec();
  }
  m_pChosen = nullptr;
  return chosen;
}

CSymbolPopup::~CSymbolPopup() {
  if (m_pLoop) m_pLoop->quit();
}

void CSymbolPopup::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  if (m_pLoop) m_pLoop->quit();
  // The loop is a local of Track, so the pointer must not outlive this hide.
  m_pLoop = nullptr;
}
