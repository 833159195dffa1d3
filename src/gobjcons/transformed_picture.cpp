// The mesh of a custom-transformed picture. Vertex rows are computed two at a time into
// two stripes; each pair of stripes gives one row of cells. Chunks of rows run on the
// worker pool when the colours need not be read again: chunk 0 on the sampler's own chain,
// every other chunk on a clone of it, so that no two threads touch one object. A vertex's
// y depends only on its grid row, so every chunking gives the same cells.
#include "gobjcons/transformed_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "books/print_scale.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/point_kind.h"
#include "paths/drive_chain.h"
#include "paths/path_api.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/effcon.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_pictures.h"

namespace {

constexpr int32_t kChunkSamples = 1024;  // one chunk per this many cells
// Upper bound for the chunks asked for; EffCon_PrepareTask may grant a different number.
constexpr int32_t kMaxChunks = 128;
constexpr int32_t kBlockCells = 64;  // hit tests skip blocks of cells by their box
// A vertex further out than this in x or y counts as undefined, which makes the cells around it
// invalid.
constexpr double kMaxVertexCoordinate = 30000;
// Indexed by the user's level. The last entry, 0, switches the distortion test off rather than
// making it strictest.
constexpr double kDistortionLimits[4] = {0.001, 0.25, 0.6, 0.0};

// The exact x and y serve the distortion test, while the rounded point goes into the cells. They
// hold this evaluation's values only when defined is 1, because stripes are reused without being
// wiped.
struct Vertex {
  double x, y;
  INT_Point point;
  uint32_t colour;
  int32_t defined;
};

// Shared by every chunk and not changed while they run. The chunks write through cells, but each
// to its own rows.
struct MeshShared {
  int32_t columns;
  // Size of one cell in picture pixels; transform carries those pixel positions to the driver's
  // location.
  double xStep, yStep;
  AffineTransform transform;
  double limit;
  OS_PictureSampler* pixels;  // only when the colours are read, on one thread
  MeshCell* cells;
};

struct MeshChunk {
  const MeshShared* shared;
  WebThread chain;  // the sampler's parents, or a clone of them
  int32_t firstRow;
  int32_t rows;
  // The picture y of the chunk's last vertex row, stored so that the last chunk ends exactly on
  // the picture height rather than on a rounded product.
  double endY;
  Vertex* stripes;  // two of columns + 1 vertices
  INT_Rect bounds;
  // Set as the last act of SampleChunk; while it is 0 the chunk's cells and bounds must not be
  // used.
  int32_t finished;
};

bool IsTransformedPicture(GObj g) { return g && GObj_Deref(g)->relation == CustomTransformedPicture_C; }

// Does no range check: the caller must know the thread has more than i cells.
GObj Cell(WebThread thread, int32_t i) { return static_cast<GObj>(Web_GetThreadCells(thread)[i]); }

// The grid for a picture of w x h pixels and n cells. A very wide picture would ask for more
// columns than there are cells; they are held to the count, so the grid always fits.
bool Grid(int32_t w, int32_t h, int32_t n, int32_t* columns, int32_t* rows) {
  if (w <= 0 || h <= 0 || n <= 0) return false;
  // The product is taken in double so that a large picture cannot overflow. For 400 x 100 pixels
  // and 1000 cells this is 40 pixels a cell, giving 63 columns and 1000 / 63 = 15 rows, so 945
  // cells are used.
  const double pixelsPerCell = static_cast<double>(w) * h / n;
  const double across = std::trunc(w / std::sqrt(pixelsPerCell));
  // Compared as a double before the cast. A picture of 10000 x 1 with 100 cells asks for 1000
  // columns and is held to 100, in one row.
  int32_t c = across >= n ? n : static_cast<int32_t>(across);
  // A very tall, narrow picture truncates to 0 columns, and the division below needs at least 1.
  if (c < 1) c = 1;
  *columns = c;
  *rows = std::max(n / c, 1);
  return true;
}

// Moves only the driver. The dependent objects keep their old positions until the caller runs
// constrainLocusDriveChain.
void Place(GObj driver, const AffineTransform& t, double x, double y) {
  Point_Data(driver)->location = DPoint{t.a * x + t.b * y + t.tx, t.c * x + t.d * y + t.ty};
}

// A sketch colour (red in the low byte) as opaque ARGB.
uint32_t OpaqueArgb(OS_Color c) { return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// Averages each 8-bit channel by itself so that none carries into the next. The shift rounds down:
// 255, 255, 255 and 254 sum to 1019 and give 254.
uint32_t MeanColour(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  uint32_t out = 0;
  for (const int shift : {24, 16, 8, 0}) {
    const uint32_t sum = (a.colour >> shift & 0xFF) + (b.colour >> shift & 0xFF) + (c.colour >> shift & 0xFF) +
                         (d.colour >> shift & 0xFF);
    out |= (sum >> 2) << shift;
  }
  return out;
}

// Whether v lies within limit of the middle of [lo, hi], measured in widths of it.
bool NearMiddle(double v, double lo, double hi, double limit) {
  // A range without width would divide by zero; then only the same value counts as the middle.
  if (hi == lo) return v == lo;
  // The distance from the middle in widths: 7 in [0, 10] gives 0.2, which passes a limit of 0.25
  // but not 0.001. A limit above 0.5 also admits values slightly outside the range.
  const double d = (v - lo) / (hi - lo) - 0.5;
  return d >= -limit && d <= limit;
}

void SampleChunk(void* state) {
  auto* c = static_cast<MeshChunk*>(state);
  const MeshShared& s = *c->shared;
  c->bounds = kEmptyRect;
  // Returning here leaves finished at 0, which makes the caller discard the whole result.
  if (!c->stripes) return;
  const GObj image = Cell(c->chain, 0), driver = Cell(c->chain, 2);
  // The driver may have been undefined before; the caller puts the flag of the sketch's own driver
  // back afterwards.
  GObj_Deref(driver)->defined = 1;
  const bool colorized = GObj_Deref(image)->relation == Colorization_C;
  const int32_t columns = s.columns;
  Vertex* stripe[2] = {c->stripes, c->stripes + columns + 1};
  // Rows of cells need one more row of vertices, hence <=. Each chunk computes its boundary row
  // itself instead of taking it from its neighbour.
  for (int32_t k = 0; k <= c->rows; ++k) {
    // A chunk's endY and the next chunk's first y come from the same product of grid row and
    // yStep, so cells on both sides of the boundary meet exactly.
    const double y = k == c->rows ? c->endY : (c->firstRow + k) * s.yStep;
    // The stripes alternate, so the previous vertex row is still there when this one is complete.
    Vertex* row = stripe[k & 1];
    // Must come before the samples of this row, which pass only x.
    if (s.pixels) OS_Picture_BeginSampleRow(s.pixels, y);
    for (int32_t j = 0; j <= columns; ++j) {
      const double x = j * s.xStep;
      Place(driver, s.transform, x, y);
      constrainLocusDriveChain(c->chain, image, 3);
      Vertex& v = row[j];
      // Cleared before the early exits below, as the stripe still holds an older row.
      v.defined = 0;
      if (s.pixels) OS_Picture_SampleBilinear(s.pixels, x, &v.colour);
      const GObjRecord* p = GObj_Deref(image);
      if (!p->defined) continue;
      const DPoint at = Point_Data(image)->location;
      // Written as a negated <= so that a coordinate that is not a number fails too.
      if (!(std::fabs(at.x) <= kMaxVertexCoordinate && std::fabs(at.y) <= kMaxVertexCoordinate)) continue;
      v.defined = 1;
      v.x = at.x;
      v.y = at.y;
      v.point = INT_Point{RoundToCoord_UTIL(at.x), RoundToCoord_UTIL(at.y)};
      const INT_Rect dot{v.point.x, v.point.y, v.point.x, v.point.y};
      UnionRect_UTIL(&dot, &c->bounds);
      if (colorized) v.colour = OpaqueArgb(p->color);
    }
    // The first vertex row has no row above it and closes no cells.
    if (k == 0) continue;
    // Orientation depends on the row in the whole grid, not in the chunk, so the chunking cannot
    // change the order of the corners. QuadOf relies on the same parity.
    const int32_t r = c->firstRow + k - 1;
    // Even rows list the upper stripe first, odd rows the lower one.
    const Vertex* first = stripe[(r & 1) == 0 ? (k - 1) & 1 : k & 1];
    const Vertex* second = stripe[(r & 1) == 0 ? k & 1 : (k - 1) & 1];
    // Widened before multiplying. Row r starts at r * columns, the same layout Polyline reads.
    MeshCell* out = s.cells + static_cast<size_t>(r) * static_cast<size_t>(columns);
    for (int32_t j = 0; j < columns; ++j) {
      MeshCell& cell = out[j];
      const Vertex &a = first[j], &b = first[j + 1], &cc = second[j + 1], &d = second[j];
      // Every continue below leaves the cell invalid, so valid is set only after the last test.
      cell.valid = 0;
      if (!a.defined || !b.defined || !cc.defined || !d.defined) continue;
      // Otherwise the cell keeps the colour of an earlier evaluation, which is still right because
      // the picture and the sample count have not changed.
      if (colorized || s.pixels) cell.colour = MeanColour(a, b, cc, d);
      if (s.limit > 0) {
        // Sends the driver to the middle of the cell; y is its lower edge, so half a step comes
        // off. The chain's real answer there is compared with the box of the corners, which shows
        // how unevenly the cell is stretched.
        Place(driver, s.transform, (j + 0.5) * s.xStep, y - s.yStep / 2);
        constrainLocusDriveChain(c->chain, image, 3);
        if (!GObj_Deref(image)->defined) continue;
        const DPoint m = Point_Data(image)->location;
        const double xs[4] = {a.x, b.x, cc.x, d.x}, ys[4] = {a.y, b.y, cc.y, d.y};
        const auto [xlo, xhi] = std::minmax_element(xs, xs + 4);
        const auto [ylo, yhi] = std::minmax_element(ys, ys + 4);
        if (!NearMiddle(m.x, *xlo, *xhi, s.limit) || !NearMiddle(m.y, *ylo, *yhi, s.limit)) continue;
      }
      cell.corners[0] = a.point;
      cell.corners[1] = b.point;
      cell.corners[2] = cc.point;
      cell.corners[3] = d.point;
      const auto same = [&](const INT_Point& q) { return q.x == a.point.x && q.y == a.point.y; };
      // All four corners rounded to one point leave nothing to draw or hit.
      if (same(b.point) && same(cc.point) && same(d.point)) continue;
      cell.valid = 1;
    }
  }
  // Reached only when every row is done.
  c->finished = 1;
}

// Scratch vertices for the stripes of every chunk, kept between evaluations so that a drag
// allocates nothing; an evaluation inside another one (a chain that holds a transformed
// picture) takes its own.
std::vector<Vertex> gStripeScratch;
// Above 0 while an evaluation holds the scratch. A nested one sees this and must not resize the
// vector, which would move the stripes the outer one still points into.
int32_t gStripeScratchUsers = 0;

// Gives 0, meaning no distortion test, when the data is too short or when the stored number is
// negative, zero or not finite.
double DistortionLimit(GObj sampler) {
  WebShortType length = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(sampler)->data, &length);
  if (!cells || length < 2) return 0;
  const double limit = PathData_Get(cells, 0);
  return std::isfinite(limit) && limit > 0 ? limit : 0;
}

}  // namespace

