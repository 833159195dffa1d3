// Page and tool bodies: the sketch header, the page's name, label classes, build string,
// resolution, font and style tables and preferences, the object records in dependency
// order, then the selection, page id and marked coordinate system of a page or the givens
// and comment of a tool, and the end key.
//
// Writing numbers the objects as it goes, so that an object that cannot be stored in the
// chosen format leaves out itself and everything built on it, and the header is rewritten
// with the count of records actually written. Reading checks every count against the
// stream before it sizes anything, and a damaged body disposes its half-read sketch.
#include "books/sketch_body.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/font_io.h"
#include "books/object_records.h"
#include "books/prefs_io.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "labels/label_pool.h"
#include "porvane/memory/gmem_refusals.h"
#include "porvane/byte_order.h"
#include "porvane/debug/debug_commands.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_delay.h"
#include "porvane/os/os_draw.h"
#include "porvane/os/os_text.h"
#include "porvane/text/text_convert.h"
#include "porvane/text/utf16char.h"
#include "scripts/script.h"
#include "scripts/script_view.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_archive.h"
#include "sketch/sketch_render.h"
#include "transfrm/custom_transforms.h"

namespace {

constexpr uint32_t kNameKey = 1100;
constexpr uint32_t kOldNameKey = 1101;
constexpr uint32_t kGivensKey = 1204;
constexpr uint32_t kSelectionKey = 9000;
constexpr uint32_t kPageIdKey = 9001;
constexpr uint32_t kColorComponentKey = 9003;
constexpr uint32_t kBuildKey = 9004;
constexpr uint32_t kMarkedCoordSysKey = 9005;
constexpr uint32_t kCommentKey = 9007;
constexpr uint32_t kResolutionKey = 9008;
constexpr uint32_t kCustomTransformKey = 9009;
constexpr uint32_t kLastLabelClassKey = 2490;
constexpr uint32_t kFirstDataMissingKey = 8000;
constexpr uint32_t kLastDataMissingKey = 8999;
// ReadSketchOptionalTriples tests the keys it knows first, so this bound only meets keys from 9002
// up that it has no branch for. An end key or object record key must not fall in this range or in
// 8000 to 8999, or the optional reader would swallow it and the body would lose its place.
constexpr uint32_t kFirstOptionalSkippable = 9002;
constexpr int32_t kOldLabelPoolVersion = 1;
constexpr int32_t kLastPreviousComponentVersion = 4;
constexpr int32_t kOldestFileVersion = 1;
constexpr int32_t kMarkedState = 3;
// The smallest object record: a header triple of 12 bytes.
constexpr uint32_t kSmallestRecordBytes = 20;
constexpr char kBuildString[] = "FGX5_w_3062(dev)N/Feb 23 2026";
// Both directions use this limit. The writer cuts the text to 65533 bytes and adds a zero, 65534
// in all; the reader takes in at most 65535 bytes of a triple.
constexpr size_t kTextTripleLimit = 0xFFFF;

// Describes the header as it lies in the stream, for either direction of SketchArchConvert. The
// writer uses it unchanged; ReadBodyHeader replaces the size with that of the triple it found.
ArchiveSpec ExternalHeaderSpec(const ArchiveVersionInfo& info) {
  ArchiveSpec spec{};
  spec.archiveType = kArchive_External;
  spec.size = kSketchHeaderExternalBytes;
  spec.info.version = info;
  return spec;
}

// The request holds a bare address, so the value behind it must stay in place until
// WriteArchiveToStream returns. WriteTextTriple changes the intrinsic type afterwards, because its
// source is an 8-bit string.
ArchiveRequest IntrinsicRequest(uintptr_t address) {
  ArchiveRequest request;
  DEBUG_InitializeNewArchiveRequest(&request);
  request.iRequest = kArchiveOp_Convert;
  request.advancePtrs = 0;
  request.iSource.archiveType = kArchive_Intrinsic;
  request.iSource.size = -1;
  request.iSource.data.intrinsicType = kIntrinsic_Address;
  request.iSource.info.reference = address;
  return request;
}

// Puts the count into a copy of the header, so the sketch's own header keeps its value. The triple
// has a fixed size, which lets StreamSketch write it a second time over the first without touching
// the bytes that follow.
int32_t WriteHeaderTriple(StreamID stream, const Sketch* sketch, int32_t isPage, int32_t count,
                          const ArchiveVersionInfo& info) {
  SketchArchiveHeader header = sketch->header;
  header.objectCountAtLastSave = count;
  uint8_t bytes[kSketchHeaderExternalBytes];
  const ArchiveSpec spec = ExternalHeaderSpec(info);
  // The third argument is the direction: 0 here goes from memory to stream form, and
  // ReadBodyHeader passes 1 for the way back. A result that is not fatal does not stop the write;
  // it is merged with the write's own result.
  int32_t result = SketchArchConvert(bytes, &header, 0, &spec);
  if (File_ErrorIsFatal(result)) return result;
  File_AccumulateError(&result, StreamWriteTriple(stream, sizeof bytes, isPage ? kPageBodyStartKey : kToolBodyStartKey, bytes));
  return result;
}

// A UTF-16 text as an 8-bit string triple in the body's encoding; 9 when characters were lost.
int32_t WriteTextTriple(StreamID stream, uint32_t key, const char16_t* text, const ArchiveVersionInfo& info) {
  // Converts in two passes: the first, with no destination, measures the bytes, the second fills a
  // buffer of that size.
  const int32_t length = UTF16char_strlen(text);
  int32_t lost = 0;
  // The triple is an 8-bit string ended by a zero, which UTF-16 cannot be, so a version whose
  // encoding is UTF-16 stores its texts as UTF-8. ReadTextTriple makes the same choice; the two
  // must stay alike.
  const int32_t encoding = info.characterEncoding == kTextEncoding_UTF16 ? kTextEncoding_UTF8 : info.characterEncoding;
  const int32_t bytes = TextConvert_ConvertCharacterRun(nullptr, encoding, text, length, kTextEncoding_UTF16, &lost);
  // One byte more than measured, zeroed, so that the strlen below finds an end even when the
  // conversion gave nothing.
  std::vector<char> converted(static_cast<size_t>(std::max(bytes, 0)) + 1, 0);
  if (bytes > 0) TextConvert_ConvertCharacterRun(converted.data(), encoding, text, length, kTextEncoding_UTF16, &lost);
  // A string holds no zero byte of its own, and a triple of text stays below 64 KB.
  converted.resize(std::min(std::strlen(converted.data()), kTextTripleLimit - 2) + 1);
  converted.back() = 0;
  ArchiveRequest request = IntrinsicRequest(reinterpret_cast<uintptr_t>(converted.data()));
  request.iSource.data.intrinsicType = kIntrinsic_Address7;
  int32_t result = WriteArchiveToStream(ArchiveCString, &request, stream, key, &info);
  // Text that went in and gave no bytes counts as lost too, even if the converter reported no
  // loss. The triple has been written by then; the code only tells the caller that the text is not
  // the same.
  if (lost || (bytes == 0 && length > 0)) File_AccumulateError(&result, kFileErr_LossyText);
  return result;
}

// The next triple's 8-bit text as a new terminated UTF-16 block (Porv_malloc); 9 when bytes
// were not valid in the encoding.
int32_t ReadTextTriple(StreamID stream, const ArchiveVersionInfo& info, char16_t** out) {
  *out = nullptr;
  // The size comes from the document, so the buffer is capped before it is allocated. Its extra
  // zero byte is kept out of the capacity given to the read, so strlen stops inside the buffer
  // even when the triple has no terminator.
  uint32_t size = StreamPeekTripleSize(stream);
  std::vector<uint8_t> bytes(std::min<uint32_t>(size, kTextTripleLimit) + 1, 0);
  int32_t result = File_ReadTripleInto(stream, nullptr, &size, bytes.data(), static_cast<uint32_t>(bytes.size() - 1));
  if (result) return result;
  const int32_t length = static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(bytes.data())));
  int32_t lost = 0;
  const int32_t encoding = info.characterEncoding == kTextEncoding_UTF16 ? kTextEncoding_UTF8 : info.characterEncoding;
  const int32_t units = length ? TextConvert_ConvertCharacterRun(nullptr, kTextEncoding_UTF16, bytes.data(), length, encoding, &lost) : 0;
  // The block has room for the terminating zero, so an empty triple gives an empty string and not
  // null. The caller owns it and releases it with Porv_free.
  auto* text = static_cast<char16_t*>(Porv_malloc(sizeof(char16_t) * (static_cast<size_t>(units) + 1), "skfile:ReadText"));
  if (!text) return kFileErr_Memory;
  if (units) TextConvert_ConvertCharacterRun(text, kTextEncoding_UTF16, bytes.data(), length, encoding, &lost);
  text[units] = 0;
  *out = text;
  // The text is handed over even when this answers kFileErr_LossyText. Callers must therefore test
  // the pointer, not the result, to decide whether there is something to use and to free.
  return lost || (length > 0 && units == 0) ? kFileErr_LossyText : 0;
}

