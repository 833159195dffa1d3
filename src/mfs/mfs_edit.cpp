// The notation editor session: its record, the selection, the special keys, typing,
// insertion of templates, symbols and trees, deletion, styles and the one-level undo.
// Every change of the tree or of a range selection ends with the client's change callback,
// from which the client redraws; a caret is drawn by inverting its line directly.
#include "mfs/mfs_edit.h"

#include <algorithm>
#include <utility>

#include "mfs/mfs_catalog.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_generic_node.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_symbol_node.h"
#include "mfs/mfs_text_node.h"
#include "mfs/mfs_tour.h"
#include "mfs/mfs_edit_internal.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_app.h"
#include "porvane/uicommnd/available_commands.h"

namespace {

// Runs an editing session on one notation tree, where carets and selections are token positions
// counted from the left of the root. A change to the tree generally takes an undo checkpoint,
// hides the caret, alters the tree through the range functions, normalises and measures it, fits
// the selection to the new token count, calls the client and restarts the caret. Token counts and
// caret places come from the metrics, so measuring has to precede their use. Style chosen at a
// bare caret waits in the session as a transient style until text is inserted.
int32_t Tokens(MemRef node) { return MFS_Node(node)->metrics.tokenCount; }

// Judged by structure and not by kind, so a run or style that has lost its children counts as a
// terminal too.
bool IsTerminal(MemRef node) { return MFS_Node(node)->firstChild == kNullMemRef; }

// Whether the caret position falls between the two halves of a character that a text run
// holds as a surrogate pair (a letter beyond the basic plane, such as a mathematical italic
// or an emoji): a caret there, or a deletion that ends there, would split the character.
bool SplitsCharacter(MemRef root, int32_t caret) {
  // The two outer ends can never lie inside a character, so they are answered without walking the
  // tree.
  if (!root || caret <= 0 || caret >= Tokens(root)) return false;
  // A depth-first walk without recursion: down to the first child, else on to the next sibling,
  // else up to the nearest ancestor that has one.
  for (MemRef n = root; n;) {
    const MFSNode* node = MFS_Node(n);
    if (node->kind == kMFSKind_Text) {
      int32_t length = 0;
      const MemRef text = MetaTextNode_GetText(n, &length);
      // Text has one token for each UTF-16 unit, so the difference is an index into the units. For
      // a text of "a", D835, DC65 with two tokens to its left, caret 4 gives 2, which falls
      // between units[1] and units[2], a high and a low half, and the answer is true. A caret at
      // either edge of the text cannot split one of its pairs.
      const int32_t at = caret - MFS_TokensLeftOfNode(n);
      if (text && at > 0 && at < length) {
        const char16_t* units = GMem_Ptr<char16_t>(text);
        return (units[at - 1] & 0xFC00) == 0xD800 && (units[at] & 0xFC00) == 0xDC00;
      }
    }
    if (node->firstChild) {
      n = node->firstChild;
      continue;
    }
    while (n && n != root && !MFS_Node(n)->nextSibling) n = MFS_Node(n)->parent;
    // Stopping at the root keeps the walk inside the tree that was passed in.
    n = n && n != root ? MFS_Node(n)->nextSibling : kNullMemRef;
  }
  return false;
}

// The position one character from the caret in the direction (-1 or 1): two tokens over a
// surrogate pair, one otherwise.
int32_t StepCharacter(MemRef root, int32_t caret, int32_t direction) {
  // With a pair split at 4, a step left from 5 first gives 4 and then 3. The result is not limited
  // to the tree, as a step left from 0 gives -1, so callers clamp it.
  const int32_t next = caret + direction;
  return SplitsCharacter(root, next) ? next + direction : next;
}

// The content decides: a text node holding exactly "?" counts, whether a template made it or it
// was typed.
bool IsPlaceholder(MemRef node) {
  if (MFS_Node(node)->kind != kMFSKind_Text) return false;
  int32_t length = 0;
  const MemRef text = MetaTextNode_GetText(node, &length);
  return text && length == 1 && GMem_Ptr<char16_t>(text)[0] == u'?';
}

// The template kind of each template key, from 100.
constexpr int32_t kTemplateKinds[] = {kMFSKind_Fraction, kMFSKind_Brackets,    kMFSKind_Parens, kMFSKind_Braces,
                                      kMFSKind_Superscript, kMFSKind_Radical, kMFSKind_AbsBars, kMFSKind_Subscript};

// The gate at the end of MFS_Edit_HandleSpecialKey. A key whose case ends in a break there must
// also be listed here, or the new selection it worked out is dropped.
bool IsMovementKey(int32_t code) {
  switch (code) {
    case kMFSKey_Left:
    case kMFSKey_Right:
    case kMFSKey_Up:
    case kMFSKey_Down:
    case kMFSKey_Tab:
    case kMFSKey_SelectAll:
    case kMFSKey_Home:
    case kMFSKey_End:
    case kMFSKey_WordRight:
    case kMFSKey_WordLeft:
      return true;
    default:
      return false;
  }
}

// The caret reached by moving the probe up or down from the active end; the session's
// probe is kept so that repeated keys hold the first horizontal position.
int32_t VerticalMove(MFS_EditContext* s, bool down) {
  MFSEdit_Measure(s);
  const int32_t n = Tokens(s->root);
  INT_Point probe;
  int32_t start = 0;
  if (s->verticalMotion) {
    // A repeated key goes on from the point where the last one stopped, and not from the caret,
    // whose horizontal place may differ on a shorter line.
    probe = s->verticalMotionPoint;
    start = s->verticalMotionCaret;
  } else {
    const int32_t active = s->activeEndIsRight ? s->selRight : s->selLeft;
    INT_Point top, bottom;
    MFS_GetCaretRectangle(s->root, &s->context, active, &top, &bottom);
    // The probe starts halfway up the caret. The starting caret is then asked of the hit test
    // instead of taken from the selection, because the loop below compares it with other hit test
    // answers, and a position the hit test reports differently would look like a move.
    probe = {top.x, static_cast<INT_Coord>((top.y + bottom.y) / 2)};
    int32_t after = 0;
    MFS_FindCaretFromPoint(s->root, &s->context, probe, &start, &after);
  }
  const MFSMetrics& m = MFS_Node(s->root)->metrics;
  const int32_t top = s->context.penY - m.ascent, bottom = s->context.penY + m.descent;
  int32_t y = probe.y;
  // Brings a probe beyond the near edge back to it, so that the first step does not end the search
  // at once.
  if (down)
    y = std::max(y, top);
  else
    y = std::min(y, bottom - 1);
  int32_t found = -1;
  for (;;) {
    // Tries every second unit of height until the hit test names another caret or the probe leaves
    // the tree. Going down from 20 it looks at 22, 24 and so on.
    y += down ? 2 : -2;
    if (y < top || y >= bottom) break;
    int32_t caret = 0, after = 0;
    MFS_FindCaretFromPoint(s->root, &s->context, INT_Point{probe.x, static_cast<INT_Coord>(y)}, &caret, &after);
    if (caret != start) {
      found = caret;
      break;
    }
  }
  // With nothing further in that direction, Down goes to the very end and Up to the very start,
  // and the remembered probe stays as it was.
  if (found < 0) return down ? n : 0;
  // The height is the one just found but the x is still the first one, so the column holds over
  // lines of different length.
  s->verticalMotionPoint = {probe.x, static_cast<INT_Coord>(y)};
  s->verticalMotionCaret = found;
  s->verticalMotion = 1;
  return found;
}

void InsertTemplate(MFS_EditContext* s, int32_t code) {
  // The table must stay in the order of the key codes: 102 less 100 gives entry 2, the
  // parentheses. The caller has already limited the code to the template keys.
  const int32_t kind = kTemplateKinds[code - kMFSKey_NewFraction];
  const MFSTemplateFactoryProc factory = gMFSNodeCatalog[kind].templateFactory;
  Porvane_Assert(factory != MFSGenericNode_NoTemplate, 2,
                 "MFS_Edit_HandleSpecialKey() attempting to insert a new template of an untemplatable node!");
  if (factory == MFSGenericNode_NoTemplate) return;
  MemRef selectionField = kNullMemRef, second = kNullMemRef, target = kNullMemRef;
  const MemRef node = factory(&selectionField, &second, &target);
  if (!node) {
    OS_Beep();
    return;
  }
  // The template's last node is what ends up selected, while its field receives the old selection
  // when a range is wrapped. In a bracket template these are the same "?", so wrapping a range
  // leaves the wrapped content selected.
  if (!InsertOrReplaceNode(s, node, target, target, selectionField)) OS_Beep();
}

void SetAlignment(MFS_EditContext* s, int32_t alignment) {
  MFS_Edit_CheckpointForUndo(s, 0);
  MFSEdit_Measure(s);
  if (!MFS_SetHorizontalAlignment(s->root, &s->context, s->selLeft, s->selRight, alignment)) {
    OS_Beep();
    return;
  }
  MFS_Edit_HideCaret(s);
  MFSEdit_Measure(s);
  MFSEdit_Changed(s);
  if (s->selLeft == s->selRight) StartupPossibleCaretCursor(s);
}

void BreakLine(MFS_EditContext* s, int32_t shift) {
  if (s->selLeft != s->selRight) {
    int32_t left = s->selLeft, right = s->selRight;
    MFS_Edit_DeleteRange(s, &left, &right);
  }
  // A successful deletion leaves a caret. A range still standing means that it was refused, and
  // the line break is given up with it.
  if (s->selLeft != s->selRight) return;
  MFS_Style saved = {};
  const bool keepStyle = s->styleCallback != nullptr;
  if (keepStyle) {
    // Read before the break, while the caret still stands after the text whose look should go on.
    // The script level is cleared because it comes from the place and not from a chosen style.
    MFS_Edit_CollectCommonStyle(s, &saved);
    saved.attr[kMFSStyle_ScriptLevel] = 0;
  }
  MFS_Edit_CheckpointForUndo(s, 0);
  MFS_Edit_HideCaret(s);
  if (MFS_InsertLineBreakAtCaret(&s->root, s->selLeft, &s->context, shift)) {
    MFSEdit_Measure(s);
    // The break takes one token, so a caret at 5 goes to 6, the start of the new line.
    s->selLeft = s->selRight = std::min(s->selLeft + 1, Tokens(s->root));
    MFSEdit_Changed(s);
  } else {
    OS_Beep();
  }
  StartupPossibleCaretCursor(s);
  if (keepStyle) {
    // Text typed next on the new line takes this style. The position is recorded with it because
    // InsertOrReplaceNode and MFS_Edit_CollectCommonStyle assert that the caret has not moved
    // since.
    s->transientStyle = saved;
    s->transientCaret = s->selRight;
    MFS_Style_Overlay(&s->commonStyle, &saved);
  }
}

// A placeholder that is all a template's field holds, perhaps under styles: an empty slot.
bool IsEmptySlot(MemRef placeholder) {
  MemRef child = placeholder;
  for (MemRef parent = MFS_Node(child)->parent; parent; child = parent, parent = MFS_Node(parent)->parent) {
    // Tested before the sibling check further down, because a holder's fields can be siblings of
    // each other. Below the holder, the path may pass through styles and runs with a single child:
    // a "?" alone under a style is an empty slot, while one beside an "x" in a run is not.
    if (MFS_KindRow(parent).holdsFields(parent, child)) return true;
    const MFSNode* p = MFS_Node(parent);
    if (p->kind != kMFSKind_Style && p->kind != kMFSKind_Horizontal) return false;
    if (p->firstChild != child || MFS_Node(child)->nextSibling) return false;
  }
  return false;
}

// The empty slot a caret stands in: the placeholder just after it, else just before it.
struct SlotSearch {
  // The results are the token positions of a "?" itself, with -1 for none.
  int32_t caret;
  int32_t after = -1;
  int32_t before = -1;
};

void FindEmptySlotTourAction(MemRef node, MFSTour* tour) {
  if (!IsTerminal(node)) {
    MFS_DispatchTour(node, tour);
    return;
  }
  if (!IsPlaceholder(node) || !IsEmptySlot(node)) return;
  auto* search = static_cast<SlotSearch*>(tour->clientData);
  // A "?" covers the token from at to at + 1. With the caret at 5, one at 5 stands just after the
  // caret and one at 4 just before it.
  const int32_t at = tour->tokensSoFar;
  if (at == search->caret) search->after = at;
  if (at + 1 == search->caret) search->before = at;
}

int32_t EmptySlotAtCaret(MFS_EditContext* s) {
  MFSEdit_Measure(s);
  SlotSearch search{s->selLeft};
  MFSTour tour;
  InitializeSelectionTour(s->root, &s->context, 0, 0, Tokens(s->root), &tour, &search);
  tour.tourAction = kMFSTour_SetAlignment;
  tour.actionProc = FindEmptySlotTourAction;
  try {
    // A tour may end early by throwing MFSTourEscape. That is not an error here, and whatever the
    // search has noted by then is used.
    FindEmptySlotTourAction(s->root, &tour);
  } catch (const MFSTourEscape&) {
  }
  // Of two slots touching the caret, the one to its right wins.
  return search.after >= 0 ? search.after : search.before;
}

// The placeholder search of Tab: the placeholders around the selection, in tree order.
struct TabSearch {
  int32_t selLeft;
  int32_t selRight;
  // The outermost placeholders, which let Tab wrap round when there is none further on in its
  // direction.
  int32_t first = -1;
  int32_t last = -1;
  int32_t lastBefore = -1;  // the last ending at or before the selection end
  int32_t firstAfter = -1;  // the first starting at or after the selection start
};

}  // namespace

