// The shared machinery of archive conversions. A request lives on its caller's stack for one
// conversion or a size request followed by one; the utilities keep no state between calls.
// The contract checks are fatal: a request that breaks them is a programming error, whereas
// damaged document data arrives as sizes and bytes and is answered with result codes.
#include "books/archive_request.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_archive.h"

namespace {

// Carries out archive requests, which move one piece of data between a live (intrinsic) object, an
// internal image and an external image. A request is initialised, filled in, and then checked by
// DEBUG_ValidateArchiveRequest before a utility acts on it. GenericArchiveUtil handles fixed-size
// blocks through a converter callback, while ArchiveNGReadWriteUtil drives one read/write
// procedure that can also measure its data. Both find live data through
// IntrinsicArchiveOffset_UTIL and gather result codes with File_AccumulateError. Sizes of -1 mean
// that the size is not known.
constexpr int32_t kPaddedSourceBytes = 256;

// Each field has to lie below its unset value, so one field left as
// DEBUG_InitializeNewArchiveRequest set it makes the whole version count as missing.
bool HasVersionInfo(const ArchiveSpec& side) {
  const ArchiveVersionInfo& v = side.info.version;
  return v.componentType < kUnsetComponentType && v.componentVersion < kUnsetArchiveVersion &&
         v.fileVersion < kUnsetArchiveVersion;
}

// An expected size of 0 switches the check off, and a negative known size means none was given:
// (24, 0) and (-1, 16) pass, (12, 16) differs.
bool SizeDiffers(int32_t known, int32_t expected) { return expected != 0 && known >= 0 && known != expected; }

}  // namespace

// Fills the request with values the validator can recognise as not set. The sizes start at 0, not
// -1, so a size request must still set the destination size to -1. advancePtrs is not set here and
// has to be given by the caller.
void DEBUG_InitializeNewArchiveRequest(ArchiveRequest* request) {
  request->iRequest = kArchiveOp_Unset;
  for (ArchiveSpec* side : {&request->iSource, &request->oDest}) {
    side->archiveType = kArchive_Unset;
    side->size = 0;
    side->data.intrinsicType = -1;
    side->info.version.componentType = kUnsetComponentType;
    side->info.version.componentVersion = kUnsetArchiveVersion;
    side->info.version.fileVersion = kUnsetArchiveVersion;
  }
  request->marker = kArchiveRequestMarker;
}