// A copy of the text in a new handle, the form a tool keeps its comment in.
MemRef CopyToHandle(const char16_t* text) {
  // The count includes the terminator, so even an empty text gets a block of one unit. The answer
  // is null when no handle could be had, and the caller must check for that.
  const int32_t units = UTF16char_strlen(text) + 1;
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(units) * sizeof(char16_t), 0, "skfile:Comment", 0);
  if (block) std::memcpy(GMem_Deref(block), text, static_cast<size_t>(units) * sizeof(char16_t));
  return block;
}

// Component version 1 keeps the whole pool in one record; later versions get one triple for each
// kind with a file id below 20, then one for the class without a kind.
int32_t WriteLabelClasses(StreamID stream, Sketch* sketch, const ArchiveVersionInfo& info) {
  if (info.componentVersion == kOldLabelPoolVersion) {
    ArchiveRequest request = IntrinsicRequest(reinterpret_cast<uintptr_t>(&sketch->labelPool));
    return WriteArchiveToStream(Label_ArchiveOldLabelPool, &request, stream, kLabelPoolOldRecordKey, &info);
  }
  int32_t result = 0;
  for (int32_t kind = 0; kind < kGObjKindCount; ++kind) {
    // The key is built from the kind's file id while the pool entry is found by its local number.
    // The two may differ, so a file does not depend on the order of the kind table; ReadLabelClass
    // maps the id back.
    const int32_t fileId = GObjKind_Row(kind).universalKind;
    if (fileId >= 20) continue;
    ArchiveRequest request = IntrinsicRequest(reinterpret_cast<uintptr_t>(&sketch->labelPool.entry[kind]));
    if (File_AccumulateError(&result, WriteArchiveToStream(Label_ArchivePoolClass, &request, stream,
                                                           kLabelPoolClassKeyBase + static_cast<uint32_t>(fileId), &info)))
      return result;
  }
  ArchiveRequest request = IntrinsicRequest(reinterpret_cast<uintptr_t>(&sketch->labelPool.entry[kLabelClass_NoKind]));
  File_AccumulateError(&result, WriteArchiveToStream(Label_ArchivePoolClass, &request, stream, kLabelPoolNoKindKey, &info));
  return result;
}

int32_t WriteU32Triple(StreamID stream, uint32_t key, uint32_t value) {
  uint8_t bytes[4];
  LE_Put32(bytes, value);
  return StreamWriteTriple(stream, sizeof bytes, key, bytes);
}

