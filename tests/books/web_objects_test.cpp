// The object entries of the web export: kinds, genera, constructions and their parents,
// construction parameters, a tool's roles and labels, and the items of buttons. Every entry
// is parsed back strictly, with its items in the order written.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "books/font_io.h"
#include "books/json_writer.h"
#include "books/web_export_context.h"
#include "books/web_objects.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "labels/label.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"
#include "calc/expression_fixture.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/table_kind.h"
#include "gobjdefs/text_styles.h"
#include "mfs/mfs_stream.h"
#include "support/referable_kind_double.h"
#include "support/kinds_fixture.h"
#include "support/mfs_measuring_double.h"
#include "support/test_reports.h"

namespace {

using Json = nlohmann::ordered_json;

// The entry output_gobj writes for the object, the sketch numbered first.
Json WriteEntry(Sketch* sketch, WebExportContext* context, GObj gobj) {
  // Numbers come first because an entry's key and its references to parents are export numbers.
  // Objects made since the last call get theirs here.
  WebExport_NumberObjects(sketch);
  // Text styles name their fonts by the run's font table, as in a whole export.
  std::vector<SaveTableEntry> entries(1);
  // The first element stays a blank one and the count passed on leaves it out, so the objects
  // stand in the table from index 1.
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) entries.push_back({g, -1});
  EXPECT_EQ(Font_InitializeFontIOForWriting(entries.data(), static_cast<int32_t>(entries.size() - 1)), 0);
  // Ends the font table when the function returns, which covers the early return for malformed
  // text as well. The next call can then start a table of its own.
  struct FontTableEnd {
    ~FontTableEnd() { Font_TerminateFontIOForWriting(); }
  } fontTableEnd;
  StreamID stream = 0;
  EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &stream), 0);
  JSONWriter w{};
  w.streamID = stream;
  w.context = context;
  JSONSavedState outer{};
  // output_gobj writes a keyed member, which is not JSON by itself. The outer object around it
  // makes the text parse, and the entry is then taken out by its key.
  JSON_Container(&w, &outer, nullptr, kJSON_BeginObject);
  EXPECT_EQ(output_gobj(&w, gobj), 0);
  EXPECT_EQ(JSON_Container(&w, &outer, nullptr, kJSON_EndObject), 0);
  uint32_t size = 0;
  const MemRef block = StreamToMemRef(stream, &size);
  std::string text(GMem_Ptr<char>(block), size);
  GMem_DisposeHandle(block);
  EXPECT_TRUE(Json::accept(text)) << text;
  if (!Json::accept(text)) return Json();
  const Json all = Json::parse(text);
  const std::string key = std::to_string(WebExport_ExportNumber(gobj));
  EXPECT_TRUE(all.contains(key)) << text;
  // A missing key gives a null value after the failure is recorded, because indexing a const
  // object with an absent key is not allowed.
  return all.contains(key) ? all[key] : Json();
}

