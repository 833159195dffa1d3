// The order check and its log share the rule: walking the list in order, each object takes
// the stamp after its own parents and children were looked at, so a parent without the
// stamp comes later and a child with it came earlier. Debug lock 1 guards the stamps.
#include "porvane/debug/debug_commands.h"

#include <cstdio>

#include "gobjdefs/genus_names.h"
#include "labels/label.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_draw.h"
#include "porvane/stream.h"
#include "porvane/web.h"
#include "scripts/toolbox.h"
#include "select/gobj_hit.h"
#include "select/selection.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kGenusNameUnits = 70;   // 69 characters and the terminator
constexpr int32_t kLabelLogUnits = 81;    // 80 characters and the terminator
constexpr int32_t kTransformToolAction = 88;
constexpr uint16_t kTransformToolFirstText = 297;

// The counts must be declared before the pointers. Members are initialized in declaration order,
// and the calls that set the pointers also write the counts; declared later, their default 0 would
// overwrite the results.
struct Threads {
  WebShortType parentCount = 0, childCount = 0;
  const WebCell* parents = nullptr;
  const WebCell* children = nullptr;
  explicit Threads(const GObjRecord* rec)
      : parents(Web_GetThreadCellsAndLength(rec->parents, &parentCount)),
        children(Web_GetThreadCellsAndLength(rec->children, &childCount)) {}
};

// Comparing with the walk's own stamp means that marks left by earlier walks needn't be cleared.
bool Marked(WebCell cell, uint32_t stamp) { return GObj_Deref(static_cast<GObj>(cell))->stamp == stamp; }

// Writes the labels of the thread's objects separated by ","; flag marks the ones misplaced.
// Returns whether any was.
bool WriteRelatives(int32_t log, const WebCell* cells, WebShortType count, uint32_t stamp, bool misplacedWhenMarked,
                    const char* flag) {
  bool misplaced = false;
  for (WebShortType i = 0; i < count; ++i) {
    if (i) Log_WriteString(log, ",");
    // Parents are passed with false, so an unmarked one is flagged; children with true, so a
    // marked one is.
    if (Marked(cells[i], stamp) == misplacedWhenMarked) {
      Log_WriteString(log, flag);
      misplaced = true;
    }
    DEBUG_LogGObjDescription(log, static_cast<GObj>(cells[i]), 0);
  }
  return misplaced;
}

}  // namespace

// Stops at the first misplaced relative; the log written afterwards walks the whole list again and
// flags each one.
int DEBUG_CheckSketchOrder() {
  if (!gSketch) return 1;
  Assert_Lock(1, "debug: DEBUG_CheckSketchOrder");
  const uint32_t stamp = Sketch_NextStamp();
  bool valid = true;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    GObjRecord* rec = GObj_Deref(g);
    const Threads t(rec);
    // For the list A, B with A the parent of B, A is stamped when B is reached and the test holds.
    // In the order B, A it fails at B.
    for (WebShortType i = 0; valid && i < t.parentCount; ++i) valid = Marked(t.parents[i], stamp);
    for (WebShortType i = 0; valid && i < t.childCount; ++i) valid = !Marked(t.children[i], stamp);
    // Stamped only after its relatives were tested, so an object listed as its own parent also
    // counts as misplaced.
    rec->stamp = stamp;
    if (!valid) break;
  }
  // Must come before DEBUG_SaveSketchToLog, which claims lock 1 itself and would otherwise raise a
  // warning about a double claim.
  Assert_Unlock(1);
  if (!valid) DEBUG_SaveSketchToLog();
  return valid ? 1 : 0;
}