// The cells store no width, so readers recompute the grid here. It must use the same Grid call as
// customTransformedPictureConstraint, or the rows would be read at the wrong offsets.
int TransformedPicture_ComputeSampleGrid(GObj sampler, int32_t* columns, int32_t* rows) {
  *columns = *rows = 0;
  if (!IsTransformedPicture(sampler) || !GObj_Deref(sampler)->defined) return 0;
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(sampler)->parents, &count);
  const GObj picture = count > 1 ? Cell(GObj_Deref(sampler)->parents, 1) : kNullMemRef;
  if (!picture || GObj_Deref(picture)->kind != PictureKind || !GObj_Deref(picture)->defined) return 0;
  const PictureKindData* pd = Picture_Data(picture);
  return Grid(pd->pixelWidth, pd->pixelHeight, Sampler_Data(sampler)->sampleCount, columns, rows) ? 1 : 0;
}

void customTransformedPictureConstraint(GObj sampler, const GObj* parents) {
  GObjRecord* rec = GObj_Deref(sampler);
  // Cleared at once, so each early return leaves the picture undefined.
  rec->defined = 0;
  WebShortType count = 0;
  Web_GetThreadLength(rec->parents, &count);
  if (count < 4) return;
  const GObj image = parents[0], picture = parents[1], driver = parents[2];
  // A document may name anything here; only the shapes the construction makes are sampled.
  if (GObj_Deref(image)->kind != PointKind || GObj_Deref(picture)->kind != PictureKind ||
      GObj_Deref(driver)->kind != PointKind)
    return;
  SamplerData* s = Sampler_Data(sampler);
  if (!s->samples) return;
  const PictureKindData* pd = Picture_Data(picture);
  const int32_t n = s->sampleCount;
  // The two arrow fields hold the sample count and the picture's change count from the last time
  // colours were read. If both still match, the stored colours are kept and only the corners are
  // recomputed.
  const bool resample = !(n == static_cast<int32_t>(s->startArrowDirection) &&
                          pd->imageChanges == static_cast<int32_t>(s->endArrowDirection));
  PictureBlob* blob = PictureGObj_GetBlob(picture);
  if (!GObj_Deref(picture)->defined || !blob) return;
  int32_t columns = 0, rows = 0;
  if (!Grid(pd->pixelWidth, pd->pixelHeight, n, &columns, &rows)) return;
  OS_PictureSampler pixels{};
  // Created after the other checks, so the returns above have nothing to dispose of.
  if (resample && !OS_Picture_CreateSampler(blob, &pixels)) return;

  int32_t wanted = 1;
  // One chunk for every 1024 cells: 5000 cells ask for 4, and 500 give 0, which is raised to 1.
  // Reading colours stays at one chunk because there is a single pixel sampler.
  if (!resample && Locus_CanCloneDriveChain(sampler)) wanted = std::clamp(n >> 10, 1, kMaxChunks);
  // No chunk may be left without a row.
  wanted = std::min(wanted, rows);
  EffConTask task{};
  const int32_t granted = EffCon_PrepareTask(wanted, sizeof(MeshChunk), &task, "customTransformedPictureConstraint");
  if (granted <= 0) {
    if (resample) OS_Picture_DisposeSampler(&pixels);
    return;
  }

  const double limit = DistortionLimit(sampler);
  GMem_LockScope lockSampler(sampler);
  GMem_LockScope lockSamples(s->samples);
  // Chunk 0 moves the sketch's own driver, so its location and flag are kept for restoring at the
  // end.
  const DPoint savedAt = Point_Data(driver)->location;
  const int32_t savedDefined = GObj_Deref(driver)->defined;
  if (s->vectorServer && s->vectorServer->getRecordSampleProc)
    s->vectorServer->getRecordSampleProc(kNullMemRef, kVectorForm_Locus, nullptr);
  // Stays raised until the chain has been put back below; every path from here must reach the
  // matching decrement.
  ++gConstrainingForNonDisplayPurposes;

  MeshShared shared{columns,
                    static_cast<double>(pd->pixelWidth) / columns,
                    static_cast<double>(pd->pixelHeight) / rows,
                    pd->transform,
                    limit,
                    resample ? &pixels : nullptr,
                    GMem_Ptr<MeshCell>(s->samples)};
  const size_t stripeVertices = 2 * static_cast<size_t>(columns + 1);
  std::vector<Vertex> own;
  // The count is raised even when own is used, so the single decrement below fits both cases.
  std::vector<Vertex>& scratch = gStripeScratchUsers++ == 0 ? gStripeScratch : own;
  // Grows but never shrinks. It must happen before the chunks take pointers into the vector.
  if (scratch.size() < stripeVertices * static_cast<size_t>(granted)) scratch.resize(stripeVertices * granted);

  const int32_t perChunk = rows / granted;
  bool cloned = true;
  for (int32_t i = 0; i < granted; ++i) {
    auto* chunk = static_cast<MeshChunk*>(EffCon_ChunkState(&task, i));
    const bool last = i == granted - 1;
    const int32_t firstRow = i * perChunk;
    // The last chunk takes the remainder: 10 rows in 3 chunks become 3, 3 and 4.
    const int32_t chunkRows = last ? rows - firstRow : perChunk;
    *chunk = MeshChunk{&shared,
                       kEmptyThread,
                       firstRow,
                       chunkRows,
                       last ? static_cast<double>(pd->pixelHeight) : (firstRow + chunkRows) * shared.yStep,
                       scratch.data() + stripeVertices * static_cast<size_t>(i),
                       kEmptyRect,
                       0};
    if (i == 0) {
      chunk->chain = rec->parents;
    } else if (cloned) {
      // After one failed clone no more are made, and the task is then not run at all.
      chunk->chain = Locus_CloneDriveChain(sampler);
      cloned = chunk->chain != kEmptyThread;
    }
  }
  INT_Rect united = kEmptyRect;
  if (cloned) {
    EffCon_ExecuteTask(&task, SampleChunk);
    for (int32_t i = 0; i < granted; ++i) {
      const auto* chunk = static_cast<const MeshChunk*>(EffCon_ChunkState(&task, i));
      // A partly computed mesh is not shown: one unfinished chunk empties the bounds, which leaves
      // the picture undefined.
      if (!chunk->finished) {
        united = kEmptyRect;
        break;
      }
      UnionRect_UTIL(&chunk->bounds, &united);
    }
  }
  // Starts at 1 because chunk 0 holds the sampler's own parents, which must not be disposed of.
  // Clones made before a failure are released here too.
  for (int32_t i = 1; i < granted; ++i) {
    auto* chunk = static_cast<MeshChunk*>(EffCon_ChunkState(&task, i));
    if (chunk->chain != kEmptyThread) DisposeClonedDriveChain(&chunk->chain, sampler);
  }
  // The chunk states belong to the task, so it goes only after their bounds and chains have been
  // dealt with.
  EffCon_DisposeTask(&task);
  --gStripeScratchUsers;

  s = Sampler_Data(sampler);
  if (resample) {
    // Pairs with the resample test above, so the next evaluation can skip reading the colours.
    s->startArrowDirection = n;
    s->endArrowDirection = pd->imageChanges;
  }
  rec = GObj_Deref(sampler);
  if (!EmptyRect_UTIL(&united)) {
    rec->defined = 1;
    rec->bounds = rec->secondBounds = united;
    MeshCell* cells = GMem_Ptr<MeshCell>(s->samples);
    // Cells past the grid keep old contents, and hit tests and drawing run over the whole sample
    // count. In the case of 945 used cells out of 1000, cells 945 to 999 are marked invalid.
    for (int32_t i = columns * rows; i < n; ++i) cells[i].valid = 0;
  }
  Point_Data(driver)->location = savedAt;
  GObj_Deref(driver)->defined = savedDefined;
  // Runs the chain once more with the driver back in place, so the objects along it return to
  // where the sketch had them.
  constrainLocusDriveChain(rec->parents, image, 3);
  --gConstrainingForNonDisplayPurposes;
  if (resample) OS_Picture_DisposeSampler(&pixels);
}

