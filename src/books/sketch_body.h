// Page and tool bodies inside a book file and on the clipboard: a header triple (1000 for a
// page, 1002 for a tool) with the sketch header, the body's triples with the object records,
// and an end triple (1001, 1003).
#pragma once

#include <cstdint>

#include "books/archive_request.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"

struct Book;
struct Sketch;

constexpr uint32_t kPageBodyStartKey = 1000;
constexpr uint32_t kPageBodyEndKey = 1001;
constexpr uint32_t kToolBodyStartKey = 1002;
constexpr uint32_t kToolBodyEndKey = 1003;

// The body of a page; clearChanged makes the page read as saved afterwards (format 2 only).
int32_t SaveSketchPage(StreamID stream, Sketch* page, int32_t clearChanged, MemRef tracker, int32_t format);
// The body of a tool; a tool's changed state is never cleared here.
int32_t SaveScript(StreamID stream, Sketch* script, MemRef tracker, int32_t format);
int32_t SaveSketch(StreamID stream, Sketch* sketch, int32_t isPage, int32_t clearChanged, int32_t format,
                   MemRef tracker);
// A new sketch read from one body: a page when singleComponent is set or the info's component
// type is 1, else a tool. singleComponent hands the stream to the version-3 reader. On a fatal
// result *outSketch is none and nothing is left allocated. A page is recomputed; either reads
// as unchanged afterwards.
int32_t LoadSketchOrScript(StreamID stream, Sketch** outSketch, Book* book, void* document, int32_t singleComponent,
                           const ArchiveVersionInfo* info, MemRef tracker, int32_t keepGivenForms);
// Reads the body after its header into the sketch: optional triples, the object records, a
// tool's givens and the end key.
int32_t LoadSketch(StreamID stream, Sketch* sketch, int32_t isPage, const ArchiveVersionInfo* info, MemRef tracker,
                   int32_t keepGivenForms);
// The optional triples at the place of the phase (0 before the first object, 1 between
// objects, 2 after the last), up to the first key that is not optional there, left unread.
int32_t ReadSketchOptionalTriples(StreamID stream, const ArchiveVersionInfo* info, int32_t isPage, Sketch* sketch,
                                  int32_t phase);
// Reads a version-3 document's single sketch into the sketch.
int32_t V3_LoadFile(StreamID stream, Sketch* sketch, Book* book, MemRef tracker,
                    const ArchiveVersionInfo* info);
