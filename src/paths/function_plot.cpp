// Sampling function plots. The domain is cut into one chunk per started 1024 samples; every
// chunk evaluates the functions' programs (shared, read only) at evenly spaced driver
// values, maps the values into the coordinate system and writes only its own samples and
// bounds. The last sample of each chunk takes the exact end of its interval, so that the
// accumulated steps never drift past the domain.
#include "paths/function_plot.h"

#include <cmath>

#include "calc/function_bulk.h"
#include "calc/value_kinds.h"
#include "gobjdefs/basic_samples.h"
#include "gobjdefs/constraint_table.h"
#include "graphing/coord_sys.h"
#include "paths/locus_domain_undo.h"
#include "paths/point_locus.h"
#include "paths/sampler_kind.h"
#include "undo/undo.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/effcon.h"
#include "porvane/geometry/geom_primitives.h"
#include "sketch/sketch.h"

namespace {

// Number of results a chunk evaluates at a time. A single function uses all of it; two functions
// share it, 512 values each.
constexpr int32_t kBatch = 1024;

PointLocusSample* SampleAt(PlotChunk* c, int32_t i) {
  // The stride is counted in bytes from the chunk's own first sample, so index 0 is the chunk's
  // start and not the plot's.
  return reinterpret_cast<PointLocusSample*>(c->samples + static_cast<size_t>(i) * c->sampleSize);
}

// Records a plotted position; outside the 16-bit range the sample is undefined.
void Record(PlotChunk* c, PointLocusSample* sample, double t, bool defined, double x, double y) {
  // The parameter is stored even when the position turns out undefined, so each sample keeps its
  // place in the domain.
  PointSample_SetT(sample, t);
  // The range test is written as a negation so that NaN, for which each comparison is false, also
  // ends as undefined.
  if (!defined || !(x >= -32768 && x < 32767 && y >= -32768 && y < 32767)) {
    sample->status = 0;
    return;
  }
  sample->status = kSample_Start;
  sample->x = x;
  sample->y = y;
  // Rounding can reach the limit of 16 bits: x = 32766.6 gives rx = 32767, and the right edge rx +
  // 1 is then held at 32767 instead of wrapping.
  const auto rx = static_cast<int32_t>(std::floor(x + 0.5)), ry = static_cast<int32_t>(std::floor(y + 0.5));
  if (rx < c->bounds.left) c->bounds.left = static_cast<INT_Coord>(rx);
  if (ry < c->bounds.top) c->bounds.top = static_cast<INT_Coord>(ry);
  if (rx > c->bounds.right) c->bounds.right = static_cast<INT_Coord>(rx + 1 > 32767 ? 32767 : rx + 1);
  if (ry > c->bounds.bottom) c->bounds.bottom = static_cast<INT_Coord>(ry + 1 > 32767 ? 32767 : ry + 1);
}

// Infinities are stopped here, while a NaN passes and is rejected later by the range test in
// Record.
bool Usable(int32_t defined, double v) { return defined && !std::isinf(v); }

}  // namespace

