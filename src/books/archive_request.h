// Archive requests: the one record that drives every conversion of persistent data between
// its live (intrinsic) form, its internal byte image and its external form in a document,
// and the helpers every archive procedure shares: the contract check, the size check of an
// external source, the generic converter of fixed blocks, and the accumulation of results.
#pragma once

#include <cstdint>

#include "books/file_util.h"

// Operations.
constexpr int32_t kArchiveOp_Convert = 0;
constexpr int32_t kArchiveOp_SizeDest = 1;
constexpr int32_t kArchiveOp_Swap = 2;
constexpr int32_t kArchiveOp_Unset = 3;
// Forms of a side.
constexpr int32_t kArchive_Intrinsic = 0;
constexpr int32_t kArchive_Internal = 1;
constexpr int32_t kArchive_External = 2;
constexpr int32_t kArchive_Unset = 3;
// Intrinsic types: how the live data is found from the reference.
constexpr int32_t kIntrinsic_GObj = 0;        // an object's handle; its record plus the offset
constexpr int32_t kIntrinsic_Record = 1;      // another record's handle (a sketch); plus the offset
constexpr int32_t kIntrinsic_Address = 2;     // an address, the offset ignored
constexpr int32_t kIntrinsic_DataThread = 4;  // where a new web thread's offset goes
constexpr int32_t kIntrinsic_NGArchive = 5;   // a handle whose whole block is the data
constexpr int32_t kIntrinsic_Address7 = 7;    // an address, like 2
constexpr int32_t kIntrinsic_Label = 8;       // a label record
constexpr int32_t kArchiveRequestMarker = 0xBEEF;
constexpr int32_t kUnsetComponentType = 6;
constexpr int32_t kUnsetArchiveVersion = 5000;

// Result codes the archive procedures share.
constexpr int32_t kArchiveErr_DataMissing = kFileErr_DataMissing;
constexpr int32_t kArchiveErr_NewerData = kFileErr_NewerData;
constexpr int32_t kArchiveErr_PartlySaved = kFileErr_PartlySaved;
constexpr int32_t kArchiveErr_Malformed = kFileErr_Malformed;
constexpr int32_t kArchiveErr_Memory = kFileErr_Memory;

// The document, component and text versions of an internal or external side.
struct ArchiveVersionInfo {
  int32_t componentType;  // 0 file, 1 page, 2 script, 3 menu set, 4 tool set, 5 pictures; 6 unset
  int32_t characterEncoding;
  int32_t componentVersion;  // 1 is the oldest external form
  int32_t fileVersion;
};

// One side of a request.
struct ArchiveSpec {
  int32_t archiveType;  // kArchive_*
  int32_t size;         // bytes; -1 when not known
  union {
    uint8_t* address;       // internal and external: the byte image
    intptr_t intrinsicType; // intrinsic: kIntrinsic_*
  } data;
  union {
    uintptr_t reference;        // intrinsic: the handle or address the type names
    ArchiveVersionInfo version; // internal and external
  } info;
};

struct ArchiveRequest {
  int32_t iRequest;     // kArchiveOp_*
  int32_t advancePtrs;  // a finished conversion moves each non-intrinsic side past its bytes
  ArchiveSpec iSource;
  ArchiveSpec oDest;
  int32_t marker;
};

// Converts one fixed block towards the external form (fromExternal 0) or from it (1); the
// external side's spec gives its size and versions. Returns a result code.
using ArchiveBlockConverter = int32_t (*)(void* destination, const void* source, int32_t fromExternal,
                                          const ArchiveSpec* external);

