// Joining and refining point samples. The joining runs on the worker pool, one chunk per
// started 512 samples; each chunk decides only its own samples, and the samples at chunk
// boundaries are decided afterwards on the calling thread. Refining a sample evaluates the
// sampler again, which for a locus moves the sketch's real drive chain: every refinement
// holds one mutex, so refinements of different chunks run one after another.
#include "paths/point_locus.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "calc/expression_kind.h"
#include "calc/function_bulk.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "graphing/coord_sys.h"
#include "graphing/style_metrics.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/drive_chain.h"
#include "paths/path_api.h"
#include "paths/vector_server.h"
#include "porvane/listening.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/effcon.h"
#include "porvane/geometry/geom_primitives.h"
#include "sketch/sketch.h"

namespace {

// Refinement accepts a point only while both coordinates stay within this many pixels of zero.
// That keeps a refined sample inside the range Pixel can express, so an end that runs off towards
// infinity is stopped before its coordinate would be clamped.
constexpr double kRefineLimit = 30000;

// One instance lives on the stack of postProcessPointSamples and every chunk points to it, so it
// must outlive the task. During the task the chunks write samples in their own ranges, while
// bounds is common to them and is changed only with the mutex held.
struct RefineShared {
  GObj sampler;
  int32_t sampleSize;
  unsigned char* samples;
  INT_Rect* bounds;
  pthread_mutex_t* mutex;
  double domainLow;
  double domainHigh;
  bool closed;
};

// The range first to last is inclusive. lastDeltaX and lastDeltaY carry data both ways: on entry
// they hold the step that leads into the chunk's first sample, on exit the step into its last one.
// hasLast tells on exit whether that last sample is defined; the boundary pass reads all three.
struct RefineChunk {
  RefineShared* shared;
  int32_t first;
  int32_t last;
  int32_t lastDeltaX;
  int32_t lastDeltaY;
  int32_t hasLast;
  int32_t outOfDomain;  // samples of the chunk whose t lay outside the domain before joining
};

// The stride is the sampler's own sample size, not the size of the struct, because a colour may
// follow each record. Indexing a PointLocusSample array directly would drift off the records.
PointLocusSample* At(unsigned char* samples, int32_t size, int32_t i) {
  return reinterpret_cast<PointLocusSample*>(samples + static_cast<size_t>(i) * size);
}

// The samples from first to last whose t lies outside the domain; the first sample of a
// closed locus may lie past it.
int32_t CountOutOfDomain(const RefineShared& shared, int32_t first, int32_t last) {
  int32_t count = 0;
  for (int32_t i = first; i <= last; i++) {
    if (i == 0 && shared.closed) continue;
    double t;
    std::memcpy(&t, shared.samples + static_cast<size_t>(i) * shared.sampleSize + offsetof(PointLocusSample, drivingValue),
                sizeof t);
    // A NaN t compares false on both sides and is therefore counted as inside the domain.
    count += t < shared.domainLow || t > shared.domainHigh ? 1 : 0;
  }
  return count;
}

// Rounded to a 16-bit pixel coordinate, as the joining decisions compare them. Joining
// rounds every sample twice: within the range, truncation and one step down for a negative
// fraction is floor without the library call.
int32_t Pixel(double v) {
  const double t = v + 0.5;
  if (t > -32768.0 && t < 32768.0) [[likely]] {
    const int32_t truncated = static_cast<int32_t>(t);
    // For v = -2.7, t is -2.2 and truncation gives -2, which is above t, so one is taken off and
    // the result is -3. For v = -2.5, t is exactly -2 and stays -2: halves round upwards for both
    // signs.
    return truncated - (static_cast<double>(truncated) > t ? 1 : 0);
  }
  // A NaN place compares as neither below nor above the range: it gets the lowest integer,
  // the value the processor's conversion has always given it, without converting a NaN.
  if (std::isnan(t)) return std::numeric_limits<int32_t>::min();
  const double r = std::floor(t);
  return r < -32768 ? -32768 : r > 32767 ? 32767 : static_cast<int32_t>(r);
}

// Left and top are inclusive, right and bottom lie one past the last pixel. Growing the empty
// rectangle (32767, 32767, -32768, -32768) by the point (10, 20) gives left 10, top 20, right 11,
// bottom 21. There is no locking here: a caller that shares the rectangle between threads must
// hold the mutex.
void GrowBounds(INT_Rect* bounds, double x, double y) {
  const int32_t rx = Pixel(x), ry = Pixel(y);
  bounds->left = static_cast<INT_Coord>(std::min<int32_t>(bounds->left, rx));
  bounds->top = static_cast<INT_Coord>(std::min<int32_t>(bounds->top, ry));
  if (rx >= bounds->right) bounds->right = static_cast<INT_Coord>(std::min(rx + 1, 32767));
  if (ry >= bounds->bottom) bounds->bottom = static_cast<INT_Coord>(std::min(ry + 1, 32767));
}

// Compares a step with the one before it along one axis. Up to 25 pixels nothing is suspicious.
// Beyond that, a reversal, a start from rest or a growth of more than eight times is: after a step
// of 3, a step of 30 is suspicious (24 < 30), after a step of 4 it is not (32).
bool Suspicious(int32_t d, int32_t last) {
  if (std::abs(d) <= 25) return false;
  return (d > 0 && last <= 0) || (d < 0 && last >= 0) || (last != 0 && 8 * std::abs(last) < std::abs(d));
}

// One suspicious axis is enough, but this is only the first test: a sample stays unjoined only
// when IsSharpTurnOrJump agrees. Small wiggles of a few pixels are thus joined whatever their
// angle.
bool SuspiciousStep(int32_t dX, int32_t dY, int32_t lastX, int32_t lastY) {
  return Suspicious(dX, lastX) || Suspicious(dY, lastY);
}

// Refines the defined one of two adjacent samples toward the undefined one by bisection of
// the driver value.
void moveExistingSampleCloserToDiscontinuity(RefineChunk* chunk, PointLocusSample* a, PointLocusSample* b) {
  // Exactly one of the two samples must be defined; their order does not matter, since the defined
  // one is picked here. Only its place and t change, never its status.
  PointLocusSample* e = a->status != 0 ? a : b;
  const PointLocusSample* g = e == a ? b : a;
  const int locked = pthread_mutex_lock(chunk->shared->mutex);
  if (locked != 0) {
    Porvane_AssertFormatted(0, 1, locked, "moveExistingSampleCloserToDiscontinuity():pthread_mutex_lock() returns %li");
    return;
  }
  // The counter is raised and lowered while the mutex is held, so chunks refining at the same time
  // do not disturb each other's count.
  gConstrainingForNonDisplayPurposes++;
  // The bisection keeps one rule: good is a driver value known to give a usable point, bad is one
  // that does not. Each round halves the gap, and good never leaves the interval between the two
  // samples' original values.
  double good = PointSample_GetT(e), bad = PointSample_GetT(g);
  double best[2] = {e->x, e->y};
  for (int32_t k = 0; k < 40; k++) {
    const double mid = (good + bad) / 2;
    // Once the two values are neighbouring doubles the midpoint equals one of them, and further
    // rounds could not change anything.
    if (mid == good || mid == bad) break;
    double point[2] = {0, 0};
    int exists = 0;
    pointByDriverParameter(chunk->shared->sampler, &mid, point, &exists);
    // A point too far out counts as missing, so near a pole the search backs away from the far
    // side instead of following the curve to ever larger coordinates.
    if (exists && std::fabs(point[0]) <= kRefineLimit && std::fabs(point[1]) <= kRefineLimit) {
      good = mid;
      const double dx = point[0] - best[0], dy = point[1] - best[1];
      const double d2 = dx * dx + dy * dy;
      best[0] = point[0];
      best[1] = point[1];
      // The point is already taken over when this test runs. The search ends when the move was at
      // most 0.0001 pixel (squared 1e-8), where more rounds gain nothing visible, or at least 100
      // pixels (squared 10000), where the curve is running away.
      if (!(1e-8 < d2 && d2 < 10000)) break;
    } else {
      bad = mid;
    }
  }
  gConstrainingForNonDisplayPurposes--;
  // The locus's driver is generally left at the last value tried. During a recomputation
  // locusConstraint puts it back after all refinements are done; another caller would have to do
  // so itself.
  e->x = best[0];
  e->y = best[1];
  PointSample_SetT(e, good);
  // The refined end lies beyond the recorded sample, so the rectangle must grow to take it in.
  // This stays inside the lock because chunks share the rectangle.
  GrowBounds(chunk->shared->bounds, e->x, e->y);
  const int unlocked = pthread_mutex_unlock(chunk->shared->mutex);
  Porvane_AssertFormatted(unlocked == 0, 1, unlocked,
                          "moveExistingSampleCloserToDiscontinuity():pthread_mutex_unlock() returns %li");
}

// Walks the chunk with q as the current sample and p as the one before. The first sample has no p,
// so it is neither refined nor joined here; its incoming step only seeds the comparison for the
// second. The boundary pass decides it later, when the neighbouring chunk is finished.
void JoinChunk(void* state) {
  auto* chunk = static_cast<RefineChunk*>(state);
  unsigned char* base = chunk->shared->samples;
  const int32_t size = chunk->shared->sampleSize;
  // Counted before the loop, because refinement changes t and would hide what the recording
  // delivered.
  chunk->outOfDomain = CountOutOfDomain(*chunk->shared, chunk->first, chunk->last);
  int32_t stateBefore = At(base, size, chunk->first)->status;
  int32_t hasLast = 0;
  const PointLocusSample* last = nullptr;
  int32_t curX = chunk->lastDeltaX, curY = chunk->lastDeltaY;
  int32_t lastX = curX, lastY = curY;
  PointLocusSample* p = nullptr;
  int32_t previousState = 0;      // P's state as its own step left it
  // It is zero while the second sample is handled, so the chunk's first sample is never rejoined
  // or marked skippable in this loop. The boundary pass relies on that when it asserts that a
  // first sample is not skippable.
  int32_t prevPrevState = 0;      // the state of the sample before P, likewise
  for (int32_t i = chunk->first; i <= chunk->last; i++) {
    PointLocusSample* q = At(base, size, i);
    const int32_t original = q->status;
    // Where definedness changes between neighbours, the defined one is pulled towards the gap.
    // This comes before the step is measured, so that lastX and lastY later describe the sample's
    // final place when q is the one that moved.
    if (p && (original != 0) != (stateBefore != 0)) moveExistingSampleCloserToDiscontinuity(chunk, q, p);
    if (q->status == 0) {
      // A gap forgets the direction. The next defined sample keeps its recorded status and the one
      // after it is compared with a zero step, so it is joined at once only if it moved at most 25
      // pixels on each axis.
      hasLast = 0;
      curX = curY = 0;
    } else if (hasLast) {
      const int32_t dX = Pixel(q->x) - Pixel(last->x);
      const int32_t dY = Pixel(q->y) - Pixel(last->y);
      // For defined samples at x = 0, 40, 80 after a gap, the step of 40 against 0 is suspicious
      // and sharp, so the second sample is not joined yet. The third makes 40 against 40, is
      // joined, and the test below then joins the second too if it was recorded as kSample_Start.
      if (!(SuspiciousStep(dX, dY, lastX, lastY) && IsSharpTurnOrJump(lastX, lastY, dX, dY))) {
        q->status = kSample_Continuous;
        // A break that the next step shows to be smooth is joined again.
        if (p->status == kSample_Start && !IsSharpTurnOrJump(dX, dY, lastX, lastY) && prevPrevState != 0)
          p->status = kSample_Continuous;
        // Two equal steps in a row mean that p lies on the straight line between its neighbours at
        // pixel precision, so it can be left out without changing the drawn line. A sample still
        // marked as a start is not eligible.
        if (dX == lastX && dY == lastY && p->status == kSample_Continuous) p->status = kSample_SkippablyLinearContinuous;
      }
      curX = dX;
      curY = dY;
    }
    if (q->status != 0) {
      last = q;
      hasLast = 1;
      lastX = curX;
      lastY = curY;
    }
    prevPrevState = previousState;
    previousState = q->status;
    stateBefore = original;
    p = q;
  }
  // These results describe the chunk's last sample and are what the boundary pass needs to judge
  // the step into the next chunk.
  chunk->hasLast = hasLast;
  chunk->lastDeltaX = curX;
  chunk->lastDeltaY = curY;
}

// Raises one assertion per counted sample on the calling thread; the chunks themselves only count.
void DEBUG_ValidatePointSampleParameterValuesAreInDomain(int32_t outOfDomain) {
  for (int32_t i = 0; i < outOfDomain; i++)
    Porvane_Assert(0, 1, "DEBUG_ValidatePointSampleParameterValuesAreInDomain() found sample out of range");
}

// Must run for all chunks before the task starts, since it reads the last sample of the
// neighbouring chunk, which that chunk may move. A closed locus takes its final sample as
// predecessor of sample 0; an open one starts with a zero step, as does a chunk that follows an
// undefined sample.
void InitialDeltas(RefineChunk* chunk, unsigned char* base, int32_t size, int32_t count, bool closed) {
  chunk->lastDeltaX = chunk->lastDeltaY = 0;
  chunk->hasLast = 0;
  if (chunk->first == 0 && !closed) return;
  const PointLocusSample* previous = At(base, size, chunk->first == 0 ? count - 1 : chunk->first - 1);
  const PointLocusSample* first = At(base, size, chunk->first);
  if (previous->status == 0) return;
  chunk->lastDeltaX = Pixel(first->x) - Pixel(previous->x);
  chunk->lastDeltaY = Pixel(first->y) - Pixel(previous->y);
}

void EvaluatePlot(GObj plot, double s, double point[2], int* exists);
void EvaluateLocus(GObj locus, double s, double point[2], int* exists);

}  // namespace

