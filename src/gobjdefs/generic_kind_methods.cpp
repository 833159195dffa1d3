// Procedures that many kinds share in their kind-table slots. The constant answers ignore the
// object, so they may be asked with none.
#include "gobjdefs/generic_kind_methods.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "books/archive_request.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/drawing_layers.h"
#include "porvane/os_services.h"
#include "porvane/random.h"
#include "sketch/sketch.h"

// Supplies shared behaviour for kind-table slots: constant answers, hit tests on the bounds,
// formatting masks, archiving of fixed-size geometry, record cloning, and moving or labelling
// objects by their box. The archive procedures work in layers: a kind's procedure validates the
// request, picks a utility and hands it a converter that changes the form of one block.
// GenericKind_BoundsGeomArchive chooses between two such utilities by whether a live object stands
// at either end. The box procedures work from the bounds alone, and GenericKind_BoxMapGeometry
// writes them in place.
int GenericKind_LabelsAllowed(GObj) { return 1; }
int GenericKind_LabelsNotAllowed(GObj) { return 0; }
float GenericKind_FullOpacity(GObj) { return 1.0f; }
float GenericKind_AngleMarkerOpacity(GObj) { return 0.25f; }
int32_t GenericKind_CurveColorClass(GObj) { return 2; }
int32_t GenericKind_InteriorColorClass(GObj) { return 3; }
int32_t GenericKind_UncolorableColorClass(GObj) { return kUncolorableObjectColorSentinel; }
int GenericKind_AlwaysIntersectable(GObj) { return 1; }

void GenericInterior_RandomlyRecolorInteriorColorComponent(Sketch* sketch) {
  const MemRef table = OS_GetDocumentColorTable();
  if (!table) return;
  const auto* block = GMem_Ptr<const unsigned char>(table);
  uint32_t count = 0;
  // The table is a 4-byte count followed by 4-byte colours, so the colour with index 4 starts at
  // byte 20.
  std::memcpy(&count, block, 4);
  if (count < 2) return;
  // A draw of 32767 scales to count itself, one past the last colour, so it is rejected and
  // repeated. With 8 colours, a draw of 16384 gives 8 x 16384 / 32767 = 4. After ten rejected
  // draws the colour stays as it was.
  for (int32_t tries = 0; tries < 10; ++tries) {
    const int64_t index =
        static_cast<int64_t>(count) * Random_Next("GenericInterior_RandomlyRecolorInteriorColorComponent") / 32767;
    if (index >= 0 && index < static_cast<int64_t>(count)) {
      std::memcpy(&sketch->header.prefs.colors[kColorSlot_Interiors], block + 4 + 4 * index, 4);
      return;
    }
  }
}

int GenericKind_BoundsHit(INT_Point point, GObj gobj) { return PtInRect_UTIL(point, &GObj_Deref(gobj)->bounds); }

int GenericKind_BoundsOverlap(const INT_Rect* rect, GObj gobj) {
  return RectsIntersect_UTIL(rect, &GObj_Deref(gobj)->bounds);
}

int GenericKind_NoHit(INT_Point, GObj) { return 0; }

void GenericKind_NoDrawing(OS_DrawingWindow*, GObj) {}

float GenericKind_InteriorOpacity(GObj gobj) {
  // The object is tested first because a default may be asked for without one; the answer is then
  // 1.0.
  return gobj && GObj_GetLayerClass(gobj) == 1 ? gPrefs.newPolygonOpacity : 1.0f;
}

namespace {
// The highest known ability flag and every bit below it: were that flag 8, the mask would be 2 x 8
// - 1 = 15. An ability above it trips the assertions below, so a new highest flag has to be named
// here.
constexpr int32_t kKnownAbilities = 2 * isOpacityAdjustable_FormatAbility - 1;

// No object means no colourisation, so both procedures below can give their default abilities
// without one.
bool IsColorization(GObj gobj) { return gobj && GObj_Deref(gobj)->relation == Colorization_C; }
}  // namespace

int32_t TraceableUsuallyColorableLineStyleKind_GetFormattingAbilities_UTIL(GObj gobj) {
  // A colourisation takes its colour from its measurements, so it cannot be coloured.
  const int32_t abilities = IsColorization(gobj) ? 0x0D : 0x0F;
  Porvane_Assert((abilities & ~kKnownAbilities) == 0, 1,
                 "TraceableUsuallyColorableLineStyleKind_GetFormattingAbilities_UTIL() only knows up to "
                 "isOpacityAdjustable_FormatAbility");
  return abilities;
}

