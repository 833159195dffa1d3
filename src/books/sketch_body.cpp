// Page and tool bodies. Writing: the header triple (the sketch header with the count of
// objects written) and the end triple. Reading: the header, then every triple up to the end
// triple is passed over. Each body is read into a new sketch that is disposed again on a
// fatal result, so a damaged body never leaves a half-read sketch behind.
#include "books/sketch_body.h"

#include <cstring>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_draw.h"
#include "porvane/os/os_delay.h"
#include "sketch/sketch.h"
#include "sketch/sketch_archive.h"
#include "sketch/sketch_render.h"

namespace {

bool gReadingBody = false;

ArchiveSpec ExternalHeaderSpec(const ArchiveVersionInfo& info) {
  ArchiveSpec spec{};
  spec.archiveType = kArchive_External;
  spec.size = kSketchHeaderExternalBytes;
  spec.info.version = info;
  return spec;
}

int32_t StreamSketch(StreamID stream, Sketch* sketch, int32_t isPage, int32_t format, MemRef tracker) {
  ArchiveVersionInfo info{};
  Component_GetArchiveVersionFromDocumentFormat(&info, format);
  info.componentType = isPage ? kBookComponent_Page : kBookComponent_Script;
  info.componentVersion = Component_GetComponentVersionForDocumentFormat(format, info.componentType, 1);
  OS_Draw_SyncSketchWindowRect(sketch);
  int32_t result = 0;
  uint32_t position = 0;
  StreamGetPosition(stream, &position);
  if (!OS_UpdateUserDelayTracking(static_cast<int32_t>(position / 16), tracker)) return kFileErr_Cancelled;
  SketchArchiveHeader header = sketch->header;
  header.objectCountAtLastSave = 0;
  uint8_t bytes[kSketchHeaderExternalBytes];
  const ArchiveSpec spec = ExternalHeaderSpec(info);
  if (File_AccumulateError(&result, SketchArchConvert(bytes, &header, 0, &spec))) return result;
  if (File_AccumulateError(&result, StreamWriteTriple(stream, sizeof bytes, isPage ? kPageBodyStartKey : kToolBodyStartKey,
                                                      bytes)))
    return result;
  File_AccumulateError(&result, StreamWriteTriple(stream, 0, isPage ? kPageBodyEndKey : kToolBodyEndKey, nullptr));
  return result;
}

// Reads the header triple into the sketch: 37 when it is missing or short.
int32_t ReadBodyHeader(StreamID stream, Sketch* sketch, uint32_t startKey, const ArchiveVersionInfo* info) {
  uint32_t key = 0, size = 0, padded = 0;
  int32_t result = StreamReadTripleHeader(stream, &key, &size, &padded);
  if (result) return result == kFileErr_EndOfStream ? kFileErr_Malformed : result;
  if (key != startKey || size < kSketchHeaderExternalBytes) return kFileErr_Malformed;
  uint8_t bytes[kSketchHeaderExternalBytes];
  if ((result = StreamReadBytes(stream, bytes, sizeof bytes))) return kFileErr_Malformed;
  uint32_t position = 0, length = 0;
  StreamGetPosition(stream, &position);
  StreamGetLength(stream, &length);
  const uint32_t rest = padded - kSketchHeaderExternalBytes;
  if (rest > length - position) return kFileErr_Malformed;
  if (rest && (result = StreamSeekByte(stream, position + rest, 0))) return result;
  ArchiveSpec spec = ExternalHeaderSpec(*info);
  spec.size = static_cast<int32_t>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size);
  result = SketchArchConvert(&sketch->header, bytes, 1, &spec);
  return result;
}

// Passes over the body up to its end triple, which is read. A book record inside a body is
// damage; a body cut short gives 22.
int32_t LoadSketch(StreamID stream, uint32_t endKey) {
  for (;;) {
    uint32_t key = 0;
    const int32_t result = File_SkipTriple(stream, &key);
    if (result) return result;
    if (key == endKey) return 0;
    if (key >= kBookHeaderKey && key <= kComponentEndKey) return kFileErr_Malformed;
  }
}

}  // namespace

int32_t SaveSketch(StreamID stream, Sketch* sketch, int32_t isPage, int32_t clearChanged, int32_t format,
                   MemRef tracker) {
  Sketch* previous = nullptr;
  Sketch_activate(sketch, &previous);
  Porvane_Assert(!(isPage && clearChanged && format != kDocFormat_Current), 1,
                 "SaveSketch(): You shouldn't be clearing the sketch's dirtyFlag if you're saving as a historic version.");
  const int32_t result = StreamSketch(stream, sketch, isPage, format, tracker);
  if (clearChanged && result == 0) sketch->undoStepAtLastSave = sketch->undoHead;
  Sketch_activate(previous, nullptr);
  return result;
}

int32_t SaveSketchPage(StreamID stream, Sketch* page, int32_t clearChanged, MemRef tracker, int32_t format) {
  return SaveSketch(stream, page, 1, clearChanged, format, tracker);
}

int32_t SaveScript(StreamID stream, Sketch* script, MemRef tracker, int32_t format) {
  return SaveSketch(stream, script, 0, 0, format, tracker);
}

int32_t V3_LoadFile(StreamID, Sketch*, Book*, MemRef, const ArchiveVersionInfo*) {
  return kFileErr_UnreadableVersion;
}

int32_t LoadSketchOrScript(StreamID stream, Sketch** outSketch, Book* book, void* document, int32_t singleComponent,
                           const ArchiveVersionInfo* info, MemRef tracker, int32_t) {
  *outSketch = nullptr;
  const bool isPage = singleComponent || info->componentType == kBookComponent_Page;
  Porvane_Assert(!gReadingBody, 2, "LoadSketchOrScript() called with non-nil gBuffer.");
  Porvane_Assert(!(singleComponent && !isPage), 2, "LoadSoS() called with ScriptComponent and Version3!");
  Sketch* sketch = Sketch_New(0, book);
  if (!sketch) return kFileErr_Memory;
  if (info->fileVersion < 5) sketch->header.prefs.italicLabels = 0;
  sketch->frontEndDocument = document;
  Sketch* previous = nullptr;
  Sketch_activate(sketch, &previous);
  gReadingBody = true;
  const int32_t savedSource = sketch->newGObjSource;
  sketch->newGObjSource = isPage ? kGObjSource_LoadingSketch : kGObjSource_LoadingScript;
  int32_t result = 0;
  if (singleComponent) {
    result = V3_LoadFile(stream, sketch, book, tracker, info);
  } else {
    File_AccumulateError(&result, ReadBodyHeader(stream, sketch, isPage ? kPageBodyStartKey : kToolBodyStartKey, info));
    if (!File_ErrorIsFatal(result)) {
      const int32_t body = LoadSketch(stream, isPage ? kPageBodyEndKey : kToolBodyEndKey);
      // A page cut short keeps what was read of it; no object was read in this form.
      File_AccumulateError(&result, body == kFileErr_EndOfStream && isPage ? kFileErr_UnknownComponent : body);
    }
  }
  if (!File_ErrorIsFatal(result) && isPage) Sketch_ReconstrainAndRedrawAll(0);
  sketch->newGObjSource = savedSource;
  gReadingBody = false;
  Sketch_activate(previous, nullptr);
  if (File_ErrorIsFatal(result)) {
    sketch->book = nullptr;
    Sketch_Dispose(sketch);
    return result;
  }
  sketch->undoStepAtLastSave = sketch->undoHead;
  // A tool belongs to its script table, not to the book.
  if (!isPage) sketch->book = nullptr;
  *outSketch = sketch;
  return result;
}