// The order is that of the text only because Json is ordered_json; the default json type would
// sort the keys.
std::vector<std::string> Keys(const Json& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

// One context serves all entries of a test, so a toolMode set for one entry holds for the later
// ones until the test changes it.
class WebObjectsTest : public KindsTest {
 protected:
  Json Entry(GObj gobj) { return WriteEntry(sketch, &context, gobj); }
  // The targets become the button's parents, in the order given here.
  GObj Button(int32_t type, std::initializer_list<GObj> targets) {
    const GObj b = Action_ConstructButton(type, TestThread(targets), kEmptyThread, 0, 0);
    EXPECT_NE(b, kNullMemRef);
    return b;
  }

  WebExportContext context{};
};

TEST_F(WebObjectsTest, AFreePointASegmentAndAPolygonNameTheirConstructionsAndParents) {
  const GObj a = PointAt(10, 20), b = PointAt(50, 20), c = PointAt(50, 60), d = PointAt(10, 60);
  const Json point = Entry(a);
  // A free point has no parents item at all, unlike a calculation without parents, which writes an
  // empty one.
  EXPECT_EQ(Keys(point), (std::vector<std::string>{"kind", "genus", "constraint", "geom"}));
  EXPECT_EQ(point["kind"], "Point");
  EXPECT_EQ(point["genus"], "Point");
  EXPECT_EQ(point["constraint"], "Free");
  EXPECT_EQ(point["geom"]["loc"]["x"], 10.0);
  EXPECT_EQ(point["geom"]["loc"]["y"], 20.0);

  const GObj segment = Build(Segment_C, {a, b});
  const Json s = Entry(segment);
  EXPECT_EQ(Keys(s)[2], "parents");
  // A segment names its parents p0 and p1, while the polygon below counts them from "0". The
  // values are export numbers as strings: a and b were made first, so they are "1" and "2".
  EXPECT_EQ(s["parents"], (Json{{"p0", "1"}, {"p1", "2"}}));
  EXPECT_EQ(s["constraint"], "Segment");
  EXPECT_EQ(s["kind"], "Straight");

  const GObj polygon = Build(Polygon_C, {a, b, c, d});
  const Json p = Entry(polygon);
  EXPECT_EQ(p["parents"], (Json{{"0", "1"}, {"1", "2"}, {"2", "3"}, {"3", "4"}}));
  EXPECT_EQ(p["constraint"], "PolygonFromPoints");

  // A point on an edge of the polygon: its vertex before its value.
  const GObj on = Build(OnPath_C, {polygon}, {0.4, 0});
  const Json e = Entry(on);
  // The construction is OnPath_C, but the name written depends on what the path is: on a polygon
  // it becomes a point on an edge.
  EXPECT_EQ(e["constraint"], "PointOnPolygonEdge");
  const std::vector<std::string> keys = Keys(e);
  // Looks for the vertex by name and then checks its neighbours, so the order of the three items
  // is fixed without tying them to a position in the whole entry.
  const auto vertex = std::find(keys.begin(), keys.end(), "baseVertex");
  ASSERT_NE(vertex, keys.end());
  EXPECT_EQ(*(vertex + 1), "baseValue");
  EXPECT_EQ(*(vertex + 2), "constraint");
}

TEST_F(WebObjectsTest, AFixedTranslationWritesItsOffsetWithYTurnedOver) {
  const GObj a = PointAt(10, 20);
  // The data cells carry 30 for the horizontal and 40 for the vertical distance. The entry keeps x
  // at 30 and writes y as -40, since the sketch and the export count y in opposite directions.
  const GObj image = Build(TranslatefXfY_C, {a}, {30, 30, 0, 40, 40, 0});
  ASSERT_NE(image, kNullMemRef);
  const Json e = Entry(image);
  EXPECT_EQ(e["constraint"], "TranslateFixXFixY");
  EXPECT_EQ(e["parents"], (Json{{"source", "1"}}));
  EXPECT_EQ(e["offset"], (Json{{"x", 30.0}, {"y", -40.0}}));
  EXPECT_EQ(e["shouldAutogenerateLabel"], true);

  // A data thread too short for the vector gives no offset rather than a read past it.
  const GObj shortImage = Build(TranslatefXfY_C, {a}, {30, 30});
  // The construction may itself refuse the short data; then there is no entry to look at.
  if (shortImage) {
    EXPECT_FALSE(Entry(shortImage).contains("offset"));
  }
}

// The label "given1: A" holds three things in tool mode: the role "given", the sort order 1 and
// the label "A". The second point's label has no such prefix, so it gets no role and keeps its
// text.
TEST_F(WebObjectsTest, AToolsGivenCarriesItsRoleSortOrderAndLabelValue) {
  const GObj given = PointAt(10, 20);
  ASSERT_EQ(Label_SetUserLabelString(given, u"given1: A", 0), 0);
  const GObj other = PointAt(30, 40);
  ASSERT_EQ(Label_SetUserLabelString(other, u"B", 0), 0);
  context.toolMode = 1;
  const Json e = Entry(given);
  EXPECT_EQ(e["toolRole"], "given");
  EXPECT_EQ(e["givenSortOrder"], 1);
  EXPECT_EQ(e["label"], "A");
  const Json plain = Entry(other);
  EXPECT_FALSE(plain.contains("toolRole"));
  EXPECT_EQ(plain["label"], "B");
  context.toolMode = 0;
  // The same object and label are exported again with only the mode changed, which shows that the
  // split belongs to the mode and that the stored label was left alone.
  EXPECT_EQ(Entry(given)["label"], "given1: A") << "outside a tool the label is the label";
}

TEST_F(WebObjectsTest, AToolsCoordinateSystemIsWrittenInItsOwnForm) {
  const TestCoordSys cs = CoordSysAt(DPoint{100, 100}, 50, 50, kGridForm_Square);
  // Hiding one axis and leaving the other visible lets the test compare both forms of the style in
  // a single entry.
  GObj_Deref(cs.xAxis)->hidden = 1;
  context.toolMode = 1;
  const Json e = Entry(cs.system);
  // In this form the role comes first and there is no kind item. The system has no label of its
  // own here and still gets the role "assumed".
  EXPECT_EQ(Keys(e)[0], "toolRole");
  EXPECT_EQ(e["toolRole"], "assumed");
  EXPECT_EQ(e["genus"], "CoordSys");
  EXPECT_EQ(e["shape"], "square");
  EXPECT_FALSE(e.contains("kind"));
  // An axis always says whether its label shows; a hidden one says so too.
  EXPECT_EQ(e["xAxis"]["style"]["hidden"], true) << e.dump();
  EXPECT_EQ(e["xAxis"]["style"]["label"]["showLabel"], false);
  EXPECT_FALSE(e["yAxis"]["style"].contains("hidden"));
  EXPECT_FALSE(e.contains("origin")) << "a part whose style is empty leaves no item";
  EXPECT_EQ(context.toolMode, 1);
  // The entry leaves the system in the context, where later entries of the tool can find it, and
  // the mode is as it was before.
  EXPECT_EQ(context.toolCoordSys, cs.system);
  // Outside the form the axes are ordinary objects.
  const Json axis = Entry(cs.xAxis);
  // toolMode is still 1 here, so it is being asked for directly, not the mode, that gives the axis
  // its kind and orientation.
  EXPECT_EQ(axis["kind"], "Axis");
  EXPECT_EQ(axis["orientation"], "horizontal");
}

// A toggle button needs the text for both of its states though it is in one of them. Working out
// the other must leave the type, the label state and the label text as they were, so these are
// compared before and after.
TEST_F(WebObjectsTest, AToggleButtonsMessagesAreComputedWithoutChangingIt) {
  const GObj target = PointAt(10, 20);
  const GObj button = Button(kButton_Hide, {target});
  Action_Data(button)->flags |= kButtonFlag_Toggle;
  char16_t before[256] = {}, after[256] = {};
  Label_GetLabelString(button, kLabelState_ParentalTemp, before, 256, 1);
  // The state is read after the label has been fetched, so an effect of that fetch is not put down
  // to the export.
  const int32_t stateBefore = GObj_Deref(button)->label.state;
  const Json e = Entry(button);
  EXPECT_EQ(e["kind"], "Button");
  EXPECT_FALSE(e.contains("parents") && e["parents"].empty());
  // The button type is still plain Hide; the toggle flag alone changes the construction's name.
  EXPECT_EQ(e["constraint"], "ActionButtonToggleHideShow");
  ASSERT_EQ(e["messages"].size(), 2u);
  const std::string hide = e["messages"][0], show = e["messages"][1];
  // The hide message stands first and the show message second.
  EXPECT_EQ(hide.rfind("Hide", 0), 0u) << hide;
  EXPECT_EQ(show.rfind("Show", 0), 0u) << show;
  EXPECT_EQ(e["shouldAutogenerateLabel"], true);
  EXPECT_EQ(Action_Data(button)->buttonType, kButton_Hide);
  Label_GetLabelString(button, kLabelState_ParentalTemp, after, 256, 1);
  EXPECT_EQ(std::u16string(after), std::u16string(before));
  EXPECT_EQ(GObj_Deref(button)->label.state, stateBefore);

  // A user label with its show word swapped, the object untouched.
  ASSERT_EQ(Label_SetUserLabelString(button, u"autostart: Hide It", 0), 0);
  const Json user = Entry(button);
  // The "autostart: " prefix is dropped from the label and from both messages, and "Hide" is
  // exchanged for "Show" in the second. The stored string keeps its prefix, as the last check
  // shows.
  EXPECT_EQ(user["messages"][0], "Hide It");
  EXPECT_EQ(user["messages"][1], "Show It");
  EXPECT_EQ(user["label"], "Hide It");
  Label_GetLabelString(button, kLabelState_Unassigned, after, 256, 1);
  EXPECT_EQ(std::u16string(after), u"autostart: Hide It");
}

TEST_F(WebObjectsTest, MoveScrollAndPresentationButtonsWriteTheirSettings) {
  const GObj p = PointAt(10, 20), q = PointAt(30, 40);
  const GObj move = Button(kButton_Move, {p, q});
  struct Speed {
    uint16_t code;
    int rate;
  };
  // The flags hold the speed code here, and the rate is looked up rather than computed: codes 0,
  // 1, 2 and 3 give 1, 3, 5 and 0.
  for (const Speed s : {Speed{0, 1}, Speed{1, 3}, Speed{2, 5}, Speed{3, 0}}) {
    Action_Data(move)->flags = s.code;
    const Json e = Entry(move);
    EXPECT_EQ(e["constraint"], "ActionButtonMove");
    EXPECT_EQ(e["rate"], s.rate) << s.code;
  }
  // A rate of 0 is also the proper answer for code 3, so the result alone does not tell an unknown
  // code apart. The report does.
  EXPECT_EQ(ConvertSpeedToPixels(7), 0);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "ConvertSpeedToPixels(7) doesn't recognize this speed.");

  const Json reversed = Entry(move);
  // p is number 1 and q number 2, and the button was built from p and then q. The entry lists q
  // under "0" and p under "1".
  EXPECT_EQ(reversed["parents"], (Json{{"0", "2"}, {"1", "1"}})) << "a move button's parents run backward";

  const GObj scroll = Button(kButton_Scroll, {p});
  Action_Data(scroll)->flags = 1;
  EXPECT_EQ(Entry(scroll)["scrollDest"], "center");

  const GObj present = Button(kButton_Presentation, {scroll});
  Action_Data(present)->flags = kPresentStop_ElapsedTime | kPresentFlag_StopMotions;
  // The parameter counts tenths of a second: 25 is written as 2.5.
  Action_Data(present)->param = 25;
  const Json e = Entry(present);
  EXPECT_EQ(e["constraint"], "ActionButtonPresentSimultaneously");
  EXPECT_EQ(e["stopAfter"], 2.5);
  EXPECT_EQ(e["stopAnyMotions"], true);
}

