// Document results and document names. Every step of reading and writing a document adds
// its code to one running result, and the larger code wins, so a later notice never hides
// an earlier failure. Codes 1-16 are notices (the operation completes and the user is told
// what changed); codes above 16 stop it. The names of new, copied and downloaded documents
// are made unique against the documents that are open.
#pragma once

#include <cstdint>

#include "porvane/stream.h"

// Codes of document reading and writing (their texts are in string table 9).
constexpr int32_t kFileErr_Imported = 1;             // an older format, opened as a copy
constexpr int32_t kFileErr_DataMissing = 3;          // a source shorter than its version needs
constexpr int32_t kFileErr_NewerData = 4;            // a source longer than this version reads
constexpr int32_t kFileErr_PartlySaved = 5;          // a value outside the older format was replaced
constexpr int32_t kFileErr_AlreadyOpen = 6;
constexpr int32_t kFileErr_TooOldToShare = 7;
constexpr int32_t kFileErr_SiblingFormatLoss = 8;
constexpr int32_t kFileErr_LossyText = 9;            // no message: reads end as 10, saves as 11
constexpr int32_t kFileErr_LossyTextRead = 10;
constexpr int32_t kFileErr_LossyTextSaved = 11;
constexpr int32_t kFileErr_UnknownObject = 12;       // skip the rest of this object
constexpr int32_t kFileErr_NotStorable = 13;         // the object is left out of the target format
constexpr int32_t kFileErr_UnknownComponent = 14;
constexpr int32_t kFileErr_ComponentsLeftOut = 15;
constexpr int32_t kFileErr_WebExportDone = 16;
constexpr int32_t kFileErr_FatalAbove = 16;
constexpr int32_t kFileErr_Locked = 19;
constexpr int32_t kFileErr_NotFound = 21;
constexpr int32_t kFileErr_EndOfStream = 22;
constexpr int32_t kFileErr_BadName = 29;
constexpr int32_t kFileErr_LocationGone = 30;
constexpr int32_t kFileErr_NotADocument = 35;
constexpr int32_t kFileErr_UnreadableVersion = 36;
constexpr int32_t kFileErr_Malformed = 37;
// An object holds data that its relation cannot store (a contract fault): the save is refused
// rather than written without it.
constexpr int32_t kFileErr_UnstorableData = 38;
constexpr int32_t kFileErr_Version1Or2 = 39;
constexpr int32_t kFileErr_OldScript = 40;
constexpr int32_t kFileErr_NoSketches = 42;
constexpr int32_t kFileErr_Memory = 100;
constexpr int32_t kFileErr_NoDataThread = 101;
constexpr int32_t kFileErr_Cancelled = 105;

// Keeps the larger of *result and the code; answers whether the result is now fatal.
bool File_AccumulateError(int32_t* result, int32_t code);
// Whether the code stops the operation (above 16).
bool File_ErrorIsFatal(int32_t code);

// Skips the next triple of a document: its header and padded data. The data's end is
// checked against the stream's length first, so a size from a damaged document never moves
// the stream past its end: 22 then, with the stream left at the triple's start. *key (may be
// null) receives the triple's key.
int32_t File_SkipTriple(StreamID stream, uint32_t* key);
// While a stream is being read and nothing writes it, its length is asked once: the reads
// and skips here use the remembered length for that stream. End forgets it.
void File_BeginReadingStream(StreamID stream);
void File_EndReadingStream();
// The stream's length, the remembered one while it is being read.
int32_t File_GetStreamLength(StreamID stream, uint32_t* length);
// Reads the next triple with the same check into the caller's buffer: its first `capacity`
// bytes (the rest of a longer triple is skipped), so small triples need no block. *key and
// *size (either may be null) receive what the header says.
int32_t File_ReadTripleInto(StreamID stream, uint32_t* key, uint32_t* size, void* buffer, uint32_t capacity);

// The longest name the generators make, without its terminator.
constexpr int32_t kFileNameLimit = 255;

// Writes the name of a new untitled document ("Untitled 1", "Untitled 2", ...): the first
// number, counting on through the whole run of the program, whose name no open document
// has. The template of string table 3 must leave room for two characters (fatal otherwise);
// a name longer than the buffer is shortened to fit.
void File_GenerateUniqueUntitledName(char16_t* buffer, int32_t capacity);
// Replaces the terminated name by the first free name of a copy of it: "Circle.fgx" becomes
// "Circle copy.fgx", then "Circle copy 2.fgx", ... A name longer than 4 characters whose
// fourth character from the end is a full stop keeps that extension at the end. The name is
// shortened before " copy" when the result would not fit the buffer (or 255 characters).
void File_GenerateUniqueCopyName(char16_t* name, int32_t capacity);
// The document name for a document fetched from the URL: the first name ending in ".fgx"
// after the URL's last slash whose run of file-name characters is at least 2 long, with its
// extension, made unique as a copy; an untitled name when there is none. The name holds
// only file-name characters before its extension.
void File_GenerateFileNameFromURL(const char16_t* url, char16_t* buffer, int32_t capacity);
// a-z, A-Z, 0-9, '%', '\'' and '_'.
bool File_IsFileNameChar(char16_t character);
// The position just after the extension when the text at the position is the extension's
// lower-case form, character for character (upper case in the text does not match); else
// none.
const char16_t* File_MatchExtension(const char16_t* text, const char16_t* extension);

// Tests only: the untitled counter starts again at 0.
void File_Debug_ResetUntitledCounter();
