// The label pool's start. Each class's sequence is read from string table 10, so a localised
// table with other letters gives other starts.
#include "labels/label_pool.h"

#include "porvane/string_tables.h"
#include "sketch/sketch.h"

namespace {
constexpr int32_t kLabelSequenceTable = 10;
constexpr int32_t kSequenceBufferUnits = 40;

// The number of characters of a class's sequence (code points of its UTF-8 text).
int32_t SequenceLength(int32_t labelClass) {
  char bytes[kSequenceBufferUnits * 3 + 1];
  GetOS_StringAsCStringOptionallyAsserting(kLabelSequenceTable, labelClass, bytes, sizeof bytes, 0);
  int32_t characters = 0;
  for (const char* p = bytes; *p; ++p)
    if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++characters;
  return characters;
}
}  // namespace

void Label_InitializeLabelPool(Sketch* sketch) {
  for (int32_t c = 0; c < kLabelPoolClasses; ++c)
    sketch->labelPool.entry[c] = LabelPoolEntry{0, SequenceLength(c) <= 1 ? 1 : 0, 1};
}