// Evaluates the program in batches and places one result per pass. Two parameters run side by side
// for a polar plot: t in the sketch's angle unit feeds the program, and angle in radians is what
// the sample records.
void SampleSingleFunctionPlot_EffConThreadProc(void* state) {
  auto* c = static_cast<PlotChunk*>(state);
  const PlotTask* task = c->task;
  Porvane_Assert(task->second == nullptr, 2, "SampleSingleFunctionPlot_EffConThreadProc() shouldn't be called with two functions");
  const CoordSysData& cs = *task->coordSys;
  const int32_t projection = task->projection;
  const bool polar = task->polarByAngle != 0;
  double t = c->t0, step = task->step;
  double angle = c->t0, ux = 0, uy = 0, rotCos = 1, rotSin = 0;
  if (polar) {
    // Evaluated in the sketch's angle unit, placed and recorded in radians; the unit vector
    // turns by the step instead of a cosine and sine per sample.
    t = RadiansToAngle_UTIL(&c->t0, 1);
    step = RadiansToAngle_UTIL(&task->step, 1);
    ux = std::cos(c->t0);
    uy = std::sin(c->t0);
    rotCos = std::cos(task->step);
    rotSin = std::sin(task->step);
  }
  const int32_t angleUnit = Sketch_GetAngleUnit();
  // These starting values make the first pass fetch a batch.
  int32_t used = kBatch, filled = 0;
  for (int32_t i = 0; i < c->count; i++) {
    if (used >= filled) {
      // The last batch may be short: a chunk of 1500 samples is evaluated as 1024 and then 476.
      filled = c->count - i < kBatch ? c->count - i : kBatch;
      const double progression[] = {t, step};
      BulkExpr_Evaluate(task->first, filled, progression, 1, c->values, c->defined);
      used = 0;
    }
    const double v = c->values[used];
    const bool ok = Usable(c->defined[used], v);
    used++;
    double x = 0, y = 0;
    if (ok) {
      // With the origin at (100, 200), both units 50, t = 2 and v = 1, the default case gives
      // (200, 150) and case 1, which swaps the axes, gives (150, 100). In case 2 the value is the
      // radius; in case 3 t is the radius and the value the angle.
      switch (projection) {
        case 2:
          x = cs.origin.x + cs.horizontalUnit * ux * v;
          y = cs.origin.y - cs.verticalUnit * uy * v;
          break;
        case 3: {
          const double theta = AngleToRadians_UTIL(&v, angleUnit);
          x = cs.origin.x + t * cs.horizontalUnit * std::cos(theta);
          y = cs.origin.y - t * cs.verticalUnit * std::sin(theta);
          break;
        }
        case 1:
          x = cs.origin.x + v * cs.horizontalUnit;
          y = cs.origin.y - t * cs.verticalUnit;
          break;
        default:
          x = cs.origin.x + t * cs.horizontalUnit;
          y = cs.origin.y - v * cs.verticalUnit;
      }
    }
    Record(c, SampleAt(c, i), polar ? angle : t, ok, x, y);
    if (polar) {
      // The angle-addition formulas turn the vector by one step. The new ux is held in nx because
      // uy still needs the old one.
      const double nx = ux * rotCos - uy * rotSin;
      uy = ux * rotSin + uy * rotCos;
      ux = nx;
      angle += task->step;
    }
    // This pass prepares the last sample. Ten additions of 0.1 give 0.9999999999999999, so the end
    // is assigned instead of accumulated. For polar plots it has to follow the step added to angle
    // above, which it replaces.
    if (i == c->count - 2) {
      if (polar) {
        angle = c->tEnd;
        t = RadiansToAngle_UTIL(&c->tEnd, 1);
      } else {
        t = c->tEnd;
      }
    } else {
      t += step;
    }
  }
}

// Both programs run over the same progression and a sample counts only when both results are
// usable. The relation, not the projection, decides whether the pair is taken as x and y or as
// radius and angle.
void SampleTwinFunctionsPlot_EffConThreadProc(void* state) {
  auto* c = static_cast<PlotChunk*>(state);
  const PlotTask* task = c->task;
  Porvane_Assert(task->second != nullptr, 2, "SampleTwinFunctionsPlot_EffConThreadProc() shouldn't be called with one functions");
  const CoordSysData& cs = *task->coordSys;
  double t = c->t0;
  int32_t used = kBatch / 2, filled = 0;
  for (int32_t i = 0; i < c->count; i++) {
    if (used >= filled) {
      filled = c->count - i < kBatch / 2 ? c->count - i : kBatch / 2;
      const double progression[] = {t, task->step};
      BulkExpr_Evaluate(task->first, filled, progression, 1, c->values, c->defined);
      // The second function's results follow directly after the first's, at offset filled. A chunk
      // of 700 samples puts them at 512 in the first batch and at 188 in the second, so the reads
      // must use filled too.
      BulkExpr_Evaluate(task->second, filled, progression, 1, c->values + filled, c->defined + filled);
      used = 0;
    }
    const double a = c->values[used], b = c->values[filled + used];
    const bool ok = Usable(c->defined[used], a) && Usable(c->defined[filled + used], b);
    used++;
    double x = 0, y = 0;
    if (ok) {
      if (task->relation == ParametricCartesianCurvePlot_C) {
        x = cs.origin.x + a * cs.horizontalUnit;
        y = cs.origin.y - b * cs.verticalUnit;
      } else {
        x = cs.origin.x + a * cs.horizontalUnit * std::cos(b);
        y = cs.origin.y - a * cs.verticalUnit * std::sin(b);
      }
    }
    Record(c, SampleAt(c, i), t, ok, x, y);
    t = i == c->count - 2 ? c->tEnd : t + task->step;
  }
}

