// The book file's container: the book header, component headers and the version rules that
// decide what each document format writes and what this reader does with a component it
// cannot read. Every size and count read here comes from a document, so each is checked
// against the stream's length before it moves the stream or sizes a block.
#include "books/book_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "books/book.h"
#include "books/external_strings.h"
#include "books/file_util.h"
#include "books/picture_io.h"
#include "books/prefs.h"
#include "books/sketch_body.h"
#include "gobjdefs/action_kind.h"
#include "porvane/memory/gmem_refusals.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_delay.h"
#include "porvane/os/os_strings.h"
#include "porvane/os/os_text.h"
#include "porvane/text/utf16char.h"
#include "porvane/uicommnd/available_commands.h"
#include "scripts/custom_tool.h"
#include "scripts/script_table.h"
#include "sketch/sketch.h"
#include "undo/undo.h"

namespace {

// ReadBOF chooses its path by the first four bytes: FGX4 is followed by a header record and
// components, FGXk by one bare page, FGXc by one bare tool. Book_WriteBOF writes FGX4.
constexpr char kMagic[4] = {'F', 'G', 'X', '4'};
constexpr char kSingleSketchMagic[4] = {'F', 'G', 'X', 'k'};
constexpr char kSingleScriptMagic[4] = {'F', 'G', 'X', 'c'};
constexpr int32_t kErrorTable = 9;
// The encoding's number goes into the book header as it stands (nativeCharacterEncoding) and is
// taken back unchanged, so these values must not be renumbered.
constexpr int32_t kEncodingMac = 2;
constexpr int32_t kEncodingWindows = 3;
constexpr int32_t kEncodingUTF8 = 9;
constexpr uint32_t kBuildStringKey = 9004;
constexpr int32_t kMinimumWindowSide = 50;

// Builds the value from bytes, low byte first, so that neither the machine's byte order nor the
// alignment of p matters: the bytes 34 12 give 0x1234.
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Keeps the low 16 bits and drops the rest without notice: 0x12345 is stored as the bytes 45 23.
// Callers must pass values that fit.
void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// The version this reader understands of each component type (what the current format
// writes); 0 for a type it does not know.
int32_t ReaderVersion(int32_t componentType) {
  // The type may come straight from a document, where it can be anything up to 65535, so it is
  // checked before the version rules see it. The 0 makes ReadComponentHeader use the component's
  // unknown-type action.
  if (componentType < 0 || componentType >= kBookComponentTypes) return 0;
  return Component_GetComponentVersionForDocumentFormat(kDocFormat_Current, componentType, 1);
}

// A stream that cannot tell its position or length counts as not at its end. The caller then goes
// on to its next read, which has to meet the failure itself.
bool AtEndOfStream(StreamID stream) {
  uint32_t position = 0, length = 0;
  return StreamGetPosition(stream, &position) == 0 && StreamGetLength(stream, &length) == 0 && position >= length;
}

// Row 0 means that there is no message. The buffer is then an empty string, which
// WriteComponentHeader stores as four zero bytes.
void LoadMessage(char16_t* buffer, uint16_t row) {
  buffer[0] = 0;
  if (row) OS_GetStringAsUTF16(kErrorTable, row, buffer, kComponentMessageLength);
}

// The header carries the writer's instructions to readers of other versions. The three actions
// apply when the reader does not know the type, when it is below minReaderVersion, and when it is
// below componentVersion; the three rows give the matching texts in the same order.
// ReadComponentHeader tests the cases in that order.
ComponentHeader MakeHeader(int32_t type, int32_t format, int32_t unknownAction, int32_t tooOldAction,
                           int32_t newerAction, uint16_t unknownRow, uint16_t tooOldRow, uint16_t newerRow) {
  ComponentHeader header{};
  header.componentType = type;
  // The last argument selects which version is asked for: 1 gives the version that the format
  // writes, 0 the lowest reader version that can still take it.
  header.componentVersion = Component_GetComponentVersionForDocumentFormat(format, type, 1);
  header.minReaderVersion = Component_GetComponentVersionForDocumentFormat(format, type, 0);
  header.unknownAction = unknownAction;
  header.tooOldAction = tooOldAction;
  header.newerAction = newerAction;
  LoadMessage(header.unknownMessage, unknownRow);
  LoadMessage(header.tooOldMessage, tooOldRow);
  LoadMessage(header.newerMessage, newerRow);
  return header;
}

// The tools a save writes: entries with a script. An entry whose script is missing cannot be
// written, and must not stop the rest of the document from being saved.
struct ToolsToWrite {
  // The count goes into the book header and must equal the number of components that
  // WriteToolComponents writes. A leftOut above zero adds kFileErr_ComponentsLeftOut to the save's
  // result.
  int32_t count = 0;
  int32_t leftOut = 0;
};

ToolsToWrite CountTools(Book* book, int32_t format) {
  ToolsToWrite tools;
  // A format without tool components reports neither written nor left-out tools, so Book_Save
  // writes none and does not complain about missing scripts.
  if (!Component_GetComponentVersionForDocumentFormat(format, kBookComponent_Script, 1)) return tools;
  const int32_t entries = ScriptTable_NumEntries(book->scriptTable);
  for (int32_t i = 0; i < entries; ++i) {
    if (ScriptTable_GetEntry(book->scriptTable, i).script)
      ++tools.count;
    else
      ++tools.leftOut;
  }
  return tools;
}

// An end record is a triple of size 0: its key alone carries the meaning, and so it needs no data
// pointer.
int32_t WriteEndRecord(StreamID stream, uint32_t key) { return StreamWriteTriple(stream, 0, key, nullptr); }

// Writes the pictures of all pages, then those of the tools, between a start and an end key.
// Book_Save puts this component ahead of the pages and tools, so a reader meets the pictures
// before the bodies that follow them.
int32_t WritePictureComponent(StreamID stream, Book* book, int32_t format, int32_t encoding) {
  int32_t result = 0;
  const ComponentHeader header = MakeHeader(kBookComponent_Pictures, format, kComponentAction_SkipAsCopy,
                                            kComponentAction_SkipAsCopy, kComponentAction_ReadAndTell, 81, 82, 83);
  // File_AccumulateError merges the new code into result, and its return value decides whether to
  // stop. A mild code such as lossy text stays in result while the writing goes on.
  if (File_AccumulateError(&result, WriteComponentHeader(stream, &header, encoding))) return result;
  if (File_AccumulateError(&result, WriteEndRecord(stream, kPictureTableStartKey))) return result;
  for (int32_t i = 0; i < Book_NumSketches(book); ++i)
    if (File_AccumulateError(&result, Book_WritePagePictures(stream, Book_Sketch(book, i)))) return result;
  const int32_t tools = ScriptTable_NumEntries(book->scriptTable);
  for (int32_t i = 0; i < tools; ++i) {
    // The same test as in CountTools and WriteToolComponents, so that an entry left out of the
    // file leaves no pictures in it either.
    if (!ScriptTable_GetEntry(book->scriptTable, i).script) continue;
    Sketch* script = nullptr;
    if (File_AccumulateError(&result, ScriptTable_FetchEntryScript(book->scriptTable, i, &script))) return result;
    // The code is held back until the script has been released; returning straight from a failed
    // write would leave the fetched script unreleased.
    const int32_t written = Book_WritePagePictures(stream, script);
    ScriptTable_ReleaseEntryScript(book->scriptTable, i);
    if (File_AccumulateError(&result, written)) return result;
  }
  if (File_AccumulateError(&result, WriteEndRecord(stream, kPictureTableEndKey))) return result;
  File_AccumulateError(&result, WriteEndRecord(stream, kComponentEndKey));
  return result;
}

int32_t WriteSketchComponent(StreamID stream, Book* book, Sketch* page, int32_t format, int32_t encoding, bool lonePage,
                             MemRef tracker) {
  int32_t result = 0;
  // The 1 asks for the form that links take in a file. LoadInternal makes the counterpart call
  // with 0, once all pages are in the book.
  Action_ConvertPageLinksForArchive(book, page, 1);
  // A reader that cannot take the page may skip it when the book has other components. When the
  // page is all there is, skipping would leave an empty book, so the header asks for refusal
  // instead.
  const int32_t aside = lonePage ? kComponentAction_Refuse : kComponentAction_SkipAsCopy;
  const ComponentHeader header =
      MakeHeader(kBookComponent_Page, format, aside, aside, kComponentAction_ReadAsCopy, 0, 31, 32);
  if (File_AccumulateError(&result, WriteComponentHeader(stream, &header, encoding))) return result;
  if (File_AccumulateError(&result, SaveSketchPage(stream, page, format == kDocFormat_Current, tracker, format)))
    return result;
  File_AccumulateError(&result, WriteEndRecord(stream, kComponentEndKey));
  return result;
}

int32_t WriteToolComponents(StreamID stream, Book* book, int32_t format, int32_t encoding, MemRef tracker) {
  int32_t result = 0;
  // One header serves all tools, because nothing in it depends on the single tool. Row 0 means
  // that a reader which does not know the type gets no text to show.
  const ComponentHeader header = MakeHeader(kBookComponent_Script, format, kComponentAction_SkipAsCopy,
                                            kComponentAction_SkipAsCopy, kComponentAction_ReadAndTell, 0, 33, 34);
  const int32_t tools = ScriptTable_NumEntries(book->scriptTable);
  for (int32_t i = 0; i < tools; ++i) {
    if (!ScriptTable_GetEntry(book->scriptTable, i).script) continue;
    Sketch* script = nullptr;
    if (File_AccumulateError(&result, ScriptTable_FetchEntryScript(book->scriptTable, i, &script))) return result;
    // The tool's own code is gathered in written, apart from result. A mild code from the header
    // does not keep the script from being written, a fatal one skips the remaining steps, and
    // either way control reaches the release below.
    int32_t written = WriteComponentHeader(stream, &header, encoding);
    if (!File_ErrorIsFatal(written)) File_AccumulateError(&written, SaveScript(stream, script, tracker, format));
    if (!File_ErrorIsFatal(written)) File_AccumulateError(&written, WriteEndRecord(stream, kComponentEndKey));
    ScriptTable_ClearEntryFlag(book->scriptTable, i, kScriptFlag_Changed | kScriptFlag_Renamed);
    ScriptTable_ReleaseEntryScript(book->scriptTable, i);
    if (File_AccumulateError(&result, written)) return result;
  }
  return result;
}

// Writes the header, the blob as one triple, the menu set's own end key and then the component's
// end key. ReadMenuSetComponent takes the two middle records, and LoadInternal takes the last.
int32_t WriteMenuSetComponent(StreamID stream, const BookMenuSet& set, int32_t format, int32_t encoding) {
  int32_t result = 0;
  const ComponentHeader header = MakeHeader(kBookComponent_MenuSet, format, kComponentAction_ReadAndTell,
                                            kComponentAction_SkipAsCopy, kComponentAction_ReadAndTell, 78, 79, 80);
  if (File_AccumulateError(&result, WriteComponentHeader(stream, &header, encoding))) return result;
  int32_t wasLocked = 0;
  // The block is locked so that the pointer from GMem_Deref stays good during the write.
  // GMem_Unlock gets wasLocked back, so a block that was already locked keeps its earlier state.
  if (set.data) GMem_Lock(set.data, &wasLocked);
  const int32_t written = StreamWriteTriple(stream, static_cast<uint32_t>(set.size), kMenuSetDataKey,
                                            set.data ? GMem_Deref(set.data) : nullptr);
  if (set.data) GMem_Unlock(set.data, wasLocked);
  if (File_AccumulateError(&result, written)) return result;
  if (File_AccumulateError(&result, WriteEndRecord(stream, kMenuSetEndKey))) return result;
  File_AccumulateError(&result, WriteEndRecord(stream, kComponentEndKey));
  return result;
}

// Reads a whole triple of the expected key into a new block; 37 for another key.
int32_t ReadKeyedTriple(StreamID stream, uint32_t expectedKey, MemRef* block, uint32_t* size) {
  *block = kNullMemRef;
  *size = 0;
  // The key is only peeked at, so a record of another kind stays unread and no block is made for
  // it.
  if (StreamPeekTripleKey(stream) != expectedKey) return kFileErr_Malformed;
  uint32_t key = 0;
  const int32_t result = StreamReadTripleNewBuffer(stream, &key, size, block, 0);
  // A triple whose key was there but whose data stops short is damage, not an ordinary end of the
  // stream.
  if (result == kFileErr_EndOfStream) return kFileErr_Malformed;
  return result;
}

// Leaves the stream in front of the component's end record, which LoadInternal reads after each
// body. With keep false the blob is read and dropped, so the stream ends at the same place.
int32_t ReadMenuSetComponent(StreamID stream, Book* book, bool keep) {
  MemRef data = kNullMemRef;
  uint32_t size = 0;
  int32_t result = ReadKeyedTriple(stream, kMenuSetDataKey, &data, &size);
  if (result) return result;
  if (keep) {
    int32_t wasLocked = 0;
    if (data) GMem_Lock(data, &wasLocked);
    // Book_AddMenuSet stores a copy, so the block read here still belongs to this function and is
    // disposed below whether or not the set was added.
    result = Book_AddMenuSet(book, data ? GMem_Deref(data) : nullptr, static_cast<int32_t>(size));
    if (data) GMem_Unlock(data, wasLocked);
  }
  if (data) GMem_DisposeHandle(data);
  if (result) return result;
  // The end record should hold no data, but if the document gives it some, the block made for it
  // is released here.
  MemRef end = kNullMemRef;
  result = ReadKeyedTriple(stream, kMenuSetEndKey, &end, &size);
  if (end) GMem_DisposeHandle(end);
  return result;
}

// Skips the component through its end record. The end of the data stands for the end of
// the components, which the caller already knows how to take.
int32_t SkipThroughEndRecord(StreamID stream) {
  for (;;) {
    uint32_t key = 0;
    const int32_t result = File_SkipTriple(stream, &key);
    if (result) return result;
    // The end record has been consumed at this point, unlike in Book_SkipComponentBody, which
    // stops in front of it.
    if (key == kComponentEndKey) return 0;
  }
}

// Converts one external message into a 256-unit buffer (longer texts are cut). The next
// string's start, or none when the string runs past the end.
const uint8_t* ReadMessage(const uint8_t* at, const uint8_t* end, int32_t encoding, char16_t* buffer, int32_t* lost) {
  buffer[0] = 0;
  // A null start is passed through as null, so that calls can be chained and the failure tested
  // once at the end. Three bytes are the least a string takes: two for the count and one for the
  // terminator.
  if (!at || end - at < 3) return nullptr;
  const int32_t count = GetU16(at);
  // The count excludes itself and the terminator, hence the 3: a count of 5 needs 8 bytes. It is
  // at most 65535, so the sum cannot overflow.
  if (count + 3 > end - at) return nullptr;
  int32_t lossy = 0;
  // The first call, without a buffer, gives the length in UTF-16 units; the second converts into a
  // string of that size. The result may be longer than the caller's buffer, so it is cut only
  // afterwards.
  const int32_t units = InternalizeExternal8BitString(nullptr, at, static_cast<int32_t>(end - at), encoding, &lossy);
  if (units <= 0) return nullptr;
  std::u16string text(static_cast<size_t>(units), u'\0');
  InternalizeExternal8BitString(text.data(), at, static_cast<int32_t>(end - at), encoding, &lossy);
  UTF16char_strlcpy(buffer, text.c_str(), kComponentMessageLength);
  if (lossy) *lost = 1;
  // Count field, text and terminator, rounded up to an even length: a count of 4 takes 7 bytes and
  // occupies 8, a count of 5 takes exactly 8, and a count of 0 occupies 4.
  const int32_t whole = (count + 4) & ~1;
  // The last string may lack its padding byte. With a count of 4 and 7 bytes left, whole is 8 and
  // the end is returned rather than a pointer beyond it.
  return whole >= end - at ? end : at + whole;
}

}  // namespace