namespace {

// A cell's corners by place: upper-left, upper-right, lower-right, lower-left.
struct Quad {
  DPoint ul, ur, lr, ll;
};

Quad QuadOf(const MeshCell& cell, int32_t row) {
  const auto d = [&](int32_t i) {
    return DPoint{static_cast<double>(cell.corners[i].x), static_cast<double>(cell.corners[i].y)};
  };
  // Undoes the alternating order of SampleChunk: even rows store the upper edge first, odd rows
  // the lower edge first, so there corner 3 is the upper-left one.
  if ((row & 1) == 0) return Quad{d(0), d(1), d(2), d(3)};
  return Quad{d(3), d(2), d(1), d(0)};
}

// f = 0 gives a and f = 1 gives b.
DPoint Between(DPoint a, DPoint b, double f) { return DPoint{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)}; }

// One polyline along a grid row (alongRow) or column at the fraction across its cells,
// broken at invalid cells.
void Polyline(const MeshCell* cells, int32_t columns, int32_t rows, bool alongRow, int32_t line, double f,
              TransformedPicturePolylineProc proc, void* context) {
  const int32_t steps = alongRow ? columns : rows;
  int32_t count = 0;
  for (int32_t k = 0; k < steps; ++k) {
    const int32_t row = alongRow ? line : k, column = alongRow ? k : line;
    const MeshCell& cell = cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + column];
    if (!cell.valid) {
      // The callback's first argument is 0 to begin a polyline, 1 for a further point and 2 to end
      // it. A gap ends the current line, and the next valid cell begins another.
      if (count) proc(2, context, 0, 0, count);
      count = 0;
      continue;
    }
    const Quad q = QuadOf(cell, row);
    const DPoint start = alongRow ? Between(q.ul, q.ll, f) : Between(q.ul, q.ur, f);
    const DPoint end = alongRow ? Between(q.ur, q.lr, f) : Between(q.ll, q.lr, f);
    if (count == 0) {
      // Passes steps + 1, the most points this line can have, while the later calls pass the
      // number so far. Three valid cells out of three give 0 with 4, then 1 with 2, 3 and 4, then
      // 2 with 4.
      proc(0, context, static_cast<float>(start.x), static_cast<float>(start.y), steps + 1);
      count = 1;
    }
    proc(1, context, static_cast<float>(end.x), static_cast<float>(end.y), ++count);
  }
  // Ends a line that runs up to the last cell; one broken there has already been ended.
  if (count) proc(2, context, 0, 0, count);
}

}  // namespace

