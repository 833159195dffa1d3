// Pasting a copied construction: where pastes land (the copy's page, another page, off the
// window), objects that lie on their parents, the undo step, and blocks that do not read.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "scripts/paste.h"
#include "scripts/script_record.h"
#include "select/selection.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"
#include "undo/undo.h"

namespace {

// Left, top, right, bottom. The objects copied by these tests lie well inside it, so a paste
// shifted by 20 or 40 still shows in the window and is not centred.
constexpr INT_Rect kWindow = {0, 0, 400, 300};

// Holds its own copy of the script bytes, so one copy can be pasted several times or damaged at
// will. Empty bytes mean that the copy gave no block.
struct Copied {
  std::vector<uint8_t> bytes;
  INT_Rect bounds;
};

// A snapshot in list order, hidden objects included. Paste compares two of these to find what was
// made.
std::vector<GObj> Objects() {
  std::vector<GObj> out;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) out.push_back(g);
  return out;
}

// Follows the selection's own links, whose order need not be that of the object list, so callers
// sort before comparing.
std::vector<GObj> Selection() {
  std::vector<GObj> out;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) out.push_back(g);
  return out;
}

class PasteTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    // The fixture's sketch becomes a page of its book, as the page copied from.
    ASSERT_EQ(Book_AddComponent(book, sketch, 1, nullptr), 0);
    gSketch->header.windowFrame = kWindow;
    // The copy location outlives a single test, so it is cleared here and again in TearDown.
    // Otherwise a paste could be placed relative to a page of an earlier test.
    Paste_RememberCopyLocation(nullptr, 0, 0);
  }
  void TearDown() override {
    Paste_RememberCopyLocation(nullptr, 0, 0);
    // The page leaves the book before the base fixture tears down, in the reverse of the order
    // used in SetUp.
    book->activePage = nullptr;
    Book_RemoveComponent(book, sketch, 1, 0);
    PlaybackTest::TearDown();
  }

  // Copies the objects as the Copy command does: recorded, the copy location remembered and
  // the paste locations of the book reset.
  Copied Copy(std::initializer_list<GObj> objects) {
    // The script is made from the selection, so the selection has to be exactly the listed
    // objects.
    DeselectAll();
    for (const GObj g : objects) Select(g);
    MemRef block = kNullMemRef;
    uint32_t size = 0;
    Copied copied{};
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. A failure is recorded and the caller goes on with whatever was copied.
    EXPECT_EQ(Clip_MakeScriptStreamFromSelections(0, &block, &size, &copied.bounds), 0);
    Paste_RememberCopyLocation(gSketch, copied.bounds.left, copied.bounds.top);
    // Without this reset a second copy in the same book would go on from the offsets of the
    // previous pastes instead of starting afresh.
    Paste_ResetPasteLocations(book);
    if (block) {
      // The bytes are taken out before the handle is disposed; nothing in Copied points into the
      // block afterwards.
      copied.bytes.assign(GMem_Ptr<const uint8_t>(block), GMem_Ptr<const uint8_t>(block) + size);
      GMem_DisposeHandle(block);
    }
    return copied;
  }

  // Pastes the bytes into the current sketch; the objects it made, in list order.
  std::vector<GObj> Paste(const Copied& copied, int32_t* result = nullptr) {
    const std::vector<GObj> before = Objects();
    const auto n = static_cast<uint32_t>(copied.bytes.size());
    // Empty bytes are passed on as a null block of size 0, which is how the test for unreadable
    // blocks reaches that case.
    const MemRef block = n ? GMem_NewHandle(n, 0, "test", 0) : kNullMemRef;
    if (n) std::copy(copied.bytes.begin(), copied.bytes.end(), GMem_Ptr<uint8_t>(block));
    const int32_t r = Paste_PasteScriptFromBlock(block, n, &copied.bounds, 0);
    // A caller that asks for the result judges it itself. All the others expect the paste to
    // succeed.
    if (result)
      *result = r;
    else
      EXPECT_EQ(r, 0);
    std::vector<GObj> made;
    // What is in the list now and was not before counts as made by the paste. Handles are
    // compared, not positions, so it does not matter where in the list new objects go.
    for (const GObj g : Objects())
      if (std::find(before.begin(), before.end(), g) == before.end()) made.push_back(g);
    return made;
  }

  // Keeps points without parents and leaves out derived points, such as one on a circle. Sorting
  // by x makes the result independent of list order: for points at x 100 and 200 the copy of the
  // first is always at index 0.
  static std::vector<DPoint> FreePointsOf(const std::vector<GObj>& objects) {
    std::vector<DPoint> out;
    for (const GObj g : objects)
      if (GObj_Deref(g)->relation == Free_C && GObj_Deref(g)->kind == PointKind) out.push_back(At(g));
    std::sort(out.begin(), out.end(), [](DPoint p, DPoint q) { return p.x < q.x; });
    return out;
  }
};