// The modes of a field-by-field archive procedure.
constexpr int32_t kArchiveRW_Read = 0;   // the bytes into the live data
constexpr int32_t kArchiveRW_Size = 1;   // the byte count for a version
constexpr int32_t kArchiveRW_Write = 2;  // the live data into the bytes
// A kind's field-by-field archive. address is the live data (sizeInOut its size in modes 0
// and 2). Read: the bytes of the version sourceTail, *bytesRemaining of them, are read and
// the count is reduced by what was used. Size: *sizeInOut becomes the byte count for the
// version destinationTail. Write: the bytes for destinationTail are written, the room in
// *bytesRemaining reduced by what was written. Returns a result code.
using ArchiveReadWriteFunc = int32_t (*)(int32_t mode, void* address, int32_t* sizeInOut,
                                         const ArchiveVersionInfo* destinationTail, uint8_t* bytes,
                                         int32_t* bytesRemaining, const ArchiveVersionInfo* sourceTail);

// A request of the operation between the two sides, initialised, its pointers not advanced.
ArchiveRequest ArchiveRequest_Make(int32_t op, const ArchiveSpec& source, const ArchiveSpec& destination);
// An internal or external side over the bytes (null and -1 to be sized) of the versions.
ArchiveSpec ArchiveSpec_Image(int32_t form, uint8_t* bytes, int32_t size, const ArchiveVersionInfo& version);

// Makes a request ready to be filled: operation and both forms unset, sizes 0, data -1,
// versions unset, the marker set. advancePtrs and the encodings are left alone.
void DEBUG_InitializeNewArchiveRequest(ArchiveRequest* request);
// The contract of a request as a conversion utility receives it; every breach is fatal. A
// size of 0 is not checked; forNGArchiver adds the rules of kind archives (no swap, no
// advancing, only intrinsic<->internal and internal<->external).
void DEBUG_ValidateArchiveRequest(const ArchiveRequest* request, int32_t intrinsicSize, int32_t internalSize,
                                  int32_t externalSize, int forNGArchiver);
// The address of an intrinsic side's data at the field offset.
uint8_t* IntrinsicArchiveOffset_UTIL(const ArchiveSpec* side, int32_t fieldOffset);
// Sizes, swaps or converts a fixed block: intrinsic and internal forms are the bytes as in
// memory; the converter makes and reads the external form. A longer external source adds 4,
// a shorter one 3.
int32_t GenericArchiveUtil(ArchiveRequest* request, void* swapBuffer, int32_t fieldOffset, int32_t intrinsicSize,
                           int32_t externalSize, ArchiveBlockConverter converter);
// Sizes or converts data whose external form the procedure writes field by field. The
// internal form is the external bytes as they stand, so internal and external images are
// copied; only the steps to and from the live data (at fieldOffset of an intrinsic side, of
// intrinsicSize bytes) call the procedure. A source shorter than its version needs adds 3,
// bytes left unread add 4. No swap, no advancing, never intrinsic to external in one step.
int32_t ArchiveNGReadWriteUtil(ArchiveRequest* request, ArchiveReadWriteFunc iReadWriteFunc, int32_t intrinsicSize,
                               int32_t fieldOffset);
// For an external source: below neededSize adds 37 to *result and answers 1 (stop); above a
// non-zero expectedSize adds 4; answers 0 (go on). Other sources answer 0.
int ArchiveRequest_CheckExternalReadSize(const ArchiveRequest* request, int32_t* result, int32_t neededSize,
                                         int32_t expectedSize);
// ArchiveNGReadWriteUtil of data whose external form is always externalBytes long: a shorter
// external source answers 37 without reading, a longer one adds 4.
int32_t ArchiveNGFixedReadWriteUtil(ArchiveRequest* request, ArchiveReadWriteFunc iReadWriteFunc,
                                    int32_t externalBytes, int32_t intrinsicSize, int32_t fieldOffset);

// Converts count doubles between the internal form (as in memory, any alignment) and the
// external form (little-endian IEEE 754): towards the external form when fromExternal is 0.
void Archive_ConvertDoubles(void* destination, const void* source, int32_t count, int32_t fromExternal);

// The component version written (current 1) or the lowest one read (current 0) for a
// component type in document format 0, 1 or 2. Fatal for another format.
int32_t Component_GetComponentVersionForDocumentFormat(int32_t format, int32_t componentType, int32_t current);
