// The clipboard commands and the record of what the clipboard offers.
//
// A paste reads data that may come from any program: every failure to read it beeps or is
// reported, withdraws nothing already in the sketch, and a script that does not read is
// refused whole.
#include "app/clipboard_commands.h"

#include <utility>

#include "app/selection_commands.h"
#include "books/file_util.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_import.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/table_kind.h"
#include "mfs/mfs_edit.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_clipboard.h"
#include "porvane/os/os_draw.h"
#include "porvane/os/os_text.h"
#include "porvane/text/text_convert.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "scripts/paste.h"
#include "scripts/script_record.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_render.h"

namespace {

constexpr int32_t kPasteFamily = 5;
constexpr int32_t kLocalPictureGenus = ImportedPicture_Genus;
constexpr int32_t kCopyMargin = 10;
constexpr int32_t kMemoryError = 100;
constexpr uint16_t kPasteAction = 55;
constexpr uint16_t kText_Paste = 219;
constexpr uint16_t kText_PastePicture = 241;
constexpr uint16_t kText_PasteDrawing = 242;
constexpr uint16_t kText_PasteReplacementPicture = 243;
constexpr uint16_t kText_PasteReplacementDrawing = 244;
constexpr uint16_t kText_PasteText = 245;
constexpr int32_t kReplaceArgument = 1;

// Until the front end first reports, no format is offered, so the paste command starts disabled.
Clipboard_Availability gAvailability = {0, 0, 0, 0, 0, kLocalPictureGenus};

// Null means there is no current sketch or no open edit session; callers take null as the signal
// to work on the selected objects instead.
MFS_EditContext* OpenSession() { return gSketch && gSketch->editSession ? SketchMFS_RunningEdit() : nullptr; }

void ScrollCaret() {
  INT_Point delta{};
  SketchMFS_ScrollCaretIntoView(&delta);
}

// Clears just the one format whose read failed and has the paste commands' appearance worked out
// again. Other formats stay on offer, so the next paste can fall back to them.
void Withdraw(int32_t* flag) {
  OS_Beep();
  *flag = 0;
  UIC_MarkFamilyStale(kPasteFamily);
}

// The list head counts only when nothing follows it, so an empty selection and one of several
// objects both give null. gSketch must be set.
GObj SoleSelected() {
  const GObj head = gSketch->selectionHead;
  return head && !GObj_Deref(head)->nextSelected ? head : kNullMemRef;
}

// The forms made by the edit session have one owner at a time: either the clipboard service takes
// them, or, when neither markup nor text came out, they are disposed of here.
void CopyNotation(MFS_EditContext* session, int cut) {
  MFS_ClipForms forms{};
  const int made = cut ? MFS_Edit_ClipCut(session, &forms) : MFS_Edit_ClipCopy(session, &forms);
  if (cut) ScrollCaret();
  if (made && (forms.markup || forms.text)) {
    OS_ClipTextPair text{forms.text, forms.asciiText, forms.textSize, forms.asciiTextSize};
    // The 8-bit text travels only as a companion of the main text. Without main text it is freed
    // here, since the null pair passed below would leave it with no owner.
    if (!text.text) {
      if (text.altText) GMem_DisposeHandle(text.altText);
      text = OS_ClipTextPair{};
    } else if (!text.altText) {
      text.altTextSize = 0;
    }
    // The blocks pass to the clipboard service, which frees them.
    OS_ClipboardPutMFSAndText(forms.markup, forms.markupSize, text.text ? &text : nullptr);
  } else {
    MFS_ClipForms_Dispose(&forms);
  }
  // Notation has no place on a sketch, so no sketch is passed and the position is zero.
  Paste_RememberCopyLocation(nullptr, 0, 0);
}

void PasteIntoSession(MFS_EditContext* session) {
  int32_t kind = 0;
  int32_t* flag = nullptr;
  // The richest format wins: notation, then UTF-16 text, then 8-bit text. The flag pointer
  // remembers which one was tried: if notation and UTF-16 are both offered and reading notation
  // fails, only notation is withdrawn and the next paste reads UTF-16.
  if (gAvailability.notation) {
    kind = kClipData_Notation;
    flag = &gAvailability.notation;
  } else if (gAvailability.unicodeText) {
    kind = kClipData_UnicodeText;
    flag = &gAvailability.unicodeText;
  } else if (gAvailability.text) {
    kind = kClipData_Text;
    flag = &gAvailability.text;
  } else {
    Porvane_Assert(0, 1, "Platform calling a theoretically disabled Paste command...");
    return;
  }
  MemRef block = kNullMemRef;
  int32_t size = 0, encoding = 0;
  // A reported success with no block counts as a failure too, so the code below can rely on having
  // a block.
  bool failed = OS_GetClipboardData(kind, &block, &size, &encoding) != 0 || !block;
  int32_t length = size;
  if (!failed && kind == kClipData_UnicodeText) {
    if (size & 1)
      Porvane_Assert(0, 1,
                     "UIC_ClipboardPaste_actionProc() sees OS_GetClipboardText() returning an odd bytesize for UTF16 -- "
                     "dropping last byte!");
    // The length changes from bytes to UTF-16 units. Integer division drops an odd last byte: 7
    // bytes give 3 units.
    length = size / 2;
  } else if (!failed && kind == kClipData_Text) {
    int32_t converted = 0, lossy = 0;
    // The conversion works through the block handle itself, reading the bytes in the encoding the
    // clipboard reported. Afterwards the converted count, not the byte size, is the length to
    // paste.
    if (TextConvert_ConvertMemRefConversion(&block, size, 1, &converted, encoding, kTextEncoding_UTF16, 0, &lossy)) {
      length = converted;
    } else {
      failed = true;
    }
  }
  if (failed) {
    if (block) GMem_DisposeHandle(block);
    Withdraw(flag);
    return;
  }
  // For notation the length is still the byte size as read; for both kinds of text it is the
  // converted length. The block remains owned here and is disposed of after the paste.
  MFS_Edit_ClipPaste(session, block, length, kind == kClipData_Notation, OS_GetDefaultTextEncoding());
  ScrollCaret();
  GMem_DisposeHandle(block);
}

void PasteScript() {
  uint8_t supplemental[kPasteBoundsBytes] = {};
  uint32_t size = 0;
  int32_t previousFormat = 0;
  // The supplemental bytes come back beside the script. They hold the copy bounds that
  // ClipboardCutCopy encoded, and both sides must use kPasteBoundsBytes as the size.
  const MemRef block = OS_GetScriptedGObjsFromClipboard(&size, supplemental, kPasteBoundsBytes, &previousFormat);
  if (!block) {
    OS_Beep();
    return;
  }
  INT_Rect bounds{};
  int32_t result = Paste_DecodeCopyBounds(supplemental, kPasteBoundsBytes, &bounds);
  // The bounds are decoded before anything is played, so bad bounds leave the sketch untouched. In
  // that case the block is freed here; otherwise it is handed on to the paste and not freed here.
  if (result) {
    GMem_DisposeHandle(block);
  } else {
    result = Paste_PasteScriptFromBlock(block, size, &bounds, previousFormat);
  }
  if (result) SoftError_ReportUserError(result, 1);
}

}  // namespace

