// Tab navigation. The head is deselected before it is asked about, since selected objects
// are never eligible and space_sort fetches only after an eligible object.
#include "ui/keypress.h"

#include <algorithm>
#include <cmath>

#include "app/app_commands.h"
#include "app/selection_commands.h"
#include "app/status.h"
#include "books/book.h"
#include "calc/parameter.h"
#include "drag/affect_pool.h"
#include "drag/user_drag.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/geometry_archive.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/table_kind.h"
#include "graphing/table_commands.h"
#include "iterate/iterate_queries.h"
#include "paths/sampler_kind.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_ticks.h"
#include "porvane/porv_init.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "scripts/custom_tool.h"
#include "scripts/toolbox.h"
#include "scripts/tools.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_update.h"
#include "transfrm/transformers.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"
#include "ui/motion.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_strings.h"
#include "select/selection.h"
#include "select/space_sort.h"
#include "select/tab_order.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "split/split_merge.h"

namespace {
constexpr int32_t kSymbolPairsTable = 3;
constexpr uint16_t kSymbolPairsEntry = 55;
constexpr int32_t kEscapeKey = 1;
constexpr int32_t kLeftKey = 2;
constexpr int32_t kRightKey = 3;
constexpr int32_t kUpKey = 4;
constexpr int32_t kDownKey = 5;
constexpr int32_t kBackspaceKey = 6;
constexpr int32_t kDeleteKey = 7;
constexpr int32_t kReturnKey = 8;
constexpr int32_t kTabKey = 9;
constexpr int32_t kHomeKey = 11;
constexpr int32_t kEndKey = 12;
constexpr int32_t kPageUpKey = 19;
constexpr int32_t kPageDownKey = 20;

constexpr int32_t kCannotDragError = 138;
constexpr int32_t kTranslateUndoText = 23;
constexpr int32_t kClearCommand = 33;
constexpr int32_t kClearCommandAlternative = 115;
constexpr int32_t kNudgeSlowSteps = 2;       // the first steps wait as long as a key's repeat
constexpr int32_t kNudgeRepeatDelay = 300;   // milliseconds
constexpr int32_t kNudgeFrameTimeout = 500;  // a sketch that shows no frame by then ends the nudge

// Each coordinate goes through uint16_t first, so a negative x does not spread its sign bits over
// y: (-1, 2) packs to 0x0002FFFF, with x in the low half and y in the high half.
uint32_t PackedPoint(int32_t x, int32_t y) {
  return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
}

// The difference is scaled by 1000 before the division, so spans under a second are not lost: 250
// ticks at 1000 ticks a second give 250, not 0.
int32_t ElapsedMilliseconds(OS_Tick since) {
  OS_Tick now = 0;
  OS_Ticks_Now(&now);
  return static_cast<int32_t>((now - since) * 1000 / OS_Ticks_PerSecond());
}

// Backspace and Delete clear the selection when the Clear command could run now.
bool ClearCommandRunsNow() {
  // The commands are refreshed before the loop, since the slots and the enabled flag read below
  // describe their state as of the last update. Either of the two command numbers is enough, but
  // it must hold a slot, be enabled and be executable at once.
  UIC_UpdateStaleCommands();
  for (const int32_t command : {kClearCommand, kClearCommandAlternative}) {
    uint16_t slot = 0;
    if (!UIC_GetAvailableCommandSlot(command, &slot)) continue;
    int32_t enabled = 0;
    UIC_GetAvailableCommandCurrentAppearance(slot, nullptr, nullptr, &enabled, nullptr);
    if (enabled && UIC_CommandCanExecuteNow(command)) return true;
  }
  return false;
}
}  // namespace

int Genus_IsAnyOf(int32_t genus, const int32_t* genera) {
  for (const int32_t* g = genera; *g; ++g)
    if (Genus_IsA(genus, *g)) return 1;
  return 0;
}