// Checks run from the general to the specific, starting with the marker, since the other fields
// mean nothing in a request that was never initialised. A size argument of 0 tells it not to
// compare that form's size. With forNGArchiver set, swaps, pointer advancing and some pairs of
// forms are refused as well.
void DEBUG_ValidateArchiveRequest(const ArchiveRequest* request, int32_t intrinsicSize, int32_t internalSize,
                                  int32_t externalSize, int forNGArchiver) {
  const ArchiveSpec& src = request->iSource;
  const ArchiveSpec& dst = request->oDest;
  const auto fail = [](bool broken, const char* message) { Porvane_Assert(!broken, 2, message); };
  fail(request->marker != kArchiveRequestMarker,
       "DEBUG_ValidateArchiveRequest(): Caller failed to call DEBUG_InitializeNewArchiveRequest()");
  fail(request->iRequest < kArchiveOp_Convert || request->iRequest > kArchiveOp_Swap,
       "DEBUG_ValidateArchiveRequest(): Caller provided an unknown iRequest.");
  fail(dst.archiveType < kArchive_Intrinsic || dst.archiveType > kArchive_External,
       "DEBUG_ValidateArchiveRequest(): Caller provided an unknown oDest archiveType.");
  fail(src.archiveType < kArchive_Intrinsic || src.archiveType > kArchive_External,
       "DEBUG_ValidateArchiveRequest(): Caller provided an unknown iSource archiveType.");
  if (src.archiveType == kArchive_External && !HasVersionInfo(src))
    fail(true, "DEBUG_ValidateArchiveRequest(): Caller not providing external source version info!");
  else if (dst.archiveType == kArchive_External && !HasVersionInfo(dst))
    fail(true, "DEBUG_ValidateArchiveRequest(): Caller not providing external dest version info!");
  fail(src.archiveType == kArchive_External && src.size == -1,
       "DEBUG_ValidateArchiveRequest(): Caller not providing external source size!");
  fail(src.archiveType == kArchive_Intrinsic && SizeDiffers(src.size, intrinsicSize),
       "DEBUG_ValidateArchiveRequest(): Caller provided incorrect Intrinsic source size.");
  fail(src.archiveType == kArchive_Internal && SizeDiffers(src.size, internalSize),
       "DEBUG_ValidateArchiveRequest(): Caller provided incorrect Internal source size.");
  // A size request must arrive with the destination size unknown, as finding it is the point of
  // the call; every other request has a given size compared with the expected one.
  if (request->iRequest == kArchiveOp_SizeDest) {
    fail(dst.size != -1, "DEBUG_ValidateArchiveRequest(): Caller provided a dest size on a sizeDest call!");
  } else {
    fail(dst.archiveType == kArchive_External && SizeDiffers(dst.size, externalSize),
         "DEBUG_ValidateArchiveRequest(): Caller provided incorrect external dest size!");
    fail(dst.archiveType == kArchive_Intrinsic && SizeDiffers(dst.size, intrinsicSize),
         "DEBUG_ValidateArchiveRequest(): Caller provided incorrect Intrinsic dest size.");
    fail(dst.archiveType == kArchive_Internal && SizeDiffers(dst.size, internalSize),
         "DEBUG_ValidateArchiveRequest(): Caller provided incorrect Internal dest size.");
  }
  if (!forNGArchiver) return;
  fail(request->iRequest == kArchiveOp_Swap, "DEBUG_ValidateArchiveRequest(): Swap not supported by NGArchives.");
  fail(request->advancePtrs != 0, "DEBUG_ValidateArchiveRequest(): AdvancePtrs not supported by NGArchives.");
  const int32_t s = src.archiveType, d = dst.archiveType;
  // Every allowed pair has the internal form on one side, so going from a live object to an
  // external image takes two requests.
  const bool allowed = (s == kArchive_Intrinsic && d == kArchive_Internal) ||
                       (s == kArchive_Internal && (d == kArchive_Intrinsic || d == kArchive_External)) ||
                       (s == kArchive_External && d == kArchive_Internal);
  fail(!allowed,
       "DEBUG_ValidateArchiveRequest(): Caller requesting illegal source/destination pair for NGArchivers.");
}

// Turns the reference of a live side into a byte pointer. The field offset is applied only to the
// two kinds that name a field within a block; for plain addresses and NG archives the reference
// already stands for the data itself, and the offset is ignored.
uint8_t* IntrinsicArchiveOffset_UTIL(const ArchiveSpec* side, int32_t fieldOffset) {
  Porvane_Assert(side->archiveType == kArchive_Intrinsic, 2,
                 "IntrinsicArchiveOffset_UTIL() passed a non-intrinsic archive.");
  const uintptr_t reference = side->info.reference;
  switch (side->data.intrinsicType) {
    case kIntrinsic_GObj:
    case kIntrinsic_Record:
      return GMem_Ptr<uint8_t>(static_cast<MemRef>(reference)) + fieldOffset;
    case kIntrinsic_Address:
    case kIntrinsic_Address7:
      return reinterpret_cast<uint8_t*>(reference);
    case kIntrinsic_NGArchive:
      return GMem_Ptr<uint8_t>(static_cast<MemRef>(reference));
    default:
      Porvane_Assert(0, 2, "IntrinsicArchiveOffset_UTIL() not yet prepared to handle this intrinsic archive type.");
      return nullptr;
  }
}