void TransformedPicture_SampleDistortionRows(GObj sampler, TransformedPicturePolylineProc proc, void* context,
                                             int full) {
  int32_t columns = 0, rows = 0;
  if (!TransformedPicture_ComputeSampleGrid(sampler, &columns, &rows)) return;
  const SamplerData* s = Sampler_Data(sampler);
  if (!s->samples) return;
  GMem_LockScope lock(s->samples);
  const MeshCell* cells = GMem_Ptr<MeshCell>(s->samples);
  const auto lines = [&](bool alongRow, int32_t count) {
    // Fraction 0 of the first line and fraction 1 of the last are the outer edges of the mesh,
    // sent whether or not full is set.
    Polyline(cells, columns, rows, alongRow, 0, 0, proc, context);
    Polyline(cells, columns, rows, alongRow, count - 1, 1, proc, context);
    if (!full || count <= 2) return;
    // The inner lines sit at a half, a quarter and three quarters of the grid. For 9 rows these
    // are row 4 at 0.5, row 2 at 0.25 and row 6 at 0.75; grids of 3 to 5 rows get the middle line
    // alone.
    Polyline(cells, columns, rows, alongRow, (count - 1) / 2, 0.5, proc, context);
    if (count <= 5) return;
    Polyline(cells, columns, rows, alongRow, (count - 1) / 4, 0.25, proc, context);
    Polyline(cells, columns, rows, alongRow, static_cast<int32_t>((count - 1) * 0.75), 0.75, proc, context);
  };
  lines(true, rows);
  lines(false, columns);
}

