// Polygons as paths. Every procedure first brings the edge data up to date (lengths and the
// cumulative perimeter fractions cum(i) at the end of each edge, cum(-1) = 0); like the
// other paths' procedures they run on drag frames and allocate nothing.
#include "gobjdefs/polygon_path.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "books/archive_request.h"
#include "books/data_thread_archive.h"
#include "gobjdefs/point_kind.h"
#include "gobjdefs/polygon_kind.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_archive.h"
#include "porvane/random.h"

namespace {

constexpr double kRandomScale = 32767.0;
constexpr int32_t kDataCells = 4;
constexpr int32_t kDataBytes = 16;
// The data an undefined polygon gives a parameter, and the fraction of a polygon without an
// edge of any length.
constexpr double kUndefinedFraction = 0.79;
constexpr uint16_t kUndefinedEdge = 1;
constexpr double kNoEdgeFraction = 0.333;

struct Edges {
  int32_t n = 0;
  const DPoint* v = nullptr;
  const PolygonEdgeData* e = nullptr;
  double perimeter = 0;

  double Cum(int32_t i) const { return i < 0 ? 0.0 : e[i].cumFraction; }
  const DPoint& End(int32_t i) const { return v[i + 1 == n ? 0 : i + 1]; }
  // The first edge whose end fraction is at least u (the last for u above 1 or NaN).
  int32_t EdgeAt(double u) const {
    for (int32_t i = 0; i < n; ++i)
      if (u <= e[i].cumFraction) return i;
    return n - 1;
  }
};

// The polygon's vertices and fresh edge data; false when its blocks are missing.
bool EdgesOf(GObj path, Edges* out) {
  Polygon_VerifyTertiaryConstraints(path);
  const PolygonData* data = Polygon_Data(path);
  if (data->numVertices == 0 || !data->geomFloatVertices || !data->tVertexData) return false;
  out->n = data->numVertices;
  out->v = GMem_Ptr<DPoint>(data->geomFloatVertices);
  out->e = GMem_Ptr<PolygonEdgeData>(data->tVertexData);
  out->perimeter = data->perimeter;
  return true;
}

void PutData(WebCell* data, double fraction, uint16_t edge) {
  PathData_Put(data, 0, fraction);
  data[2] = edge;
  data[3] = 0;
}

uint16_t EdgeOfData(const WebCell* data) { return static_cast<uint16_t>(data[2] & 0xFFFF); }

DPoint Along(const DPoint& a, const DPoint& b, double f) { return DPoint{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)}; }

// The point at u, which lies in [0, 1].
void PointAt(const Edges& edges, double u, DPoint* point, DPoint* derivative) {
  if (edges.perimeter == 0) {  // all vertices coincide: the polygon does not exist
    *point = edges.v[0];
    if (derivative) *derivative = DPoint{0, 0};
    return;
  }
  const int32_t i = edges.EdgeAt(u);
  const double c = edges.Cum(i - 1);
  const double e = edges.Cum(i) - c;
  Porvane_Assert(c <= u && u <= edges.Cum(i), 2, "PolygonPath_getPointByParameter() algorithm is bogus.");
  const double h = e != 0 ? (u - c) / e : 0.0;
  const DPoint& a = edges.v[i];
  const DPoint& b = edges.End(i);
  *point = Along(a, b, h);
  if (derivative) *derivative = e != 0 ? DPoint{(b.x - a.x) / e, (b.y - a.y) / e} : DPoint{0, 0};
}

// The on-path data's cells (16 bytes as in memory) to and from their external form: the
// fraction as a little-endian double, the edge index as 16 bits, then zeros. A count short
// of the whole record converts nothing.
void PolygonPathDataConvert(uint8_t* destination, const uint8_t* source, int32_t byteCount, int32_t toInternal) {
  if (byteCount < kDataBytes) return;
  if (toInternal) {
    double f = 0;
    Arch_ExternalToInternalFloats(&f, source, 1);
    WebCell cells[kDataCells] = {};
    std::memcpy(cells, &f, sizeof f);
    cells[2] = static_cast<WebCell>(source[8]) | (static_cast<WebCell>(source[9]) << 8);
    std::memcpy(destination, cells, sizeof cells);
    return;
  }
  WebCell cells[kDataCells];
  std::memcpy(cells, source, sizeof cells);
  double f = 0;
  std::memcpy(&f, cells, sizeof f);
  std::memset(destination, 0, kDataBytes);
  Arch_InternalToExternalFloats(destination, &f, 1);
  destination[8] = static_cast<uint8_t>(cells[2] & 0xFF);
  destination[9] = static_cast<uint8_t>((cells[2] >> 8) & 0xFF);
}

const PathIntersectionProcs kPolygonSupport{nullptr,          nullptr, PolygonPath_PointAtParameter, nullptr,
                                              PolygonPath_VisitEdges, PolygonPath_ParameterOnEdge};

}  // namespace

