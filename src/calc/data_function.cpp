// Data function samples: interpolation, smoothing and the record's life. The object side
// (sampling a picture during recomputation, the smoothing level) is in
// calc/data_function_kind.cpp.
#include "calc/data_function.h"

#include <cmath>

#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"

bool DataFunction_Evaluate(const DataFunctionRecord* record, double x, double* valueOut) {
  if (!record->samples || !record->wellDefined) return false;
  // The interval index is an int: a step that cannot place x, or an x far outside the
  // samples, is simply no sample.
  if (!(record->step > 0) || !std::isfinite(record->step)) return false;
  const double t = (x - record->xStart) / record->step;
  if (!(t > -2147483648.0 && t < 2147483648.0)) return false;
  int32_t i = static_cast<int32_t>(t);  // toward zero: reaches one interval left of xStart
  if (i == record->numSamples) i--;
  if (i < 0 || i >= record->numSamples || !record->wellDefined[i]) return false;
  const double* s = record->samples;
  double v = s[i];
  const double f = t - i;
  if (f < 0.5) {
    if (i > 0 && record->wellDefined[i - 1]) v = (v - s[i - 1]) * (f + 0.5) + s[i - 1];
  } else if (i + 1 < record->numSamples && record->wellDefined[i + 1]) {
    v = (s[i + 1] - v) * (f - 0.5) + v;
  }
  *valueOut = v;
  return true;
}

void DataFunction_SmoothDataSet(DataFunctionRecord* record, int32_t passes) {
  if (!record->samples || !record->wellDefined) {
    Porvane_Assert(0, 1, "DataFunction_SmoothDataSet() called with no data");
    return;
  }
  double* s = record->samples;
  const int32_t* ok = record->wellDefined;
  const int32_t n = record->numSamples;
  for (int32_t pass = 0; pass < passes; pass++) {
    // Each new value is made from the values before this pass: the previous sample's old
    // value is carried along instead of keeping a second array.
    double previousOld = 0;
    for (int32_t i = 0; i < n; i++) {
      const double old = s[i];
      if (ok[i] && i > 0 && ok[i - 1] && i + 1 < n && ok[i + 1])
        s[i] = (0.25 * previousOld + old + 0.25 * s[i + 1]) / 1.5;
      previousOld = old;
    }
  }
}

void DataFunction_DisposeSamples(DataFunctionRecord* record) {
  if (record->spare) Porv_free(record->spare);
  if (record->samples) Porv_free(record->samples);
  if (record->wellDefined) Porv_free(record->wellDefined);
  record->spare = nullptr;
  record->samples = nullptr;
  record->wellDefined = nullptr;
  record->capacity = 0;
  record->numSamples = 0;
}

void DataFunction_InitRecord(DataFunctionRecord* record) { *record = DataFunctionRecord{}; }