// 9000, 9001, 9005 and 9009.
int32_t WriteSketchPostGObjDataTriples(StreamID stream, Sketch* sketch, const ArchiveVersionInfo& info) {
  // Must run after the object records: the save indexes are final only then, and an object left
  // out of the stream carries 0. Such objects drop out of the selection here.
  int32_t result = 0;
  std::vector<uint32_t> indexes;
  // The list may end in null or in the kGObjUnlinked marker, so both have to stop the walk before
  // the value is dereferenced.
  for (GObj g = sketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected)
    if (const uint32_t index = GObj_GetSaveIndex(g)) indexes.push_back(index);
  // The list runs newest first; the triple holds the oldest first.
  std::vector<uint8_t> selection(4 * indexes.size());
  // With indexes collected as 7, 4, 2 the triple holds 2, 4, 7. ReadSelection selects from the
  // front, so the objects are selected again in their first order.
  for (size_t i = 0; i < indexes.size(); ++i) LE_Put32(selection.data() + 4 * i, indexes[indexes.size() - 1 - i]);
  if (!selection.empty() &&
      File_AccumulateError(&result, StreamWriteTriple(stream, static_cast<uint32_t>(selection.size()), kSelectionKey,
                                                      selection.data())))
    return result;
  // Only file version 1 gets the page id as a triple of its own, and an id of 0 is not written.
  if (info.fileVersion == kOldestFileVersion && sketch->header.pageID != 0) {
    uint8_t bytes[2];
    LE_Put16(bytes, static_cast<uint16_t>(sketch->header.pageID));
    if (File_AccumulateError(&result, StreamWriteTriple(stream, sizeof bytes, kPageIdKey, bytes))) return result;
  }
  // The slot's field serves as a holder or as a count; it is taken as an object only in the marked
  // state. If that object was left out of the stream its index is 0 and no triple is written,
  // since the reader could not find it.
  const RoleSlot& marked = sketch->roles[kRole_CoordSys];
  if (marked.state == kMarkedState && marked.holderOrCount) {
    const uint32_t index = GObj_GetSaveIndex(static_cast<GObj>(marked.holderOrCount));
    if (index) File_AccumulateError(&result, WriteU32Triple(stream, kMarkedCoordSysKey, index));
  }
  if (!File_ErrorIsFatal(result)) File_AccumulateError(&result, CustomTransform_SaveAllCustomTransformTriples(stream, sketch));
  return result;
}

// 1204 (the givens by save index, in given order) and 9007 (the comment).
int32_t WriteScriptSpecifics(StreamID stream, Sketch* script, const ArchiveVersionInfo& info) {
  // The triple is a 32-bit count followed by one 32-bit index for each given: three givens make 4
  // + 12 = 16 bytes. It is written even for a count of 0, because ReadScriptGivens demands this
  // key at this place.
  int32_t result = 0;
  const GivenInfo* givens = Script_GetGivens(script);
  const int32_t count = givens ? script->numGivens : 0;
  std::vector<uint8_t> bytes(4 + 4 * static_cast<size_t>(count), 0);
  LE_Put32(bytes.data(), static_cast<uint32_t>(count));
  // A given that was not stored keeps its slot with index 0, so the count still matches the
  // length. The reader passes over zeros.
  for (int32_t i = 0; i < count; ++i)
    LE_Put32(bytes.data() + 4 + 4 * i, givens[i].gobj ? GObj_GetSaveIndex(givens[i].gobj) : 0);
  if (File_AccumulateError(&result, StreamWriteTriple(stream, static_cast<uint32_t>(bytes.size()), kGivensKey, bytes.data())))
    return result;
  if (script->comment && GMem_Ptr<char16_t>(script->comment)[0])
    File_AccumulateError(&result, WriteTextTriple(stream, kCommentKey, GMem_Ptr<char16_t>(script->comment), info));
  return result;
}

// Expects SaveSketch to have filled entries[1..count] in list order and to have started the font
// tables. The order of the triples matters: the header gives the count, the fonts must come before
// the objects, and the selection or givens need the objects' final indexes.
int32_t StreamSketch(StreamID stream, Sketch* sketch, int32_t isPage, int32_t format, MemRef tracker,
                     const SaveTableEntry* entries, int32_t count) {
  ArchiveVersionInfo info{};
  Component_GetArchiveVersionFromDocumentFormat(&info, format);
  info.componentType = isPage ? kBookComponent_Page : kBookComponent_Script;
  // The component version depends on the component type as well as the format, so the type is set
  // first.
  info.componentVersion = Component_GetComponentVersionForDocumentFormat(format, info.componentType, 1);
  OS_Draw_SyncSketchWindowRect(sketch);
  if (SkFile_AllocateBuffer("skfiles:StreamSketch")) return kFileErr_Memory;
  int32_t result = 0;
  // The header's position is kept because the count it holds may prove too high once the objects
  // have been tried.
  uint32_t start = 0;
  StreamGetPosition(stream, &start);
  // The steps sit in a lambda so that every early return inside still passes SkFile_FreeBuffer
  // below.
  const auto run = [&]() {
    // Progress is reported in units of 16 bytes: position 4096 is reported as 256. A zero answer
    // means the user cancelled, and this first call lets that happen before a byte is written.
    if (!OS_UpdateUserDelayTracking(static_cast<int32_t>(start / 16), tracker)) {
      File_AccumulateError(&result, kFileErr_Cancelled);
      return;
    }
    if (File_AccumulateError(&result, WriteHeaderTriple(stream, sketch, isPage, count, info))) return;
    if (const char16_t* name = Sketch_GetName(sketch); name && name[0])
      if (File_AccumulateError(&result, WriteTextTriple(stream, kNameKey, name, info))) return;
    if (isPage) {
      if (File_AccumulateError(&result, WriteLabelClasses(stream, sketch, info))) return;
      // sizeof counts the terminating zero, so the stored string is terminated.
      if (File_AccumulateError(&result, StreamWriteTriple(stream, sizeof kBuildString, kBuildKey, kBuildString))) return;
      if (File_AccumulateError(&result, WriteU32Triple(stream, kResolutionKey,
                                                       static_cast<uint32_t>(gPrefs.screenResolution))))
        return;
    }
    if (File_AccumulateError(&result, Font_WriteFontAndStyleTables(stream, &info))) return;
    if (isPage && info.fileVersion > kOldestFileVersion &&
        File_AccumulateError(&result, PrefsIO_WriteSketchPreferences(stream, &sketch->header.prefs)))
      return;
    // The indexes from SaveSketch were provisional. Each object gets its final one just after its
    // record is written, so index and record position agree. If the second of four cannot be
    // stored, the four end up with 1, 0, 2, 3, and three records are written.
    uint32_t next = 1;
    int32_t written = count;
    for (int32_t i = 1; i <= count; ++i) {
      uint32_t position = 0;
      StreamGetPosition(stream, &position);
      if (!OS_UpdateUserDelayTracking(static_cast<int32_t>(position / 16), tracker)) {
        File_AccumulateError(&result, kFileErr_Cancelled);
        return;
      }
      const GObj g = entries[i].object;
      const int32_t one = WriteOneGObj(stream, g, isPage, &info, entries[i].styleIndex);
      // The index must go back to 0 before the next object is tried, since that 0 is how later
      // objects and the triples after the records see that this one is missing.
      if (one == kFileErr_NotStorable) {
        // Its children name it as a parent and are left out in turn.
        GObj_SetSaveIndex(g, 0);
        --written;
      } else {
        GObj_SetSaveIndex(g, next++);
      }
      // A refusal to store is merged into the result as well, so the caller learns that the saved
      // body is incomplete.
      if (File_AccumulateError(&result, one)) return;
    }
    if (isPage) {
      if (File_AccumulateError(&result, WriteSketchPostGObjDataTriples(stream, sketch, info))) return;
    } else if (File_AccumulateError(&result, WriteScriptSpecifics(stream, sketch, info))) {
      return;
    }
    if (File_AccumulateError(&result, StreamWriteTriple(stream, 0, isPage ? kPageBodyEndKey : kToolBodyEndKey, nullptr)))
      return;
    // The reader takes exactly as many records as the header says, so a count that is too high
    // would make it read past the last object. Seeking back to the end matters as much: whatever
    // is written next would otherwise overwrite the body.
    if (written != count) {
      uint32_t end = 0;
      StreamGetPosition(stream, &end);
      if (File_AccumulateError(&result, StreamSeekByte(stream, start, 0))) return;
      File_AccumulateError(&result, WriteHeaderTriple(stream, sketch, isPage, written, info));
      File_AccumulateError(&result, StreamSeekByte(stream, end, 0));
    }
    // Fresh traversal stamps must not meet the save indexes the objects now carry.
    sketch->stampCounter = std::max(sketch->stampCounter, next);
  };
  run();
  SkFile_FreeBuffer();
  return result;
}

