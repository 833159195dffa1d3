// The sketch record: one page of a book, or the body of a custom tool. A sketch owns its
// objects in one dependency-ordered list, its own web of threads for all parent, child and
// data lists, the drawing-layer rings, the role slots, the selection, the update region,
// its undo history, its label pool and its idle job.
//
// Nearly all work is done on the current sketch, gSketch. Sketch_activate switches gSketch,
// its web and gSketchIsFrontmost together; callers pair it, activating the sketch they work
// on and then the previous one again.
#pragma once

#include <cstdint>

#include "books/page_setup.h"
#include "books/prefs.h"
#include "dialogs/transform_dialog.h"
#include "gobjdefs/gobj.h"
#include "labels/label_pool.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/jobs.h"
#include "porvane/listening.h"
#include "ui/motion.h"

struct Book;

constexpr int32_t kSketchLayerCount = 12;
constexpr int32_t kRoleSlotCount = 31;
constexpr int32_t kSketchIdlePeriod = 33;       // milliseconds between idle ticks
constexpr int32_t kSketchIdleLateAfter = 100;   // a tick later than this is slow
constexpr int32_t kPastePlacementUnset = 32767;

// What is creating objects now (newGObjSource).
constexpr int32_t kGObjSource_Interactive = 0;
constexpr int32_t kGObjSource_LoadingSketch = 1;
constexpr int32_t kGObjSource_LoadingScript = 2;
constexpr int32_t kGObjSource_RecordingTool = 3;
constexpr int32_t kGObjSource_RecordingCopy = 4;  // givens copied with their own data
constexpr int32_t kGObjSource_PlayingTool = 5;
constexpr int32_t kGObjSource_Pasting = 6;
constexpr int32_t NoNewObjectsAllowed_GObjSource = 7;

// Listener messages of a sketch.
constexpr int32_t kSketchMessage_Disposing = 1;

// The update region of a new sketch: wholly dirty.
constexpr INT_Rect kNewSketchUpdateRegion = {-32640, -32640, 32639, 32639};

// A role slot: roles 0..24 hold an object and a state; roles 25..30 a count of holders.
struct RoleSlot {
  uint32_t holderOrCount;
  int32_t state;  // 0 empty, 1 and 2 taken out of the sketch, 3 marked
};

// A given of a custom tool's script and the genus the tool declares for it; matching reads
// this genus, not the object's.
struct GivenInfo {
  GObj gobj;
  int32_t genus;
};

// The idle job and the sketch it belongs to; the job procedure finds its sketch through it.
struct SketchIdler {
  Job job;
  MemRef sketch;
};

// The part of the record that the sketch header archives.
struct SketchArchiveHeader {
  int32_t objectCountAtLastSave;  // set by the document writer
  INT_Rect windowFrame;           // the window's rectangle in sketch coordinates
  SketchPrefs prefs;              // a copy of the global preferences' sketch part
  int16_t pageID;
  int16_t snapToGrid;
};

struct Sketch {
  SketchArchiveHeader header;
  int32_t lockState;  // the lock state of the record's block before the sketch locked it
  GObj objectListHead;
  GObj objectListTail;
  GObj selectionHead;  // newest selected object; the rest linked through nextSelected
  GObj layerHeads[kSketchLayerCount];
  GObj lastSelectedInLayer[kSketchLayerCount];
  INT_Rect updateRegion;
  INT_Rect contentBounds;
  MemRef web;  // the sketch's web while it is not current (the active web while it is)
  RoleSlot roles[kRoleSlotCount];
  int32_t selectionCounter;
  int32_t topologyCounter;  // changes whenever an object joins, leaves or is (de)attached
  uint32_t stampCounter;    // source of fresh traversal stamps; only grows
  MemRef undoHead;
  MemRef redoHead;
  MemRef undoStepAtLastSave;
  LabelPool labelPool;
  int32_t numUserHiddenGObjs;  // listed objects whose hidden is 1
  void* frontEndDocument;
  INT_Rect traceExtent;
  TransformDialogValues transformDialog;
  SketchIdler idler;
  MotionState motion;
  MemRef blinkFadeState;
  int32_t traceFadeCountdown;
  OS_Tick idleStopwatch;
  int32_t idleTickCount;
  int32_t newGObjSource;
  MemRef pendingActions;  // queued action-button presses
  Book* book;
  MemRef name;            // UTF-16 with a terminating zero, or none
  MemRef editSession;     // the active notation edit session, or none
  PageSetup printSetup;
  int16_t pastePlacement[2];
  // The script fields of a custom tool's body (scripts/script.h); zero or none on a page.
  MemRef sobjTable;   // a GObj per script object, entry i the object whose SObjIndex is i
  MemRef givensInfo;  // a GivenInfo per given, assumed givens first
  MemRef comment;     // the tool's comment, UTF-16 with a terminating zero, or none
  int32_t numGivens;
  int32_t sobjCount;  // entries of sobjTable; above 0 while the sketch is a custom tool's body
  Shouter listeners;
  MemRef balloons[2];
  MemRef customTransforms;
  INT_Rect currentRenderRect;
  double magnetismScale;
  double secondScale;
  MemRef traversalScratch;   // reused by the descendant walks; grows, never shrinks
  int32_t listedCount;       // objects in the object list; kept by the list's module
};

