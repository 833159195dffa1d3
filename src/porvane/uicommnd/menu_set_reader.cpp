/*
 * Decodes the header of one menu record and leaves the reader at its first item word. The reader's
 * limit is narrowed to the record while the title and descriptors are read, then set back to the
 * outer limit for the items.
 */
#include "porvane/uicommnd/menu_set_reader.h"

namespace {
constexpr uint16_t kLastTitleDescriptor = 22;
constexpr uint16_t kFirstSupplementalDescriptor = 256;
}  // namespace

MenuSetHeader MenuSet_ReadMenuHeader(MenuSetReader& in) {
  MenuSetHeader header;
  header.start = in.Position();
  header.skipSize = in.Word();
  header.itemCount = in.Word();
  const uint32_t outer = in.Limit();
  const uint32_t recordEnd = header.start + header.skipSize;
  in.SetLimit(recordEnd < outer ? recordEnd : outer);
  in.Skip(4);
  for (uint8_t c = in.Byte(); c != 0; c = in.Byte()) header.title.push_back(static_cast<char>(c));
  // The terminator counts towards the even length: a 3-byte title fills 4 bytes with it, while a
  // 4-byte title makes 5 and is followed by a pad byte.
  if (header.title.size() % 2 == 0) in.Skip(1);
  for (uint16_t word = in.Word(); word != 0; word = in.Word()) {
    // Words 1 to 22 become entries 0 to 21; words from 23 to 255 have no effect.
    if (word <= kLastTitleDescriptor) {
      header.titleEntry = word - 1;
    } else if (word >= kFirstSupplementalDescriptor) {
      in.Skip(in.Word());
      if (word == kMenuSetColorDescriptor)
        header.colorMenu = true;
      else
        header.ignoredDescriptors.push_back(word);
    }
  }
  in.SetLimit(outer);
  return header;
}
