// The handle of one sketch object and the record behind it: a header common to all kinds,
// then the kind's data. Records are made only by GObj_Create (gobjdefs/gobj_create.h).
//
// A GObj is the MemRef of its record: 4 bytes, so that web-thread cells, undo atoms and
// notation maps hold objects directly. A record never changes size after allocation, so
// the address GObj_Deref gives stays valid until the object is disposed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "labels/label_data.h"
#include "mfs/mfs_style.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"
#include "porvane/web.h"

using GObj = MemRef;

// What a list link holds when the object is not in that list (-1).
constexpr GObj kGObjUnlinked = 0xFFFFFFFFu;
// The layer order of an object that has not been placed in an ordered layer yet.
constexpr int32_t kLayerOrderUnassigned = -999999;
// The script-object index of an object of a sketch (not of a custom tool's script).
constexpr int32_t kNotAScriptObject = -1;

// The appearance byte, read by every renderer.
constexpr uint8_t kGObjAppearance_Targeted = 0x01;     // the target of a tool under the mouse
constexpr uint8_t kGObjAppearance_DrawnLast = 0x01;    // so a target is drawn after the rest of its layer
constexpr uint8_t kGObjAppearance_Pressed = 0x02;      // an action button drawn pressed
constexpr uint8_t kGObjAppearance_Speculative = 0x04;  // a construction being previewed: half opacity
constexpr uint8_t kGObjAppearance_MidFade = 0x08;      // part of a running colour fade
constexpr uint8_t Fading_GObjAppearance = 0x10;        // the object's alpha byte scales its opacity
constexpr uint8_t kGObjAppearance_SelectedLook = 0x40; // set while a selection procedure draws it
constexpr uint8_t kGObjAppearance_Traced = 0x80;       // being drawn into a trace buffer

// Listener messages of an object (the shout datum is the object's handle).
constexpr int32_t kGObjMessage_Disposing = 1;
constexpr int32_t kGObjMessage_Removed = 2;
constexpr int32_t kGObjMessage_Added = 3;
constexpr int32_t kGObjMessage_PictureReplaced = 6;  // a picture is about to show another image

// Construction out flags, returned by every creation routine.
constexpr uint16_t kConstructFlag_Existing = 1;  // an existing identical object was returned
constexpr uint16_t kConstructFlag_Shown = 2;     // that object was hidden and has been shown
constexpr uint16_t kConstructFlag_Reversed = 4;  // its parents match the request in reversed order

// The request for a new object: the first twelve words of the header, in their order.
struct GObjAllocSpec {
  int32_t relation;
  int32_t traced;
  int32_t hidden;
  int32_t kind;  // read only for a free object
  int32_t genus;
  int32_t layerOrder;
  float opacity;
  int32_t width;
  int32_t stroke;
  int32_t pointStyle;
  int32_t styleFlags;
  OS_Color color;
};

