// The polygon kind's procedures: the vertex blocks' lifetime, the secondary geometry (integer
// vertices, bounds, the edge data behind the path), the genus from the distinct vertices,
// hit tests, printing, mapping and the geometry archive.
//
// Invariants: the three blocks hold numVertices entries each while the object lives; the
// edge data is valid exactly when tertiaryStamp equals the header's changeCount, and every
// change of the vertices goes through Polygon_UpdateIntVertices, which makes it stale.
#include "gobjdefs/polygon_kind.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "books/archive_request.h"
#include "books/prefs.h"
#include "books/print_scale.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_debug.h"
#include "labels/label.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/kind_renderers.h"
#include "porvane/web.h"
#include "sketch/sketch.h"

namespace {

// One DPoint is two doubles, x then y. The edge data block is sized with the same constant,
// because a PolygonEdgeData is also two doubles.
constexpr int32_t kVertexBytes = 16;
// A 2-byte count and 6 cleared bytes; at offset 8 the vertices keep the 8-byte spacing that
// doubles want in memory.
constexpr int32_t kInternalHeader = 8;
constexpr int32_t kExternalHeader = 4;
constexpr int32_t kFirstSizedPolygonGenusBase = 44;  // Triangle_Genus is 44 + 3

bool IsTransformation(int32_t relation) {
  return Constraint_Row(relation).transformIndex != kNotATransformation;
}

// Within the edge's box grown by t, and nearer than t to the edge's line.
bool PolygonEdge_IsPointNear(double px, double py, const DPoint& a, const DPoint& b, double t) {
  // The line test below has no ends, so the box does the cutting off: for an edge (0,0)-(10,10)
  // and t = 3.5, the point (14,14) lies on the line but fails here because 14 > 13.5.
  if (px < std::min(a.x, b.x) - t || px > std::max(a.x, b.x) + t || py < std::min(a.y, b.y) - t ||
      py > std::max(a.y, b.y) + t)
    return false;
  const double ex = b.x - a.x, ey = b.y - a.y;
  const double cross = (px - a.x) * ey - (py - a.y) * ex;
  // The cross product is the distance to the line times the edge length, so comparing squares
  // needs neither a root nor a division. For (0,0)-(10,0), point (5,2) and t = 3.5: cross = -20,
  // and 400 < 100 * 12.25, so it is near. An edge of no length gives 0 < 0 and is never near.
  return cross * cross < (ex * ex + ey * ey) * t * t;
}

// Built byte by byte, lowest first, so the result depends neither on the byte order of the machine
// nor on the alignment of p.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The live polygon of an intrinsic side.
GObj LiveOf(const ArchiveSpec& side) { return static_cast<GObj>(side.info.reference); }

// The vertex count a side holds; for an external side the caller has checked its first four
// bytes are there.
int32_t CountOf(const ArchiveSpec& side) {
  // The count comes from the record for a live polygon, and from the header of the image for the
  // other two forms.
  switch (side.archiveType) {
    case kArchive_Intrinsic: return Polygon_Data(LiveOf(side))->numVertices;
    case kArchive_Internal: {
      // Copied rather than read through a cast pointer, since nothing here ensures that the
      // address is aligned.
      uint16_t n = 0;
      std::memcpy(&n, side.data.address, sizeof n);
      return n;
    }
    // Only the low 16 bits count, which matches the width of numVertices: 0x00010004 reads as 4.
    default: return static_cast<int32_t>(Get32(side.data.address) & 0xFFFF);
  }
}

// A triangle takes 16 * 3 + 4 = 52 bytes in external form and 56 in internal form. Intrinsic falls
// in with internal, which is the size PolygonKind_geomArchive expects for a live source.
int32_t FormSize(int32_t form, int32_t n) {
  return kVertexBytes * n + (form == kArchive_External ? kExternalHeader : kInternalHeader);
}

// The first vertex byte of a side (the live block, or past the header of an image).
uint8_t* VerticesOf(const ArchiveSpec& side) {
  if (side.archiveType == kArchive_Intrinsic) {
    const MemRef block = Polygon_Data(LiveOf(side))->geomFloatVertices;
    Porvane_Assert(block != kNullMemRef, 2, "PolygonKind_geomArchive found an unallocated geomFloatVertices.");
    return GMem_Ptr<uint8_t>(block);
  }
  return side.data.address + (side.archiveType == kArchive_External ? kExternalHeader : kInternalHeader);
}

// Does nothing for an intrinsic side, whose count lives in the record; PolygonKind_geomArchive
// sets it there itself.
void WriteHeader(const ArchiveSpec& side, int32_t n) {
  if (side.archiveType == kArchive_External) {
    Put32(side.data.address, static_cast<uint32_t>(n));
  } else if (side.archiveType == kArchive_Internal) {
    const uint16_t count = static_cast<uint16_t>(n);
    std::memcpy(side.data.address, &count, sizeof count);
    // Clearing the reserved bytes keeps leftover memory out of the image.
    std::memset(side.data.address + 2, 0, kInternalHeader - 2);
  }
}

}  // namespace

