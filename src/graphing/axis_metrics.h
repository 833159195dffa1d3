// The tick and arrow tables of axes, kept at the current drawing scale.
#pragma once

// Rescales the tables from their unscaled values; returns their largest extent rounded up,
// which becomes the drawing margin gLineStyleMargin.
int Axis_ScaleTickMetrics(float scale);
