// The Preferences command end to end through the scripted dialogs: what each form shows and
// where a confirmed dialog's settings go (the sketch, gPrefs or both), the controls that
// follow one another while the dialog is open, the reset to factory settings, the text
// styles dialog's save and restore, and the screen resolution that waits for a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "books/prefs.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/preferences_dialog.h"
#include "gobjdefs/text_methods.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_pref_pages.h"
#include "porvane/os/os_text.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/test_reports.h"

namespace {

// The comparison covers whole objects byte by byte, so a field added to SketchPrefs is checked
// without a change here. It also counts any padding, so both sides should descend from plain
// copies of the same settings.
bool SamePrefs(const SketchPrefs& a, const SketchPrefs& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Taking the boxes empties the record, so a test that calls this in a loop sees only the titles of
// its latest run. The order is the one in which the boxes were reported.
std::vector<std::u16string> Titles() {
  std::vector<std::u16string> titles;
  for (const auto& box : TestReports_TakeMessageBoxes()) titles.push_back(box.title);
  return titles;
}

// Each test scripts what the user does in the form, runs the command itself and then compares
// gPrefs and the sketch's own settings. The book and the sketch come from KindsTest, so that
// set-up has to run before anything here.
class PreferencesDialogTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    Sketch_RegisterFrontmost();
    // Building the sketch may itself count as a change. Clearing the mark lets the tests read
    // Book_IsModified as the effect of the dialog alone.
    Book_MarkModified(book, 0);
  }
  // Opens the dialog with the argument; the act runs while it is up.
  void Run(int32_t argument, int confirm, const std::function<void(ScriptedDialogCall&)>& act = {}) {
    // Arguments 1 and 2 both bring up the full form; they differ in the sheet it opens on. The
    // answer has to be queued before the command runs, and it holds act and confirm by reference,
    // so the command must use it up before Run returns.
    dialogs.Answer(argument ? kDialogKind_AllPreferences : kDialogKind_Preferences, 0, [&](ScriptedDialogCall& call) {
      if (act) act(call);
      return confirm;
    });
    UIC_Preferences_actionProc(argument);
  }
  // The change goes through call.Change and not straight into call.shown, so the sheet's handler
  // hears of it and can adjust other controls. Tests that read call.shown after a Set depend on
  // that.
  static void Set(ScriptedDialogCall& call, int32_t sheet, int32_t control, int32_t index) {
    call.Change(sheet, control, [index](DialogControl& c) { c.value.index = index; });
  }
  // The counterpart of Set for controls that hold a typed number, such as the opacity percentage,
  // the motion speed and the screen resolution.
  static void SetNumber(ScriptedDialogCall& call, int32_t sheet, int32_t control, double number) {
    call.Change(sheet, control, [number](DialogControl& c) { c.value.number = number; });
  }

  ScriptedDialogs dialogs;
};