TEST_F(WebObjectsTest, APagesObjectsAreKeyedByNumberAndShowButtonTargetsAreLatentlyVisible) {
  // Made in this order, the points get numbers 1 and 2, the segment 3 and the button 4, which are
  // the keys checked below.
  const GObj a = PointAt(10, 20), b = PointAt(50, 20);
  Build(Segment_C, {a, b});
  // b is hidden and is the target of a show button, so its entry must say both that it is hidden
  // now and that it may appear later. a is no button's target and has no such item.
  GObj_Deref(b)->hidden = 1;
  Action_Data(Button(kButton_Show, {b}))->flags = 0;
  // The page writer is called directly here, without WriteEntry, so the numbering has to be done
  // by hand first.
  WebExport_NumberObjects(sketch);
  StreamID stream = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 0, &stream), 0);
  JSONWriter w{};
  w.streamID = stream;
  w.context = &context;
  JSONSavedState outer{};
  JSON_Container(&w, &outer, nullptr, kJSON_BeginObject);
  EXPECT_EQ(WebExport_WritePageObjects(&w, sketch), 0);
  EXPECT_EQ(JSON_Container(&w, &outer, nullptr, kJSON_EndObject), 0);
  uint32_t size = 0;
  const MemRef block = StreamToMemRef(stream, &size);
  const std::string text(GMem_Ptr<char>(block), size);
  GMem_DisposeHandle(block);
  ASSERT_TRUE(Json::accept(text)) << text;
  const Json objects = Json::parse(text)["objects"];
  EXPECT_EQ(Keys(objects), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(objects["2"]["latentVisibility"], true);
  EXPECT_EQ(objects["2"]["style"]["hidden"], true);
  EXPECT_FALSE(objects["1"].contains("latentVisibility"));
  EXPECT_EQ(objects["4"]["constraint"], "ActionButtonShow");
  EXPECT_EQ(context.perObjectInfo, nullptr) << "the page's flags live only while it is written";
}

