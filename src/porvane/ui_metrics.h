// The shared drawing metrics: pen widths, margins and spacings that the notation, axes,
// buttons, captions and tables read, in pixels at the screen's scale. Printing rescales
// them for its device and restores the defaults afterwards.
#pragma once

#include <cstdint>

// Notation spacing (fractions, check-box widgets).
extern int16_t gDrawMetricLineWidth;   // 1
extern int16_t gDrawMetricBevelWidth;  // 2
extern int16_t gDrawMetricNotation3;   // 3
extern int16_t gDrawMetricNotation5;   // 5
// Axis marks, rescaled by the resolution ratio.
extern int16_t gDrawMetricAxisTickHalfLength;  // 5
extern int16_t gDrawMetricAxisMark2;           // 2
// Smallest spacing of an axis's ticks and of a grid; the largest is 2.5 times it.
extern double gDrawMetricTickSpacing;  // 3.5
extern double gDrawMetricGridSpacing;  // 35
extern double gDrawMetricGridCellArea; // 500, rescaled by the scale squared
extern double gDrawMetricGridCellSide; // 15
// Frames and margins.
extern int16_t gDrawMetricAxisLabelGap;        // 2
extern int16_t gDrawMetricMargin5A;            // 5
extern int16_t gDrawMetricMargin5B;            // 5
extern int16_t gDrawMetricButtonLabelOffsetX;  // 5
extern int16_t gDrawMetricButtonLabelOffsetY;  // 1
extern int16_t gDrawMetricButtonVSpacing;      // 1
extern int16_t gDrawMetricButtonHSpacing;      // 1
extern int16_t gDrawMetricButtonHInset;        // 3
extern int16_t gDrawMetricButtonVInset;        // 0
extern int16_t gDrawMetricButtonBorder;        // 1
extern int16_t gDrawMetricTextFrameHMargin;    // 4
extern int16_t gDrawMetricTextFrameVMargin;    // 2
extern int16_t gDrawMetricCaptionHMargin;      // 4
extern int16_t gDrawMetricCaptionVMargin;      // 2
extern int16_t gDrawMetricTableCellInset;      // 1
extern int16_t gDrawMetricTableInset6;         // 6
extern int16_t gDrawMetricTableInset2;         // 2

// Every metric to its default.
void UIMetrics_SetDefaults();
// The defaults times the factor of each metric: scale, resolution / screen resolution, or
// scale squared. Repeated calls do not compound.
void UIMetrics_Rescale(int32_t resolution, double scale);