int32_t Polygon_GenusForVertexCount(int32_t count) {
  // Counts 3 to 6 give 47 to 50. Fewer than 3, as when vertices have been merged, falls back to
  // Polygon_Genus just as 7 or more does.
  return count >= 3 && count <= 6 ? kFirstSizedPolygonGenusBase + count : Polygon_Genus;
}

void Polygon_UpdateIntVertices(GObj polygon) {
  GObjRecord* rec = GObj_Deref(polygon);
  PolygonData* data = Polygon_Data(polygon);
  const int32_t n = data->numVertices;
  // One less than changeCount can't equal it, so the next Polygon_VerifyTertiaryConstraints
  // recomputes. This comes before the early return, so the edge data is stale on that path too.
  data->tertiaryStamp = rec->changeCount - 1;
  if (n == 0 || !data->geomFloatVertices || !data->intVertices) {
    rec->defined = 0;
    return;
  }
  const DPoint* v = GMem_Ptr<DPoint>(data->geomFloatVertices);
  INT_Point* iv = GMem_Ptr<INT_Point>(data->intVertices);
  int32_t defined = 0;
  // The box starts inside out, so the first vertex replaces all four sides.
  INT_Rect box{kCoordMax, kCoordMax, kCoordMin, kCoordMin};
  for (int32_t i = 0; i < n; ++i) {
    iv[i] = INT_Point{RoundToCoord_UTIL(v[i].x), RoundToCoord_UTIL(v[i].y)};
    // The comparison uses the exact doubles, not the rounded vertices: a polygon whose vertices
    // all round to one pixel is still defined if one of them differs from vertex 0 by a fraction.
    if (v[i].x != v[0].x || v[i].y != v[0].y) defined = 1;
    box.left = std::min(box.left, iv[i].x);
    box.top = std::min(box.top, iv[i].y);
    box.right = std::max(box.right, iv[i].x);
    box.bottom = std::max(box.bottom, iv[i].y);
  }
  rec->defined = defined;
  // An undefined polygon keeps the bounds it had last.
  if (defined) rec->bounds = box;
}

void Polygon_VerifyTertiaryConstraints(GObj polygon) {
  const GObjRecord* rec = GObj_Deref(polygon);
  Porvane_AssertFormatted(rec->kind == PolygonKind, 2, rec->kind,
                          "Polygon_VerifyTertiaryConstraints() called on a non-polygon kind (#%li).");
  PolygonData* data = Polygon_Data(polygon);
  if (data->tertiaryStamp == rec->changeCount) return;
  // Stamped before the blocks are checked, so a polygon without vertices also counts as up to date
  // until its changeCount moves or its vertices are updated.
  data->tertiaryStamp = rec->changeCount;
  const int32_t n = data->numVertices;
  if (n == 0 || !data->geomFloatVertices || !data->tVertexData) return;
  const DPoint* v = GMem_Ptr<DPoint>(data->geomFloatVertices);
  PolygonEdgeData* edges = GMem_Ptr<PolygonEdgeData>(data->tVertexData);
  double perimeter = 0;
  for (int32_t i = 0; i < n; ++i) {
    // The last edge closes the boundary by running back to vertex 0.
    const DPoint& end = v[i + 1 == n ? 0 : i + 1];
    edges[i].length = std::hypot(end.x - v[i].x, end.y - v[i].y);
    perimeter += edges[i].length;
  }
  data->perimeter = perimeter;
  // Summed in the same order as the perimeter, so that the last fraction is exactly 1.
  double sum = 0;
  // A second pass is needed because the fractions divide by the finished perimeter. Lengths 3, 4
  // and 5 give 3/12, 7/12 and 12/12. With all vertices in one place the perimeter is 0 and so are
  // the fractions, which the assertion below allows for.
  for (int32_t i = 0; i < n; ++i) {
    sum += edges[i].length;
    edges[i].cumFraction = perimeter > 0 ? sum / perimeter : 0;
  }
  Porvane_Assert(perimeter == 0 || edges[n - 1].cumFraction == 1.0, 2,
                 "Polygon_VerifyTertiaryConstraints() algorithm is bogus.");
}

