// Anchored layout. Centred controls move by floor(new / 2) - floor(old / 2) rather than by
// half the change, so that they stay exactly centred over any sequence of odd changes.
#include "shell/dialogs/dialog_resize.h"

#include <QWidget>

#include <algorithm>

#include "porvane/debug/porv_assert.h"
#include "port/dialogs/dialog_template.h"

namespace {

// The group of a split that absorbs the height change. None means that no control found has GrowY
// together with Upper or Lower.
enum class SplitMode { None, Upper, Lower };

constexpr const char* kIncompatibleSpecs = "DoResize found incompatible specs for resizing this dialog.";

// Integer division drops the half of an odd change towards zero; this adds the missing unit when
// the floors differ by more. From 101 to 104 the change is 3, 3 / 2 is 1 and the correction 1,
// which gives 2 = 52 - 50. Back from 104 to 101 it gives -1 - 1 = -2.
int32_t CentringCorrection(int32_t delta, int32_t newExtent) {
  if (delta % 2 == 0) return 0;
  if (delta > 0 && newExtent % 2 == 0) return 1;
  if (delta < 0 && newExtent % 2 != 0) return -1;
  return 0;
}

// The combinations the anchors allow, for rows outside the growing members of a split.
bool CompatibleAnchors(uint16_t anchors) {
  // Without GrowY, an Upper row may neither move nor centre, and a Lower row must move and not
  // centre.
  const bool grow = anchors & kResize_GrowY;
  if (!grow && (anchors & kResize_Upper) && (anchors & (kResize_MoveY | kResize_CenterY))) return false;
  if (!grow && (anchors & kResize_Lower) && (!(anchors & kResize_MoveY) || (anchors & kResize_CenterY)))
    return false;
  return true;
}

}  // namespace

int32_t DoResize_CountRows(const DialogResizeRow* table) {
  int32_t count = 0;
  if (table)
    while (table[count].controlId != 0) ++count;
  return count;
}

void DoResize(QWidget* window, const DialogResizeRow* table, int32_t lastSize[2], int32_t newWidth,
              int32_t newHeight) {
  if (!table) return;
  const int32_t dx = newWidth - lastSize[0];
  const int32_t dy = newHeight - lastSize[1];
  const int32_t centreX = dx / 2 + CentringCorrection(dx, newWidth);
  const int32_t centreY = dy / 2 + CentringCorrection(dy, newHeight);

  // First pass: which group of a split is flexible, and how much of the change it takes.
  SplitMode mode = SplitMode::None;
  int32_t upperShare = dy;
  int32_t lowerShare = dy;
  bool warned = false;
  // One report per call is enough, however many rows clash.
  const auto warn = [&warned] {
    if (!warned) Porvane_Assert(false, 1, kIncompatibleSpecs);
    warned = true;
  };
  for (const DialogResizeRow* row = table; row->controlId != 0; ++row) {
    const QWidget* control = Win_ControlById(window, row->controlId);
    if (!control) continue;
    const uint16_t a = row->anchors;
    const int32_t height = control->height();
    if ((a & kResize_GrowY) && (a & kResize_Upper)) {
      if (mode == SplitMode::Lower) warn();
      if (mode != SplitMode::Upper) {
        upperShare = dy;
        mode = SplitMode::Upper;
      }
      // The control with the least room to shrink sets the share. With dy = -30, height 100 and
      // minimum 80, 70 is too small, so the share becomes max(-30, -20) = -20.
      if (row->minExtent && height + dy < row->minExtent) upperShare = std::max(upperShare, row->minExtent - height);
    } else if ((a & kResize_GrowY) && (a & kResize_Lower)) {
      if (mode == SplitMode::Upper) warn();
      if (mode != SplitMode::Lower) {
        lowerShare = dy;
        mode = SplitMode::Lower;
      }
      if (row->minExtent && height + dy < row->minExtent) lowerShare = std::max(lowerShare, row->minExtent - height);
    } else if (!CompatibleAnchors(a)) {
      warn();
    }
  }
  // The other group takes what the flexible one could not: with dy = -30 and a share of -20 it
  // gets -10. The shares then add up to dy.
  if (mode == SplitMode::Upper) lowerShare = dy - upperShare;
  if (mode == SplitMode::Lower) upperShare = dy - lowerShare;
  if (mode == SplitMode::None) upperShare = lowerShare = dy;

  // The next call measures its change from here. dx and dy are already taken, so the second pass
  // is not affected.
  lastSize[0] = newWidth;
  lastSize[1] = newHeight;

  // Second pass: every control in one step.
  for (const DialogResizeRow* row = table; row->controlId != 0; ++row) {
    QWidget* control = Win_ControlById(window, row->controlId);
    if (!control) continue;
    const uint16_t a = row->anchors;
    int32_t left = control->x();
    int32_t top = control->y();
    int32_t right = left + control->width();
    int32_t bottom = top + control->height();
    if (a & kResize_GrowX) {
      right += dx;
    } else if (a & kResize_MoveX) {
      left += dx;
      right += dx;
    } else if (a & kResize_CenterX) {
      left += centreX;
      right += centreX;
    }
    if ((a & kResize_GrowY) && (a & kResize_Upper)) {
      bottom += upperShare;
    } else if ((a & kResize_GrowY) && (a & kResize_Lower)) {
      // The top follows the upper group's bottom edge and the bottom follows the window, so the
      // height changes by dy - upperShare, which is lowerShare.
      top += upperShare;
      bottom += dy;
    } else if (a & kResize_GrowY) {
      bottom += dy;
    } else if (a & kResize_MoveY) {
      if (a & kResize_Lower) {
        top += upperShare;
        bottom += upperShare + lowerShare;
      } else {
        top += dy;
        bottom += dy;
      }
    } else if (a & kResize_CenterY) {
      top += centreY;
      bottom += centreY;
    } else if (a & kResize_Upper) {
      bottom += upperShare;
    }
    control->setGeometry(left, top, right - left, bottom - top);
    control->update();
  }
}
