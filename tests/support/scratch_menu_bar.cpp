/*
 * Stands a freshly loaded menu bar in for the global gMenuBar while the object lives and puts the
 * earlier bar back at the end. Scratch bars that overlap must therefore end in reverse order.
 */
#include "support/scratch_menu_bar.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include "port/front_end/menu_set.h"
#include "porvane/uicommnd/available_commands.h"

ScratchMenuBar::ScratchMenuBar() : bar_(MenuSet_LoadMenuBar()), previous_(gMenuBar) { gMenuBar = bar_; }

ScratchMenuBar::~ScratchMenuBar() {
  // The commands go first, while the bar is still the global one and its items still exist.
  UIC_DisposeAvailableCommands();
  gMenuBar = previous_;
  delete bar_;
  // Menu choices still queued for the bar's items must not outlive the test.
  QCoreApplication::removePostedEvents(nullptr, QEvent::MetaCall);
}

QMenu* ScratchMenuBar::Menu(const char* title) const {
  // Titles are compared whole, with any ampersand in them; the first match wins, and items without
  // a pop-up are passed over.
  for (QAction* top : bar_->actions())
    if (top->menu() && top->text() == QString::fromUtf8(title)) return top->menu();
  return nullptr;
}

std::vector<uint8_t> MenuSet_FileExample() {
  return {0x00, 0x00, 0x01, 0x00, 0x04, 0x00,                                      // platform, menus, items
          0x26, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // the root record
          0x01, 0x00,                                                              // its submenu word
          0x18, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46, 0x69, 0x6C, 0x65,  // File
          0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x16, 0x80, 0x00, 0x00, 0x0F, 0x80,
          0x05, 0x00};                                                             // checksum
}
