// The notation editor's mouse tracking (clicks, drags, double-click words and the soft-wrap
// margin), its caret, drawing, scrolling, the clipboard forms of a range and pasting. Time
// is read only through tick deadlines.
#include <algorithm>
#include <cstring>
#include <string>

#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_edit_internal.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_stream.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_mfs.h"

namespace {

constexpr int32_t kDoubleClickMilliseconds = 500;
constexpr int32_t kDoubleClickSlop = 4;
constexpr int32_t kDragDelayMilliseconds = 250;
constexpr int32_t kCaretBlinkMilliseconds = 500;
constexpr int32_t kCaretScrollMargin = 10;
constexpr const char* kClipTag = "mfs_edit: CutSelectionToClipboard";

int32_t Tokens(MemRef node) { return MFS_Node(node)->metrics.tokenCount; }

// Allocates a tracker of the type, ends the one still active and makes the new one active.
template <typename Tracker>
Tracker* StartTracker(MFS_EditContext* s, const char* tag, MFS_EditTrackerProc handler, MFS_EditCancelProc cancel,
                      void* clientData, const char* cancelWarning) {
  auto* tracker = static_cast<Tracker*>(Porv_malloc(sizeof(Tracker), tag));
  if (!tracker) return nullptr;
  *tracker = Tracker{};
  MFSEdit_FreeTracker(s, cancelWarning);
  tracker->head = {handler, cancel, clientData, s};
  s->activeTracker = &tracker->head;
  return tracker;
}

// The selection a press or drag at the point makes.
void TrackStep(MFS_EditTracker* t, INT_Point point) {
  MFS_EditContext* s = t->head.session;
  MFSEdit_Measure(s);
  int32_t caret = 0, after = 0;
  MFS_FindCaretFromPoint(s->root, &s->context, point, &caret, &after);
  // The word of a click on the right half of a character is that character's.
  const int32_t wordFlag = after ? 0 : 1;
  int32_t left = caret, right = caret;
  if (t->doubleClick) {
    int32_t wordLeft = caret, wordRight = caret;
    MFS_GetWordRangeAtCaret(s->root, &s->context, caret, &wordLeft, &wordRight, wordFlag);
    if (t->phase == 0) {
      t->wordLeft = left = wordLeft;
      t->wordRight = right = wordRight;
      t->clickCaret = caret;
    } else if (caret >= t->clickCaret) {
      left = t->wordLeft;
      right = wordRight;
    } else {
      left = wordLeft;
      right = t->wordRight;
    }
    s->activeEndIsRight = caret >= t->clickCaret ? 1 : 0;
  } else if (t->extend) {
    const int32_t anchor = s->activeEndIsRight ? s->selLeft : s->selRight;
    left = std::min(anchor, caret);
    right = std::max(anchor, caret);
    s->activeEndIsRight = left == anchor ? 1 : 0;
  } else {
    s->activeEndIsRight = 1;
  }
  MFS_Edit_SetSelection(s, left, right);
  if (t->phase == 0) {
    s->lastClickFlag = after;
    t->phase = 1;
    OS_Ticks_SetDeadline(&t->dragDeadline, kDragDelayMilliseconds);
  }
  if (s->trackCallback) s->trackCallback(s->clientData);
  t->left = s->selLeft;
  t->right = s->selRight;
}

// Streams the tree into a new NUL-terminated block; none when it cannot be made.
MemRef StreamForm(MemRef tree, uint16_t flags, int32_t* size) {
  *size = 0;
  MFS_StreamOutOptions options = {nullptr, nullptr, flags, 9};
  const int32_t count = MFS_StreamOut(tree, nullptr, &options);
  if (count < 0) return kNullMemRef;
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(count) + 1, 0, kClipTag, 1);
  if (!block) return kNullMemRef;
  const int32_t written = MFS_StreamOut(tree, GMem_Ptr<char>(block), &options);
  GMem_Ptr<char>(block)[std::clamp(written, 0, count)] = '\0';
  *size = count + 1;
  return block;
}

}  // namespace

// ---- mouse

int MFS_Edit_HandleMouseDown(MFS_EditContext* s, INT_Point point, int32_t extend, MFS_EditCancelProc cancel,
                             void* clientData, MFS_EditTrackerHead** out) {
  if (out) *out = nullptr;
  auto* t = StartTracker<MFS_EditTracker>(s, "MFS_Edit_HandleMouse", MFS_Edit_MouseTrack, cancel, clientData,
                                          "MFS_Edit_HandleMouseDown()'s client callback failed to cancel previous drag");
  if (!t) return 0;
  t->extend = extend ? 1 : 0;
  t->left = s->selLeft;
  t->right = s->selRight;
  s->lastClickFlag = 0;
  if (s->doubleClickDeadline && !OS_Ticks_DeadlinePassed(s->doubleClickDeadline) &&
      std::abs(point.x - s->lastClickX) <= kDoubleClickSlop && std::abs(point.y - s->lastClickY) <= kDoubleClickSlop &&
      s->selLeft == s->selRight) {
    t->doubleClick = 1;
    s->doubleClickDeadline = 0;
  }
  if (out) *out = &t->head;
  MFS_Edit_MouseTrack(0, point, &t->head);
  return 1;
}