// ---- shared steps

void MFSEdit_Measure(MFS_EditContext* s) {
  // Comes first because the baseline below depends on the root's ascent: a rectangle top of 10 and
  // an ascent of 12 put the pen at 22.
  MFS_EnsureMeasured(s->root, &s->context);
  s->context.penX = s->rect.left;
  s->context.penY = static_cast<int16_t>(s->rect.top + MFS_Node(s->root)->metrics.ascent);
}

void MFSEdit_Normalise(MFS_EditContext* s) {
  // Reintegration may hand back a different root and merge or drop nodes, so references and token
  // positions taken earlier may no longer hold. Callers clamp the selection again afterwards.
  s->root = MFS_ReintegrateNode(s->root, &s->context.style);
  MFSEdit_Measure(s);
}

void MFSEdit_Changed(MFS_EditContext* s) {
  if (s->changeCallback) s->changeCallback(s, s->clientData);
}

void MFSEdit_ClearTransientStyle(MFS_EditContext* s) { MFS_Style_SetAllAttributes(&s->transientStyle, 0); }

MFSEditSoftWrap MFSEdit_NoteSoftWrap(MemRef root) {
  // The margin belongs to a stack that an edit may replace or dissolve, so it is noted before the
  // change for MFSEdit_RestoreSoftWrap. Without a stack both values stay 0 and nothing is
  // restored.
  MFSEditSoftWrap wrap = {0, 0};
  MemRef stack = kNullMemRef;
  StackNode_GetSoftWrapInfo(root, &wrap.margin, nullptr, &stack, nullptr);
  if (stack) wrap.grow = MFS_KindData<MFSStackData>(stack)->growFlag;
  return wrap;
}

