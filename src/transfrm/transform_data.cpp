/*
 * Holds the table that says what each transformation reads and keeps, and moves the kept amounts
 * between the live data thread, an internal image and external bytes. A row's mask decides which
 * records exist; their order is the same in each form, though their sizes differ. The pseudo
 * archiver checks header and length, then hands the bare records to the converter, which checks
 * nothing but units. Version-1 records carry no units, so those are filled in from the sketch, and
 * pixels from the preferred resolution.
 */
#include "transfrm/transform_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "books/archive_request.h"
#include "books/data_thread_archive.h"
#include "books/file_util.h"
#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "sketch/sketch.h"

// Type, parameter mask, parents (with the pre-image), data cells, version-1 data cells.
const TransformDescriptor gTransformDescriptors[kTransformDescriptorCount] = {
    {0, 0x200, 3, 0, 0, 0},     {0, 0x3000, 1, 12, 4, 0},  {0, 0x1100, 2, 6, 2, 0},  {0, 0x2080, 2, 6, 2, 0},
    {0, 0x180, 3, 0, 0, 0},     {0, 0x5400, 1, 14, 6, 0},  {0, 0x5008, 4, 6, 2, 0},  {0, 0x5000, 3, 6, 2, 0},
    {0, 0x5004, 2, 6, 2, 0},    {0, 0x25000, 2, 6, 2, 0},  {0, 0x4480, 2, 8, 4, 0},  {0, 0x4088, 5, 0, 0, 0},
    {0, 0x4080, 4, 0, 0, 0},    {0, 0x4084, 3, 0, 0, 0},   {0, 0x24080, 3, 0, 0, 0}, {1, 0x401, 2, 8, 4, 0},
    {1, 0x9, 5, 0, 0, 0},       {1, 0x1, 4, 0, 0, 0},      {1, 0x5, 3, 0, 0, 0},     {1, 0x20001, 3, 0, 0, 0},
    {2, 0x801, 2, 2, 2, 0},     {2, 0x41, 4, 0, 0, 0},     {2, 0x21, 5, 0, 0, 0},    {2, 0x11, 3, 0, 0, 0},
    {3, 0x2, 2, 0, 0, 0},       {1, 0x8000, 0, 2, 2, 0},   {4, 0, 0, 0, 0, 0},
};

namespace {

struct DataRecord {
  uint32_t bit;
  int32_t cells;
};
// The order here is the layout of the thread: a record starts where the cells of the earlier ones
// in the mask end. InitializeTransformers and ArchiveTransformDataThread step through the same
// order and sizes by their own arithmetic, so a change must be made there too.
constexpr DataRecord kDataRecords[] = {
    {kTransformParam_DataAngle, 8},
    {kTransformParam_DataRatio, 2},
    {kTransformParam_DataFirstDistance, 6},
    {kTransformParam_DataSecondDistance, 6},
};

}  // namespace

// An index outside the table gives 0, so a test of any bit fails and the table is not read.
uint32_t Transform_ParameterMask(int32_t transformIndex) {
  return transformIndex >= 0 && transformIndex < kTransformDescriptorCount ? gTransformDescriptors[transformIndex].mask
                                                                           : 0;
}

// Adds up the cells of the records before the one asked for. Row 5 has mask 0x5400, an angle and a
// first distance: the angle starts at cell 0, the distance at cell 8. dataBit must be a single
// bit; a combination matches no record and gives -1.
int32_t Transform_DataRecordCell(int32_t transformIndex, uint32_t dataBit) {
  const uint32_t mask = Transform_ParameterMask(transformIndex);
  if (!(mask & dataBit)) return -1;
  int32_t cell = 0;
  for (const DataRecord& r : kDataRecords) {
    if (r.bit == dataBit) return cell;
    if (mask & r.bit) cell += r.cells;
  }
  return -1;
}

namespace {

// The double at the cell, or false when the thread is too short to hold it.
bool CellDouble(const WebCell* cells, WebShortType length, int32_t cell, double* value) {
  // A double spans two cells, and the -1 given for an absent record is refused here too.
  if (cell < 0 || cell + 2 > length) return false;
  *value = Native_GetDouble(cells + cell);
  return true;
}

}  // namespace