void Component_GetArchiveVersionFromDocumentFormat(ArchiveVersionInfo* info, int32_t format) {
  // Formats outside 0 to 2 are a programming error, because the format is chosen by the caller and
  // does not come from a document.
  Porvane_AssertFormatted(format >= 0 && format <= 2, 2, format,
                          "Component_GetArchiveVersionFromDocumentFormat(%ld) passed unrecognized iDocFormat");
  info->fileVersion = Component_GetComponentVersionForDocumentFormat(format, kBookComponent_File, 1);
  switch (format) {
    case kDocFormat_Current:
      info->characterEncoding = kEncodingUTF8;
      break;
    case kDocFormat_Previous:
      // The user's choice of encoding replaces the Windows one for this format only; the current
      // format stays UTF-8 and the remaining one stays Windows.
      info->characterEncoding = gPrefs.encodingOverride ? gPrefs.oldDocumentEncoding : kEncodingWindows;
      break;
    default:
      info->characterEncoding = kEncodingWindows;
  }
  info->componentType = kBookComponent_File;
  info->componentVersion = info->fileVersion;
}

int32_t Book_WriteBOF(StreamID stream, Book*, const ExternalBOFstruct* h) {
  // The four magic bytes stand outside any triple, because ReadBOF must know the kind of file
  // before it can expect triples at all.
  int32_t result = StreamWriteBytes(stream, kMagic, sizeof kMagic);
  if (result) return result;
  // The order here is the file's layout, 14 fields of two bytes, 28 bytes in all. ReadBOF unpacks
  // them by position, so a change here needs the same change there.
  const uint16_t fields[14] = {h->fileVersion,   h->numSketches,  h->numScripts,
                               h->numMenusets,   h->numToolsets,  h->mustBeZeroForF1,
                               h->showTabs,      h->minCompatibleFileVersion, h->activeSketchPage,
                               h->windowWidth,   h->windowHeight, h->nativeCharacterEncoding,
                               h->totalNumComponents, h->pad8};
  // The loop fills the first 28 bytes and nothing clears the array, so kBookHeaderBytes has to
  // match the 14 fields. ReadBOF rejects a header record of any other size than this constant.
  uint8_t bytes[kBookHeaderBytes];
  for (int i = 0; i < 14; ++i) PutU16(bytes + 2 * i, fields[i]);
  return StreamWriteTriple(stream, sizeof bytes, kBookHeaderKey, bytes);
}

