// The JSON writer: the layout of nested containers, named containers that stay empty,
// escaping, numbers, and the template expander. Every text the writer makes is parsed back
// strictly.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "books/json_writer.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_app.h"
#include "porvane/stream.h"
#include "support/core_fixture.h"

namespace {

// Drives the JSON writer on memory streams and compares the exact text. Written runs one callback
// on a fresh stream and returns the bytes it produced; Document builds on it and puts the
// outermost object around what the callback writes. Containers are opened and closed in pairs that
// share a saved state, with the items written in between. The last two tests cover a stream that
// runs out of room and the template expander, which works on a stream directly without a writer.
class JsonWriterTest : public CoreTest {
 protected:
  // What the call wrote into a fresh memory stream, and its result.
  template <typename Write>
  std::string Written(Write write, int32_t* result = nullptr) {
    StreamID stream = 0;
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &stream), 0);
    const int32_t r = write(stream);
    if (result) *result = r;
    uint32_t size = 0;
    const MemRef block = StreamToMemRef(stream, &size);
    std::string text;
    if (block) {
      // The size reported with the block sets the length, so the text needs no terminator. A null
      // block counts as empty text, and a real one is disposed of here.
      text.assign(GMem_Ptr<char>(block), size);
      GMem_DisposeHandle(block);
    }
    return text;
  }
  // The outermost object around what the body writes, parsed strictly.
  template <typename Body>
  std::string Document(Body body) {
    const std::string text = Written([&](StreamID s) {
      JSONWriter w{};
      w.streamID = s;
      JSONSavedState outer{};
      // The closing call must get the same saved state as this one. No name is passed, because the
      // outermost object has no key.
      EXPECT_EQ(JSON_Container(&w, &outer, nullptr, kJSON_BeginObject), 0);
      body(w);
      return JSON_Container(&w, &outer, nullptr, kJSON_EndObject);
    });
    EXPECT_TRUE(nlohmann::json::accept(text)) << text;
    return text;
  }
};

TEST_F(JsonWriterTest, NestedContainersAreIndentedAndEmptyNamedOnesLeaveNoTrace) {
  // Items are indented by two spaces per level, and a closing brace stands level with the items it
  // closes, not with the line that opened it: the brace of "b" has four spaces, like "c".
  EXPECT_EQ(Document([](JSONWriter& w) {
              JSON_WriteIntegerItem(&w, "a", 1);
              JSONSavedState b{};
              JSON_Container(&w, &b, "b", kJSON_BeginObject);
              JSON_WriteIntegerItem(&w, "c", 2);
              JSON_Container(&w, &b, "b", kJSON_EndObject);
            }),
            "{\n  \"a\" : 1,\n  \"b\" : {\n    \"c\" : 2\n    }\n  }");

  // An array of two numbers, a named object that gets nothing, then one more item: no
  // doubled separator.
  EXPECT_EQ(Document([](JSONWriter& w) {
              JSONSavedState list{}, nothing{};
              JSON_Container(&w, &list, "list", kJSON_BeginArray);
              // A bare array element has no key to bring its separator and indentation, so the
              // item must be begun before the value is written.
              JSON_BeginItem(&w);
              JSON_WriteDouble(&w, 0.5);
              JSON_BeginItem(&w);
              JSON_WriteInteger(&w, 3);
              JSON_Container(&w, &list, "list", kJSON_EndArray);
              // Nothing is put into this object, so neither its key nor its braces appear, and
              // "last" follows the array after a single comma.
              JSON_Container(&w, &nothing, "nothing", kJSON_BeginObject);
              JSON_Container(&w, &nothing, "nothing", kJSON_EndObject);
              JSON_WriteBoolItem(&w, "last", 1);
            }),
            "{\n  \"list\" : [\n    0.5,\n    3\n    ],\n  \"last\" : true\n  }");

  // Unnamed objects as array elements, one of them empty.
  const std::string rows = Document([](JSONWriter& w) {
    // One saved state serves both rows because they are open one after the other, not nested.
    JSONSavedState rows{}, row{};
    JSON_Container(&w, &rows, "rows", kJSON_BeginArray);
    for (int i = 0; i < 2; ++i) {
      JSON_BeginItem(&w);
      JSON_Container(&w, &row, nullptr, kJSON_BeginObject);
      // JSON keys must be strings, so the number 7 is written as "7".
      if (i == 0) JSON_WriteIntegerKeyedItem(&w, 7, "x");
      JSON_Container(&w, &row, nullptr, kJSON_EndObject);
    }
    JSON_Container(&w, &rows, "rows", kJSON_EndArray);
  });
  EXPECT_NE(rows.find("\"7\" : \"x\""), std::string::npos);
}