int Keypress_TabToNextObject(int extend) {
  if (!gSketch) return 0;
  if (gModalStates & PlayingTool_Modality) Modal_TerminateState(PlayingTool_Modality);
  if (gModalStates & CollectingInkFrontmostSketch_Modality) Modal_TerminateState(CollectingInkFrontmostSketch_Modality);

  const GObj head = gSketch->selectionHead;
  // With nothing selected, the groups are tried in table order and the first one that yields an
  // object ends the search, so the order of gTabOrderGroups decides where Tab starts.
  if (!head) {
    for (const TabOrderGroup& row : gTabOrderGroups) {
      GObj found = kNullMemRef;
      SpaceSort(row.ops, const_cast<TabOrderGroup*>(&row), kSpaceSort_First, &found);
      if (found) {
        Select(found);
        return 1;
      }
    }
    return 0;
  }

  // The first row whose genera match is the head's group. A genus that fits several rows belongs
  // to the earliest of them.
  const int32_t genus = GObj_Deref(head)->genus;
  const TabOrderGroup* row = nullptr;
  for (const TabOrderGroup& r : gTabOrderGroups)
    if (Genus_IsAnyOf(genus, r.genera)) {
      row = &r;
      break;
    }
  // This return comes before the Deselect, so a head outside all groups keeps its selection.
  if (!row) return 0;
  void* context = const_cast<TabOrderGroup*>(row);
  Deselect(head);
  if (!row->ops->eligible(head, context)) return 0;
  // next is both input and output: the sort starts from the head and replaces it with the object
  // that follows.
  GObj next = head;
  SpaceSort(row->ops, context, FetchNext_SpaceSortRequest, &next);
  // Getting the head back means that its group has no other eligible object; the code below then
  // selects it again and reports 0.
  if (next && next != head) {
    if (extend)
      Select(head);
    else
      DeselectAll();
    // The new object is selected last, after the head in the extended case. The selection list
    // runs from the newest, so this object becomes the head from which the next Tab goes on.
    Select(next);
    return 1;
  }
  Select(head);
  return 0;
}

int Keypress_SubstituteSymbolForChar(char16_t* character) {
  char16_t pairs[32] = {};
  const int32_t n = OS_GetStringAsUTF16(kSymbolPairsTable, kSymbolPairsEntry, pairs, 32);
  // Even places hold the typed characters, odd places their symbols.
  for (int32_t i = 0; i + 1 < n && pairs[i + 1]; i += 2) {
    // The comparison is exact, so the upper and lower case of a letter each need a pair of their
    // own.
    if (pairs[i] != *character) continue;
    *character = pairs[i + 1];
    return 1;
  }
  return 0;
}