int32_t WriteComponentHeader(StreamID stream, const ComponentHeader* header, int32_t characterEncoding) {
  const char16_t* messages[3] = {header->unknownMessage, header->tooOldMessage, header->newerMessage};
  int32_t sizes[3];
  int32_t lost = 0;
  uint32_t total = kComponentHeaderFixedBytes;
  // The first pass only measures, so that a single block of the right size can be made; the second
  // pass writes the texts at the same offsets. Three empty messages add 12 bytes to the numeric
  // part.
  for (int i = 0; i < 3; ++i) {
    int32_t lossy = 0;
    // An empty message still takes its count and terminator.
    sizes[i] = messages[i][0] ? ExternalizeUTF16StringAs8Bit(nullptr, characterEncoding, messages[i], 0, &lossy) : 4;
    if (lossy) lost = 1;
    total += static_cast<uint32_t>(sizes[i]);
  }
  // The clear flag matters: the second pass writes nothing for an empty message, and its four
  // bytes must read as count 0 with a terminator.
  MemRef block = GMem_NewHandle(total, kGMemFlag_Clear, "WriteComponentHeader", 0);
  if (!block) return kFileErr_Memory;
  uint8_t* bytes = GMem_Ptr<uint8_t>(block);
  const int32_t fixed[6] = {header->componentType, header->componentVersion, header->minReaderVersion,
                            header->unknownAction, header->tooOldAction,     header->newerAction};
  for (int i = 0; i < 6; ++i) PutU16(bytes + 2 * i, static_cast<uint32_t>(fixed[i]));
  uint8_t* at = bytes + kComponentHeaderFixedBytes;
  for (int i = 0; i < 3; ++i) {
    int32_t ignored = 0;
    if (messages[i][0]) ExternalizeUTF16StringAs8Bit(at, characterEncoding, messages[i], 0, &ignored);
    // Moves on by the measured size for empty messages too, so that the next text starts where the
    // reader will look for it.
    at += sizes[i];
  }
  int32_t result = StreamWriteTriple(stream, total, kComponentHeaderKey, bytes);
  GMem_DisposeHandle(block);
  // Lost characters are reported only when the record was written; otherwise the stream's own
  // error is the one to return.
  if (!result && lost) File_AccumulateError(&result, kFileErr_LossyText);
  return result;
}