// Prepares shared read-only data and one state per chunk, runs the chunks, then merges their
// bounds. The plot becomes undefined when an evaluator, the samples or the task cannot be had, or
// when no chunk reports bounds.
void functionPlotConstraint(GObj plot, const GObj* parents) {
  const int32_t relation = GObj_Deref(plot)->relation;
  SamplerData* s = Sampler_Data(plot);
  GObj coordSys = kNullMemRef;
  switch (relation) {
    case FunctionPlot_C:
      // A single function carries its projection in its expression type, and its coordinate system
      // is parent 1. Plots of two functions have a fixed projection and the coordinate system as
      // parent 2.
      s->projection = Expression_Data(parents[0])->exprType;
      coordSys = parents[1];
      break;
    case ParametricCartesianCurvePlot_C:
      s->projection = 0;
      coordSys = parents[2];
      break;
    case ParametricPolarCurvePlot_C:
      s->projection = 2;
      coordSys = parents[2];
      break;
    default:
      Porvane_Assert(0, 2, "functionPlotConstraint() doesn't recognize this function");
      return;
  }
  Porvane_AssertFormatted(s->projection >= 0 && s->projection <= 3, 2, s->projection,
                          "characterizeProjection(%li) has an illegal projection.");
  Porvane_Assert(s->sampleSize == sizeof(PointLocusSample), 2,
                 "functionPlotConstraint() assumes vector is only of LocusPointVectors & does not contain color or other "
                 "info");
  OrderPair_UTIL(&s->domainLow);
  const int32_t n = s->sampleCount;
  const double low = s->domainLow, high = s->domainHigh;
  // There is one interval fewer than samples: 101 samples over 0 to 10 are 0.1 apart. A single
  // sample gets step 0, which avoids dividing by zero.
  const double step = n > 1 ? (high - low) / (n - 1) : 0;

  int32_t undefined = 1;
  BulkExpr* first = Function_GetCurrentBulkEvaluator(parents[0], &undefined);
  BulkExpr* second = nullptr;
  bool usable = first != nullptr && !undefined;
  if (usable && relation != FunctionPlot_C) {
    second = Function_GetCurrentBulkEvaluator(parents[1], &undefined);
    usable = second != nullptr && !undefined;
  }
  EffConTask task;
  // The count returned, not the one requested, drives the split below, and 0 stands for every
  // reason not to sample.
  const int32_t k = usable && n > 0 && s->samples
                        ? EffCon_PrepareTask((n >> 10) + 1, sizeof(PlotChunk), &task, "FunctionConstraintBulkExprEval")
                        : 0;
  if (k == 0) {
    // Either evaluator may have been obtained before the failure, so each is released if present.
    if (first) BulkExpr_Release(first);
    if (second) BulkExpr_Release(second);
    GObj_Deref(plot)->defined = 0;
    return;
  }
  // The chunks hold pointers to this copy and to shared, so both locals must stay alive until the
  // task has run.
  const CoordSysData cs = *CoordSys_Data(coordSys);
  const PlotTask shared{first, second, s->projection == 2 ? 1 : 0, step, &cs, s->projection, relation};
  unsigned char* samples = GMem_Ptr<unsigned char>(s->samples);
  const int32_t size = s->sampleSize;
  const int32_t m = n / k;
  double t0 = low;
  for (int32_t i = 0; i < k; i++) {
    auto* c = static_cast<PlotChunk*>(EffCon_ChunkState(&task, i));
    c->task = &shared;
    c->firstSample = i * m;
    c->samples = samples + static_cast<size_t>(c->firstSample) * size;
    c->sampleSize = size;
    // The last chunk takes the remainder: 2500 samples in 3 chunks are split 833, 833 and 834.
    c->count = i == k - 1 ? n - (k - 1) * m : m;
    c->t0 = t0;
    // An inner chunk ends one step before its neighbour starts. With low 0, step 1 and m = 833,
    // the first chunk covers 0 to 832 and the next starts at 833. The last chunk takes the
    // domain's exact end.
    c->tEnd = i == k - 1 ? high : t0 + m * step - step;
    // An inverted rectangle means empty: the first recorded position replaces the extremes, and a
    // chunk without defined samples is recognised by left > right in the merge.
    c->bounds = INT_Rect{32767, 32767, -32768, -32768};
    t0 += m * step;
  }
  EffCon_ExecuteTask(&task, second ? SampleTwinFunctionsPlot_EffConThreadProc : SampleSingleFunctionPlot_EffConThreadProc);
  INT_Rect rect{32767, 32767, -32768, -32768};
  // The chunk states belong to the task, so their bounds are read before it is disposed.
  for (int32_t i = 0; i < k; i++) {
    const INT_Rect& b = static_cast<const PlotChunk*>(EffCon_ChunkState(&task, i))->bounds;
    if (b.left > b.right || b.top > b.bottom) continue;
    if (b.left < rect.left) rect.left = b.left;
    if (b.top < rect.top) rect.top = b.top;
    if (b.right > rect.right) rect.right = b.right;
    if (b.bottom > rect.bottom) rect.bottom = b.bottom;
  }
  EffCon_DisposeTask(&task);
  // The evaluators are shared by all chunks and can be released only after execution has ended.
  BulkExpr_Release(first);
  if (second) BulkExpr_Release(second);

  const bool defined = rect.left <= rect.right && rect.top <= rect.bottom;
  GObj_Deref(plot)->defined = defined ? 1 : 0;
  if (!defined) return;
  postProcessPointSamples(plot, samples, &rect);
  // The margin of 5 is added only where it fits in 16 bits: a left edge of -32762 becomes -32767,
  // while one at -32763 or below stays put.
  if (rect.left > -32763) rect.left = static_cast<INT_Coord>(rect.left - 5);
  if (rect.top > -32763) rect.top = static_cast<INT_Coord>(rect.top - 5);
  if (rect.right < 32762) rect.right = static_cast<INT_Coord>(rect.right + 5);
  if (rect.bottom < 32762) rect.bottom = static_cast<INT_Coord>(rect.bottom + 5);
  GObj_Deref(plot)->bounds = rect;
  GObj_Deref(plot)->secondBounds = rect;
}

