// A scripted double of the platform's dialogs for core tests. Each OS_InvokeDialog call takes
// the next scripted answer for its kind and plays the dialog's side of the sheet protocol:
// the controls the user sees are a copy of the live arrays, a change is made there, read back
// into the arrays and told to the contents-changed procedure, whose non-zero answer reloads
// every control from the arrays. OS_Calculator calls take the calculator answers in turn.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "dialogs/dialog_controls.h"

struct ScriptedDialogCall {
  int32_t kind;
  void* data;
  int (*contentsChanged)(void* data);
  int32_t helpTopic;
  int32_t flag;
  // What the dialog shows, per sheet (one sheet for a simple dialog); empty for a sheet that
  // is not shown.
  std::vector<std::vector<DialogControl>> shown;
  int32_t reloads = 0;  // reloads asked for by the contents-changed procedure

  // The live array of the sheet (the controls argument itself for a simple dialog).
  DialogControl* Array(int32_t sheet) const;
  // The user changes a shown control: the change is read back into every live array, the
  // contents-changed procedure runs, and a non-zero answer reloads what is shown.
  void Change(int32_t sheet, int32_t control, const std::function<void(DialogControl&)>& edit);
  // Shows every live array again (for a property sheet, the pages its table now has).
  void Reload();
};

class ScriptedDialogs {
 public:
  // The user's doing in one dialog; returns 1 for OK, 0 for Cancel.
  using Act = std::function<int(ScriptedDialogCall&)>;
  using CalculatorAct = std::function<int(int32_t title, int32_t helpContext)>;

  ScriptedDialogs();
  ~ScriptedDialogs();
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // The next dialog of the kind; a simple dialog shows controlCount controls of its array
  // (a property sheet shows the counts of its table).
  void Answer(int32_t kind, int32_t controlCount, Act act);
  void AnswerCalculator(CalculatorAct act);

  // The kinds invoked so far, and the calculators' titles and help contexts.
  std::vector<int32_t> invoked;
  std::vector<std::pair<int32_t, int32_t>> calculators;

 private:
  struct Pending {
    int32_t kind;
    int32_t controlCount;
    Act act;
  };
  std::deque<Pending> m_pending;
  std::deque<CalculatorAct> m_calculators;
};