// Compares the slots that InitializeTransformers reads, by exact equality. A difference in the
// last bit makes two threads different, and a thread too short for a slot, or with a NaN in it,
// equals nothing, itself included.
int TransformDataThreadsEquivalent(int32_t transformIndex, WebThread a, WebThread b) {
  const uint32_t mask = Transform_ParameterMask(transformIndex);
  Porvane_Assert((mask & kTransformParam_DataMask) != 0, 2,
                 "TransformDataThreadsEquivalent() called on a transformIndex that defines no data!");
  WebShortType lengthA = 0, lengthB = 0;
  const WebCell* cellsA = Web_GetThreadCellsAndLength(a, &lengthA);
  const WebCell* cellsB = Web_GetThreadCellsAndLength(b, &lengthB);
  // What the transformation does, not how its amounts were entered: the stored angle and
  // its unit, and a distance's user value and unit, are left out.
  const auto same = [&](int32_t cell) {
    double x = 0, y = 0;
    return CellDouble(cellsA, lengthA, cell, &x) && CellDouble(cellsB, lengthB, cell, &y) && x == y;
  };
  if (mask & kTransformParam_DataAngle) {
    const int32_t cell = Transform_DataRecordCell(transformIndex, kTransformParam_DataAngle);
    if (!same(cell) || !same(cell + 2)) return 0;
  }
  for (const uint32_t bit : {kTransformParam_DataRatio, kTransformParam_DataFirstDistance,
                             kTransformParam_DataSecondDistance})
    if ((mask & bit) && !same(Transform_DataRecordCell(transformIndex, bit))) return 0;
  return 1;
}

namespace {

constexpr int32_t kCellBytes = 4;
constexpr int32_t kMaxDataBytes = 64;  // the largest record set is 14 cells
// In memory an angle record is three doubles, the unit and a zero word, and a distance record two
// doubles, the unit and a zero word. Current external records drop the zero word; version-1 ones
// keep only the sine and cosine slots, or one length.
constexpr int32_t kAngleRecordBytes = 32, kExternalAngleBytes = 28, kVersion1AngleBytes = 16;
constexpr int32_t kDistanceRecordBytes = 24, kExternalDistanceBytes = 20, kVersion1DistanceBytes = 8;
constexpr int32_t kRatioBytes = 8;
constexpr int32_t kOldestComponentVersion = 1;
constexpr double kOldDistanceUnitsPerInch = 96;

bool IsVersion1(const ArchiveSpec& side) { return side.info.version.componentVersion == kOldestComponentVersion; }

double GetExternalDouble(const uint8_t* p) {
  double v;
  Archive_ConvertDoubles(&v, p, 1, 1);
  return v;
}
void PutExternalDouble(uint8_t* p, double v) { Archive_ConvertDoubles(p, &v, 1, 0); }

// The relation whose row names the transformation; the rows with data name one each.
int32_t RelationOfIndex(int32_t transformIndex) {
  for (int32_t r = 0; r < kConstraintCount; ++r)
    if (gConstraintTable[r].transformIndex == transformIndex) return r;
  return kUnknownConstraint;
}

// A version-1 distance of the second amount of a translation by rectangular amounts was
// stored with y counting up.
bool StoredNegated(int32_t transformIndex, uint32_t bit) {
  return bit == kTransformParam_DataSecondDistance && (transformIndex == 1 || transformIndex == 3);
}

double PixelsPerInch() { return gPrefs.pixelsPerUnit[kDistanceUnit_Inches]; }

}  // namespace

// Rebuilds a whole angle record from the two slots version 1 kept. The slots are copied unchanged,
// so the map itself does not shift; the angle is derived for its value slot. The sine slot holds
// the negated sine: slots (-1, 0) give 90 degrees.
void TransformData_ConvertVector(double sineSlot, double cosineSlot, uint8_t* angleRecord) {
  // The angle whose slots these are: -atan2(sine slot, cosine slot).
  double theta;
  if (cosineSlot == 0) {
    theta = sineSlot > 0 ? -kGeomHalfPi : sineSlot < 0 ? kGeomHalfPi : 0;
  } else {
    theta = -std::atan(sineSlot / cosineSlot);
    // atan sees just the quotient, so a negative cosine needs half a turn added or taken away.
    // Slots (0.5, -0.866) give 30 degrees before this line and -150 after it; slots (0, -1) give
    // 180, not -180.
    if (cosineSlot < 0) theta += sineSlot <= 0 ? kGeomPi : -kGeomPi;
  }
  const int32_t unit = Sketch_GetAngleUnit();
  Native_PutDouble(angleRecord, sineSlot);
  Native_PutDouble(angleRecord + 8, cosineSlot);
  Native_PutDouble(angleRecord + 16, unit == kAngleUnit_Radians ? theta : theta * kGeomRadiansToDegrees);
  Native_Put32(angleRecord + 24, static_cast<uint32_t>(unit));
  Native_Put32(angleRecord + 28, 0);
}

