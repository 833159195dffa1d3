// Object descriptions: which sentence describes an object, the values of its parameters,
// the existence texts of objects that do not exist, and lists of parents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_debug.h"
#include "gobjdefs/gobj_description.h"
#include "gobjdefs/genus_table.h"
#include "labels/label.h"
#include "porvane/debug/log.h"
#include "porvane/memory/gmem.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// Creates objects through the fixture and compares their descriptions, as ASCII, with whole
// sentences or parts of them. Describe fetches the UTF-16 text and Narrow makes it comparable with
// plain literals; other tests call the sentence chooser, the existence text and the parameter
// callback directly. Labels are handed out as objects are first described, so the expected letters
// depend on the order of the calls within a test.
class DescriptionTest : public KindsTest {
 protected:
  static std::u16string Describe(GObj g) {
    char16_t* text = GObj_GetDescriptionString(g);
    EXPECT_NE(text, nullptr);
    // A null text has already failed the expectation above; the empty string lets the test go on,
    // since a string must not be built from a null pointer.
    std::u16string s = text ? text : u"";
    // The caller owns the returned text, so it is freed once its characters are copied.
    Porv_free(text);
    return s;
  }
  static std::string Narrow(const std::u16string& s) {
    std::string out;
    // Works on UTF-16 units, not characters: an ellipsis becomes one '?', a surrogate pair would
    // become two.
    for (char16_t u : s) out += u < 128 ? static_cast<char>(u) : '?';
    return out;
  }
};

TEST_F(DescriptionTest, ObjectsAreDescribedByTheSentenceOfTheirRelation) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), c = PointAt(0, 100);
  // The chooser returns the number of a sentence, not its text.
  EXPECT_EQ(objDescriptionString(a, 0), 0);
  EXPECT_EQ(Narrow(Describe(a)), "Point A is an independent object.");
  const GObj segment = Build(Segment_C, {a, b});
  // Point A keeps the letter it got from the description above; b is first named here and becomes
  // B.
  EXPECT_EQ(Narrow(Describe(segment)), "Segment AB connects Point A and Point B.");

  // Ratios name their special case by their parents.
  const GObj s2 = Build(Segment_C, {b, c});
  const GObj byPoints = Build(RatioM_C, {a, b, c});
  // Same relation as byPoints, but with two segments instead of three points, which moves the
  // choice from sentence 57 to 56.
  const GObj bySegments = Build(RatioM_C, {segment, s2});
  TestReports_TakeAssertions();  // ratios are not computed yet
  EXPECT_EQ(objDescriptionString(byPoints, 0), 57);
  EXPECT_EQ(objDescriptionString(bySegments, 0), 56);

  // A free button by its type; a hide and show toggle with one target.
  const GObj button = FreeObject(ActionKind, Action_Genus);
  Action_Data(button)->buttonType = kButton_LinkToURL;
  EXPECT_EQ(objDescriptionString(button, 0), 90);
}

