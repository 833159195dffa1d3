// Collection-index lines: sections, keys with quoted and escaped values, ignored lines, a
// procedure that stops the reading; and the point-near-line test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "porvane/geometry/geom_primitives.h"
#include "porvane/index_lines.h"
#include "support/core_fixture.h"

namespace {

struct Seen {
  std::vector<std::u16string> lines;
  // Number of lines after which Collect answers 7; 0 means it never stops the reading.
  size_t stopAfter = 0;
  // Builds "S:name" or "K:name=value". The equals sign appears only when value is not null, so a
  // key with an empty value ("K:Empty=") stays distinct from a record with no value at all.
  static int32_t Collect(const IndexLineRecord* line, void* data) {
    auto* seen = static_cast<Seen*>(data);
    seen->lines.push_back((line->type == kIndexLine_Section ? u"S:" : u"K:") + std::u16string(line->name) +
                          (line->value ? u"=" + std::u16string(line->value) : u""));
    return seen->stopAfter && seen->lines.size() >= seen->stopAfter ? 7 : 0;
  }
};

class IndexLinesTest : public CoreTest {
 protected:
  // Puts the text into a stream of its own, parses it and returns the parser's answer. The stream
  // is closed and disposed before returning; Collect has copied names and values into its own
  // strings by then.
  int32_t Parse(const std::string& text, Seen* seen) {
    StreamID id = 0;
    EXPECT_EQ(PtrCopyToStream(text.data(), static_cast<uint32_t>(text.size()), 0, &id), 0);
    const int32_t result = RDB_ParseIndexLines(id, 9, Seen::Collect, seen);
    StreamClose(id, nullptr);
    StreamDispose(id);
    return result;
  }
};

TEST_F(IndexLinesTest, SectionsKeysAndValuesAsWrittenInAnIndex) {
  Seen seen;
  // Spaces around names and values go, as do enclosing quotes. The unclosed section and the line
  // without an equals sign yield nothing. A bare \r ends a line, a lone quote gives an empty
  // value, an escaped n becomes \r\n, a trailing backslash is dropped, and the last line needs no
  // line end.
  EXPECT_EQ(Parse("  [CollectionInfo]  \r\n"
                  "Title = \"Tab\\there\"\n"
                  "[Document\n"
                  "no equals sign here\n"
                  "Path=lessons\\\\one.fgx\r"
                  "Lone = \"\n"
                  "Empty=\n"
                  "Line = a\\nb\\\n"
                  "[Document]",
                  &seen),
            0);
  EXPECT_EQ(seen.lines, (std::vector<std::u16string>{u"S:CollectionInfo", u"K:Title=Tab\there",
                                                     u"K:Path=lessons\\one.fgx", u"K:Lone=", u"K:Empty=",
                                                     u"K:Line=a\r\nb", u"S:Document"}));
}

TEST_F(IndexLinesTest, ANonZeroAnswerStopsTheReading) {
  Seen seen;
  seen.stopAfter = 2;
  // The procedure's own non-zero answer comes back as the result, and c=2 is never handed over.
  EXPECT_EQ(Parse("[A]\nb=1\nc=2\n", &seen), 7);
  EXPECT_EQ(seen.lines.size(), 2u);
}

TEST(PointNearLine, DistanceToTheLineNotTheSegment) {
  const FPoint a{0, 0}, b{10, 0};
  EXPECT_TRUE(IsPointNearLine_UTIL(a, b, FPoint{5, 0}, 0.001f));
  EXPECT_TRUE(IsPointNearLine_UTIL(a, b, FPoint{50, 1.5f}, 2));  // beyond b, still near the line
  // The distance must be strictly less than the tolerance: 2 against 2 fails.
  EXPECT_FALSE(IsPointNearLine_UTIL(a, b, FPoint{5, 2}, 2));
  // Two equal points define no line, so the answer is false even for a point lying on them.
  EXPECT_FALSE(IsPointNearLine_UTIL(a, a, FPoint{0, 0}, 5));
}

}  // namespace