void Clipboard_SetPasteAvailability(int32_t script, int32_t unicodeText, int32_t text, int32_t notation,
                                    int32_t picture, int32_t universalPictureGenus) {
  // Flags are reduced to 0 or 1 before the comparison, so a report of 4 after one of 1 does not
  // count as a change.
  const Clipboard_Availability next = {script != 0, unicodeText != 0, text != 0, notation != 0, picture != 0,
                                       PictureGObj_NormalizePictureGenus(universalPictureGenus)};
  // This is a reference to the stored record, not a copy, so the comparison must be finished
  // before the assignment below overwrites it.
  const Clipboard_Availability& now = gAvailability;
  const bool changed = next.script != now.script || next.unicodeText != now.unicodeText || next.text != now.text ||
                       next.notation != now.notation || next.picture != now.picture ||
                       next.pictureGenus != now.pictureGenus;
  gAvailability = next;
  if (changed) UIC_MarkFamilyStale(kPasteFamily);
}

Clipboard_Availability Clipboard_GetAvailability() { return gAvailability; }

void Clip_GetCopyBounds(INT_Rect* out) {
  Sketch_GetSelectionBounds(out, 0, 0);
  // An empty rectangle is returned without the margin; growing it would turn it into a 20 by 20
  // region that looks like something to picture.
  if (EmptyRect_UTIL(out)) return;
  out->left = static_cast<INT_Coord>(out->left - kCopyMargin);
  out->top = static_cast<INT_Coord>(out->top - kCopyMargin);
  out->right = static_cast<INT_Coord>(out->right + kCopyMargin);
  out->bottom = static_cast<INT_Coord>(out->bottom + kCopyMargin);
  // The window frame is brought up to date before the region is cut to it. Bounds from 100 to 180
  // grow to 90 to 190, and then lose whatever lies outside the window.
  OS_Draw_SyncSketchWindowRect(gSketch);
  SectRect_UTIL(&gSketch->header.windowFrame, out);
}