TEST_F(DescriptionTest, ObjectsThatDoNotExistSayWhy) {
  // The points form two horizontal pairs, at y = 0 and y = 100, so the lines through them are
  // parallel.
  const GObj a = PointAt(0, 0), b = PointAt(100, 0), c = PointAt(0, 100), d = PointAt(100, 100);
  // Parallel lines do not meet: the relation's own reason.
  const GObj x = Build(InterLL_C, {Build(Line_C, {a, b}), Build(Line_C, {c, d})});
  ASSERT_EQ(GObj_Deref(x)->defined, 0);
  // The intersection is named first and takes A; the four points follow as B to E in the order
  // their lines are named.
  EXPECT_EQ(Narrow(Describe(x)),
            "Intersection A is the intersection of Line BC and Line DE. It does not currently exist because its parents "
            "do not intersect.");

  // One undefined parent is named.
  const GObj e = PointAt(50, 50);
  // One point given twice fixes no direction, so this line is undefined from the start.
  const GObj degenerate = Build(Line_C, {e, e});
  ASSERT_EQ(GObj_Deref(degenerate)->defined, 0);
  // The other parent is a proper line, which leaves exactly one undefined parent to name.
  const GObj y = Build(InterLL_C, {degenerate, Build(Line_C, {a, c})});
  TestReports_TakeAssertions();
  char16_t text[300];
  int hasParent = 0;
  GObj parent = kNullMemRef;
  // Returns 1 when there is a reason to give, and passes the parent to blame through the last two
  // arguments.
  ASSERT_EQ(getDescriptionTextExistenceParam(y, text, 300, &hasParent, &parent), 1);
  EXPECT_EQ(hasParent, 1);
  EXPECT_EQ(parent, degenerate);
  const std::string described = Narrow(Describe(y));
  // A to E were used up by the first description, so y takes F and its doubled point takes G,
  // which gives Line GG.
  EXPECT_NE(described.find(" It does not currently exist because Line GG does not exist."), std::string::npos)
      << described;
  EXPECT_EQ(getDescriptionTextExistenceParam(a, text, 300, &hasParent, &parent), 0);  // it exists
}

TEST_F(DescriptionTest, ListsCountDistinctVerticesAndShowSixLabels) {
  std::vector<GObj> points;
  for (int i = 0; i < 8; ++i) points.push_back(PointAt(10 * i, (i % 2) * 10));
  // The first point is repeated to close the figure: the count leaves the repeat out and says 3,
  // while the list still shows all four parents.
  const GObj triangle = Build(Polygon_C, {points[0], points[1], points[2], points[0]});
  EXPECT_EQ(Narrow(Describe(triangle)), "Triangle ABC has 3 vertices: A, B, C, A.");

  // The parents come from a vector, so the thread is filled cell by cell; the cells keep the order
  // in which they are added.
  WebThread parents = kEmptyThread;
  for (GObj p : points) Web_AddCellToThread(&parents, p);
  uint16_t flags = 0;
  const GObj octagon = GObj_CreateFromRelation(Polygon_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
  ASSERT_NE(octagon, kNullMemRef);
  DescriptionContext context{octagon};
  // The array holds one unit more than the 299 passed as capacity, and the returned length says
  // how much of it is text.
  char16_t list[300] = {};
  const int32_t n = getDescriptionTextCallbackProc(u'y', 0, &context, 299, list);
  // A to C come from the triangle and D to F are given now; the seventh and eighth points are left
  // out.
  EXPECT_EQ(Narrow(std::u16string(list, n)), "A, B, C, D, E, F?");  // six labels and the ellipsis
  // With no buffer and a capacity of 0 the callback only reports the length it needs, here one
  // unit.
  EXPECT_EQ(getDescriptionTextCallbackProc(u'x', 0, &context, 0, nullptr), 1);  // "8"
  // A parent the object lacks gives nothing, with a warning.
  EXPECT_EQ(getDescriptionTextCallbackProc(u'S', 0, &context, 0, nullptr), 0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

TEST_F(DescriptionTest, TheDebugDescriptionNamesTheFamily) {
  const GObj a = PointAt(0, 0), b = PointAt(100, 0);
  const GObj segment = Build(Segment_C, {a, b});
  // Nothing before this has asked for a label in this test, and the log line is expected to read
  // AB, A and B.
  Label_PromoteLabelAtLeast(segment, kLabelState_ParentalTemp);
  const std::string path = std::string(Test_PrivateFolder()) + "/describe.txt";
  const int32_t log = Log_Open(path.c_str(), 0, 0);
  ASSERT_NE(log, 0);
  GObj_DEBUG_Describe(log, segment, 1, 1);
  GObj_DEBUG_PrintThreadLabels(log, GObj_Deref(a)->parents);
  // The log is closed before the file is read, so that all of its text is there.
  Log_Close(log);
  const std::string text = Test_ReadFile(path);
  EXPECT_NE(text.find("AB Relation: 2 Parents:A B  Children:<none> \n<none> "), std::string::npos) << text;
}

}  // namespace