// The sketch must be both frontmost and current; Keypress_HandleSpecialKey sees to that before it
// calls. The nudge is an ordinary user drag driven by an invented mouse that starts at (0, 0) and
// moves one pixel for each step, and the function does not return until the nudge is over.
int DragObjectsViaArrowKeys(int32_t code) {
  Sketch* const sketch = gFrontmostSketch;
  if (!sketch || !sketch->selectionHead || gSketch != sketch || Porvane_ReportIfMemoryLow()) return 0;
  Assert_Lock(0, "DragObjectsViaArrowKeys()");
  const GObj roots = ChainSelections();
  MemRef controlList = kNullMemRef;
  MemRef returnList = kNullMemRef;
  const int32_t built = BuildAffectPool(roots, 0, kDragMode_Translate, &controlList, &returnList);
  Assert_Unlock(0);
  if (returnList) GMem_DisposeHandle(returnList);  // the drag keeps its own affect list
  if (!built) {
    SoftError_ReportUserError(kCannotDragError, 1);
    return 0;
  }
  // The key that was pressed gives the first step only; later steps take their direction from the
  // polled arrows. y grows downward, so Up is -1.
  int16_t step[2] = {static_cast<int16_t>(code == kLeftKey ? -1 : code == kRightKey ? 1 : 0),
                     static_cast<int16_t>(code == kUpKey ? -1 : code == kDownKey ? 1 : 0)};
  const UndoStepSpec description{kTranslateUndoText, -1, 0, nullptr};
  if (!Motion_commenceDrag(kNullMemRef, kNullMemRef, PackedPoint(0, 0), controlList, &description, kNullMemRef))
    return 1;
  Status_NotifyChanged(0);

  // x and y are the whole distance from the drag's start, not the last step: three steps to the
  // right send the mouse to (1, 0), (2, 0) and (3, 0).
  int32_t x = 0;
  int32_t y = 0;
  bool held = true;
  for (int32_t steps = 1; held; ++steps) {
    x += step[0];
    y += step[1];
    const uint32_t mouse = PackedPoint(x, y);
    Motion_updateDragMouse(&mouse, 0);
    OS_Tick began = 0;
    OS_Ticks_Now(&began);
    // The frame number is read after the mouse has moved, so a different number later means that a
    // frame was made since this step.
    const int32_t frame = sketch->motion.motionFrame;
    bool framed = false;
    // The step is shown before the next; a released key ends the repeat at once.
    for (;;) {
      // Idle work moves the drag forward and may also end it or bring another sketch to the front,
      // so both are tested again after this call and once more outside the inner loop.
      Drafton_Idle();
      // Polling goes on after the release so that key messages do not pile up meanwhile.
      int16_t now[2] = {0, 0};
      // The poll must stay on the left of the &&, or it would stop once held is false. A released
      // nudge cannot start again: held never returns to true.
      if (OS_PollArrowKeys(0, now) && held) {
        step[0] = now[0];
        step[1] = now[1];
      } else {
        held = false;
      }
      if (!Drag_IsActive() || gFrontmostSketch != sketch) break;  // the sketch went away meanwhile
      const int32_t elapsed = ElapsedMilliseconds(began);
      framed = sketch->motion.motionFrame != frame;
      // A shown frame is always required, even after the release. Steps 1 and 2 also wait until
      // 300 ms have passed while the arrow is held; from step 3 on the first new frame is enough.
      if (framed && (!held || steps > kNudgeSlowSteps || elapsed >= kNudgeRepeatDelay)) break;
      if (!framed && elapsed >= kNudgeFrameTimeout) break;
    }
    // The break above leaves only the inner loop, so the test is repeated before the sketch is
    // drawn or moved again.
    if (!Drag_IsActive() || gFrontmostSketch != sketch) break;
    OS_Draw_UpdateDirtyRect(0);
    if (!framed) break;
  }
  // The drag is closed here only if it still runs and its own sketch is current; after an end from
  // elsewhere there is nothing left to terminate.
  if (Drag_IsActive() && gSketch == sketch) Motion_terminateDrag();
  return 1;
}

// Group 0 is the toolbox's top level, and an entry's index there is also the number of the group
// it opens. That is why going up from a group turns its number into the index. Indices start at 1.
int Keypress_CycleToolInCurrentGroup(bool forward, bool withinGroup) {
  uint16_t group = 0;
  uint16_t index = 0;
  Toolbox_GetActiveTool(&group, &index);
  // 0xFFFF means that no tool is active, so there is no place to step from.
  if (group == 0xFFFF) return 0;
  if (withinGroup && group == 0) return 0;
  // Stepping along the top level from a tool inside group 3 starts at entry 3 of group 0.
  if (!withinGroup && group != 0) {
    index = group;
    group = 0;
  }
  const uint16_t startGroup = group;
  const uint16_t startIndex = index;
  // Passing over the custom-tool entry goes on among the top-level entries; every entry is
  // tried at most once.
  for (int32_t tries = 0; tries < 64; ++tries) {
    const int32_t n = Toolbox_NumToolsInGroup(group);
    if (n <= 0) return 0;
    // Both directions wrap within 1 to n: with five tools, forward from 5 gives 1 and back from 1
    // gives 5.
    if (forward)
      index = static_cast<uint16_t>(index >= n ? 1 : index + 1);
    else
      index = static_cast<uint16_t>(index <= 1 ? n : index - 1);
    // Coming round to the starting entry means that no other tool could be taken, so the active
    // tool stays.
    if (group == startGroup && index == startIndex) return 0;
    int32_t kind = 0;
    int32_t isActive = 0;
    int32_t isGroup = 0;
    int32_t scriptIndex = 0;
    GetToolInfo(group, index, &kind, &isActive, &isGroup, &scriptIndex);
    if (kind != kTool_Custom) {
      Toolbox_SelectTool(group, index);
      return 1;
    }
    // The current custom tool is noted before the toolbox selection changes and is then set again
    // by table and index. If that fails, the search goes on from this entry.
    CurrentCustomTool current{};
    if (CustomTool_GetCurrent(&current)) {
      Toolbox_SelectTool(group, index);
      if (CustomTool_SetCurrent(current.table, current.index)) return 1;
    }
    if (group != 0) {
      index = group;
      group = 0;
    }
  }
  return 0;
}

