// AffineTransform: (x, y) -> (a x + b y + tx, c x + d y + ty). Picture objects place, crop
// and drag their images with it.
#pragma once

#include <cstdint>

#include "porvane/geometry/geom_types.h"

struct AffineTransform {
  double a, b, tx;
  double c, d, ty;
};

// Writes the identity.
void Affine_GetIdentityTransform_UTIL(AffineTransform* out);
// out = first, then second. out must be a third record (else a warning).
void Affine_Concatenate(const AffineTransform* first, const AffineTransform* second, AffineTransform* out);
// 0 when the determinant is exactly 0 (out untouched), else 1 with the inverse in out.
int Affine_Invert(const AffineTransform* t, AffineTransform* out);
// Maps count (> 0, else fatal) points; input and output may be the same array.
void Affine_Transform(const DPoint* in, DPoint* out, int32_t count, const AffineTransform* t);
// The transform that first translates by (dx, dy), then applies t. out may be t.
void Affine_PreTranslate(const AffineTransform* t, double dx, double dy, AffineTransform* out);
// The transform that first scales by (sx, sy), then applies t. out may be t.
void Affine_Scale(const AffineTransform* t, double sx, double sy, AffineTransform* out);
// Whether all six numbers are exactly equal.
int Affine_Equal(const AffineTransform* t1, const AffineTransform* t2);
