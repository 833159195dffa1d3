// Labels: automatic labels from the pool and their sequences, temporary numbered labels,
// names built from parents and their refresh after a rename, the text's storage and access.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/prefs.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/polygon_kind.h"
#include "gobjdefs/text_methods.h"
#include "labels/label.h"
#include "labels/label_pool.h"
#include "porvane/string_tables.h"
#include "support/kinds_fixture.h"
#include "support/string_table_double.h"
#include "support/test_reports.h"

namespace {

class LabelTest : public KindsTest {
 protected:
  // The label text, raised to at least the state.
  static std::u16string Text(GObj g, int32_t state = kLabelState_Unassigned) {
    char16_t buffer[300];
    Label_GetLabelString(g, state, buffer, 300, 1);
    return buffer;
  }
  // A fixed (pool) label for the object, as showing or naming it would ask.
  static std::u16string Fixed(GObj g) { return Text(g, kLabelState_DefaultPermanent); }
  GObj Polygon(const std::vector<GObj>& vertices) {
    WebThread parents = kEmptyThread;
    for (GObj v : vertices) EXPECT_EQ(Web_AddCellToThread(&parents, v), 1);
    uint16_t flags = 0;
    const GObj g = GObj_CreateFromRelation(Polygon_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
    EXPECT_NE(g, kNullMemRef);
    return g;
  }
};


TEST_F(LabelTest, NewObjectsTakeTemporaryNumbersOfTheirClass) {
  const GObj a = PointAt(0, 0), b = PointAt(1, 1);
  const GObj s = Build(Segment_C, {a, b});
  EXPECT_EQ(GObj_Deref(a)->label.state, kLabelState_DefaultNumbered);
  EXPECT_EQ(Text(a), u"#1");
  EXPECT_EQ(Text(b), u"#2");
  EXPECT_EQ(Text(s), u"#1");  // each class counts on its own
  EXPECT_EQ(gSketch->labelPool.entry[PointKind].nextIndex, 0);  // no letter was used
}

TEST_F(LabelTest, AfterZComesTheFirstSubscriptAndEachClassHasItsSequence) {
  std::u16string points;
  for (int i = 0; i < 27; ++i) points += Fixed(PointAt(i, 0)) + u" ";
  EXPECT_EQ(points, u"A B C D E F G H I J K L M N O P Q R S T U V W X Y Z A[1] ");
  EXPECT_EQ(GObj_Deref(PointAt(0, 1))->label.state, kLabelState_DefaultNumbered);

  const GObj circle = Build(Circle_C, {PointAt(0, 0), PointAt(5, 0)});
  EXPECT_EQ(Fixed(circle), u"c[1]");
  EXPECT_EQ(Fixed(Build(Circle_C, {PointAt(0, 0), PointAt(6, 0)})), u"c[2]");

  const GObj measure = FreeObject(MeasureKind, DistanceMeasure_Genus);
  const GObj calculation = FreeObject(ExpressionKind, ScalarMeasure_Genus);
  const GObj parameter = TestParameter(ScalarParameter_Genus, 1);
  const GObj function = FreeObject(ExpressionKind, Function_Genus);
  EXPECT_EQ(Fixed(measure), u"m[1]");
  EXPECT_EQ(Fixed(calculation), u"m[2]");  // measurements and calculations share a class
  EXPECT_EQ(GObj_Deref(calculation)->label.state, kLabelState_DefaultFixed);
  EXPECT_EQ(Fixed(parameter), u"t[1]");
  EXPECT_EQ(Fixed(function), u"f");
  EXPECT_EQ(Fixed(FreeObject(ExpressionKind, Function_Genus)), u"g");

  // Straights run j to z, then a to i.
  std::u16string straights;
  for (int i = 0; i < 27; ++i) straights += Fixed(Build(Line_C, {PointAt(0, i), PointAt(1, i)}));
  EXPECT_EQ(straights, u"jklmnopqrstuvwxyzabcdefghij[1]");
  TestReports_TakeAssertions();  // the parent rules' complaints about the free measures
}

TEST_F(LabelTest, EmptySequencesNumberAndShortenedSequencesClampToTheirLastLetter) {
  LabelPoolEntry& actions = gSketch->labelPool.entry[ActionKind];
  EXPECT_EQ(actions.cycle, 1);
  char16_t text[kLabelSequenceUnits];
  Label_GetNextPoolLabel(ActionKind, text);
  EXPECT_EQ(std::u16string(text), u"[1]");
  Label_GetNextPoolLabel(ActionKind, text);
  EXPECT_EQ(std::u16string(text), u"[2]");
  actions.cycle = 0;  // as a document may hold it: still numbered, never fatal
  Label_GetNextPoolLabel(ActionKind, text);
  EXPECT_EQ(std::u16string(text), u"[1]");

  gSketch->labelPool.entry[PointKind].nextIndex = 20;
  SubstituteStringEntries table(kLabelSequenceTable);
  table.Set(PointKind, "PQR");
  Label_GetNextPoolLabel(PointKind, text);
  EXPECT_EQ(std::u16string(text), u"R");
  Label_GetNextPoolLabel(PointKind, text);
  EXPECT_EQ(std::u16string(text), u"P[1]");
  gSketch->labelPool.entry[PointKind].nextIndex = -7;  // read from a damaged document
  Label_GetNextPoolLabel(PointKind, text);
  EXPECT_EQ(std::u16string(text), u"P[1]");
}

TEST_F(LabelTest, NamesFromParents) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(0, 10);
  const GObj ab = Build(Segment_C, {a, b});
  EXPECT_EQ(Text(ab, kLabelState_ParentalTemp), u"AB");  // the points first take pool letters
  EXPECT_EQ(GObj_Deref(ab)->label.state, kLabelState_ParentalTemp);
  EXPECT_EQ(GObj_Deref(a)->label.state, kLabelState_DefaultFixed);
  EXPECT_EQ(Text(Build(Circle_C, {c, a}), kLabelState_ParentalTemp), u"CA");
  EXPECT_EQ(Text(Polygon({a, b, c}), kLabelState_ParentalTemp), u"ABC");
  EXPECT_EQ(Text(Polygon({a, b, c, a}), kLabelState_ParentalTemp), u"ABC");  // closed: the repeat is not named