void Polygon_SetGenus(GObj polygon) {
  GObj current = polygon;
  bool reached = false;
  // Climbs from image to pre-image through the first parents until it meets the Polygon_C that all
  // of them derive from; an image has no point parents of its own to count as vertices.
  for (;;) {
    const int32_t relation = GObj_Deref(current)->relation;
    if (relation == Polygon_C) {
      reached = true;
      break;
    }
    const GObj first = GObj_GetParent(current, 0);
    if (!IsTransformation(relation) || !first) {
      Porvane_Assert(0, 1, "Polygon_SetGenus found a polygon which is neither Polygon_C nor a transformed image.");
      break;
    }
    current = first;
  }
  // Distinct parents are counted rather than vertices: a Polygon_C with four entries but a
  // distinct count of 3 gets genus 47 while numVertices stays 4. If no Polygon_C was reached, the
  // polygon's own numVertices has to do.
  const int32_t count =
      reached ? Web_CountDistinctCyclicCells(GObj_Deref(current)->parents) : Polygon_Data(polygon)->numVertices;
  const int32_t genus = Polygon_GenusForVertexCount(count);
  GObjRecord* rec = GObj_Deref(polygon);
  // An unchanged genus leaves the label and the dependent names alone.
  if (rec->genus == genus) return;
  rec->genus = genus;
  if (rec->label.state == kLabelState_ParentalTemp) {
    // The state is lowered first because the promotion asks for at least ParentalTemp; a label
    // already at that state would have nothing to be promoted to.
    rec->label.state = kLabelState_DefaultNumbered;
    Label_PromoteLabelAtLeast(polygon, kLabelState_ParentalTemp);
  }
  Label_UpdateDependents(polygon);
}

// Sets the genera of polygons below the object, not that of the object itself. Each polygon found
// is pushed with its count, so its images take the same count in a later round.
void SetGenus_Internal(GObj gobj, int32_t count) {
  // Images of images can form a chain as long as the sketch: walk it with a stack of its own.
  struct Pending {
    GObj gobj;
    int32_t count;
  };
  std::vector<Pending> pending{{gobj, count}};
  while (!pending.empty()) {
    const Pending at = pending.back();
    pending.pop_back();
    // Read the children afresh for each one: renaming may move the web.
    WebShortType length = 0;
    Web_GetThreadLength(GObj_Deref(at.gobj)->children, &length);
    for (WebShortType i = 0; i < length; ++i) {
      const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(at.gobj)->children, i));
      GObjRecord* rec = GObj_Deref(child);
      // Children of other kinds are skipped, and the walk does not go on below them.
      if (rec->kind != PolygonKind) continue;
      // An image inherits the count of the object it was reached from, while a Polygon_C counts
      // its own parents afresh. From a point with count 0, a Polygon_C with three distinct parents
      // gets 3, and so does its image.
      int32_t childCount = at.count;
      if (rec->relation == Polygon_C)
        childCount = Web_CountDistinctCyclicCells(rec->parents);
      else if (!IsTransformation(rec->relation))
        Porvane_Assert(0, 1,
                       "gpolygon: SetGenus_Internal found a polygon which is neither Polygon_C nor a transformed image.");
      const int32_t genus = Polygon_GenusForVertexCount(childCount);
      if (rec->genus != genus) {
        rec->genus = genus;
        Label_UpdateDependents(child);
      }
      // Pushed even when the genus did not change, since images further down may still hold an old
      // one.
      pending.push_back(Pending{child, childCount});
    }
  }
}

// A Polygon_C directly below the object ignores the starting 0, because it counts its own parents.
void Polygon_UpdateImageGenera(GObj gobj) { SetGenus_Internal(gobj, 0); }

bool PolygonPath_IsEdgeHit(INT_Point point, GObj polygon) {
  const PolygonData* data = Polygon_Data(polygon);
  const int32_t n = data->numVertices;
  if (n < 2 || !data->geomFloatVertices) return false;
  const DPoint* v = GMem_Ptr<DPoint>(data->geomFloatVertices);
  // The same tolerance serves both the grown box and the distance to the line: a magnetism of 3
  // gives 3.5.
  const double t = Sketch_GetSelectionMagnetism() + 0.5;
  // Each vertex is paired with the one before it, so i = 0 tests the closing edge first.
  for (int32_t i = 0; i < n; ++i)
    if (PolygonEdge_IsPointNear(point.x, point.y, v[i], v[i == 0 ? n - 1 : i - 1], t)) return true;
  return false;
}