TEST_F(PreferencesDialogTest, TheFormsShowTheirSheetsAndOpenWhereTheUserLeft) {
  struct Case {
    int32_t argument;
    int32_t leaveOn;  // the sheet on view when the user closes the dialog, -1 untouched
    int32_t expectedFirst;
  };
  // The plain form keeps a sheet of its own and the advanced one a sheet of its own.
  const Case cases[] = {{2, 0, kPrefSheet_System}, {0, 2, kPrefSheet_Units}, {0, -1, kPrefSheet_Text},  {1, -1, kPrefSheet_Export},
                        {1, 5, kPrefSheet_Export}, {1, -1, kPrefSheet_Sample}, {0, -1, kPrefSheet_Units},
                        {2, -1, kPrefSheet_System}};
  // The runs have to keep this order, because the sheet one run is left on decides where a later
  // one opens. Leaving the advanced form on 5, for example, is what makes the next run with
  // argument 1 open on kPrefSheet_Sample.
  for (const Case& c : cases) {
    Run(c.argument, 0, [&](ScriptedDialogCall& call) {
      EXPECT_EQ(call.helpTopic, 24);
      const auto* table = static_cast<const DialogSheetTable*>(call.data);
      EXPECT_EQ(table->firstSheet, c.expectedFirst) << c.argument;
      for (int32_t sheet = 0; sheet < kPrefSheetCount; ++sheet) {
        // The plain form has controls only for the sheets up to kPrefSheet_Tools; for the later
        // ones the array stays null. Code that walks the sheets must therefore test the pointer
        // before it uses one.
        const bool live = c.argument != 0 || sheet <= kPrefSheet_Tools;
        EXPECT_EQ(call.Array(sheet) != nullptr, live) << sheet;
        if (live) {
          EXPECT_EQ(call.shown[sheet].size(), static_cast<size_t>(DlgPref_GetSheetControlCount(sheet)));
        }
      }
      // Writing firstSheet stands for the user turning to another sheet. These runs are all
      // cancelled, so the remembered sheet does not depend on the settings being accepted.
      if (c.leaveOn >= 0) static_cast<DialogSheetTable*>(call.data)->firstSheet = c.leaveOn;
    });
  }
  // Closing the dialog has to clear the array pointers for each sheet, including those the plain
  // form never filled.
  for (int32_t sheet = 0; sheet < kPrefSheetCount; ++sheet) EXPECT_EQ(gPrefSheets.sheets[sheet], nullptr);
}

TEST_F(PreferencesDialogTest, AnUnknownOperationWarnsAndChangesNothing) {
  const Prefs before = gPrefs;
  // The handler is called directly here, with no dialog opened to fill the working copy. Making it
  // equal to gPrefs first gives the comparison at the end a known starting point.
  gPrefsEdit = gPrefs;
  DialogControl controls[5] = {};
  // The 77 is a marker: a handler that loaded the sheet in spite of the unknown operation would
  // overwrite it, and one that stored the sheet would disturb gPrefsEdit.
  controls[0].value.index = 77;
  EXPECT_EQ(UnitSheetHandler(7, controls), 0);
  const std::vector<RecordedAssertion> warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "Unhandled SheetOperation in UnitSheetHandler");
  EXPECT_EQ(controls[0].value.index, 77);
  EXPECT_EQ(std::memcmp(&gPrefsEdit, &before, sizeof before), 0);
}

TEST_F(PreferencesDialogTest, TheMenuItemOffersTheAdvancedFormWithShift) {
  for (const int32_t shift : {0, 1}) {
    UIC_SetMenuContext(shift);
    // The embellishment starts at 7 and the argument at -1, values the item must replace, so a
    // result it failed to write shows up as a failure.
    uint16_t text = 0, embellishment = 7, action = 0;
    int32_t argument = -1;
    EXPECT_EQ(UIC_Preferences_appProc(0, 0, &text, &embellishment, &action, &argument), 1);
    EXPECT_EQ(text, shift ? 163 : 162);
    // This argument is the one the command's action takes, so 0 leads to the plain form and 1 to
    // the advanced one.
    EXPECT_EQ(argument, shift);
    EXPECT_EQ(action, 36);
    EXPECT_EQ(embellishment, 0);
  }
  // The menu context outlives the test, so it goes back to the state without Shift.
  UIC_SetMenuContext(0);
}

