// The tick and arrow tables of axes, kept at the current drawing scale.
#pragma once

// Rescales the tables from their unscaled values; returns their largest extent rounded up.
int Axis_ScaleTickMetrics(float scale);