TEST_F(PasteTest, PastesIntoThePageOfTheCopyLandTwentyFurtherEachTime) {
  const GObj a = PointAt(100, 100), b = PointAt(200, 150);
  const GObj s = Build(Segment_C, {a, b});
  const Copied copied = Copy({a, b, s});
  ASSERT_FALSE(copied.bytes.empty());
  // Both pastes use one copy, so the second offset shows that the page remembers the first. The
  // point at (100, 100) lands at (120, 120) and then at (140, 140).
  for (const double step : {20.0, 40.0}) {
    const MemRef before = gSketch->undoHead;
    const std::vector<GObj> made = Paste(copied);
    ASSERT_EQ(made.size(), 3u);
    const std::vector<DPoint> points = FreePointsOf(made);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].x, At(a).x + step);
    EXPECT_DOUBLE_EQ(points[0].y, At(a).y + step);
    EXPECT_DOUBLE_EQ(points[1].x, At(b).x + step);
    ASSERT_NE(gSketch->undoHead, before);
    // The new head links straight to the old one, so exactly one step was added, however many
    // objects the paste made.
    EXPECT_EQ(Undo_GetStepHeader(gSketch->undoHead).older, before) << "one step per paste";
    EXPECT_EQ(Undo_GetStepHeader(gSketch->undoHead).stepName, 28);
    // The pasted objects, and nothing else, must be selected afterwards. Both lists are sorted
    // because only membership matters.
    std::vector<GObj> selected = Selection();
    std::sort(selected.begin(), selected.end());
    std::vector<GObj> sortedMade = made;
    std::sort(sortedMade.begin(), sortedMade.end());
    EXPECT_EQ(selected, sortedMade);
  }
}

TEST_F(PasteTest, AnotherPageKeepsTheWindowPositionThenStepsOn) {
  const GObj a = PointAt(100, 100), b = PointAt(200, 150);
  const GObj s = Build(Segment_C, {a, b});
  const Copied copied = Copy({a, b, s});
  Sketch* other = Sketch_New(0, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(Book_AddComponent(book, other, 1, nullptr), 0);
  Sketch* page = nullptr;
  // Hands back the page that was active, which is needed at the end to restore it.
  Sketch_activate(other, &page);
  // Positions are kept relative to the window's corner. The copied window starts at (0, 0) and
  // this one at (1000, 500), so the point at (100, 100) lands at (1100, 600), and the second paste
  // at (1120, 620).
  other->header.windowFrame = {1000, 500, 1400, 800};
  for (const double step : {0.0, 20.0}) {
    const std::vector<DPoint> points = FreePointsOf(Paste(copied));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].x, 1100 + step);
    EXPECT_DOUBLE_EQ(points[0].y, 600 + step);
  }
  Sketch_activate(page, nullptr);
  // The page is inactive, out of the book and without its book pointer before it is disposed, so
  // nothing still refers to it. The first page is then activated once more, so that the test ends
  // with it current.
  Book_RemoveComponent(book, other, 1, 0);
  other->book = nullptr;
  Sketch_Dispose(other);
  Sketch_activate(page, nullptr);
}

TEST_F(PasteTest, APasteThatWouldMissTheWindowIsCentred) {
  const GObj a = PointAt(100, 100), b = PointAt(200, 150);
  const GObj s = Build(Segment_C, {a, b});
  const Copied copied = Copy({a, b, s});
  gSketch->header.windowFrame = {2000, 2000, 2400, 2300};  // scrolled far away
  const std::vector<DPoint> points = FreePointsOf(Paste(copied));
  ASSERT_EQ(points.size(), 2u);
  const INT_Rect& c = copied.bounds;
  // The shift is the left edge of the centred box minus the copied left edge. With bounds from 100
  // to 200 the box is 100 wide, its left edge goes to (2000 + 2400 - 100) / 2 = 2150, and
  // everything moves by 2050. The next line does the same for height.
  EXPECT_DOUBLE_EQ(points[0].x, At(a).x + (2000 + 2400 + c.left - c.right) / 2 - c.left);
  EXPECT_DOUBLE_EQ(points[0].y, At(a).y + (2000 + 2300 + c.top - c.bottom) / 2 - c.top);
}