class WebExpressionsTest : public expression_fixture::ExpressionFixture {
 protected:
  // The same entry writer as for plain objects, used with the sketch of the expression fixture.
  Json Entry(GObj gobj) { return WriteEntry(sketch, &context, gobj); }
  WebExportContext context{};
};

TEST_F(WebExpressionsTest, CalculationsAndFunctionsWriteTheirExpressions) {
  using namespace expression_fixture;
  const GObj constant = Calculation({}, {3});
  const Json c = Entry(constant);
  EXPECT_EQ(c["kind"], "Expression");
  EXPECT_EQ(c["parents"], Json::object()) << "a calculation without parents still says so";
  EXPECT_EQ(c["constraint"], "Calculation");
  // A calculation gives its type and its expression; the name and the variable belong to
  // functions, so functionExpr must be absent.
  EXPECT_EQ(c["expressionType"], "UniMeasure_ExprType");
  EXPECT_EQ(c["expression"], "3");
  EXPECT_FALSE(c.contains("functionExpr"));

  // Export numbers live in the traversal stamps; the walks of a construction made after an
  // export must not take them for their own marks.
  const GObj twice = Calculation({length}, {P(0), times_Token, 2});
  ASSERT_NE(twice, kNullMemRef);
  const Json t = Entry(twice);
  // The number is read after Entry has run, because Entry numbers the sketch anew and the
  // calculation made meanwhile is part of it.
  EXPECT_EQ(t["parents"], (Json{{"0", std::to_string(WebExport_ExportNumber(length))}}));

  // The function is x to the third power with no parents. Its entry gives the name "f" and the
  // variable "x" in an item of their own.
  const Json f = Entry(Function({}, {X, power_Token, 3}, u"f"));
  EXPECT_EQ(f["constraint"], "Function");
  EXPECT_EQ(f["parents"], Json::object());
  EXPECT_EQ(f["expressionType"], "YofX_FunctionExprType");
  EXPECT_EQ(f["functionExpr"]["name"], "f");
  EXPECT_EQ(f["functionExpr"]["independentVar"], "x");
}

