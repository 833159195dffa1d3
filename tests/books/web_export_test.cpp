// The web export of a book: its metadata, pages, tool pages and preferences page, scroll
// limiters, pictures, and the HTML page around the JSON. Every export is parsed back
// strictly.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/web_export.h"
#include "gobjdefs/constraint_table.h"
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
#include "support/picture_double.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

using Json = nlohmann::ordered_json;

// Copies exactly size bytes out of the block, so the text needs no closing zero. A null block
// gives an empty string. The block is this function's to free, and the copy is made before that.
std::string Drain(StreamID stream) {
  uint32_t size = 0;
  const MemRef block = StreamToMemRef(stream, &size);
  std::string text = block ? std::string(GMem_Ptr<char>(block), size) : std::string();
  if (block) GMem_DisposeHandle(block);
  return text;
}

// Counts occurrences that do not overlap, since the search goes on behind the last hit: "aa" is
// found once in "aaa". The part must not be empty, because a step of length zero would find the
// same place forever.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Pages made here go into the fixture's book, and the exports below read that same book, so a test
// builds its pages first and exports afterwards.
class WebExportTest : public KindsTest {
 protected:
  // A null name leaves the page with whatever name it was created with. The name matters to the
  // export: it decides whether a page becomes an ordinary page, a tool or the preferences.
  Sketch* AddPage(const char16_t* name) {
    Sketch* page = nullptr;
    EXPECT_EQ(Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0), 0);
    if (name) Sketch_SetName(page, name);
    return page;
  }
  // Objects made meanwhile go onto the page.
  void OnPage(Sketch* page) { Sketch_activate(page, nullptr); }
  // Builds a caption by hand: the markup is parsed into the intrinsic's root, the style is copied
  // from a free point, and the object is marked defined before its dimensions are worked out from
  // the text.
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
    // The text is drained whatever the result is, so a test can also check what a refused export
    // has written.
    StreamID stream = 0;
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &stream), 0);
    const int32_t e = saveAsJSON(stream, book, pageIndex, nullptr, nullptr);
    *text = Drain(stream);
    return e;
  }
  // The default of -1 exports the whole book. accept comes before parse because parse throws on
  // malformed text; here that case is recorded as a failure with the text and gives a null value,
  // which callers that index the result can check with is_object.
  Json ExportJSON(int32_t pageIndex = -1) {
    std::string text;
    EXPECT_EQ(Export(pageIndex, &text), 0);
    EXPECT_TRUE(Json::accept(text)) << text;
    return Json::accept(text) ? Json::parse(text) : Json();
  }
  MFSMeasuringDouble fonts;
};

// The page names do the sorting: the prefix "NMB Tool:" sends a page to the tools under the rest
// of its name, and "nmb preferences", here in lower case, turns its captions into metadata. What
// remains is one page in the pages array.
TEST_F(WebExportTest, AToolPageAndAPreferencesPageLeaveOneOrdinaryPage) {
  Sketch* plain = AddPage(u"Start");
  Sketch* tool = AddPage(u"NMB Tool: Bisect");
  Sketch* prefs = AddPage(u"nmb preferences");
  OnPage(plain);
  PointAt(10, 20);
  OnPage(tool);
  const GObj given = PointAt(30, 30);
  // The label makes the point the tool's first given. A tool such as this one without a given
  // would make the whole export fail with 204.
  ASSERT_EQ(Label_SetUserLabelString(given, u"given1: A", 0), 0);
  OnPage(prefs);
  // The three captions cover a plain pair, a key with no value and a pair with stray blanks. The
  // second leaves the earlier speed as it was instead of clearing it, and the third comes out as
  // "size" and "large".
  Caption("<T'speed = fast'>");
  Caption("<T'speed ='>");
  Caption("<T'  size=  large  '>");
  // The active page is moved through the three kinds because the start page must stay "1" even
  // when the active page is a tool or the preferences and so has no entry among the pages.
  for (Sketch* active : {plain, tool, prefs}) {
    book->activePage = active;
    const Json j = ExportJSON();
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["metadata"]["start-page"], "1");
    // ordered_json compares objects with their order included, so this also checks that speed
    // comes before size, as the captions do.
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
  // A font entry is a list of names rather than one name, so the separator must turn up in it.
  EXPECT_NE(j["resources"]["fontList"][0].get<std::string>().find(", "), std::string::npos);
  EXPECT_FALSE(j["pages"][0]["preferences"].contains("colorableComponents"));
}

