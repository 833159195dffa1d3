// The transformation commands: defining custom transformations from the selection and the
// edit command's appearance. Marking a transformation and editing the definitions are not
// built yet: each only reports that it is not available.
#include "transfrm/transform_commands.h"

#include <utility>
#include <vector>

#include "books/book.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_commands.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_strings.h"
#include "porvane/uicommnd/command_placeholders.h"
#include "porvane/uicommnd/command_table.h"
#include "porvane/user_errors.h"
#include "sketch/sketch.h"
#include "transfrm/custom_transforms.h"

UIC_UNAVAILABLE_ACTION(UIC_MarkTransform)
UIC_UNAVAILABLE_ACTION(UIC_EditCustomTransforms_actionProc)

namespace {

constexpr int32_t kUserErrorTexts = 9;
constexpr int32_t kInterfaceTexts = 3;
constexpr uint16_t kTransformWordEntry = 65;
constexpr int32_t kNameCharacters = kCustomTransformNameUnits - 1;
constexpr uint16_t kEditCustomTransformsAction = 74;
constexpr int32_t kEditCustomTransformsCommand = 138;
constexpr uint16_t kDuplicateTitleEntry = 164;
constexpr uint16_t kDuplicateQuestionEntry = 165;
constexpr uint16_t kLabelledNameEntry = 63;  // "^A -> ^B ^C"
constexpr uint16_t kColorWordEntry = 66;
constexpr int32_t kError_NameInUse = 434;
constexpr int32_t kYesNo = 12;
constexpr int32_t kNameHelpTopic = 0;

// Replaces ^A, ^B and ^C of the pattern by the texts (any may be null), within the capacity.
void Substitute(const char16_t* pattern, const char16_t* a, const char16_t* b, const char16_t* c, char16_t* out,
                size_t capacity) {
  size_t at = 0;
  const auto put = [&](const char16_t* text) {
    for (size_t k = 0; text && text[k] && at + 1 < capacity; ++k) out[at++] = text[k];
  };
  for (size_t i = 0; pattern[i] && at + 1 < capacity; ++i) {
    if (pattern[i] == u'^' && pattern[i + 1] >= u'A' && pattern[i + 1] <= u'C') {
      put(pattern[i + 1] == u'A' ? a : pattern[i + 1] == u'B' ? b : c);
      ++i;
    } else {
      out[at++] = pattern[i];
    }
  }
  out[at] = 0;
}

// The selection in the order it was made: the oldest first.
std::vector<GObj> SelectionInOrder() {
  std::vector<GObj> out;
  for (GObj g = gSketch ? gSketch->selectionHead : kNullMemRef; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected)
    out.push_back(g);
  return std::vector<GObj>(out.rbegin(), out.rend());
}

MemRef FindDefinition(GObj preImage, GObj image) {
  for (MemRef d = gSketch->customTransforms; d; d = CustomTransform_Data(d)->next)
    if (CustomTransform_Data(d)->preImage == preImage && CustomTransform_Data(d)->image == image) return d;
  return kNullMemRef;
}

// The proposal: the two labels and the word when both labels show and the name is free,
// else the first free numbered name.
void ProposeName(GObj preImage, GObj image, int color, char16_t* name) {
  char16_t word[64] = {};
  OS_GetStringAsUTF16(kInterfaceTexts, color ? kColorWordEntry : kTransformWordEntry, word, 64);
  if (GObj_Deref(preImage)->label.shown && GObj_Deref(image)->label.shown) {
    char16_t pattern[64] = {}, first[kCustomTransformNameUnits] = {}, second[kCustomTransformNameUnits] = {};
    OS_GetStringAsUTF16(kInterfaceTexts, kLabelledNameEntry, pattern, 64);
    Label_GetLabelString(preImage, 0, first, kCustomTransformNameUnits, 1);
    Label_GetLabelString(image, 0, second, kCustomTransformNameUnits, 1);
    Substitute(pattern, first, second, word, name, kCustomTransformNameUnits);
    if (!CustomTransform_NameInUse(gSketch, name)) return;
  }
  CustomTransform_FirstFreeName(name, color);
}

}  // namespace

void UIC_DefineCustomTransform_actionProc(int32_t color) {
  if (!gSketch) return;
  const std::vector<GObj> selected = SelectionInOrder();
  GObj preImage = kNullMemRef, image = kNullMemRef;
  if (color) {
    // The colourised object and the free point its colourisations start from.
    if (selected.empty() || GObj_Deref(selected[0])->relation != Colorization_C) return;
    image = selected[0];
    GObj source = image;
    while (source && GObj_Deref(source)->relation == Colorization_C) source = GObj_GetParent(source, 0);
    if (!source || GObj_Deref(source)->relation != Free_C || GObj_Deref(source)->kind != PointKind) return;
    preImage = source;
  } else {
    if (selected.size() < 2) {
      Porvane_Assert(0, 1, "UIC_DefineCustomTransform_actionProc() called without two GObjs selected; enablement error.");
      return;
    }
    preImage = selected[0];
    image = selected[1];
  }
  int swapped = 0;
  if (!ValidateCustomTransformMap(preImage, image, kCustomTransformPurpose_Define, &swapped, nullptr)) return;
  if (swapped) std::swap(preImage, image);
  if (const MemRef existing = FindDefinition(preImage, image)) {
    char16_t title[256] = {}, pattern[512] = {}, question[768] = {};
    OS_GetStringAsUTF16(kUserErrorTexts, kDuplicateTitleEntry, title, 256);
    OS_GetStringAsUTF16(kUserErrorTexts, kDuplicateQuestionEntry, pattern, 512);
    Substitute(pattern, CustomTransform_Data(existing)->name, nullptr, nullptr, question, 768);
    if (!OS_MessageBox(title, question, kYesNo, 0, 0)) return;
  }
  char16_t name[kCustomTransformNameUnits] = {};
  ProposeName(preImage, image, color, name);
  for (;;) {
    if (!OS_AskCustomTransformName(name, kNameHelpTopic)) return;
    name[kNameCharacters] = 0;
    if (!CustomTransform_NameInUse(gSketch, name)) break;
    SoftError_ReportUserError(kError_NameInUse, 0);
  }
  const MemRef definition = CustomTransform_New(preImage, image, name);
  if (!definition) return;
  CustomTransform_AddToSketchList(definition);
  if (gSketch->book) Book_MarkModified(gSketch->book, 1);
}

int32_t UIC_CustomTransforms_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment,
                                     uint16_t* actionIndex, int32_t* actionArgument) {
  const int32_t count = CustomTransform_Count(gFrontmostSketch);
  *textID = UIC_GetCommandRow(kEditCustomTransformsCommand).text;
  *embellishment = 0;
  *actionIndex = kEditCustomTransformsAction;
  *actionArgument = 0;
  OS_CustomTransform_RebuildTransformList(count);
  return count > 0 ? 1 : 0;
}
