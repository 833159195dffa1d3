// The menu-set walker. A menu set is little-endian 16-bit words: a header (platform, menu
// count without the root, item count), the root menu record, and a checksum (the sum of the
// two counts). A menu record is its byte size (nested records included), its item count, four
// bytes not read, its title (8-bit, zero-terminated, padded to an even length), tokens ending
// with 0 (a token of 256 or more carries a 16-bit length and that many bytes), and one word
// per item: 1 a submenu whose record follows at once, 0 a separator, else a command token.
//
// Every read is bounded by the blob's size, and nesting by a hard limit, so that a damaged
// blob ends in the check's own fatal report rather than outside the blob or the stack.
#include "porvane/uicommnd/menu_set_check.h"

#include <cstdio>
#include <string>

#include "porvane/debug/porv_assert.h"

namespace {

constexpr int32_t kMaxReportedDepth = 3;  // nested submenus before the depth warning
constexpr int32_t kMaxWalkedDepth = 64;   // beyond this the blob cannot be a menu set

struct MenuSetReader {
  const uint8_t* bytes;
  uint32_t size;
  uint32_t position;
  bool quiet;
  int32_t menus;
  int32_t items;

  void Need(uint32_t count) const {
    Porvane_Assert(count <= size && position <= size - count, 2, "DEBUG_SanityCheckMenuSet() quit.");
  }
  uint16_t Word() {
    Need(2);
    const uint16_t value = static_cast<uint16_t>(bytes[position] | bytes[position + 1] << 8);
    position += 2;
    return value;
  }
  uint8_t Byte() {
    Need(1);
    return bytes[position++];
  }
  void Skip(uint32_t count) {
    Need(count);
    position += count;
  }
};

void WalkMenu(MenuSetReader& in, int32_t depth, int32_t placeInParent) {
  const uint32_t start = in.position;
  ++in.menus;
  const uint16_t skipSize = in.Word();
  const uint16_t itemCount = in.Word();
  in.Skip(4);
  std::string title;
  for (uint8_t c = in.Byte(); c != 0; c = in.Byte()) title.push_back(static_cast<char>(c));
  if ((title.size() + 1) % 2 != 0) in.Skip(1);
  for (uint16_t token = in.Word(); token != 0; token = in.Word())
    if (token >= 256) in.Skip(in.Word());
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  for (int32_t item = 0; item < itemCount; ++item) {
    ++in.items;
    const uint16_t value = in.Word();
    if (value == 1) {
      Porvane_Assert(depth + 1 <= kMaxReportedDepth, 1, "SanityCheckMenu exceeded max hierarchical depth.");
      Porvane_Assert(depth + 1 <= kMaxWalkedDepth, 2, "SanityCheckMenu died.");
      WalkMenu(in, depth + 1, item);
    } else if (!in.quiet) {
      if (value == 0)
        std::printf("%sSeparator\n", indent.c_str());
      else
        std::printf("%sToken: %i\n", indent.c_str(), static_cast<int>(value));
    }
  }
  if (!in.quiet)
    std::printf("%s%s Menu (%i): %i items.\n", indent.c_str(), title.c_str(), static_cast<int>(placeInParent),
                static_cast<int>(itemCount));
  const uint32_t read = in.position - start;
  if (read != skipSize) {
    if (!in.quiet)
      std::printf("Actual skip size of %s Menu was %i compared to %i.\n", title.c_str(), static_cast<int>(read),
                  static_cast<int>(skipSize));
    std::fflush(stdout);
    Porvane_Assert(0, 2, "SanityCheckMenu died.");
  }
}

}  // namespace

void DEBUG_SanityCheckMenuSet(const void* blob, uint32_t size, int quiet) {
  MenuSetReader in{static_cast<const uint8_t*>(blob), blob ? size : 0, 0, quiet != 0, 0, 0};
  const uint16_t platform = in.Word();
  const uint16_t menuCount = in.Word();
  const uint16_t itemCount = in.Word();
  if (!in.quiet) {
    std::printf("DEBUG_SanityCheckMenuSet\n");
    std::printf("Platform:%i ", static_cast<int>(platform));
    std::printf("Total Menu Count:%i ", static_cast<int>(menuCount));
    std::printf("Total Item Count:%i\n", static_cast<int>(itemCount));
  }
  WalkMenu(in, 0, 0);
  const uint16_t checksum = in.Word();
  const uint16_t expected = static_cast<uint16_t>(menuCount + itemCount);
  bool sound = true;
  if (in.menus != menuCount + 1) {
    if (!in.quiet)
      std::printf("The actual menu count was %i compared to a stated Header count of %i.\n", static_cast<int>(in.menus),
                  static_cast<int>(menuCount));
    sound = false;
  }
  if (in.items != itemCount) {
    if (!in.quiet)
      std::printf("The actual item count was %i compared to a stated Header count of %i.\n", static_cast<int>(in.items),
                  static_cast<int>(itemCount));
    sound = false;
  }
  if (checksum != expected) {
    if (!in.quiet)
      std::printf("The MenuSet's final expected Checksum was %i, but we found a value of %i.\n",
                  static_cast<int>(expected), static_cast<int>(checksum));
    sound = false;
  }
  std::fflush(stdout);
  Porvane_Assert(sound, 2, "DEBUG_SanityCheckMenuSet() quit.");
}