TEST_F(PreferencesDialogTest, ThePlainFormForThisSketchChangesOnlyTheToolsFieldsOfGPrefs) {
  // The whole structure is copied so that the end of the test can show which fields moved and that
  // no other byte did.
  const Prefs before = gPrefs;
  Run(0, 1, [](ScriptedDialogCall& call) {
    EXPECT_EQ(gPrefApplyScope, kPrefApply_ThisSketch);
    EXPECT_EQ(gPrefHasCurrentSketch, 1);
    Set(call, kPrefSheet_Units, 0, kDistanceUnit_Inches);
    Set(call, kPrefSheet_Units, 3, 4);
    Set(call, kPrefSheet_Color, 3, 0);
    Set(call, kPrefSheet_Text, 3, 0);  // italic labels
    // The control holds a place in a list and not the stored value: place 2 comes out as a
    // selectionMagnetism of 9. The balloon choice below is stored as its place, 2.
    Set(call, kPrefSheet_Tools, 0, 2);
    Set(call, kPrefSheet_Tools, 1, 1);
    Set(call, kPrefSheet_Tools, 4, 2);
  });
  EXPECT_EQ(sketch->header.prefs.distanceUnit, kDistanceUnit_Inches);
  EXPECT_EQ(sketch->header.prefs.precision[1], 4);
  EXPECT_EQ(sketch->header.prefs.randomInteriors, 0);
  EXPECT_EQ(sketch->header.prefs.italicLabels, 0);
  EXPECT_TRUE(Book_IsModified(book));

  EXPECT_TRUE(SamePrefs(gPrefs.sketch, before.sketch)) << "new sketches keep their settings";
  EXPECT_EQ(gPrefs.selectionMagnetism, 9);
  EXPECT_EQ(gPrefs.doubleClickDeselection, 1);
  EXPECT_EQ(gPrefs.balloonContent, 2);
  // Starting from the old settings and changing just the three Tools fields turns the comparison
  // into a check of everything else in gPrefs as well.
  Prefs expected = before;
  expected.selectionMagnetism = 9;
  expected.doubleClickDeselection = 1;
  expected.balloonContent = 2;
  EXPECT_EQ(std::memcmp(&gPrefs, &expected, sizeof gPrefs), 0) << "nothing else of gPrefs changed";
}

TEST_F(PreferencesDialogTest, CancelLeavesEverythingAsItWas) {
  const Prefs before = gPrefs;
  const SketchPrefs own = sketch->header.prefs;
  // The edits reach three different targets: a setting of the sketch, a sample limit held in
  // gPrefs, and the screen resolution, which could also have brought up the restart message.
  Run(2, 0, [](ScriptedDialogCall& call) {
    Set(call, kPrefSheet_Units, 0, kDistanceUnit_Pixels);
    Set(call, kPrefSheet_Sample, 2, 300);
    SetNumber(call, kPrefSheet_System, 2, 400.0);
  });
  EXPECT_EQ(std::memcmp(&gPrefs, &before, sizeof gPrefs), 0);
  EXPECT_TRUE(SamePrefs(sketch->header.prefs, own));
  EXPECT_FALSE(Book_IsModified(book));
  EXPECT_TRUE(Titles().empty());
}

TEST_F(PreferencesDialogTest, BothAppliesEverywhereAndNewSketchesOnlyToGPrefs) {
  // The two scopes use different units on purpose. After the first pass both places hold inches,
  // so in the second a change to pixels shows in gPrefs, and would show in the sketch if it went
  // there too.
  for (const int32_t scope : {kPrefApply_Both, kPrefApply_NewSketches}) {
    const SketchPrefs own = sketch->header.prefs;
    const int32_t unit = scope == kPrefApply_Both ? kDistanceUnit_Inches : kDistanceUnit_Pixels;
    Run(0, 1, [&](ScriptedDialogCall& call) {
      // The dialog opens with the scope at this sketch whenever there is one, so the choice has to
      // be made while the dialog is up; a value set before the run would be replaced.
      gPrefApplyScope = scope;
      Set(call, kPrefSheet_Units, 0, unit);
    });
    EXPECT_EQ(gPrefs.sketch.distanceUnit, unit);
    if (scope == kPrefApply_Both)
      EXPECT_EQ(sketch->header.prefs.distanceUnit, unit);
    else
      EXPECT_TRUE(SamePrefs(sketch->header.prefs, own)) << "the sketch is not touched";
  }
}

TEST_F(PreferencesDialogTest, TheAdvancedFormForThisSketchKeepsTheGlobalSketchSettings) {
  const SketchPrefs global = gPrefs.sketch;
  Run(1, 1, [](ScriptedDialogCall& call) {
    Set(call, kPrefSheet_Units, 0, kDistanceUnit_Pixels);
    // The iteration sample count belongs to gPrefs and not to its sketch part. It is therefore
    // stored even though the scope is this sketch, while the unit chosen above reaches the sketch
    // alone.
    Set(call, kPrefSheet_Sample, 3, 1234);
  });
  EXPECT_EQ(gPrefs.iterationSamples, 1234);
  EXPECT_TRUE(SamePrefs(gPrefs.sketch, global));
  EXPECT_EQ(sketch->header.prefs.distanceUnit, kDistanceUnit_Pixels);
}