void MFSEdit_RestoreSoftWrap(MFS_EditContext* s, const MFSEditSoftWrap& wrap) {
  if (wrap.margin <= 0) return;
  int32_t margin = 0;
  StackNode_GetSoftWrapInfo(s->root, &margin, nullptr, nullptr, nullptr);
  // Set again only if the edit lost it; a margin that survived in the tree is left alone.
  if (margin == 0) StackNode_SetSoftWrap(&s->root, wrap.margin, wrap.grow);
}

void MFSEdit_FreeTracker(MFS_EditContext* s, const char* warning) {
  MFS_EditTrackerHead* tracker = s->activeTracker;
  if (!tracker) return;
  if (tracker->cancel) tracker->cancel(tracker->clientData);
  // The cancel callback is expected to clear activeTracker. Only the pointer is compared, not what
  // it points to, since the tracker may have been freed by then.
  if (s->activeTracker != tracker) return;
  Porvane_Assert(0, 1, warning);
  // The client could not end it: the session does, so that the press is not left behind.
  s->activeTracker = nullptr;
  Porv_free(tracker);
}

// ---- session

MFS_EditContext* MFS_Edit(MemRef root, const MFSDrawContext* context, const INT_Rect* rect, int32_t initialSelection,
                          MFS_EditTrackProc trackCallback, MFS_EditChangeProc changeCallback, void* clientData,
                          MFS_EditStyleProc styleCallback, MFS_EditTreeFilterProc copyFilter,
                          MFS_EditTreeFilterProc pasteFilter, MFS_EditTerminateProc terminateCallback) {
  Porvane_Assert(root != kNullMemRef, 2, "MFS_Edit() can't yet initialize a blank expression for editing.");
  if (!root) return nullptr;
  Porvane_Assert(MFS_Node(root)->parent == kNullMemRef, 2, "MFS_Edit() passed a non-root expression to edit");
  const MemRef handle = GMem_NewHandle(sizeof(MFS_EditContext), kGMemFlag_Clear, "MFS_EditContext", 0);
  if (!handle) return nullptr;
  int32_t lockState = 0;
  // Locked until MFS_Edit_TerminateEditingSession, because the plain pointer is returned to the
  // client and passed to callbacks, and a block that moved would leave them with a stale address.
  GMem_Lock(handle, &lockState);
  auto* s = GMem_Ptr<MFS_EditContext>(handle);
  *s = MFS_EditContext{};
  s->context = *context;
  s->context.scale = 1.0f;
  s->rect = *rect;
  s->root = root;
  s->ownHandle = handle;
  s->lockState = lockState;
  // Makes the first edit take an undo copy, since MFS_Edit_CheckpointForUndo copies when a
  // selection change came before the edit.
  s->lastWasSelectionChange = 1;
  s->activeEndIsRight = 1;
  s->undoIsUndo = 1;
  s->trackCallback = trackCallback;
  s->changeCallback = changeCallback;
  s->clientData = clientData;
  s->styleCallback = styleCallback;
  s->copyFilter = copyFilter;
  s->pasteFilter = pasteFilter;
  s->terminateCallback = terminateCallback;
  MFSEdit_Measure(s);
  const int32_t n = Tokens(s->root);
  // Any other value leaves the caret at 0, where the cleared record put it.
  if (initialSelection == kMFSEdit_CaretAtEnd) {
    s->selLeft = s->selRight = n;
  } else if (initialSelection == kMFSEdit_SelectAll) {
    s->selRight = n;
  }
  MFS_Edit_ReportStyle(s);
  if (s->selLeft == s->selRight) StartupPossibleCaretCursor(s);
  return s;
}

