// The calculator pane's drawing of value tokens: a selected one on a light band of the
// window colour, its text in its own colour.
#include "porvane/os/os_calc.h"

#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_mfs.h"
#include "port/text/mfs_gdi.h"

void OS_Calc_RenderMFS(MFSDrawContext* context, MemRef tree, const INT_Rect* box, int selected) {
  if (!context || !tree) return;
  if (selected && box) {
    const MFS_Style saved = context->style;
    OS_Color dimmed = 0;
    MFS_OS_GetDimmedWindowColor(&dimmed);
    OS_SetStyleColor(dimmed, &context->style);
    MFS_OS_BeginRendering(context);
    MFS_OS_SetColor(context);
    MFS_OS_FillRectInCurrentColor(context, box);
    MFS_OS_ClearColor(context);
    MFS_OS_EndRendering(context);
    context->style = saved;
  }
  MFS_Render(tree, context, nullptr);
}
