// The object header archive. Reading trusts nothing in the bytes: ids go through the
// universal maps, every field outside its range is replaced (and the header reported as
// changed), and no field is read beyond the size of the source.
#include "books/object_header_archive.h"

#include <cmath>
#include <cstring>

#include "books/archive_fields.h"
#include "books/archive_request.h"
#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"

namespace {

// Bounds the hidden field: ReadHeader turns 5 and above into 1, and WriteHeader does the same only
// for file version 1.
constexpr int32_t kHighestHidden = 4;
// Also the last index of kWeightStyles, so a stored weight has to be held to it before the lookup.
constexpr int32_t kMaxLineWeight = 2;
// Marks a kind that cannot be written. WriteHeader gives it to a kind outside the table and
// refuses the object when it meets it.
constexpr int32_t kUnstorableKindId = 21;
constexpr int32_t kOldestVersion = 1;
constexpr int32_t kLastWeightFileVersion = 4;
// The layer order given to a header of less than 24 bytes, which ends before that field.
constexpr int32_t kUnplacedLayerOrder = -999999;
constexpr double kOpacityScale = 65535.0;
// Universal genera that the older formats spell another way.
constexpr int32_t kGenusStoredAs63 = 92;
constexpr int32_t kGenusStoredAs78 = 98;

// The render style each line weight of the older formats stands for.
constexpr RenderStyle kWeightStyles[3] = {{1, 1, 1}, {1, 2, 1}, {2, 2, 1}};

bool gWarnedOfHeaderSize = false;

// Pairs the size with the versions: 12 bytes go with component version 1, 16 with later components
// in files up to version 4, and 16, 24 or 28 with newer files. A mismatch only leads to the log
// entry; ReadHeader still decodes by size.
bool PlausibleSize(int32_t size, const ArchiveVersionInfo& v) {
  if (size == kGObjHeaderBytes_V1 && v.componentVersion == kOldestVersion) return true;
  if (size == kGObjHeaderBytes_V4 && v.componentVersion > kOldestVersion && v.fileVersion <= kLastWeightFileVersion)
    return true;
  return v.fileVersion > kLastWeightFileVersion && (size == 28 || size == 24 || size == 16);
}

OS_Color DefaultColorOfKind(int32_t kind) {
  const GObjKindRecord& row = GObjKind_Row(kind);
  const int32_t slot = row.defaultColorClass ? row.defaultColorClass(kNullMemRef) : kNoDefaultColorClass;
  // Without a sketch, or for a slot outside its colour table, the answer is colour 0.
  return gSketch && slot >= 0 && slot < kSketchColorSlots ? gSketch->header.prefs.colors[slot] : 0;
}

int32_t ReadHeader(void* out, const uint8_t* in, const ArchiveSpec& external) {
  const int32_t size = external.size;
  const ArchiveVersionInfo& v = external.info.version;
  if (size < kGObjHeaderBytes_V1) return kFileErr_Malformed;
  int32_t result = size > kGObjHeaderBytes_V5 ? kFileErr_NewerData : 0;
  // A damaged document is reported by its result codes; the size only goes to the log.
  if (!PlausibleSize(size, v) && !gWarnedOfHeaderSize) {
    // Set before the report, so that a document with hundreds of odd headers logs one line and not
    // hundreds.
    gWarnedOfHeaderSize = true;
    Porvane_AssertFormatted(0, 0, size,
                            "AssertLimited(%ld): FYI: GObjArchConvert() handed an external archive that's not the right "
                            "size. This means the data source is likely corrupt, unless a later version has extended "
                            "generic geometry!. This is a once-only warning.");
  }
  GObjHeader h{};
  h.relation = Constraints_UniversalToLocal(LE_Get16(in));
  h.kind = GObjKind_UniversalToLocal(LE_Get16(in + 6));
  h.genus = Genus_UniversalToLocal(LE_Get16(in + 8));
  // A known relation can still supply a genus this version does not recognize. Only table values
  // from 0 up to kFirstMultiGenus name a single genus; the others depend on the parents or the
  // request and cannot be used here.
  if (h.genus == kUnknownGenus && h.relation != kUnknownConstraint) {
    const int32_t genus = Constraint_Row(h.relation).genus;
    if (genus >= 0 && genus < kFirstMultiGenus) h.genus = genus;
  }
  // The refusal comes before anything is copied out, so the destination keeps its former bytes.
  if (h.relation == kUnknownConstraint || h.genus == kUnknownGenus || h.kind == kUnknownGObjKind)
    return kFileErr_UnknownObject;
  bool changed = false;
  h.hidden = LE_Get16(in + 2);
  if (h.hidden > kHighestHidden) h.hidden = 1, changed = true;
  const uint16_t style = LE_Get16(in + 10);
  // The same two bytes hold a line weight up to file version 4 and a packed style after it. Weight
  // 2 becomes width 2, stroke 2, point style 1.
  if (v.fileVersion <= kLastWeightFileVersion) {
    int32_t weight = style;
    if (weight > kMaxLineWeight) weight = 1, changed = true;
    h.style = kWeightStyles[weight];
  } else if (!RenderStyleFromUINT16(&h.style, style)) {
    changed = true;
  }
  h.traced = LE_Get16(in + 4);
  // Headers that end before the colour, and those of component version 1, take the sketch's
  // default colour for the kind. The kind must therefore be decoded first.
  if (v.componentVersion > kOldestVersion && size >= 16)
    OS_ColorFromExternal(&h.color, in + 12);
  else
    h.color = DefaultColorOfKind(h.kind);
  h.layerOrder = kUnplacedLayerOrder;
  h.opacity = 1.0f;
  h.styleFlags = 0;
  // Each later field is read only when the size covers its last byte: opacity ends at 18, layer
  // order at 24, style flags at 28. A 24-byte header thus keeps styleFlags 0.
  if (size >= 18) {
    const double opacity = LE_Get16(in + 16) / kOpacityScale;
    h.opacity = opacity >= 0.0 && opacity <= 1.0 ? static_cast<float>(opacity) : 1.0f;
  }
  if (size >= 24) h.layerOrder = static_cast<int32_t>(LE_Get32(in + 20));
  if (size >= kGObjHeaderBytes_V5) h.styleFlags = static_cast<int32_t>(LE_Get32(in + 24));
  // The header goes out whole in one copy, after every field has been given a value.
  std::memcpy(out, &h, sizeof h);
  if (changed) File_AccumulateError(&result, kFileErr_NewerData);
  return result;
}

int32_t WriteHeader(uint8_t* out, const GObjHeader& h, const ArchiveVersionInfo& v) {
  int32_t relation = Constraints_LocalToUniversal(h.relation);
  int32_t genus = Genus_LocalToUniversal(h.genus);
  // The range test keeps a damaged kind from indexing the kind table.
  const int32_t kind = h.kind >= 0 && h.kind < kGObjKindCount ? GObjKind_Row(h.kind).universalKind : kUnstorableKindId;
  if (relation == kUnuniversalizableConstraint || genus == kUnuniversalizableGenus || kind == kUnstorableKindId) {
    Porvane_Assert(0, 1, "FYI: Attempting to write a constraint/genus which claims to be un-universalizable. See comment.");
    return kFileErr_NotStorable;
  }
  int32_t result = 0;
  int32_t hidden = h.hidden;
  uint16_t style = 0;
  int32_t size = kGObjHeaderBytes_V5;
  if (v.fileVersion <= kLastWeightFileVersion) {
    // Genus 92 becomes 63 without a mark on the result, whereas 98 becomes 78 further down and
    // reports a partial save.
    if (genus == kGenusStoredAs63) genus = 63;
    if (v.fileVersion <= kOldestVersion) {
      // These limits are applied to the universal ids after the 92 to 63 replacement, so genus 92
      // passes and genus 98 is refused in file version 1.
      if (relation > 74 || genus > 63 || kind > 11) return kFileErr_NotStorable;
      size = kGObjHeaderBytes_V1;
    } else {
      if (genus == kGenusStoredAs78) genus = 78, File_AccumulateError(&result, kFileErr_PartlySaved);
      if (relation > 92 || genus > 84 || kind > 17) return kFileErr_NotStorable;
      size = kGObjHeaderBytes_V4;
    }
    int32_t weight = RenderStyleTOFGX4LineWeight(&h.style);
    if (v.fileVersion <= kOldestVersion && (weight > kMaxLineWeight || hidden > kHighestHidden)) {
      if (weight > kMaxLineWeight) weight = 1;
      if (hidden > kHighestHidden) hidden = 1;
      File_AccumulateError(&result, kFileErr_PartlySaved);
    }
    style = static_cast<uint16_t>(weight);
  } else {
    style = RenderStyleToUINT16(&h.style);
  }
  // Clears the bytes that no field fills, such as 18 and 19 of the 28-byte form, so they are
  // written as zeros.
  std::memset(out, 0, static_cast<size_t>(size));
  LE_Put16(out, static_cast<uint16_t>(relation));
  LE_Put16(out + 2, static_cast<uint16_t>(hidden));
  LE_Put16(out + 4, static_cast<uint16_t>(h.traced));
  LE_Put16(out + 6, static_cast<uint16_t>(kind));
  LE_Put16(out + 8, static_cast<uint16_t>(genus));
  LE_Put16(out + 10, style);
  // Mirrors the reader's condition: component version 1 has no colour, even in a 16-byte header.
  if (size > kGObjHeaderBytes_V1 && v.componentVersion > kOldestVersion) OS_ColorToExternal(out + 12, h.color);
  if (size == kGObjHeaderBytes_V5) {
    // NaN and values outside 0..1 from a damaged record are held to the range first.
    double opacity = h.opacity;
    if (std::isnan(opacity) || opacity > 1.0) opacity = 1.0;
    if (opacity < 0.0) opacity = 0.0;
    // The cast truncates: opacity 0.5 gives 32767.5 and is stored as 32767, which reads back as
    // about 0.49999. 1.0 gives 65535 and comes back exactly.
    LE_Put16(out + 16, static_cast<uint16_t>(opacity * kOpacityScale));
    LE_Put32(out + 20, static_cast<uint32_t>(h.layerOrder));
    LE_Put32(out + 24, static_cast<uint32_t>(h.styleFlags));
  }
  return result;
}

}  // namespace

