/*
 * Builds the notation bar from a fixed table of command ids and makes one of its buttons act on
 * the press. The base class loads the pictures and connects the commands; the event filter here
 * runs ahead of the base's own and swallows the press it has handled.
 */
#include "shell/bars/mfs_edit_bar.h"

#include <QMouseEvent>
#include <QToolButton>

#include "port/front_end/menu_set.h"
#include "porvane/debug/porv_assert.h"
#include "shell/bars/frame_bars.h"
#include "shell/app/resource_strings.h"

namespace {

constexpr int32_t kFirstIcon = 1510;
constexpr int32_t kFirstDisabledIcon = 1590;
constexpr int32_t kTitleString = 1205;
// Overbars, templates, brackets, symbols, and the button that opens the symbol choice.
constexpr uint32_t kButtons[] = {32800, 32801, 32802, 32803, 0,     32804, 32805, 32806, 32807, 0,     32808,
                                 32809, 32810, 32811, 0,     32812, 32815, 32813, 32814, 0,     32819};

}  // namespace

CMfsEditBar::CMfsEditBar(QWidget* parent) : CImageListToolBar(Win_LoadResourceString(kTitleString), parent) {
  setObjectName(QStringLiteral("NotationPalette"));
  setProperty("barId", kID_NotationPalette);
  // Pictures follow the place in the table, not the id: 32815 stands before 32813 and takes icon
  // 1523, the fourteenth. The button size is exactly the least that SetSizes accepts for 24 by 24
  // pictures.
  const bool loaded = LoadImages(kFirstIcon, kFirstDisabledIcon, 0, 0, kButtons, std::size(kButtons), QSize(31, 30),
                                 QSize(24, 24));
  Porvane_Assert(loaded, 1, "CMfsEditBar: the notation bar's pictures could not be loaded.");
  setWindowTitle(Win_LoadResourceString(kTitleString));
}

QToolButton* CMfsEditBar::SymbolButton() const { return GetButtonWidget(CommandToIndex(kID_SymbolCommand)); }

bool CMfsEditBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    QToolButton* symbol = SymbolButton();
    if (symbol && watched == symbol && symbol->isEnabled()) {
      // The press itself sends the command; the button takes no press of its own.
      Win_SendMenuCommand(kID_SymbolCommand);
      return true;
    }
  }
  return CImageListToolBar::eventFilter(watched, event);
}
