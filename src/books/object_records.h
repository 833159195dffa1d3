// Object records inside page and tool bodies: each object is a run of keyed triples from its
// header (2000) to its end key (2007; the oldest component version has none), its parents
// and data thread, kind archive, label, text style and, for free objects, its geometry.
// References between objects are save indexes: 1, 2, 3 ... in writing order, 0 none.
//
// While one body is read or written the process holds a scratch buffer for the conversions
// and, reading, the object map from save index to the object read. Both are single globals:
// only one body is read or written at a time.
#pragma once

#include <cstdint>

#include "books/archive_request.h"
#include "gobjdefs/gobj.h"
#include "porvane/stream.h"

constexpr uint32_t kGObjHeaderTripleKey = 2000;
constexpr uint32_t kGObjParentsKey = 2002;
constexpr uint32_t kGObjDataThreadKey = 2003;
constexpr uint32_t kGObjLabelKey = 2005;
constexpr uint32_t kGObjEndKey = 2007;
constexpr uint32_t kGObjGeometryKeyBase = 2200;  // + the kind's file id; 2199 is read too
constexpr uint32_t kGObjKindArchiveKeyBase = 2300;
constexpr uint32_t kGObjNotSelectableKey = 9006;
constexpr uint32_t kPointNotMergeableKey = 9010;
constexpr uint32_t kFirstPictureDataKey = 8000;
constexpr uint32_t kLastPictureDataKey = 8004;
constexpr uint32_t kPictureImageDataKey = 8003;  // a picture's image data in its object
constexpr uint32_t kFirstOptionalKey = 8000;
constexpr uint32_t kFirstSkippableKey = 9000;
// Conversions up to this size use the body's scratch buffer; larger ones take a block.
constexpr int32_t kBodyScratchBytes = 1024;
// Intrinsic type of an object's parents thread (the reference is the object).
constexpr int32_t kIntrinsic_ParentThread = 3;

// The save index an object carries while its body is written (its traversal-stamp word).
inline uint32_t GObj_GetSaveIndex(GObj gobj) { return GObj_Deref(gobj)->stamp; }
inline void GObj_SetSaveIndex(GObj gobj, uint32_t index) { GObj_Deref(gobj)->stamp = index; }

// The body's scratch buffer (tag names the body's side). 0, or 100. Fatal while one exists.
int32_t SkFile_AllocateBuffer(const char* tag);
void SkFile_FreeBuffer();
bool SkFile_BufferInUse();
// The object map of a body being read: one entry more than the count, all empty. 0, or 100.
int32_t SkFile_AllocateObjectMap(int32_t objectCount);
void SkFile_FreeObjectMap();
// The object read at the save index, or none (outside the map, or not read).
GObj SkFile_MappedObject(uint32_t saveIndex);
// The map's entries (the object count plus one), 0 without a map.
int32_t SkFile_MapSize();

// Writes the object's record. 13: it cannot be stored in the info's format, and the stream is
// back where the record began. styleIndex is its entry in the body's style table.
int32_t WriteOneGObj(StreamID stream, GObj gobj, int32_t isPage, const ArchiveVersionInfo* info, int32_t styleIndex);
// Reads one record into a new object of the current sketch, entered in the map at saveIndex;
// a tool's records when the info's component type is 2, else a page's. 12: the object was
// left out and the rest of its record skipped; 37 damage; 100.
int32_t ReadOneGObj(StreamID stream, uint32_t saveIndex, const ArchiveVersionInfo* info);

// Reads a parents (isParentThread) or data thread triple of the key into a new thread of the
// active web; the relation is the object's, which a data thread must name.
int32_t ReadThread(StreamID stream, const ArchiveVersionInfo* info, uint32_t key, WebThread* outThread,
                   int32_t relation, int32_t isParentThread);
// Reads the next triple as the kind archive of an object of the kind into a new block of
// its intrinsic form (*outArchive, the caller's). 12 when it belongs to another kind.
int32_t ReadGObjNGArchive(StreamID stream, const ArchiveVersionInfo* info, int32_t kind, MemRef* outArchive);

// An archive procedure of the request alone.
using ArchiveProc = int32_t (*)(ArchiveRequest* request);
// Converts the request's intrinsic source to the external form of info and writes it as one
// triple of the key. Fatal for a source that is not intrinsic.
int32_t WriteArchiveToStream(ArchiveProc archiver, ArchiveRequest* request, StreamID stream, uint32_t key,
                             const ArchiveVersionInfo* info);
// Reads one triple of the key (or alternativeKey when not 0; else 37) and converts it into
// the existing record (destination types 0 object, 1 sketch, 8 label; 2 and 7 an address).
int32_t ReadArchiveIntrinsic(ArchiveProc archiver, int32_t destinationType, uintptr_t destination, StreamID stream,
                             uint32_t key, uint32_t alternativeKey, const ArchiveVersionInfo* info);
// The archiver of parent lists: an object's parents as save indexes, and back through the
// object map into a preallocated thread (intrinsic type 4).
int32_t ArchiveParentThread(ArchiveRequest* request);
// The archiver of 8-bit strings: intrinsic the terminated string (type 7, an address),
// external the bytes, a zero byte and a pad byte to an even size.
int32_t ArchiveCString(ArchiveRequest* request);

// Reads one of the picture data triples 8000-8004 of a picture object: 8004 names its
// picture in the book's picture table, 8000 holds the picture itself.
int32_t PictureGObj_ReadOneImageTriple(StreamID stream, GObj picture, const ArchiveVersionInfo* info);