void MFS_Edit_HandleMouseDraggingContinuation(int32_t mouseUp, INT_Point point, MFS_EditTrackerHead* tracker) {
  Porvane_Assert(tracker && tracker->handler, 2,
                 "MFS_Edit_HandleMouseDraggingContinuation() called with NULL handler, likely after iMouseGoneUp.");
  if (!tracker || !tracker->handler) return;
  MFS_EditContext* s = tracker->session;
  Porvane_Assert(s->activeTracker == tracker, 2,
                 "MFS_Edit_HandleMouseDraggingContinuation() called to handle a non-active drag, likely multitouch "
                 "confusion");
  if (s->activeTracker != tracker) return;
  tracker->handler(mouseUp, point, tracker);
  if (mouseUp) s->activeTracker = nullptr;
}

void MFS_Edit_MouseTrack(int32_t mouseUp, INT_Point point, MFS_EditTrackerHead* head) {
  auto* t = reinterpret_cast<MFS_EditTracker*>(head);
  MFS_EditContext* s = head->session;
  if (mouseUp) {
    if (t->phase == 1) {
      OS_Ticks_SetDeadline(&s->doubleClickDeadline, kDoubleClickMilliseconds);
      s->lastClickX = point.x;
      s->lastClickY = point.y;
    }
    head->handler = nullptr;
    Porv_free(t);
    return;
  }
  if (t->phase == 1) {
    // A held press starts to select only after a moment, so that a click that jitters
    // stays a click.
    if (!OS_Ticks_DeadlinePassed(t->dragDeadline)) return;
    t->phase = 2;
    t->extend = 1;
  }
  TrackStep(t, point);
}

int MFS_Edit_HandleMouseDownInSoftWrapMargin(MFS_EditContext* s, MFS_EditCancelProc cancel, void* clientData,
                                             INT_Point point, MFS_EditTrackerHead** out) {
  if (out) *out = nullptr;
  auto* t = StartTracker<MFS_EditMarginTracker>(
      s, "MFS_Edit_HandleMouseDownInSoftWrapMargin", MFS_Edit_MarginTrack, cancel, clientData,
      "MFS_Edit_HandleMouseDownInSoftWrapMargin()'s client callback failed to cancel previous drag");
  if (!t) return 0;
  int32_t margin = 0;
  StackNode_GetSoftWrapInfo(s->root, &margin, nullptr, nullptr, nullptr);
  t->margin = margin > 0 ? margin : s->rect.right - s->rect.left;
  t->grabOffset = point.x - s->rect.left - t->margin;
  if (s->selLeft == s->selRight) MFS_Edit_HideCaret(s);
  if (out) *out = &t->head;
  MFS_Edit_MarginTrack(0, point, &t->head);
  return 1;
}

void MFS_Edit_MarginTrack(int32_t mouseUp, INT_Point point, MFS_EditTrackerHead* head) {
  auto* t = reinterpret_cast<MFS_EditMarginTracker*>(head);
  MFS_EditContext* s = head->session;
  if (mouseUp) {
    if (s->selLeft == s->selRight) StartupPossibleCaretCursor(s);
    head->handler = nullptr;
    Porv_free(t);
    return;
  }
  const int32_t margin = point.x - s->rect.left - t->grabOffset;
  if (margin > 0 && margin != t->margin) {
    StackNode_SetSoftWrap(&s->root, margin, 1);
    t->margin = margin;
    MFSEdit_Measure(s);
    const int32_t n = Tokens(s->root);
    s->selLeft = std::min(s->selLeft, n);
    s->selRight = std::min(s->selRight, n);
    MFSEdit_Changed(s);
  }
  if (s->trackCallback) s->trackCallback(s->clientData);
}

// ---- caret