MemRef MFS_Edit_TerminateEditingSession(MFS_EditContext* s, int32_t argument) {
  // A drag is ended and the client told while the session is still whole, so both callbacks can
  // use it.
  MFSEdit_FreeTracker(s, "MFS_Edit_TerminateEditingSession()'s client callback failed to cancel previous drag");
  if (s->terminateCallback) s->terminateCallback(s, argument);
  // The root, like the handle and the lock state, has to be read before the disposal, because s
  // lives inside the block being freed. The undo copy dies with the session but the edited tree
  // passes to the caller.
  const MemRef root = s->root;
  MFS_DisposeSubexpression(s->undoTree);
  const MemRef handle = s->ownHandle;
  GMem_Unlock(handle, s->lockState);
  GMem_DisposeHandle(handle);
  return root;
}

MFS_EditContext* MFS_Edit_FromHandle(MemRef handle) {
  return handle ? GMem_Ptr<MFS_EditContext>(handle) : nullptr;
}

// ---- selection and keys

void MFS_Edit_SetSelection(MFS_EditContext* s, int32_t left, int32_t right) {
  // The count is read without measuring, so the tree must already be measured.
  const int32_t n = Tokens(s->root);
  left = std::clamp(left, 0, n);
  right = std::clamp(right, 0, n);
  if (left > right) std::swap(left, right);
  // Neither end splits a character: a range takes all of it, a caret goes after it.
  if (SplitsCharacter(s->root, left)) left += left == right ? 1 : -1;
  // When a bare caret at 4 splits a pair, the line above moves left to 5 and this one moves right
  // to 5, so it stays a caret. A range from 4 to 8 becomes 3 to 8.
  if (SplitsCharacter(s->root, right)) ++right;
  // Compared after the adjustment, so a request that comes to the same selection causes no redraw,
  // style report or checkpoint.
  if (left == s->selLeft && right == s->selRight) return;
  // Up and Down keep their probe only across themselves: a caret placed otherwise starts a
  // new column.
  s->verticalMotion = 0;
  const bool wasCaret = s->selLeft == s->selRight;
  if (wasCaret) MFS_Edit_HideCaret(s);
  s->selLeft = left;
  s->selRight = right;
  if (left == right) StartupPossibleCaretCursor(s);
  // A highlight that goes away needs a redraw as much as one that comes.
  if (left != right || !wasCaret) MFSEdit_Changed(s);
  MFS_Edit_ReportStyle(s);
  // Closes the current run of typing, so the next edit takes a fresh undo copy.
  MFS_Edit_CheckpointForUndo(s, 1);
}

void MFS_Edit_SelectAll(MFS_EditContext* s) { MFS_Edit_SetSelection(s, 0, Tokens(s->root)); }

void MFS_Edit_HandleSpecialKey(MFS_EditContext* s, int32_t code, int32_t shift) {
  if (code != kMFSKey_Up && code != kMFSKey_Down) s->verticalMotion = 0;
  // The sign is tested first because a negative code has its high bits set and could appear to
  // contain the symbol bit.
  if (code > 0 && (code & kMFSKey_SymbolBit)) {
    const MemRef symbol = MFS_NewSymbolNode(code & ~kMFSKey_SymbolBit, kNullMemRef);
    if (!symbol || !InsertOrReplaceNode(s, symbol, kNullMemRef, kNullMemRef, kNullMemRef)) OS_Beep();
    return;
  }
  MFSEdit_Measure(s);
  int32_t left = s->selLeft, right = s->selRight;
  const bool empty = left == right;
  const int32_t n = Tokens(s->root);
  // Refers to one of the two locals, so assigning to it with Shift held moves that end and leaves
  // the other fixed.
  int32_t& active = s->activeEndIsRight ? right : left;
  switch (code) {
    case kMFSKey_Left:
      if (shift) {
        active = std::max(StepCharacter(s->root, active, -1), 0);
        right = std::min(right, n);
      } else if (empty) {
        left = right = std::max(StepCharacter(s->root, left, -1), 0);
      } else {
        // A plain arrow only collapses a range: from 3 to 7, Left gives a caret at 3 and Right one
        // at 7, without a further step.
        right = left;
      }
      break;
    case kMFSKey_Right:
      if (shift)
        active = std::min(StepCharacter(s->root, active, 1), n);
      else if (empty)
        left = right = std::min(StepCharacter(s->root, right, 1), n);
      else
        left = right;
      break;
    case kMFSKey_Up:
    case kMFSKey_Down: {
      const int32_t caret = VerticalMove(s, code == kMFSKey_Down);
      if (shift) {
        active = caret;
      } else {
        left = right = caret;
        s->activeEndIsRight = 1;
      }
      break;
    }
    case kMFSKey_BackwardDelete:
    case kMFSKey_ForwardDelete:
      if (empty) {
        if (code == kMFSKey_BackwardDelete) {
          // At the very start there is nothing to delete, so the key is dropped before an undo
          // copy or a beep. Forward delete at the end does the same.
          if (left == 0) return;
          left = StepCharacter(s->root, left, -1);
        } else {
          if (right >= n) return;
          right = StepCharacter(s->root, right, 1);
        }
      }
      MFS_Edit_DeleteRange(s, &left, &right);
      return;
    case kMFSKey_Enter:
      BreakLine(s, shift);
      return;
    case kMFSKey_Tab:
      if (!TabNavigateToNextNode(s, shift, &left, &right)) return;
      break;
    case kMFSKey_SelectAll:
      left = 0;
      right = n;
      break;
    case kMFSKey_Home:
      if (shift)
        active = 0;
      else
        left = right = 0;
      break;
    case kMFSKey_End:
      if (shift)
        active = n;
      else
        left = right = n;
      break;
    case kMFSKey_TextLeft:
      SetAlignment(s, kMFS_Left);
      return;
    case kMFSKey_TextRight:
      SetAlignment(s, kMFS_Right);
      return;
    case kMFSKey_TextCenter:
    case kMFSKey_TextCenter2:
      SetAlignment(s, kMFS_Center);
      return;
    case kMFSKey_WordRight:
      if (right < n) {
        int32_t wordLeft = 0, wordRight = 0;
        MFS_GetWordRangeAtCaret(s->root, &s->context, right, &wordLeft, &wordRight, 0);
        // A caret already at the end of its word gets its own position back, so the question is
        // repeated one token on; otherwise the key would stick there.
        if (wordRight == right) MFS_GetWordRangeAtCaret(s->root, &s->context, right + 1, &wordLeft, &wordRight, 0);
        right = std::max(wordRight, right);
        if (!shift) left = right;
      }
      break;
    case kMFSKey_WordLeft:
      if (left > 0) {
        int32_t wordLeft = 0, wordRight = 0;
        MFS_GetWordRangeAtCaret(s->root, &s->context, left, &wordLeft, &wordRight, 0);
        if (wordLeft == left) MFS_GetWordRangeAtCaret(s->root, &s->context, left - 1, &wordLeft, &wordRight, 0);
        left = std::min(wordLeft, left);
        if (!shift) right = left;
      }
      break;
    // These two codes are accepted without effect, which keeps them from the assertion under
    // default.
    case 19:
    case 20:
      return;
    default:
      if (code >= kMFSKey_NewFraction && code <= kMFSKey_Subscript) {
        InsertTemplate(s, code);
        return;
      }
      Porvane_Assert(0, 1, "MFS_HandleSpecialKey() doesn't yet recognize this special keycode.");
      return;
  }
  if (!IsMovementKey(code)) return;
  // The moving end has passed the fixed one. With 4 to 6 selected and the right end active, Shift
  // and Up to 2 gives 4 and 2, which become 2 to 4 with the left end active, so the next key moves
  // the same end.
  if (left > right) {
    std::swap(left, right);
    s->activeEndIsRight = !s->activeEndIsRight;
  }
  // MFS_Edit_SetSelection clears the flag as for any newly placed caret. It is put back so that a
  // run of Up and Down keeps its column.
  const int32_t vertical = s->verticalMotion;
  MFS_Edit_SetSelection(s, left, right);
  s->verticalMotion = vertical;
}