  // Labels that are not simple are kept apart.
  const GObj d = PointAt(5, 5);
  Label_SetUserLabelString(d, u"Pt1", 0);
  EXPECT_EQ(Text(Build(Segment_C, {d, b}), kLabelState_ParentalTemp), u"Pt1|B");
  const GObj e = PointAt(6, 6);
  Label_SetUserLabelString(e, u"E''", 0);
  const GObj sub = PointAt(7, 7);
  Label_SetUserLabelString(sub, u"Q[12]", 0);
  EXPECT_EQ(Text(Build(Segment_C, {e, sub}), kLabelState_ParentalTemp), u"E''Q[12]");

  // The image of a point with only a temporary label: the point first gets a lasting name.
  const GObj free = PointAt(30, 30);
  const GObj image = Build(TranslateVector_C, {free, a, b});
  EXPECT_EQ(Text(free), u"#7");
  EXPECT_EQ(Text(image, kLabelState_ParentalTemp), u"D'");
  EXPECT_EQ(GObj_Deref(image)->label.state, kLabelState_ParentalTemp);
  EXPECT_EQ(Text(free), u"D");
  const GObj imageOfImage = Build(TranslateVector_C, {image, a, b});
  EXPECT_EQ(Text(imageOfImage, kLabelState_DefaultPermanent), u"D''");
  EXPECT_EQ(GObj_Deref(imageOfImage)->label.state, kLabelState_DefaultParental);
  // The pre-image of a segment's image takes a lasting name: the image is named after it.
  const GObj ab2 = Build(Segment_C, {a, c});
  EXPECT_EQ(Text(ab2, kLabelState_ParentalTemp), u"AC");
  EXPECT_EQ(Text(Build(TranslateVector_C, {ab2, a, b}), kLabelState_ParentalTemp), u"j'");
  EXPECT_EQ(Text(ab2), u"j");
  // A line is named from its parents only while parental names are asked for; showing it
  // asks for a lasting name of its own.
  EXPECT_EQ(Fixed(Build(Line_C, {a, c})), u"k");
  TestReports_TakeAssertions();
}

TEST_F(LabelTest, SevenOrMoreVerticesGetAPoolLabel) {
  std::vector<GObj> vertices;
  for (int i = 0; i < 7; ++i) vertices.push_back(PointAt(i * 10.0, (i % 2) * 10.0));
  const GObj seven = Polygon(vertices);
  EXPECT_EQ(Text(seven, kLabelState_ParentalTemp), u"P[1]");
  EXPECT_EQ(GObj_Deref(seven)->label.state, kLabelState_DefaultFixed);
  vertices.pop_back();
  EXPECT_EQ(Text(Polygon(vertices), kLabelState_ParentalTemp), u"ABCDEF");
  EXPECT_EQ(Text(Polygon(vertices), kLabelState_DefaultPermanent), u"P[2]");
}

TEST_F(LabelTest, RenamingAPointRenamesTheNamesBuiltFromIt) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0), c = PointAt(0, 10);
  const GObj ab = Build(Segment_C, {a, b});
  const GObj tri = Polygon({a, b, c});
  const GObj kept = Build(Segment_C, {a, c});
  EXPECT_EQ(Text(ab, kLabelState_ParentalTemp), u"AB");
  EXPECT_EQ(Text(tri, kLabelState_ParentalTemp), u"ABC");
  Label_SetUserLabelString(kept, u"mine", 0);
  const GObj image = Build(TranslateVector_C, {a, b, c});
  EXPECT_EQ(Text(image, kLabelState_ParentalTemp), u"A'");
  const GObj imageSegment = Build(Segment_C, {image, b});
  EXPECT_EQ(Text(imageSegment, kLabelState_ParentalTemp), u"A'B");

  EXPECT_EQ(Label_SetUserLabelString(a, u"P", 1), 0);
  EXPECT_EQ(Text(ab), u"PB");
  EXPECT_EQ(Text(tri), u"PBC");
  EXPECT_EQ(Text(image), u"P'");
  EXPECT_EQ(Text(imageSegment), u"P'B");  // through the image to the segment on it
  EXPECT_EQ(Text(kept), u"mine");
  EXPECT_EQ(GObj_Deref(ab)->label.state, kLabelState_ParentalTemp);
  EXPECT_EQ(gSketch->roles[27].holderOrCount, 0u);

  // A polygon whose vertex count changes keeps its parental name current.
  WebCell* cells = Web_GetThreadCells(GObj_Deref(tri)->parents);
  cells[2] = b;
  Polygon_SetGenus(tri);
  EXPECT_EQ(GObj_Deref(tri)->genus, Polygon_Genus);
  EXPECT_EQ(Text(tri), u"PBB");
  cells = Web_GetThreadCells(GObj_Deref(tri)->parents);
  cells[2] = c;
  Polygon_SetGenus(tri);
  TestReports_TakeAssertions();
}

