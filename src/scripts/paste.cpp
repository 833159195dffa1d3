// Pasting: the copy location (one per program), the paste location of each sketch, and the
// playback of a clipboard script with the givens copied and moved by one offset.
//
// Everything read here came through the clipboard, possibly from another program: the body
// goes through the reader's checks and the script's invariants, and a script that could not
// be moved into place is refused before anything is made.
#include "scripts/paste.h"

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/sketch_body.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_books.h"
#include "porvane/stream.h"
#include "scripts/playback.h"
#include "scripts/script.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "transfrm/transformers.h"
#include "undo/undo.h"

namespace {

int32_t ScriptGenusOf(GObj sobj) { return GObj_Deref(sobj)->genus; }

// Whether every object of a pasted script is one the page can compute: its kind carries its
// genus, and its parents in the script fit its relation's genera template. A clipboard can
// hold anything; the paste is refused before any of it is made.
bool PastedObjectsFit(Sketch* script) {
  // The script's threads live in its own web.
  const ActiveSketch active(script);
  // One missing or unfit object refuses the whole script.
  for (int32_t i = 0; i < script->sobjCount; ++i) {
    const GObj sobj = Script_GetSObj(script, i);
    if (!sobj) return false;
    const GObjRecord* rec = GObj_Deref(sobj);
    if (!GObj_KindCarriesGenus(rec->kind, rec->genus)) return false;
    // A free object has no parents to fit, so only its kind and genus are tested. The parents
    // thread is readable here because the script's web is active.
    if (rec->relation != Free_C && !Constraint_ParentGeneraFit(rec->relation, rec->parents, ScriptGenusOf)) return false;
  }
  return true;
}

constexpr int32_t kMemoryError = 100;
constexpr int32_t kStepName_Paste = 28;
// Marks a location as absent, so a real coordinate of 32,767 cannot be told from none.
constexpr int16_t kNoLocation = 0x7FFF;
constexpr int32_t kScriptComponent = 2;

// Kept relative to the corner of the window copied from, so that it can be applied to another
// window.
INT_Point gCopyLocation = {kNoLocation, kNoLocation};

INT_Coord Coord(int32_t v) { return static_cast<INT_Coord>(v); }

void ResetOpenBook(void*, Sketch* front) {
  if (front && front->book) Paste_ResetPasteLocations(front->book);
}

// Moves the object's geometry by the offset.
void Translate(GObj gobj, double dx, double dy) {
  const GObjMapGeometryProc map = GObjKind_Row(GObj_Deref(gobj)->kind).mapGeometry;
  // A kind without a geometry procedure stays where it is, and a zero offset needs no work.
  if (!map || (dx == 0 && dy == 0)) return;
  TransformParams params{};
  params.dx = dx;
  params.dy = dy;
  // Cosine and ratio of 1 keep the map a pure shift, with no turn or scaling; the object is both
  // source and destination, so it moves in place.
  params.cosine = 1;
  params.ratio = 1;
  map(gobj, gobj, &params, Transform_TranslatePoints);
}

}  // namespace

void Paste_RememberCopyLocation(const Sketch* sketch, int32_t left, int32_t top) {
  if (!sketch) {
    gCopyLocation = {kNoLocation, kNoLocation};
    return;
  }
  const INT_Rect& window = sketch->header.windowFrame;
  // A copy at left 300 from a window at left 100 is remembered as 200; a paste into a window at
  // left 50 then starts at 250.
  gCopyLocation = {Coord(left - window.left), Coord(top - window.top)};
}

int Paste_GetOffsetPasteLocation(const Sketch* sketch, INT_Point* out) {
  if (gCopyLocation.x == kNoLocation && gCopyLocation.y == kNoLocation) return 0;
  const INT_Rect& window = sketch->header.windowFrame;
  *out = {Coord(gCopyLocation.x + window.left), Coord(gCopyLocation.y + window.top)};
  return 1;
}

int Paste_ResetPasteLocations(Book* book) {
  book->pasteLinks = 0;
  for (int32_t i = 0; i < Book_NumSketches(book); ++i) {
    Sketch* page = Book_Sketch(book, i);
    if (!page) continue;
    page->pastePlacement[0] = page->pastePlacement[1] = kNoLocation;
    INT_Point at{};
    // Only the active page takes the copy location now. The others are left without one, and their
    // first paste works it out.
    if (page == gSketch && Paste_GetOffsetPasteLocation(page, &at)) {
      page->pastePlacement[0] = at.x;
      page->pastePlacement[1] = at.y;
      book->pasteLinks = 1;
    }
  }
  return 1;
}

void Paste_ResetAllPasteLocations() { OS_ForEachOpenBook(ResetOpenBook, nullptr); }

