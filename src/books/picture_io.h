// The picture table of a book: while one book is written or read (or one web export made),
// the distinct pictures of its picture objects in the order they are stored, so that a
// picture shown by many objects on many pages is stored once, in the book's picture
// component, and each object refers to it by its position (key 8004).
//
// One table for the whole process, open from before the first component to after the last.
// Each entry holds one counted reference to its blob of the global blob library.
#pragma once

#include <cstdint>

#include "books/archive_request.h"
#include "gobjdefs/gobj.h"
#include "porvane/stream.h"

struct Book;
struct Sketch;

constexpr uint32_t kPictureTableStartKey = 1006;
constexpr uint32_t kPictureTableEndKey = 1007;
constexpr uint32_t kPictureTableEntryKey = 1300;
constexpr uint32_t kPictureTableIndexKey = 8004;

// Empties the table and opens it; PictureIO_Close gives the references back and closes it.
void PictureIO_Open();
void PictureIO_Close();
bool PictureIO_IsOpen();
int32_t PictureIO_Count();
// The blob index at the position, 0 outside the table; the position of the blob, or -1.
int32_t PictureIO_GetBlobAt(int32_t position);
int32_t PictureIO_FindBlob(int32_t blobIndex);

// Writes a 1300 triple for every picture of the sketch's picture objects not yet stored.
int32_t Book_WritePagePictures(StreamID stream, Sketch* sketch);
// The same for one picture object (fatal for another kind); transformed images own no picture.
int32_t PictureIO_WriteBookTripleIfNeeded(StreamID stream, GObj pictureObject);
// Writes the 8004 reference of a stored picture: 1 with the write's result in *outResult, or 0
// when the picture must be stored in its object (file version 4 or less, or not in the table).
int32_t PictureIO_WriteTableIndex(StreamID stream, int32_t blobIndex, const ArchiveVersionInfo* info,
                                  int32_t* outResult);

// Reads the picture component's body after its header: 1006, the 1300 triples, 1007. Triples of
// other keys are skipped. 0, 37 for damage, 100, or a read error.
int32_t Book_ReadPictureComponent(StreamID stream, Book* book);
// One picture from the data of a 1300 triple of dataSize bytes (the header already read).
int32_t ReadBookTriplesComponent(StreamID stream, uint32_t dataSize);
// Reads an 8004 triple: *outBlobIndex is a counted copy of the blob at its position. 37 for
// another key or a position outside the table.
int32_t PictureIO_ReadPictureIOTableIndex(StreamID stream, int32_t* outBlobIndex);

// (user, the picture's blob data, its position) -> 0 to go on.
using PictureIO_PictureProc = int32_t (*)(void* user, const void* picture, int32_t position);
// Enters the pictures of the sketch not yet in the table, telling proc of each new one.
int32_t PictureIO_AddSketchPictures(Sketch* sketch, PictureIO_PictureProc proc, void* user);
// proc for every entry in table order; the first non-zero result, else 0.
int32_t PictureIO_ForEachPicture(PictureIO_PictureProc proc, void* user);