// An open edit session takes the command first. Otherwise a sole selected picture is passed on as
// an object, and any other selection is recorded as a script. A cut deletes only at the very end,
// once copying has succeeded.
void ClipboardCutCopy(int cut) {
  ActiveSketch front(gFrontmostSketch);
  if (!gSketch) return;
  if (MFS_EditContext* session = OpenSession()) {
    CopyNotation(session, cut);
    return;
  }
  if (!gSketch->selectionHead) {
    Porvane_Assert(0, 1, "ClipboardCutCopy() called with no selection. Fix appearance proc grammar.");
    return;
  }
  INT_Rect region{};
  Clip_GetCopyBounds(&region);
  const GObj sole = SoleSelected();
  // With a sole picture no script is made: script stays null and the copied bounds stay empty.
  const GObj picture = sole && GObj_Deref(sole)->kind == PictureKind ? sole : kNullMemRef;
  int32_t result = 0;
  MemRef script = kNullMemRef, text = kNullMemRef;
  uint32_t scriptSize = 0, textSize = 0;
  INT_Rect copied{};
  SetEmptyRect_UTIL(&copied);
  if (!picture) {
    result = Clip_MakeScriptStreamFromSelections(cut, &script, &scriptSize, &copied);
    Paste_RememberCopyLocation(gSketch, copied.left, copied.top);
    const GObj table = SoleSelected();
    if (!result && table && GObj_Deref(table)->kind == TableKind) {
      // A lone table also goes out as plain text, with tabs and line ends as separators for use in
      // other programs. A null result is treated as running out of memory.
      text = Table_ConvertToText(table, 1, 0, "\t", "\r\n", &textSize);
      if (!text) result = kMemoryError;
    }
  } else {
    Paste_RememberCopyLocation(nullptr, 0, 0);
  }
  // Only a fatal error stops the copy; with any lesser result the clipboard is still filled and a
  // cut still deletes.
  if (!File_ErrorIsFatal(result)) {
    Paste_ResetAllPasteLocations();
    uint8_t bounds[kPasteBoundsBytes] = {};
    Paste_EncodeCopyBounds(&copied, bounds);
    const OS_ClipTextPair pair{text, kNullMemRef, static_cast<int32_t>(textSize), 0};
    // Two rectangles are in use: region is what the picture shows, while copied is where the
    // script's objects lay and is what the encoded bounds carry. A selection wholly outside the
    // window leaves region empty, so no picture is added.
    const int32_t addPicture = script && !EmptyRect_UTIL(&region) ? 1 : 0;
    // The script block passes to the clipboard service, which frees it.
    OS_ClipboardCopySketch(addPicture, &region, picture, text && textSize ? &pair : nullptr, kNullMemRef, 0,
                           std::exchange(script, kNullMemRef), scriptSize, bounds, kPasteBoundsBytes);
  }
  // After a successful hand-over the exchange has left script null, so this frees it only on the
  // failure path. The table text is never handed over and is freed on both paths.
  if (script) GMem_DisposeHandle(script);
  if (text) GMem_DisposeHandle(text);
  if (File_ErrorIsFatal(result)) {
    SoftError_ReportUserError(result, 1);
    return;
  }
  // Reached only when the copy did not fail fatally, so a failed cut leaves the objects in the
  // sketch.
  if (cut) DeleteSelections();
}