GObj FunctionPlot_GetFunctionFromPlot(GObj plot) {
  Porvane_Assert(GObj_Deref(plot)->relation == FunctionPlot_C, 2,
                 "FunctionPlot_GetFunctionFromPlot() only knows about FunctionPlot_C plots.");
  return GObj_GetParent(plot, 0);
}

// Serves two passes over the same children. Without a cursor it counts the plots and, if asked,
// adds up the undo bytes; with a cursor it also writes the atoms. Both passes select the same
// plots, so the size matches what is written.
int32_t FunctionPlot_prepareFunctionChildrenForEditedFunction(GObj function, uint8_t** cursor, int32_t newType,
                                                              uint32_t* atomBytes) {
  Porvane_Assert(newType != Expression_Data(function)->exprType, 1,
                 "FunctionPlot_prepareFunctionChildrenForEditedFunction() called for same exprType; creating unnecessary "
                 "resize events.");
  WebShortType n = 0;
  Web_GetThreadLength(GObj_Deref(function)->children, &n);
  int32_t plots = 0;
  for (WebShortType i = 0; i < n; i++) {
    const GObj child = static_cast<GObj>(Web_GetThreadCells(GObj_Deref(function)->children)[i]);
    // Plots of two functions take their projection from their relation, so a changed expression
    // type does not concern them.
    if (GObj_Deref(child)->relation != FunctionPlot_C) continue;
    plots++;
    if (atomBytes) *atomBytes += Undo_AdjustAtomDataSize(kPlotDomainAtomBytes);
    if (!cursor) continue;
    SamplerData* s = Sampler_Data(child);
    // The domain and projection are kept aside while the plot is switched to newType, the atom is
    // written in that state, and the three fields are then put back.
    const double low = s->domainLow, high = s->domainHigh;
    const int32_t projection = s->projection;
    FunctionPlot_UpdateProjection(child, newType);
    WritePlotDomainAtom(child, cursor);
    // The data pointer is fetched anew after the two calls instead of being carried across them.
    s = Sampler_Data(child);
    s->domainLow = low;
    s->domainHigh = high;
    s->projection = projection;
  }
  return plots;
}