// Both key handlers first finish a running merge animation and then make the frontmost sketch
// current for the length of the call. Escape is handled apart, because it must work without a
// sketch and also during an edit session.
int Keypress_HandleSpecialKey(int32_t key, int32_t flag) {
  MergeAnimation_Finish();  // a key ends a merge's slide before it acts
  const bool shift = (flag & 1) != 0;
  if (key == kEscapeKey) {
    ActiveSketch current(gFrontmostSketch);
    UIC_HandleEscapeKey();
    // Escape may have changed which sketch is in front, or left none, so the pointer is read
    // again.
    if (gFrontmostSketch) SketchInvalidateMouseAt();
    return 1;
  }
  if (!gFrontmostSketch) return 0;
  ActiveSketch current(gFrontmostSketch);
  int used = 0;
  if (gFrontmostSketch->editSession) {
    // A notation edit session takes every key while it runs.
    SketchMFS_HandleSessionKey(key, shift ? 1 : 0);
    used = 1;
  } else {
    switch (key) {
      case kLeftKey:
      case kRightKey:
      case kUpKey:
      case kDownKey:
        if (!Gesture_Client_CanInteractWithUser()) break;
        // With Shift, Left and Right step within the active group while Up and Down step along the
        // top level; Right and Down go forward. Without Shift the arrows nudge the selection.
        if (shift)
          used = Keypress_CycleToolInCurrentGroup(key == kRightKey || key == kDownKey,
                                                  key == kLeftKey || key == kRightKey);
        else
          used = DragObjectsViaArrowKeys(key);
        break;
      case kBackspaceKey:
      case kDeleteKey:
        // If Clear cannot run now, the key stays unused and the caller may treat it otherwise.
        if (!Gesture_Client_CanInteractWithUser() || !ClearCommandRunsNow()) break;
        UIC_Clear_actionProc(0);
        used = 1;
        break;
      case kReturnKey:
        if (shift) {
          if (Gesture_Client_CanInteractWithUser()) used = AlignSelectedText();
          break;
        }
        // Editing a parameter's value comes first; only when no such session starts is an action
        // button considered.
        used = SketchMFS_StartParameterValueSession();
        if (!used) {
          // Return presses the one selected action button.
          const GObj head = gSketch->selectionHead;
          // A head without a nextSelected is the whole selection, so with two buttons selected
          // Return presses neither.
          if (head && !GObj_Deref(head)->nextSelected && Genus_IsA(GObj_Deref(head)->genus, Action_Genus)) {
            ActionButtonPerformAction(head);
            used = 1;
          }
        }
        break;
      case kTabKey:
        used = Keypress_TabToNextObject(shift ? 1 : 0);
        break;
      case kHomeKey: UIC_DocumentPageFlip_actionProc(3); used = 1; break;
      case kEndKey: UIC_DocumentPageFlip_actionProc(2); used = 1; break;
      case kPageUpKey: UIC_DocumentPageFlip_actionProc(1); used = 1; break;
      case kPageDownKey: UIC_DocumentPageFlip_actionProc(0); used = 1; break;
      default: break;
    }
  }
  // The action may have changed the frontmost sketch, hence the new test. Unlike the character
  // handler, this one refreshes the mouse even when the key was not used.
  if (gFrontmostSketch) SketchInvalidateMouseAt();
  return used;
}

