// The book file: four magic bytes, the book header (key 900), then components, each a
// component header (902), a body and an end record (903), and the end of the book (901).
// All records are keyed triples, little-endian. The component header tells an older reader
// whether to skip a component it cannot read, read it anyway, or refuse the document.
//
// Results accumulate with File_AccumulateError: the larger code wins and the first fatal
// one (above 16) ends the operation where it arises. A fatal read disposes the half-built
// book; the caller of a fatal save discards its replacement file.
#pragma once

#include <cstdint>

#include "books/archive_request.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"

struct Book;

constexpr uint32_t kBookHeaderKey = 900;
constexpr uint32_t kBookEndKey = 901;
constexpr uint32_t kComponentHeaderKey = 902;
constexpr uint32_t kComponentEndKey = 903;
constexpr uint32_t kMenuSetDataKey = 1004;
constexpr uint32_t kMenuSetEndKey = 1005;
constexpr uint32_t kBookHeaderBytes = 28;
constexpr uint32_t kComponentHeaderFixedBytes = 16;
constexpr int32_t kComponentMessageLength = 256;  // UTF-16 units of a message, terminator included

// Document formats.
constexpr int32_t kDocFormat_Sibling = 0;   // the sibling product's format (file version 1)
constexpr int32_t kDocFormat_Previous = 1;  // the previous major version (file version 4)
constexpr int32_t kDocFormat_Current = 2;   // file version 5

// Component-header actions of a reader that cannot read a component as it is.
constexpr int32_t kComponentAction_Read = 0;
constexpr int32_t kComponentAction_Refuse = 1;
constexpr int32_t kComponentAction_ReadAsCopy = 2;
constexpr int32_t kComponentAction_SkipAsCopy = 3;
constexpr int32_t kComponentAction_ReadAndTell = 4;
constexpr int32_t kComponentAction_ReadQuietly = 5;

// The book header as it is stored: fourteen unsigned 16-bit fields.
struct ExternalBOFstruct {
  uint16_t fileVersion;
  uint16_t numSketches;
  uint16_t numScripts;
  uint16_t numMenusets;
  uint16_t numToolsets;
  uint16_t mustBeZeroForF1;
  uint16_t showTabs;
  uint16_t minCompatibleFileVersion;
  uint16_t activeSketchPage;
  uint16_t windowWidth;
  uint16_t windowHeight;
  uint16_t nativeCharacterEncoding;
  uint16_t totalNumComponents;
  uint16_t pad8;
};

// A component header in memory.
struct ComponentHeader {
  int32_t componentType;
  int32_t componentVersion;
  int32_t minReaderVersion;
  int32_t unknownAction;
  int32_t tooOldAction;
  int32_t newerAction;
  char16_t unknownMessage[kComponentMessageLength];
  char16_t tooOldMessage[kComponentMessageLength];
  char16_t newerMessage[kComponentMessageLength];
};

// Fills the versions for writing in the format: file version, text encoding, component type 0.
void Component_GetArchiveVersionFromDocumentFormat(ArchiveVersionInfo* info, int32_t format);

// Writes the whole book in the format (0, 1 or 2). 0, a notice (8 for format 0, 11 for text
// that lost characters, 15 for tools that could not be written), or a fatal code.
int32_t Book_Save(StreamID stream, Book* book, int32_t format);
// Writes the magic and the book header.
int32_t Book_WriteBOF(StreamID stream, Book* book, const ExternalBOFstruct* header);
int32_t WriteComponentHeader(StreamID stream, const ComponentHeader* header, int32_t characterEncoding);

// A new book of the document read from the stream (positioned at its start). On a fatal
// result the book is disposed and *outBook is none. *outOpenAsCopy is 1 when the document
// must open as an untitled copy; *outMessage (none or a UTF-16 block the caller frees) is a
// component header's message that explains the result. toolsOnly keeps only the tools.
int32_t Book_LoadFromFile(StreamID stream, Book** outBook, int32_t* outOpenAsCopy, void* document,
                          MemRef* outMessage, int32_t toolsOnly);
int32_t LoadInternal(StreamID stream, Book* book, int32_t* outOpenAsCopy, void* document, MemRef* outMessage,
                     int32_t toolsOnly);
// Reads the magic and the book header: 0, 1 (a single sketch), 2 (a single script), a notice
// (4, 7) or a refusal (35, 36, 37, 39, 100). Sizes the book's tables for the counts.
int32_t ReadBOF(StreamID stream, Book* book, int32_t* outComponentCount, ArchiveVersionInfo* info,
                int32_t* outActivePage);
// Reads one component header and decides what to do with the component (*outAction); a
// component that is not to be read is skipped through its end record.
int32_t ReadComponentHeader(StreamID stream, int32_t* outType, int32_t* outAction, ArchiveVersionInfo* info,
                            MemRef* outMessage);
// The text encoding named by the build string of the first page (2, 3, or 0 when it says
// nothing); the stream's position is kept.
int32_t DetectEncodingFromBuildString(StreamID stream);
// Reads triples up to the next component end record, which is left unread.
int32_t Book_SkipComponentBody(StreamID stream);
