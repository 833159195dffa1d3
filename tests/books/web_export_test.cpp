// The web export of a book: its metadata, pages, tool pages and preferences page, scroll
// limiters, pictures, and the HTML page around the JSON. Every export is parsed back
// strictly.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/web_export.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "labels/label.h"
#include "mfs/mfs_stream.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Drain(StreamID stream) {
  uint32_t size = 0;
  const MemRef block = StreamToMemRef(stream, &size);
  std::string text = block ? std::string(GMem_Ptr<char>(block), size) : std::string();
  if (block) GMem_DisposeHandle(block);
  return text;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class WebExportTest : public KindsTest {
 protected:
  Sketch* AddPage(const char16_t* name) {
    Sketch* page = nullptr;
    EXPECT_EQ(Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0), 0);
    if (name) Sketch_SetName(page, name);
    return page;
  }
  // Objects made meanwhile go onto the page.
  void OnPage(Sketch* page) { Sketch_activate(page, nullptr); }
  GObj Caption(const std::string& markup) {
    TextIntrinsic intrinsic{};
    MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
    EXPECT_LE(MFS_StreamIn(&intrinsic.root, markup.c_str(), &options), 1) << markup;
    intrinsic.style = GObj_Deref(FreePoint())->textStyle;
    intrinsic.left = 30;
    intrinsic.top = 40;
    GObjAllocSpec spec{};
    spec.kind = TextKind;
    spec.genus = Caption_Genus;
    spec.opacity = 1.0f;
    uint16_t flags = 0;
    const GObj caption = GObj_CreateWithStyle(&spec, &intrinsic, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
    EXPECT_NE(caption, kNullMemRef);
    GObj_Deref(caption)->defined = 1;
    GObj_UpdateTextDimensions(caption, 0);
    return caption;
  }
  // The export's result and its text.
  int32_t Export(int32_t pageIndex, std::string* text) {
    StreamID stream = 0;
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &stream), 0);
    const int32_t e = saveAsJSON(stream, book, pageIndex, nullptr, nullptr);
    *text = Drain(stream);
    return e;
  }
  Json ExportJSON(int32_t pageIndex = -1) {
    std::string text;
    EXPECT_EQ(Export(pageIndex, &text), 0);
    EXPECT_TRUE(Json::accept(text)) << text;
    return Json::accept(text) ? Json::parse(text) : Json();
  }
  MFSMeasuringDouble fonts;
};

TEST_F(WebExportTest, AToolPageAndAPreferencesPageLeaveOneOrdinaryPage) {
  Sketch* plain = AddPage(u"Start");
  Sketch* tool = AddPage(u"NMB Tool: Bisect");
  Sketch* prefs = AddPage(u"nmb preferences");
  OnPage(plain);
  PointAt(10, 20);
  OnPage(tool);
  const GObj given = PointAt(30, 30);
  ASSERT_EQ(Label_SetUserLabelString(given, u"given1: A", 0), 0);
  OnPage(prefs);
  Caption("<T'speed = fast'>");
  Caption("<T'speed ='>");
  Caption("<T'  size=  large  '>");
  for (Sketch* active : {plain, tool, prefs}) {
    book->activePage = active;
    const Json j = ExportJSON();
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["metadata"]["start-page"], "1");
    EXPECT_EQ(j["metadata"]["authorPreferences"], (Json{{"speed", "fast"}, {"size", "large"}}));
    ASSERT_EQ(j["pages"].size(), 1u);
    EXPECT_EQ(j["pages"][0]["metadata"]["title"], "Start");
    EXPECT_EQ(j["pages"][0]["metadata"]["id"], "1");
    ASSERT_EQ(j["tools"].size(), 1u);
    EXPECT_EQ(j["tools"][0]["metadata"]["name"], "Bisect");
    EXPECT_EQ(j["tools"][0]["objects"]["1"]["toolRole"], "given");
  }
  const Json j = ExportJSON();
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"metadata", "resources", "pages", "tools"}));
  EXPECT_FALSE(j["resources"].contains("pictures")) << "no pictures: no array";
  ASSERT_TRUE(j["resources"].contains("fontList")) << "the captions' font";
  EXPECT_NE(j["resources"]["fontList"][0].get<std::string>().find(", "), std::string::npos);
  EXPECT_FALSE(j["pages"][0]["preferences"].contains("colorableComponents"));
}