// The value is copied bytewise, so it need not be aligned for a double inside the packed sample
// buffer.
double PointSample_GetT(const PointLocusSample* sample) {
  double t;
  std::memcpy(&t, sample->drivingValue, sizeof t);
  return t;
}

void PointSample_SetT(PointLocusSample* sample, double t) { std::memcpy(sample->drivingValue, &t, sizeof t); }

// Takes the earlier step (a, b) and the later step (c, d), and is not symmetric: growth of more
// than ten times on an axis counts as a jump, shrinking does not. JoinChunk swaps the steps to
// test the reverse direction. A zero earlier step always gives 1, because it has no direction to
// compare.
int IsSharpTurnOrJump(int32_t a, int32_t b, int32_t c, int32_t d) {
  if ((a != 0 && 10 * std::abs(a) < std::abs(c)) || (b != 0 && 10 * std::abs(b) < std::abs(d))) return 1;
  if (a == 0 && b == 0) return 1;
  // Differences of 16-bit coordinates reach 65535, whose products exceed 32 bits, hence the wider
  // type.
  const int64_t dot = int64_t{a} * c + int64_t{b} * d;
  const int64_t cross = int64_t{a} * d - int64_t{b} * c;
  // A turn passes up to a tangent of 5/3, about 59 degrees. After (10, 0), the step (10, 16) is
  // smooth because 3 * 160 = 480 is not above 5 * 100 = 500; (10, 17) gives 510 and is sharp. A
  // negative dot product, a turn beyond 90 degrees, is sharp at once.
  return dot >= 0 && 3 * std::llabs(cross) <= 5 * dot ? 0 : 1;
}

