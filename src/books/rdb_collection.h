// Document-collection indexes (".rdb" files) and the links that documents and buttons name:
// reading an index into a collection, classifying and resolving links with the program's
// own schemes, fetching an address into a memory stream while the program stays responsive,
// and what the remote document browser needs to list and open a collection's items.
#pragma once

#include <cstdint>

#include "porvane/geometry/int_rect.h"
#include "porvane/stream.h"

struct MFSDrawContext;

// Link kinds: the program's table of schemes. 8 and 9 are what the extension check makes of a
// link that ends in ".fgx" (a document) or ".rdb" (a collection index).
constexpr int32_t kLinkKind_Relative = 1;
constexpr int32_t kLinkKind_SketchApp = 2;
constexpr int32_t kLinkKind_SketchDoc = 3;
constexpr int32_t kLinkKind_Help = 4;
constexpr int32_t kLinkKind_HTTP = 5;
constexpr int32_t kLinkKind_HTTPS = 6;
constexpr int32_t kLinkKind_File = 7;
constexpr int32_t kLinkKind_Document = 8;
constexpr int32_t kLinkKind_Index = 9;

constexpr int32_t kRDB_LaunchDocument = 0;
constexpr int32_t kRDB_LaunchOther = 1;
constexpr int32_t kRDB_LaunchIndex = 2;

constexpr int32_t kRDBErr_Refused = 403;
constexpr int32_t kRDBErr_UnsavedDocument = 412;
constexpr int32_t kRDBErr_NotAnIndex = 413;
constexpr int32_t kRDBErr_BadIndex = 414;
constexpr int32_t kRDBErr_NoHelp = 416;

// One document of a collection. The strings are UTF-16 blocks (Porv_malloc) or none; a
// document without a primary description shows its URL, the same block serving both.
struct RDBDocument {
  char16_t* primaryDescription;
  char16_t* secondaryDescription;
  char16_t* fileName;
  char16_t* url;
  int32_t linkKind;  // of the fully qualified URL
};

struct RDBCollection {
  char16_t* description;
  int32_t documentCount;
  RDBDocument* documents;
  char16_t* baseURL;  // the index's own address up to its last "/", or none
};

// Reads an index (UTF-8 key-file text) from the stream; address is where it came from (an
// address or a path), for relative URLs. 0 and a new collection in *collection, or 413 (no
// documents and no description), 414 (a document without a URL, a key given twice), 100;
// then *collection is none. The stream stays the caller's.
int32_t RDB_ReadCollectionIndex(StreamID stream, const char16_t* address, RDBCollection** collection);
// Frees the collection and everything in it (none is accepted).
void RDB_DisposeCollection(RDBCollection* collection);
// The address up to and including its last "/" as a new block, or none without a "/".
char16_t* RDB_CreateBaseURL(const char16_t* address);
// The document's URL, prefixed with the collection's base URL when it is relative; the
// prefixed copy is also handed out through *allocated for the caller to free (none when the
// URL is used as it is). Fatal for an index outside the collection.
const char16_t* RDB_GetFullyQualifiedUrl(const RDBCollection* collection, int32_t index, char16_t** allocated);

// The link's kind after the extension check; *rawKind (when given) the kind before it.
int32_t RDB_ClassifyLink(const char16_t* link, int32_t* rawKind);
// The launch class of a link kind: 0 a document, 2 a collection index, 1 anything else.
int32_t RDB_LaunchClassOfKind(int32_t kind);
// Resolves the link with the program's schemes into a new URL (Porv_malloc, tag
// "Concat_URL"), or none with *error set: 412 a "sketchdoc://" link of a document never saved,
// 416 no help folder, 403 a path that leaves its folder or a target that is neither a web or
// mail address, a document, an index, a help page nor a local file, 100 memory. Whether a
// local file may be opened is the opener's to decide. The folders are local paths or none.
char16_t* RDB_ResolveLinkToURL(const char16_t* documentFolder, const char16_t* applicationFolder,
                               const char16_t* link, int32_t* kind, int32_t* error);
// *out = prefix (8-bit, widened unit by unit) + a + b as a new block; 0 or 100.
int32_t Concat_URL(char16_t** out, const char* prefix, const char16_t* a, const char16_t* b);

// Downloads the URL into a new memory stream, showing the delay feedback and running the
// program's idle work every 20 ms meanwhile. 0 and the stream, 105 when the user cancelled,
// else the download's error.
int32_t RDB_FetchURLToStream(const char16_t* url, int32_t mode, int32_t connectTimeout, StreamID* stream);
// The same with a cap on the body (maxBytes; 0 or less: the platform's download limit alone).
int32_t RDB_FetchURLToStreamBounded(const char16_t* url, int32_t mode, int32_t connectTimeout, int64_t maxBytes,
                                    StreamID* stream);

// The browser's open command: available for exactly one index alone, or for at least one
// item that is no index.
bool RDB_CanLaunchItems(const RDBCollection* collection, const int32_t* selected, int32_t count);
// Opens each selected item (indexes skipped when several are selected), reporting each
// failure; 1 when every item opened.
int RDB_LaunchItems(const RDBCollection* collection, const int32_t* selected, int32_t count);
// Opens one item through the link opener under its file name: 0, or the fatal error.
int32_t RDB_LaunchItem(const RDBCollection* collection, int32_t index);

// The owner-drawn list: the icon column's size (the widest and tallest icon, the width plus
// 8), an item's size, and drawing an item into its rectangle.
INT_Point RDB_GetIconColumnSize(const RDBCollection* collection);
INT_Point RDB_MeasureItem(const RDBCollection* collection, int32_t index, const MFSDrawContext* context);
void RDB_DrawItem(const RDBCollection* collection, int32_t index, MFSDrawContext* context, const INT_Rect* rect,
                  float opacity);