void StartupPossibleCaretCursor(MFS_EditContext* s) {
  if (s->selLeft != s->selRight) {
    Porvane_Assert(0, 0, "StartupPossibleCaretCursor() called with a range selected.");
    return;
  }
  // A caret still shown elsewhere goes first: two inversions of one line cancel out.
  if (s->caretVisible) StrobeCaretCursor(s, 0);
  s->caretVisible = 1;
  MFSEdit_ClearTransientStyle(s);
  MFSEdit_Measure(s);
  MFS_GetCaretRectangle(s->root, &s->context, s->selRight, &s->caretTop, &s->caretBottom);
  StrobeCaretCursor(s, 0);
  OS_Ticks_SetDeadline(&s->caretBlinkDeadline, kCaretBlinkMilliseconds);
}

void StrobeCaretCursor(MFS_EditContext* s, int32_t drawing) {
  Porvane_Assert(s->selLeft == s->selRight, 1, "StrobeCaretCursor() called when selection is non-evident");
  MFS_OS_InvertCaretLine(s, &s->caretTop, &s->caretBottom, drawing);
}

void MFS_Edit_HideCaret(MFS_EditContext* s) {
  if (s->selLeft != s->selRight) return;
  s->caretBlinkDeadline = 0;
  if (!s->caretVisible) return;
  StrobeCaretCursor(s, 0);
  s->caretVisible = 0;
}

void MFS_Edit_BlinkCaret(MFS_EditContext* s) {
  if (s->selLeft != s->selRight || !s->caretBlinkDeadline || !OS_Ticks_DeadlinePassed(s->caretBlinkDeadline)) return;
  OS_Ticks_SetDeadline(&s->caretBlinkDeadline, kCaretBlinkMilliseconds);
  s->caretVisible = !s->caretVisible;
  StrobeCaretCursor(s, 0);
}

// ---- drawing

void MFS_Edit_RenderSession(MFS_EditContext* s) {
  MFSEdit_Measure(s);
  if (s->selLeft != s->selRight)
    MFS_RenderSelectFullExpression(s->root, &s->context, s->selLeft, s->selRight, !s->midComposition);
  MFS_Render(s->root, &s->context, nullptr);
  if (s->caretVisible && s->selLeft == s->selRight) StrobeCaretCursor(s, 1);
}

void MFS_Edit_RedrawSession(MFS_EditContext* s) {
  MFS_OS_EraseRect(&s->context, &s->rect);
  MFS_Edit_RenderSession(s);
}

void MFS_Edit_GetCaretScrollDelta(MFS_EditContext* s, const INT_Rect* visible, int32_t* dx, int32_t* dy) {
  INT_Rect box = {std::min(s->caretTop.x, s->caretBottom.x), std::min(s->caretTop.y, s->caretBottom.y),
                  std::max(s->caretTop.x, s->caretBottom.x), std::max(s->caretTop.y, s->caretBottom.y)};
  InsetRectClamped_UTIL(&box, -kCaretScrollMargin, -kCaretScrollMargin);
  const auto delta = [](int32_t low, int32_t high, int32_t visibleLow, int32_t visibleHigh) {
    if (low < visibleLow) return low - visibleLow;
    if (high > visibleHigh) return high - visibleHigh >= low - visibleLow ? low - visibleLow : high - visibleHigh;
    return 0;
  };
  *dx = delta(box.left, box.right, visible->left, visible->right);
  *dy = delta(box.top, box.bottom, visible->top, visible->bottom);
}

// ---- clipboard

void MFS_ClipForms_Dispose(MFS_ClipForms* forms) {
  for (MemRef* block : {&forms->markup, &forms->text, &forms->asciiText}) {
    if (*block) GMem_DisposeHandle(*block);
    *block = kNullMemRef;
  }
  forms->markupSize = forms->textSize = forms->asciiTextSize = 0;
}

int CutSelectionToClipboard(MFS_EditContext* s, MemRef* root, int32_t* left, int32_t* right, MFS_ClipForms* forms) {
  *forms = MFS_ClipForms{};
  if (*left >= *right) return 0;
  MFS_EnsureMeasured(*root, &s->context);
  *root = MFS_ReintegrateNode(*root, nullptr);
  MFS_EnsureMeasured(*root, &s->context);
  MemRef removed = kNullMemRef;
  if (!MFS_ReplaceSubexpression(root, left, right, &s->context, kNullMemRef, &removed) || !removed) {
    MFS_DisposeSubexpression(removed);
    return 0;
  }
  if (s->copyFilter && !s->copyFilter(s, &removed)) {
    MFS_DisposeSubexpression(removed);
    return 0;
  }
  forms->markup = StreamForm(removed, kMFS_QuoteTextWhenPossible, &forms->markupSize);
  forms->text = StreamForm(removed, kMFS_PlainTextOutput, &forms->textSize);
  forms->asciiText = StreamForm(removed, kMFS_PlainTextOutput | kMFS_AsciiSymbolNames, &forms->asciiTextSize);
  MFS_DisposeSubexpression(removed);
  return forms->markup || forms->text || forms->asciiText ? 1 : 0;
}