void DEBUG_SaveSketchToLog() {
  if (!gSketch) return;
  // If the file can't be opened the id is 0, and the log writers then send the text to standard
  // error.
  const int32_t log = Log_Open("sketch.txt", 0, 1);
  Assert_Lock(1, "debug: save sketch to log");
  // A new stamp is needed because a preceding order check has already marked part of the list with
  // its own.
  const uint32_t stamp = Sketch_NextStamp();
  bool misplaced = false;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    char16_t genus[kGenusNameUnits];
    GetFlavoredGenusUnicode(GObj_Deref(g)->genus, 0, 0, genus, kGenusNameUnits);
    Log_WriteUTF16(log, genus);
    Log_WriteString(log, " ");
    DEBUG_LogGObjDescription(log, g, 0);
    const Threads t(GObj_Deref(g));
    Log_WriteString(log, "  Parents (");
    misplaced |= WriteRelatives(log, t.parents, t.parentCount, stamp, false, "  UNMARKED PARENT->>");
    Log_WriteString(log, ")  Children (");
    misplaced |= WriteRelatives(log, t.children, t.childCount, stamp, true, "  MARKED CHILD->>");
    Log_WriteString(log, ") \n");
    GObj_Deref(g)->stamp = stamp;
  }
  Assert_Unlock(1);
  // Closed before the warning, so that sketch.txt is complete when the message refers the user to
  // it.
  Log_Close(log);
  if (misplaced) Porvane_Assert(0, 1, "The gobj list is in an invalid order. See sketch.txt for details.");
}

void DEBUG_LogGObjDescription(int32_t logFile, GObj gobj, int) {
  // Zeroed, so that a label that is never filled in logs as nothing. The last parameter is
  // ignored.
  char16_t label[kLabelLogUnits] = {};
  Label_GetLabelString(gobj, kLabelState_Unassigned, label, kLabelLogUnits, 1);
  Log_WriteUTF16(logFile, label);
}

void DEBUG_WriteMemoryLog() { GMem_WriteAllocationLog("GMEM_LOG.OUT"); }

void DEBUG_ValidateInternalStructures() {
  std::fputs("Validating Internal Structures:\n", stdout);
  int32_t failedCheck = 0;
  if (!Streams_DEBUG_RunSelfTest(&failedCheck)) Porvane_Assert(0, 1, "Stream test failed.");
  GMem_ValidateAllBlocks();
  if (gSketch) {
    Porvane_Assert(DEBUG_ValidateDrawingLayers(), 2, "Validation failed.");
    // The result can be ignored, since a wrong order already writes the log and warns from there.
    DEBUG_CheckSketchOrder();
  }
  std::fputs("Validation complete.\n", stdout);
  std::fflush(stdout);
}

void DEBUG_DumpActiveWeb() { DebugWeb(1, 1); }

// Runs one hit test for each pixel, so the time taken grows with the window's area.
void DEBUG_ShowObjectHitMap() {
  if (!gSketch) return;
  OS_Draw_SyncSketchWindowRect(gSketch);
  const INT_Rect frame = gSketch->header.windowFrame;
  // Both edges are included: a frame from 0 to 99 is 100 pixels across.
  for (int32_t y = frame.top; y <= frame.bottom; ++y)
    for (int32_t x = frame.left; x <= frame.right; ++x) {
      const INT_Point point{static_cast<INT_Coord>(x), static_cast<INT_Coord>(y)};
      GObj selected = kNullMemRef;
      const GObj hit = GObjectHit(point, &selected, 0, nullptr, nullptr);
      // y goes in the high 16 bits and x in the low 16. The mask keeps the sign bits of a negative
      // x out of y: x = -1, y = 2 gives 0x0002FFFF.
      const int32_t packed = static_cast<int32_t>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF));
      // An object that is hit but not selected is plotted as a miss.
      if (selected || (hit && GObj_IsSelected(hit)))
        OS_Debug_PlotHitPixel(packed);
      else
        OS_Debug_PlotMissPixel(packed);
    }
}

void DEBUG_SelectTransformTool(int32_t argument) {
  // Arguments 0, 1 and 2 give kinds 1, 2 and 3; -1 or 7 gives kind 1.
  const int32_t kind = argument >= 0 && argument <= 2 ? argument + 1 : 1;
  uint16_t group = 0, index = 0;
  if (Toolbox_FindToolOfKind(kind, &group, &index)) Toolbox_SelectTool(group, index);
}

// For param 2 the text is 299 and the argument 2, which DEBUG_SelectTransformTool would take as
// kind 3.
int32_t DEBUG_TransformToolCommand_appProc(uint16_t, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                           uint16_t* actionIndex, int32_t* actionArgument) {
  *textID = static_cast<uint16_t>(kTransformToolFirstText + param);
  *embellishment = 0;
  *actionIndex = kTransformToolAction;
  *actionArgument = param;
  return 1;
}
