// The default embedded-text service. It offers no choice of appearance and shows the
// object's name; naming an object may give it a lasting name from its parents, whose labels
// are then shown when the caller asks, so that the text and the figure agree.
#include "books/embedded_text.h"

#include "gobjdefs/kind_table.h"
#include "labels/label_placement.h"
#include "mfs/gobj_mfs.h"

namespace {

int32_t Default_GetAppearances(GObj, const EmbeddedTextAppearance** list) {
  *list = nullptr;
  return 0;
}

void Default_GetAppearanceDependencies(GObj, int32_t, int32_t* followsChanges, int32_t* mustRebuild,
                                       int32_t* notAvailable) {
  *followsChanges = 0;
  *mustRebuild = 1;
  *notAvailable = 0;
}

MemRef Default_GetCurrentAppearance(GObj gobj, int32_t appearance, int32_t* filter, int32_t* singleLine,
                                    int32_t* hasStyle, MFS_Style* style, int32_t* callerOwns, int32_t applyLabels) {
  *filter = appearance == 0 ? 1 : 0;
  *hasStyle = *filter ? 0 : 1;
  *singleLine = 0;
  *callerOwns = 1;
  *style = GObj_Deref(gobj)->textStyle;
  const int32_t stateBefore = GObj_Deref(gobj)->label.state;
  const int usesDefault = GObj_GetEmbeddedTextService(gobj) == &DefaultEmbeddedText ? 1 : 0;
  const MemRef name = GObjMFS_GetNameAsMFS(gobj, kNullMemRef, usesDefault, 0);
  if (applyLabels && stateBefore < kLabelState_ParentalTemp &&
      GObj_Deref(gobj)->label.state >= kLabelState_ParentalTemp)
    Label_ApplyDefaultParentalLabels(gobj);
  return name;
}

int32_t Default_SimplifyToKnownVariant(GObj, int32_t appearance) { return appearance; }

}  // namespace

const EmbeddedTextService DefaultEmbeddedText = {
    Default_GetAppearances,
    Default_GetAppearanceDependencies,
    Default_GetCurrentAppearance,
    Default_SimplifyToKnownVariant,
};

const EmbeddedTextService* GObjKind_DefaultEmbeddedTextService(GObj) { return &DefaultEmbeddedText; }

const EmbeddedTextService* GObj_GetEmbeddedTextService(GObj gobj) {
  const GObjEmbeddedTextProc proc = GObjKind_Row(GObj_Deref(gobj)->kind).embeddedText;
  return proc ? proc(gobj) : nullptr;
}