// When no point exists, exists is 0 and point keeps its old contents, so callers must look at
// exists first. For a locus the call moves the driver and recomputes the chain, usually without
// undoing it; callers outside the locus's constraint must save and restore the driver around it.
void pointByDriverParameter(GObj sampler, const double* driverValue, double point[2], int* exists) {
  const GObjRecord* rec = GObj_Deref(sampler);
  Porvane_Assert(rec->kind == SamplerKind, 2, "pointByDriverParameter() called with non-locus!");
  Porvane_Assert(Sampler_Data(sampler)->sampledKind == PointKind, 2, "pointByDriverParameter() called with non-PointLocus!");
  *exists = 0;
  switch (rec->relation) {
    case FunctionPlot_C:
    case ParametricCartesianCurvePlot_C:
    case ParametricPolarCurvePlot_C:
      EvaluatePlot(sampler, *driverValue, point, exists);
      return;
    case GeomLocus_C:
    case CustomTransformedPath_C:
    case ParametricLocus_C:
      EvaluateLocus(sampler, *driverValue, point, exists);
      return;
    default:
      Porvane_Assert(0, 2, "pointByDriverParameter() can't retrieve parameter for this type of PointSampler");
  }
}

GObj postProcessPointSamples(GObj sampler, unsigned char* samples, INT_Rect* bounds) {
  // The domain check before and after joining runs in the chunks, which see every sample
  // before they join it: a serial pass over a million samples would cost more than joining
  // them on the pool.
  pthread_mutex_t mutex;
  // If the mutex or the task cannot be had, the samples stay as recorded, unjoined, and the end
  // states are not updated; the sampler is still returned.
  if (pthread_mutex_init(&mutex, nullptr) != 0) return sampler;
  const SamplerData* s = Sampler_Data(sampler);
  const int32_t count = s->sampleCount;
  const int32_t size = s->sampleSize;
  const bool closed = s->domainCurvature == kPathDomain_ClosedLoop;
  EffConTask task;
  // The number of chunks actually prepared is k, which need not be the number asked for, so the
  // ranges below are derived from k alone.
  const int32_t k = count > 0 ? EffCon_PrepareTask((count >> 9) + 1, sizeof(RefineChunk), &task, "PostProcessPoints") : 0;
  if (k == 0) {
    pthread_mutex_destroy(&mutex);
    return sampler;
  }
  RefineShared shared{sampler, size, samples, bounds, &mutex, s->domainLow, s->domainHigh, closed};
  const int32_t m = count / k;
  for (int32_t i = 0; i < k; i++) {
    auto* chunk = static_cast<RefineChunk*>(EffCon_ChunkState(&task, i));
    chunk->shared = &shared;
    chunk->first = i * m;
    // The last chunk takes the remainder. With 1300 samples and k = 3, m is 433 and the ranges are
    // 0 to 432, 433 to 865 and 866 to 1299.
    chunk->last = i == k - 1 ? count - 1 : i * m + m - 1;
    InitialDeltas(chunk, samples, size, count, closed);
  }
  EffCon_ExecuteTask(&task, JoinChunk);
  int32_t outOfDomain = 0;
  for (int32_t i = 0; i < k; i++) outOfDomain += static_cast<const RefineChunk*>(EffCon_ChunkState(&task, i))->outOfDomain;
  DEBUG_ValidatePointSampleParameterValuesAreInDomain(outOfDomain);

  // The chunk boundaries, on this thread. Refinement inside a chunk keeps t between two of
  // its samples; only this pass can move one elsewhere, so only its samples are checked
  // again afterwards.
  const double span = s->domainHigh - s->domainLow;
  int32_t seamOutOfDomain = 0;
  // An open curve has no neighbour before sample 0 and starts at the second chunk. A closed one
  // also treats the seam from its final sample to sample 0, with the last chunk as predecessor.
  for (int32_t i = closed ? 0 : 1; i < k; i++) {
    auto* chunk = static_cast<RefineChunk*>(EffCon_ChunkState(&task, i));
    const auto* previousChunk = static_cast<const RefineChunk*>(EffCon_ChunkState(&task, i == 0 ? k - 1 : i - 1));
    PointLocusSample* f = At(samples, size, chunk->first);
    PointLocusSample* p = At(samples, size, i == 0 ? count - 1 : chunk->first - 1);
    // A closed locus with a single sample is its own neighbour, so there is nothing to join.
    if (f == p) continue;
    if ((p->status == 0) != (f->status == 0)) {
      Porvane_Assert(f->status != kSample_SkippablyLinearContinuous, 2,
                     "We don't expect to see skippableSamples for rSample here; figure out why. If correct, add "
                     "skippables to previous conditional test.");
      // Across the end of a closed locus the bisection runs past the domain's high end.
      if (i == 0) PointSample_SetT(f, PointSample_GetT(f) + span);
      moveExistingSampleCloserToDiscontinuity(chunk, p, f);
      // For a domain from 0 to 10 with a final sample at 9.9, sample 0 is lifted from 0 to 10 so
      // that the bisection runs over the short gap from 9.9 to 10. If it settles at 9.95, this
      // line makes it -0.05, which is why CountOutOfDomain skips sample 0 of a closed locus.
      if (i == 0) PointSample_SetT(f, PointSample_GetT(f) - span);
      const int32_t pi = i == 0 ? count - 1 : chunk->first - 1;
      seamOutOfDomain += CountOutOfDomain(shared, pi, pi) + CountOutOfDomain(shared, chunk->first, chunk->first);
    }
    // hasLast stands for a defined p, and the chunk's last step is the one that led into p. If
    // either side is undefined, f keeps its recorded status. Samples are not marked skippable
    // here, so a straight line keeps a vertex at each boundary.
    if (f->status != 0 && previousChunk->hasLast) {
      const int32_t dX = Pixel(f->x) - Pixel(p->x), dY = Pixel(f->y) - Pixel(p->y);
      const int32_t lastX = previousChunk->lastDeltaX, lastY = previousChunk->lastDeltaY;
      if (!(SuspiciousStep(dX, dY, lastX, lastY) && IsSharpTurnOrJump(lastX, lastY, dX, dY)))
        f->status = kSample_Continuous;
    }
  }
  // The chunk records are read through the task, so everything needed from them has been used or
  // summed before this point.
  EffCon_DisposeTask(&task);
  pthread_mutex_destroy(&mutex);
  DEBUG_ValidatePointSampleParameterValuesAreInDomain(outOfDomain + seamOutOfDomain);

  SamplerData* w = Sampler_Data(sampler);
  // This is about half the spacing of the samples: a domain of 100 with 500 samples gives 0.1,
  // against a spacing of about 0.2. It is the first distance at which the arrowhead search looks
  // beside an end.
  const double step = (w->domainHigh - w->domainLow) / (2.0 * count);
  const PointLocusSample* first = At(samples, size, 0);
  const PointLocusSample* lastSample = At(samples, size, count - 1);
  // An end state is 0 when the end sample is defined and 1 when it is not.
  // capturePotentialLocusArrowhead instead stores 2 when it found a direction and 1 when it did
  // not.
  const auto plain = [](const PointLocusSample* e) { return e->status == 0 ? 1 : 0; };
  switch (w->domainCurvature) {
    case kPathDomain_ClosedLoop:
      w->startEndState = w->endEndState = 1;
      break;
    case kPathDomain_UnitInterval:
      w->startEndState = plain(first);
      w->endEndState = plain(lastSample);
      break;
    case kPathDomain_HalfLine: {
      double s1 = step;
      // A half line whose domain begins at 0 really ends there, so it gets no arrowhead at its
      // start. Any other low end is a cut through a path that goes on.
      if (w->domainLow != 0)
        capturePotentialLocusArrowhead(sampler, 1, &s1, bounds);
      else
        Sampler_Data(sampler)->startEndState = plain(first);
      double s2 = step;
      capturePotentialLocusArrowhead(sampler, 0, &s2, bounds);
      break;
    }
    case kPathDomain_WholeLine: {
      // Each end gets its own copy, because the search halves the step in place and the halvings
      // at one end must not shorten the step at the other.
      double s1 = step, s2 = step;
      capturePotentialLocusArrowhead(sampler, 1, &s1, bounds);
      capturePotentialLocusArrowhead(sampler, 0, &s2, bounds);
      break;
    }
    default:
      Porvane_AssertFormatted(0, 2, w->domainCurvature, "postProcessPointSamples() found an unknown domain curvature (%li)");
  }
  return sampler;
}

