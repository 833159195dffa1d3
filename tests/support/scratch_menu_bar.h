// A menu bar of its own for a test that installs menu sets: the bar before any install,
// made the bar that installs go into, and taken away again with everything registered in it.
#pragma once

#include <cstdint>
#include <vector>

class QMenuBar;
class QMenu;

class ScratchMenuBar {
 public:
  ScratchMenuBar();
  ~ScratchMenuBar();
  ScratchMenuBar(const ScratchMenuBar&) = delete;
  ScratchMenuBar& operator=(const ScratchMenuBar&) = delete;

  QMenuBar* bar() const { return bar_; }
  // The top-level pop-up whose title is exactly title, or none.
  QMenu* Menu(const char* title) const;

 private:
  QMenuBar* bar_;
  QMenuBar* previous_;
};

// The 46-byte menu set of one File menu: New (universal 22), a separator and Quit (15).
std::vector<uint8_t> MenuSet_FileExample();