TEST_F(PreferencesDialogTest, TheColourSheetKeepsAFadeSpeedThatIsSwitchedOff) {
  struct Case {
    int32_t stored;
    int32_t check, slider;  // as loaded
    int32_t setCheck;       // what the user leaves the box at
    int32_t result;
  };
  // The sign says whether fading is on and the size is the speed, which the slider shows reversed
  // as 16 minus the speed. A stored 5 gives 16 - 5 = 11, and unchecking the box stores -5, so the
  // speed returns when the box is checked again. A stored 0 has no speed to keep and is shown at
  // 9, which is stored as 7 once fading is switched on.
  const Case cases[] = {{0, 0, 9, 1, 7}, {5, 1, 11, 1, 5}, {5, 1, 11, 0, -5}, {-7, 0, 9, 1, 7}, {-7, 0, 9, 0, -7}};
  for (const Case& c : cases) {
    sketch->header.prefs.traceFading = c.stored;
    Run(0, 1, [&](ScriptedDialogCall& call) {
      EXPECT_EQ(call.shown[kPrefSheet_Color][0].value.index, c.check) << c.stored;
      EXPECT_EQ(call.shown[kPrefSheet_Color][1].value.index, c.slider) << c.stored;
      Set(call, kPrefSheet_Color, 0, c.setCheck);
    });
    EXPECT_EQ(sketch->header.prefs.traceFading, c.result) << c.stored << " " << c.setCheck;
  }
}

TEST_F(PreferencesDialogTest, NewPolygonOpacityBelowATenthNeedsAFrame) {
  struct Case {
    double percent;
    int32_t framed;
    float opacity;
  };
  // Without a frame the opacity is raised to at least a tenth, so 5 percent becomes 0.1; with a
  // frame it stays 0.05 and even 0 is accepted. The upper end is held too: 250 percent is stored
  // as 1.0.
  const Case cases[] = {{5.0, 0, 0.1f}, {5.0, 1, 0.05f}, {35.0, 0, 0.35f}, {0.0, 1, 0.0f}, {250.0, 1, 1.0f}};
  for (const Case& c : cases) {
    Run(0, 1, [&](ScriptedDialogCall& call) {
      Set(call, kPrefSheet_Tools, 2, c.framed);
      SetNumber(call, kPrefSheet_Tools, 3, c.percent);
    });
    EXPECT_FLOAT_EQ(gPrefs.newPolygonOpacity, c.opacity) << c.percent << " " << c.framed;
    EXPECT_EQ(gPrefs.newPolygonBoundary, c.framed);
  }
  // The last case left an opacity of 1.0, which the sheet must show as 100 percent. This run is
  // cancelled because it only reads.
  Run(0, 0, [](ScriptedDialogCall& call) { EXPECT_DOUBLE_EQ(call.shown[kPrefSheet_Tools][3].value.number, 100.0); });
}

TEST_F(PreferencesDialogTest, TheBitmapScaleIsShownByItsPlace) {
  struct Case {
    int32_t stored, shown, set, result;
  };
  // Place n in the list stands for a scale of 2 to the power n, so 4 is shown at place 2 and 8 at
  // place 3. A stored 3 matches no place and is shown at 0. Places outside the list are held to
  // its ends: 9 gives 8 and -2 gives 1.
  const Case cases[] = {{4, 2, 2, 4}, {3, 0, 3, 8}, {8, 3, 9, 8}, {1, 0, -2, 1}};
  for (const Case& c : cases) {
    gPrefs.bitmapScale = c.stored;
    Run(1, 1, [&](ScriptedDialogCall& call) {
      EXPECT_EQ(call.shown[kPrefSheet_Export][1].value.index, c.shown) << c.stored;
      Set(call, kPrefSheet_Export, 1, c.set);
    });
    EXPECT_EQ(gPrefs.bitmapScale, c.result) << c.stored;
  }
}