// At 72 pixels per inch, 48 ninety-sixths become 36 pixels. The value slot is worked out from
// those pixels, so the two agree.
void TransformData_ConvertDistance(double ninetySixths, uint8_t* distanceRecord) {
  const double pixels = ninetySixths * PixelsPerInch() / kOldDistanceUnitsPerInch;
  const int32_t unit = Sketch_GetDistanceUnit();
  Native_PutDouble(distanceRecord, pixels);
  Native_PutDouble(distanceRecord + 8, PixelsToDistance_UTIL(&pixels, unit));
  Native_Put32(distanceRecord + 16, static_cast<uint32_t>(unit));
  Native_Put32(distanceRecord + 20, 0);
}

// Works on a distance record; no angle is involved. From a file at 96 pixels per inch to 72 in
// effect, 48 is read as 36, and writing 36 gives 48 again. Writing uses the pixels alone and drops
// the value and unit.
void TransformData_ConvertAngle(uint8_t** stored, WebCell** cells, int direction, int negate,
                                double filePixelsPerInch) {
  auto* record = reinterpret_cast<uint8_t*>(*cells);
  const double scale = PixelsPerInch() / (filePixelsPerInch > 0 ? filePixelsPerInch : kOldDistanceUnitsPerInch);
  const double sign = negate ? -1 : 1;
  if (direction) {
    const double pixels = sign * Native_GetDouble(*stored) * scale;
    const int32_t unit = Sketch_GetDistanceUnit();
    Native_PutDouble(record, pixels);
    Native_PutDouble(record + 8, PixelsToDistance_UTIL(&pixels, unit));
    Native_Put32(record + 16, static_cast<uint32_t>(unit));
    Native_Put32(record + 20, 0);
  } else {
    Native_PutDouble(*stored, sign * Native_GetDouble(record) / scale);
  }
  *stored += sizeof(double);
  *cells += kDistanceRecordBytes / kCellBytes;
}

// Walks the records with two offsets, io in the thread's layout and eo in the packed external one.
// For row 5 the first distance is at byte 32 in the thread, 28 in current external bytes and 16 in
// version 1. No length is checked, so the caller must have made sure of both buffers. A bad unit
// stops the walk with earlier records already written.
int32_t ArchiveTransformDataThread(uint8_t* destination, const uint8_t* source, int32_t transformIndex, int version1,
                                   int reading) {
  const uint32_t mask = Transform_ParameterMask(transformIndex);
  Porvane_Assert((mask & kTransformParam_DataMask) != 0, 2,
                 "ArchiveTransformDataThread: transformIndex should have no data.");
  uint8_t* internal = reading ? destination : nullptr;
  const uint8_t* internalIn = reading ? nullptr : source;
  const uint8_t* external = reading ? source : nullptr;
  uint8_t* externalOut = reading ? nullptr : destination;
  int32_t io = 0, eo = 0;
  if (mask & kTransformParam_DataAngle) {
    if (reading && version1) {
      TransformData_ConvertVector(GetExternalDouble(external), GetExternalDouble(external + 8), internal);
    } else if (reading) {
      const uint32_t unit = LE_Get32(external + 24);
      if (unit > kAngleUnit_DirectedDegrees) return kFileErr_Malformed;
      for (int32_t i = 0; i < 3; ++i) Native_PutDouble(internal + 8 * i, GetExternalDouble(external + 8 * i));
      Native_Put32(internal + 24, unit);
      Native_Put32(internal + 28, 0);
    } else {
      // Version 1 has no place for the angle's value and unit, so a later read derives them from
      // the slots: 370 degrees comes back as about 10.
      const int32_t doubles = version1 ? 2 : 3;
      for (int32_t i = 0; i < doubles; ++i) PutExternalDouble(externalOut + 8 * i, Native_GetDouble(internalIn + 8 * i));
      if (!version1) LE_Put32(externalOut + 24, Native_Get32(internalIn + 24));
    }
    io += kAngleRecordBytes;
    eo += version1 ? kVersion1AngleBytes : kExternalAngleBytes;
  }
  if (mask & kTransformParam_DataRatio) {
    if (reading) Native_PutDouble(internal + io, GetExternalDouble(external + eo));
    else PutExternalDouble(externalOut + eo, Native_GetDouble(internalIn + io));
    io += kRatioBytes;
    eo += kRatioBytes;
  }
  for (const uint32_t bit : {kTransformParam_DataFirstDistance, kTransformParam_DataSecondDistance}) {
    if (!(mask & bit)) continue;
    // The sign enters in the version-1 branches alone, both ways, so they undo each other: for row
    // 1 at 72 pixels per inch, a second distance of 36 pixels is written as -48 and read back as
    // 36.
    const double sign = StoredNegated(transformIndex, bit) ? -1 : 1;
    if (reading && version1) {
      TransformData_ConvertDistance(sign * GetExternalDouble(external + eo), internal + io);
    } else if (reading) {
      // The pixels follow from the value and its unit at the resolution in effect.
      const double value = GetExternalDouble(external + eo + 8);
      const uint32_t unit = LE_Get32(external + eo + 16);
      if (unit > kDistanceUnit_Inches) return kFileErr_Malformed;
      Native_PutDouble(internal + io, DistanceToPixels_UTIL(&value, static_cast<int32_t>(unit)));
      Native_PutDouble(internal + io + 8, value);
      Native_Put32(internal + io + 16, unit);
      Native_Put32(internal + io + 20, 0);
    } else if (version1) {
      PutExternalDouble(externalOut + eo, sign * Native_GetDouble(internalIn + io) * kOldDistanceUnitsPerInch / PixelsPerInch());
    } else {
      PutExternalDouble(externalOut + eo, Native_GetDouble(internalIn + io));
      PutExternalDouble(externalOut + eo + 8, Native_GetDouble(internalIn + io + 8));
      LE_Put32(externalOut + eo + 16, Native_Get32(internalIn + io + 16));
    }
    io += kDistanceRecordBytes;
    eo += version1 ? kVersion1DistanceBytes : kExternalDistanceBytes;
  }
  return 0;
}

