// Labelling several objects at once from one first label: the rule that turns a first label
// into an endless sequence (A, B, ... Z, Z1; P8, P9, P10; x[9], x[10]) and the relabelling of
// the selection with the first label the Label Multiple Objects dialog is given.
#pragma once

#include <cstdint>

#include "dialogs/dialog_controls.h"
#include "porvane/memory/gmem.h"

// What a sequence seed and a label are held in.
constexpr int32_t kMultiLabel_SeedUnits = 256;
constexpr int32_t kMultiLabel_FirstLabelUnits = 75;

// The position of the last increment tag ("{...}") in the text, or -1.
int32_t FindIncrementTag(const char16_t* text);
// Writes the next label of the sequence into label (kMultiLabel_SeedUnits units) and
// advances the seed in place. A seed that is not canonical ("=" + prefix + tag + suffix) is
// a first label and is made canonical first.
void GenerateNextLabelFromSequenceSeed(char16_t* seed, char16_t* label);
// The Label Multiple Objects dialog's controls.
enum : int32_t {
  kMultiLabel_Example = 0,     // drawn by the page from Dlg_GetMFSQuantity request 9
  kMultiLabel_FirstLabel = 1,  // the first label, kMultiLabel_SeedUnits - 1 characters at most
  kMultiLabel_ShowLabels = 2,  // "Show Labels for All Selected Objects"
  kMultiLabel_ControlCount = 3,
};

// Asks for a first label (proposing the first selected object's label, or the next
// automatic label of its class) and gives each selected object of the current sketch the
// next label of the sequence it starts.
void MultiLabel_RelabelSelectionsWithDialog();
// The dialog's contents-changed procedure: 1 when the first label changed, so that the
// example is drawn again.
int MultilabelDataHasChangedCallback(void* controls);
// The example of the labels a first label gives: "Example: " and the first five, or an
// empty text for a blank first label; none when it cannot be built.
MemRef MultiLabel_BuildExampleMFS(const char16_t* firstLabel);