int32_t GObjArchConvert(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec* external) {
  if (fromExternal)
    return ReadHeader(destination, static_cast<const uint8_t*>(source), *external);
  // Copied into a local header, so the source needs neither the alignment nor the type of
  // GObjHeader.
  GObjHeader h;
  std::memcpy(&h, source, sizeof h);
  return WriteHeader(static_cast<uint8_t*>(destination), h, external->info.version);
}

int32_t GObj_GenericGeometryArchive(ArchiveRequest* request) {
  DEBUG_ValidateArchiveRequest(request, kGObjHeaderArchiveBytes, kGObjHeaderArchiveBytes, 0, 0);
  int32_t result = 0;
  if (ArchiveRequest_CheckExternalReadSize(request, &result, kGObjHeaderBytes_V1, kGObjHeaderBytes_V5)) return result;
  // Only an external destination selects a smaller form; for any other destination the size stays
  // 28.
  int32_t externalSize = kGObjHeaderBytes_V5;
  if (request->oDest.archiveType == kArchive_External) {
    const int32_t fileVersion = request->oDest.info.version.fileVersion;
    if (fileVersion <= kOldestVersion)
      externalSize = kGObjHeaderBytes_V1;
    else if (fileVersion <= kLastWeightFileVersion)
      externalSize = kGObjHeaderBytes_V4;
  }
  uint8_t swap[kGObjHeaderArchiveBytes];
  File_AccumulateError(&result, GenericArchiveUtil(request, swap, 0, kGObjHeaderArchiveBytes, externalSize, GObjArchConvert));
  return result;
}