void UIC_ClipboardCut_actionProc(int32_t) { ClipboardCutCopy(1); }
void UIC_ClipboardCopy_actionProc(int32_t) { ClipboardCutCopy(0); }

// Works like a cut without the copy: the clipboard and the remembered copy location are not
// touched.
void UIC_ClipboardClear_actionProc(int32_t) {
  ActiveSketch front(gFrontmostSketch);
  if (!gSketch) return;
  if (MFS_EditContext* session = OpenSession()) {
    MFS_Edit_ClearSelection(session);
    ScrollCaret();
    return;
  }
  DeleteSelections();
}

// The order is edit session, script, picture, and UIC_ClipboardPaste_appProc must test in the same
// order or the menu text would promise a different paste. Script comes before picture because a
// copied selection can offer both, and the script restores the objects themselves.
void UIC_ClipboardPaste_actionProc(int32_t argument) {
  if (!gFrontmostSketch) {
    Porvane_Assert(0, 1, "UIC_ClipboardPaste_actionProc() called with no frontmost sketch--UIC enabling error?");
    return;
  }
  ActiveSketch front(gFrontmostSketch);
  if (MFS_EditContext* session = OpenSession()) {
    PasteIntoSession(session);
    return;
  }
  if (gAvailability.script) {
    PasteScript();
    return;
  }
  if (gAvailability.picture) {
    // The argument packs two things: the low 16 bits ask for replacement, and a high bit carries
    // the import option. 0x10000001 means replace the selected picture with the option on.
    const int useOptions = (argument & kPaste_PictureImportOption) != 0;
    GObj object = kNullMemRef, target = kNullMemRef;
    // The target is looked up again when the command runs. If none is found, the replacement
    // request falls through to importing a new picture.
    if ((argument & 0xFFFF) == kReplaceArgument && PictureUI_FindPasteTargetPicture(nullptr, &object, &target))
      PictureGObj_ImportPlatformReplacementPicture(nullptr, target, useOptions);
    else
      PictureGObj_ImportPlatformPicture(nullptr, nullptr, ChooseBestSketchDestAndIgnorePoint_DestinationSemantics,
                                        useOptions);
    return;
  }
  Porvane_Assert(0, 1,
                 "UIC_ClipboardPaste_actionProc called when OS reported no relevant data available--UIC remanufacture "
                 "issue?");
}

// Results are filled in before the first exit, so a disabled command still has a text and an
// action.
int32_t UIC_ClipboardPaste_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment,
                                   uint16_t* actionIndex, int32_t* actionArgument) {
  *textID = kText_Paste;
  *embellishment = 0;
  *actionIndex = kPasteAction;
  *actionArgument = 0;
  if (!gFrontmostSketch) return 0;
  ActiveSketch front(gFrontmostSketch);
  if (OpenSession()) {
    // These are the three formats PasteIntoSession can read. A script or picture alone leaves the
    // command disabled while a session is open.
    if (!gAvailability.notation && !gAvailability.unicodeText && !gAvailability.text) return 0;
    *textID = kText_PasteText;
    return 1;
  }
  if (gAvailability.script) return 1;
  if (!gAvailability.picture) return 0;
  const bool drawing = Genus_IsA(gAvailability.pictureGenus, Drawing_Genus);
  GObj object = kNullMemRef, target = kNullMemRef;
  if (PictureUI_FindPasteTargetPicture(nullptr, &object, &target)) {
    *actionArgument = kReplaceArgument;
    *textID = drawing ? kText_PasteReplacementDrawing : kText_PasteReplacementPicture;
  } else {
    *textID = drawing ? kText_PasteDrawing : kText_PastePicture;
  }
  // Added with OR, so a replacement request in the low bits survives. The option is set when no
  // menu context is reported.
  if (!UIC_GetMenuContext()) *actionArgument |= kPaste_PictureImportOption;
  return 1;
}
