// The sketch header written and read field by field, little-endian; the internal form is the
// record's header bytes as they are in memory.
#include "sketch/sketch_archive.h"

#include <cstring>

#include "books/book.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kDocumentFormatCurrent = 2;
constexpr int32_t kComponentPage = 1;
constexpr int32_t kComponentScript = 2;
constexpr int32_t kUnitCodes = 3;

// The cast restores the sign: bytes FE FF combine to 65534 and come back as -2, so window edges
// left of or above the origin survive.
int16_t GetS16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The top byte is widened to unsigned before its shift, because 0x80 or more shifted by 24 would
// not fit in a signed int.
int32_t GetS32(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
// Only the low 16 bits are stored. A coordinate of -2, cast to 65534 by the caller, goes out as FE
// FF, which GetS16 reads back as -2.
void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void PutS32(uint8_t* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// Reads fixed offsets up to byte 27 without bounds checks, so the caller must have made sure of 36
// bytes. Of the preferences it sets only the fade speed and the two unit codes; anything else in
// prefs keeps what the destination held.
int32_t ReadHeader(SketchArchiveHeader* header, const uint8_t* in, const ArchiveSpec* external) {
  header->windowFrame.left = GetS16(in + 4);
  header->windowFrame.top = GetS16(in + 6);
  header->prefs.traceFading = GetU16(in + 20);
  const uint16_t angle = GetU16(in + 16);
  const uint16_t distance = GetU16(in + 18);
  // Codes 0 to 2 are accepted. Since they are read unsigned, one test is enough: a stored FF FF is
  // 65535 and falls back to the default. Unlike writing, reading does not report the replacement
  // in its result.
  header->prefs.angleUnit = angle < kUnitCodes ? angle : kAngleUnit_Radians;
  header->prefs.distanceUnit = distance < kUnitCodes ? distance : kDistanceUnit_Centimeters;
  if (external->info.version.componentVersion == 1) {
    header->windowFrame.right = GetS16(in + 8);
    header->windowFrame.bottom = GetS16(in + 10);
    // A width of 0 means the book has no window size yet, so the first version 1 header read
    // supplies it and later ones leave it alone. A frame from left 10 to right 650 gives a width
    // of 640.
    if (gBook && gBook->windowSize.width == 0)
      gBook->windowSize = BookWindowSize{static_cast<int16_t>(header->windowFrame.right - header->windowFrame.left),
                                         static_cast<int16_t>(header->windowFrame.bottom - header->windowFrame.top)};
    header->pageID = 0;
    header->snapToGrid = 0;
  } else {
    // The book must have its window size before this runs: left 10 and width 640 give right 650.
    // With no current book, right and bottom are left as the destination had them.
    if (gBook) {
      Porvane_Assert(gBook->windowSize.width != 0, 1, "SketchArchConvert found a file with 0 windowSize.");
      header->windowFrame.right = static_cast<INT_Coord>(header->windowFrame.left + gBook->windowSize.width);
      header->windowFrame.bottom = static_cast<INT_Coord>(header->windowFrame.top + gBook->windowSize.height);
    }
    header->pageID = GetS16(in + 8);
    // Only bit 0 is the flag; the other bits of the word are dropped, so the field is 0 or 1.
    header->snapToGrid = static_cast<int16_t>(GetU16(in + 10) & 1);
  }
  header->objectCountAtLastSave = GetS32(in + 24);
  // The extra bytes of a longer header are ignored, and every field has been converted by the time
  // 4 is returned.
  return external->size > kSketchHeaderExternalBytes ? 4 : 0;
}

int32_t WriteHeader(uint8_t* out, const SketchArchiveHeader* header, const ArchiveSpec* external) {
  const ArchiveVersionInfo& version = external->info.version;
  Porvane_Assert(version.componentVersion <= Component_GetComponentVersionForDocumentFormat(
                                                 kDocumentFormatCurrent, version.componentType, 1),
                 2, "SketchArchConvert can't write a later version than the current version.");
  // Starting from zeros makes every offset without a Put call below go out as 0 rather than as
  // stray memory.
  uint8_t bytes[kSketchHeaderExternalBytes] = {};
  PutU16(bytes + 4, static_cast<uint16_t>(header->windowFrame.left));
  PutU16(bytes + 6, static_cast<uint16_t>(header->windowFrame.top));
  // A unit code the format cannot hold is written as the default and reported.
  const bool angleOk = header->prefs.angleUnit >= 0 && header->prefs.angleUnit < kUnitCodes;
  const bool distanceOk = header->prefs.distanceUnit >= 0 && header->prefs.distanceUnit < kUnitCodes;
  PutU16(bytes + 16, angleOk ? static_cast<uint32_t>(header->prefs.angleUnit) : kAngleUnit_Radians);
  PutU16(bytes + 18, distanceOk ? static_cast<uint32_t>(header->prefs.distanceUnit) : kDistanceUnit_Centimeters);
  // Version 1 has no place for the page ID or the snap flag. Its right and bottom come from the
  // book's window size, not from the header's own frame, so a current book is required.
  if (version.componentVersion == 1) {
    Porvane_Assert(gBook != nullptr, 2, "SketchArchConvert can't find the book to which this sketch belongs.");
    PutU16(bytes + 8, static_cast<uint16_t>(header->windowFrame.left + gBook->windowSize.width));
    PutU16(bytes + 10, static_cast<uint16_t>(header->windowFrame.top + gBook->windowSize.height));
  } else {
    PutU16(bytes + 8, static_cast<uint16_t>(header->pageID));
    PutU16(bytes + 10, header->snapToGrid ? 1 : 0);
  }
  PutS32(bytes + 24, header->objectCountAtLastSave);
  std::memcpy(out, bytes, sizeof bytes);
  // The bytes have already been copied out here, so an answer of 5 still leaves a complete header
  // with the default unit in it.
  return angleOk && distanceOk ? 0 : kArchiveErr_PartlySaved;
}

}  // namespace

// The direction decides which pointer is the record and which the bytes, while external describes
// the byte side both ways. Sketch_ArchiveHeader hands this function to GenericArchiveUtil as its
// converter.
int32_t SketchArchConvert(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec* external) {
  Porvane_Assert(external->archiveType == kArchive_External, 2, "SketchArchConvert called without a proper external target.");
  const int32_t component = external->info.version.componentType;
  Porvane_Assert(component == kComponentPage || component == kComponentScript, 2,
                 "SketchArchConvert only handles sketches and scripts.");
  if (fromExternal) {
    Porvane_Assert(external->size == kSketchHeaderExternalBytes, 1,
                   "FYI: SketchArchConvert() handed an external archive that's not the right size. This means the data "
                   "source is likely corrupt, unless a later version has extended sketch data!.");
    if (external->size < kSketchHeaderExternalBytes) return kArchiveErr_Malformed;
    return ReadHeader(static_cast<SketchArchiveHeader*>(destination), static_cast<const uint8_t*>(source), external);
  }
  return WriteHeader(static_cast<uint8_t*>(destination), static_cast<const SketchArchiveHeader*>(source), external);
}

int32_t Sketch_ArchiveHeader(ArchiveRequest* request) {
  // This is the in-memory size and follows the struct's layout, so a new field changes the
  // internal form at once. The external form stays at 36 bytes until ReadHeader and WriteHeader
  // give the field an offset.
  constexpr int32_t kHeaderBytes = static_cast<int32_t>(sizeof(SketchArchiveHeader));
  DEBUG_ValidateArchiveRequest(request, kHeaderBytes, kHeaderBytes, kSketchHeaderExternalBytes, 0);
  int32_t result = 0;
  if (ArchiveRequest_CheckExternalReadSize(request, &result, kSketchHeaderExternalBytes, kSketchHeaderExternalBytes))
    return result;
  File_AccumulateError(&result, GenericArchiveUtil(request, nullptr, 0, kHeaderBytes, kSketchHeaderExternalBytes,
                                                   SketchArchConvert));
  return result;
}
