// The sheet protocol: sheets that apply are made from their templates and loaded, the
// contents-changed answer decides whether the shown controls are reloaded, the ending
// confirms or cancels every live sheet, a refused array opens nothing; the dialog log, user
// string lists and the quantities dialogs show as notation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/dialog_debug_log.h"
#include "dialogs/dialog_quantities.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/dlg_item.h"
#include "gobjdefs/genus_table.h"
#include "dialogs/user_string_list.h"
#include "labels/label.h"
#include "mfs/mfs_node.h"
#include "porvane/memory/gmem.h"
#include "sketch/roles.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/scripted_dialogs.h"
#include "support/test_reports.h"

namespace {

// A model of two values; sheet 0 edits the first and shows the second as twice it, sheet 2
// edits the second; sheet 1 never applies.
struct Model {
  int32_t first = 3;
  int32_t second = 10;
  // Both handlers append here before they act, so the list keeps the exact call order across
  // sheets and also shows operations, such as Cancel, that change no value.
  std::vector<std::pair<int32_t, int32_t>> operations;  // sheet, operation
};

// Only the first control carries the Enabled flag; the second is visible but derived, so nothing
// typed by the user has to be read back from it. The 500 is the maximum that the first test looks
// for as proof that the template was run.
void FirstTemplate(DialogControl* c) {
  c[0] = {kDlgControl_Integer, kDlgControlFlag_Enabled | kDlgControlFlag_Visible, 0, {}, 500, 20};
  c[1] = {kDlgControl_Integer, kDlgControlFlag_Visible, 0, {}, 1000, 0};
}
// Load copies the model out to the controls, so a first value of 3 shows 3 and 6. Confirm copies
// back c[0] alone, because c[1] can be worked out again from it. Cancel falls through both
// branches: it is recorded and the model stays as it was.
void FirstHandler(DialogControl* c, int32_t operation, void* data) {
  auto* model = static_cast<Model*>(data);
  model->operations.emplace_back(0, operation);
  if (operation == kSheetOp_Load) {
    c[0].value.index = model->first;
    c[1].value.index = 2 * model->first;
  } else if (operation == kSheetOp_Confirm) {
    model->first = c[0].value.index;
  }
}
// Follows the same contract as FirstHandler for a single value. It logs itself as sheet 2, its
// index in kSheets, not as the second sheet in use.
void SecondHandler(DialogControl* c, int32_t operation, void* data) {
  auto* model = static_cast<Model*>(data);
  model->operations.emplace_back(2, operation);
  if (operation == kSheetOp_Load) c[0].value.index = model->second;
  if (operation == kSheetOp_Confirm) model->second = c[0].value.index;
}
void SecondTemplate(DialogControl* c) { c[0] = {kDlgControl_Integer, kDlgControlFlag_Visible, 0, {}, 99, 0}; }
// Fails the test from inside the handler, so a stray Load, Confirm or Cancel on sheet 1 is caught
// even if no expectation looks for it.
void NeverHandler(DialogControl*, int32_t, void*) { ADD_FAILURE() << "a sheet that does not apply was run"; }

// The position in this table is the sheet number used for kApplies, firstSheet and table.sheets.
// The leading number matches the controls the template writes, 2 for FirstTemplate and 1 for
// SecondTemplate, so a template that gains a control needs its number raised too.
const SheetTableEntry kSheets[] = {{2, FirstHandler, FirstTemplate}, {1, NeverHandler, nullptr},
                                   {1, SecondHandler, SecondTemplate}};
// Runs parallel to kSheets and must keep the same length and order. The 0 in the middle leaves
// sheet 1 without an array, which its null template relies on.
const uint8_t kApplies[] = {1, 0, 1};

// The controller's answer to a change: sheet 0's second control follows its first; the
// answer is whether the controls must be shown again.
int gReloadAnswer = 0;
// Changed ignores its argument and reaches the arrays through this pointer, so Run has to set it
// before the dialog opens. It points into the fixture and is good only while that test runs.
DialogSheetTable* gTable = nullptr;
// Updates the arrays whatever it returns; the answer only says whether the screen must catch up.
// With 40 typed in sheet 0, its second control becomes 80 and the value on sheet 2 goes from 10 to
// 11.
int Changed(void*) {
  gTable->sheets[0][1].value.index = 2 * gTable->sheets[0][0].value.index;
  gTable->sheets[2][0].value.index += 1;
  return gReloadAnswer;
}

class DialogSheetsTest : public KindsTest {
 protected:
  // Opens on sheet 2 unless told otherwise and hands back the dialog's result: 1 after a
  // confirmation, 0 after a cancel or when an array could not be made.
  int Run(Model* model, int32_t firstSheet = 2) {
    gTable = &table;
    return Dlg_RunSheetDialog(kDialogKind_Properties, &table, kSheets, 3, kApplies, firstSheet, Changed, 0, 1, model,
                              "controlsArray");
  }
  // Zeroed at the start, so every sheet pointer is null before a run; the tests expect them to be
  // null again afterwards.
  DialogSheetTable table{};
  ScriptedDialogs dialogs;
};

// Both answers must end with the same model, since Confirm reads the arrays and not what was last
// shown.
TEST_F(DialogSheetsTest, TheChangeAnswerDecidesWhetherTheShownControlsAreReloaded) {
  for (const int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    gReloadAnswer = answer;
    Model model;
    dialogs.Answer(kDialogKind_Properties, 0, [&](ScriptedDialogCall& call) {
      EXPECT_EQ(static_cast<DialogSheetTable*>(call.data)->firstSheet, 2);
      EXPECT_TRUE(call.shown[1].empty()) << "sheet 1 does not apply";
      EXPECT_EQ(call.shown[0][0].value.index, 3);
      EXPECT_EQ(call.shown[0][1].value.index, 6);
      EXPECT_EQ(call.shown[0][0].maximum, 500) << "made from its template";
      // Changing a control also runs Changed, so from here the arrays hold 40, 80 and 11 in both
      // passes. The checks below separate what the arrays hold from what is displayed.
      call.Change(0, 0, [](DialogControl& c) { c.value.index = 40; });
      // Answering 0 leaves what the user sees; 1 shows every live sheet from its array.
      EXPECT_EQ(call.reloads, answer);
      EXPECT_EQ(call.shown[0][1].value.index, answer ? 80 : 6);
      EXPECT_EQ(call.shown[2][0].value.index, answer ? 11 : 10);
      EXPECT_EQ(call.shown[0][0].value.index, 40) << "the typing stays either way";
      return 1;
    });
    ASSERT_EQ(Run(&model), 1);
    EXPECT_EQ(model.first, 40);
    // Confirmed as 11 even in the pass where the screen still showed 10.
    EXPECT_EQ(model.second, 11);
    // Every sheet that applies is loaded before the dialog opens and confirmed after it closes, in
    // ascending sheet order. Sheet 1 leaves no entry.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {0, kSheetOp_Load}, {2, kSheetOp_Load}, {0, kSheetOp_Confirm}, {2, kSheetOp_Confirm}};
    EXPECT_EQ(model.operations, expected);
    for (const DialogControl* sheet : table.sheets) EXPECT_EQ(sheet, nullptr) << "the arrays are freed";
  }
}

TEST_F(DialogSheetsTest, CancelDiscardsAndARefusedArrayOpensNothing) {
  Model model;
  dialogs.Answer(kDialogKind_Properties, 0, [](ScriptedDialogCall& call) {
    call.Change(2, 0, [](DialogControl& c) { c.value.index = 50; });
    return 0;
  });
  EXPECT_EQ(Run(&model), 0);
  EXPECT_EQ(model.second, 10);
  // Sheets are ended in ascending order, so the last entry belongs to sheet 2. The 50 typed there
  // never reached the model because only Confirm writes back.
  EXPECT_EQ(model.operations.back(), std::make_pair(2, static_cast<int32_t>(kSheetOp_Cancel)));

  // The second sheet's array is refused: the first is freed and no dialog shows.
  model.operations.clear();
  // The countdown refuses the second allocation from here. Sheet 0 takes the first and sheet 1
  // needs none, so the refusal lands on sheet 2's array. It is set back to 0 afterwards so that
  // later allocations succeed.
  gMemStressCountdown = 2;
  EXPECT_EQ(Run(&model), 0);
  gMemStressCountdown = 0;
  // The one entry is the cancelled run above; a second would mean that a dialog opened without all
  // its arrays.
  EXPECT_EQ(dialogs.invoked.size(), 1u);
  for (const DialogControl* sheet : table.sheets) EXPECT_EQ(sheet, nullptr);
  EXPECT_EQ(model.first, 3);
}

TEST_F(DialogSheetsTest, HandlerContractsNameTheHandler) {
  Dlg_UnhandledSheetOperation("AxisSheetHandler");
  auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "Unhandled SheetOperation in AxisSheetHandler");
  // A real array passes the check and reports nothing. The warning from the call above was already
  // taken, so the list must be empty here.
  DialogControl one{};
  EXPECT_TRUE(Dlg_CheckSheetArray(&one, "dlg_prop: LabelSheetHandler found a NULL array pointer."));
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(DialogSheetsTest, TheLogNamesTheDialogAndTheSheetItOpensOn) {
  const std::string log = std::string(Test_PrivateFolder()) + "/Documents/FGX_LOG.TXT";
  // The sheet name depends on the dialog as well as the number: 15 gives Axis Sheet in Properties,
  // and 6 gives System Sheet in the preferences dialog below.
  table.firstSheet = 15;
  DialogDebugLog(kDialogKind_Properties, kDlgLog_Invoked, &table);
  table.firstSheet = 6;
  DialogDebugLog(kDialogKind_AllPreferences, kDlgLog_Invoked, &table);
  // What the last argument points to changes with the event: a sheet table for these Invoked
  // calls, the page's name for a Page entry.
  DialogDebugLog(-1, kDlgLog_Page, "Color");
  DialogDebugLog(kDialogKind_UnivariateColorization, kDlgLog_Cancelled, nullptr);
  // No dialog is known by 23, so this call has to raise the single warning checked at the end.
  DialogDebugLog(23, kDlgLog_Invoked, nullptr);
  const std::string text = Test_ReadFile(log);
  for (const char* expected : {"Dlg Invoked", "Properties", "Axis Sheet", "System Sheet", "Dlg Page", "Color",
                               "Dlg Cancelled", "UnivariateColorization"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "DialogDebugLog called to invoke an unknown dialog.");
}

TEST_F(DialogSheetsTest, AUserStringListStartsNumberedEmptyAndOnItsFirstEntry) {
  UserStringList list{};
  ASSERT_EQ(UserStringList_New(&list, 3), 1);
  EXPECT_EQ(list.count, 3);
  // The current entry counts from 1, like the tags, while the arrays are indexed from 0; entry 1
  // is strings[0].
  EXPECT_EQ(list.current, 1);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(list.tags[i], i + 1);
    EXPECT_EQ(list.strings[i][0], u'\0');
  }
  EXPECT_EQ(list.clientData, nullptr);
  UserStringList_Dispose(&list);
  EXPECT_EQ(list.count, 0);

  // Refused tags free the strings and leave the list as it was.
  UserStringList kept{};
  // A marker value: a failed call that wrote to the list before all its memory was secured would
  // overwrite the 7.
  kept.count = 7;
  // The strings are allocated first and the tags second, so a countdown of 2 lets the strings
  // through and refuses the tags.
  gMemStressCountdown = 2;
  EXPECT_EQ(UserStringList_New(&kept, 3), 0);
  gMemStressCountdown = 0;
  EXPECT_EQ(kept.count, 7);
}

TEST_F(DialogSheetsTest, MarkedRolesAreShownAsNotation) {
  EXPECT_EQ(Dlg_GetMFSQuantity(kDlgQuantity_Ratio, nullptr), kNullMemRef) << "no ratio marked";
  EXPECT_EQ(Dlg_GetMFSQuantity(kDlgQuantity_Center, nullptr), kNullMemRef);
  EXPECT_EQ(Dlg_GetMFSQuantity(kDlgQuantity_VectorStart, nullptr), kNullMemRef);

  const GObj a = PointAt(0, 0), b = PointAt(30, 0), c = PointAt(0, 40);
  // The labels give the notation letters to show, which the text searches below depend on.
  Label_SetUserLabelString(a, u"A", 0);
  Label_SetUserLabelString(b, u"B", 0);
  Label_SetUserLabelString(c, u"C", 0);
  Role_MarkObject(kRole_Center, a, kNullMemRef, 0);
  MemRef shown = Dlg_GetMFSQuantity(kDlgQuantity_Center, nullptr);
  ASSERT_NE(shown, kNullMemRef);
  EXPECT_NE(MFS_PlainText(shown).find("About Center"), std::string::npos) << MFS_PlainText(shown);
  EXPECT_NE(MFS_PlainText(shown).find("A"), std::string::npos);
  // The returned expression belongs to the caller, so each non-null result is disposed of before
  // the variable is used again.
  MFS_DisposeSubexpression(shown);

  // A ratio by three points reads AC over AB: %1 the third point, %2 the second, %3 the first.
  Role_MarkObject(kRole_RatioFirstPoint, c, kNullMemRef, 0);
  // With these marks %1 is A, %2 is B and %3 is C.
  Role_MarkObject(kRole_RatioSecondPoint, b, kNullMemRef, 0);
  Role_MarkObject(kRole_RatioThirdPoint, a, kNullMemRef, 0);
  shown = Dlg_GetMFSQuantity(kDlgQuantity_Ratio, nullptr);
  ASSERT_NE(shown, kNullMemRef);
  EXPECT_NE(MFS_Describe(shown).find("frac"), std::string::npos) << MFS_Describe(shown);
  MFS_DisposeSubexpression(shown);

  EXPECT_EQ(Dlg_GetMFSQuantity(14, nullptr), kNullMemRef);
  auto warnings = TestReports_TakeAssertions();
  // The one warning comes from request 14. The three requests made before anything was marked
  // returned null without a warning, so an absent mark is a normal answer and an unknown request
  // is not.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "Dlg_Tran_GetCurrentMarkAsMFS() called with unknown or non-existing iRequestedMark.");
}

TEST_F(DialogSheetsTest, ThePlottingDialogsShowTheObjectsTheirControlsHold) {
  const GObj value = TestParameter(ScalarParameter_Genus, 2);
  DlgItem items[5] = {};
  // PlotPointsX reads its object from the item at index 2; the other items stay zeroed.
  items[2].SetWord(value);
  MemRef shown = Dlg_GetMFSQuantity(kDlgQuantity_PlotPointsX, items);
  ASSERT_NE(shown, kNullMemRef);
  EXPECT_FALSE(MFS_PlainText(shown).empty());
  MFS_DisposeSubexpression(shown);
  // A control that holds nothing shows nothing, with a warning.
  items[2].SetWord(kNullMemRef);
  for (const int32_t request : {kDlgQuantity_PlotPointsY, kDlgQuantity_CurveX, kDlgQuantity_CurveY}) {
    EXPECT_EQ(Dlg_GetMFSQuantity(request, items), kNullMemRef) << request;
    // Taking the warnings inside the loop empties the list, so each request is held to exactly one
    // of its own.
    const auto warnings = TestReports_TakeAssertions();
    ASSERT_EQ(warnings.size(), 1u) << request;
    EXPECT_EQ(warnings[0].message, "Dlg_GetMFSQuantity(PlotPointsValueX) called when no mark is available.");
  }
  // The domain of a plot needs a sampler on the Object page.
  DialogSheetTable sheets{};
  DialogControl object[1] = {};
  // The handle is a parameter, not a sampler, so the request is turned down with one warning. The
  // control array lives on the stack and the table only borrows it.
  object[0].value.handle = value;
  sheets.sheets[0] = object;
  EXPECT_EQ(Dlg_GetMFSQuantity(kDlgQuantity_DomainBetweenEndpoints, &sheets), kNullMemRef);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

}  // namespace