namespace {
constexpr int32_t kAlignUndoText = 30;
constexpr int32_t kAlignSpreadLimit = 200;  // a column spread this far starts again at 2
constexpr int32_t kAlignStartGap = 2;
constexpr int32_t kAlignSteps = 10;
constexpr int32_t kAlignMilliseconds = 500;  // the whole animation

// One row of the column, earliest object first. start and target are top left corners; row 0 is
// the anchor, which does not move and so gets no target.
struct AlignEntry {
  GObj gobj;
  INT_Point start;
  INT_Point target;
};

bool IsAlignableText(GObj g) {
  const GObjRecord* rec = GObj_Deref(g);
  switch (rec->kind) {
    case TextKind:
    case MeasureKind:
    case ExpressionKind:
    case ActionKind: return rec->relation != PeggedText_C;
    default: return false;
  }
}

// Halves round upward, for negative values too: 2.5 gives 3 and -2.5 gives -2. The limits keep the
// result within what a signed 16-bit coordinate can hold.
int32_t RoundClamped(double v) {
  const double r = std::floor(v + 0.5);
  return static_cast<int32_t>(std::clamp(r, -30000.0, 30000.0));
}

// The shift is worked out from the object's present bounds and not from the previous step, so
// rounding errors do not add up over the animation. An object whose kind has no geometry mapping
// stays where it is.
void MoveTopLeftTo(GObj g, int32_t left, int32_t top) {
  const GObjMapGeometryProc map = GObjKind_Row(GObj_Deref(g)->kind).mapGeometry;
  if (!map) return;
  const INT_Rect& b = GObj_Deref(g)->bounds;
  TransformParams params{};
  params.dx = left - b.left;
  params.dy = top - b.top;
  // A cosine and a ratio of 1, with the other fields zero, leave a plain translation without
  // turning or scaling.
  params.cosine = 1;
  params.ratio = 1;
  if (params.dx == 0 && params.dy == 0) return;
  // The object is invalidated before and after the move so that both its old and its new place are
  // redrawn.
  Sketch_InvalidateGObj(g);
  map(g, g, &params, Transform_TranslatePoints);
  Sketch_InvalidateGObj(g);
}

// The wait between two steps lets the sketch's idle work and the platform's redraw run; true
// when the user interrupted it.
bool AlignWait(int32_t milliseconds) {
  OS_Tick began = 0;
  OS_Ticks_Now(&began);
  // The body runs once before the time is tested, so even a wait of 0 ms gives the idle work and
  // the redraw a turn.
  do {
    Drafton_Idle();
    OS_Draw_UpdateDirtyRect(0);
    if (OS_UserAborted(kUserAbort_KeyPress | kUserAbort_MouseClick)) return true;
  } while (ElapsedMilliseconds(began) < milliseconds);
  return false;
}
}  // namespace