int32_t Paste_DecodeCopyBounds(const uint8_t* bytes, int32_t size, INT_Rect* bounds) {
  // Emptied first, so refused bytes leave a defined rectangle.
  SetEmptyRect_UTIL(bounds);
  if (!bytes || size < kPasteBoundsBytes) return kPasteErr_Broken;
  const auto word = [bytes](int i) { return static_cast<INT_Coord>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
  *bounds = {word(0), word(1), word(2), word(3)};
  return 0;
}

void Paste_EncodeCopyBounds(const INT_Rect* bounds, uint8_t bytes[kPasteBoundsBytes]) {
  const INT_Coord words[4] = {bounds->left, bounds->top, bounds->right, bounds->bottom};
  for (int i = 0; i < 4; ++i) {
    // Going through an unsigned word gives the low byte first for negative values too: -2 becomes
    // 65534, stored as 0xFE, 0xFF.
    const auto v = static_cast<uint16_t>(words[i]);
    bytes[2 * i] = static_cast<uint8_t>(v & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
}

int32_t Paste_PasteScriptFromBlock(MemRef block, uint32_t size, const INT_Rect* bounds, int previousFormat) {
  if (!block || size == 0) {
    // The caller gives up the block even on failure. Once the stream exists, only the stream is
    // disposed here.
    if (block) GMem_DisposeHandle(block);
    return kPasteErr_Broken;
  }
  StreamID stream = 0;
  int32_t result = StreamCreateMemFromMemRef(block, size, 1, &stream);
  if (result || !stream) {
    if (block) GMem_DisposeHandle(block);
    return result ? result : kMemoryError;
  }
  ArchiveVersionInfo info{};
  Component_GetArchiveVersionFromDocumentFormat(&info, previousFormat ? kDocFormat_Previous : kDocFormat_Current);
  info.componentType = kScriptComponent;
  info.componentVersion = Component_GetComponentVersionForDocumentFormat(kDocFormat_Current, kScriptComponent, 1);
  Sketch* page = gSketch;
  Sketch* script = nullptr;
  result = LoadSketchOrScript(stream, &script, nullptr, nullptr, 0, &info, kNullMemRef, 1);
  // Loading may leave another sketch active, and PasteScriptIntoSketch pastes into gSketch, so the
  // page is made active again first.
  Sketch_activate(page, nullptr);
  if (script && !File_ErrorIsFatal(result)) {
    // The order matters: the objects are examined one by one only after the counts and the
    // script's invariants have held.
    if (script->sobjCount <= 0 || script->numGivens <= 0 || Script_CheckInvariants(script) ||
        !PastedObjectsFit(script)) {
      result = kPasteErr_Broken;
    } else {
      // A load error that is not fatal does not stop the paste; both results are combined for the
      // caller.
      File_AccumulateError(&result, PasteScriptIntoSketch(script, bounds));
    }
  }
  // Loading can hand back a script along with an error, so it is disposed whatever the result. The
  // page holds its own objects by now.
  if (script) {
    Sketch_Dispose(script);
    Sketch_activate(page, nullptr);
  }
  StreamClose(stream, nullptr);
  StreamDispose(stream);
  return result;
}

int32_t PasteScriptIntoSketch(Sketch* script, const INT_Rect* bounds) {
  Sketch* sketch = gSketch;
  // Every given is moved into place through its kind; one that cannot be is refused now.
  for (int32_t i = 0; i < script->numGivens; ++i) {
    const GObj sobj = Script_GetSObj(script, i);
    if (!sobj || !GObjKind_Row(GObj_Deref(sobj)->kind).mapGeometry) return kPasteErr_Broken;
  }
  const INT_Rect& window = sketch->header.windowFrame;
  const int32_t w = bounds->right - bounds->left, h = bounds->bottom - bounds->top;
  const auto centre = [&] {
    // Centres the copied rectangle: in a window from 0 to 800, bounds from 100 to 300 give (0 +
    // 800 + 100 - 300) / 2 = 300, so the paste spans 300 to 500.
    return INT_Point{Coord((window.left + window.right + bounds->left - bounds->right) / 2),
                     Coord((window.top + window.bottom + bounds->top - bounds->bottom) / 2)};
  };
  INT_Point at{};
  bool centred = false;
  // A repeated paste steps on from the last one; a first paste uses the copy location, or the
  // centre when there is none.
  if (sketch->pastePlacement[0] != kNoLocation) {
    at = {Coord(sketch->pastePlacement[0] + kPasteStep), Coord(sketch->pastePlacement[1] + kPasteStep)};
  } else if (!Paste_GetOffsetPasteLocation(sketch, &at)) {
    at = centre();
    centred = true;
  }
  if (!centred) {
    const INT_Rect placed = {at.x, at.y, Coord(at.x + w), Coord(at.y + h)};
    // Repeated steps, or a smaller window, can put the paste wholly outside the window; it then
    // starts again from the centre.
    if (!RectsIntersect_UTIL(&placed, &window)) at = centre();
  }
  // Stored before playback, so the next paste steps on from here even if this one fails.
  sketch->pastePlacement[0] = at.x;
  sketch->pastePlacement[1] = at.y;
  // The offset leads from the copied corner to the placed one: bounds at left 100 placed at 300
  // give dx = 200 for every object moved.
  const double dx = static_cast<double>(at.x) - bounds->left;
  const double dy = static_cast<double>(at.y) - bounds->top;

  PlaybackState state{};
  if (!Playback_InitializeScriptPlay(&state, script, 0, 0)) return kMemoryError;
  int32_t result = 0;
  {
    PlaybackSourceScope source(kGObjSource_Pasting);
    // Givens come first and are already in place when the steps that build on them run.
    for (int32_t i = 0; i < state.numGivens && !result; ++i) {
      GObj made = kNullMemRef;
      result = Script_DuplicateGivenIntoGlobalSketch(&state, i, &made, 1);
      // Leaves before the match is recorded, so a failed object has no match and the passes below
      // see only what was made.
      if (result) break;
      *Playback_GetMatch(&state, i) = PlaybackMatch{made, 0, kMatchOrder_None};
      Translate(made, dx, dy);
    }
    for (int32_t j = state.numGivens; j < state.numSObjs && !result; ++j) {
      GObj made = kNullMemRef;
      result = Playback_ProduceOneStep(&state, Script_GetSObj(script, j), &made, 0);
      if (result) break;
      PlaybackMatch* match = Playback_GetMatch(&state, j);
      // An object found in the sketch is not the paste's to move or to undo.
      if (match->flags & kMatchFlag_Existed) continue;
      match->flags = 0;
      // Semi-free objects are not shifted here; they keep what playback gave them until the
      // reconstrain pass below.
      if (!(Constraint_Row(GObj_Deref(made)->relation).flags & kConstraintFlag_SemiFree)) Translate(made, dx, dy);
    }
  }

  Assert_Lock(0, "PasteScriptIntoSketch()");
  // A link of -1 means "not chained yet". It lets the next pass link an object once even when
  // several script objects matched it.
  for (int32_t c = 0; c < state.numSObjs; ++c)
    if (const GObj made = Playback_GetMatch(&state, c)->object) GObj_Deref(made)->chainLink = static_cast<GObj>(-1);
  GObj chain = kNullMemRef;
  int32_t count = 0;
  int32_t genus = No_Genus;
  for (int32_t c = 0; c < state.numSObjs; ++c) {
    const PlaybackMatch* match = Playback_GetMatch(&state, c);
    // The first empty match is where playback stopped. What was made before it is still chained,
    // recorded for undo and selected.
    if (!match->object) break;
    GObjRecord* rec = GObj_Deref(match->object);
    if (rec->chainLink != static_cast<GObj>(-1) || (match->flags & kMatchFlag_Existed)) continue;
    // Each object goes in at the head, so the chain runs from newest to oldest.
    rec->chainLink = chain;
    chain = match->object;
    ++count;
    genus = commonGenus_UTIL(rec->genus, genus);
  }
  // Objects that were in the sketch before still carry the -1 mark; it is cleared so that no later
  // walk follows it as a handle.
  for (int32_t c = 0; c < state.numSObjs; ++c)
    if (const GObj made = Playback_GetMatch(&state, c)->object)
      if (GObj_Deref(made)->chainLink == static_cast<GObj>(-1)) GObj_Deref(made)->chainLink = kNullMemRef;
  if (chain) {
    // The variant picks the wording by common genus and number: genus 3 gives 4 for one object and
    // 5 for several.
    UndoStepSpec spec{kStepName_Paste, 2 * (genus - 1) + (count >= 2 ? 1 : 0), 0, nullptr};
    uint8_t* cursor = nullptr;
    if (const MemRef step = UndoAllocateStep(&spec, 1, Undo_Checksize(4 * static_cast<uint32_t>(count)), &cursor)) {
      // The undo atom is written while the chain is still newest first; the reversal must wait
      // until after it.
      Undo_WriteGObjChainAtom(&cursor, count, chain, UndoCreatedGObjsAtom);
      UndoRegisterAllocatedStep(step, 0);
    }
    // Back in script order, so objects made earlier are reconstrained before those that were built
    // on them.
    GObj_ReverseArgChain(&chain);
    DeselectAll();
    for (GObj g = chain; g; g = GObj_Deref(g)->chainLink) {
      GObj_reconstrainAndRedraw(g);
      const GObjRecord* rec = GObj_Deref(g);
      // Hidden or undefined objects are pasted too, but stay out of the selection.
      if (rec->hidden == 0 && rec->defined) Select(g);
    }
  }
  Assert_Unlock(0);
  Playback_Dispose(&state, 0);
  return result;
}
