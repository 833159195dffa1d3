// The menu-set debugging walker: prints a blob's structure and checks its stated counts,
// record sizes and checksum. The reading itself is the installer's bounded reader, so a
// damaged blob ends in the check's own fatal report rather than outside the blob or the stack.
#include "porvane/uicommnd/menu_set_check.h"

#include <cstdio>
#include <string>

#include "porvane/debug/porv_assert.h"
#include "porvane/uicommnd/menu_set_reader.h"

namespace {

// Only a warning level: a deeper menu is still walked until kMenuSetMaxDepth ends it.
constexpr int32_t kMaxReportedDepth = 3;  // nested submenus before the depth warning

// The state shared by the whole recursion: one reader that moves forward through the blob, and two
// running totals. The root counts in menus too, so a blob that states 3 menus must end with 4
// here.
struct CheckWalk {
  MenuSetReader in;
  bool quiet;
  int32_t menus = 0;
  int32_t items = 0;
};

// Reads one record from its header to its last item. The record of a submenu follows its item word
// directly, so the recursion takes it from the same reader, and on return the position is the end
// of everything nested.
void WalkMenu(CheckWalk& walk, int32_t depth, int32_t placeInParent) {
  MenuSetReader& in = walk.in;
  ++walk.menus;
  const MenuSetHeader header = MenuSet_ReadMenuHeader(in);
  const uint32_t start = header.start;
  const uint16_t skipSize = header.skipSize;
  const uint16_t itemCount = header.itemCount;
  const std::string& title = header.title;
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  for (int32_t item = 0; item < itemCount; ++item) {
    ++walk.items;
    const uint16_t value = in.Word();
    if (value == 1) {
      // Tested before the recursion uses more stack. The root has depth 0, so a submenu at depth 4
      // raises the first assert and one at depth 17 the fatal second.
      Porvane_Assert(depth + 1 <= kMaxReportedDepth, 1, "SanityCheckMenu exceeded max hierarchical depth.");
      Porvane_Assert(depth + 1 <= kMenuSetMaxDepth, 2, "SanityCheckMenu died.");
      WalkMenu(walk, depth + 1, item);
    } else if (!walk.quiet) {
      if (value == 0)
        std::printf("%sSeparator\n", indent.c_str());
      else
        std::printf("%sToken: %i\n", indent.c_str(), static_cast<int>(value));
    }
  }
  // Printed after the items, so the lines of a menu's contents appear above the line that names
  // it.
  if (!walk.quiet)
    std::printf("%s%s Menu (%i): %i items.\n", indent.c_str(), title.c_str(), static_cast<int>(placeInParent),
                static_cast<int>(itemCount));
  // Measured from the size word itself. An untitled menu with no descriptors and two separators
  // reads 2 + 2 + 4 + 2 + 2 + 4 = 16 bytes, the title being its terminator and one pad byte.
  const uint32_t read = in.Position() - start;
  if (read != skipSize) {
    if (!walk.quiet)
      std::printf("Actual skip size of %s Menu was %i compared to %i.\n", title.c_str(), static_cast<int>(read),
                  static_cast<int>(skipSize));
    // Flushed first, so the explanation is out before the fatal assert.
    std::fflush(stdout);
    Porvane_Assert(0, 2, "SanityCheckMenu died.");
  }
}

}  // namespace

void DEBUG_SanityCheckMenuSet(const void* blob, uint32_t size, int quiet) {
  CheckWalk walk{MenuSetReader(blob, size), quiet != 0};
  // Gathers the count and checksum disagreements, so that one run prints them all before the
  // assert at the end. A wrong record size does not wait for that: WalkMenu ends the check itself.
  bool sound = true;
  try {
    MenuSetReader& in = walk.in;
    const uint16_t platform = in.Word();
    const uint16_t menuCount = in.Word();
    const uint16_t itemCount = in.Word();
    if (!walk.quiet) {
      std::printf("DEBUG_SanityCheckMenuSet\n");
      std::printf("Platform:%i ", static_cast<int>(platform));
      std::printf("Total Menu Count:%i ", static_cast<int>(menuCount));
      std::printf("Total Item Count:%i\n", static_cast<int>(itemCount));
    }
    WalkMenu(walk, 0, 0);
    const uint16_t checksum = in.Word();
    // Cut to 16 bits like the stored word: counts of 65535 and 2 give 1.
    const uint16_t expected = static_cast<uint16_t>(menuCount + itemCount);
    if (walk.menus != menuCount + 1) {
      if (!walk.quiet)
        std::printf("The actual menu count was %i compared to a stated Header count of %i.\n",
                    static_cast<int>(walk.menus), static_cast<int>(menuCount));
      sound = false;
    }
    if (walk.items != itemCount) {
      if (!walk.quiet)
        std::printf("The actual item count was %i compared to a stated Header count of %i.\n",
                    static_cast<int>(walk.items), static_cast<int>(itemCount));
      sound = false;
    }
    if (checksum != expected) {
      if (!walk.quiet)
        std::printf("The MenuSet's final expected Checksum was %i, but we found a value of %i.\n",
                    static_cast<int>(expected), static_cast<int>(checksum));
      sound = false;
    }
  } catch (const MenuSetMalformed&) {
    sound = false;  // the blob ends early, or a record's header runs past its size
  }
  std::fflush(stdout);
  Porvane_Assert(sound, 2, "DEBUG_SanityCheckMenuSet() quit.");
}