int32_t TransformedPicture_GetUserDistortionLimit(GObj sampler) {
  Porvane_Assert(IsTransformedPicture(sampler), 2,
                 "TransformedPicture_GetUserDistortionLimit() called on non-TransformedPicture.");
  WebShortType length = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(sampler)->data, &length);
  const double limit = cells && length >= 2 ? PathData_Get(cells, 0) : 0;
  // Level 3 means no limit and is stored as 0, so it has to be recognised before the ordered
  // comparisons, where 0 would fall under level 0.
  if (limit == 0) return 3;
  // A stored number between two levels counts as the higher one: 0.3 gives level 2.
  if (limit <= kDistortionLimits[0]) return 0;
  if (limit <= kDistortionLimits[1]) return 1;
  return 2;
}

void TransformedPicture_SetUserDistortionLimit(GObj sampler, int32_t level) {
  Porvane_Assert(IsTransformedPicture(sampler), 2,
                 "TransformedPicture_SetUserDistortionLimit() called on non-TransformedPicture.");
  Porvane_Assert(level >= 0 && level < 4, 2, "TransformedPicture_SetUserDistortionLimit() called with illegal iNewLimit.");
  WebShortType length = 0;
  WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(sampler)->data, &length);
  // Repeats the range check of the assertion, so an illegal level never indexes the table.
  if (!cells || length < 2 || level < 0 || level > 3) return;
  PathData_Put(cells, 0, kDistortionLimits[level]);
}