// Writes the book header, pictures, pages, tools, menu sets and the closing record, in that order.
// What the format does not know is left out of both the header's counts and the stream. A nonzero
// result can still mean a complete file, since mild codes are gathered while the writing
// continues; a fatal one ends it early.
int32_t Book_Save(StreamID stream, Book* book, int32_t format) {
  ArchiveVersionInfo info{};
  Component_GetArchiveVersionFromDocumentFormat(&info, format);
  const ToolsToWrite tools = CountTools(book, format);
  const int32_t menuSets = Component_GetComponentVersionForDocumentFormat(format, kBookComponent_MenuSet, 1)
                               ? book->components[kBookComponent_MenuSet].count
                               : 0;
  const bool pictures = Component_GetComponentVersionForDocumentFormat(format, kBookComponent_Pictures, 1) != 0;
  if (book == gFrontmostBook) UIC_MarkFamilyStale(kUndoSavedStateFamily);
  MemRef tracker = kNullMemRef;
  OS_CommenceUserDelayTracking(kUserDelay_Saving, 0, 1, &tracker);

  const int32_t pages = Book_NumSketches(book);
  // Tools without a script are not counted, so a page whose only companions are such tools still
  // counts as alone and gets the refusing header.
  const bool lonePage = pages == 1 && tools.count == 0 && menuSets == 0;
  // Saving in the sibling format starts out with a loss code. The result is then not 0 at the end,
  // and the book stays marked as modified.
  int32_t result = format == kDocFormat_Sibling ? kFileErr_SiblingFormatLoss : 0;
  if (tools.leftOut) File_AccumulateError(&result, kFileErr_ComponentsLeftOut);

  // Zeroed first, because the tool-set count, the must-be-zero field and the padding are not
  // assigned below and have to be stored as 0.
  ExternalBOFstruct header{};
  header.fileVersion = static_cast<uint16_t>(info.fileVersion);
  header.numSketches = static_cast<uint16_t>(pages);
  header.numScripts = static_cast<uint16_t>(tools.count);
  header.numMenusets = static_cast<uint16_t>(menuSets);
  header.showTabs = static_cast<uint16_t>(book->showTabs);
  header.minCompatibleFileVersion =
      static_cast<uint16_t>(Component_GetComponentVersionForDocumentFormat(format, kBookComponent_File, 0));
  const int32_t active = Book_GetActivePageIndex(book);
  // Without pages, or with no active page (index -1), page 0 is stored, since -1 would turn into
  // 65535 in the unsigned field.
  header.activeSketchPage = static_cast<uint16_t>(pages > 0 && active >= 0 ? active : 0);
  header.windowWidth = static_cast<uint16_t>(book->windowSize.width);
  header.windowHeight = static_cast<uint16_t>(book->windowSize.height);
  header.nativeCharacterEncoding = static_cast<uint16_t>(info.characterEncoding);
  // From file version 5 the picture component is counted as well: 3 pages, 2 tools and 1 menu set
  // give 7, in version 4 they give 6. Whether that component is written is decided by pictures, so
  // the two tests must agree for each format; LoadInternal reads exactly as many components as
  // announced.
  header.totalNumComponents =
      static_cast<uint16_t>(pages + tools.count + menuSets + (info.fileVersion > 4 ? 1 : 0));

  PictureIO_Open();
  // The block runs once; it exists so that a break from any step still reaches PictureIO_Close and
  // the end of the progress display.
  do {
    if (File_AccumulateError(&result, Book_WriteBOF(stream, book, &header))) break;
    if (pictures && File_AccumulateError(&result, WritePictureComponent(stream, book, format, info.characterEncoding)))
      break;
    // A break inside the loops would leave only the loop, so the failure is carried out in this
    // flag and tested after each loop.
    bool failed = false;
    for (int32_t i = 0; i < pages && !failed; ++i)
      failed = File_AccumulateError(&result, WriteSketchComponent(stream, book, Book_Sketch(book, i), format,
                                                                  info.characterEncoding, lonePage, tracker));
    if (failed) break;
    // The count is also 0 for a format without tool components, which keeps tools out of such a
    // file even when the book has some.
    if (tools.count &&
        File_AccumulateError(&result, WriteToolComponents(stream, book, format, info.characterEncoding, tracker)))
      break;
    const BookMenuSet* sets = book->components[kBookComponent_MenuSet].handle
                                  ? GMem_Ptr<BookMenuSet>(book->components[kBookComponent_MenuSet].handle)
                                  : nullptr;
    for (int32_t i = 0; i < menuSets && !failed; ++i)
      failed = File_AccumulateError(&result, WriteMenuSetComponent(stream, sets[i], format, info.characterEncoding));
    if (failed) break;
    if (File_AccumulateError(&result, WriteEndRecord(stream, kBookEndKey))) break;
    // Even a mild code, such as lossy text, leaves the modified flag alone, because the file then
    // does not hold everything that the book does.
    if (result == 0) Book_MarkModified(book, 0);
  } while (false);
  PictureIO_Close();
  OS_FinishUserDelayTracking(tracker);
  // The writers share one lossy-text code with the readers; here it becomes the one for saving, as
  // Book_LoadFromFile turns it into the one for reading.
  return result == kFileErr_LossyText ? kFileErr_LossyTextSaved : result;
}