// The work goes in a fixed order: collect the column, choose the gap, save the old geometry in an
// undo step, then move. Both early returns come before the selection or any geometry has changed.
int AlignSelectedText() {
  Sketch* const sketch = gSketch;
  if (!sketch) return 0;
  // The column, from the earliest selected object to the latest (the selection list runs
  // from the newest).
  Assert_Lock(0, "AlignSelectedText");
  int32_t count = 0;
  for (GObj g = sketch->selectionHead; g; g = GObj_Deref(g)->nextSelected)
    if (IsAlignableText(g)) ++count;
  MemRef table = kNullMemRef;
  if (count >= 2)
    table = GMem_NewHandle(static_cast<uint32_t>(count * sizeof(AlignEntry)), kGMemFlag_Clear, "AlignSelectedText", 0);
  if (table) {
    // The list is walked from the newest object while the table is filled from its end, which puts
    // the earliest selected object at index 0 as the anchor.
    int32_t i = count;
    for (GObj g = sketch->selectionHead; g; g = GObj_Deref(g)->nextSelected)
      if (IsAlignableText(g)) GMem_Ptr<AlignEntry>(table)[--i].gobj = g;
  }
  Assert_Unlock(0);
  if (!table) return 0;

  AlignEntry* entries = GMem_Ptr<AlignEntry>(table);
  const INT_Rect anchor = GObj_Deref(entries[0].gobj)->bounds;
  // The gap between the first two objects is the measure for the rest. It is negative when they
  // overlap, and an aligned overlapping column opens by one pixel as well, from -3 to -2.
  int32_t gap = GObj_Deref(entries[1].gobj)->bounds.top - anchor.bottom;
  bool aligned = true;
  for (int32_t i = 1, bottom = anchor.bottom; i < count && aligned; ++i) {
    const INT_Rect& b = GObj_Deref(entries[i].gobj)->bounds;
    // Every later object must share the anchor's left edge and sit exactly one gap below the
    // object before it.
    aligned = b.left == anchor.left && b.top == bottom + gap;
    bottom = b.bottom;
  }
  int32_t steps = kAlignSteps;
  // An aligned column with gap 2 goes to 3 in a single step. Gap 199 still grows to 200, and the
  // next call then returns to 2 over ten steps.
  if (aligned && gap < kAlignSpreadLimit) {
    ++gap;
    steps = 1;
  } else {
    gap = kAlignStartGap;
  }

  // One undo step: the moved objects, their geometry before the move, and the selection.
  uint32_t geometryBytes = 0;
  // The anchor is left out of the roots and the geometry since it never moves, but it is part of
  // the reselected objects: three objects give 8 bytes of roots and 12 of reselection.
  for (int32_t i = 1; i < count; ++i)
    geometryBytes += static_cast<uint32_t>(GObj_GetGeometryArchiveSize(entries[i].gobj));
  const uint32_t rootBytes = 4u * static_cast<uint32_t>(count - 1);
  const uint32_t reselectBytes = 4u * static_cast<uint32_t>(count);
  const UndoStepSpec description{kAlignUndoText, -1, 0, nullptr};
  uint8_t* cursor = nullptr;
  // The sizes asked for here must match what is written below, atom by atom and in the same order,
  // because all writes share the one advancing cursor.
  const MemRef step = UndoAllocateStep(
      &description, 3, Undo_Checksize(rootBytes) + Undo_Checksize(geometryBytes) + Undo_Checksize(reselectBytes),
      &cursor);
  if (!step) {
    GMem_DisposeHandle(table);
    return 0;
  }
  // The pointer is fetched from its handle again, since the undo allocation came in between.
  entries = GMem_Ptr<AlignEntry>(table);
  Undo_WriteAtomHeader(&cursor, UndoDragRootsAtom, rootBytes);
  for (int32_t i = 1; i < count; ++i) Undo_WriteGObj(&cursor, entries[i].gobj);
  Undo_WriteAtomHeader(&cursor, UndoDragGeometryCacheAtom, geometryBytes);
  // The archive must be written before the first move, for it holds the positions that Undo brings
  // back.
  for (int32_t i = 1; i < count; ++i) GObj_WriteGeometryArchive(entries[i].gobj, &cursor);
  Undo_WriteAtomHeader(&cursor, UndoReselectAtom, reselectBytes);
  // Clearing the selection and then selecting the table's rows drops objects that are not
  // alignable text. Going from the earliest to the latest keeps the old order, so the same anchor
  // is found next time.
  DeselectAll();
  int32_t top = anchor.bottom + gap;
  for (int32_t i = 0; i < count; ++i) {
    AlignEntry& e = GMem_Ptr<AlignEntry>(table)[i];
    const INT_Rect& b = GObj_Deref(e.gobj)->bounds;
    e.start = INT_Point{static_cast<INT_Coord>(b.left), static_cast<INT_Coord>(b.top)};
    if (i > 0) {
      e.target = INT_Point{static_cast<INT_Coord>(anchor.left), static_cast<INT_Coord>(top)};
      // With the anchor's bottom at 20 and a gap of 2, the second object goes to 22; if it is 15
      // high, the third goes to 39.
      top += (b.bottom - b.top) + gap;
    }
    Select(e.gobj);
    Undo_WriteGObj(&cursor, e.gobj);
  }

  for (int32_t j = 1; j <= steps; ++j) {
    // Each position is a blend of the fixed start and target: from x 100 to 40, step 5 of 10 gives
    // 70. In the last step t is exactly 1, so the objects land on their targets.
    const double t = static_cast<double>(j) / steps;
    for (int32_t i = 1; i < count; ++i) {
      const AlignEntry e = GMem_Ptr<AlignEntry>(table)[i];
      MoveTopLeftTo(e.gobj, RoundClamped(e.start.x * (1 - t) + e.target.x * t),
                    RoundClamped(e.start.y * (1 - t) + e.target.y * t));
    }
    if (j < steps) {
      // An interruption shortens the animation but not the result: the loop's increment turns
      // steps - 1 into steps, and the final positions are set at once.
      if (AlignWait(kAlignMilliseconds / steps)) j = steps - 1;  // the last step next
      // The idle work may have made another sketch current; the column stays in its own.
      Sketch_activate(sketch, nullptr);
    }
  }
  // The step is registered only after the last move, so the whole animation is undone in one go.
  UndoRegisterAllocatedStep(step, 0);
  GMem_DisposeHandle(table);
  return 1;
}