// Reads the header triple into the sketch: 37 when it is missing or short.
int32_t ReadBodyHeader(StreamID stream, Sketch* sketch, uint32_t startKey, const ArchiveVersionInfo* info) {
  // The key is only peeked at, so on a mismatch the stream has not moved.
  if (StreamPeekTripleKey(stream) != startKey) return kFileErr_Malformed;
  uint8_t bytes[kSketchHeaderExternalBytes] = {};
  uint32_t size = 0;
  const int32_t result = File_ReadTripleInto(stream, nullptr, &size, bytes, sizeof bytes);
  // A header cut short must not be reported as an end of stream: LoadSketchOrScript treats that
  // code from a page's body as a page worth keeping in part, and without a header there is nothing
  // to keep.
  if (result) return result == kFileErr_EndOfStream ? kFileErr_Malformed : result;
  if (size < kSketchHeaderExternalBytes) return kFileErr_Malformed;
  ArchiveSpec spec = ExternalHeaderSpec(*info);
  // A header longer than the known size is accepted; the converter is told the triple's size, held
  // to the largest 32-bit signed value.
  spec.size = static_cast<int32_t>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size);
  return SketchArchConvert(&sketch->header, bytes, 1, &spec);
}

int32_t SkipTriple(StreamID stream) { return File_SkipTriple(stream, nullptr); }

// Reads a small fixed triple; its size.
int32_t ReadSmall(StreamID stream, uint8_t* bytes, uint32_t capacity, uint32_t* size) {
  // Clearing first means that a short triple leaves zeros and not stray memory. Callers still
  // check the reported size before they use the bytes.
  std::memset(bytes, 0, capacity);
  return File_ReadTripleInto(stream, nullptr, size, bytes, capacity);
}

int32_t ReadSelection(StreamID stream) {
  uint32_t size = StreamPeekTripleSize(stream);
  // The buffer is bounded by the object map, not by the size the document claims, and rounded down
  // to whole indexes. A 10-byte triple gives 8 bytes, two indexes, and the leftover then counts as
  // out of range below.
  std::vector<uint8_t> bytes(std::min<uint32_t>(size, 4u * static_cast<uint32_t>(SkFile_MapSize() + 1)) & ~3u);
  int32_t result = File_ReadTripleInto(stream, nullptr, &size, bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (result) return result;
  bool outside = size > bytes.size();
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    const uint32_t index = LE_Get32(bytes.data() + at);
    if (index == 0) continue;
    if (index >= static_cast<uint32_t>(SkFile_MapSize())) {
      outside = true;
      continue;
    }
    // Objects that could not be read are passed over.
    const GObj g = SkFile_MappedObject(index);
    // An object is selected only while it is not linked into the selection, so an index that
    // occurs twice in the triple has no effect the second time.
    if (g && GObj_Deref(g)->nextSelected == kGObjUnlinked) Select(g);
  }
  // Bad indexes are only reported. A damaged selection does not fail the load.
  Porvane_Assert(!outside, 1, "ReadSketchDataTriples found out-of-range data in the selection triple.");
  return 0;
}

int32_t ReadLabelClass(StreamID stream, Sketch* sketch, uint32_t key, const ArchiveVersionInfo& info) {
  int32_t labelClass = kLabelClass_NoKind;
  if (key != kLabelPoolNoKindKey) {
    // The inverse of WriteLabelClasses: the key less its base is the file id. A file id with no
    // local kind is skipped, because it has no entry in the pool to fill.
    const int32_t kind = GObjKind_UniversalToLocal(static_cast<int32_t>(key - kLabelPoolClassKeyBase));
    if (kind == kUnknownGObjKind) return SkipTriple(stream);
    labelClass = kind;
  }
  return ReadArchiveIntrinsic(Label_ArchivePoolClass, kIntrinsic_Address,
                              reinterpret_cast<uintptr_t>(&sketch->labelPool.entry[labelClass]), stream, key, 0, &info);
}

int32_t ReadOldLabelPool(StreamID stream, Sketch* sketch, uint32_t key, const ArchiveVersionInfo& info) {
  if (info.componentVersion != kOldLabelPoolVersion) return kFileErr_Malformed;
  return ReadArchiveIntrinsic(Label_ArchiveOldLabelPool, kIntrinsic_Address,
                              reinterpret_cast<uintptr_t>(&sketch->labelPool), stream, key, 0, &info);
}

}  // namespace