uint16_t RenderStyleToUINT16(const RenderStyle* style) {
  Porvane_Assert(style->stroke >= 0 && style->stroke < 16, 1, "RenderStyleToUINT16() detects stroke out of bounds; corrupting encoding.");
  Porvane_Assert(style->width >= 0 && style->width < 16, 1, "RenderStyleToUINT16() detects width out of bounds; corrupting encoding.");
  Porvane_Assert(style->pointStyle >= 0 && style->pointStyle < 16, 1,
                 "RenderStyleToUINT16() detects pointStyle out of bounds; corrupting encoding.");
  // One field per four bits: {2, 2, 1} gives 2 + 32 + 256 = 290. A width of 17 would add one to
  // the stroke and leave width 1.
  return static_cast<uint16_t>(static_cast<uint32_t>(style->width) + static_cast<uint32_t>(style->stroke) * 16u +
                               static_cast<uint32_t>(style->pointStyle) * 256u);
}

int RenderStyleFromUINT16(RenderStyle* style, uint16_t packed) {
  const int32_t width = packed & 0xF, stroke = (packed >> 4) & 0xF, pointStyle = (packed >> 8) & 0xF;
  style->width = width < 4 ? width : 1;
  style->stroke = stroke < 3 ? stroke : 2;
  style->pointStyle = pointStyle < 4 ? pointStyle : 2;
  // Also false when only the top four bits are set, although no field is replaced then. For 0x0235
  // the width 5 becomes 1, the stroke 3 becomes 2, the point style stays 2 and the answer is 0.
  return width < 4 && stroke < 3 && pointStyle < 4 && packed < 4096;
}

int32_t RenderStyleTOFGX4LineWeight(const RenderStyle* style) {
  switch (style->width) {
    case 0:
    case 1:
      // Undoes kWeightStyles for the thin lines: {1, 1, 1} gives 0 and {1, 2, 1} gives 1. Stroke 0
      // has no weight of its own and also gives 0.
      return style->stroke == 2 ? 1 : 0;
    case 2:
    case 3:
      return 2;
    default:
      Porvane_Assert(style->width < 4, 1, "RenderStyleTOFGX4LineWeight() does not recognize line.width");
      return 2;
  }
}
