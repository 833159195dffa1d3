/*
 * Answers the port's dialog and calculator seams from two queues that the test fills beforehand,
 * each taken strictly in order. An invocation without an answer fails the test and returns 0, and
 * answers left over fail it when the object ends. During a dialog the test's function works on a
 * call record whose shown controls are copies, kept in step with the live arrays by Change and
 * Reload.
 */
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include "dialogs/dialog_sheets.h"
#include "port/system/port_seams.h"

namespace {

bool HasSheets(const ScriptedDialogCall& call) { return Dlg_KindHasSheets(call.kind); }

}  // namespace

DialogControl* ScriptedDialogCall::Array(int32_t sheet) const {
  if (!HasSheets(*this)) return sheet == 0 ? static_cast<DialogControl*>(data) : nullptr;
  return static_cast<DialogSheetTable*>(data)->sheets[sheet];
}

void ScriptedDialogCall::Reload() {
  // A property sheet may have rebuilt its pages (a retarget): the shown pages follow its table.
  if (HasSheets(*this)) {
    const auto* table = static_cast<const DialogSheetTable*>(data);
    shown.resize(static_cast<size_t>(table->sheetCount));
    for (int32_t i = 0; i < table->sheetCount; ++i)
      shown[i].resize(table->sheets[i] ? static_cast<size_t>(table->controlCounts[i]) : 0);
  }
  for (size_t sheet = 0; sheet < shown.size(); ++sheet) {
    const DialogControl* array = Array(static_cast<int32_t>(sheet));
    if (!array) {
      shown[sheet].clear();
      continue;
    }
    // The number of controls copied is the size the sheet already has, so shown must be sized
    // before a reload.
    shown[sheet].assign(array, array + shown[sheet].size());
  }
}

void ScriptedDialogCall::Change(int32_t sheet, int32_t control, const std::function<void(DialogControl&)>& edit) {
  ASSERT_LT(static_cast<size_t>(sheet), shown.size());
  ASSERT_LT(static_cast<size_t>(control), shown[sheet].size());
  edit(shown[sheet][control]);
  // The dialog reads every shown control back before telling the controller.
  for (size_t s = 0; s < shown.size(); ++s) {
    DialogControl* array = Array(static_cast<int32_t>(s));
    // Only the value is read back. Any other field that the edit touched stays in the shown copy,
    // and the next reload overwrites it.
    for (size_t c = 0; array && c < shown[s].size(); ++c) array[c].value = shown[s][c].value;
  }
  // A zero answer leaves the shown controls as they are, even if the procedure wrote to the
  // arrays.
  if (contentsChanged && contentsChanged(data)) {
    ++reloads;
    Reload();
  }
}

ScriptedDialogs::ScriptedDialogs() {
  // The handler holds this object's address, which is why the class cannot be copied and the
  // destructor takes both handlers out.
  Port_SetDialogSessionHandler([this](const Port_DialogInvocation& invocation) {
    invoked.push_back(invocation.type);
    if (m_pending.empty()) {
      ADD_FAILURE() << "dialog " << invocation.type << " shown without a scripted answer";
      return 0;
    }
    // Taken off the queue before it is played, so a dialog opened from within this one gets the
    // next answer.
    Pending next = std::move(m_pending.front());
    m_pending.pop_front();
    // A wrong kind fails the test, but the answer is still used up and played.
    EXPECT_EQ(invocation.type, next.kind);
    ScriptedDialogCall call{invocation.type, invocation.dialogData, invocation.contentsChanged,
                            invocation.helpTopic, invocation.flag, {}, 0};
    if (Dlg_KindHasSheets(invocation.type)) {
      const auto* table = static_cast<const DialogSheetTable*>(invocation.dialogData);
      // A null sheet still gets an entry, an empty one, so that indices in shown match those of
      // the table.
      for (int32_t i = 0; i < table->sheetCount; ++i)
        call.shown.emplace_back(table->sheets[i] ? static_cast<size_t>(table->controlCounts[i]) : 0);
    } else {
      call.shown.emplace_back(static_cast<size_t>(next.controlCount));
    }
    call.Reload();
    // An answer without a function counts as Cancel.
    return next.act ? next.act(call) : 0;
  });
  Port_SetCalculatorHandler([this](int32_t title, int32_t help) {
    calculators.emplace_back(title, help);
    if (m_calculators.empty()) {
      ADD_FAILURE() << "calculator shown without a scripted answer";
      return 0;
    }
    // As with dialogs, the answer leaves the queue before it runs.
    CalculatorAct act = std::move(m_calculators.front());
    m_calculators.pop_front();
    return act ? act(title, help) : 0;
  });
}

ScriptedDialogs::~ScriptedDialogs() {
  Port_SetDialogSessionHandler(nullptr);
  Port_SetCalculatorHandler(nullptr);
  EXPECT_TRUE(m_pending.empty()) << m_pending.size() << " scripted dialogs never shown";
  EXPECT_TRUE(m_calculators.empty()) << m_calculators.size() << " scripted calculators never shown";
}

void ScriptedDialogs::Answer(int32_t kind, int32_t controlCount, Act act) {
  m_pending.push_back({kind, controlCount, std::move(act)});
}

void ScriptedDialogs::AnswerCalculator(CalculatorAct act) { m_calculators.push_back(std::move(act)); }