// A sizing request depends on the row and the destination's form alone. A conversion first points
// records at the source's bare records, past any header, then writes the destination. Refusals
// over the relation or the length come before anything is written or allocated.
int32_t GenericTransformDataThreadPseudoArchiver(ArchiveRequest* request, int32_t transformIndex) {
  Porvane_Assert(transformIndex >= 0 && transformIndex < kTransformDescriptorCount &&
                     (gTransformDescriptors[transformIndex].mask & kTransformParam_DataMask) != 0,
                 2, "ArchiveTransformDataThread: transformIndex should have no data.");
  const TransformDescriptor& d = gTransformDescriptors[transformIndex];
  ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  const int32_t dataBytes = d.cells * kCellBytes;
  const auto externalBytes = [&d](const ArchiveSpec& side) {
    return (IsVersion1(side) ? d.version1Cells : d.cells) * kCellBytes;
  };
  if (request->iRequest == kArchiveOp_SizeDest) {
    switch (dst.archiveType) {
      case kArchive_Intrinsic: dst.size = dataBytes; break;
      case kArchive_Internal: dst.size = dataBytes + kDataThreadHeaderBytes; break;
      case kArchive_External: dst.size = externalBytes(dst) + kDataThreadHeaderBytes; break;
      default: Porvane_Assert(0, 2, "GenericTransformPseudoArchiver found an unknown request.");
    }
    return 0;
  }
  Porvane_Assert(request->iRequest == kArchiveOp_Convert, 2,
                 "GenericTransformPseudoArchiver found an unrecognized request.");
  const int32_t relation = RelationOfIndex(transformIndex);
  int32_t result = 0;

  // The source's records, checked against what this relation keeps.
  uint8_t live[kMaxDataBytes] = {};
  const uint8_t* records = nullptr;
  switch (src.archiveType) {
    case kArchive_Intrinsic: {
      const GObj gobj = static_cast<GObj>(src.info.reference);
      WebShortType length = 0;
      const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(gobj)->data, &length);
      Porvane_Assert(length == d.cells, 1, "GenericTransformDataThreadPseudoArchiver found a mismatch in the # of cells.");
      // live starts zeroed, so a missing or short thread is converted as zeros past its end; a
      // longer one is cut at the row's cells.
      if (cells) std::memcpy(live, cells, static_cast<size_t>(std::min<int32_t>(length, d.cells)) * kCellBytes);
      records = live;
      break;
    }
    case kArchive_Internal: {
      if (src.size >= 0 && src.size < dataBytes + kDataThreadHeaderBytes) return kFileErr_Malformed;
      uint16_t id = 0;
      std::memcpy(&id, src.data.address, sizeof id);
      if (id != relation) return kFileErr_Malformed;
      records = src.data.address + kDataThreadHeaderBytes;
      break;
    }
    case kArchive_External: {
      if (src.size < kDataThreadHeaderBytes) return kFileErr_Malformed;
      // Version 1 keeps the relation in one byte, since the next byte of its header holds the
      // record length; current documents use 16 bits.
      const uint16_t stored = IsVersion1(src) ? src.data.address[0] : LE_Get16(src.data.address);
      const int32_t local = Constraints_UniversalToLocal(stored);
      if (local == kUnknownConstraint) return kFileErr_UnknownObject;
      // Another relation's records, or fewer bytes than the records take, are not read.
      if (local != relation || src.size < externalBytes(src) + kDataThreadHeaderBytes) return kFileErr_Malformed;
      records = src.data.address + kDataThreadHeaderBytes;
      break;
    }
    default:
      Porvane_Assert(0, 2, "GenericTransformPseudoArchiver found an unknown request.");
      return kFileErr_Malformed;
  }

  const bool sourceExternal = src.archiveType == kArchive_External;
  const bool destinationExternal = dst.archiveType == kArchive_External;
  uint8_t converted[kMaxDataBytes] = {};
  const auto move = [&](uint8_t* out, int32_t outBytes) {
    if (sourceExternal != destinationExternal)
      return ArchiveTransformDataThread(out, records, transformIndex, IsVersion1(sourceExternal ? src : dst),
                                        sourceExternal);
    // Both images of one form; an external copy between versions takes what both hold.
    const int32_t bytes = sourceExternal ? std::min(outBytes, externalBytes(src)) : outBytes;
    std::memcpy(out, records, static_cast<size_t>(bytes));
    return 0;
  };
  if (dst.archiveType == kArchive_Intrinsic) {
    Porvane_Assert(dst.data.intrinsicType == kIntrinsic_DataThread && src.archiveType != kArchive_Intrinsic, 2,
                   "GenericTransformPseudoArchiver found the wrong destination type.");
    auto* place = reinterpret_cast<WebThread*>(dst.info.reference);
    Porvane_Assert(*place == kEmptyThread, 2, "GenericTransformPseudoArchiver found the data thread already allocated.");
    // Records are converted into a local buffer first, so a bad unit returns before a thread is
    // made. *place stays empty on that failure and on a failed allocation.
    if (File_AccumulateError(&result, move(converted, dataBytes))) return result;
    WebThread fresh = kEmptyThread;
    if (!Web_PreallocateThread(d.cells, d.cells, &fresh)) return kFileErr_Memory;
    std::memcpy(Web_GetThreadCells(fresh), converted, static_cast<size_t>(dataBytes));
    *place = fresh;
  } else {
    const int32_t room = destinationExternal ? externalBytes(dst) : dataBytes;
    Porvane_Assert(dst.size < 0 || (destinationExternal && IsVersion1(dst)) ||
                       dst.size >= room + kDataThreadHeaderBytes,
                   2, "GenericTransformDataThreadPseudoArchiver: internal/external dest not large enough.");
    uint8_t* out = dst.data.address;
    // The version-1 header gives one byte each to the relation and the record length; row 5 writes
    // 24 as its length.
    if (destinationExternal && IsVersion1(dst)) {
      out[0] = static_cast<uint8_t>(Constraints_LocalToUniversal(relation));
      out[1] = static_cast<uint8_t>(room);
      out[2] = out[3] = 0;
    } else if (destinationExternal) {
      LE_Put16(out, static_cast<uint16_t>(Constraints_LocalToUniversal(relation)));
      LE_Put16(out + 2, 0);
    } else {
      const uint16_t header[2] = {static_cast<uint16_t>(relation), 0};
      std::memcpy(out, header, sizeof header);
    }
    // Current external records can be shorter than their room: row 5 has 56 bytes and fills 48.
    // Clearing first keeps the last 8 at zero rather than whatever the buffer held.
    std::memset(out + kDataThreadHeaderBytes, 0, static_cast<size_t>(room));
    if (File_AccumulateError(&result, move(out + kDataThreadHeaderBytes, room))) return result;
    if (request->advancePtrs) dst.data.address += kDataThreadHeaderBytes + room;
  }
  // The source moves by its stated size, not by what was read, so trailing bytes are stepped over.
  // A live thread has no address to advance.
  if (request->advancePtrs && src.archiveType != kArchive_Intrinsic) src.data.address += src.size;
  return result;
}