TEST_F(LabelTest, AChainOfImagesAsLongAsASketchIsNamedAndRenamed) {
  const GObj a = PointAt(0, 0), b = PointAt(1, 0), c = PointAt(2, 0);
  std::vector<GObj> chain{a};
  for (int i = 0; i < 10000; ++i) chain.push_back(Build(TranslateVector_C, {chain.back(), b, c}));
  EXPECT_EQ(Text(chain[3], kLabelState_ParentalTemp), u"A'''");
  const std::u16string last = Text(chain.back(), kLabelState_ParentalTemp);
  EXPECT_EQ(last, u"A" + std::u16string(255, u'\''));  // cut at the longest name
  Label_SetUserLabelString(a, u"P", 0);
  EXPECT_EQ(Text(chain[3]), u"P'''");
  EXPECT_EQ(Text(chain.back())[0], u'P');
}

// A caption-like kind whose text shows its parent's label and is counted when rebuilt; the
// rebuild may rename its parent, which would mark it again without end.
int gRebuilds = 0;
bool gRenameParent = false;
int AlwaysRebuild(GObj, int32_t) { return 1; }
void Rebuild(GObj gobj) {
  ++gRebuilds;
  if (gRenameParent) Label_SetUserLabelString(GObj_GetParent(gobj, 0), gRebuilds % 2 ? u"X" : u"Y", 0);
}
const MetaTextMethods kCountingText{AlwaysRebuild, Rebuild};