// The header of every object record. Signed 32-bit words unless stated.
//
// The fields are grouped by who reads them, so that a recompute of a drag frame and the
// affect pool of a drag touch few cache lines: the first 64 bytes hold the style words and
// what is read of an object as a parent or as the affect pool reaches it (kind, defined,
// status, parents, drag block), the next 64 what recomputing and walking the lists read,
// ending with the label's shown flag; the kind's data follows the 256 bytes of the header.
// The style words stay first and in their order: the header's archive copies them as one
// piece. (Records are not aligned to cache lines: slots of whole lines made the affect pool
// of a long chain slower, whatever the fan's frame gained.)
struct GObjRecord {
  // Bytes 0-63.
  int32_t relation;    // row of the relation table; 0 (Free_C) for a free object
  int32_t traced;      // 1 when the object leaves a trace while it moves
  int32_t hidden;      // 0 shown, 1 hidden by the user, 2 and above hidden by the program
  int32_t kind;        // row of the kind table
  int32_t genus;       // local genus
  int32_t layerOrder;  // order key in an ordered drawing layer
  float opacity;       // 0.0 .. 1.0
  int32_t width;       // render style: line width,
  int32_t stroke;      //   line stroke (dash) style
  int32_t pointStyle;  //   and point style, each below 16
  int32_t styleFlags;  // bit 0: an interior's width is adjustable and it may be fully transparent
  OS_Color color;
  int32_t defined;     // 1 while the object exists geometrically
  WebThread parents;   // in the order the relation defines
  MemRef dragBlock;    // the affect-pool block of a drag; 0 outside a drag
  int32_t motionState; // 0 when not moving
  // Bytes 64-127.
  INT_Rect bounds;       // screen bounds of the object's geometry
  int32_t changeCount;   // incremented by every recomputation
  int32_t SObjIndex;     // -1 for an object of a sketch, else its index in a script
  GObj motionLink;       // link of a motion's affect list; -1 at allocation
  WebThread children;    // each child once for every time it names this object as a parent
  GObj prevInSketch;     // the sketch's object list; 0 at either end, -1 in both = not listed
  GObj nextInSketch;
  INT_Rect secondBounds; // used instead of bounds by kinds with the second-bounds flag
  LabelData label;       // its shown flag within the first 128 bytes
  // The rest.
  MFS_Style textStyle;
  int16_t labelLocation[2];  // label top-left relative to the top-left of bounds
  int16_t labelSize[2];      // label width and height; width -1 = not measured
  GObj nextSelected;  // the selection list; -1 = not selected
  GObj chainLink;     // scratch link of chains; its users hold debug lock 0
  GObj prevInLayer;   // the drawing-layer ring; -1 = not in a layer
  GObj nextInLayer;
  WebThread data;        // the relation's numeric data
  uint32_t listOrder;    // the object's order key in the sketch's object list (below)
  int32_t roleBits;      // bits 0..5 temporary roles 25..30; 0x8000 a single-object role
  uint32_t stamp;        // traversal stamp; 0 at allocation
  int32_t hitExcluded;   // while non-zero, hit testing and intersection finding skip it
  int32_t arrowSelectable;
  int32_t isClone;       // a copy for evaluation on a worker thread; never in the sketch
  GObj mergedInto;       // while merged away out of the sketch, the object that replaced it
  uint8_t appearance;
  uint8_t alpha;         // fading level used with Fading_GObjAppearance
  MemRef cacheEntries;   // head of the object's entries in the object cache
  Shouter listeners;
  uint32_t reserved[2];  // so that the kind's data starts 256 bytes in
};
// listOrder takes the place of the header's reserved word: while an object is listed, its
// key is greater than the keys of every object before it, so list order is a comparison.

constexpr uint32_t kGObjHeaderBytes = sizeof(GObjRecord);
static_assert(kGObjHeaderBytes % 64 == 0, "the kind's data starts 256 bytes into the record");
static_assert(offsetof(GObjRecord, parents) < 64 && offsetof(GObjRecord, defined) < 64 &&
                  offsetof(GObjRecord, dragBlock) < 64 && offsetof(GObjRecord, motionState) < 64,
              "what is read of a parent, and what the affect pool reads first, is in the first 64 bytes");
static_assert(offsetof(GObjRecord, label) + offsetof(LabelData, shown) < 128,
              "what a recompute reads of its own header is in the first 128 bytes");

// The object's record.
inline GObjRecord* GObj_Deref(GObj gobj) { return GMem_Ptr<GObjRecord>(gobj); }
// The kind's data after the header.
template <typename T>
inline T* GObj_KindData(GObj gobj) {
  return reinterpret_cast<T*>(GMem_Ptr<char>(gobj) + kGObjHeaderBytes);
}
// The same for a procedure that already holds the object's record.
template <typename T>
inline T* GObj_RecordData(GObjRecord* rec) {
  return reinterpret_cast<T*>(reinterpret_cast<char*>(rec) + kGObjHeaderBytes);
}
template <typename T>
inline const T* GObj_RecordData(const GObjRecord* rec) {
  return reinterpret_cast<const T*>(reinterpret_cast<const char*>(rec) + kGObjHeaderBytes);
}
// The shout datum of the object's messages.
inline void* GObj_ShoutData(GObj gobj) { return reinterpret_cast<void*>(static_cast<uintptr_t>(gobj)); }
// Whether the object is in its sketch's object list.
inline bool GObj_IsListed(const GObjRecord* rec) { return rec->prevInSketch != kGObjUnlinked; }
// Appends the object to the chain from *first to *last (through chainLink; the caller holds
// debug lock 0): the object ends the chain, and starts it when the chain is empty.
inline void GObj_AppendToChain(GObj gobj, GObj* first, GObj* last) {
  GObj_Deref(gobj)->chainLink = kNullMemRef;
  if (*first)
    GObj_Deref(*last)->chainLink = gobj;
  else
    *first = gobj;
  *last = gobj;
}
// The parent at the index, or none when the object has fewer parents.
inline GObj GObj_RecordParent(const GObjRecord* rec, int32_t index) {
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(rec->parents, &count);
  return index >= 0 && index < count ? static_cast<GObj>(cells[index]) : kNullMemRef;
}
inline GObj GObj_GetParent(GObj gobj, int32_t index) { return GObj_RecordParent(GObj_Deref(gobj), index); }
