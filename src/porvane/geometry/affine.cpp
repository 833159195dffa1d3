// Affine transforms of doubles. Concatenation is the matrix product second x first, so
// the result applies the first transform, then the second.
#include "porvane/geometry/affine.h"

#include "porvane/debug/porv_assert.h"

void Affine_GetIdentityTransform_UTIL(AffineTransform* out) { *out = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0}; }

void Affine_Concatenate(const AffineTransform* first, const AffineTransform* second, AffineTransform* out) {
  Porvane_Assert(out != first && out != second, 1, "Affine_Concatenate(): Cannot concatenate 'in place'");
  const AffineTransform& f = *first;
  const AffineTransform& s = *second;
  // Computed into a local, so that even an in-place call gives the right product.
  const AffineTransform product = {
      s.a * f.a + s.b * f.c, s.a * f.b + s.b * f.d, s.a * f.tx + s.b * f.ty + s.tx,
      s.c * f.a + s.d * f.c, s.c * f.b + s.d * f.d, s.c * f.tx + s.d * f.ty + s.ty,
  };
  *out = product;
}

int Affine_Invert(const AffineTransform* t, AffineTransform* out) {
  const double det = t->a * t->d - t->b * t->c;
  if (det == 0.0) return 0;
  const AffineTransform inverse = {
      t->d / det,  -t->b / det, (t->b * t->ty - t->d * t->tx) / det,
      -t->c / det, t->a / det,  (t->c * t->tx - t->a * t->ty) / det,
  };
  *out = inverse;
  return 1;
}

void Affine_Transform(const DPoint* in, DPoint* out, int32_t count, const AffineTransform* t) {
  Porvane_Assert(count > 0, 2,
                 "Affine_Transform() doesn't know how to transform 0 points---we do not obey other transformProc "
                 "conventions for transforming a scalar");
  for (int32_t i = 0; i < count; ++i) {
    const double x = in[i].x, y = in[i].y;  // in and out may be the same array
    out[i] = {t->a * x + t->b * y + t->tx, t->c * x + t->d * y + t->ty};
  }
}

void Affine_PreTranslate(const AffineTransform* t, double dx, double dy, AffineTransform* out) {
  const AffineTransform moved = {t->a, t->b, t->a * dx + t->b * dy + t->tx,
                                 t->c, t->d, t->c * dx + t->d * dy + t->ty};
  *out = moved;
}

void Affine_Scale(const AffineTransform* t, double sx, double sy, AffineTransform* out) {
  const AffineTransform scaled = {t->a * sx, t->b * sy, t->tx, t->c * sx, t->d * sy, t->ty};
  *out = scaled;
}

int Affine_Equal(const AffineTransform* t1, const AffineTransform* t2) {
  return t1->a == t2->a && t1->b == t2->b && t1->tx == t2->tx && t1->c == t2->c && t1->d == t2->d &&
         t1->ty == t2->ty;
}