TEST_F(LabelTest, TextsShowingALabelAreRebuiltAndALoopOfRenamesStops) {
  ProcOverrides overrides;
  overrides.Kind(CircleKind).textMethods = &kCountingText;
  const GObj a = PointAt(0, 0), b = PointAt(5, 0);
  const GObj first = Build(Circle_C, {a, b});
  gRebuilds = 0;
  Label_SetUserLabelString(a, u"Q", 0);
  EXPECT_EQ(gRebuilds, 1);
  EXPECT_EQ(gSketch->roles[27].holderOrCount, 0u);

  // Two texts that rename the point they show mark each other again on every pass.
  const GObj second = Build(Circle_C, {a, PointAt(7, 0)});
  gRenameParent = true;
  gRebuilds = 0;
  Label_SetUserLabelString(a, u"R", 0);
  gRenameParent = false;
  EXPECT_EQ(gRebuilds, 40);  // two a pass, then the loop is taken for what it is
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  EXPECT_EQ(gSketch->roles[27].holderOrCount, 0u);
  EXPECT_EQ(GObj_Deref(first)->roleBits, 0);
  EXPECT_EQ(GObj_Deref(second)->roleBits, 0);
}

TEST_F(LabelTest, TextStorageInlineOrInABlock) {
  const GObj p = PointAt(0, 0);
  struct Case {
    const char16_t* text;
    int16_t length;  // 0: inline
  };
  const Case cases[] = {{u"ABCD", 0}, {u"ABCDE", 5}, {u"AB", 0}, {u"A", 0}, {u"", 0}};
  for (const Case& c : cases) {
    Label_SetUserLabelString(p, c.text, 0);
    EXPECT_EQ(GObj_Deref(p)->label.length, c.length);
    EXPECT_EQ(Text(p), c.text);
  }
  EXPECT_EQ(GObj_Deref(p)->label.state, kLabelState_UserAssigned);
  std::u16string longText(300, u'x');
  Label_SetUserLabelString(p, longText.c_str(), 0);
  EXPECT_EQ(Text(p).size(), 256u);

  // The same text again changes nothing: the measured size stays.
  Label_SetUserLabelString(p, u"same", 0);
  GObj_Deref(p)->labelSize[0] = 17;
  EXPECT_EQ(Label_SetLabelString(p, u"same", 4, 1), 0);
  EXPECT_EQ(GObj_Deref(p)->labelSize[0], 17);
  EXPECT_EQ(Label_SetLabelString(p, u"other", 5, 1), 0);
  EXPECT_EQ(GObj_Deref(p)->labelSize[0], -1);

  // Memory refused for a long text: an empty label and 100.
  GMem_Debug_FailSystemAllocations(1000);
  const int32_t refused = Label_SetLabelString(p, u"longer text", 11, 1);
  GMem_Debug_FailSystemAllocations(0);
  TestReports_TakeMessageBoxes();
  TestReports_TakeAssertions();
  if (refused) {
    EXPECT_EQ(refused, 100);
    EXPECT_EQ(Text(p), u"");
  }

  LabelData fixed;
  InitializeDefaultFixedLabelData(u"AB", &fixed);
  EXPECT_EQ(fixed.length, 2);  // always a block
  EXPECT_EQ(fixed.state, kLabelState_DefaultFixed);
  Label_DisposeLabelData(&fixed);
  EXPECT_EQ(fixed.length, 0);
}

