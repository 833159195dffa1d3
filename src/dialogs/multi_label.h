// Labelling several objects at once from one first label: the rule that turns a first label
// into an endless sequence (A, B, ... Z, Z1; P8, P9, P10; x[9], x[10]) and the relabelling of
// the selection. Until the Label Multiple Objects dialog exists, the relabelling takes the
// first label the dialog would propose and shows every label, as confirming it would.
#pragma once

#include <cstdint>

// What a sequence seed and a label are held in.
constexpr int32_t kMultiLabel_SeedUnits = 256;
constexpr int32_t kMultiLabel_FirstLabelUnits = 75;

// The position of the last increment tag ("{...}") in the text, or -1.
int32_t FindIncrementTag(const char16_t* text);
// Writes the next label of the sequence into label (kMultiLabel_SeedUnits units) and
// advances the seed in place. A seed that is not canonical ("=" + prefix + tag + suffix) is
// a first label and is made canonical first.
void GenerateNextLabelFromSequenceSeed(char16_t* seed, char16_t* label);
// Gives each selected object of the current sketch the next label of the sequence that
// the first selected object's label (or the next automatic label of its class) starts.
void MultiLabel_RelabelSelectionsWithDialog();