// ---- insertion

int InsertOrReplaceNode(MFS_EditContext* s, MemRef node, MemRef field, MemRef target, MemRef selectionField) {
  const bool atCaret = s->selLeft == s->selRight;
  if (atCaret) target = field;
  // The style chosen at the caret is used up here, by wrapping the new node in it.
  if (atCaret && !MFS_Style_IsEmpty(&s->transientStyle)) {
    Porvane_Assert(s->transientCaret == s->selRight, 1,
                   "InsertOrReplaceNode() applying a transient style recorded prior to the last cursorHop. Someone "
                   "failed to clear it!");
    // Without memory for the style the text goes in plain rather than not at all.
    if (const MemRef styled = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0)) {
      StyleNode_SetStyle(styled, &s->transientStyle);
      MFS_AddNewChild(styled, node);
      node = styled;
    }
    MFSEdit_ClearTransientStyle(s);
  }
  // What goes into an empty slot takes the place of its "?", which would otherwise stay in
  // the finished text; a template keeps its own fields.
  if (atCaret) {
    // The slot's "?" is made the selection, which turns the insertion into a replacement. Clearing
    // selectionField keeps that "?" from being carried into the new template as if the user had
    // selected it.
    if (const int32_t slot = EmptySlotAtCaret(s); slot >= 0) {
      s->selLeft = slot;
      s->selRight = slot + 1;
      selectionField = kNullMemRef;
    }
  }
  // Asked again, because filling a slot has just turned a caret into a range of one token. atCaret
  // still tells how the call began.
  const bool empty = s->selLeft == s->selRight;
  // A node that was just built may never have been measured, and the offsets below need its token
  // counts.
  MFS_RecountTokens(node);
  const int32_t nodeTokens = Tokens(node);
  // Where the caret goes inside the node, and how much is selected there.
  const int32_t offset = target ? MFS_TokensLeftOfNode(target) : nodeTokens;
  // A bracket template has 3 tokens: the step in, the "?" and the step out. Its "?" has offset 1
  // and length 1, so inserted at caret 5 it ends with 6 to 7 selected.
  int32_t length = target ? Tokens(target) : 0;

  // Earlier measurements were made under another style, so they cannot be kept for the new place.
  MFS_MarkSubtreeMetricsDirty(node);
  MFS_Edit_HideCaret(s);
  MFS_Edit_CheckpointForUndo(s, 0);
  MFSEdit_Measure(s);
  const MFSEditSoftWrap wrap = MFSEdit_NoteSoftWrap(s->root);
  const int32_t oldCount = Tokens(s->root);

  int32_t caret = s->selLeft;
  int ok = 0;
  if (empty) {
    ok = MFS_InsertSubexpression(&s->root, &caret, &s->context, node, 1);
    caret += offset;
  } else {
    int32_t left = s->selLeft, right = s->selRight;
    MemRef removed = kNullMemRef;
    // The replaced part is asked for when there is a field to move it into; otherwise null is
    // passed in its place.
    ok = MFS_ReplaceSubexpression(&s->root, &left, &right, &s->context, node, selectionField ? &removed : nullptr);
    if (ok && removed && selectionField) {
      // Asked while selectionField is still in the tree, as it is disposed a few lines down.
      const bool inField = MFS_IsInsideFieldHolder(selectionField) != 0;
      const MemRef parent = MFS_Node(selectionField)->parent;
      MFS_MarkSubtreeMetricsDirty(removed);
      MFS_RemoveOrReplaceChild(parent, selectionField, removed);
      MFS_DisposeSubexpression(selectionField);
      // Lines moved into a template field become one line, unless a field holds them as
      // its own lines.
      if (inField) MFS_FlattenStacksForField(&removed);
      MFS_MarkNodeMetricsDirty_UTIL(parent);
      MFS_MarkNeedsReintegration(parent);
      // The "?" that was to be selected is gone, so the selection follows the content that took
      // its place.
      if (selectionField == target) target = removed;
      // The earlier offset counted a "?" of one token where the old selection now stands, so the
      // counts are renewed. Four tokens at 3 to 7 wrapped in parentheses begin at 4, and 4 to 8 is
      // selected.
      MFS_RecountTokens(s->root);
      caret = target ? MFS_TokensLeftOfNode(target) : left + nodeTokens;
      length = target ? Tokens(target) : 0;
      s->root = MFS_ReintegrateNode(s->root, &s->context.style);
    } else {
      MFS_DisposeSubexpression(removed);
      caret = left + offset;
    }
  }
  if (ok) {
    MFSEdit_RestoreSoftWrap(s, wrap);
    MFSEdit_Normalise(s);
    const int32_t n = Tokens(s->root);
    // Reintegration may merge the new text with its neighbours.
    if (empty) caret += (n - oldCount) - nodeTokens;
    // The line above corrects for merging: 10 tokens plus a node of 3 that come to 12 after
    // reintegration move the caret back by 1. The clamp keeps both ends inside the tree whatever
    // was merged.
    caret = std::clamp(caret, 0, n);
    s->selLeft = caret;
    s->selRight = std::min(caret + length, n);
    MFSEdit_Changed(s);
    if (s->selLeft != s->selRight) MFS_Edit_ReportStyle(s);
  } else {
    // A refused change goes through the same clean-up, so the session still has a measured tree
    // and a selection within its count.
    MFSEdit_Normalise(s);
    const int32_t n = Tokens(s->root);
    s->selLeft = std::min(s->selLeft, n);
    s->selRight = std::min(s->selRight, n);
    MFSEdit_Changed(s);
  }
  if (s->selLeft == s->selRight) StartupPossibleCaretCursor(s);
  return ok;
}