TEST_F(PreferencesDialogTest, AMaximumBeingTypedLimitsBothSampleCounts) {
  Run(1, 1, [](ScriptedDialogCall& call) {
    EXPECT_EQ(call.shown[kPrefSheet_Sample][0].maximum, gPrefs.maxSamples);
    EXPECT_EQ(call.shown[kPrefSheet_Sample][2].maximum, 500000);
    EXPECT_EQ(call.shown[kPrefSheet_Sample][3].maximum, 400000);
    EXPECT_EQ(call.shown[kPrefSheet_Sample][3].minimum, 5);
    // Control 2 is the maximum for the two counts in controls 0 and 1. Their limits must follow at
    // once, before the dialog is confirmed, or the user could type a count the new maximum does
    // not allow. The lower limit of 20 stays.
    Set(call, kPrefSheet_Sample, 2, 300);
    EXPECT_EQ(call.shown[kPrefSheet_Sample][0].maximum, 300);
    EXPECT_EQ(call.shown[kPrefSheet_Sample][1].maximum, 300);
    EXPECT_EQ(call.shown[kPrefSheet_Sample][0].minimum, 20);
    // The 250 is inside the new limit and is kept as typed. The plot count is left alone, and at
    // 750 it has to come down to 300 when the dialog is confirmed.
    Set(call, kPrefSheet_Sample, 0, 250);
  });
  EXPECT_EQ(gPrefs.maxSamples, 300);
  EXPECT_EQ(gPrefs.locusSamples, 250);
  EXPECT_EQ(gPrefs.plotSamples, 300) << "750 is more than the maximum";
}

TEST_F(PreferencesDialogTest, TheSystemSheetFollowsTheDistanceUnit) {
  sketch->header.prefs.distanceUnit = kDistanceUnit_Centimeters;
  // With the saved resolution equal to the one in effect there is no restart pending, so the check
  // for no message boxes at the end tests the unit changes alone.
  gPrefs.savedResolution = gPrefs.screenResolution;
  const double resolution = gPrefs.screenResolution;
  Run(2, 1, [&](ScriptedDialogCall& call) {
    const std::vector<DialogControl>& system = call.shown[kPrefSheet_System];
    EXPECT_EQ(std::u16string(system[1].value.text), u"cm/sec");
    EXPECT_EQ(std::u16string(system[3].value.text), u"pix/cm");
    EXPECT_NEAR(system[2].value.number, resolution / 2.54, 1e-9);
    // The speed typed here has to survive two changes of unit. In inches it reads 2 / 2.54 =
    // 0.787, and in pixels the label changes again, yet what is stored at the end still stands for
    // 2 cm per second.
    SetNumber(call, kPrefSheet_System, 0, 2.0);
    Set(call, kPrefSheet_Units, 0, kDistanceUnit_Inches);
    EXPECT_NEAR(call.shown[kPrefSheet_System][0].value.number, 0.787, 0.0005);
    EXPECT_EQ(std::u16string(call.shown[kPrefSheet_System][1].value.text), u"inches/sec");
    EXPECT_EQ(std::u16string(call.shown[kPrefSheet_System][3].value.text), u"pix/inch");
    EXPECT_NEAR(call.shown[kPrefSheet_System][2].value.number, resolution, 1e-9);
    // With pixels as the unit only the speed is shown in pixels; the resolution keeps pixels per
    // inch, since pixels per pixel would say nothing.
    Set(call, kPrefSheet_Units, 0, kDistanceUnit_Pixels);
    EXPECT_EQ(std::u16string(call.shown[kPrefSheet_System][1].value.text), u"pix/sec");
    EXPECT_EQ(std::u16string(call.shown[kPrefSheet_System][3].value.text), u"pix/inch");
  });
  // 2 cm per second in pixels, as the motions count speed.
  EXPECT_NEAR(gPrefs.motionSpeedUnit * 3.0 / 0.033, 2.0 * resolution / 2.54, 1e-6);
  EXPECT_EQ(gPrefs.sketch.distanceUnit, kDistanceUnit_Centimeters) << "the advanced form keeps gPrefs' own units";
  EXPECT_EQ(sketch->header.prefs.distanceUnit, kDistanceUnit_Pixels);
  EXPECT_TRUE(Titles().empty());
}

