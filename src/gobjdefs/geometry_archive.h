// An object's geometry as its kind's geometry archiver (kind slot 13) writes it in the
// internal form: the block that drags capture at the press and undo steps keep. Objects are
// written and read back to back, each cursor advancing past the object's bytes.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// The bytes of the object's geometry archive; 0 when its kind has no archiver.
int32_t GObj_GetGeometryArchiveSize(GObj gobj);
// Writes the geometry at *cursor and advances it; 0, or the archiver's result.
int32_t GObj_WriteGeometryArchive(GObj gobj, uint8_t** cursor);
// Reads the geometry at *cursor into the object and advances it; 0, or the archiver's
// result. Fatal when the kind has no archiver.
int32_t GObj_ReadGeometryArchive(GObj gobj, uint8_t** cursor, const char* noArchiverMessage);
