// The playback engine that every player of scripts shares: tool play under the mouse,
// applying a tool to the selection, recording, pasting and stepping. A play builds, in the
// current sketch, one object per production of a script, in table order, from the sketch
// objects matched to the script's objects so far; its match cells say which sketch object
// stands for which script object.
//
// While a PlaybackState lives, the current sketch must not change and the objects in its
// cells must not be disposed by others. Object creation reads the current sketch's
// newGObjSource: a player sets it (PlaybackSourceScope) around its play.
#pragma once

#include <cstdint>

#include "books/archive_request.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "labels/label_data.h"
#include "porvane/web.h"
#include "sketch/sketch.h"

// Flags of a match cell.
constexpr uint16_t kMatchFlag_Existed = 1;   // matched from the sketch, or found identical when created
constexpr uint16_t kMatchFlag_Shown = 2;     // it existed hidden and was made visible
constexpr uint16_t kMatchFlag_Reversed = 4;  // a straight found with its points in the other order
// Links of the match order.
constexpr int16_t kMatchOrder_End = -1;
constexpr int16_t kMatchOrder_None = -2;

// Result codes of playing.
constexpr int32_t kPlayErr_ParentsNotDistinct = 202;

struct PlaybackMatch {
  GObj object;   // the sketch object matched to, or produced for, the cell; 0 when none
  uint16_t flags;
  int16_t next;  // the next cell in the match order
};
static_assert(sizeof(PlaybackMatch) == 8, "a match cell takes 8 bytes");

struct PlaybackState {
  Sketch* script;  // none for a built-in tool
  int32_t numGivens;
  int32_t numSObjs;
  int32_t capacity;  // cells allocated: the script's objects, then the extra cells
  MemRef matches;    // capacity PlaybackMatch cells
  WebThread derivatives;  // the derivative functions this play created (current web)
};

// How a given of a constructable genus is built from clicked points (the genus table's
// tool-match class indexes it).
struct ConstructableGiven {
  int32_t points;
  int32_t relation;  // -1 for a class that cannot be built
};
constexpr int32_t kConstructableGivenClasses = 7;
extern const ConstructableGiven gConstructableGivenTable[kConstructableGivenClasses];
// The tool-match class of a genus; kToolMatch_Other for an id outside the table.
int32_t Genus_GetConstructionClass(int32_t genus);

// Sets the current sketch's newGObjSource for the scope and restores it at the end.
class PlaybackSourceScope {
 public:
  explicit PlaybackSourceScope(int32_t source);
  ~PlaybackSourceScope();
  PlaybackSourceScope(const PlaybackSourceScope&) = delete;
  PlaybackSourceScope& operator=(const PlaybackSourceScope&) = delete;

 private:
  int32_t previous_;
};

// A play of the script: a cell per script object, with reserve one extra cell for every
// point of every constructable given, with derivatives a derivatives thread. 1, or 0 when
// memory is refused (the state is then zeroed).
int Playback_InitializeScriptPlay(PlaybackState* state, Sketch* script, int reserve, int derivatives);
// A play without a script (the built-in tools): numSObjs cells plus extraCells. 1 or 0.
int Playback_InitializeNonScriptPlay(PlaybackState* state, int32_t numGivens, int32_t numSObjs, int32_t extraCells);
// With redifferentiate, has the derivatives of the play recomputed in place first; then frees
// the thread and the cells and zeroes the state.
void Playback_Dispose(PlaybackState* state, int redifferentiate);
// The cell at the index; fatal outside the cells.
PlaybackMatch* Playback_GetMatch(PlaybackState* state, int32_t index);

// Builds the object of the script object in the current sketch from the objects of its
// parents' cells and fills its cell. 0 with *outObject the new or found object; otherwise
// *outObject is none, nothing is built and no cell changes: 100 out of memory, 202 the
// parents break the relation's uniqueness rule, 37 the script breaks its invariants (a parent
// at a later position, a production that is free, a table shorter than its count), or the
// result of a geometry archiver (copying modes). With rerandomize a new point on a path gets
// a random position.
int32_t Playback_ProduceOneStep(PlaybackState* state, GObj sobj, GObj* outObject, int rerandomize);
// Makes the free object that stands for the given at the table position in the current
// sketch: with duplicate a free copy of the given (kind data, and geometry and style in the
// copying modes), else an undefined placeholder (a free point, or a zero calculation for a
// measurement or calculation). 0, 100 out of memory, or 37 for a broken table.
int32_t Script_DuplicateGivenIntoGlobalSketch(PlaybackState* state, int32_t position, GObj* outObject, int duplicate);
// Matches the leading assumed givens whose cells are empty: by label, then coordinate
// systems to the marked one (made when there is none). With stopEarly nothing is made once a
// label-matched given is missing. Returns the number matched; *missing (optional) the number
// not found.
int32_t Playback_FindAndMatchAssumedGivens(PlaybackState* state, int32_t* missing, int stopEarly);
// The current sketch's best object of the genus that carries the script object's label:
// shown before hidden, the latest in the list among equals; none when nothing fits or the
// script object has no label.
GObj Playback_FindGObjByLabel(GObj sobj, int32_t genus);
// Selects every produced object that is defined, visible and selectable.
void Playback_SelectProductions(PlaybackState* state);
// Gives a point on a path a random position on its path.
void Playback_RerandomizePointOnPath(GObj point);

// The script object's data converted by the archive procedure from its live form to the
// internal form of the current document format (whose versions go to *form); a new block, or
// none (memory, or a result that is fatal or 13).
MemRef GetInternalArchiveFromSObj(GObjArchiveProc archive, GObj sobj, ArchiveVersionInfo* form);
// The same taken on to the intrinsic form; a new block or none.
MemRef GetIntrinsicArchiveFromSObj(GObjArchiveProc archive, GObj sobj);
// A copy of the object's label data for a new object to take (its own text block, no
// notation). 1, or 0 when a long text could not be copied (the copy then has no text).
int GetLabelDataFromGObj(GObj gobj, LabelData* label);
// Replaces every {n} reference of the text (n from 1 to the script's object count) by the
// label of the object in the cell it names ("?" for an empty cell), cut to what fits the
// capacity (units with the terminator). Other braces stay.
void Playback_ExpandLabelReferences(PlaybackState* state, char16_t* text, int32_t capacity);
