// The roots of animate buttons: their default options, the Animate page's exchange of one
// root's options, the sentence that describes a root, parameter roots that change type, and
// the old form of the options in documents.
#include "gobjdefs/anim_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/archive_request.h"
#include "calc/parameter.h"
#include "dialogs/dialog_controls.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "porvane/byte_order.h"
#include "porvane/geometry/packed_real.h"
#include "support/archive_requests.h"
#include "support/kinds_fixture.h"

namespace {

// The tests build animate buttons over points and parameters and check the options kept in the
// button's data thread, where Real decodes one cell as a number. For the page, Open points the
// fixture's record array at a button and loads a root; a test then edits the array, and
// AnimAction_ApplyDialogRootOptions carries the edits into the cells and updates the records.
// Describe reads that same array, so its sentence follows the page's last state and needs Open
// first. The other tests leave the page out and drive validation, conversion of older threads and
// archiving directly.
double Real(const WebCell* o, int32_t cell) { return DecodeLongAsDouble_UTIL(o[cell]); }

class AnimButtonTest : public KindsTest {
 protected:
  // An empty data thread makes the button fill in default options; a filled one goes through the
  // length check and conversion. The check here is an EXPECT because a gtest ASSERT cannot be used
  // in a function that returns a value.
  GObj Animate(std::initializer_list<GObj> targets, WebThread data = kEmptyThread) {
    const GObj b = Action_ConstructButton(kButton_Animate, TestThread(targets), data, 0, 0);
    EXPECT_NE(b, kNullMemRef);
    return b;
  }
  // The page's record over the button's roots, with the root chosen but not yet loaded.
  void Open(GObj button, int32_t root) {
    for (auto& c : x) c = DlgControl{};
    x[kAnimX_Options].value.index = static_cast<int32_t>(GObj_Deref(button)->data);
    x[kAnimX_Roots].value.index = static_cast<int32_t>(GObj_Deref(button)->parents);
    // Roots are counted from 1 on the page but from 0 in Options, so Open(button, 1) edits the
    // cells that Options(button, 0) returns.
    x[kAnimX_Current].value.index = root;
    EXPECT_EQ(AnimAction_ApplyDialogRootOptions(x), 1) << "choosing a root loads it";
  }
  std::u16string Describe(int32_t root) {
    char16_t text[300] = {};
    AnimAction_GetRootDescription(x, root, text, 300);
    return text;
  }
  // The pointer leads into the button's own thread, so a write through it changes the button.
  // Fetch it again after a call that may rebuild the thread, as the validation test does.
  static WebCell* Options(GObj button, int32_t root = 0) {
    return Web_GetThreadCells(GObj_Deref(button)->data) + root * kRootOptionCells;
  }
  GObj PointOnSegment() {
    const GObj segment = Build(Segment_C, {PointAt(0, 0), PointAt(100, 0)});
    return Build(OnPath_C, {segment}, {0.5});
  }