// Converts, swaps or sizes one fixed-size block. The internal image is a plain byte copy of the
// live field, which is why intrinsicSize is passed to the validator as the internal size; only
// external images go through the converter. Its third argument is 1 when reading an external image
// and 0 when writing one, and its last is the spec of the external side.
int32_t GenericArchiveUtil(ArchiveRequest* request, void* swapBuffer, int32_t fieldOffset, int32_t intrinsicSize,
                           int32_t externalSize, ArchiveBlockConverter converter) {
  DEBUG_ValidateArchiveRequest(request, 0, intrinsicSize, externalSize, 0);
  ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  const size_t bytes = static_cast<size_t>(intrinsicSize);
  if (request->iRequest == kArchiveOp_SizeDest) {
    Porvane_Assert(dst.archiveType != kArchive_Intrinsic, 2,
                   "GenericArchiveUtil: SizeDestBasedOnSource() not supported for dest intrinsic!");
    Porvane_Assert(request->advancePtrs == 0, 2,
                   "New API says we never advance on size requests, though old API let us. Revise or fix.");
    // The answer depends only on the destination's form; no data is looked at.
    dst.size = dst.archiveType == kArchive_External ? externalSize : intrinsicSize;
    return 0;
  }
  int32_t result = 0;
  if (request->iRequest == kArchiveOp_Swap) {
    Porvane_Assert(swapBuffer != nullptr, 2,
                   "archive: GenericArchiveUtil called to swap but with no swap buffer provided.");
    uint8_t* live = IntrinsicArchiveOffset_UTIL(&dst, fieldOffset);
    // Exchanges the live field with the source image by way of swapBuffer, which must hold at
    // least intrinsicSize bytes. Saving the live bytes first is essential, as the next copy
    // overwrites them.
    std::memcpy(swapBuffer, live, bytes);
    std::memcpy(live, src.data.address, bytes);
    std::memcpy(src.data.address, swapBuffer, bytes);
  } else {
    const auto readLength = [&] {
      // For an externalSize of 16, a source of 20 bytes reports newer data and one of 12 reports
      // missing data; exactly 16 reports neither. The conversion has been done in each case.
      if (src.size > externalSize) File_AccumulateError(&result, kArchiveErr_NewerData);
      if (src.size >= 0 && src.size < externalSize) File_AccumulateError(&result, kArchiveErr_DataMissing);
    };
    switch (src.archiveType) {
      case kArchive_Intrinsic: {
        const uint8_t* live = IntrinsicArchiveOffset_UTIL(&src, fieldOffset);
        if (dst.archiveType == kArchive_Internal)
          std::memcpy(dst.data.address, live, bytes);
        else if (dst.archiveType == kArchive_External)
          File_AccumulateError(&result, converter(dst.data.address, live, 0, &dst));
        else
          Porvane_Assert(0, 2, "GenericArchiveUtil():Unrecognized iDest.archiveType for Intrinsic source.");
        break;
      }
      case kArchive_Internal:
        if (dst.archiveType == kArchive_Intrinsic)
          std::memcpy(IntrinsicArchiveOffset_UTIL(&dst, fieldOffset), src.data.address, bytes);
        else if (dst.archiveType == kArchive_External)
          File_AccumulateError(&result, converter(dst.data.address, src.data.address, 0, &dst));
        else
          Porvane_Assert(0, 2, "GenericArchiveUtil():Unrecognized iDest.archiveType for Internal source.");
        break;
      case kArchive_External: {
        uint8_t* into = nullptr;
        if (dst.archiveType == kArchive_Internal) {
          into = dst.data.address;
        } else if (dst.archiveType == kArchive_Intrinsic) {
          into = IntrinsicArchiveOffset_UTIL(&dst, fieldOffset);
        } else {
          Porvane_Assert(0, 2, "GenericArchiveUtil():Unrecognized iDest.archiveType for External source.");
          break;
        }
        // A converter reads a whole external block: a shorter source (an older or damaged
        // document) is read from a zero-filled copy, and the converter still sees its size.
        if (src.size >= 0 && src.size < externalSize) {
          // Blocks of up to 256 bytes are padded on the stack, larger ones in a vector. With
          // externalSize 40 and a source of 24 bytes, bytes 24 to 39 read as zero.
          uint8_t small[kPaddedSourceBytes];
          std::vector<uint8_t> large;
          uint8_t* padded = small;
          if (externalSize > kPaddedSourceBytes) {
            large.resize(static_cast<size_t>(externalSize));
            padded = large.data();
          }
          std::memset(padded, 0, static_cast<size_t>(externalSize));
          if (src.size > 0) std::memcpy(padded, src.data.address, static_cast<size_t>(src.size));
          // Only this copy points at the padding. The request's own source address must survive,
          // because it may be advanced below.
          ArchiveSpec shortSource = src;
          shortSource.data.address = padded;
          File_AccumulateError(&result, converter(into, padded, 1, &shortSource));
        } else {
          File_AccumulateError(&result, converter(into, src.data.address, 1, &src));
        }
        readLength();
        break;
      }
      default:
        Porvane_Assert(0, 2, "GenericArchiveUtil():Unrecognized iSource.archiveType");
    }
  }
  // Steps past the full block whatever src.size says, so the caller can go straight on to the next
  // one. A live side is found by its reference and has nothing to advance.
  if (request->advancePtrs)
    for (ArchiveSpec* side : {&src, &dst})
      if (side->archiveType != kArchive_Intrinsic)
        side->data.address += side->archiveType == kArchive_External ? externalSize : intrinsicSize;
  return result;
}

