// Bounded reading of menu-set blobs, shared by the installer of the platform and the
// debugging check. A menu set is little-endian 16-bit words: a header (platform, menu count
// without the root, item count), the root menu record, and a checksum (the sum of the two
// counts). A menu record is its byte size (nested records included), its item count, four
// reserved bytes, its title (UTF-8, zero-terminated, padded to an even length), descriptor
// words ending with 0 (a word of 256 or more carries a 16-bit length and that many bytes),
// and one word per item: 1 a submenu whose record follows at once, 0 a separator, else a
// command word.
//
// Menu sets come from documents, so nothing here trusts them: every read is bounded by the
// blob, a record's title and descriptors by the record's stated size, and nesting by
// kMenuSetMaxDepth. A read that would break a bound throws MenuSetMalformed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kMenuSetMaxDepth = 16;      // submenu levels below the root
constexpr uint16_t kMenuSetMultiPlatform = 0;  // the only platform word accepted
constexpr uint16_t kMenuSetColorDescriptor = 260;
constexpr uint16_t kMenuSetItem_Separator = 0;
constexpr uint16_t kMenuSetItem_Submenu = 1;

struct MenuSetMalformed {};

class MenuSetReader {
 public:
  MenuSetReader(const void* blob, uint32_t size)
      : bytes_(static_cast<const uint8_t*>(blob)), size_(blob ? size : 0) {}

  uint16_t Word() {
    Need(2);
    const uint16_t value = static_cast<uint16_t>(bytes_[position_] | bytes_[position_ + 1] << 8);
    position_ += 2;
    return value;
  }
  uint8_t Byte() {
    Need(1);
    return bytes_[position_++];
  }
  void Skip(uint32_t count) {
    Need(count);
    position_ += count;
  }
  uint32_t Position() const { return position_; }
  // Reads beyond end (at most the blob's size) throw until the limit is raised again.
  void SetLimit(uint32_t end) { limit_ = end; }
  uint32_t Limit() const { return limit_ < size_ ? limit_ : size_; }

 private:
  void Need(uint32_t count) const {
    const uint32_t end = Limit();
    if (count > end || position_ > end - count) throw MenuSetMalformed{};
  }

  const uint8_t* bytes_;
  uint32_t size_;
  uint32_t position_ = 0;
  uint32_t limit_ = UINT32_MAX;
};

struct MenuSetHeader {
  uint32_t start = 0;       // offset of the record
  uint16_t skipSize = 0;    // stated byte size of the record
  uint16_t itemCount = 0;
  std::string title;        // UTF-8, without the terminator
  int32_t titleEntry = -1;  // entry of the menu-title table that replaces the title, or -1
  bool colorMenu = false;   // the colour descriptor was read
  std::vector<uint16_t> ignoredDescriptors;  // supplemental descriptors skipped
};

// Reads the header of the record at the reader's position, up to its first item word. Its
// title and descriptors must end within the record's stated size.
MenuSetHeader MenuSet_ReadMenuHeader(MenuSetReader& in);
