// The label record's storage: a text inline or in a block, and a notation tree made on
// demand. Whoever holds a record frees it through Label_DisposeLabelData.
//
// Invariant: length > 0 exactly when the text lives in a block, which then holds length
// units and a zero.
#include "labels/label_data.h"

#include <cstring>

#include "mfs/mfs_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"

const char16_t* LabelData_Text(const LabelData* label, int32_t* length) {
  if (label->length > 0) {
    *length = label->length;
    return label->text.block;
  }
  int32_t n = 0;
  while (n < kLabelInlineUnits && label->text.inlineText[n]) ++n;
  *length = n;
  return label->text.inlineText;
}

int LabelData_SetText(LabelData* label, const char16_t* text, int32_t length, const char* tag) {
  // The new text is copied before the old one is freed: it may be the old one.
  char16_t* block = nullptr;
  char16_t inlineText[kLabelInlineUnits] = {};
  const bool long_ = length > kLabelInlineUnits;
  if (long_) {
    block = static_cast<char16_t*>(Porv_malloc(sizeof(char16_t) * (static_cast<size_t>(length) + 1), tag));
    if (block) {
      std::memcpy(block, text, sizeof(char16_t) * static_cast<size_t>(length));
      block[length] = 0;
    }
  } else {
    for (int32_t i = 0; i < length; ++i) inlineText[i] = text[i];
  }
  if (label->length > 0 && label->text.block) Porv_free(label->text.block);
  label->length = 0;
  std::memcpy(label->text.inlineText, inlineText, sizeof inlineText);
  if (!long_) return 1;
  if (!block) return 0;  // the label is left empty
  label->text.block = block;
  label->length = static_cast<int16_t>(length);
  return 1;
}

void Label_DisposeLabelData(LabelData* label) {
  label->shown = 0;
  if (label->length > 0) {
    Porvane_Assert(label->text.block != nullptr, 2, "Label: SetLongLabel found a MemNil long label.");
    Porv_free(label->text.block);
    label->text.block = nullptr;
  }
  label->length = 0;
  if (label->labelMFS) MFS_DisposeSubexpression(label->labelMFS);
  label->labelMFS = kNullMemRef;
}

void InitializeDefaultFixedLabelData(const char16_t* text, LabelData* label) {
  Porvane_Assert(text && text[0], 2, "InitializeDefaultFixedLabelData() not expecting a null label!");
  *label = LabelData{};
  label->state = kLabelState_DefaultFixed;
  int32_t length = 0;
  while (text[length] && length < 0x7FFF) ++length;
  auto* block = static_cast<char16_t*>(Porv_malloc(sizeof(char16_t) * (static_cast<size_t>(length) + 1), ""));
  if (!block) return;  // the label stays empty
  std::memcpy(block, text, sizeof(char16_t) * static_cast<size_t>(length));
  block[length] = 0;
  label->text.block = block;
  label->length = static_cast<int16_t>(length);
}

void DEBUG_ValidateLabelPrivateData_Implementation(const LabelData* label) {
  if (label->length <= 0) return;
  int32_t scanned = 0;
  while (label->text.block[scanned]) ++scanned;
  Porvane_Assert(scanned == label->length, 2,
                 "DEBUG_ValidateLabelPrivateData_Implementation found an unexpected label length");
}