class WebCaptionsTest : public KindsTest {
 protected:
  GObj Caption(const std::string& markup) {
    TextIntrinsic intrinsic{};
    MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
    EXPECT_LE(MFS_StreamIn(&intrinsic.root, markup.c_str(), &options), 1) << markup;
    intrinsic.style = GObj_Deref(FreePoint())->textStyle;
    // The size is set outright rather than taken over from the point's style, so the caption's
    // text size does not depend on the defaults.
    intrinsic.style.attr[kMFSStyle_Size] = 12;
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
  MFSMeasuringDouble fonts;
  WebExportContext context{};
};

TEST_F(WebCaptionsTest, ACaptionWritesItsNotationAsEscapedMarkupAndAMergedOneItsReferences) {
  const GObj caption = Caption("<T'a/b caf\xc3\xa9'>");
  const Json e = WriteEntry(sketch, &context, caption);
  EXPECT_EQ(e["kind"], "Text");
  EXPECT_EQ(e["constraint"], "Free");
  // Converting a value that is not a string throws, so the type is asserted before the next line
  // converts it.
  ASSERT_TRUE(e["textMFS"].is_string());
  const std::string markup = e["textMFS"];
  // The parsed value holds the plain slash and the UTF-8 letter again, as the JSON escapes are
  // undone by then.
  EXPECT_NE(markup.find("a/b caf\xc3\xa9"), std::string::npos) << markup;
  EXPECT_TRUE(e["geom"].contains("loc"));

  const GObj p = PointAt(10, 10);
  // The second part of the markup refers to the parent p. Having a parent is what sets this text
  // apart from the free caption above: it becomes CompositeText and lists p under "0".
  const GObj merged = TestMergedCaption("<H<T'at '><?0x1>>", {p});
  ASSERT_NE(merged, kNullMemRef);
  const Json m = WriteEntry(sketch, &context, merged);
  EXPECT_EQ(m["constraint"], "CompositeText");
  EXPECT_EQ(m["parents"], (Json{{"0", std::to_string(WebExport_ExportNumber(p))}}));
  EXPECT_TRUE(m["textMFS"].is_string());
}

class WebTablesTest : public KindsTest {
 protected:
  MFSMeasuringDouble fonts;
  WebExportContext context{};
};

TEST_F(WebTablesTest, ATableWritesItsEntryRowsFromTheThirdAndLeavesItsLiveRowOut) {
  // Two parameters make two columns, which is why an entry row has two cells below.
  const GObj a = TestParameter(64, 1.0), b = TestParameter(64, 2.0);
  uint16_t flags = 0;
  const GObj table = GObj_CreateFromRelation(UserTabulation_C, nullptr, TestThread({a, b}), kEmptyThread, 1, 0, &flags);
  ASSERT_NE(table, kNullMemRef);
  GObj_constrain(table, nullptr, 0);
  ASSERT_EQ(Table_AddNewRow(table), 1);
  ASSERT_EQ(Table_AddNewRow(table), 1);
  // Five rows are in use, and the entries start at the third. With the preview on, the last is the
  // live row, so rows three and four are written. With it off, 5 - 2 leaves three.
  ASSERT_EQ(Table_Data(table)->rowsUsed, 5);
  Table_Data(table)->dynamicPreviewing = 1;
  const Json live = WriteEntry(sketch, &context, table);
  EXPECT_EQ(live["constraint"], "UserTabulation");
  ASSERT_EQ(live["rows"].size(), 2u) << "rows three and four";
  EXPECT_EQ(live["rows"][0].size(), 2u);
  EXPECT_TRUE(live["rows"][0][0].is_string());
  // The item is written only when the preview is off, and then as false; while it is on, the entry
  // says nothing about it.
  EXPECT_FALSE(live.contains("hasLivePreview"));
  Table_Data(table)->dynamicPreviewing = 0;
  // The table is the same and only the flag has changed, so the extra row and the new item both
  // come from the flag.
  const Json fixed = WriteEntry(sketch, &context, table);
  EXPECT_EQ(fixed["rows"].size(), 3u);
  EXPECT_EQ(fixed["hasLivePreview"], false);
}

}  // namespace