TEST_F(PreferencesDialogTest, AChangedScreenResolutionWaitsForARestart) {
  // In inches the number typed is the resolution itself. In centimetres the sheet would show
  // pixels per centimetre, and the cases below would need converting.
  sketch->header.prefs.distanceUnit = kDistanceUnit_Inches;
  const int32_t inEffect = gPrefs.screenResolution;
  gPrefs.savedResolution = inEffect;
  struct Case {
    double typed;
    int32_t saved;
    bool told;
  };
  // A difference of up to one pixel per inch counts as no change, so neither + 1.0 nor - 0.6 is
  // saved. A larger one is rounded, + 20.4 being saved as + 20. Zero and negative numbers are
  // refused without a message.
  const Case cases[] = {{inEffect + 1.0, inEffect, false}, {inEffect - 0.6, inEffect, false},
                        {inEffect + 20.4, inEffect + 20, true}, {0.0, inEffect, false}, {-5.0, inEffect, false}};
  for (const Case& c : cases) {
    // The case that saves a new resolution would otherwise leave it for the next one, which
    // expects to start from the resolution in effect.
    gPrefs.savedResolution = inEffect;
    Run(2, 1, [&](ScriptedDialogCall& call) { SetNumber(call, kPrefSheet_System, 2, c.typed); });
    EXPECT_EQ(gPrefs.savedResolution, c.saved) << c.typed;
    EXPECT_EQ(gPrefs.screenResolution, inEffect) << "the resolution in effect stays for this run";
    EXPECT_EQ(Titles(), c.told ? std::vector<std::u16string>{u"Restart Needed"} : std::vector<std::u16string>{})
        << c.typed;
  }
}

TEST_F(PreferencesDialogTest, TheCodePageListKeepsAnEncodingTheUserDidNotChoose) {
  ASSERT_GT(PrefSystemPage_CodePageCount(), 1);
  const int32_t second = PrefSystemPage_CodePageAtIndex(1);
  EXPECT_EQ(PrefSystemPage_IndexOfCodePage(second), 1);
  // Indexes below the list and past its end are both accepted and lead to the same code page, so a
  // bad index from the control cannot read outside the list.
  EXPECT_EQ(PrefSystemPage_CodePageAtIndex(-1), PrefSystemPage_CodePageAtIndex(PrefSystemPage_CodePageCount()));

  gPrefs.oldDocumentEncoding = kTextEncoding_UTF16;  // offered by no entry
  gPrefs.encodingOverride = 0;
  // Only the override box is touched in this run. The list has no entry for the stored encoding,
  // so storing whatever it happens to show would lose the setting.
  Run(2, 1, [](ScriptedDialogCall& call) {
    EXPECT_EQ(call.shown[kPrefSheet_System][5].flags & kDlgControlFlag_Enabled, 0) << "disabled without the override";
    Set(call, kPrefSheet_System, 6, 1);
  });
  EXPECT_EQ(gPrefs.oldDocumentEncoding, kTextEncoding_UTF16);
  EXPECT_EQ(gPrefs.encodingOverride, 1);
  // The override saved by the first run now enables the list, and a place chosen in it does
  // replace the encoding.
  Run(2, 1, [](ScriptedDialogCall& call) {
    EXPECT_NE(call.shown[kPrefSheet_System][5].flags & kDlgControlFlag_Enabled, 0);
    Set(call, kPrefSheet_System, 5, 1);
  });
  EXPECT_EQ(gPrefs.oldDocumentEncoding, second);
}

