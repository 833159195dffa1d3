// The interface widgets that notation holds, drawn by the platform's style: the check box
// of the information balloons.
#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>

#include "mfs/mfs_context.h"
#include "port/render/drawing_window.h"
#include "port/render/render_context.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os_services.h"

void OS_HyperUI_CheckboxWidgetRenderer(MemRef, MFSDrawContext* context, const INT_Rect* rect, int32_t mouseState,
                                       int32_t checkState) {
  Porvane_Assert(mouseState >= 0 && mouseState <= 3, 1, "OS_HyperUI_CheckboxWidgetRenderer() - unexpected iMouseState.");
  auto* window = static_cast<OS_DrawingWindow*>(context->window);
  if (!OS_Render_CanDraw(window) || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QStyleOptionButton option;
  option.rect = QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  option.state = QStyle::State_Enabled;
  option.state |= checkState == 1 ? QStyle::State_On : checkState == 2 ? QStyle::State_NoChange : QStyle::State_Off;
  if (mouseState == 1) option.state |= QStyle::State_MouseOver;
  if (mouseState == 2) option.state |= QStyle::State_Sunken;
  // The style draws on the pixel grid, as a frame control does.
  GdiSession session(window);
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, session.GetHDC(), nullptr);
}
