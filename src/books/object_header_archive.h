// The header every stored object begins with: its relation, kind and genus, visibility,
// drawing order, opacity, line and point style, style flags and colour. In memory it is the
// first 48 bytes of the object's record; in a document it is the body of the object's header
// triple, 12, 16 or 28 bytes by the document's version. Older versions keep one line weight
// where the current one keeps the packed render style.
#pragma once

#include <cstdint>

#include "porvane/os/os_colors.h"

struct ArchiveRequest;
struct ArchiveSpec;

// The line and point style of an object: width 0-3, stroke 0-2, point style 0-3.
struct RenderStyle {
  int32_t width;
  int32_t stroke;
  int32_t pointStyle;
};

// The intrinsic header: the object record's first twelve words, in their order.
struct GObjHeader {
  int32_t relation;  // local ids
  int32_t traced;
  int32_t hidden;
  int32_t kind;
  int32_t genus;
  int32_t layerOrder;
  float opacity;
  RenderStyle style;
  int32_t styleFlags;
  OS_Color color;
};
constexpr int32_t kGObjHeaderArchiveBytes = 48;
static_assert(sizeof(GObjHeader) == kGObjHeaderArchiveBytes, "the header is twelve 32-bit words");

// External header sizes: file version 1, versions 2 to 4, version 5.
constexpr int32_t kGObjHeaderBytes_V1 = 12;
constexpr int32_t kGObjHeaderBytes_V4 = 16;
constexpr int32_t kGObjHeaderBytes_V5 = 28;

// The archive procedure of the header: sizes, swaps or converts it between the object's
// record (or an internal copy of its 48 bytes) and the external form of the side's version.
// An external source under 12 bytes gives 37; one longer than 28 adds 4; 12 or 16 bytes from
// an older document add 3.
int32_t GObj_GenericGeometryArchive(ArchiveRequest* request);
// The converter of the header. Reading (fromExternal 1, the source `external->size` bytes):
// 37 under 12 bytes; 12 when the relation, genus or kind is unknown to this version (the
// object is skipped); 4 when a value had to be replaced or the header is longer than 28.
// Writing (0): 13 when the object cannot be stored in the version, 5 when a value had to be
// replaced.
int32_t GObjArchConvert(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec* external);

// width | stroke << 4 | pointStyle << 8; a field of 16 or more warns.
uint16_t RenderStyleToUINT16(const RenderStyle* style);
// Unpacks the style, replacing a field out of range (width and point style 4 or more,
// stroke 3 or more) by its default; 1 when every field was in range and the value below
// 4096.
int RenderStyleFromUINT16(RenderStyle* style, uint16_t packed);
// The line weight of the older formats, 0-2.
int32_t RenderStyleTOFGX4LineWeight(const RenderStyle* style);