// Reads optional triples in whatever order they come and stops, without consuming it, at the first
// key that is not optional; the caller takes over there. The phase says where the body stands: 0
// before the objects, 1 between two of them, 2 after the last. The result may be non-zero though
// reading went on.
int32_t ReadSketchOptionalTriples(StreamID stream, const ArchiveVersionInfo* info, int32_t isPage, Sketch* sketch,
                                  int32_t phase) {
  int32_t result = 0;
  const ArchiveVersionInfo& v = *info;
  for (;;) {
    const uint32_t key = StreamPeekTripleKey(stream);
    int32_t one = 0;
    if (key == kNameKey) {
      char16_t* name = nullptr;
      one = ReadTextTriple(stream, v, &name);
      if (name) {
        // An empty name is passed as null, so the page counts as having no name.
        if (Sketch_SetName(sketch, name[0] ? name : nullptr)) File_AccumulateError(&one, kFileErr_Memory);
        Porv_free(name);
      }
    } else if (key == kOldNameKey || key == kResolutionKey) {
      // The resolution that StreamSketch writes is not used on reading; it is stepped over like
      // the old name key.
      one = SkipTriple(stream);
    } else if (key == kLabelPoolOldRecordKey) {
      one = ReadOldLabelPool(stream, sketch, key, v);
    } else if (key == kFontTripleKey || key == kStyleTripleKey) {
      // Font and style tables are taken only ahead of the objects. Later ones are stepped over,
      // and raising the result to kFileErr_NewerData records that something was left out.
      if (phase == 0) {
        one = key == kFontTripleKey ? Font_ReadFontTable(stream, info) : Font_ReadStyleTable(stream);
      } else {
        one = SkipTriple(stream);
        if (!one) result = std::max(result, static_cast<int32_t>(kFileErr_NewerData));
      }
    } else if (key == kLabelPoolNoKindKey ||
               (key >= static_cast<uint32_t>(kLabelPoolClassKeyBase) && key <= kLastLabelClassKey)) {
      one = ReadLabelClass(stream, sketch, key, v);
    } else if (key == kSelectionKey) {
      // Selecting needs the objects, so the triple is accepted only after the last record. On a
      // page an earlier one is skipped with a note in the result; in a tool it is skipped without
      // one.
      if (isPage && phase == 2) {
        one = ReadSelection(stream);
      } else {
        one = SkipTriple(stream);
        if (isPage && !one) result = std::max(result, static_cast<int32_t>(kFileErr_NewerData));
      }
    } else if (key == kPageIdKey) {
      uint8_t bytes[2];
      uint32_t size = 0;
      one = ReadSmall(stream, bytes, sizeof bytes, &size);
      // The top bit is set whatever the file holds: a stored 3 becomes 0x8003, which is -32765 in
      // the signed field.
      if (!one && isPage && size >= 2) sketch->header.pageID = static_cast<int16_t>(LE_Get16(bytes) | 0x8000);
    } else if (key == kColorComponentKey) {
      uint8_t bytes[6];
      uint32_t size = 0;
      one = ReadSmall(stream, bytes, sizeof bytes, &size);
      if (!one) {
        Porvane_Assert(v.fileVersion == 2, 0, "Discovering k3SketchColorComponentTriple in non-F2 file. That's strange...");
        if (size < 6) {
          // The first two bytes are an index from 0 to 8 into the colors, the other four the
          // color. A short triple or a higher index changes nothing and does not fail the load.
          Porvane_Assert(0, 0, "ReadSketchOptionalTriples found ExternalColorComponentTripleData of unknown size.");
        } else if (LE_Get16(bytes) < 9) {
          OS_ColorFromExternal(&sketch->header.prefs.colors[LE_Get16(bytes)], bytes + 2);
        }
      }
    } else if (key == kMarkedCoordSysKey) {
      uint8_t bytes[4];
      uint32_t size = 0;
      one = ReadSmall(stream, bytes, sizeof bytes, &size);
      // Unlike the page id, a wrong size here is an error.
      if (!one && size != 4) one = kFileErr_Malformed;
      if (!one && isPage)
        if (const GObj g = SkFile_MappedObject(LE_Get32(bytes))) Role_MarkObject(kRole_CoordSys, g, kNullMemRef, 0);
    } else if (key == kCommentKey) {
      if (isPage) {
        // An extra triple must not cost the user the document.
        one = v.componentVersion == kOldLabelPoolVersion ? ReadOldLabelPool(stream, sketch, key, v) : SkipTriple(stream);
      } else {
        char16_t* text = nullptr;
        one = ReadTextTriple(stream, v, &text);
        if (text) {
          // The converted text is a second block, so both are freed once the handle holds its
          // copy. If either step fails, the sketch keeps the comment it had.
          char16_t* native = TextConvert_ConvertToNativeLinebreaks(text);
          Porv_free(text);
          const MemRef comment = native ? CopyToHandle(native) : kNullMemRef;
          if (native) Porv_free(native);
          if (!comment) {
            File_AccumulateError(&one, kFileErr_Memory);
          } else {
            Porvane_Assert(!sketch->comment, 1,
                           "ReadSketchOptionalTriples() finding more than one script comment in stream--very odd!");
            // A repeated comment replaces the earlier one, whose handle must be disposed before
            // the field is overwritten.
            if (sketch->comment) GMem_DisposeHandle(sketch->comment);
            sketch->comment = comment;
          }
        }
      }
    } else if (key == kCustomTransformKey) {
      if (isPage) {
        // A triple longer than any name needs is read only in part, and then ignored.
        uint32_t size = StreamPeekTripleSize(stream);
        std::vector<uint8_t> bytes(std::min<uint32_t>(size, 0x10000u));
        one = File_ReadTripleInto(stream, nullptr, &size, bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (!one)
          one = CustomTransforms_ReadOneCustomTransformTriple(bytes.data(), std::min<uint32_t>(size, static_cast<uint32_t>(bytes.size())),
                                                              SkFile_MapSize(), SkFile_MappedObject);
      } else {
        one = SkipTriple(stream);
      }
    } else if (key >= kPrefsSketchKeyFirst && key <= kPrefsSketchKeyLast) {
      one = PrefsIO_ReadSketchPreferenceKey(stream, &sketch->header.prefs);
    } else if (key >= kFirstDataMissingKey && key <= kLastDataMissingKey) {
      // Keys from 8000 to 8999 stand for content that the sketch lacks once they are skipped, so
      // the result says so. The branch below skips its unknown keys and leaves the result as it
      // was.
      one = SkipTriple(stream);
      Porvane_Assert(0, 1, "skfile: FYI:ReadSketchOptionalTriples found an unknown optional dataMissing triple.");
      if (!one) result = std::max(result, static_cast<int32_t>(kFileErr_NewerData));
    } else if (key >= kFirstOptionalSkippable) {
      one = SkipTriple(stream);
      Porvane_Assert(0, 0, "skfile: FYI:ReadSketchOptionalTriples found an unknown optional skippable triple.");
    } else {
      // The end of the stream comes out here too, as key 0. The unread triple may be an object
      // record, the givens or the end key.
      return result;
    }
    if (File_AccumulateError(&result, one)) return result;
  }
}

namespace {

// Builds the tool's object table and its givens from the objects read, then checks the triple
// against them. The number of givens is counted from the free objects and not taken from the file.
int32_t ReadScriptGivens(StreamID stream, const ArchiveVersionInfo& info, Sketch* script, int32_t keepGivenForms) {
  (void)keepGivenForms;
  if (StreamPeekTripleKey(stream) != kGivensKey) return kFileErr_Malformed;
  const int32_t mapSize = SkFile_MapSize();
  int32_t read = 0, free = 0;
  for (int32_t i = 1; i < mapSize; ++i)
    if (const GObj g = SkFile_MappedObject(static_cast<uint32_t>(i))) {
      ++read;
      if (GObj_Deref(g)->relation == Free_C) ++free;
    }
  if (free == 0) {
    Porvane_Assert(0, 1,
                   "skfile: We failed to read ALL of our givens; our script makes no sense whatsoever. Ideally figure "
                   "out how to signal to caller a fatal error that indicates component failure but not file failure.");
    return kFileErr_Malformed;
  }
  // Both blocks are had before the script is touched, so a shortage of memory leaves its old
  // tables in place.
  const MemRef givens = GMem_NewHandle(static_cast<uint32_t>(sizeof(GivenInfo)) * static_cast<uint32_t>(free),
                                       kGMemFlag_Clear, "skfile:GivensInfo", 0);
  const MemRef table = GMem_NewHandle(static_cast<uint32_t>(sizeof(GObj)) * static_cast<uint32_t>(read), kGMemFlag_Clear,
                                      "skfile:SObjTable", 0);
  if (!givens || !table) {
    if (givens) GMem_DisposeHandle(givens);
    if (table) GMem_DisposeHandle(table);
    return kFileErr_Memory;
  }
  // Objects that could not be read leave no gap: if slot 3 of 4 is empty, objects 1, 2 and 4 get
  // the positions 0, 1 and 2, and SObjIndex matches the table.
  int32_t position = 0;
  for (int32_t i = 1; i < mapSize; ++i)
    if (const GObj g = SkFile_MappedObject(static_cast<uint32_t>(i))) {
      GMem_Ptr<GObj>(table)[position] = g;
      GObj_Deref(g)->SObjIndex = position++;
    }
  // The script owns the new blocks from here on. The later error returns therefore do not dispose
  // them.
  if (script->sobjTable) GMem_DisposeHandle(script->sobjTable);
  if (script->givensInfo) GMem_DisposeHandle(script->givensInfo);
  script->sobjTable = table;
  script->givensInfo = givens;
  script->sobjCount = read;
  script->numGivens = free;

  // The givens triple: its count must cover the free objects, its indexes name distinct
  // free objects read, one each.
  const uint32_t size = StreamPeekTripleSize(stream);
  // Room for the count and one index per map slot, however long the triple says it is. The loop
  // below stops with an error if the count leads it past this buffer.
  std::vector<uint8_t> bytes(std::min<uint32_t>(size, 4u + 4u * static_cast<uint32_t>(mapSize)) & ~3u);
  uint32_t actual = 0;
  int32_t result = File_ReadTripleInto(stream, nullptr, &actual, bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (result) return result;
  if (actual < 4 || bytes.size() < 4) return kFileErr_Malformed;
  const uint32_t n = LE_Get32(bytes.data());
  // The 64-bit product matters: with n = 0x40000000 a 32-bit one would wrap to 0 and the check
  // would pass. A count above the number of free objects is allowed, as some slots may be 0 or
  // name objects that were not read.
  if (n < static_cast<uint32_t>(free) || 4u + 4u * static_cast<uint64_t>(n) > actual) return kFileErr_Malformed;
  auto* entries = GMem_Ptr<GivenInfo>(givens);
  std::vector<uint8_t> named(static_cast<size_t>(mapSize), 0);
  int32_t filled = 0;
  for (uint32_t k = 0; k < n; ++k) {
    const size_t at = 4 + 4 * static_cast<size_t>(k);
    if (at + 4 > bytes.size()) return kFileErr_Malformed;
    const uint32_t index = LE_Get32(bytes.data() + at);
    if (index == 0) continue;
    if (index >= static_cast<uint32_t>(mapSize)) return kFileErr_Malformed;
    const GObj g = SkFile_MappedObject(index);
    if (!g) continue;
    // With three free objects 1, 2 and 5, the indexes 2, 0, 1, 5 fill the entries with 2, 1, 5. An
    // object that is not free, or one named twice, is refused.
    if (GObj_Deref(g)->relation != Free_C || filled >= free || named[index]) return kFileErr_Malformed;
    named[index] = 1;
    entries[filled].gobj = g;
    entries[filled].genus = GObj_Deref(g)->genus;
    ++filled;
  }
  // No object was counted twice, so reaching this number proves that each free object is named
  // exactly once. The sort comes after, since it needs the full list.
  if (filled < free) return kFileErr_Malformed;
  Script_SortAssumedGivensFirst(script);
  (void)info;
  return 0;
}

// The header must already be in the sketch, for the object count comes from it. The number of
// objects read is passed out even on failure, so that the caller can tell a page with some content
// from one with none.
int32_t LoadSketchBody(StreamID stream, Sketch* sketch, int32_t isPage, const ArchiveVersionInfo* info, MemRef tracker,
                       int32_t keepGivenForms, int32_t* objectsRead) {
  int32_t result = 0;
  const auto run = [&]() {
    if (File_AccumulateError(&result, Font_InitializeFontIOForReading(info))) return;
    if (File_AccumulateError(&result, ReadSketchOptionalTriples(stream, info, isPage, sketch, 0))) return;
    // The count comes from the document: no more records than the rest of the stream holds.
    const int32_t count = sketch->header.objectCountAtLastSave;
    uint32_t position = 0, length = 0;
    StreamGetPosition(stream, &position);
    File_GetStreamLength(stream, &length);
    // With 100 bytes left at most five records of 20 bytes fit, so a count of 6 is refused. This
    // has to come before the object map is allocated, as the count sets the map's size.
    if (count < 0 || static_cast<uint64_t>(count) * kSmallestRecordBytes > length - position) {
      File_AccumulateError(&result, kFileErr_Malformed);
      return;
    }
    if (File_AccumulateError(&result, SkFile_AllocateObjectMap(count))) return;
    for (int32_t i = 1; i <= count; ++i) {
      StreamGetPosition(stream, &position);
      if (!OS_UpdateUserDelayTracking(static_cast<int32_t>(position / 16), tracker)) {
        File_AccumulateError(&result, kFileErr_Cancelled);
        return;
      }
      // Key 0 means that no triple follows. This is told apart from damage, because a page that
      // simply ends early may still be kept.
      if (StreamPeekTripleKey(stream) == 0) {
        File_AccumulateError(&result, kFileErr_EndOfStream);
        return;
      }
      const int32_t one = ReadOneGObj(stream, static_cast<uint32_t>(i), info);
      // Counted before the result is judged, so an object that was made is included even if its
      // record ends the load. The record's number is its save index, which selection and givens
      // use to find it.
      if (SkFile_MappedObject(static_cast<uint32_t>(i))) ++*objectsRead;
      if (File_AccumulateError(&result, one)) return;
      // After the last object the call is left to phase 2 below. In phase 1 the selection that
      // follows the records would be skipped.
      if (i < count && File_AccumulateError(&result, ReadSketchOptionalTriples(stream, info, isPage, sketch, 1))) return;
    }
    if (File_AccumulateError(&result, ReadSketchOptionalTriples(stream, info, isPage, sketch, 2))) return;
    if (!isPage) {
      if (File_AccumulateError(&result, ReadScriptGivens(stream, *info, sketch, keepGivenForms))) return;
      // The first pass stops at the givens key, which is not optional. A tool's comment is written
      // after the givens, so a second pass is needed to reach it.
      if (File_AccumulateError(&result, ReadSketchOptionalTriples(stream, info, isPage, sketch, 2))) return;
    }
    uint32_t key = 0;
    const int32_t end = File_SkipTriple(stream, &key);
    if (end) {
      File_AccumulateError(&result, end);
      return;
    }
    if (key != (isPage ? kPageBodyEndKey : kToolBodyEndKey)) File_AccumulateError(&result, kFileErr_Malformed);
  };
  run();
  Font_TerminateFontIOForWriting();
  // The map serves the selection, the marked coordinate system and the givens, so it is freed only
  // after the lambda has ended, whichever way it ended.
  SkFile_FreeObjectMap();
  return result;
}

}  // namespace

// Numbers the objects in list order, then has StreamSketch write them. An index of 0 means not yet
// reached, which is why a first pass clears them all before the second assigns any.
int32_t SaveSketch(StreamID stream, Sketch* sketch, int32_t isPage, int32_t clearChanged, int32_t format,
                   MemRef tracker) {
  const ActiveSketch active(sketch);
  Porvane_Assert(!(isPage && clearChanged && format != kDocFormat_Current), 1,
                 "SaveSketch(): You shouldn't be clearing the sketch's dirtyFlag if you're saving as a historic version.");
  int32_t result = 0;
  int32_t count = 0;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    GObj_SetSaveIndex(g, 0);
    ++count;
  }
  // One entry more than there are objects, because the table counts from 1 as the save indexes do
  // and slot 0 stays unused.
  const MemRef table = GMem_NewHandle(static_cast<uint32_t>(sizeof(SaveTableEntry)) * static_cast<uint32_t>(count + 1),
                                      kGMemFlag_Clear, "skfile", 0);
  if (!table) return kFileErr_Memory;
  {
    // Held while the entries are used through a plain pointer, which has to stay valid through the
    // whole write. The scope ends before the handle is disposed.
    GMem_LockScope lock(table);
    auto* entries = GMem_Ptr<SaveTableEntry>(table);
    int32_t at = 0;
    const bool checkParents = format != kDocFormat_Sibling;
    for (GObj g = sketch->objectListHead; g && at < count; g = GObj_Deref(g)->nextInSketch) {
      Porvane_Assert(GObj_GetSaveIndex(g) == 0, 1, "sketch: SaveGObj can't save a gobj twice.");
      // A parent must stand before its child in the list, and so have an index by now. A breach is
      // only reported; the save goes on. The sibling format omits the check.
      if (checkParents && GObj_Deref(g)->relation != Free_C) {
        WebShortType n = 0;
        const WebCell* parents = Web_GetThreadCellsAndLength(GObj_Deref(g)->parents, &n);
        for (WebShortType k = 0; k < n; ++k)
          if (!parents[k] || GObj_GetSaveIndex(static_cast<GObj>(parents[k])) == 0) {
            Porvane_Assert(0, 1, "sketch found a gobj not ready to save.");
            break;
          }
      }
      entries[++at].object = g;
      GObj_SetSaveIndex(g, static_cast<uint32_t>(at));
    }
    Porvane_Assert(at == count, 1, "skfile: SaveSketch failed to write all gobjs in one pass.");
    sketch->header.objectCountAtLastSave = at;
    if (!File_AccumulateError(&result, Font_InitializeFontIOForWriting(entries, at))) {
      File_AccumulateError(&result, StreamSketch(stream, sketch, isPage, format, tracker, entries, at));
      Font_TerminateFontIOForWriting();
    }
  }
  GMem_DisposeHandle(table);
  // Only a save with no complaint at all marks the page as saved. If text was lost or an object
  // left out, the result is non-zero and the page still counts as changed.
  if (clearChanged && result == 0) sketch->undoStepAtLastSave = sketch->undoHead;
  return result;
}

int32_t SaveSketchPage(StreamID stream, Sketch* page, int32_t clearChanged, MemRef tracker, int32_t format) {
  return SaveSketch(stream, page, 1, clearChanged, format, tracker);
}

int32_t SaveScript(StreamID stream, Sketch* script, MemRef tracker, int32_t format) {
  // A comment being typed in the script view is part of the tool that is saved.
  ScriptView_StoreEditedComment(script);
  // A tool is saved without touching its undo mark, since clearChanged is 0.
  return SaveSketch(stream, script, 0, 0, format, tracker);
}

// Reads a body without its header; the caller must have filled sketch->header first, because the
// object count is taken from there.
int32_t LoadSketch(StreamID stream, Sketch* sketch, int32_t isPage, const ArchiveVersionInfo* info, MemRef tracker,
                   int32_t keepGivenForms) {
  int32_t objects = 0;
  return LoadSketchBody(stream, sketch, isPage, info, tracker, keepGivenForms, &objects);
}

int32_t LoadSketchOrScript(StreamID stream, Sketch** outSketch, Book* book, void* document, int32_t singleComponent,
                           const ArchiveVersionInfo* info, MemRef tracker, int32_t keepGivenForms) {
  *outSketch = nullptr;
  // A file with a single component is read as a page, whatever type its version info names.
  const bool isPage = singleComponent || info->componentType == kBookComponent_Page;
  Porvane_Assert(!SkFile_BufferInUse(), 2, "LoadSketchOrScript() called with non-nil gBuffer.");
  Porvane_Assert(!(singleComponent && !isPage), 2, "LoadSoS() called with ScriptComponent and Version3!");
  // Versions come from the document's headers; the archives can name none beyond these.
  if (info->componentVersion < 0 || info->componentVersion >= kUnsetArchiveVersion || info->fileVersion < 0 ||
      info->fileVersion >= kUnsetArchiveVersion)
    return kFileErr_Malformed;
  // Taken before the sketch is made, so that the comparison near the end also covers refusals
  // during its creation.
  const uint32_t refusals = GMem_GetRefusalCount();
  Sketch* sketch = Sketch_New(0, book);
  if (!sketch) return kFileErr_Memory;
  // Set before the body is read, so a preference triple in the body still has the last word.
  if (info->fileVersion < 5) sketch->header.prefs.italicLabels = 0;
  sketch->frontEndDocument = document;
  int32_t result = 0;
  {
    const ActiveSketch active(sketch);
    result = SkFile_AllocateBuffer("skfiles:LoadSketch");
    // Nothing writes the stream while its body is read.
    File_BeginReadingStream(stream);
    // Put back after the read on success and failure alike. Even when the buffer was refused, the
    // code runs through the restoring steps and skips only the reading.
    const int32_t savedSource = sketch->newGObjSource;
    Porvane_Assert(isPage || info->componentType == kBookComponent_Script, 1,
                   "LoadSketch() setting the incorrect newGObjSource for this component.");
    sketch->newGObjSource = isPage ? kGObjSource_LoadingSketch : kGObjSource_LoadingScript;
    // Readers of the records take a page's rules unless the component is a tool.
    ArchiveVersionInfo bodyInfo = *info;
    bodyInfo.componentType = isPage ? kBookComponent_Page : kBookComponent_Script;
    if (!result && singleComponent) {
      result = V3_LoadFile(stream, sketch, book, tracker, &bodyInfo);
      // The old format lists objects in the order its writer kept: a child read ahead of a
      // parent would be computed from a parent not yet computed.
      if (!File_ErrorIsFatal(result)) DEBUG_CheckSketchOrder();
    } else if (!result) {
      File_AccumulateError(&result,
                           ReadBodyHeader(stream, sketch, isPage ? kPageBodyStartKey : kToolBodyStartKey, &bodyInfo));
      if (!File_ErrorIsFatal(result)) {
        int32_t objects = 0;
        // The body's result is kept apart because an end of stream means something else for a
        // page: with objects read it becomes kFileErr_UnknownObject, with none
        // kFileErr_UnknownComponent. For a tool it is passed on as it is.
        const int32_t body = LoadSketchBody(stream, sketch, isPage, &bodyInfo, tracker, keepGivenForms, &objects);
        // A page cut short keeps what was read of it.
        if (body == kFileErr_EndOfStream && isPage)
          File_AccumulateError(&result, objects > 0 ? kFileErr_UnknownObject : kFileErr_UnknownComponent);
        else
          File_AccumulateError(&result, body);
      }
    }
    // Runs while the sketch is still the active one, and only for pages; a tool is left as it was
    // read.
    if (!File_ErrorIsFatal(result) && isPage) Sketch_ReconstrainAndRedrawAll(0);
    // Memory refused anywhere in the read may have changed or left out anything, with or
    // without a word from the step that met it: such a sketch is not what the stream holds.
    if (GMem_GetRefusalCount() != refusals) File_AccumulateError(&result, kFileErr_Memory);
    sketch->newGObjSource = savedSource;
    File_EndReadingStream();
    SkFile_FreeBuffer();
  }
  if (File_ErrorIsFatal(result)) {
    // The book is detached before disposal, so the half-read sketch is disposed as one that
    // belongs to no book. The caller's pointer stays null.
    sketch->book = nullptr;
    Sketch_Dispose(sketch);
    return result;
  }
  // A sketch just loaded counts as saved: its undo position is the mark that later changes are
  // measured from.
  sketch->undoStepAtLastSave = sketch->undoHead;
  // A tool belongs to its script table, not to the book.
  if (!isPage) sketch->book = nullptr;
  *outSketch = sketch;
  // This may be non-zero together with a usable sketch, when something was lost but nothing fatal
  // happened. Callers learn from the pointer whether there is a sketch, and then own it.
  return result;
}
