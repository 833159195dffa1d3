// The JSON escaping of strings written straight into a stream: the eight escaped
// characters, raw UTF-8 for everything else, a null text, and a stream that refuses a write.
#include <gtest/gtest.h>

#include <string>

#include "books/json_writer.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"
#include "support/core_fixture.h"

namespace {

class JsonWriterTest : public CoreTest {
 protected:
  // What the call wrote into a fresh memory stream, and its result.
  template <typename Write>
  std::string Written(Write write, int32_t* result) {
    StreamID stream = 0;
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &stream), 0);
    *result = write(stream);
    uint32_t size = 0;
    const MemRef block = StreamToMemRef(stream, &size);
    std::string text;
    if (block) {
      text.assign(GMem_Ptr<char>(block), size);
      GMem_DisposeHandle(block);
    }
    return text;
  }
};

TEST_F(JsonWriterTest, StringsAreEscapedWithoutQuotesAndOtherCharactersPassAsUTF8) {
  int32_t result = -1;
  EXPECT_EQ(Written([](StreamID s) { return JSON_WriteEscapedUTF16String(s, u"a/b\t\"c\\\n\r\b\f"); }, &result),
            "a\\/b\\t\\\"c\\\\\\n\\r\\b\\f");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Written([](StreamID s) { return JSON_WriteEscapedUTF16String(s, u"\u03c0 r\u00b2"); }, &result),
            "\xcf\x80 r\xc2\xb2");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Written([](StreamID s) { return JSON_StreamWriteEscaped(s, "x/\x01y"); }, &result), "x\\/\x01y");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Written([](StreamID s) { return JSON_WriteEscapedUTF16String(s, nullptr); }, &result), "");
  EXPECT_EQ(result, 0);
}

TEST_F(JsonWriterTest, AStreamThatRefusesAWriteGivesItsError) {
  char buffer[4] = {};
  StreamID stream = 0;
  ASSERT_EQ(StreamCreateMemExternal(buffer, sizeof buffer, 0, &stream), 0);
  EXPECT_NE(JSON_WriteEscapedUTF16String(stream, u"longer than four"), 0);
  StreamDispose(stream);
}

}  // namespace