int PolygonPath_CalculatePointByParameterForIntersection(GObj polygon, double u, DPoint* point, DPoint* derivative) {
  if (!(u >= 0.0 && u <= 1.0)) {
    Porvane_Assert(0, 1, "PolygonPath_CalculatePointByParameterForIntersection() called with a parameter out of range.");
    return 0;
  }
  Edges edges;
  if (!EdgesOf(polygon, &edges)) return 0;
  PointAt(edges, u, point, derivative);
  return 1;
}

void PolygonPath_getPointByParameter(GObj path, double u, DPoint* point, int* exists) {
  *exists = 1;
  if (!(u >= 0.0 && u <= 1.0)) {
    Porvane_Assert(0, 1, "PolygonPath_getPointByParameter() called with a parameter out of range.");
    u = u > 1.0 ? 1.0 : 0.0;  // the nearest end of the domain (NaN: the start)
  }
  Edges edges;
  if (!EdgesOf(path, &edges)) return;
  PointAt(edges, u, point, nullptr);
}

void PolygonPath_constrainPoint(GObj path, GObj point) {
  Porvane_Assert(GObj_Deref(path)->defined, 2, "PolygonPath_constrainPoint() called when path does not exist.");
  const WebCell* data = PathData_CellsOf(point, kDataCells);
  Edges edges;
  // No room for the place, or an edge the polygon does not have (a damaged document).
  if (!data || !EdgesOf(path, &edges) || EdgeOfData(data) >= edges.n) {
    GObj_Deref(point)->defined = 0;
    return;
  }
  const int32_t k = EdgeOfData(data);
  Point_Data(point)->location = Along(edges.v[k], edges.End(k), PathData_Get(data, 0));
}

void PolygonPath_setRandomPosition(GObj path, int spread, const INT_Rect* rect, WebCell* data, double* u, DPoint* point) {
  const GObjRecord* rec = GObj_Deref(path);
  Edges edges;
  const bool haveEdges = EdgesOf(path, &edges);
  if (!rec->defined || !haveEdges) {
    const double drawn = Random_Next("PolygonPath_setRandomPosition") / kRandomScale;
    if (u) *u = drawn;
    if (point && haveEdges) *point = edges.v[0];
    if (data) {
      const int32_t n = std::max<int32_t>(Polygon_Data(path)->numVertices, 1);
      const int32_t r2 = Random_Next("PolygonPath_setRandomPosition");
      const int32_t edge = std::min<int32_t>(n - 1, static_cast<int32_t>(std::trunc(n * (r2 / kRandomScale))));
      PutData(data, drawn, static_cast<uint16_t>(edge));
      Porvane_Assert(0, 1,
                     "PolygonPath_setRandomPosition():Being asked to produce a non-existing parameter compatible with a "
                     "non-existing characteristic. Not really possible! Does caller care?");
    }
    return;
  }
  int32_t tries = spread && rect && RectsIntersect_UTIL(rect, &rec->bounds) ? 10 : 1;
  double drawn = 0;
  DPoint at{};
  for (;;) {
    drawn = Random_Next("PolygonPath_setRandomPosition") / kRandomScale;
    PointAt(edges, drawn, &at, nullptr);
    --tries;
    if (tries <= 0 || !rect || PtInRect_UTIL(INT_Point{RoundToCoord_UTIL(at.x), RoundToCoord_UTIL(at.y)}, rect)) break;
  }
  DPoint nearest{};
  PolygonPath_getNearestPoint(path, &at, &nearest, nullptr, data);
  if (point) *point = nearest;
  if (u) *u = drawn;
}

void PolygonPath_getNearestPoint(GObj path, const DPoint* point, DPoint* nearest, double* u, WebCell* data) {
  Edges edges;
  if (!EdgesOf(path, &edges)) return;
  const DPoint from = *point;  // the output may be the input
  int32_t best = -1;
  double bestFraction = kNoEdgeFraction, bestDistance = 0;
  DPoint bestFoot = edges.v[0];
  for (int32_t i = 0; i < edges.n; ++i) {
    if (edges.e[i].length == 0) continue;
    const DPoint& a = edges.v[i];
    const DPoint& b = edges.End(i);
    DPoint foot{};
    const double f = ProjectPointOntoLine_UTIL(&from, &foot, &a, b.x - a.x, b.y - a.y, 1, 1);
    const double d = (foot.x - from.x) * (foot.x - from.x) + (foot.y - from.y) * (foot.y - from.y);
    if (best < 0 || d < bestDistance) {  // strictly closer: the earliest edge wins a tie
      best = i;
      bestDistance = d;
      bestFraction = f;
      bestFoot = foot;
    }
  }
  const int32_t k = best < 0 ? 0 : best;
  *nearest = bestFoot;
  if (data) PutData(data, bestFraction, static_cast<uint16_t>(k));
  if (u) *u = edges.Cum(k - 1) + bestFraction * (edges.Cum(k) - edges.Cum(k - 1));
}