extern Sketch* gSketch;             // the current sketch, or none
extern Book* gBook;                 // the current sketch's book
extern int32_t gSketchIsFrontmost;  // 1 when the current sketch is the frontmost one
extern Sketch* gFrontmostSketch;    // the sketch of the frontmost window
extern Book* gFrontmostBook;
extern int32_t gIdleSlowTickSeen;   // cleared before each scheduler pass, set by a late tick
extern int32_t gIdleExtraDelay;     // milliseconds, a multiple of 15 from 0 to 270

// A new sketch whose web starts with webCells cells, owned by the book (or none); wholly
// dirty, with a copy of the global sketch preferences. None when memory is refused, with
// nothing left allocated.
Sketch* Sketch_New(int32_t webCells, Book* book);
// Disposes the sketch and everything it owns. Its book must have been cleared and its
// notation edit session ended. The previously current sketch is current afterwards, or none
// when the disposed sketch was the current one.
void Sketch_Dispose(Sketch* sketch);
// Makes the sketch (or none) current with its web; *previous, when given, receives the
// sketch that was current.
void Sketch_activate(Sketch* sketch, Sketch** previous);
// Makes the sketch current for the scope and the previous one current again at its end.
class ActiveSketch {
 public:
  explicit ActiveSketch(Sketch* sketch) { Sketch_activate(sketch, &previous_); }
  ~ActiveSketch() { Sketch_activate(previous_, nullptr); }
  ActiveSketch(const ActiveSketch&) = delete;
  ActiveSketch& operator=(const ActiveSketch&) = delete;

 private:
  Sketch* previous_ = nullptr;
};
// Makes the frontmost sketch current for the scope when there is one and it is wanted;
// otherwise the current sketch stays as it is.
class ActiveFrontmostSketch {
 public:
  explicit ActiveFrontmostSketch(bool wanted = true) : active_(wanted && gFrontmostSketch != nullptr) {
    if (active_) Sketch_activate(gFrontmostSketch, &previous_);
  }
  ~ActiveFrontmostSketch() {
    if (active_) Sketch_activate(previous_, nullptr);
  }
  ActiveFrontmostSketch(const ActiveFrontmostSketch&) = delete;
  ActiveFrontmostSketch& operator=(const ActiveFrontmostSketch&) = delete;

 private:
  bool active_;
  Sketch* previous_ = nullptr;
};
// Makes the current sketch (possibly none) the frontmost sketch.
void Sketch_RegisterFrontmost();
// Stops the sketch's sounds, mouse tracking, motions, idle job and balloons (before a page
// switch or its disposal).
void Sketch_StopActivity(Sketch* sketch);

// Replaces the page name with a copy of the UTF-16 text (none clears it); 100 when the copy
// cannot be allocated (the name is then none), else 0.
int32_t Sketch_SetName(Sketch* sketch, const char16_t* name);
// The page name, or none.
const char16_t* Sketch_GetName(const Sketch* sketch);
// The preferences in effect: the global ones while the current sketch is a custom tool's
// body, else the current sketch's; none without a current sketch.
SketchPrefs* Sketch_GetCurrentPrefs();
// The selection-magnetism preference over the current sketch's magnetism scale. Fatal
// without a current sketch.
double Sketch_GetSelectionMagnetism();
// Whether any object of the sketch is defined and not hidden.
bool Sketch_HasVisibleObjects(const Sketch* sketch);
// The genus to show for an object: for a given of a custom tool's script, its declared
// genus; else its own.
int32_t Sketch_GetGObjDisplayGenus(GObj gobj);
// A fresh traversal stamp of the current sketch.
uint32_t Sketch_NextStamp();

// The current preferences' angle unit code (0 radians, 1 degrees, 2 directed degrees); the
// global preferences' without a current sketch.
int32_t Sketch_GetAngleUnit();
void Sketch_SetAngleUnit(int32_t unit);
// The current preferences' distance unit code (0 pixels, 1 cm, 2 inches).
int32_t Sketch_GetDistanceUnit();
void Sketch_SetDistanceUnit(int32_t unit);

// Installs what the framework borrows from the sketch layer (the modal states' sketch
// hooks, the temporary-role probe of the debug locks, the calculator's object access);
// start-up calls it, shutdown calls Sketch_RemoveServices.
void Sketch_InstallServices();
void Sketch_RemoveServices();
