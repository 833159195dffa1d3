#include "app/colorize.h"

#include <cmath>

#include "gobjdefs/constraint_table.h"
#include "porvane/debug/porv_assert.h"

GObj Colorize_GetUncolorizedSource(GObj gobj) {
  if (!gobj || GObj_Deref(gobj)->relation != Colorization_C) return kNullMemRef;
  GObj source = gobj;
  // Each step goes to a parent, which lies earlier in the sketch, so the walk ends; a
  // colorization without parents (a damaged document) ends it with none.
  while (source && GObj_Deref(source)->relation == Colorization_C) source = GObj_GetParent(source, 0);
  return source;
}

void Colorize_NormalizeValue(double value, double rangeStart, double rangeEnd, int32_t rangeMode, double* fraction) {
  const double b = (value - rangeStart) / (rangeEnd - rangeStart);
  // A document may hold an empty range, and measured values may be anything: a fraction
  // that is not a number would become an undefined byte later.
  if (!std::isfinite(b)) {
    *fraction = 0;
    return;
  }
  double c = std::floor(b);
  double r = b - c;
  if (rangeMode == kColorizeRange_Clamp) {
    if (c < 0) r = 0;
    else if (c > 0) r = 1;
    c = 0;
  }
  double d = std::fabs(c);
  const bool odd = std::fmod(d, 2) == 1;
  // A value exactly at the end of an odd period belongs to that period's end.
  if (odd && r == 0) {
    r = 1;
    d -= 1;
  }
  if (rangeMode == kColorizeRange_Bounce && std::fmod(d, 2) == 1) r = 1 - r;
  *fraction = r < 0 ? 0 : r > 1 ? 1 : r;
}

namespace {

uint8_t Byte(double component) {
  const double scaled = component * 255;
  return static_cast<uint8_t>(scaled <= 0 ? 0 : scaled >= 255 ? 255 : scaled);
}

}  // namespace

void Colorize_UniMeasureToExternalColorSpec(double value, double rangeStart, double rangeEnd, int32_t rangeMode,
                                            int hue, uint8_t* colour) {
  double v = 0;
  Colorize_NormalizeValue(value, rangeStart, rangeEnd, rangeMode, &v);
  if (!hue) {
    colour[0] = colour[1] = colour[2] = Byte(v);
    return;
  }
  // A wavelength-like scale from violet (3850) to red (6750).
  const double w = v * 2900 + 3850;
  double red = 0, green = 0, blue = 0, intensity = 1;
  if (w > 3800 && w < 4400) {
    blue = 1;
    red = (4400 - w) / 600;
  } else if (w < 5100) {
    green = 1 - ((5100 - w) / 700) * ((5100 - w) / 700);
    blue = 1 - ((w - 4400) / 700) * ((w - 4400) / 700);
  } else if (w < 6450) {
    green = 1 - ((w - 5100) / 1350) * ((w - 5100) / 1350);
    red = 1 - ((6450 - w) / 1350) * ((6450 - w) / 1350);
  } else if (w < 7800) {
    red = 1;
  } else {
    red = green = blue = 1;
  }
  if (w > 7000) intensity = (7800 - w) * 0.7 / 800 + 0.3;
  colour[0] = Byte(red * intensity);
  colour[1] = Byte(green * intensity);
  colour[2] = Byte(blue * intensity);
}

void Colorize_TriMeasureToExternalColorSpec(double value1, double value2, double value3, double rangeStart,
                                            double rangeEnd, int32_t rangeMode, int rgb, uint8_t* colour) {
  double f[3];
  Colorize_NormalizeValue(value1, rangeStart, rangeEnd, rangeMode, &f[0]);
  Colorize_NormalizeValue(value2, rangeStart, rangeEnd, rangeMode, &f[1]);
  Colorize_NormalizeValue(value3, rangeStart, rangeEnd, rangeMode, &f[2]);
  if (!rgb) {
    const double h = f[0], s = f[1], v = f[2];
    if (s == 0) {
      f[0] = f[1] = f[2] = v;
    } else {
      const double h6 = h / (1.0 / 6);
      const int i = static_cast<int>(std::floor(h6));
      const double g = h6 - i, p = (1 - s) * v, q = (1 - s * g) * v, t = (1 - (1 - g) * s) * v;
      switch (i) {
        case 0:
        case 6: f[0] = v, f[1] = t, f[2] = p; break;
        case 1: f[0] = q, f[1] = v, f[2] = p; break;
        case 2: f[0] = p, f[1] = v, f[2] = t; break;
        case 3: f[0] = p, f[1] = q, f[2] = v; break;
        case 4: f[0] = t, f[1] = p, f[2] = v; break;
        case 5: f[0] = v, f[1] = p, f[2] = q; break;
        default: Porvane_Assert(0, 1, "Unexpected value in Colorize_TriMeasureToExternalColorSpec");
      }
    }
  }
  for (int k = 0; k < 3; ++k) colour[k] = Byte(f[k]);
}