void PolygonPath_getVisibleDomain(GObj, const INT_Rect*, double range[2]) {
  range[0] = 0;
  range[1] = 1;
}

void PolygonPath_WalkLocusMovePathProc(GObj path, int32_t n, const double range[2], PathSampleProc sample,
                                       void* client) {
  Porvane_Assert(range[0] == 0 && range[1] == 1, 1,
                 "Someone is calling PolygonPath_WalkLocusMovePathProc() with a non-standard domain. Clients "
                 "shouldn't tamper with finite path domains!");
  Edges edges;
  if (n < 1 || !EdgesOf(path, &edges)) return;
  const int32_t exists = GObj_Deref(path)->defined;
  // Vertices 1 .. m lie at cum(0) .. cum(m - 1); each is sampled exactly, and the other
  // samples are spread evenly between them.
  const int32_t m = edges.n - 1;
  const double step = m < n ? 1.0 / (n - m) : 1.0 / n;
  int32_t visited = 0;
  double u = 0;
  for (int32_t emitted = 0;;) {
    DPoint at{};
    PointAt(edges, u, &at, nullptr);
    sample(client, u, &at, exists);
    if (++emitted == n) break;
    u = std::min(u + step, 1.0);
    if (visited < m) {
      const double next = edges.Cum(visited);
      if (u >= next || n - emitted <= m - visited) {
        u = next;
        ++visited;
      }
    }
  }
}

int32_t PolygonPath_archiveData(ArchiveRequest* request) {
  // The record is always 16 bytes in memory; a document may hold more (newer data, 4) but
  // never less, since a point needs both its fraction and its edge.
  int32_t external = kDataBytes;
  if (request->iSource.archiveType == kArchive_External) {
    external = DataThreadSize(request);
    if (external < kDataBytes) return kArchiveErr_Malformed;
  }
  return DataThreadArchiveUtil(request, kDataBytes, external, 1, PolygonPathDataConvert);
}

int32_t PolygonPath_getDomainType(GObj) { return kPathDomain_ClosedLoop; }

void PolygonPath_EstimatePathLength(GObj path, const double range[2], double* length) {
  Porvane_Assert(GObj_Deref(path)->defined, 1,
                 "PolygonPath_EstimatePathLength() called when the path does not exist. Shouldn't happen.");
  Porvane_Assert(range[1] >= range[0], 1,
                 "Someone is calling PolygonPath_EstimatePathLength() with a non-standard domain. Clients shouldn't "
                 "tamper with finite path domains!");
  Edges edges;
  *length = EdgesOf(path, &edges) ? (range[1] - range[0]) * edges.perimeter : 0.0;
}

void PolygonPath_getCharacteristicFromParameter(GObj path, double u, WebCell* data) {
  Edges edges;
  if (!GObj_Deref(path)->defined || !EdgesOf(path, &edges)) {
    PutData(data, kUndefinedFraction, kUndefinedEdge);
    return;
  }
  u = std::clamp(u, 0.0, 1.0);
  const int32_t k = edges.EdgeAt(u);
  const double span = edges.Cum(k) - edges.Cum(k - 1);
  PutData(data, span != 0 ? 1.0 - (edges.Cum(k) - u) / span : 0.0, static_cast<uint16_t>(k));
}

double PolygonPath_getUserValueFromParameter(GObj, double u) { return u; }

double PolygonPath_GetUserValueFromCharacteristic(GObj, const WebCell* data) { return PathData_Get(data, 0); }

const PathIntersectionProcs* PolygonPath_getIntersectionProcs() { return &kPolygonSupport; }

int PolygonPath_PointAtParameter(GObj path, double u, DPoint* point, DPoint* derivative) {
  Edges edges;
  if (!EdgesOf(path, &edges)) return 1;
  PointAt(edges, FractionalPart_UTIL(u), point, derivative);
  return 1;
}

void PolygonPath_VisitEdges(void* client,
                            void (*edge)(void* client, const DPoint* start, double startParameter, const DPoint* end,
                                         double endParameter, int32_t index),
                            GObj path) {
  Edges edges;
  if (!EdgesOf(path, &edges)) return;
  for (int32_t i = 0; i < edges.n; ++i) edge(client, &edges.v[i], edges.Cum(i - 1), &edges.End(i), edges.Cum(i), i);
}

double PolygonPath_ParameterOnEdge(GObj path, int32_t edge, double x) {
  Edges edges;
  if (!EdgesOf(path, &edges) || edge < 0 || edge >= edges.n) return 0.0;
  return edges.Cum(edge - 1) + x * (edges.Cum(edge) - edges.Cum(edge - 1));
}