int32_t MetaPixelVector_GetSampleSize(GObj, int32_t, int16_t* value, int16_t* size) {
  if (value) *value = 0;
  if (size) *size = static_cast<int16_t>(sizeof(MeshCell));
  return sizeof(MeshCell);
}

VectorRecordProc MetaPixelVector_initializeVectorSampling(GObj source, int32_t, VectorRecordExtra* extra) {
  // Only the call with no source object is expected, which is how
  // customTransformedPictureConstraint reaches its vector server; it needs no record procedure
  // back.
  if (source != kNullMemRef) {
    Porvane_Assert(0, 1,
                   "MetaPixelVector_initializeVectorSampling() doesn't know how to sample an actual GObj! Returning "
                   "NULL");
    return nullptr;
  }
  if (extra) extra->value = 4;
  return nullptr;
}

namespace {

// Visits the valid cells of the blocks whose box passes the test, until the visit answers 1.
template <typename BoxTest, typename CellTest>
int AnyCell(GObj owner, BoxTest boxPasses, CellTest cellHits) {
  if (!IsTransformedPicture(owner)) return 0;
  const SamplerData* s = Sampler_Data(owner);
  if (!s->samples || !GObj_Deref(owner)->defined) return 0;
  const MeshCell* cells = GMem_Ptr<MeshCell>(s->samples);
  const int32_t n = s->sampleCount;
  // Works in blocks of 64 cells: the box of a block's valid corners is tested first, and the
  // dearer test of single cells runs only where the box passes. The boxes are rebuilt on each call
  // and nothing has to be kept up to date.
  for (int32_t block = 0; block < n; block += kBlockCells) {
    const int32_t end = std::min(block + kBlockCells, n);
    INT_Rect box = kEmptyRect;
    for (int32_t i = block; i < end; ++i) {
      if (!cells[i].valid) continue;
      for (const INT_Point& p : cells[i].corners) {
        const INT_Rect dot{p.x, p.y, p.x, p.y};
        UnionRect_UTIL(&dot, &box);
      }
    }
    // A block without valid cells leaves the box empty and is skipped.
    if (EmptyRect_UTIL(&box) || !boxPasses(box)) continue;
    for (int32_t i = block; i < end; ++i)
      if (cells[i].valid && cellHits(cells[i])) return 1;
  }
  return 0;
}

}  // namespace