void PolygonKind_DEBUG_Describe(int32_t logFile, GObj polygon) {
  Log_WriteString(logFile, "Polygon ");
  // An undefined polygon is logged by its kind alone, without the vertex count.
  if (!GObj_Deref(polygon)->defined) return;
  Log_WriteString(logFile, "[");
  Log_WriteLong(logFile, Polygon_Data(polygon)->numVertices, "n:%ld");
  Log_WriteString(logFile, "] ");
}

void PolygonKind_PrintProc(OS_DrawingWindow* window, GObj polygon, OutputContext*) {
  PolygonData* data = Polygon_Data(polygon);
  const int32_t n = data->numVertices;
  if (n == 0 || !data->geomFloatVertices) return;
  // The renderer is handed the polygon itself, so the vertices are mapped to the page in place and
  // this copy brings them back afterwards.
  const MemRef saved = GMem_NewHandle(static_cast<uint32_t>(kVertexBytes * n), 0, "PolygonKind_PrintProc", 0);
  if (!saved) return;  // nothing is drawn rather than drawn in the wrong place
  DPoint* v = GMem_Ptr<DPoint>(data->geomFloatVertices);
  std::memcpy(GMem_Ptr<DPoint>(saved), v, static_cast<size_t>(kVertexBytes) * n);
  for (int32_t i = 0; i < n; ++i) Print_MapPointToPage(&v[i]);
  // Brings the integer vertices and bounds into page coordinates as well before the polygon is
  // drawn.
  Polygon_UpdateIntVertices(polygon);
  OS_Render_Polygon(window, polygon);
  // The addresses are fetched again after drawing instead of reusing v.
  std::memcpy(GMem_Ptr<DPoint>(Polygon_Data(polygon)->geomFloatVertices), GMem_Ptr<DPoint>(saved),
              static_cast<size_t>(kVertexBytes) * n);
  // Without this second update the integer vertices and bounds would stay in page coordinates, and
  // later hit tests would use them.
  Polygon_UpdateIntVertices(polygon);
  GMem_DisposeHandle(saved);
}

int PolygonKind_isHit(INT_Point where, GObj polygon) {
  const PolygonData* data = Polygon_Data(polygon);
  if (data->numVertices == 0 || !data->intVertices) return 0;
  return PointInPolygon_UTIL(where, GMem_Ptr<INT_Point>(data->intVertices), data->numVertices);
}

int PolygonKind_isRectHit(const INT_Rect* rect, GObj polygon) {
  const PolygonData* data = Polygon_Data(polygon);
  const int32_t n = data->numVertices;
  if (n == 0 || !data->intVertices) return 0;
  const INT_Point* v = GMem_Ptr<INT_Point>(data->intVertices);
  for (int32_t i = 0; i < n; ++i)
    if (SegmentIntersectsRect_UTIL(rect, v[i], v[i + 1 == n ? 0 : i + 1])) return 1;
  return 0;
}

