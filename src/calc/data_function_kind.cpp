// Sampling a data function's picture during recomputation, and its smoothing level.
#include "calc/data_function_kind.h"

#include <cmath>

#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/picture_kind.h"
#include "graphing/coord_sys.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"

namespace {

// Turns a picture's outline into function samples and decides when that has to be done again. The
// constraint compares the change counters of picture and coordinate system with the stamps in the
// record, and samples when either differs or an array is missing. Sampling works in the picture's
// coordinates first, then converts to the system's units and smooths. Setting a new level does not
// sample by itself: it spoils the stamps, so the next run of the constraint does.
constexpr int32_t kDefaultSampleCount = 512;
constexpr WebCell kLevelMask = 7;

bool HasLevel(GObj object) { return GObj_Deref(object)->relation == PictureFunction_C; }

int32_t LevelOf(GObj object) {
  WebShortType length = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(GObj_Deref(object)->data, &length);
  // An empty thread reads as level 0, so an object needs no cell until a level is set.
  return length > 0 ? static_cast<int32_t>(cells[0] & kLevelMask) : 0;
}

bool IsUsableScale(double pixelsPerUnit) { return std::isfinite(pixelsPerUnit) && pixelsPerUnit != 0; }

// Samples the picture into the record and converts the samples into the system's units;
// whether it worked.
bool Sample(DataFunctionRecord* r, GObj picture, GObj coordSys, int32_t level) {
  int32_t count = 0;
  double left = 0, width = 0;
  const int ok =
      PictureGObj_SampleTopOutline(picture, 0, r->capacity, &count, r->samples, r->wellDefined, &left, &width);
  r->numSamples = count;
  r->xStart = left;
  r->step = width;
  r->xLastSample = (count - 1) * width + left;
  if (!ok) return false;
  const CoordSysData* cs = CoordSys_Data(coordSys);
  // A system without a usable scale cannot place the samples at all.
  if (!IsUsableScale(cs->horizontalUnit) || !IsUsableScale(cs->verticalUnit)) {
    // With no samples DataFunction_Evaluate finds no interval for any x.
    r->numSamples = 0;
    return false;
  }
  const double ox = cs->origin.x, oy = cs->origin.y;
  // Positions are shifted by the origin and scaled, but the step is a width and is only scaled.
  // With origin 100 and unit 50, a start of 150 becomes 1 and a width of 2 becomes 0.04.
  r->xStart = (r->xStart - ox) / cs->horizontalUnit;
  r->xLastSample = (r->xLastSample - ox) / cs->horizontalUnit;
  r->step = r->step / cs->horizontalUnit;
  for (int32_t i = 0; i < r->numSamples; i++)
    if (r->wellDefined[i]) r->samples[i] = -(r->samples[i] - oy) / cs->verticalUnit;
  // The passes grow with the sample count: 512 samples get 9 passes at level 1 and 64 at level 7.
  if (level > 0) DataFunction_SmoothDataSet(r, level * r->numSamples / 56);
  return true;
}

}  // namespace

void pictureFunctionConstraint(GObj object, const GObj* parents) {
  Function_RemanufactureAppearance(object);
  GMem_LockScope lock(object);
  const GObj picture = parents[0], coordSys = parents[1];
  const int32_t pictureStamp = GObj_Deref(picture)->changeCount;
  const int32_t coordSysStamp = GObj_Deref(coordSys)->changeCount;
  DataFunctionRecord* r = &Expression_Data(object)->dataFunction;
  bool sample = r->pictureStamp != pictureStamp || r->coordSysStamp != coordSysStamp;
  int32_t defined = GObj_Deref(object)->defined;
  if (!r->samples || !r->wellDefined) {
    if (r->capacity <= 0) r->capacity = kDefaultSampleCount;
    const size_t n = static_cast<size_t>(r->capacity);
    if (!r->samples) r->samples = static_cast<double*>(Porv_malloc(n * sizeof(double), "pictureFunctionConstraint():samples"));
    if (!r->wellDefined)
      r->wellDefined =
          static_cast<int32_t*>(Porv_malloc(n * sizeof(int32_t), "pictureFunctionConstraint: samples.wellDefined"));
    // This stands if an allocation fails. The stamps then stay as they were, and the missing array
    // makes the next run try again.
    defined = 0;
    sample = true;
  }
  if (sample && r->samples && r->wellDefined) {
    defined = Sample(r, picture, coordSys, LevelOf(object)) ? 1 : 0;
    // Stamped even when sampling failed, so a failure is not repeated until a parent changes.
    r->pictureStamp = pictureStamp;
    r->coordSysStamp = coordSysStamp;
  }
  GObj_Deref(object)->defined = defined;
}

bool DataFunction_GetCurrentSmoothing(GObj object, int32_t* levelOut) {
  if (!HasLevel(object)) return false;
  *levelOut = LevelOf(object);
  return true;
}

bool DataFunction_SetCurrentSmoothing(GObj object, int32_t level) {
  if (level < 0 || level > 7) {
    Porvane_Assert(0, 1, "DataFunction_SetCurrentSmoothing() passed an out of bound smoothness.");
    level = level < 0 ? 0 : 7;
  }
  if (!HasLevel(object)) {
    Porvane_Assert(0, 1, "DataFunction_SetCurrentSmoothing() called on an unsmoothable object.");
    return false;
  }
  if (LevelOf(object) == level) return false;
  GObjRecord* rec = GObj_Deref(object);
  WebShortType length = 0;
  Web_GetThreadLength(rec->data, &length);
  if (length == 0) {
    if (!Web_AddCellToThread(&GObj_Deref(object)->data, static_cast<WebCell>(level))) return false;
  } else {
    WebCell* cell = Web_GetThreadCells(rec->data);
    // Only the low three bits change: a cell of 13 set to level 2 becomes 8 | 2 = 10.
    cell[0] = (cell[0] & ~kLevelMask) | static_cast<WebCell>(level);
  }
  // Stamps that no parent's counter can equal now, so that the next recomputation samples.
  DataFunctionRecord* r = &Expression_Data(object)->dataFunction;
  const GObj picture = GObj_GetParent(object, 0), coordSys = GObj_GetParent(object, 1);
  // A counter of 5 gives a stamp of 4, which the constraint sees as a change. The subtraction is
  // unsigned so that the lowest counter value wraps instead of overflowing.
  r->pictureStamp = picture ? static_cast<int32_t>(static_cast<uint32_t>(GObj_Deref(picture)->changeCount) - 1u) : 0;
  r->coordSysStamp = coordSys ? static_cast<int32_t>(static_cast<uint32_t>(GObj_Deref(coordSys)->changeCount) - 1u) : 0;
  return true;
}

void DataFunction_GetUnits(GObj, CalcUnitPowers* unitsOut) {
  unitsOut->anglePower = 0;
  unitsOut->distancePower = 0;
}