TEST_F(PasteTest, APointOnAPastedCircleStaysOnIt) {
  const GObj centre = PointAt(150, 150), rim = PointAt(200, 150);
  const GObj circle = Build(Circle_C, {centre, rim});
  const GObj on = Build(OnPath_C, {circle}, {1, 0});
  ASSERT_TRUE(GObj_Deref(on)->defined);
  ASSERT_NEAR(std::hypot(At(on).x - 150, At(on).y - 150), 50, 1e-9);
  const Copied copied = Copy({centre, rim, circle, on});
  const std::vector<GObj> made = Paste(copied);
  ASSERT_EQ(made.size(), 4u);
  GObj pastedCentre = kNullMemRef, pastedOn = kNullMemRef;
  // The pasted objects are recognised by relation, since their order in the list is not promised.
  // The pasted centre is reached through the first parent of the pasted circle.
  for (const GObj g : made) {
    if (GObj_Deref(g)->relation == OnPath_C) pastedOn = g;
    if (GObj_Deref(g)->relation == Circle_C) pastedCentre = GObj_GetParent(g, 0);
  }
  ASSERT_NE(pastedOn, kNullMemRef);
  ASSERT_NE(pastedCentre, kNullMemRef);
  const DPoint c = At(pastedCentre), p = At(pastedOn);
  // The radius is still 50, so the point lies on the pasted circle and not on the copied one.
  EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), 50, 1e-9);
  // The circle's own shift of 20 already carries the point along. Moving the point as well would
  // give 40.
  EXPECT_NEAR(p.x - At(on).x, 20, 1e-9) << "the point moved with its circle, not twice";
}

TEST_F(PasteTest, TwoSegmentsAndAPointPasteUnderTheirCommonGenusInThePlural) {
  const GObj a = PointAt(100, 100), b = PointAt(200, 150), c = PointAt(150, 50);
  const GObj s1 = Build(Segment_C, {a, b});
  const GObj s2 = Build(Segment_C, {b, c});
  // The points a and b are not selected, but the segments need them as parents. They come along,
  // which makes three points and two segments, five objects in all.
  const Copied copied = Copy({s1, s2, c});
  ASSERT_EQ(Paste(copied).size(), 5u);
  const int32_t genus = commonGenus_UTIL(Segment_Genus, Point_Genus);
  // Each genus takes two neighbouring entries, singular then plural, with genera counted from 1.
  // Genus 3, for example, has its singular at 4 and its plural at 5.
  EXPECT_EQ(Undo_GetStepHeader(gSketch->undoHead).generaIndex, 2 * (genus - 1) + 1);
}

TEST_F(PasteTest, BlocksThatDoNotReadPasteNothing) {
  const GObj a = PointAt(100, 100), b = PointAt(200, 150);
  const GObj s = Build(Segment_C, {a, b});
  const Copied good = Copy({a, b, s});
  std::vector<Copied> bad;
  // The damaged blocks are, in order: no bytes at all, the first half of a good script, 40 equal
  // bytes that form no script, and a good script with scattered bytes changed.
  bad.push_back({{}, good.bounds});
  bad.push_back({std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + good.bytes.size() / 2), good.bounds});
  bad.push_back({std::vector<uint8_t>(40, 0xAB), good.bounds});
  Copied flipped = good;
  // The first 24 bytes stay intact, so the damage lies further inside the script. From there on,
  // every seventh byte is altered.
  for (size_t i = 24; i < flipped.bytes.size(); i += 7) flipped.bytes[i] ^= 0x5A;
  bad.push_back(flipped);
  for (size_t i = 0; i < bad.size(); ++i) {
    const MemRef undo = gSketch->undoHead;
    // A refused paste must not use up a place. If the placement moved on, the next good paste
    // would land one step too far.
    const int16_t placement = gSketch->pastePlacement[0];
    int32_t result = 0;
    const std::vector<GObj> made = Paste(bad[i], &result);
    // Damaged data may raise assertions while it is read. They are accepted here, so the list is
    // taken and dropped.
    TestReports_TakeAssertions();
    if (result == 0) continue;  // a flip the reader cannot see pastes what it reads
    EXPECT_TRUE(made.empty()) << i;
    EXPECT_EQ(gSketch->undoHead, undo) << i;
    EXPECT_EQ(gSketch->pastePlacement[0], placement) << i;
  }
  EXPECT_NE(bad[0].bytes.size(), 1u);
  int32_t result = 0;
  // The loop skips a block whose result is 0, so it would not notice an empty block being
  // accepted. This call checks that case by itself.
  Paste(bad[0], &result);
  EXPECT_NE(result, 0) << "an empty block is no script";
}

TEST_F(PasteTest, AGivenThatCannotBeMovedIsRefusedBeforeAnythingIsMade) {
  ScriptBuilder tool;
  const GObj given = tool.Given(Point_Genus);
  const GObj other = tool.Given(Point_Genus);
  tool.Production(Segment_C, {given, other});
  Sketch* script = tool.Finish();
  // The second given is the bad one. The first could be moved, so the refusal has to come from
  // looking at all givens before the first object is made.
  GObj_Deref(other)->kind = SamplerKind;  // a kind without a geometry map, as a damaged body could say
  const size_t before = Objects().size();
  const INT_Rect bounds = {10, 10, 50, 50};
  // Goes straight to the script, past the reading of a block, because the kind is altered in
  // memory.
  EXPECT_EQ(PasteScriptIntoSketch(script, &bounds), kPasteErr_Broken);
  EXPECT_EQ(Objects().size(), before);
  EXPECT_EQ(gSketch->pastePlacement[0], kPastePlacementUnset);
  // Put back so that later cleanup of the script meets the kind the object was built with.
  GObj_Deref(other)->kind = PointKind;
}