// Two passes over the sketch's objects: the first presses each button whose key matches exactly
// and notes the others that differ only in case. If 'a' is typed and buttons have 'a' and 'A',
// only 'a' is pressed; if there is just 'A', that one is.
int Action_PressButtonForCommandKey(char16_t character) {
  if (!gSketch || !Action_IsEligibleCommandKey(character)) return 0;
  // Only the letters A to Z are folded; any other character has to match exactly.
  const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  const auto press = [](GObj g) {
    // The pressed look is put on before the action and taken off after it, so it frames the
    // action's whole run.
    ActionButton_SetPressedRenderState(g, 1);
    ActionButtonPerformAction(g);
    ActionButton_SetPressedRenderState(g, 0);
  };
  const auto pressable = [](GObj g) {
    const GObjRecord* rec = GObj_Deref(g);
    return rec->kind == ActionKind && rec->defined && !rec->hidden && Action_GetCommandKey(g) != 0;
  };
  // The exact key wins; only when no button has it does a key of the other letter case count.
  bool pressed = false, other = false;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (!pressable(g)) continue;
    const char16_t key = Action_GetCommandKey(g);
    if (key == character) {
      press(g);
      pressed = true;
    } else if (fold(key) == fold(character)) {
      other = true;
    }
  }
  if (pressed || !other) return pressed ? 1 : 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (pressable(g) && fold(Action_GetCommandKey(g)) == fold(character)) press(g);
  }
  return 1;
}

int Keypress_HandleCharacterKey(char16_t character) {
  MergeAnimation_Finish();
  if (!gFrontmostSketch) return 0;
  ActiveSketch current(gFrontmostSketch);
  int used = 0;
  if (gFrontmostSketch->editSession) {
    SketchMFS_HandleCharacterInput(&character, 1);
    used = 1;
  } else if (character == u'+' || character == u'-') {
    // The loop steps samplers and tables one by one but only notes parameters and iterations.
    // Those are changed by calls that work on the whole selection, so calling them inside the loop
    // would repeat the change for each such object.
    const int up = character == u'+' ? 1 : 0;
    bool parameters = false, iterations = false;
    for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
      const GObjRecord* rec = GObj_Deref(g);
      if (rec->kind == IterateImageKind || rec->relation == IteratedValuesTable_C) {
        iterations = true;
      } else if (rec->kind == SamplerKind) {
        const int32_t before = Sampler_Data(g)->sampleCount;
        // A sampler counts as a use of the key only if its sample count really changed.
        if (Sampler_StepResolution(g, up) && Sampler_Data(g)->sampleCount != before) used = 1;
      } else if (Table_IsUserTabulation(g)) {
        Table_HandleEntryKey(g, up);
        used = 1;
      } else if (IsActualParameter(g)) {
        parameters = true;
      }
    }
    if (parameters) {
      Param_ApplyKeyboardIncrementToSelectedParams(up);
      used = 1;
    }
    // Iterations go one level deeper or shallower, never below one.
    if (iterations && Iterate_ApplyPropertyToAllSelectedMaps(kIterateProperty_Depth, up ? 1 : -1)) used = 1;
  } else if (character == u'!') {
    used = Iterate_ApplyPropertyToAllSelectedMaps(kIterateProperty_Rerandomize, 0);
  } else {
    // "+", "-" and "!" are taken by the branches above and so never reach a button here.
    used = Action_PressButtonForCommandKey(character);
  }
  if (used) SketchInvalidateMouseAt();
  return used;
}