TEST_F(PreferencesDialogTest, ResetAllPreferencesReachesGPrefsAndTheSketch) {
  // Values away from the factory ones are put into gPrefs and into the sketch separately, so a
  // reset that reached only one of them would fail. The launch count is there to show what a reset
  // leaves alone.
  gPrefs.locusSamples = 1000;
  gPrefs.launchCount = 41;
  gPrefs.sketch.distanceUnit = kDistanceUnit_Inches;
  sketch->header.prefs.italicLabels = 0;
  sketch->header.prefs.colors[kColorSlot_Points] = 0x123456;
  const int32_t inEffect = gPrefs.screenResolution;
  OS_SetDocumentColorTable(OS_GetDefaultColorTable());
  GMem_Ptr<OS_Color>(OS_GetDocumentColorTable())[1] = 0x010203;  // an edited menu colour
  Run(2, 1, [](ScriptedDialogCall& call) {
    // The address is kept to prove that the reset refills the arrays in place; the dialog still
    // holds pointers to them while it is open.
    const DialogControl* system = call.Array(kPrefSheet_System);
    Set(call, kPrefSheet_Text, 0, 0);
    EXPECT_EQ(DlgPref_RestoreFactoryDefaults(), 1);
    // The reset was called directly and not through a control, so the shown copies have to be read
    // again before they are checked.
    call.Reload();
    EXPECT_EQ(call.Array(kPrefSheet_System), system) << "the arrays keep their places";
    EXPECT_EQ(gPrefApplyScope, kPrefApply_Both);
    EXPECT_EQ(static_cast<const DialogSheetTable*>(call.data)->firstSheet, kPrefSheet_System);
    EXPECT_EQ(call.shown[kPrefSheet_Text][0].value.index, 1);
  });
  // The expected settings start from gPrefs because a reset that is not full leaves some fields,
  // the launch count among them, as they are.
  Prefs factory = gPrefs;
  Prefs_SetToFactoryDefaults(&factory, 0);
  EXPECT_TRUE(SamePrefs(gPrefs.sketch, factory.sketch));
  EXPECT_TRUE(SamePrefs(sketch->header.prefs, factory.sketch));
  EXPECT_EQ(gPrefs.locusSamples, 500);
  EXPECT_EQ(gPrefs.launchCount, 41) << "a reset is not a full one";
  EXPECT_EQ(gPrefs.screenResolution, inEffect);
  const MemRef defaults = OS_GetDefaultColorTable();
  EXPECT_EQ(GMem_Ptr<OS_Color>(OS_GetDocumentColorTable())[1], GMem_Ptr<OS_Color>(defaults)[1]);
  // This table was fetched just for the comparison, so the test disposes of it.
  GMem_DisposeHandle(defaults);
  Titles();  // a desktop resolution other than the one in effect asks for a restart
}

TEST_F(PreferencesDialogTest, WithoutADocumentEverythingGoesToGPrefs) {
  // The sketch has to stop being the active one before it is disposed of. Afterwards the fixture's
  // pointer and both frontmost pointers are cleared, or the command and the tear-down would find a
  // sketch that is gone.
  Sketch_activate(nullptr, nullptr);
  sketch->book = nullptr;
  Sketch_Dispose(sketch);
  sketch = nullptr;
  gFrontmostSketch = nullptr;
  gFrontmostBook = nullptr;
  Run(0, 1, [](ScriptedDialogCall& call) {
    EXPECT_EQ(gPrefApplyScope, kPrefApply_NewSketches);
    EXPECT_EQ(gPrefHasCurrentSketch, 0);
    Set(call, kPrefSheet_Units, 2, kAngleUnit_Radians);
    Set(call, kPrefSheet_Tools, 6, 0);
  });
  EXPECT_EQ(gPrefs.sketch.angleUnit, kAngleUnit_Radians);
  EXPECT_EQ(gPrefs.inkWidth, 0);
}

int gRebuilds = 0;
// The method is held as a plain function pointer, so the lambda can capture nothing and has to
// count in a global.
const MetaTextMethods kCountingText = {nullptr, [](GObj) { ++gRebuilds; }};