// The place of the nth object header (key 2000) in copied bytes.
size_t ObjectHeaderAt(const std::vector<uint8_t>& bytes, int nth) {
  // Looks at even offsets for a little-endian size followed by a key. The limits on size weed out
  // chance matches, and nth counts down only on a real match. A header record at offset 100 gives
  // 108, just behind its eight bytes of size and key. If there is none, the length of the bytes is
  // returned.
  for (size_t at = 0; at + 8 <= bytes.size(); at += 2) {
    // The top byte is widened to unsigned before the shift, since a value of 128 or more shifted
    // by 24 would not fit a signed int.
    const uint32_t size = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    const uint32_t key = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | static_cast<uint32_t>(bytes[at + 7]) << 24;
    if (key == 2000 && size >= 16 && size <= 64 && nth-- == 0) return at + 8;
  }
  return bytes.size();
}

// A clipboard whose objects the page could not compute: a point that calls itself a
// segment (under a segment that wants points), or a point of no genus at all. The paste is
// refused before anything is made, without a warning.
TEST_F(PasteTest, ObjectsWhoseGenusDoesNotFitTheirKindOrTheirChildrenArePastedNever) {
  const GObj a = PointAt(100, 100), b = PointAt(200, 150);
  const GObj s = Build(Segment_C, {a, b});
  const Copied good = Copy({a, b, s});
  for (const int32_t genus : {gGenusTable[Segment_Genus].universalId, gGenusTable[PointLocus_Genus].universalId, 0}) {
    SCOPED_TRACE(genus);
    Copied bad = good;
    const size_t header = ObjectHeaderAt(bad.bytes, 0);
    // Catches a header that was not found, and also keeps the accesses below inside the bytes.
    ASSERT_LT(header + 10, bad.bytes.size());
    // Confirms that the record found is a point and that the offsets used here fit the layout,
    // before the genus next to it is overwritten.
    ASSERT_EQ(bad.bytes[header + 6], PointKind);
    bad.bytes[header + 8] = static_cast<uint8_t>(genus);
    const MemRef undo = gSketch->undoHead;
    int32_t result = 0;
    const std::vector<GObj> made = Paste(bad, &result);
    EXPECT_EQ(result, kPasteErr_Broken);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(gSketch->undoHead, undo);
    std::vector<std::string> reports;
    // Collecting the messages, not just their number, makes a failure print what was reported.
    for (const RecordedAssertion& r : TestReports_TakeAssertions()) reports.push_back(r.message);
    EXPECT_EQ(reports, std::vector<std::string>{});
  }
  // The undamaged copy still pastes after three refusals, so they left nothing behind that blocks
  // a later paste.
  EXPECT_EQ(Paste(good).size(), 3u);
}

TEST_F(PasteTest, CopyBoundsShorterThanEightBytesAreRefused) {
  const uint8_t bytes[8] = {1, 0, 2, 0, 3, 0, 4, 0};
  INT_Rect bounds{};
  // One byte short of four 16-bit values. The null pointer with length 0 must be refused in the
  // same way, without being read.
  EXPECT_EQ(Paste_DecodeCopyBounds(bytes, 7, &bounds), kPasteErr_Broken);
  EXPECT_EQ(Paste_DecodeCopyBounds(nullptr, 0, &bounds), kPasteErr_Broken);
  ASSERT_EQ(Paste_DecodeCopyBounds(bytes, 8, &bounds), 0);
  // Each value is two bytes, low byte first, in the order left, top, right, bottom: 1, 0 reads as
  // 1 and the last pair 4, 0 as 4.
  EXPECT_EQ(bounds.left, 1);
  EXPECT_EQ(bounds.bottom, 4);
  uint8_t back[8] = {};
  // Negative coordinates must survive the 16 bits. Read back without its sign, -300 would become
  // 65236.
  const INT_Rect negative = {-5, -300, 7, 32000};
  Paste_EncodeCopyBounds(&negative, back);
  ASSERT_EQ(Paste_DecodeCopyBounds(back, 8, &bounds), 0);
  EXPECT_EQ(bounds.left, -5);
  EXPECT_EQ(bounds.top, -300);
  EXPECT_EQ(bounds.bottom, 32000);
}

}  // namespace
