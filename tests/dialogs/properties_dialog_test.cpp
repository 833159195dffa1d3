// The object properties dialog through the scripted dialog double: which pages an object
// shows, the hidden-object rule, the Label and Value pages kept in step, previews undone by
// a cancel, retargeting, the Plot page's domain, and the kind pages' stores and clamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calc/expression_fixture.h"
#include "calc/parameter.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/properties_dialog.h"
#include "dialogs/properties_pages.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/gobj_create.h"
#include "iterate/iterate_image.h"
#include "iterate/iterate_map_data.h"
#include "labels/label_placement.h"
#include "paths/angle_marker.h"
#include "paths/path_marker.h"
#include "paths/sampler_samples.h"
#include "gobjdefs/table_kind.h"
#include "graphing/axis_kind.h"
#include "graphing/coord_sys.h"
#include "porvane/effcon.h"
#include "port/input/os_keys.h"
#include "select/selection.h"
#include "support/scripted_dialogs.h"
#include "support/test_reports.h"
#include "ui/back_track.h"
#include "undo/undo.h"
#include "undo/undo_command.h"

namespace {

using expression_fixture::ExpressionFixture;
using expression_fixture::P;
using expression_fixture::X;

constexpr int32_t kProperties = kDialogKind_Properties;

// The buffer starts zeroed, so the result is an empty string if no label is written. The size
// passed is the whole buffer, 300 characters.
std::u16string LabelOf(GObj g) {
  char16_t text[300] = {};
  Label_GetLabelString(g, 0, text, 300, 1);
  return text;
}
// The text goes into the control's own buffer, which must have room for it and the closing zero,
// as nothing here checks the length. An empty text writes the zero alone.
void Type(DialogControl& c, const std::u16string& text) {
  std::copy(text.begin(), text.end(), c.value.buffer);
  c.value.buffer[text.size()] = 0;
}
// The pages shown, by number.
std::vector<int32_t> Pages(const ScriptedDialogCall& call) {
  // A page that does not apply still has its place in call.shown, with no controls in it, so the
  // index is the page number and an empty entry means the page is not there.
  std::vector<int32_t> pages;
  for (size_t i = 0; i < call.shown.size(); ++i)
    if (!call.shown[i].empty()) pages.push_back(static_cast<int32_t>(i));
  return pages;
}
// This asks the page rule directly, without opening a dialog. The end-to-end test compares it with
// what the open dialog shows, so the two must agree.
std::vector<int32_t> PagesOf(GObj g) {
  std::vector<int32_t> pages;
  for (int32_t i = 0; i < kPropertySheetCount; ++i)
    if (DlgProp_SheetIsShown(g, i)) pages.push_back(i);
  return pages;
}

// Tests open the dialog on an object with a scripted user and then look at the object, the undo
// list and the defaults for new objects. The points, the segment and its length measurement come
// from ExpressionFixture.
class PropertiesDialogTest : public ExpressionFixture {
 protected:
  void SetUp() override {
    ExpressionFixture::SetUp();
    Sketch_SetAngleUnit(0);
    gFrontmostSketch = sketch;  // clicks in the sketch reach the dialog
  }
  int32_t Open(GObj g, int32_t sheet, ScriptedDialogs::Act act, int32_t newObject = 0) {
    dialogs.Answer(kProperties, 0, std::move(act));
    // Starting from -1 shows that the call really writes the result: a confirmed dialog has to
    // leave 0 here.
    int32_t notConfirmed = -1;
    const int32_t confirmed = Dlg_InvokePropertiesDialog(g, sheet, newObject, &notConfirmed);
    if (confirmed) {
      EXPECT_EQ(notConfirmed, 0);
    }
    return confirmed;
  }
  GObj Button(int32_t type, std::initializer_list<GObj> targets) {
    // The closing zeros build the button quietly. With 1, 1 instead, as the test of new buttons
    // passes, construction brings up the properties dialog and a cancel there takes the button
    // away.
    const GObj b = Action_ConstructButton(type, TestThread(targets), kEmptyThread, 0, 0);
    EXPECT_NE(b, kNullMemRef);
    return b;
  }
  ScriptedDialogs dialogs;
};

TEST_F(PropertiesDialogTest, EachKindShowsItsPages) {
  const GObj calculation = Calculation({length}, {P(0)});
  const GObj parameter = TestParameter(ScalarParameter_Genus, 2.0);
  const GObj c = PointAt(0, 50);
  const GObj polygon = Build(Polygon_C, {a, b, c});
  const GObj hide = Button(kButton_Hide, {c}), present = Button(kButton_Presentation, {hide});
  struct Case {
    const char* name;
    GObj gobj;
    std::vector<int32_t> pages;
  };
  // The pages are given by number: 3 is opacity, 5 value, 7 show and hide, 11 presentation and 13
  // parameter. Pages 0 and 1, object and label, are common to the kinds listed here.
  for (const Case& k : std::vector<Case>{
           {"point", a, {0, 1}},
           {"segment", ab, {0, 1}},
           {"measurement", length, {0, 1, 5}},
           {"calculation", calculation, {0, 1}},
           {"parameter", parameter, {0, 1, 5, 13}},
           {"polygon", polygon, {0, 1, 3}},
           {"hide button", hide, {0, 1, 7}},
           {"presentation", present, {0, 1, 11}},
       }) {
    EXPECT_EQ(PagesOf(k.gobj), k.pages) << k.name;
  }
  EXPECT_EQ(Dlg_PropertySheetFromActionButton(present), kPropertySheet_Presentation);
  // The index follows the kind of parameter: 0 for a plain number, 1 for an angle, 2 for a
  // distance.
  EXPECT_EQ(GetParamUnitIndex(parameter), 0);
  EXPECT_EQ(GetParamUnitIndex(TestParameter(AngleParameter_Genus, 30.0)), 1);
  EXPECT_EQ(GetParamUnitIndex(TestParameter(DistanceParameter_Genus, 3.0)), 2);
  char16_t caption[64] = {};
  int32_t shown = -1;
  Dlg_PropValue_GetDisplayWithOriginalNameAppearance(length, caption, 64, &shown);
  EXPECT_EQ(std::u16string(caption), u"Original Name");
  EXPECT_EQ(shown, 1);
  // A caller that wants only the flag may pass no buffer and a length of 0.
  Dlg_PropValue_GetDisplayWithOriginalNameAppearance(parameter, nullptr, 0, &shown);
  EXPECT_EQ(shown, 0) << "a parameter has no original name to show";
  for (int32_t i = 0; i < kPropertySheetCount; ++i) EXPECT_GT(DlgProp_GetSheetControlCount(i), 0);
}

TEST_F(PropertiesDialogTest, AHiddenObjectIsShownWhileOpenAndHiddenStaysOneUndoStep) {
  // The point is hidden outside the dialog first, so the dialog has to show it for the time it is
  // open and still report it as hidden in its box.
  GObj_alterVisibility(a, 1, 0);
  EXPECT_EQ(Open(a, kPropertySheet_Object,
                 [&](ScriptedDialogCall& call) {
                   EXPECT_EQ(GObj_Deref(a)->hidden, 0) << "shown while the dialog is open";
                   EXPECT_EQ(Pages(call), (std::vector<int32_t>{0, 1}));
                   EXPECT_EQ(call.shown[0][kPropObject_Hidden].value.index, 1);
                   return 0;
                 }),
            0);
  EXPECT_EQ(GObj_Deref(a)->hidden, 1) << "the cancel hides it again";

  // The cancelled run came first, so this head is what the confirmed run must build on.
  const MemRef before = gSketch->undoHead;
  EXPECT_EQ(Open(a, kPropertySheet_Object,
                 [&](ScriptedDialogCall& call) {
                   call.Change(0, kPropObject_Hidden, [](DialogControl& c) { c.value.index = 0; });
                   return 1;
                 }),
            1);
  EXPECT_EQ(GObj_Deref(a)->hidden, 0);
  ASSERT_NE(gSketch->undoHead, before);
  // Showing the object for the dialog and then storing the choice are two changes of visibility.
  // The step before the new head has to be the old head, which proves that they were recorded as
  // one.
  EXPECT_EQ(Undo_GetStepHeader(gSketch->undoHead).older, before) << "one step";
  // Undo has to go back to the state before the dialog opened, hidden, and not to the temporary
  // one in which the object was shown.
  Undo_UndoRedoCommand(0);
  EXPECT_EQ(GObj_Deref(a)->hidden, 1);
  EXPECT_TRUE(book->modified);
}

TEST_F(PropertiesDialogTest, ALabelTypedForAMeasurementNamesItFromTheLabel) {
  EXPECT_EQ(Open(length, kPropertySheet_Label,
                 [&](ScriptedDialogCall& call) {
                   EXPECT_EQ(static_cast<DialogSheetTable*>(call.data)->firstSheet, kPropertySheet_Label);
                   // The reference is kept across several changes, so it relies on a reload
                   // refilling the controls where they are and not replacing the array.
                   DialogControl& with = call.shown[kPropertySheet_Value][kPropValue_DisplayWith];
                   EXPECT_EQ(with.value.index, nameOrigin(length));
                   // Typing on the Label page has to alter the Value page as well: a typed label
                   // makes the measurement go by its current label, and the dialog reloads once
                   // for it.
                   call.Change(1, kPropLabel_Text, [](DialogControl& c) { Type(c, u"len"); });
                   EXPECT_EQ(call.reloads, 1);
                   EXPECT_EQ(with.value.index, kDisplayWith_CurrentLabel);
                   // Clearing the label leaves nothing to go by, so the choice moves to no name
                   // and does not fall back to the one the dialog opened with.
                   call.Change(1, kPropLabel_Text, [](DialogControl& c) { Type(c, u""); });
                   EXPECT_EQ(with.value.index, kDisplayWith_NoName);
                   call.Change(1, kPropLabel_Text, [](DialogControl& c) { Type(c, u"len"); });
                   EXPECT_EQ(with.value.index, kDisplayWith_CurrentLabel) << "from no name, a label names it";
                   return 1;
                 }),
            1);
  EXPECT_EQ(LabelOf(length), u"len");
  EXPECT_EQ(nameOrigin(length), kNameOrigin_Label);
  EXPECT_EQ(DlgProp_LastSheetUsed(), kPropertySheet_Label);
}

TEST_F(PropertiesDialogTest, OpacityIsHeldToItsRangeAndACancelPutsItBack) {
  const GObj polygon = Build(Polygon_C, {a, b, PointAt(0, 50)});
  const float opacity = GObj_GetOpacity(polygon);
  // The three inputs are above the range, below it and not a number at all. The last one passes
  // through ordinary comparisons unnoticed, so a clamp has to deal with it separately.
  for (const double typed : {150.0, -20.0, std::nan("")}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(Open(polygon, kPropertySheet_Opacity,
                   [&](ScriptedDialogCall& call) {
                     // The change is applied to the polygon and loaded back at once, so the number
                     // read next is what the object holds and not what was typed.
                     call.Change(3, kPropOpacity_Percent, [&](DialogControl& c) { c.value.number = typed; });
                     const double shown = call.shown[3][kPropOpacity_Percent].value.number;
                     EXPECT_GE(shown, 0.0);
                     EXPECT_LE(shown, 100.0) << "reloaded as the object holds it";
                     if (typed > 100) {
                       EXPECT_EQ(shown, 100.0);
                     }
                     return 0;
                   }),
              0);
    // The preview did alter the polygon, so the cancel has to put the earlier opacity back,
    // whatever was typed.
    EXPECT_EQ(GObj_GetOpacity(polygon), opacity);
  }
  EXPECT_EQ(Open(polygon, kPropertySheet_Opacity,
                 [&](ScriptedDialogCall& call) {
                   call.Change(3, kPropOpacity_Percent, [](DialogControl& c) { c.value.number = 150; });
                   return 1;
                 }),
            1);
  // The page works in percent and the object in fractions: 150 is held to 100 and stored as 1.0.
  EXPECT_EQ(GObj_GetOpacity(polygon), 1.0f);
}

TEST_F(PropertiesDialogTest, RetargetingKeepsTheFirstObjectsEdits) {
  // Shift decides which page the second object opens on: with it the dialog stays on the page in
  // view, without it the dialog returns to the Object page.
  for (const int32_t shift : {0, 1}) {
    SCOPED_TRACE(shift);
    // Each pass makes new points, so a label set in the first pass cannot satisfy the checks of
    // the second.
    const GObj first = PointAt(5, 5), second = PointAt(60, 60);
    Win_SetShiftKeyDownOverride(shift);
    EXPECT_EQ(Open(first, kPropertySheet_Label,
                   [&](ScriptedDialogCall& call) {
                     EXPECT_EQ(call.flag, 1) << "clicks in the sketch retarget";
                     call.Change(1, kPropLabel_Text, [](DialogControl& c) { Type(c, u"Q"); });
                     static_cast<DialogSheetTable*>(call.data)->firstSheet = kPropertySheet_Label;
                     int32_t out = 0;
                     // The click, the callback and the reload are run by hand in the order in
                     // which a click in the sketch leads to them. The pages can be checked for the
                     // second object only after the reload.
                     EXPECT_EQ(BackTrack_ClickObject(second, &out), 1);
                     EXPECT_EQ(out, 1);
                     EXPECT_EQ(PropTargetChangedCallback(call.data), 1);
                     call.Reload();
                     EXPECT_EQ(LabelOf(first), u"Q") << "the first object's edits are applied";
                     EXPECT_EQ(call.shown[0][kPropObject_Target].value.handle, second);
                     EXPECT_EQ(static_cast<DialogSheetTable*>(call.data)->firstSheet,
                               shift ? kPropertySheet_Label : kPropertySheet_Object);
                     // This cancel covers the second object alone. The edits to the first were
                     // settled when the target changed, so its label must still be there
                     // afterwards.
                     return 0;
                   }),
              0);
    EXPECT_EQ(LabelOf(first), u"Q") << "cancelling the second object leaves the first";
    EXPECT_FALSE(BackTrack_IsActive());
  }
  // The override outlasts the dialog, so it is given a value that is neither up nor down before
  // the test ends.
  Win_SetShiftKeyDownOverride(-1);
}

TEST_F(PropertiesDialogTest, APlotDomainIsStoredInOrder) {
  EffCon_SetDebugMode(2);
  const GObj x = FreeObject(AxisKind, Axis_Genus), y = FreeObject(AxisKind, Axis_Genus);
  const GObj cs = Build(CoordSys_C, {x, y});
  const GObj f = Function({}, {X}, u"f");
  const GObj plot = Build(FunctionPlot_C, {f, cs});
  // Building the axes, the system and the plot may leave reports behind. They are dropped here
  // because they have nothing to do with the dialog.
  TestReports_TakeAssertions();
  ASSERT_NE(plot, kNullMemRef);
  EXPECT_EQ(PagesOf(plot), (std::vector<int32_t>{0, 4}));
  char16_t title[64] = {};
  Dlg_PropPlot_GetDomainTitleWithUnits(title, 64, plot);
  EXPECT_EQ(std::u16string(title), u"Domain");
  const MemRef before = gSketch->undoHead;
  EXPECT_EQ(Open(plot, kPropertySheet_Plot,
                 [&](ScriptedDialogCall& call) {
                   // The two ends are typed the wrong way round, 5 as the low one and -5 as the
                   // high one. They must be stored as -5 to 5, since the sampler takes the first
                   // as the lower end.
                   call.Change(4, kPropPlot_DomainLow, [](DialogControl& c) { c.value.number = 5; });
                   call.Change(4, kPropPlot_DomainHigh, [](DialogControl& c) { c.value.number = -5; });
                   return 1;
                 }),
            1);
  EXPECT_EQ(Sampler_Data(plot)->domainLow, -5);
  EXPECT_EQ(Sampler_Data(plot)->domainHigh, 5);
  EXPECT_NE(gSketch->undoHead, before) << "a changed domain is one undo step";
  // The second run confirms the page as it was loaded. Comparing the head again shows that a
  // confirm alone does not fill the undo list with empty steps.
  const MemRef after = gSketch->undoHead;
  EXPECT_EQ(Open(plot, kPropertySheet_Plot, [](ScriptedDialogCall&) { return 1; }), 1);
  EXPECT_EQ(gSketch->undoHead, after) << "an unchanged domain records nothing";
  EffCon_SetDebugMode(0);
}

TEST_F(PropertiesDialogTest, APresentationTimeIsHeldToFiveMinutes) {
  const GObj hide = Button(kButton_Hide, {a});
  const GObj present = Button(kButton_Presentation, {hide});
  // The page takes seconds and the button stores tenths of a second. 400 is held to 300 seconds
  // and stored as 3000, -2 is raised to 0, and 12.34 gives 123.4, of which 123 is kept.
  for (const auto& [seconds, tenths] : std::vector<std::pair<double, int>>{{400, 3000}, {-2, 0}, {12.34, 123}}) {
    EXPECT_EQ(Open(present, kPropertySheet_Presentation,
                   [&](ScriptedDialogCall& call) {
                     EXPECT_FALSE(call.shown[11][kPropPresent_Sequential].flags & kDlgControlFlag_Visible)
                         << "one action has no order to choose";
                     call.Change(11, kPropPresent_ElapsedTime, [&](DialogControl& c) { c.value.number = seconds; });
                     // Place 2 is the choice to stop after an elapsed time. It is stored in the
                     // bits under kPresentStopMask, which the check below picks out of the other
                     // flags.
                     call.Change(11, kPropPresent_StopAfter, [](DialogControl& c) { c.value.index = 2; });
                     return 1;
                   }),
              1);
    EXPECT_EQ(Action_Data(present)->param, tenths) << seconds;
    EXPECT_EQ(Action_Data(present)->flags & kPresentStopMask, kPresentStop_ElapsedTime);
  }
}

TEST_F(PropertiesDialogTest, ALinkToAButtonWithoutAnIdGivesItTheNextIdOfItsPage) {
  Sketch* second = nullptr;
  ASSERT_EQ(Book_NewComponent(book, &second, kBookComponent_Page, nullptr, 0), 0);
  std::vector<GObj> targets;
  // New objects go into the active sketch, so the target buttons are made while the second page is
  // active and the linking button after the switch back.
  Sketch_activate(second, nullptr);
  const GObj p = PointAt(1, 1);
  for (int i = 0; i < 3; ++i) targets.push_back(Button(kButton_Show, {p}));
  // The link button gets the highest id, 20, to show that it is passed over. The next id has to
  // come from the other buttons, 7 + 1 = 8, and not 21.
  const GObj link = Button(kButton_LinkToURL, {});  // a link between two is not counted
  Action_Data(targets[0])->linkId = 4;
  Action_Data(targets[1])->linkId = 7;
  Action_Data(link)->linkId = 20;
  Sketch_activate(sketch, nullptr);
  const GObj button = Button(kButton_LinkToPage, {});
  Action_Data(button)->buttonType = kButton_LinkToPage;
  // The target is kept in 16 bits, so the page's id is narrowed here and again in the check at the
  // end.
  Action_Data(button)->target = static_cast<uint16_t>(second->header.pageID);
  EXPECT_EQ(Open(button, kPropertySheet_LinkButton,
                 [&](ScriptedDialogCall& call) {
                   const std::vector<DialogControl>& page = call.shown[kPropertySheet_LinkButton];
                   EXPECT_EQ(page[kPropLink_Kind].value.index, kLinkChoice_Page);
                   int32_t index = -1;
                   Book_GetSketchByPageID(book, second->header.pageID, &index);
                   // The list has one entry ahead of the pages, so a page is found at its index
                   // plus one.
                   EXPECT_EQ(page[kPropLink_Page].value.index, index + 1);
                   // The button list is counted from one as well: place 3 is the third Show
                   // button, the one without an id. Choosing it is what makes the dialog give it
                   // one.
                   call.Change(10, kPropLink_Button, [](DialogControl& c) { c.value.index = 3; });
                   return 1;
                 }),
            1);
  EXPECT_EQ(Action_Data(targets[2])->linkId, 8);
  // The link stores the id of the button and not its place in the list, so both sides have to hold
  // the same 8.
  EXPECT_EQ(Action_Data(button)->param, 8);
  EXPECT_EQ(Action_Data(button)->target, static_cast<uint16_t>(second->header.pageID));
  EXPECT_EQ(Action_Data(button)->url, kNullMemRef) << "the default address is not kept for a page link";

  // Choosing the URL keeps the address typed.
  EXPECT_EQ(Open(button, kPropertySheet_LinkButton,
                 [&](ScriptedDialogCall& call) {
                   call.Change(10, kPropLink_Kind, [](DialogControl& c) { c.value.index = kLinkChoice_URL; });
                   return 1;
                 }),
            1);
  EXPECT_EQ(Action_Data(button)->buttonType, kButton_LinkToURL);
  // The earlier page link kept no address, so choosing the URL has to create the text block. The
  // test stops here if there is none, because the next line reads through it.
  ASSERT_NE(Action_Data(button)->url, kNullMemRef);
  EXPECT_EQ(std::u16string(GMem_Ptr<char16_t>(Action_Data(button)->url)), u"https://drafton.example.org/");
}

TEST_F(PropertiesDialogTest, HideShowFadeFollowsIntoNewButtons) {
  // Confirming this page also changes the flags given to new buttons, and these live in gPrefs.
  // They are put back at the end so that other tests start with the usual ones.
  const int16_t saved = gPrefs.buttonFlags;
  const GObj show = Button(kButton_Show, {a});
  // The test can show the fade being switched off only if the button starts with it on.
  ASSERT_TRUE(Action_Data(show)->flags & kButtonFlag_Fade);
  EXPECT_EQ(Open(show, kPropertySheet_ShowHideButton,
                 [&](ScriptedDialogCall& call) {
                   // The button was made as a Show button, yet the page reports Toggle, because
                   // the toggle flag is part of the choice and not just the button type.
                   EXPECT_EQ(call.shown[7][kPropShowHide_Action].value.index, kShowHideChoice_Toggle);
                   call.Change(7, kPropShowHide_Fade, [](DialogControl& c) { c.value.index = 0; });
                   call.Change(7, kPropShowHide_Action, [](DialogControl& c) { c.value.index = kShowHideChoice_Hide; });
                   return 1;
                 }),
            1);
  EXPECT_EQ(Action_Data(show)->buttonType, kButton_Hide);
  // Choosing Hide has to change the type and clear the toggle flag too; left set, the button would
  // still be read as a toggle the next time the page is loaded.
  EXPECT_EQ(Action_Data(show)->flags & (kButtonFlag_Fade | kButtonFlag_Toggle), 0);
  EXPECT_EQ(Action_Data(Button(kButton_Show, {b}))->flags & kButtonFlag_Fade, 0) << "new buttons follow";
  gPrefs.buttonFlags = saved;
}

TEST_F(PropertiesDialogTest, CancellingTheIterationPageRestoresDepthAndImage) {
  const int32_t savedMaximum = gPrefs.iterationSamples;
  // The page takes its upper limit for the depth from this preference, so it is set to a known
  // number and restored when the test ends.
  gPrefs.iterationSamples = 1000;
  const GObj pre = PointAt(0, 0), post = PointAt(10, 0);
  // The third value is the starting depth, the 3 that the cancel must bring back.
  MapCreationData init{1, 1, 3, 0, 0, 7};
  uint16_t flags = 0;
  const GObj map = GObj_CreateFromRelation(IterateMap_C, &init, TestThread({pre, post}), kEmptyThread, 1, 0, &flags);
  ASSERT_NE(map, kNullMemRef);
  const GObj image = SketchTest::Make(IterateImage_C, {PointAt(5, 5), map});
  ASSERT_NE(image, kNullMemRef);
  // A preview at a greater depth needs room for more samples, so the capacity is noted to show
  // that a cancel undoes that growth too.
  const uint32_t capacity = IterateImage_Data(image)->sampleCapacity;
  EXPECT_EQ(PagesOf(image), (std::vector<int32_t>{0, 12}));
  EXPECT_EQ(Open(image, kPropertySheet_Iteration,
                 [&](ScriptedDialogCall& call) {
                   EXPECT_EQ(call.shown[12][kPropIteration_Depth].maximum, 1000);
                   // The depth is edited on the image's page but stored in the map. The preview
                   // writes to the map at once, so other objects that use the map would see it
                   // before the dialog closes.
                   call.Change(12, kPropIteration_Depth, [](DialogControl& c) { c.value.index = 9; });
                   EXPECT_EQ(Map_Data(map)->depth, 9u) << "previewed at once";
                   call.Change(12, kPropIteration_FinalOnly, [](DialogControl& c) { c.value.index = 1; });
                   EXPECT_EQ(Map_Data(map)->finalIterationOnly, 1u);
                   return 0;
                 }),
            0);
  // Depth and final-only were previewed one after the other, and the cancel has to undo both and
  // not just the latest.
  EXPECT_EQ(Map_Data(map)->depth, 3u);
  EXPECT_EQ(Map_Data(map)->finalIterationOnly, 0u);
  EXPECT_EQ(IterateImage_Data(image)->sampleCapacity, capacity);
  gPrefs.iterationSamples = savedMaximum;
}

TEST_F(PropertiesDialogTest, ParameterPagesKeepWhatIsNotANumber) {
  const GObj parameter = TestParameter(ScalarParameter_Genus, 2.0);
  double low = 0, high = 0;
  // Only the two ends of the range are wanted; the other results are declined with null pointers.
  Param_GetAnimationDefaults(parameter, &low, &high, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(Open(parameter, kPropertySheet_Parameter,
                 [&](ScriptedDialogCall& call) {
                   // The low end is not a number and has to be ignored by itself: the old low
                   // stays while the high end typed next to it is stored as 50.
                   call.Change(13, kPropParam_Low, [](DialogControl& c) { c.value.number = std::nan(""); });
                   call.Change(13, kPropParam_High, [](DialogControl& c) { c.value.number = 50; });
                   // The value sits on another page than the range. One confirm has to store both
                   // pages.
                   call.Change(5, kPropValue_ParamValue, [](DialogControl& c) { c.value.number = 4.5; });
                   return 1;
                 }),
            1);
  double low2 = 0, high2 = 0;
  Param_GetAnimationDefaults(parameter, &low2, &high2, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(low2, low);
  EXPECT_EQ(high2, 50);
  EXPECT_EQ(Param_GetValue(parameter), 4.5);
}

TEST_F(PropertiesDialogTest, ANewButtonStaysWhenTheDialogIsConfirmedOrCannotBeShown) {
  Select(a);
  const int32_t before = Dlg_Debug_TakePropertiesRequests(nullptr, nullptr);
  (void)before;
  // The answer is queued before the button is made, because construction with 1, 1 opens the
  // dialog before it returns.
  dialogs.Answer(kProperties, 0, [](ScriptedDialogCall& call) {
    EXPECT_FALSE(call.shown[0][kPropObject_Hidden].flags & kDlgControlFlag_Enabled) << "a new object stays shown";
    EXPECT_FALSE(call.shown[kPropertySheet_MoveButton].empty());
    return 1;
  });
  const GObj kept = Action_ConstructButton(kButton_Move, TestThread({a, b}), kEmptyThread, 1, 1);
  ASSERT_NE(kept, kNullMemRef);
  EXPECT_TRUE(GObj_IsListed(GObj_Deref(kept)));
  dialogs.Answer(kProperties, 0, [](ScriptedDialogCall&) { return 0; });
  // The cancelled button does not come back as a hidden or unlisted object: the construction
  // itself returns nothing, and callers have to expect that.
  EXPECT_EQ(Action_ConstructButton(kButton_Move, TestThread({a, b}), kEmptyThread, 1, 1), kNullMemRef)
      << "a cancel takes the new button away";

  // Without a properties window the program keeps what the command made.
  Port_SetDialogSessionHandler(nullptr);
  // With no handler the dialog cannot come up, which must not be taken for a cancel, or a program
  // without the window could never make a button. Nothing is reported either.
  const GObj unseen = Action_ConstructButton(kButton_Move, TestThread({a, b}), kEmptyThread, 1, 1);
  EXPECT_NE(unseen, kNullMemRef);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(PropertiesDialogTest, ThePropertiesCommandNeedsOneSelectedObject) {
  // Nothing is selected yet, and below two objects are. Both must be turned down with exactly one
  // assertion; taking the reports each time keeps the counts apart.
  UIC_ObjProperties_actionProc(0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  Select(a);
  Select(b);
  UIC_ObjProperties_actionProc(0);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  DeselectAll();
  Select(ab);
  dialogs.Answer(kProperties, 0, [&](ScriptedDialogCall& call) {
    EXPECT_EQ(call.shown[0][kPropObject_Target].value.handle, ab);
    // The maximum is the last place in a list counted from zero, so the segment's two end points
    // give 1.
    EXPECT_EQ(call.shown[0][kPropObject_Parents].maximum, 1) << "two parents";
    return 1;
  });
  UIC_ObjProperties_actionProc(0);
  // The list holds a single entry, so the two refused commands did not open a dialog either.
  EXPECT_EQ(dialogs.invoked, std::vector<int32_t>{kProperties});
}

// Every kind that has its pages runs the dialog end to end: each page loads, a change on each
// page is previewed or stored, a cancel restores and an OK with nothing changed changes
// nothing and reports nothing.
TEST_F(PropertiesDialogTest, EveryLandedKindRunsTheDialogEndToEnd) {
  const GObj c = PointAt(0, 50);
  const TestCoordSys cs = CoordSysAt(DPoint{300, 200}, 40, 40, kGridForm_Square);
  PathMarkerDefinition tick{0.5, 1, kPathMarkerStyle_Crossbar, 1, 0};
  uint16_t flags = 0;
  const GObj table = GObj_CreateFromRelation(UserTabulation_C, nullptr, TestThread({length}), kEmptyThread, 1, 0, &flags);
  // The objects are all built before the first dialog opens, so the undo heads compared in the
  // loop are not moved by construction.
  std::vector<std::pair<const char*, GObj>> objects = {
      {"point", a},
      {"segment", ab},
      {"circle", Build(Circle_C, {a, b})},
      {"polygon", Build(Polygon_C, {a, b, c})},
      {"measurement", length},
      {"calculation", Calculation({length}, {P(0)})},
      {"parameter", TestParameter(DistanceParameter_Genus, 3.0)},
      {"axis", cs.xAxis},
      {"coordinate system", cs.system},
      {"table", table},
      {"angle marker", Build(AngleMarker_Simple_C, {a, b, c})},
      {"path marker", BuildWith(PathMarker_C, &tick, {ab})},
      {"animate button", Button(kButton_Animate, {a})},
      {"move button", Button(kButton_Move, {a, b})},
      {"scroll button", Button(kButton_Scroll, {a})},
      {"show button", Button(kButton_Show, {a})},
      {"URL button", Button(kButton_LinkToURL, {})},
  };
  // Whatever the construction reported is dropped, so the check at the end of each object counts
  // only what its two dialogs reported.
  TestReports_TakeAssertions();
  for (const auto& [name, g] : objects) {
    SCOPED_TRACE(name);
    ASSERT_NE(g, kNullMemRef);
    const std::vector<int32_t> pages = PagesOf(g);
    // The cancel runs first with an opacity edit to take back, then the OK with no edit. Both
    // therefore expect the same undo head and the same opacity.
    for (const int answer : {0, 1}) {
      const MemRef undo = gSketch->undoHead;
      const float opacity = GObj_GetOpacity(g);
      EXPECT_EQ(Open(g, pages.back(),
                     [&](ScriptedDialogCall& call) {
                       // The open dialog has to show the same pages as the rule gives, and it
                       // opens on the last of them, the one most particular to the kind.
                       EXPECT_EQ(Pages(call), pages);
                       EXPECT_EQ(static_cast<DialogSheetTable*>(call.data)->firstSheet, pages.back());
                       call.Reload();
                       // Kinds without an opacity page have no controls there, and a change to a
                       // missing control could not be made. For the others 10 percent gives the
                       // cancel something to restore.
                       if (answer == 0 && !call.shown[kPropertySheet_Opacity].empty())
                         call.Change(kPropertySheet_Opacity, kPropOpacity_Percent,
                                     [](DialogControl& ctl) { ctl.value.number = 10; });
                       return answer;
                     }),
                answer);
      EXPECT_EQ(gSketch->undoHead, undo) << "nothing changed, nothing to undo";
      EXPECT_EQ(GObj_GetOpacity(g), opacity);
      EXPECT_TRUE(GObj_IsListed(GObj_Deref(g)));
    }
    EXPECT_TRUE(TestReports_TakeAssertions().empty());
  }
}

TEST_F(PropertiesDialogTest, MarkerAndAxisPagesStoreTheirChoices) {
  const GObj c = PointAt(0, 50);
  const GObj angle = Build(AngleMarker_Simple_C, {a, b, c});
  EXPECT_EQ(Open(angle, kPropertySheet_Marker,
                 [&](ScriptedDialogCall& call) {
                   // The page is shared with path markers, so an angle marker hides the tick
                   // style, which has no meaning for it.
                   EXPECT_FALSE(call.shown[2][kPropMarker_TickStyle].flags & kDlgControlFlag_Visible);
                   // The list of strokes counts from zero: place 2 stands for three marks.
                   call.Change(2, kPropMarker_Strokes, [](DialogControl& ctl) { ctl.value.index = 2; });
                   call.Change(2, kPropMarker_Definition, [](DialogControl& ctl) { ctl.value.index = 1; });
                   return 1;
                 }),
            1);
  EXPECT_EQ(AngleMarker_Data(angle)->markCount, 3);
  // The definition is not a field of the marker. Changing it gives the object another relation, so
  // code that keeps the old relation across the dialog would be out of date.
  EXPECT_EQ(GObj_Deref(angle)->relation, AngleMarker_DefinitionToConstraint(1));
  int32_t marks = 0, direction = 0;
  AngleMarker_GetDefaults(&marks, &direction, nullptr);
  EXPECT_EQ(marks, 3) << "new angle markers follow";

  PathMarkerDefinition tick{0.5, 1, kPathMarkerStyle_Crossbar, 1, 0};
  const GObj path = BuildWith(PathMarker_C, &tick, {ab});
  const MemRef before = gSketch->undoHead;
  EXPECT_EQ(Open(path, kPropertySheet_Marker,
                 [&](ScriptedDialogCall& call) {
                   // A crossbar looks the same from both ends, so the direction stays disabled
                   // until an arrow style is chosen, and it has to be enabled at once while the
                   // dialog is open.
                   EXPECT_FALSE(call.shown[2][kPropMarker_ArrowDirection].flags & kDlgControlFlag_Enabled);
                   call.Change(2, kPropMarker_TickStyle,
                               [](DialogControl& ctl) { ctl.value.index = kPathMarkerStyle_SolidArrow; });
                   EXPECT_TRUE(call.shown[2][kPropMarker_ArrowDirection].flags & kDlgControlFlag_Enabled)
                       << "an arrow has a direction";
                   // Place 1 in this list is stored as direction 0, so the place must not be
                   // copied into the marker as it is.
                   call.Change(2, kPropMarker_ArrowDirection, [](DialogControl& ctl) { ctl.value.index = 1; });
                   return 1;
                 }),
            1);
  EXPECT_EQ(PathMarker_Data(path)->def.style, kPathMarkerStyle_SolidArrow);
  EXPECT_EQ(PathMarker_Data(path)->def.direction, 0);
  EXPECT_NE(gSketch->undoHead, before) << "one undo step";
  // Confirming the page makes its choices the defaults for new path markers. They are reset so
  // that later tests do not inherit an arrow.
  PathMarker_DEBUG_ResetDefaults();

  // The sketch is set to the unit that disagrees with the choice made below, which is what brings
  // up the question about trigonometric functions.
  Sketch_SetAngleUnit(1);
  const TestCoordSys cs = CoordSysAt(DPoint{300, 200}, 40, 40, kGridForm_Square);
  // The refusal has to come first: it leaves the sketch at unit 1. Agreeing changes the unit to 0,
  // and a pass after that would no longer start with the disagreement.
  for (const int answer : {0, 1}) {
    TestReports_SetMessageBoxAnswer(answer);
    // Both passes store 1 in the axis, so it is put back to 0 each time; otherwise the second pass
    // would have nothing to change.
    AxisKind_SetTrigUnits(cs.xAxis, 0);
    EXPECT_EQ(Open(cs.xAxis, kPropertySheet_Axis,
                   [&](ScriptedDialogCall& call) {
                     call.Change(15, 0, [](DialogControl& ctl) { ctl.value.index = 1; });
                     return 1;
                   }),
              1);
    // The axis keeps the choice whatever the answer is. The answer decides only whether the
    // sketch's angle unit follows.
    EXPECT_EQ(Axis_Data(cs.xAxis)->trigUnits, 1);
    const auto boxes = TestReports_TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "asked once";
    EXPECT_EQ(boxes[0].title, u"Trigonometric Functions");
    EXPECT_EQ(Sketch_GetAngleUnit(), answer ? 0 : 1);
  }
  // The prepared answer would go on serving later message boxes, so it returns to 0.
  TestReports_SetMessageBoxAnswer(0);
}

}  // namespace