namespace {

// The driver of a locus as it stands, to be put back after evaluations that move it. Plots
// have no driver object: nothing is saved.
GObj ParentCell(WebThread thread, int32_t i) {
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(thread, &n);
  return i >= 0 && i < n ? static_cast<GObj>(cells[i]) : kNullMemRef;
}

// An empty drive means there is nothing to put back. That covers plots as well as loci whose
// driver cell is missing.
struct LocusDriverSnapshot {
  GObj drive = kNullMemRef;
  DPoint location{0, 0};
  int32_t defined = 0;
  DriverParamState parameter{};
  bool isParameter = false;
};

LocusDriverSnapshot SaveLocusDriver(GObj sampler) {
  LocusDriverSnapshot snap;
  const GObjRecord* rec = GObj_Deref(sampler);
  if (rec->relation == ParametricLocus_C) {
    const GObj parameter = ParentCell(rec->parents, 1);
    if (!parameter) return snap;
    snap.isParameter = true;
    snap.drive = parameter;
    DriverParam_SaveState(parameter, &snap.parameter, 0);
  } else if (rec->relation == GeomLocus_C || rec->relation == CustomTransformedPath_C) {
    snap.drive = ParentCell(rec->parents, 2);
    if (!snap.drive) return snap;
    snap.location = Point_Data(snap.drive)->location;
    snap.defined = GObj_Deref(snap.drive)->defined;
  }
  return snap;
}

void RestoreLocusDriver(GObj sampler, const LocusDriverSnapshot& snap) {
  if (!snap.drive) return;
  if (snap.isParameter) {
    DriverParam_RestoreState(&snap.parameter);
  } else {
    Point_Data(snap.drive)->location = snap.location;
    GObj_Deref(snap.drive)->defined = snap.defined;
  }
  // Putting the driver back is not enough, since the objects between it and the traced one still
  // stand where the last evaluation left them. The chain is therefore recomputed, starting at the
  // cell just after the driver: 2 for a parameter in cell 1, 3 for a drive point in cell 2.
  const WebThread parents = GObj_Deref(sampler)->parents;
  constrainLocusDriveChain(parents, ParentCell(parents, 0), snap.isParameter ? 2 : 3);
}

}  // namespace