int MFS_Edit_InsertTypedRun(MFS_EditContext* s, const char16_t* text, int32_t length) {
  // Built before anything else, so a refusal leaves tree and selection untouched.
  MemRef node = MFS_NewTextNodeW(text, length, kNullMemRef);
  if (!node) return 0;
  if (s->selLeft != s->selRight) {
    // Typed replacement keeps the look of what it replaces. Not its script level: that
    // belongs to the place (an exponent raises it for all it holds), and kept as a style
    // it would raise the new text once more, drawing it smaller than the text around it.
    MFS_Style style;
    MFSEdit_Measure(s);
    MFS_GetStyleFromTokenRange(&s->root, &s->context, s->selLeft, s->selRight, 0, &style);
    style.attr[kMFSStyle_ScriptLevel] = 0;
    if (!MFS_Style_IsEmpty(&style)) {
      const MemRef styled = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
      if (!styled) {
        // The text is not yet linked to anything, so it has to be freed here.
        MFS_DisposeSubexpression(node);
        return 0;
      }
      StyleNode_SetStyle(styled, &style);
      MFS_AddNewChild(styled, node);
      node = styled;
    }
  }
  return InsertOrReplaceNode(s, node, kNullMemRef, kNullMemRef, kNullMemRef);
}

int MFS_Edit_InsertText(MFS_EditContext* s, const char16_t* text, int32_t length) {
  s->verticalMotion = 0;
  MFS_Edit_HideCaret(s);
  MFS_Edit_CheckpointForUndo(s, 0);
  int inserted = 0;
  bool lastWasBreak = false;
  int32_t at = 0;
  while (text && at < length) {
    int32_t breakLength = 0;
    const int32_t lineBreak = at + MFS_FindLineBreakW(text + at, length - at, &breakLength);
    int32_t nul = at;
    while (nul < length && text[nul] != 0) ++nul;
    // A run ends at the line break or the NUL, whichever comes first. For "ab", CR, LF, "cd" the
    // first run ends at 2 and the break has length 2, so the next begins at 4 and ends at 6, the
    // length, which stops the loop.
    const int32_t end = std::min(lineBreak, nul);
    if (end > at) {
      if (!MFS_Edit_InsertTypedRun(s, text + at, end - at)) {
        OS_Beep();
        break;
      }
      inserted = 1;
      lastWasBreak = false;
    }
    if (end == nul) break;  // the end of the text, or a NUL
    // A line break.
    MFSEdit_Measure(s);
    // Happens when the text opens with a break while a range is selected: no run has replaced the
    // range yet, so it is deleted first.
    if (s->selLeft != s->selRight) {
      int32_t left = s->selLeft, right = s->selRight;
      MFS_Edit_DeleteRange(s, &left, &right);
    }
    MFS_Edit_HideCaret(s);
    if (MFS_InsertLineBreakAtCaret(&s->root, s->selLeft, &s->context, 0)) {
      MFSEdit_Measure(s);
      s->selLeft = s->selRight = std::min(s->selLeft + 1, Tokens(s->root));
      inserted = 1;
      lastWasBreak = true;
    } else if (MFS_Edit_InsertTypedRun(s, u" ", 1)) {
      inserted = 1;
      lastWasBreak = false;
    } else {
      break;
    }
    at = end + breakLength;
  }
  // Each insertion has restarted the caret already; a line break has not.
  if (s->selLeft == s->selRight && !s->caretVisible) StartupPossibleCaretCursor(s);
  // Runs report their change themselves. A break followed by a run is covered by that run's
  // report, so only a final break needs one.
  if (lastWasBreak) MFSEdit_Changed(s);
  return inserted;
}

void MFS_Edit_HandleMFSInsertion(MFS_EditContext* s, MemRef tree) {
  Porvane_Assert(tree != kNullMemRef && MFS_Node(tree)->parent == kNullMemRef, 2,
                 "MFS_Edit_HandleMFSInsertion() passed a non-root expression to insert");
  if (!tree) return;
  // Measured before the reintegration, which may return another root, so the result replaces the
  // local reference.
  MFS_EnsureMeasured(tree, &s->context);
  tree = MFS_ReintegrateNode(tree, nullptr);
  if (!InsertOrReplaceNode(s, tree, kNullMemRef, kNullMemRef, kNullMemRef)) OS_Beep();
}