TEST_F(LabelTest, EveryRefusedAllocationOfANameLeavesItWholeOrEmpty) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  Label_SetUserLabelString(a, u"Alpha", 0);
  Label_SetUserLabelString(b, u"Bravo", 0);
  for (int32_t n = 1;; ++n) {
    const GObj s = Build(Segment_C, {a, PointAt(n, n)});
    Label_SetUserLabelString(GObj_GetParent(s, 1), u"Charlie", 0);
    gMemStressCountdown = n;
    const int32_t result = PromoteLabel(s, kLabelState_ParentalTemp, nullptr, 1, 0);
    const bool refused = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    TestReports_TakeAssertions();
    TestReports_TakeMessageBoxes();
    const std::u16string name = Text(s);
    if (!refused) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(name, u"Alpha|Charlie");
      break;
    }
    EXPECT_TRUE(name.empty() || name == u"Alpha|Charlie") << n;
    EXPECT_EQ(result, name.empty() ? 100 : 0) << n;
  }
}

TEST_F(LabelTest, NamesAndBoundedCopies) {
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  const GObj ab = Build(Segment_C, {a, b});
  char16_t buffer[64];
  const int32_t full = Label_GetName(ab, 0, kLabelState_ParentalTemp, buffer, 64, 1);
  EXPECT_EQ(std::u16string(buffer), u"Segment AB");
  EXPECT_EQ(full, 11);
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(Label_GetName(ab, 0, 0, buffer, 9, 1), 11);
  EXPECT_EQ(std::u16string(buffer), u"Segment ");
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(Label_GetName(ab, 0, 0, buffer, 9, 0), 10);
  EXPECT_EQ(std::u16string(buffer, 10), u"Segment A#");
  EXPECT_EQ(Label_GetName(ab, 0, 0, nullptr, 0, 0), 10);
  EXPECT_EQ(Label_GetLabelString(ab, 0, buffer, 1, 1), 2);
  EXPECT_EQ(buffer[0], 0);

  EXPECT_TRUE(Label_IsSimpleLabelText(u"A", 1));
  EXPECT_TRUE(Label_IsSimpleLabelText(u"A''", 3));
  EXPECT_TRUE(Label_IsSimpleLabelText(u"A[1]", 4));
  EXPECT_FALSE(Label_IsSimpleLabelText(u"A[]", 3));
  EXPECT_FALSE(Label_IsSimpleLabelText(u"A[1]b", 5));
  EXPECT_FALSE(Label_IsSimpleLabelText(u"AB", 2));
  EXPECT_TRUE(Label_HasDescribableLabel(ab));
  EXPECT_FALSE(Label_HasDescribableLabel(a));
}

TEST_F(LabelTest, OneLabelLockAtATime) {
  const GObj a = PointAt(0, 0), b = PointAt(1, 0);
  int32_t length = 0;
  const char16_t* text = Label_GetLockedLabelPtr(a, 0, &length);
  EXPECT_EQ(std::u16string(text, length), u"#1");
  EXPECT_EXIT(Label_GetLockedLabelPtr(b, 0, nullptr), ::testing::ExitedWithCode(1), "lock already in place");
  EXPECT_EXIT(Label_UnlockLabel(b), ::testing::ExitedWithCode(1), "wrong GObjRef");
  Label_UnlockLabel(a);
}

}  // namespace