int32_t TraceableUsuallyColorableInteriorLineStyleInteriorFrameStyleNoPointStyle_GetFormattingAbilities_UTIL(GObj gobj) {
  // Without an object the answer is traceable, opacity-adjustable and colourable. The frame needs
  // a polygon genus, and the adjustable width needs bit 0 of the object's style flags.
  int32_t abilities = isTraceable_FormatAbility | isOpacityAdjustable_FormatAbility;
  if (gobj && Genus_IsA(GObj_Deref(gobj)->genus, Polygon_Genus)) abilities |= isFrame_FormatAbility;
  if (!IsColorization(gobj)) abilities |= isColorable_FormatAbility;
  if (gobj && (GObj_Deref(gobj)->styleFlags & 1)) abilities |= isWidthAdjustable_FormatAbility;
  Porvane_Assert((abilities & ~kKnownAbilities) == 0, 1,
                 "TraceableUsuallyColorableInteriorLineStyleInteriorFrameStyleNoPointStyle_GetFormattingAbilities_UTIL() "
                 "only knows up to isOpacityAdjustable_FormatAbility");
  return abilities;
}

namespace {
constexpr int32_t kBoundsBytes = 8;

// Four signed 16-bit values: native in the live and internal forms, little-endian outside.
int32_t ConvertBounds(void* destination, const void* source, int32_t toIntrinsic, int32_t fromIntrinsic,
                      const ArchiveRequest* request) {
  // Live data has the same native form as the internal archive, and equal archive types need no
  // change either, so the eight bytes are copied as they are. The request is read just when both
  // flags are 0.
  if (toIntrinsic || fromIntrinsic || request->iSource.archiveType == request->oDest.archiveType) {
    std::memcpy(destination, source, kBoundsBytes);
    return 0;
  }
  int16_t values[4];
  auto* out = static_cast<uint8_t*>(destination);
  const auto* in = static_cast<const uint8_t*>(source);
  if (request->oDest.archiveType == kArchive_External) {
    // Going through a local array with memcpy lets the archive bytes lie at an unaligned address.
    std::memcpy(values, source, kBoundsBytes);
    for (int i = 0; i < 4; ++i) {
      // The unsigned copy keeps sign bits out of the shift: -2 becomes 0xFFFE and is written as FE
      // FF.
      const uint16_t v = static_cast<uint16_t>(values[i]);
      out[2 * i] = static_cast<uint8_t>(v & 0xFF);
      out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
  } else {
    // The reverse step: FE FF gives 0xFE | 0xFF00 = 65534, which becomes -2 again as a signed
    // 16-bit value. The bytes are joined by position, so the host's byte order does not matter.
    for (int i = 0; i < 4; ++i) values[i] = static_cast<int16_t>(in[2 * i] | (in[2 * i + 1] << 8));
    std::memcpy(destination, values, kBoundsBytes);
  }
  return 0;
}

int32_t ConvertBoundsBlock(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec*) {
  // Adapts ConvertBounds to the block-converter signature. The local request carries the archive
  // types alone, which is all that ConvertBounds reads of it. As the two types differ and both
  // live flags are 0, the plain copy is never taken.
  ArchiveRequest direction{};
  direction.iSource.archiveType = fromExternal ? kArchive_External : kArchive_Internal;
  direction.oDest.archiveType = fromExternal ? kArchive_Internal : kArchive_External;
  return ConvertBounds(destination, source, 0, 0, &direction);
}
}  // namespace

int32_t GenericNGArchiveUtil(ArchiveRequest* request, int32_t fieldOffset, int32_t internalSize, int32_t externalSize,
                             NGElementConverter convert) {
  Porvane_Assert(request->advancePtrs == 0, 2, "GenericNGArchiveUTIL:Restricted NG Violation:Can't advance pointers.");
  ArchiveSpec& first = request->iSource;
  ArchiveSpec& second = request->oDest;
  if (request->iRequest == kArchiveOp_SizeDest) {
    second.size = second.archiveType != kArchive_Intrinsic ? internalSize : externalSize;
    return 0;
  }
  if (request->iRequest != kArchiveOp_Convert) {
    Porvane_Assert(0, 1, "GenericNGArchiveUtil() called with an unhandled switch -- see code.");
    return 28;
  }
  // The branches take a live source, then no live end, then a live destination. The assertions let
  // live data meet the internal form alone, so a converter need not go between live and external
  // in one step.
  if (first.archiveType == kArchive_Intrinsic) {
    Porvane_Assert(second.archiveType == kArchive_Internal, 2,
                   "GenericNGArchiveUtil: RestrictedNG Violation: Can't copy from intrinsic except to internal");
    Porvane_Assert(first.data.intrinsicType == kIntrinsic_GObj, 2, "GenericNGArchiveUtil found wrong intrinsic source type.");
    return convert(second.data.address, IntrinsicArchiveOffset_UTIL(&first, fieldOffset), 0, 1, request);
  }
  if (second.archiveType != kArchive_Intrinsic) {
    Porvane_Assert(first.archiveType != second.archiveType, 2,
                   "GenericNGArchiveUtil: RestrictedNG Violation: source and dest must be different format.");
    return convert(second.data.address, first.data.address, 0, 0, request);
  }
  Porvane_Assert(first.archiveType == kArchive_Internal, 2,
                 "GenericNGArchiveUtil: RestrictedNG Violation: Can't copy to intrinsic except from internal");
  Porvane_Assert(second.data.intrinsicType == kIntrinsic_NGArchive, 2, "GenericNGArchiveUtil found wrong intrinsic dest type.");
  // The destination is an NG archive rather than an object record, so its own start is used and
  // fieldOffset plays no part.
  return convert(IntrinsicArchiveOffset_UTIL(&second, 0), first.data.address, 1, 0, request);
}

int32_t GenericKind_FixedGeomArchive(ArchiveRequest* request, int32_t fieldOffset, int32_t bytes,
                                     ArchiveBlockConverter convert, GObjProc afterRead) {
  constexpr int32_t kSwapBytes = 64;
  // The swap buffer is a local array of 64 bytes, room for eight doubles.
  Porvane_Assert(bytes <= kSwapBytes, 2, "GenericKind_FixedGeomArchive() asked for a block larger than it can swap.");
  DEBUG_ValidateArchiveRequest(request, 0, bytes, bytes, 0);
  int32_t result = 0;
  // This comes before the copy, so a source that is too short is refused with the record
  // untouched. One that is too long leaves its code in result, and the read goes on.
  if (ArchiveRequest_CheckExternalReadSize(request, &result, bytes, bytes)) return result;
  uint8_t swap[kSwapBytes];
  if (File_AccumulateError(&result, GenericArchiveUtil(request, swap, fieldOffset, bytes, bytes, convert))) return result;
  const ArchiveSpec& dest = request->oDest;
  // Sizing requests leave the geometry as it was, and failed copies have already returned, so
  // afterRead runs just when the live object received new values.
  if (dest.archiveType == kArchive_Intrinsic &&
      (request->iRequest == kArchiveOp_Convert || request->iRequest == kArchiveOp_Swap))
    afterRead(static_cast<GObj>(dest.info.reference));
  return result;
}

int32_t GenericKind_BoundsGeomArchive(ArchiveRequest* request, GObj) {
  DEBUG_ValidateArchiveRequest(request, kBoundsBytes, kBoundsBytes, kBoundsBytes, 0);
  const int32_t offset = static_cast<int32_t>(offsetof(GObjRecord, bounds));
  // Drags and their undo steps copy and swap the live bounds of an object in sequence;
  // the kind-archive utility does neither.
  const bool liveObject = (request->iSource.archiveType == kArchive_Intrinsic &&
                           request->iSource.data.intrinsicType == kIntrinsic_GObj) ||
                          (request->oDest.archiveType == kArchive_Intrinsic &&
                           request->oDest.data.intrinsicType == kIntrinsic_GObj);
  // A live object needs the block utility with its swap buffer. A live NG archive does not count
  // as an object and takes the other path.
  if (liveObject) {
    uint8_t swap[kBoundsBytes];
    return GenericArchiveUtil(request, swap, offset, kBoundsBytes, kBoundsBytes, ConvertBoundsBlock);
  }
  return GenericNGArchiveUtil(request, offset, kBoundsBytes, kBoundsBytes, ConvertBounds);
}

GObj GObj_CloneRecord(GObj gobj) {
  WebThread parents = kEmptyThread;
  // The parents are copied first, since a refusal here leaves nothing to undo. From then on the
  // copied thread belongs to this procedure until the clone receives it, so a failed GObj_allocate
  // has to dispose it.
  if (!Web_CopyThread(GObj_Deref(gobj)->parents, &parents)) return kNullMemRef;
  const GObjRecord* rec = GObj_Deref(gobj);
  const GObjAllocSpec spec{rec->relation, rec->traced,     rec->hidden, rec->kind,      rec->genus,      rec->layerOrder,
                           rec->opacity,  rec->width,      rec->stroke, rec->pointStyle, rec->styleFlags, rec->color};
  const GObj clone = GObj_allocate(rec->kind, &spec);
  if (!clone) {
    Web_DisposeThread(&parents);
    return kNullMemRef;
  }
  // The clone starts where the object is: its geometry, bounds and existence. Kinds whose
  // data own blocks have their own clone procedure.
  GObjRecord* copy = GObj_Deref(clone);
  // Both records are dereferenced after the allocation instead of reusing rec, so the pointers
  // hold even if allocating moved a record.
  const GObjRecord* source = GObj_Deref(gobj);
  const uint32_t size = GObjKind_Row(source->kind).recordSize;
  // Just the part behind the common header is copied raw; the header keeps what GObj_allocate put
  // there, apart from the fields set below. The test skips kinds with no part of their own and
  // keeps the subtraction from wrapping around.
  if (size > kGObjHeaderBytes)
    std::memcpy(reinterpret_cast<char*>(copy) + kGObjHeaderBytes, reinterpret_cast<const char*>(source) + kGObjHeaderBytes,
                size - kGObjHeaderBytes);
  copy->parents = parents;
  copy->data = source->data;
  copy->genus = source->genus;
  copy->defined = source->defined;
  copy->bounds = source->bounds;
  copy->isClone = 1;
  return clone;
}

void GenericKind_BoxMapGeometry(GObj source, GObj destination, void* argument, PointMapProc map) {
  const INT_Rect& from = GObj_Deref(source)->bounds;
  // The centre is taken before the destination is touched, so source and destination may be the
  // same object. The destination keeps its size: if the map takes (100, 50) to (110, 50) and the
  // destination is centred on (100, 50), it moves by 10 and 0.
  DPoint centre{(from.left + from.right) / 2.0, (from.top + from.bottom) / 2.0};
  map(&centre, &centre, 1, argument);
  INT_Rect& to = GObj_Deref(destination)->bounds;
  const auto offset = [](double v) -> int32_t {
    // The clamp comes before the cast, as converting a double outside the integer's range is
    // undefined. Rounding takes halves upwards: 2.5 gives 3 and -2.5 gives -2.
    if (v >= 30000.0) return 30000;
    if (v <= -30000.0) return -30000;
    return static_cast<int32_t>(std::floor(v + 0.5));
  };
  const int32_t dx = offset(centre.x - (to.left + to.right) / 2.0);
  const int32_t dy = offset(centre.y - (to.top + to.bottom) / 2.0);
  OffsetRect_UTIL(&to, dx, dy);
}

int GenericKind_DefaultBalloonPlacer(GObj gobj, int32_t, INT_Point* out) {
  // Placement 0 is fixed and the placer's own result is dropped, so the caller's placement has no
  // effect.
  GeomBoundsLeftRightCenter_BalloonPlacer(gobj, 0, out);
  return 0;
}

int GeomBoundsLeftRightCenter_BalloonPlacer(GObj gobj, int32_t placement, INT_Point* out) {
  const INT_Rect& b = GObj_Deref(gobj)->bounds;
  const int32_t width = b.right - b.left;
  int result = 1;
  // Placement 1 takes the first third, 2 the second, and other numbers the middle: a box from 0 to
  // 90 gives 30, 60 and 45. The result is 0 for placement 2 and whenever the point falls outside
  // the window and is replaced.
  int32_t x = (b.left + b.right) / 2;
  if (placement == 1) {
    x = b.left + width / 3;
  } else if (placement == 2) {
    x = b.left + 2 * width / 3;
    result = 0;
  }
  *out = INT_Point{static_cast<INT_Coord>(x), static_cast<INT_Coord>((b.top + b.bottom) / 2)};
  const INT_Rect& frame = gSketch->header.windowFrame;
  if (PtInRect_UTIL(*out, &frame)) return result;
  // SectRect_UTIL narrows its second argument, so it gets a copy and the object's bounds stay as
  // they are. With no overlap the centre of the window is used, so the caller still receives a
  // point.
  INT_Rect visible = b;
  if (SectRect_UTIL(&frame, &visible)) {
    Rect_GetCenter(&visible, out);
  } else {
    Porvane_Assert(0, 1, "GeomBoundsLeftRightCenter_BalloonPlacer() caller contract violation: geomBounds not visible in sketch!");
    Rect_GetCenter(&frame, out);
  }
  return 0;
}

bool IsCompositeTextRelation(int32_t relation) { return relation == CompositeText_C || relation == PeggedText_C; }
