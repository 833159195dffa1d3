// Drawing labels on screen and on the page.
#include "labels/label_render.h"

#include <cmath>

#include "books/print_scale.h"
#include "labels/label_notation.h"
#include "labels/label_placement.h"
#include "mfs/mfs_layout.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_render.h"

int32_t Label_MapToPage(int32_t v, int32_t origin, double scale) {
  const double mapped = std::floor((static_cast<double>(v) + origin) * scale + 0.5);
  if (!(mapped < kLabelCoordinateLimit)) return std::isnan(mapped) ? 0 : kLabelCoordinateLimit;
  if (mapped <= -kLabelCoordinateLimit) return -kLabelCoordinateLimit;
  return static_cast<int32_t>(mapped);
}

void Label_Render(OS_DrawingWindow* window, GObj gobj) {
  GMem_LockScope lock(gobj);
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->labelSize[0] < 0) {
    Porvane_Assert(!rec->hidden && rec->label.shown, 2,
                   "Label_Render called for a hidden object or an object with a hidden label");
    Label_UpdateLabelDimensions(gobj);
  }
  // A shown label whose notation was never built (its record showed it where its reading
  // laid out none) is built from its text now and measured, rather than drawn blind.
  if (rec->label.labelMFS == kNullMemRef) {
    Label_ManufactureLabelMFS(gobj);
    if (rec->label.labelMFS != kNullMemRef) Label_UpdateLabelDimensions(gobj);
  }
  int32_t x = rec->bounds.left + rec->labelLocation[0];
  int32_t y = rec->bounds.top + rec->labelLocation[1];
  Porvane_Assert(rec->label.labelMFS != kNullMemRef, 1,
                 "Label_Render() called when MFS doesn't exist -- should never happen since measurement should force "
                 "MFS existing!");
  if (Print_IsPrinting()) {
    if (rec->label.labelMFS) MFS_MarkSubtreeMetricsDirty(rec->label.labelMFS);
    const uint32_t origin = static_cast<uint32_t>(Print_GetPageOrigin());
    const double scale = Print_GetScale();
    x = Label_MapToPage(x, static_cast<int16_t>(origin & 0xFFFFu), scale);
    y = Label_MapToPage(y, static_cast<int16_t>(origin >> 16), scale);
  }
  OS_Render_GObjMFS(window, gobj, x, y);
}