// Identifies the file, leaves the stream at the first component or bare body, and makes room in
// the book for what the header announces. 0 means a book file, 1 a lone page and 2 a lone tool;
// other values are error codes, two of which LoadInternal reads past. Without a book only the
// header's facts are returned.
int32_t ReadBOF(StreamID stream, Book* book, int32_t* outComponentCount, ArchiveVersionInfo* info,
                int32_t* outActivePage) {
  info->characterEncoding = 0;
  info->fileVersion = 0;
  *outComponentCount = 0;
  *outActivePage = 0;
  if (book) {
    book->components[kBookComponent_Page].count = 0;
    book->components[kBookComponent_MenuSet].count = 0;
    book->components[kBookComponent_ToolSet].count = 0;
  }
  char magic[4];
  if (StreamReadBytes(stream, magic, sizeof magic)) return kFileErr_Malformed;
  ExternalBOFstruct h{};
  int32_t result = 0;
  const bool bookFile = std::memcmp(magic, kMagic, 4) == 0;
  if (bookFile) {
    uint32_t key = 0, size = 0, padded = 0;
    if (StreamReadTripleHeader(stream, &key, &size, &padded)) return kFileErr_Malformed;
    // The size is checked before anything is read into the array below. A header of another shape
    // is reported as a version that cannot be read, not as damage.
    if (size != kBookHeaderBytes || key != kBookHeaderKey) return kFileErr_UnreadableVersion;
    uint8_t bytes[kBookHeaderBytes];
    if (StreamReadBytes(stream, bytes, sizeof bytes)) return kFileErr_Malformed;
    uint16_t* fields = &h.fileVersion;
    const uint16_t values[14] = {GetU16(bytes),      GetU16(bytes + 2),  GetU16(bytes + 4),  GetU16(bytes + 6),
                                 GetU16(bytes + 8),  GetU16(bytes + 10), GetU16(bytes + 12), GetU16(bytes + 14),
                                 GetU16(bytes + 16), GetU16(bytes + 18), GetU16(bytes + 20), GetU16(bytes + 22),
                                 GetU16(bytes + 24), GetU16(bytes + 26)};
    // Fills the whole struct through its first field. This depends on ExternalBOFstruct being 14
    // uint16_t fields in a row, in the order of the file.
    std::memcpy(fields, values, sizeof values);
    info->fileVersion = h.fileVersion;
    info->characterEncoding = h.nativeCharacterEncoding;
  } else if (std::memcmp(magic, kSingleSketchMagic, 4) == 0) {
    // For files without a book header fileVersion stays 0. The version tests below then pass, the
    // component count falls back to the sum, here 1, and no window size is taken.
    h.numSketches = 1;
    info->characterEncoding = kEncodingWindows;
    result = 1;
  } else if (std::memcmp(magic, kSingleScriptMagic, 4) == 0) {
    // The encoding is left at 0 here, so LoadInternal looks for it in the build string.
    h.numScripts = 1;
    result = 2;
  } else {
    const uint32_t word = static_cast<uint32_t>(static_cast<uint8_t>(magic[0])) |
                          (static_cast<uint32_t>(static_cast<uint8_t>(magic[1])) << 8) |
                          (static_cast<uint32_t>(static_cast<uint8_t>(magic[2])) << 16) |
                          (static_cast<uint32_t>(static_cast<uint8_t>(magic[3])) << 24);
    // The first two bytes and the top two bits of the third must be zero; the fourth may be
    // anything. 00 00 3F xx passes, 00 00 40 xx is not a document.
    if (word & 0x00C0FFFFu) return kFileErr_NotADocument;
    uint8_t versionBytes[2];
    if (StreamReadBytes(stream, versionBytes, sizeof versionBytes)) return kFileErr_Malformed;
    // This version number is stored high byte first, unlike the fields of the book header: 00 0B
    // is version 11.
    const int32_t version = (versionBytes[0] << 8) | versionBytes[1];
    if (version < 10) {
      char line[64];
      std::snprintf(line, sizeof line, "This file is version %d and cannot be read.", version);
      Log_AppendEntry("FILE", "Open", line);
      return kFileErr_Version1Or2;
    }
    // Versions 10 to 12 are read as a single page in the Mac encoding; lower ones were turned away
    // above with a code of their own.
    if (version > 12) return kFileErr_UnreadableVersion;
    h.numSketches = 1;
    info->characterEncoding = kEncodingMac;
    result = 1;
  }

  // The file itself says how old a reader may be. A version 6 file with a minimum of 5 is read and
  // noted as holding newer data; with a minimum of 6 it is refused.
  if (h.minCompatibleFileVersion > 5) return kFileErr_UnreadableVersion;
  if (h.fileVersion > 5) File_AccumulateError(&result, kFileErr_NewerData);
  // The test for bookFile keeps lone pages and tools out. Their fileVersion is 0, and merging an
  // error here could overwrite the 1 or 2 that tells their kind.
  if (bookFile && h.fileVersion < 4) File_AccumulateError(&result, kFileErr_TooOldToShare);
  const int32_t sum = h.numSketches + h.numScripts + h.numMenusets + h.numToolsets;
  // The announced total exists from version 5 on and may exceed the sum, because it includes the
  // picture component. A total of 0 falls back to the sum.
  int32_t total = h.fileVersion > 4 ? h.totalNumComponents : 0;
  // A header that announces fewer components than it counts cannot be trusted.
  if (total != 0 && total < sum) return kFileErr_Malformed;
  *outComponentCount = total ? total : sum;

  if (book) {
    book->showTabs = h.showTabs;
    int32_t failed = 0;
    // The counts only size the tables in advance. Pages are added one by one later, and the table
    // grows then if the file holds more than it announced.
    if (h.numSketches && ReallocateTable(book, kBookComponent_Page, h.numSketches)) failed = 1;
    if (!failed && h.numMenusets && ReallocateTable(book, kBookComponent_MenuSet, h.numMenusets)) failed = 1;
    if (!failed && h.numToolsets && ReallocateTable(book, kBookComponent_ToolSet, h.numToolsets)) failed = 1;
    if (!failed && h.numScripts && !book->scriptTable) {
      book->scriptTable = ScriptTable_new(h.numScripts, book);
      if (!book->scriptTable) failed = 1;
    }
    if (failed) {
      // After a refusal the book is brought back to empty tables without capacity, so that
      // disposing it does not free a block twice. Some of the tables may never have been made,
      // hence the test of the handle.
      for (int32_t type : {kBookComponent_Page, kBookComponent_MenuSet, kBookComponent_ToolSet}) {
        BookComponentTable& table = book->components[type];
        if (table.handle) GMem_DisposeHandle(table.handle);
        table = BookComponentTable{kNullMemRef, 0, 0};
      }
      if (book->scriptTable) ScriptTable_Dispose(book->scriptTable);
      book->scriptTable = kNullMemRef;
      return kFileErr_Memory;
    }
    // An index beyond the announced pages is ignored, and the first page stays the one to show.
    if (h.activeSketchPage < h.numSketches) *outActivePage = h.activeSketchPage;
    if (h.fileVersion > 1) {
      const auto width = static_cast<int16_t>(h.windowWidth);
      const auto height = static_cast<int16_t>(h.windowHeight);
      // The stored field is unsigned and is taken as signed here, so 65535 becomes -1. A side of
      // 50 or less becomes 50: 30 gives 50, 400 stays 400.
      book->windowSize.width = static_cast<int16_t>(width > kMinimumWindowSide ? width : kMinimumWindowSide);
      book->windowSize.height = static_cast<int16_t>(height > kMinimumWindowSide ? height : kMinimumWindowSide);
    }
  }
  return result;
}

