// Data functions: functions whose values come from samples of a picture read as a graph
// with respect to a coordinate system, instead of from an expression. Between the centres of
// neighbouring samples the graph is a straight line; it is flat for half an interval beyond
// the centre at each end of a run of samples.
#pragma once

#include <cstdint>

// A data function's samples, kept in its expression record in place of a compiled
// expression. Sample i stands for the interval from xStart + i * step to xStart + (i + 1) *
// step, its value belonging to the interval's centre. x and y are in the coordinate system's
// units.
struct DataFunctionRecord {
  double xStart;
  double xLastSample;  // xStart + (numSamples - 1) * step
  int32_t capacity;    // samples to take; 0 until first chosen
  int32_t numSamples;
  double step;
  void* spare;          // never filled; freed with the samples when present
  double* samples;      // capacity values (Porv_malloc)
  int32_t* wellDefined; // capacity flags: 1 where the sample exists
  int32_t pictureStamp;   // the picture's change counter at the last sampling
  int32_t coordSysStamp;  // the coordinate system's
};

// The interpolated value at x: true with *valueOut set, false where there is no sample (or
// the record's step cannot place x). Only reads the record, so worker threads may call it.
bool DataFunction_Evaluate(const DataFunctionRecord* record, double x, double* valueOut);
// Smooths the samples in place, each pass weighting a sample 2/3 and each neighbour 1/6
// within runs of existing samples; the ends of runs stay.
void DataFunction_SmoothDataSet(DataFunctionRecord* record, int32_t passes);
// Frees the arrays and empties the record.
void DataFunction_DisposeSamples(DataFunctionRecord* record);
// Every field zero.
void DataFunction_InitRecord(DataFunctionRecord* record);