// Three pages make 0 to 2 the valid indices, with -1 for the whole book. Both 5 and -2 lie outside
// and give 27, and the refusal at 5 leaves the stream empty.
TEST_F(WebExportTest, BadPageIndicesAndBadToolPagesAreRefused) {
  AddPage(u"A");
  AddPage(u"B");
  AddPage(u"C");
  std::string text;
  EXPECT_EQ(Export(5, &text), 27);
  EXPECT_EQ(text, "");
  EXPECT_EQ(Export(-2, &text), 27);

  // Only blanks follow the prefix, so no tool name is left after trimming. The same page is then
  // renamed for the two cases below, while the three ordinary pages stay valid.
  Sketch* nameless = AddPage(u"NMB Tool:   ");
  EXPECT_EQ(Export(-1, &text), 204) << "a tool page naming no tool";
  Sketch_SetName(nameless, u"NMB Tool: Empty");
  // The capture surrounds just this one export, so the message looked for must come from it. It
  // names the tool, which tells the user which page to mend.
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

// The book's single page goes to the tools, which would leave the pages array empty. The export
// supplies a blank page with id "1" and no objects item, and the book must still count one sketch
// afterwards.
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

TEST_F(WebExportTest, PicturesGoInlineAsBase64PNGWithEverySlashEscaped) {
  OnPage(AddPage(u"Pictures"));
  QImage image(64, 48, QImage::Format_ARGB32);
  // The factors keep red and green within a byte: 63 * 4 is 252 and 47 * 5 is 235. x * y reaches
  // 2961, so blue is masked. The pixels are opaque.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgba(x * 4, y * 5, (x * y) & 0xFF, 255));
  const GObj picture = TestPicture(image, AffineTransform{1, 0, 0, 0, 1, 0});
  std::string text;
  ASSERT_EQ(Export(-1, &text), 0);
  ASSERT_TRUE(Json::accept(text)) << text.substr(0, 400);
  const Json j = Json::parse(text);
  const Json& entry = j["resources"]["pictures"][0];
  EXPECT_EQ(entry["width"], 64);
  EXPECT_EQ(entry["height"], 48);
  const std::string src = entry["src"];
  // rfind with position 0 can match only at the start, so this is a prefix test.
  ASSERT_EQ(src.rfind("data:image/png;base64,iVBORw0KGgo", 0), 0u) << src.substr(0, 60);
  // In the text itself no solidus stands unescaped, so none can close a script element.
  const size_t begin = text.find("data:image");
  // The check has to run on the raw text, because parsing turns "\/" back into "/" and would hide
  // a missing escape. Base64 holds no quotation mark, so the next one ends the string.
  const size_t end = text.find('"', begin);
  ASSERT_NE(end, std::string::npos);
  const std::string raw = text.substr(begin, end - begin);
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '/') {
      // raw starts with the "d" of "data:image", so a slash cannot be at index 0 and i - 1 stays
      // in range.
      EXPECT_EQ(raw[i - 1], '\\') << "at " << i;
    }
  }
  // The object refers to its picture by zero-based index into the resources' pictures array.
  EXPECT_EQ(j["pages"][0]["objects"]["1"]["image"], 0);
  TestReleasePictureImage(picture);
}

TEST_F(WebExportTest, ThreeScrollLimitersWarnOnceAndTheFirstTwoBoundThePage) {
  OnPage(AddPage(u"Limited"));
  // The third point lies furthest right and down, so the rectangle would grow to it if it were
  // counted.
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
  // The corners come from the top and left of each point's bounds, not from their far sides. With
  // a near (100, 50) and b near (20, 200), the top and right come from a, the left and bottom from
  // b.
  EXPECT_EQ(page["metadata"]["sketchRect"],
            (Json{{"top", std::min(ra.top, rb.top)}, {"left", std::min(ra.left, rb.left)},
                  {"bottom", std::max(ra.top, rb.top)}, {"right", std::max(ra.left, rb.left)}}));
}

