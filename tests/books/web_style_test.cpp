// Styles and colours of the web export: colours by name or as rgb text, text styles against
// their defaults (everything in a tool), and an object's style items against the page's.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "books/json_writer.h"
#include "books/web_export_context.h"
#include "books/web_style.h"
#include "gobjdefs/action_kind.h"
#include "graphing/coord_sys.h"
#include "labels/label.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "mfs/mfs_style.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"
#include "porvane/stream.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

// What the body writes inside one outermost object, parsed back strictly.
template <typename Body>
Json Written(WebExportContext* context, Body body) {
  // The body writes to a memory stream. StreamToMemRef then turns the stream into a block and
  // returns its byte count separately, so the text is copied by pointer and size and the block is
  // disposed right after.
  StreamID stream = 0;
  EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &stream), 0);
  JSONWriter w{};
  w.streamID = stream;
  w.context = context;
  JSONSavedState outer{};
  JSON_Container(&w, &outer, nullptr, kJSON_BeginObject);
  EXPECT_EQ(body(&w), 0);
  EXPECT_EQ(JSON_Container(&w, &outer, nullptr, kJSON_EndObject), 0);
  uint32_t size = 0;
  const MemRef block = StreamToMemRef(stream, &size);
  std::string text(GMem_Ptr<char>(block), size);
  GMem_DisposeHandle(block);
  EXPECT_TRUE(Json::accept(text)) << text;
  // Json::parse throws on bad text, so text that fails accept comes back as a null Json. The
  // EXPECT above has already recorded the failure, and the test goes on.
  return Json::accept(text) ? Json::parse(text) : Json();
}