TEST_F(PreferencesDialogTest, ItalicLabelsChangedRemeasureLabelsAndRebuildTexts) {
  ProcOverrides overrides;
  overrides.Kind(PointKind).textMethods = &kCountingText;
  const GObj p = PointAt(10, 10);
  Label_ShowLabel(p, 1, nullptr, 1);
  // The sketch starts with italic labels on, so the first run confirms without a change and the
  // second switches them off. The other order would change the setting twice and never test the
  // unchanged case.
  for (const int32_t italic : {1, 0}) {
    gRebuilds = 0;
    // No measurement would give this width, so finding it afterwards means the label was not
    // measured again.
    GObj_Deref(p)->labelSize[0] = 12345;  // a width measured with the old setting
    Run(0, 1, [&](ScriptedDialogCall& call) { Set(call, kPrefSheet_Text, 3, italic); });
    EXPECT_EQ(GObj_Deref(p)->labelSize[0] == 12345, italic == 1) << italic;
    EXPECT_EQ(gRebuilds, italic == 1 ? 0 : 1);
  }
}

TEST_F(PreferencesDialogTest, TheTextStylesDialogRestoresOrOnlyTakesTheScopeBack) {
  Run(0, 1, [](ScriptedDialogCall& call) {
    DialogControl* text = call.Array(kPrefSheet_Text);
    const MemRef block = text[7].value.handle;
    ASSERT_NE(block, kNullMemRef);
    DlgPrefTextSheetRecord contents{};
    // The styles are copied into the record, so edits to it leave the sheet's block alone until
    // the result is handed back.
    DlgPref_GetTextStyleDialogContents(text, &contents);
    EXPECT_EQ(contents.applyScope, kPrefApply_ThisSketch);
    EXPECT_EQ(std::memcmp(contents.styles, GMem_Ptr<MFS_Style>(block), sizeof contents.styles), 0);

    // Cancelled: the dialog's own boxes changed the scope, which goes back.
    gPrefApplyScope = kPrefApply_Both;
    contents.styles[1].attr[2] = 77;
    DlgPref_SetTextStyleDialogResult(text, &contents, 0);
    EXPECT_EQ(gPrefApplyScope, kPrefApply_ThisSketch);
    EXPECT_NE(GMem_Ptr<MFS_Style>(block)[1].attr[2], 77);

    // Confirmed: controls and styles come back, into the sheet's own block.
    contents.controls[4].value.index = 1;
    contents.controls[7].value.handle = 0;
    // The handle in the record was cleared on purpose. The sheet must keep its own block and copy
    // the styles into it; taking the handle over would lose the block.
    DlgPref_SetTextStyleDialogResult(text, &contents, 1);
    EXPECT_EQ(text[7].value.handle, block);
    EXPECT_EQ(GMem_Ptr<MFS_Style>(block)[1].attr[2], 77);
    EXPECT_EQ(text[4].value.index, 1);
  });
  EXPECT_EQ(sketch->header.prefs.textStyles[1].attr[2], 77);
  EXPECT_EQ(sketch->header.prefs.yEqualsFunctions, 1);
}

TEST_F(PreferencesDialogTest, NoMemoryForTheStyleCopyKeepsTheDialogClosed) {
  const Prefs before = gPrefs;
  // The four arrays come first, then the style copy.
  gMemStressCountdown = 4;
  // The action is called directly because no dialog is expected; Run would queue an answer that
  // nobody uses.
  UIC_Preferences_actionProc(0);
  // Switching the forced failure off before the checks keeps it from striking an allocation in the
  // tear-down or in a later test.
  gMemStressCountdown = 0;
  EXPECT_TRUE(dialogs.invoked.empty());
  EXPECT_EQ(std::memcmp(&gPrefs, &before, sizeof gPrefs), 0);
  for (int32_t sheet = 0; sheet < kPrefSheetCount; ++sheet) EXPECT_EQ(gPrefSheets.sheets[sheet], nullptr);
}

}  // namespace