TEST_F(WebExportTest, TheHTMLPageFillsItsPlaceholdersAndKeepsTheLabelInsideTheScript) {
  OnPage(AddPage(u"Caf\u00e9"));
  ASSERT_EQ(Label_SetUserLabelString(PointAt(10, 10), u"</script>", 0), 0);
  // Writes page 0, the book's only page, through the given template. The result goes out by
  // pointer so that the lambda can return the text; read it only after the call.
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
  // The template names the host three times, and its page closes four script elements. A label
  // written raw would add a fifth closing tag, which is what the count below would show.
  EXPECT_EQ(Count(WebExport_GetPageTemplate(), "{{NMB_Remote_Host}}"), 3u);
  EXPECT_EQ(html.find("{{"), std::string::npos) << "no placeholder is left";
  EXPECT_EQ(Count(html, "</script>"), 4u) << "the label cannot close the script element";
  EXPECT_NE(html.find("<\\/script>"), std::string::npos);

  // A template without placeholders passes through unchanged and still counts as success.
  EXPECT_EQ(page("plain text", &result), "plain text");
  EXPECT_EQ(result, 0);
  // Both places must be filled, not just the first. The brackets and the comma are the 3
  // characters added to two copies of the JSON.
  const std::string twice = page("[{{NMB_JSON}},{{NMB_JSON}}]", &result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(Json::accept(twice));
  EXPECT_EQ(twice.size(), 2 * json.size() + 3);
}

// The page in a real browser: a small book inside the built-in template whose viewer scripts
// are local stand-ins; the last one checks the sketch's top-level keys and throws otherwise.
// Any console error or uncaught exception fails the test.
TEST_F(WebExportTest, TheExportedPageRunsInAHeadlessBrowserWithoutErrors) {
  const QString browser = QStandardPaths::findExecutable("chromium");
  ASSERT_FALSE(browser.isEmpty()) << "scripts/install-deps installs chromium";
  OnPage(AddPage(u"Caf\u00e9 \u03c0"));
  // The book mixes points, a segment, a circle, a polygon and a caption, with a closing script tag
  // and non-ASCII text among its strings, so that both escaping and encoding are put through a
  // real parser.
  const GObj a = PointAt(40, 40), b = PointAt(200, 60), c = PointAt(120, 200);
  ASSERT_EQ(Label_SetUserLabelString(a, u"</script>", 0), 0);
  ASSERT_EQ(Label_SetUserLabelString(b, u"\u00fcber", 0), 0);
  Build(Segment_C, {a, b});
  CircleAt(300, 300, 50);
  Build(Polygon_C, {a, b, c});
  Caption("<T'na\xc3\xafve \xe2\x88\x9a 2'>");

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QDir(dir.path()).mkdir("viewer");
  // The file closes when the lambda ends, so its bytes are on disk before the browser starts. An
  // ASSERT in here leaves the lambda, not the test.
  const auto write = [&](const QString& name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  };
  // Takes the place of the jQuery file but holds just the error list. Uncaught errors and
  // console.error calls are collected there, and the latter are still passed on so that they reach
  // the browser's log too.
  write("viewer/jquery-2.1.0.min.js",
        "window.__errors = [];\n"
        "window.addEventListener('error', function (e) { window.__errors.push(String(e.message)); });\n"
        "var plainError = console.error;\n"
        "console.error = function () {\n"
        "  window.__errors.push(Array.prototype.join.call(arguments, ' '));\n"
        "  plainError.apply(console, arguments);\n"
        "};\n");
  write("viewer/nmb-min.js",
        "window.NMB = { check: function (s) {\n"
        "  var allowed = ['metadata', 'resources', 'pages', 'tools'];\n"
        "  if (typeof s !== 'object' || s === null) throw new Error('no sketch');\n"
        "  Object.keys(s).forEach(function (k) {\n"
        "    if (allowed.indexOf(k) < 0) throw new Error('unexpected key ' + k);\n"
        "  });\n"
        "  if (!s.metadata || !Array.isArray(s.pages) || s.pages.length !== 1) throw new Error('no page');\n"
        "  if (!s.pages[0].objects) throw new Error('no objects');\n"
        "} };\n");
  // Listeners run in the order they were added. If the check throws, the browser reports the error
  // to the window and still runs the second listener, so data-errors counts it while data-checked
  // stays unset.
  write("viewer/nmb-runner.js",
        "document.addEventListener('DOMContentLoaded', function () {\n"
        "  NMB.check(window.sketch);\n"
        "  document.body.setAttribute('data-checked', 'yes');\n"
        "});\n"
        "document.addEventListener('DOMContentLoaded', function () {\n"
        "  document.body.setAttribute('data-errors', String(window.__errors.length));\n"
        "});\n");
  std::string pageTemplate = WebExport_GetPageTemplate();
  const std::string host = "{{NMB_Remote_Host}}";
  // The slash at the end makes this a folder address to which the script names can be joined.
  // Replacing the host before the export leaves the exporter no host placeholder to fill.
  const std::string local = QUrl::fromLocalFile(dir.filePath("viewer") + "/").toString().toStdString();
  for (size_t at = pageTemplate.find(host); at != std::string::npos; at = pageTemplate.find(host, at))
    pageTemplate.replace(at, host.size(), local);
  StreamID stream = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &stream), 0);
  ASSERT_EQ(WebExport_WriteHTMLPage(stream, book, 0, nullptr, nullptr, pageTemplate.c_str()), 0);
  const std::string html = Drain(stream);
  write("page.html", QByteArray::fromStdString(html));

  QProcess run;
  // The DOM comes out on standard output after the scripts have run, and the log on standard
  // error. The profile lies in the temporary folder, so the run does not use the user's own and is
  // cleared away with it.
  run.start(browser, {"--headless", "--no-sandbox", "--disable-gpu", "--enable-logging=stderr",
                      "--user-data-dir=" + dir.filePath("profile"), "--allow-file-access-from-files",
                      "--dump-dom", QUrl::fromLocalFile(dir.filePath("page.html")).toString()});
  // The limit is in milliseconds, so the browser gets two minutes.
  ASSERT_TRUE(run.waitForFinished(120000)) << "the browser did not finish";
  const std::string dom = run.readAllStandardOutput().toStdString();
  const std::string log = run.readAllStandardError().toStdString();
  // The attribute is set after the check returns, so finding it proves that the sketch was loaded
  // and accepted. An absence of errors alone would also fit a page whose scripts never ran.
  EXPECT_NE(dom.find("data-checked=\"yes\""), std::string::npos) << dom << "\n" << log;
  EXPECT_NE(dom.find("data-errors=\"0\""), std::string::npos) << log;
  EXPECT_EQ(log.find("Uncaught"), std::string::npos) << log;
  // Chromium marks console messages in its log with this word, so warnings and plain output fail
  // the test as well as errors.
  EXPECT_EQ(log.find("CONSOLE"), std::string::npos) << log;
}

}  // namespace