// Runs a request through one procedure that can measure, read or write, chosen by its first
// argument. Measuring and writing take the version in the fourth argument, reading takes it in the
// last. Reads and writes count down the remaining bytes, and the leftover tells whether the sizes
// matched.
int32_t ArchiveNGReadWriteUtil(ArchiveRequest* request, ArchiveReadWriteFunc iReadWriteFunc, int32_t intrinsicSize,
                               int32_t fieldOffset) {
  DEBUG_ValidateArchiveRequest(request, intrinsicSize, 0, 0, 1);
  ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  if (request->iRequest == kArchiveOp_SizeDest) {
    if (dst.archiveType == kArchive_Intrinsic) {
      dst.size = intrinsicSize;
    } else if (src.size == -1) {
      int32_t size = 0;
      const int32_t result = iReadWriteFunc(kArchiveRW_Size, IntrinsicArchiveOffset_UTIL(&src, fieldOffset), &size,
                                            &dst.info.version, nullptr, nullptr, nullptr);
      dst.size = size;
      return result;
    } else {
      dst.size = src.size;
    }
    return 0;
  }
  Porvane_Assert(request->iRequest == kArchiveOp_Convert, 2, "ArchiveNGReadWriteUtil passed an unexpected request type.");
  if (request->iRequest != kArchiveOp_Convert) return 0;
  int32_t result = 0;
  // Internal and external images hold the same bytes for these archivers, so no procedure is
  // called. The copy is skipped for unequal sizes, which keeps it within both buffers.
  if (src.archiveType != kArchive_Intrinsic && dst.archiveType != kArchive_Intrinsic) {
    Porvane_Assert(src.size == dst.size, 2, "ArchiveNGReadWriteUtil expects internal and external sizes to be the same.");
    if (src.size == dst.size && src.size > 0)
      std::memcpy(dst.data.address, src.data.address, static_cast<size_t>(src.size));
    return 0;
  }
  if (dst.archiveType == kArchive_Intrinsic) {
    void* live = IntrinsicArchiveOffset_UTIL(&dst, fieldOffset);
    int32_t needed = 0;
    // Asks how many bytes the source's version needs, so a short image is reported before the read
    // is tried.
    File_AccumulateError(&result, iReadWriteFunc(kArchiveRW_Size, live, &needed, &src.info.version, nullptr, nullptr,
                                                 nullptr));
    if (src.size < needed) File_AccumulateError(&result, kArchiveErr_DataMissing);
    int32_t remaining = src.size;
    int32_t size = intrinsicSize;
    if (File_AccumulateError(&result, iReadWriteFunc(kArchiveRW_Read, live, &size, nullptr, src.data.address,
                                                     &remaining, &src.info.version)))
      return result;
    // Bytes the procedure did not consume are reported as newer data: a source of 30 bytes of
    // which 24 are read leaves 6.
    if (remaining != 0) File_AccumulateError(&result, kArchiveErr_NewerData);
    return result;
  }
  // The procedure has to use up exactly this room, so dst.size must be the true size, as a
  // preceding size request supplies it. Only a fatal result excuses a remainder.
  int32_t room = dst.size;
  int32_t size = intrinsicSize;
  File_AccumulateError(&result, iReadWriteFunc(kArchiveRW_Write, IntrinsicArchiveOffset_UTIL(&src, fieldOffset), &size,
                                               &dst.info.version, dst.data.address, &room, nullptr));
  Porvane_Assert(room == 0 || File_ErrorIsFatal(result), 2,
                 "ArchiveNGReadWriteUtil: iReadWriteFunc left some needed data unwritten");
  return result;
}