// Looks for points one step before and one step after the end sample, which deliberately reaches
// beyond the domain. The step is halved up to ten times until both exist and lie less than 10
// pixels apart on each axis. The caller gets the reduced step back, and the two points count only
// when the result is 1. A nonzero normalised makes it restore the driver.
int FindLocusEndNeighbours(GObj sampler, const PointLocusSample* end, double* step, double outAfter[2],
                           double outBefore[2], int normalised) {
  gConstrainingForNonDisplayPurposes++;
  // Outside the locus's own constraint nobody puts the driver back: do it here, or the
  // next recomputation would find the driver at the last neighbour.
  const LocusDriverSnapshot snap = normalised ? SaveLocusDriver(sampler) : LocusDriverSnapshot{};
  const double t = PointSample_GetT(end);
  int found = 0;
  for (int32_t k = 0; k < 10 && !found; k++) {
    int beforeExists = 0, afterExists = 0;
    const double tb = t - *step, ta = t + *step;
    pointByDriverParameter(sampler, &tb, outBefore, &beforeExists);
    if (beforeExists) pointByDriverParameter(sampler, &ta, outAfter, &afterExists);
    if (beforeExists && afterExists && std::fabs(outAfter[0] - outBefore[0]) < 10 &&
        std::fabs(outAfter[1] - outBefore[1]) < 10)
      found = 1;
    else
      *step /= 2;
  }
  if (normalised) RestoreLocusDriver(sampler, snap);
  gConstrainingForNonDisplayPurposes--;
  return found;
}

int32_t LocusArrowheadRadius() {
  return static_cast<int32_t>(std::ceil(LineWeightMetrics_Row(kStyleMetricRows - 1).arrowheadRadius));
}

// Finds the direction in which the curve leaves the domain at one end. It is stored as state 2
// with an angle, or as state 1 with angle 0 when the end sample is undefined or no close
// neighbours exist. The driver is not restored here, so the caller must do that.
void capturePotentialLocusArrowhead(GObj sampler, int atStart, double* step, INT_Rect* bounds) {
  SamplerData* s = Sampler_Data(sampler);
  Porvane_Assert(s->sampledKind == PointKind, 2, "capturePotentialLocusArrowhead() called with nonpointlocus.");
  unsigned char* base = GMem_Ptr<unsigned char>(s->samples);
  const PointLocusSample* e = At(base, s->sampleSize, atStart ? 0 : s->sampleCount - 1);
  int32_t state = 1;
  double direction = 0;
  double after[2] = {0, 0}, before[2] = {0, 0};
  if (e->status != 0 && FindLocusEndNeighbours(sampler, e, step, after, before, 0)) {
    // Inner is the neighbour inside the domain and outer the one beyond it, so the direction
    // points outwards at both ends. The end sample itself serves only as the centre of the
    // arrowhead.
    const DPoint inner = atStart ? DPoint{after[0], after[1]} : DPoint{before[0], before[1]};
    const DPoint outer = atStart ? DPoint{before[0], before[1]} : DPoint{after[0], after[1]};
    // A point 10 pixels to the right of inner gives the horizontal ray from which the angle to
    // outer is measured.
    const DPoint right = {inner.x + 10, inner.y};
    if (ThreePoint_UTIL(&right, &inner, &outer, &direction, nullptr, nullptr, nullptr, nullptr)) {
      state = 2;
      const int32_t cx = Pixel(e->x), cy = Pixel(e->y);
      const int32_t r = LocusArrowheadRadius();
      // Two opposite corners are enough to take in the whole square around the end. With radius 9
      // at (100, 50) the rectangle reaches from (91, 41) to (110, 60). Without this the arrowhead
      // would stick out of the locus's bounds.
      GrowBounds(bounds, cx - r, cy - r);
      GrowBounds(bounds, cx + r, cy + r);
    }
  }
  s = Sampler_Data(sampler);
  if (atStart) {
    s->startEndState = state;
    s->startArrowDirection = direction;
  } else {
    s->endEndState = state;
    s->endArrowDirection = direction;
  }
}