void MFS_Edit_DeleteRange(MFS_EditContext* s, int32_t* left, int32_t* right) {
  MFSEdit_Measure(s);
  // Noted before the deletion, which may take away the stack that holds the margin.
  const MFSEditSoftWrap wrap = MFSEdit_NoteSoftWrap(s->root);
  MFS_Edit_HideCaret(s);
  MFS_Edit_CheckpointForUndo(s, 0);
  // A style waiting at the old caret must not be applied wherever the caret lands next.
  MFSEdit_ClearTransientStyle(s);
  // Replacing with a null node is the deletion. Both ends are passed by address, and the left one
  // is read back below as the new caret.
  if (MFS_ReplaceSubexpression(&s->root, left, right, &s->context, kNullMemRef, nullptr)) {
    MFSEdit_RestoreSoftWrap(s, wrap);
    MFSEdit_Normalise(s);
    s->selLeft = s->selRight = std::clamp(*left, 0, Tokens(s->root));
    MFS_Edit_ReportStyle(s);
    MFSEdit_Changed(s);
  } else {
    MFSEdit_Normalise(s);
    s->selLeft = std::min(s->selLeft, Tokens(s->root));
    s->selRight = std::min(s->selRight, Tokens(s->root));
    OS_Beep();
    MFSEdit_Changed(s);
  }
  if (s->selLeft == s->selRight) StartupPossibleCaretCursor(s);
}

void MFS_Edit_ClearSelection(MFS_EditContext* s) {
  if (s->selLeft == s->selRight) return;
  int32_t left = s->selLeft, right = s->selRight;
  MFS_Edit_DeleteRange(s, &left, &right);
}

// ---- styles

void MFS_Edit_ApplyStyle(MFS_EditContext* s, const MFS_Style* style) {
  if (s->selLeft == s->selRight) {
    // At a bare caret the tree does not change, so no undo copy is taken; the style waits for the
    // next insertion.
    MFS_Style_Overlay(&s->transientStyle, style);
    s->transientCaret = s->selRight;
  } else {
    MFS_Edit_CheckpointForUndo(s, 0);
    MFSEdit_Measure(s);
    MFS_ApplyStyleToTokenRange(&s->root, &s->context, s->selLeft, s->selRight, style);
    MFSEdit_Measure(s);
    MFSEdit_Changed(s);
  }
  MFS_Edit_ReportStyle(s);
}

void MFS_Edit_ApplySizeStep(MFS_EditContext* s, int32_t (*proc)(int32_t size, int32_t step), int32_t step) {
  if (s->selLeft == s->selRight) {
    MFS_Style common;
    MFS_Edit_CollectCommonStyle(s, &common);
    // Without a known size at the caret there is nothing to step from, so the request changes
    // nothing.
    if (common.attr[kMFSStyle_Size] > 0) {
      MFS_Style sized;
      // An attribute of 0 inherits, so this overlay alters the size and leaves the other waiting
      // attributes alone.
      MFS_Style_SetAllAttributes(&sized, 0);
      sized.attr[kMFSStyle_Size] = static_cast<int16_t>(proc(common.attr[kMFSStyle_Size], step));
      MFS_Style_Overlay(&s->transientStyle, &sized);
      s->transientCaret = s->selRight;
    }
  } else {
    MFS_Edit_CheckpointForUndo(s, 0);
    MFSEdit_Measure(s);
    MFS_StepFontSizeOfTokenRange(&s->root, &s->context, s->selLeft, s->selRight, proc, step);
    MFSEdit_Measure(s);
    MFSEdit_Changed(s);
  }
  MFS_Edit_ReportStyle(s);
}

void MFS_Edit_CollectCommonStyle(MFS_EditContext* s, MFS_Style* style) {
  MFSEdit_Measure(s);
  const int32_t n = Tokens(s->root);
  if (s->selLeft == s->selRight) {
    const int32_t caret = s->selRight;
    // A caret takes the look of the token before it, so at 5 it reads the range 4 to 5. At the
    // start it borrows the first token, and an empty tree falls back on the session's own style.
    if (n == 0)
      *style = s->context.style;
    else if (caret == 0)
      MFS_GetStyleFromTokenRange(&s->root, &s->context, 0, 1, 0, style);
    else
      MFS_GetStyleFromTokenRange(&s->root, &s->context, caret - 1, caret, 1, style);
    if (!MFS_Style_IsEmpty(&s->transientStyle)) {
      Porvane_Assert(s->transientCaret == caret, 1,
                     "MFS_Edit_CollectCommonStyle() applying an out of date transient style. Someone failed to clear "
                     "on last cursorHop.");
      MFS_Style_Overlay(style, &s->transientStyle);
    }
  } else {
    MFS_GetStyleFromTokenRange(&s->root, &s->context, s->selLeft, s->selRight, 0, style);
  }
}

void MFS_Edit_ReportStyle(MFS_EditContext* s) {
  // The session's copy is refreshed even without a callback.
  MFS_Edit_CollectCommonStyle(s, &s->commonStyle);
  if (s->styleCallback) s->styleCallback(s, &s->commonStyle);
}

// ---- Tab

namespace {
void FindPlaceholderTourAction(MemRef node, MFSTour* tour) {
  if (!IsTerminal(node)) {
    MFS_DispatchTour(node, tour);
    return;
  }
  if (!IsPlaceholder(node)) return;
  auto* search = static_cast<TabSearch*>(tour->clientData);
  const int32_t at = tour->tokensSoFar;
  // Noted before the selected placeholder is skipped, so a lone "?" that is already selected is
  // found again by wrapping round.
  if (search->first < 0) search->first = at;
  search->last = at;
  // Skipping the current one is what makes Tab move on. With placeholders at 2, 6 and 9 and 6 to 7
  // selected, lastBefore becomes 2 and firstAfter 9. The former is overwritten as the tour goes on
  // and the latter keeps its first value, which relies on the tour going left to right.
  if (at == search->selLeft && at + 1 == search->selRight) return;
  if (at + 1 <= search->selRight) search->lastBefore = at;
  if (at >= search->selLeft && search->firstAfter < 0) search->firstAfter = at;
}
}  // namespace

