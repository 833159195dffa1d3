// The calculator pane's drawing of value tokens, in the highlight colours when selected.
#include "porvane/os/os_calc.h"

#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "porvane/os/os_mfs.h"

void OS_Calc_RenderMFS(MFSDrawContext* context, MemRef tree, const INT_Rect* box, int selected) {
  if (!context || !tree) return;
  MFSDrawContext c = *context;
  if (selected && box) {
    MFS_OS_BeginRendering(&c);
    MFS_OS_FillSelectionRect(&c, box);
    MFS_OS_EndRendering(&c);
    // The highlight text colour: white on the selection fill (components stored plus one).
    c.style.attr[kMFSStyle_Red] = 256;
    c.style.attr[kMFSStyle_Green] = 256;
    c.style.attr[kMFSStyle_Blue] = 256;
  }
  MFS_Render(tree, &c, nullptr);
}