namespace {

// The plotted point of the functions' values at the driver value s (Function_EvaluateAt).
void EvaluatePlot(GObj plot, double s, double point[2], int* exists) {
  const GObjRecord* rec = GObj_Deref(plot);
  const int32_t relation = rec->relation;
  // A function plot keeps one function before its coordinate system, the parametric plots two,
  // hence parent 1 or 2.
  const GObj coordSys = GObj_RecordParent(rec, relation == FunctionPlot_C ? 1 : 2);
  if (!coordSys) return;
  const CoordSysData cs = *CoordSys_Data(coordSys);
  const auto polar = [&](double r, double theta) {
    point[0] = cs.origin.x + r * cs.horizontalUnit * std::cos(theta);
    // Screen y grows downwards, so the vertical part is subtracted from the origin here and in the
    // Cartesian cases.
    point[1] = cs.origin.y - r * cs.verticalUnit * std::sin(theta);
  };
  if (relation == FunctionPlot_C) {
    const GObj function = GObj_RecordParent(rec, 0);
    const int32_t form = Expression_Data(function)->exprType;
    double x = s;
    // The domain of an angle-driven plot is in radians, while the function expects the sketch's
    // angle unit. In degrees, s = pi/2 evaluates the function at 90, and the 90 is turned back
    // into pi/2 for the sine and cosine.
    if (form == RofT_FunctionExprType) x = RadiansToAngle_UTIL(&s, 1);
    double v = 0;
    if (!Function_EvaluateAt(function, x, &v) || std::isinf(v)) return;
    switch (form) {
      case YofX_FunctionExprType:
        point[0] = cs.origin.x + x * cs.horizontalUnit;
        point[1] = cs.origin.y - v * cs.verticalUnit;
        break;
      case XofY_FunctionExprType:
        point[0] = cs.origin.x + v * cs.horizontalUnit;
        point[1] = cs.origin.y - x * cs.verticalUnit;
        break;
      case RofT_FunctionExprType:
        polar(v, AngleToRadians_UTIL(&x, Sketch_GetAngleUnit()));
        break;
      default:
        // In the remaining form the driver value is the radius and the function's value is the
        // angle.
        polar(x, AngleToRadians_UTIL(&v, Sketch_GetAngleUnit()));
    }
    *exists = 1;
    return;
  }
  double a = 0, b = 0;
  if (!Function_EvaluateAt(GObj_RecordParent(rec, 0), s, &a) || !Function_EvaluateAt(GObj_RecordParent(rec, 1), s, &b))
    return;
  if (std::isinf(a) || std::isinf(b)) return;
  if (relation == ParametricCartesianCurvePlot_C) {
    point[0] = cs.origin.x + a * cs.horizontalUnit;
    point[1] = cs.origin.y - b * cs.verticalUnit;
  } else {
    polar(a, b);
  }
  *exists = 1;
}

}  // namespace

namespace {

// Size of the stack copy EvaluateLocus makes of a drive point's path cells. A path kind with more
// cells trips the assertion there, so this must grow with it.
constexpr int32_t kMaxCharacteristicCells = 4;
constexpr int32_t kLocusDomainChanged = 6;

bool IsDriveChainRelation(int32_t relation) {
  return relation == GeomLocus_C || relation == CustomTransformedPath_C || relation == CustomTransformedPoint_C ||
         relation == ParametricLocus_C || relation == CustomTransformedPicture_C;
}

GObj CellOf(WebThread thread, int32_t i) {
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(thread, &n);
  return i >= 0 && i < n ? static_cast<GObj>(cells[i]) : kNullMemRef;
}

// A parametric locus's parameter value for a domain value (the domain is kept in radians
// or pixels; the parameter reads the sketch's units).
double ParameterValue(const SamplerData* s, double v) {
  if (s->isAngleParameter) return RadiansToAngle_UTIL(&v, 1);
  if (s->isDistanceParameter) return PixelsToSketchDistance_UTIL(&v);
  return v;
}

// Both flags are set with the value, so an undefined parameter can still drive a walk. Nothing
// depending on it is updated until the chain is constrained, and the caller must have saved the
// old state.
void SetParameter(GObj parameter, double value) {
  Value_Data(parameter)->value = value;
  Value_Data(parameter)->valueDefined = 1;
  GObj_Deref(parameter)->defined = 1;
}

// An undefined object or an empty rectangle adds nothing. Kinds without a second rectangle
// contribute their ordinary one, so second is filled either way.
void GrowByObject(INT_Rect* bounds, INT_Rect* second, const GObjRecord* traced) {
  if (!traced->defined) return;
  const auto unite = [](INT_Rect* into, const INT_Rect& r) {
    if (r.left > r.right || r.top > r.bottom) return;
    into->left = std::min(into->left, r.left);
    into->top = std::min(into->top, r.top);
    into->right = std::max(into->right, r.right);
    into->bottom = std::max(into->bottom, r.bottom);
  };
  unite(bounds, traced->bounds);
  unite(second, GObjKind_Row(traced->kind).secondBounds ? traced->secondBounds : traced->bounds);
}

// State of one walk, handed through the path's walker as an untyped client pointer. The cursor
// moves on by one sample per visit, so visits must come in sample order.
struct LocusWalkContext {
  GObj locus;
  GObj drivePoint;
  GObj traced;
  WebThread parents;
  GObj conflictedPath;  // the drive point's own path when it is conflicted, else none
  unsigned char* cursor;
  int32_t sampleSize;
  VectorRecordProc record;
  VectorRecordExtra extra;
  int32_t perSampleColour;
  INT_Rect bounds;
  INT_Rect secondBounds;
  DPoint savedLocation;  // the drive point as the walk found it
  int32_t savedDefined;
};

// Projects the drive point onto its own path again and writes the resulting position into the
// point's path cells. It must run after the point has been moved and before the chain is
// constrained, because the chain may read the cells rather than the location.
void updateConflictedDrivePointParameter(LocusWalkContext* c) {
  Porvane_Assert(c->conflictedPath != kNullMemRef, 2,
                 "updateConflictedDrivePointParameter() called when no conflict has been signalledl.");
  Porvane_Assert(GObj_Deref(c->drivePoint)->relation == OnPath_C, 2,
                 "updateConflictedDrivePointParameter() called with bad preconditions.");
  const PathKindProcs* row = PathAPI_RowOf(c->conflictedPath);
  if (!row || !row->getNearestPoint || !GObj_Deref(c->conflictedPath)->defined || !GObj_Deref(c->drivePoint)->defined)
    return;
  WebCell* cells = PathData_CellsOf(c->drivePoint, row->characteristicCells);
  if (!cells) return;
  DPoint nearest;
  const DPoint at = Point_Data(c->drivePoint)->location;
  row->getNearestPoint(c->conflictedPath, &at, &nearest, nullptr, cells);
}

// The recorder is called even when the traced object is undefined, so that the number of records
// matches the number of visits. The colour, when kept, follows directly behind the record.
void RecordSample(LocusWalkContext* c, double t) {
  if (c->record) c->cursor = c->record(GObj_Deref(c->traced), &t, c->cursor, &c->extra);
  if (c->perSampleColour) {
    const uint32_t colour = GObj_Deref(c->traced)->color;
    std::memcpy(c->cursor, &colour, sizeof colour);
    c->cursor += sizeof colour;
  }
  GrowByObject(&c->bounds, &c->secondBounds, GObj_Deref(c->traced));
}

// A visit without a point still constrains the chain with the drive point undefined and still
// records a sample; skipping it would shift the later ones.
void recordGeometricLocusSample(void* client, double t, const DPoint* point, int exists) {
  auto* c = static_cast<LocusWalkContext*>(client);
  Point_Data(c->drivePoint)->location = *point;
  GObj_Deref(c->drivePoint)->defined = exists ? 1 : 0;
  if (c->conflictedPath) updateConflictedDrivePointParameter(c);
  constrainLocusDriveChain(c->parents, c->traced, 3);
  const SamplerData* s = Sampler_Data(c->locus);
  Porvane_Assert(!(t < s->domainLow || t > s->domainHigh), 1,
                 " recordGeometricLocusSample() finds *sampleParam out of range.");
  RecordSample(c, t);
}

void EvaluateLocus(GObj locus, double s, double point[2], int* exists) {
  const GObjRecord* rec = GObj_Deref(locus);
  const WebThread parents = rec->parents;
  const GObj traced = CellOf(parents, 0);
  if (rec->relation == ParametricLocus_C) {
    SetParameter(CellOf(parents, 1), ParameterValue(Sampler_Data(locus), s));
    constrainLocusDriveChain(parents, traced, 2);
    *exists = GObj_Deref(traced)->defined;
    if (*exists) {
      point[0] = Point_Data(traced)->location.x;
      point[1] = Point_Data(traced)->location.y;
    }
    return;
  }
  const GObj path = CellOf(parents, 1), drive = CellOf(parents, 2);
  const PathKindProcs* row = PathAPI_RowOf(path);
  if (!row || !row->getPointByParameter) return;
  GMem_LockScope lock(drive);
  // Only a chain on a point locus that would disturb itself when left moved is put back here. In
  // the other cases the drive point stays at s and the caller restores it once, which saves a
  // second recomputation per evaluation.
  const bool safeRestore = Path_GetPathClass(path) == kPathKind_PointLocus && DriveChainSelfContaminatingWhenLeftDirty(locus);
  const DPoint savedLocation = Point_Data(drive)->location;
  const int32_t savedDefined = GObj_Deref(drive)->defined;
  DPoint at{0, 0};
  int there = 0;
  row->getPointByParameter(path, s, &at, &there);
  // Here the drive point is attached to the very path being walked. Its cells are then set
  // straight from s, so that chain objects reading them see the same position as those reading the
  // location.
  const bool conflicted = GObj_Deref(drive)->relation == OnPath_C && GObj_GetParent(drive, 0) == path;
  Porvane_Assert(row->characteristicCells <= kMaxCharacteristicCells, 2,
                 "not enough storage in pointByDriverParameter() for conflictedCharacteristic");
  WebCell saved[kMaxCharacteristicCells] = {0, 0, 0, 0};
  WebCell* cells = conflicted && row->getCharacteristicFromParameter ? PathData_CellsOf(drive, row->characteristicCells)
                                                                      : nullptr;
  if (cells) {
    std::copy(cells, cells + row->characteristicCells, saved);
    row->getCharacteristicFromParameter(path, s, cells);
  }
  if (there) {
    Point_Data(drive)->location = at;
    GObj_Deref(drive)->defined = 1;
    constrainLocusDriveChain(parents, traced, 3);
    *exists = GObj_Deref(traced)->defined;
    if (*exists) {
      point[0] = Point_Data(traced)->location.x;
      point[1] = Point_Data(traced)->location.y;
    }
  }
  // The cells go back before the chain is recomputed, otherwise that pass would run with the old
  // location and the new parameter. They are looked up again instead of using the pointer from
  // before the chain ran.
  if (cells) std::copy(saved, saved + row->characteristicCells, PathData_CellsOf(drive, row->characteristicCells));
  if (safeRestore) {
    Point_Data(drive)->location = savedLocation;
    GObj_Deref(drive)->defined = savedDefined;
    constrainLocusDriveChain(parents, traced, 3);
  }
}

}  // namespace