// Red sits in the lowest byte, so RGB(128, 128, 0) is 128 + 32768 = 0x8080. Components are not
// masked and must stay within 0 to 255.
OS_Color RGB(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// Each write gets its own stream and writer; what carries over between two writes of a test is
// this context, so a flag set on it stays in force until the test resets it.
class WebStyleTest : public KindsTest {
 protected:
  Json Color(OS_Color color, int32_t names) {
    // The key has to be open before the bare colour value can follow it. An error from the key
    // skips the colour and fails the check in Written.
    return Written(&context, [&](JSONWriter* w) {
      int32_t e = JSON_BeginKeyedItem(w, "c");
      return e ? e : WebExport_WriteColor(w, color, names);
    })["c"];
  }
  Json Style(GObj gobj) {
    return Written(&context, [&](JSONWriter* w) { return WebExport_WriteStyle(w, gobj); });
  }
  WebExportContext context{};
};

TEST_F(WebStyleTest, ColoursAreWrittenByTheirCSSNameElseAsRGBText) {
  // The last case is one step away from white, so it shows that a name needs an exact match.
  const struct {
    OS_Color color;
    const char* text;
  } cases[] = {{RGB(128, 128, 0), "olive"}, {RGB(1, 2, 3), "rgb(1,2,3)"}, {RGB(0, 0, 0), "black"},
               {RGB(0, 255, 255), "aqua"},  {RGB(255, 255, 254), "rgb(255,255,254)"}};
  for (const auto& c : cases) EXPECT_EQ(Color(c.color, 1), c.text);
  EXPECT_EQ(Color(RGB(128, 128, 0), 0), "rgb(128,128,0)") << "without names every colour is rgb text";
}

TEST_F(WebStyleTest, ATextStyleWritesWhatDiffersFromItsDefaultAndAToolEverything) {
  MFS_Style base{};
  TextType_GetStyle(&base, kTextType_Caption, sketch);
  const auto items = [&](const MFS_Style& style, const MFS_Style* against, const char* font = "NoSuchFace") {
    return Written(&context, [&](JSONWriter* w) {
      JSONSavedState s{};
      JSON_Container(w, &s, "s", kJSON_BeginObject);
      // The container is closed even when the style fails, and the first error is the one
      // returned.
      const int32_t e = output_MFSStyle(w, &style, against, font);
      const int32_t end = JSON_Container(w, &s, "s", kJSON_EndObject);
      return e ? e : end;
    });
  };
  EXPECT_EQ(items(base, &base), Json::object()) << "a default style leaves not even its container";

  MFS_Style bold = base;
  bold.attr[kMFSStyle_Weight] = 2;
  bold.attr[kMFSStyle_Slant] = 2;
  bold.attr[kMFSStyle_Overline] = 6;
  OS_SetStyleColor(RGB(255, 0, 0), &bold);
  const Json own = items(bold, &base)["s"];
  EXPECT_EQ(own["font-weight"], "bold");
  EXPECT_EQ(own["font-style"], "italic");
  EXPECT_EQ(own["letter-spacing"], "hat");
  EXPECT_EQ(own["color"], "red");
  EXPECT_FALSE(own.contains("font-size"));

  // The same call, base against itself, wrote nothing above; with the mode set it has to write the
  // defaults.
  context.toolMode = 1;
  const Json tool = items(base, &base)["s"];
  EXPECT_TRUE(tool.contains("font-size")) << tool.dump();
  // This must be an ASSERT: tool is const, and the const operator[] of nlohmann requires the key
  // to exist.
  ASSERT_TRUE(tool.contains("font-family"));
  EXPECT_TRUE(tool["font-family"].is_string()) << "named against a font name: its CSS family";
  EXPECT_NE(tool["font-family"].get<std::string>().find(", "), std::string::npos);
  // A caption default of zero for weight or red promises no key, so the check depends on the
  // attribute.
  if (base.attr[kMFSStyle_Weight]) {
    EXPECT_TRUE(tool.contains("font-weight"));
  }
  if (base.attr[kMFSStyle_Red]) {
    EXPECT_TRUE(tool.contains("color"));
  }
}

TEST_F(WebStyleTest, AnObjectsStyleOmitsWhatMatchesThePageAndAToolKeepsIt) {
  const GObj a = PointAt(10, 20), b = PointAt(50, 20);
  const GObj segment = Build(Segment_C, {a, b});
  GObjRecord* s = GObj_Deref(segment);
  // Stroke 2, width 2 and the preference colour of the segment's own class are the page's
  // defaults, so the object has nothing of its own to write.
  s->stroke = 2;
  s->width = 2;
  const int32_t slot = GObjKind_Row(s->kind).defaultColorClass(segment);
  // The slot indexes prefs.colors below, so its range is asserted before it is used.
  ASSERT_GE(slot, 0);
  ASSERT_LT(slot, 15);
  s->color = sketch->header.prefs.colors[slot];
  EXPECT_FALSE(Style(segment).contains("style")) << Style(segment).dump();

  s->stroke = 1;
  s->color = RGB(128, 128, 0);
  s->hidden = 1;
  s->label.shown = 1;
  s->label.position = 0.25;
  context.labelWritten = 1;
  const Json plain = Style(segment)["style"];
  // The flag is cleared so that it does not reach into the tool write below.
  context.labelWritten = 0;
  EXPECT_EQ(plain["label"]["showLabel"], true);
  EXPECT_TRUE(plain["label"]["labelParam"].is_number()) << plain.dump();
  EXPECT_EQ(plain["hidden"], true);
  EXPECT_EQ(plain["color"], "olive");
  EXPECT_EQ(plain["line-style"], "dashed");
  EXPECT_FALSE(plain.contains("width")) << "the default width is left out";

  context.toolMode = 1;
  // Stroke 2 was left out for the page at the start; a tool writes it as solid, along with the
  // width that is still 2.
  s->stroke = 2;
  const Json tool = Style(segment)["style"];
  EXPECT_EQ(tool["line-style"], "solid");
  EXPECT_TRUE(tool.contains("width"));
  EXPECT_TRUE(tool.contains("color"));
}

TEST_F(WebStyleTest, AButtonLabelledAutostartStartsWithThePage) {
  const GObj target = PointAt(10, 10);
  const GObj button = Action_ConstructButton(kButton_Show, TestThread({target}), kEmptyThread, 0, 0);
  ASSERT_NE(button, kNullMemRef);
  // Should the button have no style at all, operator[] on this temporary yields null, for which
  // contains is false, so the check holds either way.
  EXPECT_FALSE(Style(button)["style"].contains("autostart"));
  // The part before the colon matches despite its capital and the space after it, and any text
  // such as "go" serves as the value.
  ASSERT_EQ(Label_SetUserLabelString(button, u"Autostart : go", 0), 0);
  EXPECT_EQ(Style(button)["style"]["autostart"], true);
  ASSERT_EQ(Label_SetUserLabelString(button, u"autostart:", 0), 0);
  EXPECT_FALSE(Style(button)["style"].contains("autostart")) << "no value, no autostart";
}

TEST_F(WebStyleTest, ACoordinateSystemNamesItsGridAndATrigAxisItsNumbering) {
  const TestCoordSys cs = CoordSysAt(DPoint{100, 100}, 50, 50, kGridForm_Square);
  CoordSys_Data(cs.system)->gridStyle = kGridStyle_Dotted;
  EXPECT_EQ(Style(cs.system)["style"]["grid"], "dotted");
  // CoordSys_Data gives access to the live record, so the next Style call sees the new grid style.
  CoordSys_Data(cs.system)->gridStyle = kGridStyle_Lines;
  EXPECT_EQ(Style(cs.system)["style"]["grid"], "gridlines");
  EXPECT_FALSE(Style(cs.xAxis)["style"].contains("tickNumbering"));
  Axis_Data(cs.xAxis)->trigUnits = 1;
  EXPECT_EQ(Style(cs.xAxis)["style"]["tickNumbering"], "trigonometric");
  Axis_Data(cs.xAxis)->trigUnits = 0;
}

}  // namespace