// Reads one header and compares its versions with this reader's. When the version check fails, the
// body has been skipped as well and the stream stands at the next component; otherwise it stands
// at the body. A message handed out belongs to the caller, who must dispose it.
int32_t ReadComponentHeader(StreamID stream, int32_t* outType, int32_t* outAction, ArchiveVersionInfo* info,
                            MemRef* outMessage) {
  *outType = -1;
  *outAction = kComponentAction_Read;
  if (outMessage) *outMessage = kNullMemRef;
  // The file ends before the announced number of components. This is treated like a component that
  // had to be skipped, so what was read so far can still open as a copy.
  if (AtEndOfStream(stream)) {
    *outAction = kComponentAction_SkipAsCopy;
    return kFileErr_UnknownComponent;
  }
  if (StreamPeekTripleKey(stream) != kComponentHeaderKey) return kFileErr_Malformed;
  uint32_t key = 0, size = 0;
  MemRef block = kNullMemRef;
  int32_t result = StreamReadTripleNewBuffer(stream, &key, &size, &block, 0);
  if (result) return result == kFileErr_EndOfStream ? kFileErr_Malformed : result;
  // The six numbers below are read without further checks, so the record must be at least that
  // long. An empty record, which may come without a block, also leaves here.
  if (size < kComponentHeaderFixedBytes) {
    if (block) GMem_DisposeHandle(block);
    return kFileErr_Malformed;
  }
  ComponentHeader header{};
  int32_t lost = 0;
  {
    const uint8_t* bytes = GMem_Ptr<uint8_t>(block);
    const uint8_t* end = bytes + size;
    header.componentType = GetU16(bytes);
    header.componentVersion = GetU16(bytes + 2);
    header.minReaderVersion = GetU16(bytes + 4);
    header.unknownAction = GetU16(bytes + 6);
    header.tooOldAction = GetU16(bytes + 8);
    header.newerAction = GetU16(bytes + 10);
    const uint8_t* at = bytes + kComponentHeaderFixedBytes;
    at = ReadMessage(at, end, info->characterEncoding, header.unknownMessage, &lost);
    at = ReadMessage(at, end, info->characterEncoding, header.tooOldMessage, &lost);
    at = at ? ReadMessage(at, end, info->characterEncoding, header.newerMessage, &lost) : nullptr;
    // The texts are already copied into header, so the block can go before the test and both ways
    // out have released it. From here on the pointer is only compared with null.
    GMem_DisposeHandle(block);
    if (!at) return kFileErr_Malformed;
  }

  // With a reader at version 3, a component of version 5 is too old for us to read if its minimum
  // is 4, and merely newer if its minimum is 3 or less.
  const int32_t reader = ReaderVersion(header.componentType);
  int32_t action = kComponentAction_Read;
  const char16_t* message = nullptr;
  if (reader == 0) {
    action = header.unknownAction;
    message = header.unknownMessage;
    result = kFileErr_UnknownComponent;
  } else if (header.minReaderVersion > reader) {
    action = header.tooOldAction;
    message = header.tooOldMessage;
    // A component that may be skipped gives the mild code and loading goes on. A refusal, or a too
    // new file component, makes the whole document unreadable.
    result = action != kComponentAction_Refuse && header.componentType != kBookComponent_File
                 ? kFileErr_UnknownComponent
                 : kFileErr_UnreadableVersion;
  } else if (header.componentVersion > reader) {
    // The result stays 0 here: the body can be read, and only the action and message tell the
    // caller that the component is newer.
    action = header.newerAction;
    message = header.newerMessage;
  }
  // An action number that this reader does not know is taken as a refusal, since nothing says that
  // the component could be skipped or read.
  if (action > kComponentAction_ReadQuietly) {
    action = kComponentAction_Refuse;
    result = kFileErr_UnreadableVersion;
  }
  *outType = header.componentType;
  *outAction = action;

  if (outMessage && message && message[0] && action >= kComponentAction_Refuse &&
      action <= kComponentAction_ReadAndTell) {
    // The terminator is counted too: a text of 10 units takes 11 units, or 22 bytes.
    const int32_t units = UTF16char_strlen(message) + 1;
    MemRef copy = GMem_NewHandle(static_cast<uint32_t>(units) * sizeof(char16_t), 0, "ReadComponentHeader", 0);
    // If the copy is refused, only the text is missing; the action and the result of this function
    // stay as they are.
    if (copy) {
      std::memcpy(GMem_Deref(copy), message, static_cast<size_t>(units) * sizeof(char16_t));
      *outMessage = copy;
    }
  }

  if (result) {
    const int32_t skipped = SkipThroughEndRecord(stream);
    // Reaching the end of the stream while skipping keeps the earlier code, because the last
    // component of a cut file may lack its end record. Another error replaces it.
    if (skipped && skipped != kFileErr_EndOfStream) result = skipped;
  } else {
    info->componentType = header.componentType;
    info->componentVersion = header.componentVersion;
  }
  // Merged in only after the test above, because lost characters in a message must not cause the
  // body to be skipped. LoadInternal accordingly reads the body when this code comes back.
  if (lost) File_AccumulateError(&result, kFileErr_LossyText);
  return result;
}