  DlgControl x[kAnimX_Count]{};
};

TEST_F(AnimButtonTest, APointOnASegmentRunsForwardAtMediumUntilACustomSpeedIsChosen) {
  const GObj on = PointOnSegment();
  const GObj button = Animate({on});
  WebShortType cells = 0;
  Web_GetThreadLength(GObj_Deref(button)->data, &cells);
  ASSERT_EQ(cells, kRootOptionCells);
  EXPECT_EQ(Real(Options(button), kRootCell_Speed), 3.0);
  EXPECT_EQ(Options(button)[kRootCell_Flags], 0u);

  Open(button, 1);
  EXPECT_EQ(x[kAnimX_SpeedIndex].value.index, 1) << "medium";
  EXPECT_EQ(x[kAnimX_CustomSpeed].flags, 0) << "no custom value shown";
  EXPECT_EQ(x[kAnimX_Once].flags, kAnimXState_Applies);
  EXPECT_EQ(x[kAnimX_Low].flags, 0) << "a point has no domain";
  const std::u16string medium = Describe(1);
  EXPECT_NE(medium.find(u" forward along "), std::u16string::npos) << std::string(medium.begin(), medium.end());
  EXPECT_NE(medium.find(u"at medium speed."), std::u16string::npos);

  // "Other" shows the present speed as the custom value (3.0 shown as 1); entering 2 stores 6.
  x[kAnimX_SpeedIndex].value.index = 3;
  // Choosing index 3 and entering a number take two applies. This one leaves 1.0 in the custom
  // record, so the test's own number has to be written after it; the next apply just stores a
  // value, shows or hides nothing and returns 0.
  EXPECT_EQ(AnimAction_ApplyDialogRootOptions(x), 1) << "the custom value appears";
  EXPECT_EQ(x[kAnimX_CustomSpeed].value.number, 1.0);
  EXPECT_EQ(x[kAnimX_CustomSpeed].flags, kAnimXState_Applies);
  x[kAnimX_CustomSpeed].value.number = 2.0;
  EXPECT_EQ(AnimAction_ApplyDialogRootOptions(x), 0);
  // The custom value is a multiple of the medium speed: 2.0 times 3.0 is stored as 6.0, while the
  // sentence below still speaks of 2.0.
  EXPECT_EQ(Real(Options(button), kRootCell_Speed), 6.0);
  EXPECT_TRUE(Options(button)[kRootCell_Flags] & kRootFlag_CustomSpeed);
  const std::u16string custom = Describe(1);
  const std::u16string ending = u" at speed 2.0.";
  // This must stop the test on a short text: the unsigned subtraction below would wrap round, and
  // substr would throw.
  ASSERT_GE(custom.size(), ending.size());
  EXPECT_EQ(custom.substr(custom.size() - ending.size()), ending) << std::string(custom.begin(), custom.end());

  // A random jump once has no speed to choose, and says none.
  x[kAnimX_Direction].value.index = kRootDirection_Random;
  x[kAnimX_Once].value.index = 1;
  EXPECT_EQ(AnimAction_ApplyDialogRootOptions(x), 1);
  EXPECT_EQ(x[kAnimX_SpeedIndex].flags, 0);
  const std::u16string jump = Describe(1);
  EXPECT_EQ(jump.find(u"speed"), std::u16string::npos) << std::string(jump.begin(), jump.end());
  EXPECT_NE(jump.find(u" (once only)."), std::u16string::npos);
}

TEST_F(AnimButtonTest, ParameterDomainsAreOrderedAndRatesMadePositive) {
  const GObj p = TestParameter(ScalarParameter_Genus, 4);
  const GObj button = Animate({p});
  Open(button, 1);
  EXPECT_EQ(x[kAnimX_Low].flags, kAnimXState_Applies);
  EXPECT_EQ(x[kAnimX_Rate].flags, kAnimXState_Applies);
  EXPECT_EQ(x[kAnimX_SpeedIndex].flags, 0) << "parameters have a rate, not a speed";
  struct Case {
    double low, high, rate;
    double storedLow, storedHigh, storedRate;
  };
  // The first case has an empty domain, so its high end moves up by one to 6, and its rate of 0
  // becomes 1. The second is entered backwards: 9 and 2 change places and the rate -3 loses its
  // sign. The third is valid and stays as it is. It has to come last, because the sentence checked
  // after the loop reads its domain, -1.0 to 4.0.
  for (const Case& c : {Case{5, 5, 0, 5, 6, 1}, Case{9, 2, -3, 2, 9, 3}, Case{-1, 4, 0.5, -1, 4, 0.5}}) {
    x[kAnimX_Low].value.number = c.low;
    x[kAnimX_High].value.number = c.high;
    x[kAnimX_Rate].value.number = c.rate;
    x[kAnimX_Interval].value.number = 0;
    AnimAction_ApplyDialogRootOptions(x);
    EXPECT_EQ(Real(Options(button), kRootCell_Low), c.storedLow) << c.low << " to " << c.high;
    EXPECT_EQ(Real(Options(button), kRootCell_High), c.storedHigh) << c.low << " to " << c.high;
    EXPECT_EQ(Real(Options(button), kRootCell_Speed), c.storedRate) << c.rate;
    EXPECT_EQ(Real(Options(button), kRootCell_Interval), 1.0) << "an interval of 0 becomes 1";
  }
  // Discrete change swaps the rate for a step every interval.
  x[kAnimX_Discrete].value.index = 1;
  EXPECT_EQ(AnimAction_ApplyDialogRootOptions(x), 1);
  EXPECT_EQ(static_cast<uint32_t>(x[kAnimX_Regimes].value.index), 0x18a00000u | kRegime_OnceShown |
                                                                        kRegime_OnceChangeable);
  const std::u16string text = Describe(1);
  EXPECT_NE(text.find(u" increasing discretely from -1.0 to 4.0"), std::u16string::npos)
      << std::string(text.begin(), text.end());
}

TEST_F(AnimButtonTest, AParameterThatChangedTypeTakesItsOwnDefaultsAtTheNextPress) {
  const GObj p = TestParameter(ScalarParameter_Genus, 1);
  const GObj button = Animate({p});
  WebCell* o = Options(button);
  EXPECT_EQ(o[kRootCell_Flags] & kRootFlag_ParameterTypeMask, 0u);
  // Written straight into the cells, past the page, to make a pair of settings that contradict
  // each other. Validation settles it by dropping the once bit.
  o[kRootCell_Flags] |= kRootFlag_Once | (static_cast<uint32_t>(kRootDirection_Both) << kRootFlag_DirectionShift);
  AnimButton_ValidatePotentialParameterDimensions(button);
  EXPECT_EQ(Options(button)[kRootCell_Flags] & kRootFlag_Once, 0u) << "a back-and-forth root never runs once";

  // Changing the genus in place leaves the button's cells still marked as scalar. The parameter
  // needs its new defaults before validation runs, since validation copies them once it finds that
  // the types differ.
  GObj_Deref(p)->genus = AngleParameter_Genus;
  Param_InitAnimationDefaults(p, -1);
  AnimButton_ValidatePotentialParameterDimensions(button);
  o = Options(button);
  double low = 0, high = 0, rate = 0, interval = 0;
  // The expected values are asked of the parameter, not written out, so the test holds whatever
  // the defaults for angles are. Comparing encoded cells makes the match exact.
  Param_GetAnimationDefaults(p, &low, &high, &rate, &interval, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(o[kRootCell_Flags] & kRootFlag_ParameterTypeMask, kRootFlag_AngleParameter);
  EXPECT_EQ(o[kRootCell_Low], EncodeDoubleAsLong_UTIL(low));
  EXPECT_EQ(o[kRootCell_High], EncodeDoubleAsLong_UTIL(high));
  EXPECT_EQ(o[kRootCell_Speed], EncodeDoubleAsLong_UTIL(rate));
}

TEST_F(AnimButtonTest, OldAndMismatchedOptionThreadsBecomeEightCellsPerRoot) {
  const GObj a = PointAt(1, 1), b = PointAt(2, 2);
  // The old form: the direction and once bits, and a preset speed's index (5 was never
  // written and reads as medium).
  WebThread old = kEmptyThread;
  // Two cells for two roots: one cell per root is the length that marks the old form. The first
  // cell keeps its high bit as a flag, and its index 2 turns into the speed 5.0.
  Web_AddCellToThread(&old, 0x80000000u | 2u);
  Web_AddCellToThread(&old, 0x10000000u | 5u);
  const GObj converted = Animate({a, b}, old);
  WebShortType cells = 0;
  Web_GetThreadLength(GObj_Deref(converted)->data, &cells);
  ASSERT_EQ(cells, 2 * kRootOptionCells);
  EXPECT_EQ(Options(converted, 0)[kRootCell_Flags], 0x80000000u);
  EXPECT_EQ(Real(Options(converted, 0), kRootCell_Speed), 5.0);
  EXPECT_EQ(Options(converted, 0)[kRootCell_Interval], EncodeDoubleAsLong_UTIL(0.01));
  EXPECT_EQ(Options(converted, 1)[kRootCell_Flags], 0x10000000u);
  EXPECT_EQ(Real(Options(converted, 1), kRootCell_Speed), 3.0);

  // A thread of any other length is a document's damage: defaults instead.
  WebThread odd = kEmptyThread;
  // Three cells for two roots fit neither one cell per root nor kRootOptionCells per root. Had the
  // sevens been taken as options, the defaults below would not appear.
  for (WebCell c : {7u, 7u, 7u}) Web_AddCellToThread(&odd, c);
  const GObj mended = Animate({a, b}, odd);
  Web_GetThreadLength(GObj_Deref(mended)->data, &cells);
  ASSERT_EQ(cells, 2 * kRootOptionCells);
  EXPECT_EQ(Real(Options(mended, 1), kRootCell_Speed), 3.0);
  EXPECT_EQ(Real(Options(mended, 1), kRootCell_High), 100.0);
}

TEST_F(AnimButtonTest, TheOldExportFormKeepsFlagsAndTheNearestPresetSpeed) {
  const GObj a = PointAt(1, 1), b = PointAt(2, 2);
  const GObj button = Animate({a, b});
  Options(button, 0)[kRootCell_Speed] = EncodeDoubleAsLong_UTIL(4.0);  // custom, between 3 and 5
  Options(button, 0)[kRootCell_Flags] = kRootFlag_CustomSpeed | 0x20000000u;
  Options(button, 1)[kRootCell_Speed] = EncodeDoubleAsLong_UTIL(1.5);
  // The custom-speed flag does not reach the old cell, while the direction bits pass through
  // unchanged beside the preset's index.
  EXPECT_EQ(AnimRootOptions_LegacyCell(Options(button, 0)), 0x20000000u | 1u) << "4.0 is as near 3 as 5: the first";
  EXPECT_EQ(AnimRootOptions_LegacyCell(Options(button, 1)), 0u);

  // Through the relation's data-thread archiver into an external image of version 3.
  ArchiveSpec live{};
  live.archiveType = kArchive_Intrinsic;
  live.size = -1;
  live.data.intrinsicType = kIntrinsic_GObj;
  live.info.reference = button;
  ArchiveSpec ext{};
  ext.archiveType = kArchive_External;
  ext.size = -1;
  ext.info.version = ArchiveVersionInfo{1, 9, 3, 3};
  // Archiving takes two passes with the same live side: the first reports the size, which then
  // sizes the buffer for the converting pass.
  ArchiveRequest size = Test_ArchiveRequest(kArchiveOp_SizeDest, live, ext);
  ASSERT_EQ(ActionButtonArchiveDataThreadProc(&size, button), 0);
  // Four bytes come first, then one four-byte cell for each of the two roots, which is why the
  // cells are read below at offsets 4 and 8.
  ASSERT_EQ(size.oDest.size, 4 + 2 * 4);
  std::vector<uint8_t> image(static_cast<size_t>(size.oDest.size));
  ext.size = size.oDest.size;
  ext.data.address = image.data();
  ArchiveRequest write = Test_ArchiveRequest(kArchiveOp_Convert, live, ext);
  ASSERT_EQ(ActionButtonArchiveDataThreadProc(&write, button), 0);
  EXPECT_EQ(LE_Get32(image.data() + 4), 0x20000001u);
  EXPECT_EQ(LE_Get32(image.data() + 8), 0u);

  // A root that is no point cannot be written in that form.
  const GObj p = TestParameter(ScalarParameter_Genus, 1);
  const GObj withParameter = Animate({a, p});
  live.info.reference = withParameter;
  // The size goes back to -1 because the earlier conversion left 12 in it. The refusal already
  // comes at the sizing pass, before anything is written.
  ext.size = -1;
  ArchiveRequest refused = Test_ArchiveRequest(kArchiveOp_SizeDest, live, ext);
  EXPECT_EQ(ActionButtonArchiveDataThreadProc(&refused, withParameter), kFileErr_NotStorable);
}

}  // namespace
