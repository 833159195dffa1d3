// The colour commands. The chooser previews on the objects themselves: their colour words
// and text colours are saved in a buffer first and put back when the chooser closes, so
// that only the confirmed choice goes through Color_ApplyColorToSelection.
#include "app/color_commands.h"

#include "books/book.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_color.h"
#include "gobjdefs/text_styles.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_placeholders.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_update.h"

namespace {
constexpr int32_t kFamilySelection = 1;
constexpr int32_t kFamilyText = 14;
constexpr int32_t kColorAttributes[] = {kMFSStyle_Red, kMFSStyle_Green, kMFSStyle_Blue};

bool IsColorable(GObj gobj) {
  const GObjKindRecord& row = GObjKind_Row(GObj_Deref(gobj)->kind);
  return row.GetFormattingAbilities && (row.GetFormattingAbilities(gobj) & isColorable_FormatAbility);
}

bool HasColoredText(GObj gobj) {
  const int32_t type = GObjKind_Row(GObj_Deref(gobj)->kind).textType;
  return type == kTextType_Caption || type == kTextType_Measure;
}

// One selected object as it was before the preview.
struct PreviewEntry {
  GObj gobj;
  OS_Color color;
  int32_t isText;
  int16_t textColor[3];
  int16_t unused;
};
static_assert(sizeof(PreviewEntry) == 20, "a preview record is 20 bytes");

struct Preview {
  MemRef buffer;
  int32_t count;
  bool previewed;
};

PreviewEntry* Entries(const Preview& preview) { return GMem_Ptr<PreviewEntry>(preview.buffer); }

void PreviewColor(OS_Color color, void* data) {
  auto* preview = static_cast<Preview*>(data);
  if (!preview->buffer) return;
  MFS_Style style;
  MFS_Style_SetAllAttributes(&style, 0);
  OS_SetStyleColor(color, &style);
  for (int32_t i = 0; i < preview->count; ++i) {
    const PreviewEntry& entry = Entries(*preview)[i];
    GObjRecord* rec = GObj_Deref(entry.gobj);
    rec->color = color;
    if (entry.isText)
      for (int32_t a : kColorAttributes) rec->textStyle.attr[a] = style.attr[a];
    Sketch_InvalidateGObj(entry.gobj);
  }
  OS_Draw_UpdateDirtyRect(0);
  preview->previewed = true;
}

void RestoreColors(const Preview& preview) {
  for (int32_t i = 0; i < preview.count; ++i) {
    const PreviewEntry& entry = Entries(preview)[i];
    GObjRecord* rec = GObj_Deref(entry.gobj);
    rec->color = entry.color;
    if (entry.isText)
      for (int32_t k = 0; k < 3; ++k) rec->textStyle.attr[kColorAttributes[k]] = entry.textColor[k];
    Sketch_InvalidateGObj(entry.gobj);
  }
}

// Saves every colourable selected object; the chooser starts from the first one's colour.
void BufferSelection(Preview* preview, OS_Color* start) {
  int32_t count = 0;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected)
    if (IsColorable(g)) ++count;
  if (!count) return;
  preview->buffer = GMem_NewHandle(static_cast<uint32_t>(count * sizeof(PreviewEntry)), 0,
                                   "UIC_OtherColor_actionProc(): buffered colors", 0);
  bool first = true;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    if (!IsColorable(g)) continue;
    const GObjRecord* rec = GObj_Deref(g);
    if (first) *start = rec->color;
    first = false;
    if (!preview->buffer) continue;  // no preview, but the chooser still runs
    PreviewEntry& entry = Entries(*preview)[preview->count++];
    entry = PreviewEntry{g, rec->color, HasColoredText(g) ? 1 : 0, {}, 0};
    for (int32_t k = 0; k < 3; ++k) entry.textColor[k] = rec->textStyle.attr[kColorAttributes[k]];
  }
}
}  // namespace

void Color_ApplyColorToSelection(OS_Color color, int32_t keepDefaults) {
  MFS_Style style;
  MFS_Style_SetAllAttributes(&style, 0);
  OS_SetStyleColor(color, &style);
  if (!gSketch) return;
  bool textChanged = false;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    if (!IsColorable(g)) continue;
    GObj_Deref(g)->color = color;
    if (HasColoredText(g)) {
      GObj_ApplyTextStyle(g, &style, 0);
      textChanged = true;
    } else if (const GObj picture = PictureUI_FindNextReplaceablePicture(g)) {
      PictureGObj_ApplyColor(picture, color);
    }
    Sketch_InvalidateGObj(g);
    if (keepDefaults || !gSketch->header.prefs.updateColors) continue;
    const GObjKindRecord& row = GObjKind_Row(GObj_Deref(g)->kind);
    const int32_t slot = row.defaultColorClass ? row.defaultColorClass(g) : kNoDefaultColorClass;
    if (slot >= 0 && slot < kSketchColorSlots) gSketch->header.prefs.colors[slot] = color;
  }
  UIC_MarkFamilyStale(kFamilySelection);
  if (textChanged) UIC_MarkFamilyStale(kFamilyText);
  OS_Draw_UpdateDirtyRect(0);
}

void UIC_OtherColor_actionProc(int32_t argument) {
  Sketch* previous = nullptr;
  Sketch_activate(gFrontmostSketch, &previous);
  const bool session = Sketch_MFS_IsSessionActive() != 0;
  if (!session && !(gSketch && gSketch->selectionHead)) {
    Porvane_Assert(0, 2, "UIC_OtherColor_actionProc() called with no selection.");
    Sketch_activate(previous, nullptr);
    return;
  }
  OS_Color color = 0;
  Preview preview = {kNullMemRef, 0, false};
  if (session) {
    MFS_Style common;
    if (Sketch_MFS_CommonStyle(&common)) OS_GetStyleColor(&common, &color);
  } else {
    BufferSelection(&preview, &color);
  }
  const int confirmed = OS_ChooseColor(&color, PreviewColor, &preview);
  if (preview.previewed) RestoreColors(preview);
  if (confirmed) Sketch_MFS_ApplyColor(color, argument != 0);
  if (preview.buffer) GMem_DisposeHandle(preview.buffer);
  Sketch_activate(previous, nullptr);
}

UIC_UNAVAILABLE_ACTION(UIC_ColorizeObject_actionProc)