// Returns 1 when the caller must stop. With neededSize and expectedSize both 16, a source of 12
// bytes is malformed and stops, while one of 20 reports newer data and goes on. An expectedSize of
// 0 disables the second test, and sources that are not external pass unchecked. Unlike
// GenericArchiveUtil, nothing is padded.
int ArchiveRequest_CheckExternalReadSize(const ArchiveRequest* request, int32_t* result, int32_t neededSize,
                                         int32_t expectedSize) {
  const ArchiveSpec& src = request->iSource;
  if (src.archiveType != kArchive_External) return 0;
  if (src.size < neededSize) {
    File_AccumulateError(result, kArchiveErr_Malformed);
    return 1;
  }
  if (expectedSize != 0 && src.size > expectedSize) File_AccumulateError(result, kArchiveErr_NewerData);
  return 0;
}

int32_t ArchiveNGFixedReadWriteUtil(ArchiveRequest* request, ArchiveReadWriteFunc iReadWriteFunc,
                                    int32_t externalBytes, int32_t intrinsicSize, int32_t fieldOffset) {
  int32_t result = 0;
  // Needed and expected sizes are the same for a fixed layout. The check comes before the request
  // is validated or any byte is moved.
  if (ArchiveRequest_CheckExternalReadSize(request, &result, externalBytes, externalBytes)) return result;
  File_AccumulateError(&result, ArchiveNGReadWriteUtil(request, iReadWriteFunc, intrinsicSize, fieldOffset));
  return result;
}

// Works in chunks of up to 8 values, so 20 doubles go as 8, 8 and 4, and a count of 0 does
// nothing. Each chunk is held completely in values before the output is written, so source and
// destination may be the same address.
void Archive_ConvertDoubles(void* destination, const void* source, int32_t count, int32_t fromExternal) {
  // The internal side may be any byte buffer, so it is copied through aligned doubles.
  constexpr int32_t kChunk = 8;
  auto* out = static_cast<uint8_t*>(destination);
  const auto* in = static_cast<const uint8_t*>(source);
  for (int32_t done = 0; done < count; done += kChunk) {
    const int32_t n = count - done < kChunk ? count - done : kChunk;
    double values[kChunk];
    if (fromExternal) {
      Arch_ExternalToInternalFloats(values, in + 8 * done, n);
      std::memcpy(out + 8 * done, values, 8 * static_cast<size_t>(n));
    } else {
      std::memcpy(values, in + 8 * done, 8 * static_cast<size_t>(n));
      Arch_InternalToExternalFloats(out + 8 * done, values, n);
    }
  }
}

// The current flag matters only for format 2, and there only where the two rows differ: component
// type 0 gives 5 when it is set and 4 otherwise. A component type outside 0 to 5 gives 0, the same
// answer as for a component whose table entry is 0.
int32_t Component_GetComponentVersionForDocumentFormat(int32_t format, int32_t componentType, int32_t current) {
  // Rows: file, page, script, menu set, tool set, pictures.
  static const int32_t kFormat2Current[6] = {5, 4, 4, 1, 0, 5};
  static const int32_t kFormat2Minimum[6] = {4, 4, 4, 1, 0, 5};
  static const int32_t kFormat1[6] = {4, 4, 4, 0, 0, 0};
  static const int32_t kFormat0[6] = {1, 1, 0, 0, 0, 0};
  Porvane_AssertFormatted(format >= 0 && format <= 2, 2, format,
                          "Component_GetComponentVersionForDocumentFormat(%ld) passed unrecognized iDocFormat");
  if (componentType < 0 || componentType > 5) return 0;
  switch (format) {
    case 2:
      return current ? kFormat2Current[componentType] : kFormat2Minimum[componentType];
    case 1:
      return kFormat1[componentType];
    default:
      return kFormat0[componentType];
  }
}

// Initialising first sets the marker the validator looks for. Both sides are then replaced as a
// whole, unset values included, so the given specs must already carry the sizes and versions the
// request needs.
ArchiveRequest ArchiveRequest_Make(int32_t op, const ArchiveSpec& source, const ArchiveSpec& destination) {
  ArchiveRequest request;
  DEBUG_InitializeNewArchiveRequest(&request);
  request.iRequest = op;
  request.advancePtrs = 0;
  request.iSource = source;
  request.oDest = destination;
  return request;
}

// Describes an internal or external image. The bytes are not copied, so the buffer must outlive
// each request that uses the spec.
ArchiveSpec ArchiveSpec_Image(int32_t form, uint8_t* bytes, int32_t size, const ArchiveVersionInfo& version) {
  ArchiveSpec side{};
  side.archiveType = form;
  side.size = size;
  side.data.address = bytes;
  side.info.version = version;
  return side;
}