namespace {
// Makes the forms of the session's selection from a copy of its tree; 1 when the markup
// form exists.
int MakeForms(MFS_EditContext* s, MFS_ClipForms* forms) {
  *forms = MFS_ClipForms{};
  MFSEdit_Measure(s);
  MemRef copy = MFS_DuplicateForCopy(s->root);
  if (!copy) return 0;
  int32_t left = s->selLeft, right = s->selRight;
  const int made = CutSelectionToClipboard(s, &copy, &left, &right, forms);
  MFS_DisposeSubexpression(copy);
  return made;
}
}  // namespace

int MFS_Edit_ClipCut(MFS_EditContext* s, MFS_ClipForms* forms) {
  *forms = MFS_ClipForms{};
  if (s->selLeft == s->selRight) {
    Porvane_Assert(0, 0, "MFS_Edit_ClipCut() called on empty selection.");
    return 0;
  }
  s->verticalMotion = 0;
  MFS_Edit_CheckpointForUndo(s, 0);
  // The range leaves the tree only once its markup is safe, so that a cut that cannot
  // reach the clipboard loses nothing.
  if (!MakeForms(s, forms) || !forms->markup) {
    MFS_ClipForms_Dispose(forms);
    OS_Beep();
    MFS_Edit_ReportStyle(s);
    return 0;
  }
  int32_t left = s->selLeft, right = s->selRight;
  const MFSEditSoftWrap wrap = MFSEdit_NoteSoftWrap(s->root);
  const int32_t before = Tokens(s->root);
  if (!MFS_ReplaceSubexpression(&s->root, &left, &right, &s->context, kNullMemRef, nullptr)) {
    OS_Beep();
    MFS_RecountTokens(s->root);
    if (Tokens(s->root) == before) {
      // Nothing left the tree: it was not cut.
      MFS_ClipForms_Dispose(forms);
      MFSEdit_Normalise(s);
      MFS_Edit_ReportStyle(s);
      return 0;
    }
  }
  MFSEdit_RestoreSoftWrap(s, wrap);
  MFSEdit_Normalise(s);
  s->selLeft = s->selRight = std::clamp(left, 0, Tokens(s->root));
  MFS_Edit_ReportStyle(s);
  MFSEdit_Changed(s);
  StartupPossibleCaretCursor(s);
  return 1;
}

int MFS_Edit_ClipCopy(MFS_EditContext* s, MFS_ClipForms* forms) {
  const int made = MakeForms(s, forms);
  if (!made) OS_Beep();
  return made;
}

void MFS_Edit_ClipPaste(MFS_EditContext* s, MemRef block, int32_t length, int32_t isMarkup,
                        int32_t fallbackEncoding) {
  if (!block || length <= 0) {
    MFS_Edit_ReportStyle(s);
    OS_Beep();
    return;
  }
  s->verticalMotion = 0;
  const uint32_t bytes = GMem_GetHandleSize(block);
  int inserted = 0;
  {
    GMem_LockScope lock(block);
    if (isMarkup) {
      // The reader stops at a NUL; a copy ends the markup within the block's bounds, with a
      // NUL wide enough for every encoding.
      std::string markup(GMem_Ptr<char>(block), std::min(static_cast<uint32_t>(length), bytes));
      markup.append(2, '\0');
      MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
      MemRef tree = kNullMemRef;
      int32_t result = MFS_StreamIn(&tree, markup.c_str(), &options);
      if (result == kMFSStream_SyntaxError && fallbackEncoding >= 0) {
        MFS_DisposeSubexpression(tree);
        tree = kNullMemRef;
        options = {nullptr, nullptr, fallbackEncoding, 0, 0};
        result = MFS_StreamIn(&tree, markup.c_str(), &options);
      }
      if (result == kMFSStream_OK && tree && (!s->pasteFilter || s->pasteFilter(s, &tree)) && tree) {
        MFS_EnsureMeasured(tree, &s->context);
        tree = MFS_ReintegrateNode(tree, nullptr);
        inserted = InsertOrReplaceNode(s, tree, kNullMemRef, kNullMemRef, kNullMemRef);
        tree = kNullMemRef;
      }
      MFS_DisposeSubexpression(tree);
    } else {
      const int32_t units = std::min(length, static_cast<int32_t>(bytes / sizeof(char16_t)));
      if (units > 0) {
        const std::u16string text(GMem_Ptr<char16_t>(block), static_cast<size_t>(units));
        inserted = MFS_Edit_InsertText(s, text.data(), units);
      }
    }
  }
  MFS_Edit_ReportStyle(s);
  if (!inserted) OS_Beep();
}