int TabNavigateToNextNode(MFS_EditContext* s, int32_t backwards, int32_t* left, int32_t* right) {
  Porvane_Assert(MFS_Node(s->root)->metricsState == kMFSMetricsClean, 1,
                 "TabNavigateToNextNode() called with dirty metrics!");
  MFSEdit_Measure(s);
  TabSearch search;
  search.selLeft = s->selLeft;
  search.selRight = s->selRight;
  MFSTour tour;
  InitializeSelectionTour(s->root, &s->context, 0, 0, Tokens(s->root), &tour, &search);
  tour.tourAction = kMFSTour_SetAlignment;
  tour.actionProc = FindPlaceholderTourAction;
  try {
    FindPlaceholderTourAction(s->root, &tour);
  } catch (const MFSTourEscape&) {
  }
  int32_t found = backwards ? search.lastBefore : search.firstAfter;
  if (found < 0) found = backwards ? search.last : search.first;
  if (found < 0) return 0;
  *left = found;
  *right = found + 1;
  return 1;
}

// ---- undo

void MFS_Edit_CheckpointForUndo(MFS_EditContext* s, int32_t selectionChange) {
  // While tracking is suspended, moving the selection does not end the current undo step.
  if (s->undoSuspendCount > 0 && selectionChange) return;
  // An undo copy is taken on the first edit after a selection change, so a run of typing is undone
  // as one step. If the stored tree is a redo state, even a selection change replaces it, and redo
  // is then no longer offered.
  if ((!selectionChange && s->lastWasSelectionChange) || !s->undoIsUndo) {
    MFS_DisposeSubexpression(s->undoTree);
    s->undoTree = MFS_DuplicateSubexpressionOrNil(s->root);
    // A copy starts out dirty, so it is measured now to be ready when MFS_Edit_UndoRedo swaps it
    // in.
    if (s->undoTree) MFS_EnsureMeasured(s->undoTree, &s->context);
    s->undoLeft = s->selLeft;
    s->undoRight = s->selRight;
    s->undoIsUndo = 1;
  }
  UIC_MarkFamilyStale(kMFSEdit_UndoFamily);
  s->lastWasSelectionChange = selectionChange ? 1 : 0;
}

void MFS_Edit_UndoRedo(MFS_EditContext* s, int32_t undo) {
  if (undo) {
    Porvane_Assert(s->undoIsUndo == 1, 1, "MFS_Edit_UndoRedo called when undo is impossible.");
    if (!s->undoIsUndo) return;
  } else {
    Porvane_Assert(s->undoIsUndo == 0, 1, "MFS_Edit_UndoRedo called when redo is impossible.");
    if (s->undoIsUndo) return;
  }
  if (!s->undoTree) return;
  MFS_Edit_HideCaret(s);
  // One stored tree serves both ways: the swap leaves the current state behind as what the
  // opposite command will restore, and undoIsUndo tells which command that is.
  std::swap(s->root, s->undoTree);
  std::swap(s->selLeft, s->undoLeft);
  std::swap(s->selRight, s->undoRight);
  s->undoIsUndo = undo ? 0 : 1;
  MFSEdit_Measure(s);
  MFSEdit_ClearTransientStyle(s);
  MFSEdit_Changed(s);
  if (s->selLeft == s->selRight) StartupPossibleCaretCursor(s);
  UIC_MarkFamilyStale(kMFSEdit_UndoFamily);
  MFS_Edit_ReportStyle(s);
}

int MFS_Edit_CanUndoRedo(MFS_EditContext* s, int32_t redo) {
  // Accepts a null session, so a command can ask without one being open.
  if (!s || !s->undoTree) return 0;
  return redo ? !s->undoIsUndo : s->undoIsUndo;
}

void MFS_Edit_SuspendResumeUndoTracking(MFS_EditContext* s, int32_t suspend) {
  // Counts instead of setting a flag, so nested suspensions end with the outermost resume.
  s->undoSuspendCount += suspend ? 1 : -1;
  if (s->undoSuspendCount < 0) {
    Porvane_Assert(0, 2, "MFS_Edit_SuspendResumeUndoTracking() detects imbalanced caller use. We've gone negative!");
    s->undoSuspendCount = 0;
  }
}

void MFS_Edit_MidCharacterComposition(MFS_EditContext* s, int32_t on) {
  const int32_t value = on ? 1 : 0;
  Porvane_Assert(s->midComposition != value, 2,
                 "MFS_Edit_MidCharacterComposition() detects that we are setting to the same mode, possibly two "
                 "callers are mid composition.");
  s->midComposition = value;
}

// ---- helpers of editing

int32_t MFS_FindLineBreakW(const char16_t* text, int32_t length, int32_t* breakLength) {
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    // Two different break characters in a row are one break of length 2, while two equal ones,
    // such as LF LF, are two breaks with an empty line between.
    const bool pair = i + 1 < length && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c;
    *breakLength = pair ? 2 : 1;
    return i;
  }
  *breakLength = 0;
  return length;
}

int MFS_IsInsideFieldHolder(MemRef node) {
  // Any ancestor will do, so a node deep inside a style or run within a field is still found to be
  // in one.
  for (MemRef child = node, parent = MFS_Node(node)->parent; parent; child = parent, parent = MFS_Node(parent)->parent)
    if (MFS_KindRow(parent).holdsFields(parent, child)) return 1;
  return 0;
}

void MFS_FlattenStacksForField(MemRef* tree) {
  MemRef node = *tree;
  const MemRef parent = MFS_Node(node)->parent;
  if (MFS_Node(node)->kind == kMFSKind_Stack && !(parent && MFS_KindRow(parent).holdsFields(parent, node))) {
    // The conversion may put another node in place of the stack, so the caller's reference is
    // updated before the children are visited.
    StackNode_ConvertStackToHorizontalRun(&node);
    *tree = node;
  }
  for (MemRef child = MFS_Node(node)->firstChild; child;) {
    // Read before the recursion, because a child that is converted may no longer lead to its
    // sibling.
    const MemRef next = MFS_Node(child)->nextSibling;
    MemRef c = child;
    MFS_FlattenStacksForField(&c);
    child = next;
  }
}

// Overlines stay in the styles here, unlike in the filtered copy, and a null root gives null.
MemRef MFS_DuplicateForCopy(MemRef root) { return MFS_DuplicateSubexpressionOrNil(root); }