// Looks ahead through the records for the first build string and judges the writing platform by a
// mark in it. 0 means that there was no build string or that neither mark is in it.
int32_t DetectEncodingFromBuildString(StreamID stream) {
  uint32_t start = 0, length = 0;
  if (StreamGetPosition(stream, &start) || StreamGetLength(stream, &length)) return 0;
  int32_t encoding = 0;
  for (;;) {
    // The size claimed by the record is compared with the stream's length before a block of that
    // size is asked for.
    if (StreamPeekTripleKey(stream) == kBuildStringKey && StreamPeekTripleSize(stream) <= length) {
      MemRef block = kNullMemRef;
      uint32_t key = 0, size = 0;
      if (StreamReadTripleNewBuffer(stream, &key, &size, &block, 0) == 0 && block) {
        const std::string text(GMem_Ptr<char>(block), size);
        GMem_DisposeHandle(block);
        if (text.find("_M_") != std::string::npos)
          encoding = kEncodingMac;
        else if (text.find("_W_") != std::string::npos)
          encoding = kEncodingWindows;
      }
      // The first build string read decides, even when it could not be loaded or has no mark;
      // later records are not searched.
      break;
    }
    if (File_SkipTriple(stream, nullptr)) break;
  }
  // Every way out of the loop comes through here, so the caller finds the stream where it was and
  // can read the body from its start.
  StreamSeekByte(stream, start, 0);
  return encoding;
}

// Stops in front of the end record, because LoadInternal consumes and checks that record after
// every body, read or skipped. Running out of data first is an error here, and LoadInternal
// reports it as a malformed document.
int32_t Book_SkipComponentBody(StreamID stream) {
  for (;;) {
    if (AtEndOfStream(stream)) return kFileErr_EndOfStream;
    if (StreamPeekTripleKey(stream) == kComponentEndKey) return 0;
    const int32_t result = File_SkipTriple(stream, nullptr);
    if (result) return result;
  }
}

namespace {

// Counts what actually came in, not what the header announced. LoadInternal uses it to recognise a
// document of tools without pages and one from which nothing could be read.
struct ReadCounts {
  int32_t pages = 0;
  int32_t tools = 0;
  int32_t menuSets = 0;
  int32_t toolSets = 0;
};

// Appends a page read from the file (the table grows when the file holds more pages than
// its header said).
int32_t AddPageRead(Book* book, Sketch* page, void* document) {
  page->book = nullptr;
  const int32_t result = Book_AddComponent(book, page, kBookComponent_Page, document);
  // A page that the book did not take still belongs to this function. It is gone after a failure,
  // so the caller must not touch it again.
  if (result) Sketch_Dispose(page);
  return result;
}

// Reads one component's body by type; counts what was read.
int32_t ReadComponentBody(StreamID stream, Book* book, int32_t type, int32_t action, bool singleComponent,
                          int32_t toolsOnly, const ArchiveVersionInfo& info, void* document, MemRef tracker,
                          ReadCounts* counts, int32_t* outOpenAsCopy) {
  int32_t result = 0;
  switch (type) {
    case kBookComponent_Page: {
      if (toolsOnly) return singleComponent ? 0 : Book_SkipComponentBody(stream);
      Sketch* page = nullptr;
      result = LoadSketchOrScript(stream, &page, book, document, singleComponent ? 1 : 0, &info, tracker, 0);
      if (!page) return result;
      // The page joins the book whatever code came with it from loading, so that from here on the
      // book owns it and frees it when the load is given up.
      if (File_AccumulateError(&result, AddPageRead(book, page, document))) return result;
      // The skip action arrives here for a lone page file, where LoadInternal presets it because
      // there is no header to read one from. Such a document opens as a copy but keeps the page's
      // name.
      if (action == kComponentAction_ReadAsCopy || action == kComponentAction_SkipAsCopy) *outOpenAsCopy = 1;
      if (action == kComponentAction_ReadAsCopy) Sketch_SetName(page, nullptr);
      counts->pages++;
      return result;
    }
    case kBookComponent_Script: {
      if (info.componentVersion <= 3) {
        // A tool of a file that holds nothing else has no end record to skip to.
        if (singleComponent) return kFileErr_UnknownComponent;
        result = Book_SkipComponentBody(stream);
        File_AccumulateError(&result, kFileErr_UnknownComponent);
        return result;
      }
      Sketch* script = nullptr;
      result = LoadSketchOrScript(stream, &script, book, document, 0, &info, tracker, 0);
      if (!script) return result;
      // ReallocateTable also makes the script table when the book has none, so it must come before
      // the entry is added. Until both succeed the script belongs to this function.
      if (ReallocateTable(book, kBookComponent_Script, 1) || !CustomTool_AddEntry(&book->scriptTable, script, 0)) {
        Sketch_Dispose(script);
        return kFileErr_Memory;
      }
      counts->tools++;
      return result;
    }
    case kBookComponent_MenuSet:
      if (toolsOnly) return Book_SkipComponentBody(stream);
      result = ReadMenuSetComponent(stream, book, true);
      if (!File_ErrorIsFatal(result)) counts->menuSets++;
      return result;
    case kBookComponent_Pictures:
      // Read even when only tools are wanted, because the pictures of the tools are stored in this
      // component along with those of the pages.
      return Book_ReadPictureComponent(stream, book);
    default:
      // Nothing is consumed for other known types, so LoadInternal expects their end record right
      // after the header.
      return 0;
  }
}

}  // namespace