int PolygonKind_postAllocInit(GObj polygon, void*) {
  if (!polygon) return 0;  // only asked to release the data, and there is none
  GObjRecord* rec = GObj_Deref(polygon);
  const int32_t relation = rec->relation;
  int32_t n = 0;
  int32_t addedStyle = 0;
  const bool interactive = gSketch && gSketch->newGObjSource == kGObjSource_Interactive;
  if (relation == Polygon_C) {
    WebShortType length = 0;
    Web_GetThreadLength(rec->parents, &length);
    // Every parent gets a vertex entry, repeated ones included; only the genus looks at distinct
    // parents.
    n = length;
    if (interactive && gPrefs.newPolygonBoundary) addedStyle = 1;
  } else if (relation != Free_C && rec->parents != kEmptyThread) {
    const GObj preImage = GObj_GetParent(polygon, 0);
    Porvane_Assert(GObj_Deref(preImage)->kind == PolygonKind, 2,
                   "PolygonKind_postAllocInit() can't find its polygonal parent.");
    n = Polygon_Data(preImage)->numVertices;
    // An image made interactively takes over the style flags of its pre-image; otherwise nothing
    // is added.
    if (interactive) addedStyle = GObj_Deref(preImage)->styleFlags;
  }
  if (n == 0) {
    // A polygon without parents (a damaged document, a request without vertices) has no
    // count to allocate for: it is refused rather than made with no vertices.
    Porvane_Assert(0, 0,
                   "PolygonKind_postAllocInit() doesn't know how many vertices to allocate to a free polygon yet. "
                   "Must pass this as global.");
    return 0;
  }
  const uint32_t count = static_cast<uint32_t>(n);
  // The blocks start cleared, so until real geometry arrives all vertices coincide at (0,0).
  const MemRef geom = GMem_NewHandle(kVertexBytes * count, kGMemFlag_Clear, "PolygonKind_postAllocInit-geomVertexs()", 0);
  const MemRef ints =
      GMem_NewHandle(sizeof(INT_Point) * count, kGMemFlag_Clear, "PolygonKind_postAllocInit-intVertexs()", 0);
  const MemRef edges = GMem_NewHandle(kVertexBytes * count, kGMemFlag_Clear, "PolygonKind_postAllocInit-tVertexData()", 0);
  // Looked up again after the three allocations instead of relying on the pointer taken before
  // them.
  rec = GObj_Deref(polygon);
  PolygonData* data = Polygon_Data(polygon);
  // The count and handles are stored before the check for failure, so that PolygonKind_preDispose
  // can find and free whichever blocks were obtained.
  data->numVertices = static_cast<uint16_t>(n);
  data->geomFloatVertices = geom;
  data->intVertices = ints;
  data->tVertexData = edges;
  // Marks the cleared edge block as stale, so that its zeros are not taken for computed lengths.
  data->tertiaryStamp = rec->changeCount - 1;
  if (!geom || !ints || !edges) return 0;
  rec->styleFlags |= addedStyle;
  // Comes after the count is stored, because Polygon_SetGenus may fall back on numVertices.
  Polygon_SetGenus(polygon);
  return 1;
}

// Copes with a polygon whose allocation stopped halfway, since null handles are skipped. Clearing
// each handle also makes a second call harmless.
void PolygonKind_preDispose(GObj polygon) {
  PolygonData* data = Polygon_Data(polygon);
  for (MemRef* block : {&data->geomFloatVertices, &data->intVertices, &data->tVertexData}) {
    if (*block) GMem_DisposeHandle(*block);
    *block = kNullMemRef;
  }
}