int MetaPixelVector_isHit(INT_Point point, GObj owner, int32_t, OS_SampleEnumerator, void*) {
  return AnyCell(
      owner, [&](const INT_Rect& box) { return PtInRect_UTIL(point, &box) != 0; },
      [&](const MeshCell& cell) { return PointInPolygon_UTIL(point, cell.corners, 4) != 0; });
}

int MetaPixelVector_isRectHit(const INT_Rect* rect, GObj owner, int32_t, OS_SampleEnumerator, void*) {
  return AnyCell(
      owner, [&](const INT_Rect& box) { return RectsIntersect_UTIL(&box, rect) != 0; },
      [&](const MeshCell& cell) {
        // The remainder closes the outline, joining corner 3 to corner 0.
        for (int32_t e = 0; e < 4; ++e)
          if (SegmentIntersectsRect_UTIL(rect, cell.corners[e], cell.corners[(e + 1) % 4])) return true;
        return false;
      });
}

namespace {

// The origin is added before scaling: v = 10 with origin 5 and scale 2 gives 30.
INT_Coord ToPage(INT_Coord v, int32_t origin, double scale) { return RoundToCoord_UTIL((origin + v) * scale); }

void PointToPage(INT_Point* p, int32_t originX, int32_t originY, double scale) {
  p->x = ToPage(p->x, originX, scale);
  p->y = ToPage(p->y, originY, scale);
}

}  // namespace