// Reads the file header, settles the text encoding, then takes the components one at a time:
// header, body, end record. Mild codes pile up in result while reading goes on, and at the end
// they turn the document into a modified copy. The book stays the caller's even after a fatal
// code.
int32_t LoadInternal(StreamID stream, Book* book, int32_t* outOpenAsCopy, void* document, MemRef* outMessage,
                     int32_t toolsOnly) {
  Porvane_Assert(book != nullptr, 2, "Book: LoadInternal found no valid book.");
  Porvane_Assert(*outMessage == kNullMemRef, 2, "Book:LoadInternal() not expecting to find an error already assigned.");
  ReadCounts counts;
  *outOpenAsCopy = 0;
  // Memory refused while the book is read makes it something other than the file, whatever
  // the step that met the refusal made of it; only the progress display may do without.
  uint32_t refusals = GMem_GetRefusalCount();
  PictureIO_Open();
  ArchiveVersionInfo info{};
  int32_t componentCount = 0, activePage = 0;
  int32_t result = ReadBOF(stream, book, &componentCount, &info, &activePage);
  // The values 1 and 2 from ReadBOF name a kind of file and are not errors. Such a file has one
  // body and neither component header nor end record.
  const bool single = result == 1 || result == 2;
  const int32_t singleType = result == 2 ? kBookComponent_Script : kBookComponent_Page;
  if ((single && toolsOnly) || (result != 0 && !single && result != kFileErr_NewerData &&
                                result != kFileErr_TooOldToShare)) {
    PictureIO_Close();
    if (GMem_GetRefusalCount() != refusals) File_AccumulateError(&result, kFileErr_Memory);
    return result;
  }
  uint32_t length = 0;
  MemRef tracker = kNullMemRef;
  if (StreamGetLength(stream, &length) == 0) {
    const uint32_t beforeTracker = GMem_GetRefusalCount();
    // Progress is counted in steps of 16 bytes, here and in the loop: a stream of 160000 bytes has
    // 10000 steps. Even the largest 32-bit length then fits a signed number.
    OS_CommenceUserDelayTracking(toolsOnly ? kUserDelay_PreparingTools : kUserDelay_Opening,
                                 static_cast<int32_t>(length / 16), 0, &tracker);
    // Moves the starting count past refusals met by the progress display, so that they do not fail
    // the load when the counts are compared at the end.
    refusals += GMem_GetRefusalCount() - beforeTracker;
  }
  if (info.characterEncoding == 0) info.characterEncoding = DetectEncodingFromBuildString(stream);
  // For files below version 5, lone pages and tools included, the user's choice wins over both the
  // stored and the detected encoding.
  if (info.fileVersion < 5 && gPrefs.encodingOverride) info.characterEncoding = gPrefs.oldDocumentEncoding;
  if (!OS_TextConvert_IsLocallySupportedEncoding(info.characterEncoding)) {
    File_AccumulateError(&result, kFileErr_LossyText);
    info.characterEncoding = OS_GetDefaultTextEncoding();
  }
  // The header code that came with the message now kept. A later message replaces it when its code
  // is equal or higher, and the end of the function compares it with the final result.
  int32_t messageResult = 0;
  for (int32_t i = 0; i < componentCount; ++i) {
    uint32_t position = 0;
    StreamGetPosition(stream, &position);
    OS_UpdateUserDelayTracking(static_cast<int32_t>(position / 16), tracker);
    // These presets serve the lone page or tool, which has no header to supply them. The skip
    // action makes it open as a modified copy although its body is read.
    int32_t type = singleType, action = kComponentAction_SkipAsCopy, headerResult = 0;
    if (!single) {
      MemRef message = kNullMemRef;
      headerResult = ReadComponentHeader(stream, &type, &action, &info, &message);
      if (message && headerResult >= messageResult) {
        if (*outMessage) GMem_DisposeHandle(*outMessage);
        *outMessage = message;
        messageResult = headerResult;
      } else if (message) {
        GMem_DisposeHandle(message);
      }
      File_AccumulateError(&result, headerResult);
    }
    if (action == kComponentAction_SkipAsCopy) {
      *outOpenAsCopy = 1;
      Book_MarkModified(book, 1);
    }
    if (File_ErrorIsFatal(result)) break;
    const bool read = single || headerResult == 0 || headerResult == kFileErr_TooOldToShare ||
                      headerResult == kFileErr_LossyText;
    // For the other codes ReadComponentHeader has already moved past the body, so the next round
    // starts at the next component's header.
    if (!read) continue;
    ArchiveVersionInfo bodyInfo = info;
    bodyInfo.componentType = type;
    int32_t body = ReadComponentBody(stream, book, type, action, single, toolsOnly, bodyInfo, document, tracker,
                                     &counts, outOpenAsCopy);
    // A body that stops before its end is a damaged document, as a header that stops is:
    // the end of the stream is no error a person can be told about.
    if (body == kFileErr_EndOfStream) body = kFileErr_Malformed;
    if (File_AccumulateError(&result, body)) break;
    if (single) continue;
    uint32_t key = 0;
    const int32_t end = File_SkipTriple(stream, &key);
    // When something unknown was already met, a missing end record at the end of the data is
    // accepted and what was read is kept.
    if (end == kFileErr_EndOfStream && (result == kFileErr_UnknownObject || result == kFileErr_UnknownComponent))
      continue;
    if (end) {
      File_AccumulateError(&result, end == kFileErr_EndOfStream ? kFileErr_Malformed : end);
      break;
    }
    // Any other key means that the body reader stopped at the wrong place, so the start of the
    // next component cannot be found.
    if (key != kComponentEndKey) {
      File_AccumulateError(&result, kFileErr_Malformed);
      break;
    }
  }
  if (!toolsOnly) {
    // Done only after the loop, because a link may lead to a page that comes later in the file.
    for (int32_t i = 0; i < Book_NumSketches(book); ++i)
      Action_ConvertPageLinksForArchive(book, Book_Sketch(book, i), 0);
    // Index 0 needs no action, since the first page added to a book becomes its active page by
    // itself.
    if (activePage > 0 && activePage < Book_NumSketches(book)) book->activePage = Book_Sketch(book, activePage);
  }
  PictureIO_Close();
  if (GMem_GetRefusalCount() != refusals) File_AccumulateError(&result, kFileErr_Memory);
  if (!File_ErrorIsFatal(result)) {
    if (!toolsOnly && counts.pages == 0 && counts.tools > 0) {
      result = kFileErr_NoSketches;
    } else if (result == 0) {
      // Adding the components may have marked the book as changed; after a load without any code
      // it equals its file again.
      Book_MarkModified(book, 0);
    } else {
      *outOpenAsCopy = 1;
      Book_MarkModified(book, 1);
      // With no component read and no message to explain why, a mild code would present an empty
      // book as the document, so it becomes an unreadable version.
      const bool nothingRead = counts.pages + counts.tools + counts.menuSets + counts.toolSets == 0;
      if (!*outMessage && nothingRead) result = kFileErr_UnreadableVersion;
    }
  }
  OS_FinishUserDelayTracking(tracker);
  // The message is kept only while it explains the code being returned. If a later step changed
  // the result, the text would describe another problem, so it is disposed.
  if (*outMessage && result != messageResult) {
    GMem_DisposeHandle(*outMessage);
    *outMessage = kNullMemRef;
  }
  return result;
}

// Hands over a book only when the load had no fatal code; the caller then owns it even if the
// result is not 0. The message, if there is one, goes to the caller in both cases.
int32_t Book_LoadFromFile(StreamID stream, Book** outBook, int32_t* outOpenAsCopy, void* document,
                          MemRef* outMessage, int32_t toolsOnly) {
  *outBook = nullptr;
  *outOpenAsCopy = 0;
  *outMessage = kNullMemRef;
  Book* book = nullptr;
  int32_t result = Book_New(&book, document);
  if (result) return result;
  result = LoadInternal(stream, book, outOpenAsCopy, document, outMessage, toolsOnly);
  if (File_ErrorIsFatal(result)) {
    Book_Dispose(book);
    return result;
  }
  // The views are attached only once the load is accepted, so they are not tied to a book that is
  // about to be disposed.
  OS_Book_AttachToViews(book);
  *outBook = book;
  return result == kFileErr_LossyText ? kFileErr_LossyTextRead : result;
}