TEST_F(WebExportTest, BadPageIndicesAndBadToolPagesAreRefused) {
  AddPage(u"A");
  AddPage(u"B");
  AddPage(u"C");
  std::string text;
  EXPECT_EQ(Export(5, &text), 27);
  EXPECT_EQ(text, "");
  EXPECT_EQ(Export(-2, &text), 27);

  Sketch* nameless = AddPage(u"NMB Tool:   ");
  EXPECT_EQ(Export(-1, &text), 204) << "a tool page naming no tool";
  Sketch_SetName(nameless, u"NMB Tool: Empty");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Export(-1, &text), 204) << "a tool without givens";
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Tool 'Empty' contains no givens."), std::string::npos);
  Sketch_SetName(nameless, u"NMB Tool: Label");
  EXPECT_EQ(Export(-1, &text), 0) << "the Label tool needs no givens";

  StreamID stream = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &stream), 0);
  EXPECT_NE(saveAsJSON(stream, book, -1, nullptr, u"/tmp/pictures"), 0) << "a picture folder is an error, not a crash";
  Drain(stream);
}

TEST_F(WebExportTest, ABookOfToolsExportsABlankPageAndKeepsItsPages) {
  OnPage(AddPage(u"NMB Tool: Point"));
  ASSERT_EQ(Label_SetUserLabelString(PointAt(5, 5), u"given1: P", 0), 0);
  const Json j = ExportJSON();
  ASSERT_EQ(j["pages"].size(), 1u);
  EXPECT_EQ(j["pages"][0]["metadata"]["id"], "1");
  EXPECT_FALSE(j["pages"][0].contains("objects"));
  EXPECT_EQ(j["tools"].size(), 1u);
  EXPECT_EQ(Book_NumSketches(book), 1) << "the blank page is the export's only";
}

TEST_F(WebExportTest, ThreeScrollLimitersWarnOnceAndTheFirstTwoBoundThePage) {
  OnPage(AddPage(u"Limited"));
  const GObj a = PointAt(100, 50), b = PointAt(20, 200), c = PointAt(300, 300);
  for (GObj g : {a, b, c}) ASSERT_EQ(Label_SetUserLabelString(g, u"scroll limiter", 0), 0);
  const Json j = ExportJSON();
  const std::vector<RecordedAssertion> reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].message.find("only 2 are allowed"), std::string::npos);
  const Json& page = j["pages"][0];
  EXPECT_EQ(page["preferences"]["limitScrolling"], true);
  const INT_Rect& ra = GObj_Deref(a)->bounds;
  const INT_Rect& rb = GObj_Deref(b)->bounds;
  EXPECT_EQ(page["metadata"]["sketchRect"],
            (Json{{"top", std::min(ra.top, rb.top)}, {"left", std::min(ra.left, rb.left)},
                  {"bottom", std::max(ra.top, rb.top)}, {"right", std::max(ra.left, rb.left)}}));
}

TEST_F(WebExportTest, TheHTMLPageFillsItsPlaceholdersAndKeepsTheLabelInsideTheScript) {
  OnPage(AddPage(u"Caf\u00e9"));
  ASSERT_EQ(Label_SetUserLabelString(PointAt(10, 10), u"</script>", 0), 0);
  const auto page = [&](const char* pageTemplate, int32_t* result) {
    StreamID stream = 0;
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &stream), 0);
    *result = WebExport_WriteHTMLPage(stream, book, 0, nullptr, nullptr, pageTemplate);
    return Drain(stream);
  };
  int32_t result = -1;
  std::string json;
  ASSERT_EQ(Export(-1, &json), 0);
  EXPECT_EQ(page(nullptr, &result), json) << "without a template the page is the JSON";
  EXPECT_EQ(result, 0);

  const std::string html = page(WebExport_GetPageTemplate(), &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Count(WebExport_GetPageTemplate(), "{{NMB_Remote_Host}}"), 3u);
  EXPECT_EQ(html.find("{{"), std::string::npos) << "no placeholder is left";
  EXPECT_EQ(Count(html, "</script>"), 4u) << "the label cannot close the script element";
  EXPECT_NE(html.find("<\\/script>"), std::string::npos);

  EXPECT_EQ(page("plain text", &result), "plain text");
  EXPECT_EQ(result, 0);
  const std::string twice = page("[{{NMB_JSON}},{{NMB_JSON}}]", &result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(Json::accept(twice));
  EXPECT_EQ(twice.size(), 2 * json.size() + 3);
}

}  // namespace