// Tells whether a locus or transformation inside the chain has this same point in its own drive
// chain, so that evaluating the inner one moves the outer drive point. The scan starts behind the
// traced object's cell 0 and stops where that object appears again. A point that is not on a path
// is never conflicted.
int DrivePointIsConflicted(GObj drivePoint, WebThread cells, GObj traced) {
  if (GObj_Deref(drivePoint)->relation != OnPath_C) return 0;
  WebShortType n = 0;
  Web_GetThreadLength(cells, &n);
  for (int32_t i = 1; i < n; i++) {
    const GObj g = CellOf(cells, i);
    if (g == traced) break;
    if (!IsDriveChainRelation(GObj_Deref(g)->relation)) continue;
    int32_t first = 0, last = 0, sampleCell = 0;
    GetLocusDriveChainRange(g, &first, &last, &sampleCell);
    const WebThread inner = GObj_Deref(g)->parents;
    const GObj innerTraced = CellOf(inner, 0);
    for (int32_t k = first; k <= last; k++) {
      const GObj c = CellOf(inner, k);
      if (c == drivePoint) return 1;
      if (c == innerTraced) break;
    }
  }
  return 0;
}

void locusConstraint(GObj locus, const GObj*) {
  const int32_t relation = GObj_Deref(locus)->relation;
  Porvane_Assert(relation == GeomLocus_C || relation == ParametricLocus_C || relation == CustomTransformedPath_C, 2,
                 "locusConstraint() expecting GeomLocus_C or ParametricLocus_C");
  const WebThread parents = GObj_Deref(locus)->parents;
  const GObj traced = CellOf(parents, 0);
  const bool geometric = relation != ParametricLocus_C;
  const GObj path = geometric ? CellOf(parents, 1) : kNullMemRef;
  const GObj drive = geometric ? CellOf(parents, 2) : kNullMemRef;
  const GObj parameter = geometric ? kNullMemRef : CellOf(parents, 1);
  const PathKindProcs* row = geometric ? PathAPI_RowOf(path) : nullptr;
  // A missing parent, an undefined path or a path kind that cannot be walked makes the locus
  // undefined before anything has been moved.
  if (!traced || (geometric && (!path || !drive || !GObj_Deref(path)->defined || !row || !row->WalkLocusMovePath)) ||
      (!geometric && !parameter)) {
    GObj_Deref(locus)->defined = 0;
    return;
  }
  GMem_LockScope lockLocus(locus);
  DPoint savedLocation{0, 0};
  int32_t savedDefined = 0;
  DriverParamState savedParameter{};
  // The driver is the user's real object and is about to be moved through the whole domain, so its
  // state is taken before the first move.
  if (geometric) {
    savedLocation = Point_Data(drive)->location;
    savedDefined = GObj_Deref(drive)->defined;
  } else {
    DriverParam_SaveState(parameter, &savedParameter, 1);
  }
  SamplerData* s = Sampler_Data(locus);
  // A drive point dragged along a line or ray past the domain widens it.
  if (geometric && savedDefined && GObj_Deref(drive)->relation == OnPath_C && GObj_GetParent(drive, 0) == path &&
      (s->domainCurvature == kPathDomain_HalfLine || s->domainCurvature == kPathDomain_WholeLine) && row->getNearestPoint) {
    DPoint nearest;
    double p = 0;
    row->getNearestPoint(path, &savedLocation, &nearest, &p, nullptr);
    s = Sampler_Data(locus);
    bool widened = false;
    // With a domain from 0 to 100 and the point dragged to 120, the high end becomes 120. A point
    // within the domain changes nothing, so the domain never shrinks here and listeners hear only
    // of real changes.
    if (p < s->domainLow) {
      s->domainLow = p;
      widened = true;
    } else if (p > s->domainHigh) {
      s->domainHigh = p;
      widened = true;
    }
    if (widened) Listening_Shout(&GObj_Deref(locus)->listeners, GObj_ShoutData(locus), kLocusDomainChanged);
  }
  s = Sampler_Data(locus);
  if (!s->samples || !s->vectorServer || !s->vectorServer->getRecordSampleProc) {
    GObj_Deref(locus)->defined = 0;
    return;
  }
  LocusWalkContext c{};
  c.locus = locus;
  c.drivePoint = drive;
  c.traced = traced;
  c.parents = parents;
  c.conflictedPath = geometric && DrivePointIsConflicted(drive, parents, traced) ? GObj_GetParent(drive, 0) : kNullMemRef;
  c.savedLocation = savedLocation;
  c.savedDefined = savedDefined;
  unsigned char* first = GMem_Ptr<unsigned char>(s->samples);
  c.cursor = first;
  c.sampleSize = s->sampleSize;
  c.record = s->vectorServer->getRecordSampleProc(traced, kVectorForm_Locus, &c.extra);
  // The header can be copied only after getRecordSampleProc has filled in extra for this traced
  // object.
  std::memcpy(Sampler_Data(locus)->vectorHeader, &c.extra, sizeof c.extra);
  c.perSampleColour = s->perSampleColour;
  // An inverted rectangle is the empty one. The first defined sample turns it right way round; if
  // none comes, it stays inverted and the locus ends up undefined.
  c.bounds = c.secondBounds = INT_Rect{32767, 32767, -32768, -32768};
  gConstrainingForNonDisplayPurposes++;
  if (geometric) {
    const double domain[2] = {s->domainLow, s->domainHigh};
    row->WalkLocusMovePath(path, s->sampleCount, domain, recordGeometricLocusSample, &c);
  } else {
    const int32_t n = s->sampleCount;
    const double low = s->domainLow, high = s->domainHigh;
    const double step = n > 1 ? (high - low) / (n - 1) : 0;
    const double value0 = ParameterValue(s, low), last = ParameterValue(s, high);
    // Only the two ends are converted to the parameter's units and the values between are
    // interpolated, which works because these conversions are linear. For 5 samples from 0 to 10
    // the step is 2.5.
    const double convertedStep = n > 1 ? (last - value0) / (n - 1) : 0;
    for (int32_t i = 1; i <= n; i++) {
      // The last sample takes the exact high end, since summed rounding could put it slightly
      // outside the domain. With a single sample this is the only value used.
      const double t = i == n ? high : low + (i - 1) * step;
      SetParameter(parameter, i == n ? last : value0 + (i - 1) * convertedStep);
      constrainLocusDriveChain(parents, traced, 2);
      RecordSample(&c, t);
    }
  }
  s = Sampler_Data(locus);
  // Joining belongs before the restore below, because its refinements move the driver again. Only
  // point samples are joined; other traced kinds keep their records as written.
  if (s->sampledKind == PointKind) postProcessPointSamples(locus, first, &c.bounds);
  // For kinds without a second rectangle this carries over what refinement and arrowheads added to
  // the first one.
  if (!GObjKind_Row(GObj_Deref(traced)->kind).secondBounds) c.secondBounds = c.bounds;
  if (geometric) {
    Point_Data(drive)->location = savedLocation;
    GObj_Deref(drive)->defined = savedDefined;
    // The restored location must reach the drive point's path cells before the chain is recomputed
    // from them.
    if (c.conflictedPath) updateConflictedDrivePointParameter(&c);
    constrainLocusDriveChain(parents, traced, 3);
  } else {
    DriverParam_RestoreState(&savedParameter);
    constrainLocusDriveChain(parents, traced, 2);
  }
  gConstrainingForNonDisplayPurposes--;
  GObjRecord* rec = GObj_Deref(locus);
  rec->bounds = c.bounds;
  rec->secondBounds = c.secondBounds;
  rec->defined = c.bounds.left <= c.bounds.right && c.bounds.top <= c.bounds.bottom ? 1 : 0;
}

// Recognises the walk by the address of its callback. Only when this is true is the client a
// LocusWalkContext, so it must be checked before either of the two functions below casts that
// pointer.
bool PointLocus_IsGeometricSampleVisitor(PathSampleProc visit) { return visit == recordGeometricLocusSample; }

GObj PointLocus_VisitedLocus(void* client) { return static_cast<LocusWalkContext*>(client)->locus; }

// Puts the outer drive point and its chain back to where they stood when the walk began, in the
// middle of that walk. Nothing is recorded and the cursor stays; the next visit sets the drive
// point afresh.
void PointLocus_RestoreOuterDrive(void* client) {
  auto* c = static_cast<LocusWalkContext*>(client);
  Point_Data(c->drivePoint)->location = c->savedLocation;
  GObj_Deref(c->drivePoint)->defined = c->savedDefined;
  if (c->conflictedPath) updateConflictedDrivePointParameter(c);
  constrainLocusDriveChain(c->parents, c->traced, 3);
}