TEST_F(JsonWriterTest, StringsAreEscapedAndOtherCharactersPassAsUTF8) {
  // Starts at -1, so that a 0 can only have come from the call.
  int32_t result = -1;
  // The slash is escaped as well, although JSON would allow it bare.
  EXPECT_EQ(Written([](StreamID s) { return JSON_WriteEscapedUTF16String(s, u"a/b\t\"c\\\n\r\b\f"); }, &result),
            "a\\/b\\t\\\"c\\\\\\n\\r\\b\\f");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Written([](StreamID s) { return JSON_WriteEscapedUTF16String(s, u"\u03c0 r\u00b2"); }, &result),
            "\xcf\x80 r\xc2\xb2");
  EXPECT_EQ(result, 0);
  // Other control characters would make the text invalid JSON.
  EXPECT_EQ(Written([](StreamID s) { return JSON_StreamWriteEscaped(s, "x/\x01y\x1f"); }), "x\\/\\u0001y\\u001f");
  // A null string is not an error: it writes nothing and returns 0. As an item it becomes "", not
  // a JSON null, as the "none" item below shows.
  EXPECT_EQ(Written([](StreamID s) { return JSON_WriteEscapedUTF16String(s, nullptr); }, &result), "");
  EXPECT_EQ(result, 0);

  const std::string text = Document([](JSONWriter& w) {
    JSON_WriteStringUTF16Item(&w, "name", u"\u00e9t\u00e9 / \"x\"\u0007");
    JSON_WriteStringUTF16Item(&w, "none", nullptr);
    // Writes only the key; the next call supplies its value.
    JSON_BeginKeyedItemUTF16(&w, u"cl\u00e9");
    JSON_WriteString(&w, "v");
  });
  // Parsing undoes the escapes, so these checks compare meaning and leave the exact spelling to
  // the ones above.
  const nlohmann::json parsed = nlohmann::json::parse(text);
  EXPECT_EQ(parsed["name"], "\xc3\xa9t\xc3\xa9 / \"x\"\x07");
  EXPECT_EQ(parsed["none"], "");
  EXPECT_EQ(parsed["cl\xc3\xa9"], "v");
}

TEST_F(JsonWriterTest, DoublesHaveSeventeenDigitsAPointAndQuotedInfinities) {
  const char saved = gDecimalSeparator;
  // A comma is set as the decimal separator to show that JSON numbers keep their point regardless.
  // It is a global, so the old value is put back after the loop, which uses only checks that let
  // the test go on to that line.
  gDecimalSeparator = ',';
  struct Case {
    double value;
    const char* text;
  };
  // Seventeen digits are enough to give back the same double, hence 0.10000000000000001 for 0.1,
  // and trailing zeros are dropped, hence -2. JSON has no number for infinity or NaN, so those are
  // written as strings.
  const Case cases[] = {{0.1, "0.10000000000000001"},
                        {1e300, "1.0000000000000001e+300"},
                        {-2, "-2"},
                        {std::numeric_limits<double>::infinity(), "\"inf\""},
                        {-std::numeric_limits<double>::infinity(), "\"-inf\""},
                        {std::numeric_limits<double>::quiet_NaN(), "\"nan\""}};
  for (const Case& c : cases) {
    EXPECT_EQ(Written([&](StreamID s) {
                JSONWriter w{};
                w.streamID = s;
                return JSON_WriteDouble(&w, c.value);
              }),
              c.text);
  }
  gDecimalSeparator = saved;
  Document([](JSONWriter& w) { JSON_WriteDoubleItem(&w, "nan", std::numeric_limits<double>::quiet_NaN()); });
}

TEST_F(JsonWriterTest, AWriteTheStreamRefusesEndsTheRoutineWithItsError) {
  char buffer[4] = {};
  StreamID stream = 0;
  // The stream writes into the test's own four bytes. Either text below is longer than that, so
  // the refusal must come back as a nonzero result.
  ASSERT_EQ(StreamCreateMemExternal(buffer, sizeof buffer, 0, &stream), 0);
  EXPECT_NE(JSON_WriteEscapedUTF16String(stream, u"longer than four"), 0);
  JSONWriter w{};
  w.streamID = stream;
  JSONSavedState outer{};
  JSON_Container(&w, &outer, nullptr, kJSON_BeginObject);
  EXPECT_NE(JSON_WriteStringItem(&w, "key", "value"), 0);
  StreamDispose(stream);
}

struct Expansion {
  std::vector<int32_t> calls;
};

// The text for index 1 contains a placeholder itself. It must reach the output untouched, which
// shows that inserted text is not searched again.
int32_t Fill(StreamID stream, int32_t index, void* data) {
  static_cast<Expansion*>(data)->calls.push_back(index);
  const char* text = index == 0 ? "<y>" : "<x>{{X}}";
  StreamWriteBytes(stream, text, static_cast<uint32_t>(std::strlen(text)));
  return 0;
}

TEST_F(JsonWriterTest, TemplatesReplaceTheEarliestPlaceholderAndCopyTheRest) {
  const char* const placeholders[] = {"{{Y}}", "{{X}}"};
  Expansion e;
  EXPECT_EQ(Written([&](StreamID s) {
              Template_Expand("before {{X}} between {{Y}} after", s, placeholders, 2, Fill, &e);
              return 0;
            }),
            "before <x>{{X}} between <y> after");
  // The index is the position in the placeholder array, but the calls come in the order of the
  // template: {{X}}, index 1, stands first.
  EXPECT_EQ(e.calls, (std::vector<int32_t>{1, 0}));
  // Cleared once, so the last check of the test covers both the template without placeholders and
  // the empty one.
  e.calls.clear();
  EXPECT_EQ(Written([&](StreamID s) {
              Template_Expand("no placeholder", s, placeholders, 2, Fill, &e);
              return 0;
            }),
            "no placeholder");
  EXPECT_EQ(Written([&](StreamID s) {
              Template_Expand("", s, placeholders, 2, Fill, &e);
              return 0;
            }),
            "");
  EXPECT_TRUE(e.calls.empty());
}

}  // namespace