int32_t PolygonKind_geomArchive(ArchiveRequest* request, GObj) {
  // References, so that the sizes and advanced addresses set below reach the caller's request.
  ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  int32_t result = 0;
  DEBUG_ValidateArchiveRequest(request, 0, 0, 0, 0);
  int32_t n = 0;
  switch (src.archiveType) {
    case kArchive_Intrinsic:
    case kArchive_Internal: {
      n = CountOf(src);
      const bool intrinsic = src.archiveType == kArchive_Intrinsic;
      // A size of -1 means the caller states none; any other must match exactly, 56 for a
      // triangle.
      Porvane_Assert(src.size == -1 || src.size == FormSize(kArchive_Internal, n), 2,
                     intrinsic ? "PolygonKind_geomArchive found illegal srcSize value for Intrinsic geometry."
                               : "PolygonKind_geomArchive found illegal srcSize value for Internal geometry.");
      break;
    }
    case kArchive_External:
      // The count sits in the first four bytes, so a stated size must cover them before CountOf
      // reads.
      if (src.size >= 0 && src.size < kExternalHeader) return kArchiveErr_Malformed;
      n = CountOf(src);
      // The needed size follows from the count just read. When the check lets the read go on, any
      // code it put in result is still returned at the end.
      if (src.size >= 0 && ArchiveRequest_CheckExternalReadSize(request, &result, FormSize(kArchive_External, n),
                                                                FormSize(kArchive_External, n)))
        return result;
      break;
    default:
      Porvane_Assert(0, 2, "PolygonKind_geomArchive() found illegal source archiveType.");
      return kArchiveErr_Malformed;
  }
  const int32_t srcSize = FormSize(src.archiveType == kArchive_External ? kArchive_External : kArchive_Internal, n);

  // Sizing writes no vertices: it reports the destination size, 52 for a triangle in external
  // form, and may step past the source record.
  if (request->iRequest == kArchiveOp_SizeDest) {
    Porvane_Assert(dst.archiveType != kArchive_Intrinsic, 2, "PolygonKind_geomArchive(): Can't size intrinsic dests!");
    dst.size = FormSize(dst.archiveType, n);
    if (request->advancePtrs && src.archiveType != kArchive_Intrinsic) src.data.address += srcSize;
    return result;
  }

  // A count that differs from the polygon's own would write past its blocks (or leave part
  // of them unread): such a record is refused, and the polygon keeps its vertices.
  if (dst.archiveType == kArchive_Intrinsic && src.archiveType != kArchive_Intrinsic &&
      n != Polygon_Data(LiveOf(dst))->numVertices) {
    // A mismatch in a swap is asserted, while a copy simply gets the error code.
    Porvane_Assert(request->iRequest != kArchiveOp_Swap, 2, "PolygonKind_geomArchive found numVertices which disagree.");
    return kArchiveErr_Malformed;
  }

  if (request->iRequest == kArchiveOp_Swap) {
    // Either side of the request may be the live polygon; the exchange is the same both ways.
    const ArchiveSpec& live = dst.archiveType == kArchive_Intrinsic ? dst : src;
    const ArchiveSpec& image = dst.archiveType == kArchive_Intrinsic ? src : dst;
    Porvane_Assert(CountOf(image) == Polygon_Data(LiveOf(live))->numVertices, 2,
                   "PolygonKind_geomArchive found numVertices which disagree.");
    uint8_t* a = VerticesOf(live);
    uint8_t* b = VerticesOf(image);
    // Swapping single bytes needs no buffer and no alignment. The counts already agree, so the
    // headers stay as they are.
    for (int32_t i = 0; i < kVertexBytes * n; ++i) std::swap(a[i], b[i]);
    Polygon_UpdateIntVertices(LiveOf(live));
    return result;
  }

  // The two sides must differ in form. With the equal pairs ruled out, the only pair left for the
  // plain copy below is intrinsic with internal, whose vertices have the same layout.
  const int32_t s = src.archiveType, d = dst.archiveType;
  Porvane_Assert(!(s == kArchive_Intrinsic && d == kArchive_Intrinsic), 2,
                 "PolygonKind_geomArchive() doesn't support intrinsic->intrinsic copying!");
  Porvane_Assert(!(s == kArchive_Internal && d == kArchive_Internal), 2,
                 "PolygonKind_geomArchive() doesn't support internal->internal copying!");
  Porvane_Assert(!(s == kArchive_External && d == kArchive_External), 2,
                 "PolygonKind_geomArchive() doesn't support external->external");
  const uint8_t* from = VerticesOf(src);
  uint8_t* to = VerticesOf(dst);
  // The check above has already made sure that n equals the live count, so the blocks still fit
  // it.
  if (d == kArchive_Intrinsic) Polygon_Data(LiveOf(dst))->numVertices = static_cast<uint16_t>(n);
  WriteHeader(dst, n);
  // Each vertex is two doubles, hence 2 * n values; the last argument is 1 when reading the
  // external form and 0 when writing it.
  if (s == kArchive_External)
    Archive_ConvertDoubles(to, from, 2 * n, 1);
  else if (d == kArchive_External)
    Archive_ConvertDoubles(to, from, 2 * n, 0);
  else
    std::memcpy(to, from, static_cast<size_t>(kVertexBytes) * n);
  // The copy touched only the double vertices; rounding, defined flag and bounds have to follow.
  if (d == kArchive_Intrinsic) Polygon_UpdateIntVertices(LiveOf(dst));
  // Moves past header and vertices so that the next record can follow on. A live side has no
  // address to advance.
  if (request->advancePtrs) {
    if (s != kArchive_Intrinsic) src.data.address += srcSize;
    if (d != kArchive_Intrinsic) dst.data.address += FormSize(d, n);
  }
  return result;
}

void PolygonKind_transformer(GObj preImage, GObj image, void* transformData, PointMapProc transform) {
  const PolygonData* from = Polygon_Data(preImage);
  PolygonData* to = Polygon_Data(image);
  // The smaller count keeps the mapping inside both blocks; any further vertices of the image stay
  // as they were.
  const int32_t n = std::min<int32_t>(from->numVertices, to->numVertices);
  if (n > 0 && from->geomFloatVertices && to->geomFloatVertices)
    transform(GMem_Ptr<DPoint>(from->geomFloatVertices), GMem_Ptr<DPoint>(to->geomFloatVertices), n, transformData);
  // Runs even when nothing was mapped, so an image without vertices ends up undefined.
  Polygon_UpdateIntVertices(image);
}