int32_t MetaPixelVector_CoreRender(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                   OS_SampleEnumerator enumerate, void* clientData) {
  const GObj sampler = static_cast<GObj>(owner);
  MemRef saved = kNullMemRef;
  // The cells are about to be overwritten with page coordinates, so drawing works on a temporary
  // duplicate of the samples. If none can be installed nothing has been changed and the answer is
  // 0.
  if (!IsTransformedPicture(sampler) || !InstallTempDuplicateOfVectorSamples(sampler, &saved)) return 0;
  const int32_t origin = Print_GetPageOrigin();
  // Two signed 16-bit numbers share the integer, x in the low half. The cast to int16_t restores
  // the sign, so 0xFFFF becomes -1.
  const int32_t originX = static_cast<int16_t>(origin & 0xFFFF), originY = static_cast<int16_t>((origin >> 16) & 0xFFFF);
  const double scale = Print_GetScale();
  GObjRecord* rec = GObj_Deref(sampler);
  const INT_Rect bounds = rec->bounds;
  INT_Point topLeft{bounds.left, bounds.top}, bottomRight{bounds.right, bounds.bottom};
  PointToPage(&topLeft, originX, originY, scale);
  PointToPage(&bottomRight, originX, originY, scale);
  // The bounds are not part of the duplicated samples, so they are converted in the record itself
  // and put back by hand after drawing.
  rec->bounds = INT_Rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  const SamplerData* s = Sampler_Data(sampler);
  MeshCell* cells = GMem_Ptr<MeshCell>(s->samples);
  for (int32_t i = 0; i < s->sampleCount; ++i)
    if (cells[i].valid)
      for (INT_Point& p : cells[i].corners) PointToPage(&p, originX, originY, scale);
  OS_Render_TransformedPictureMesh(window, owner, extra, enumerate, clientData);
  GObj_Deref(sampler)->bounds = bounds;
  // Must follow the drawing, which uses the converted cells; it puts the saved samples back in
  // place.
  RemoveTempDuplicateOfVectorSamples(sampler, saved);
  return 1;
}
