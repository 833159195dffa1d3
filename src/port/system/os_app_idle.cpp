// The idle pump: the one entry through which the core's scheduler runs on the
// user-interface thread. The shell's idle step calls it, and so does every modal loop that
// keeps the core animating. It is not re-entrant: a call made while it runs, or while any job
// is running (a dialog opened by a job, or a window that takes the focus when a job disables
// the control that had it), answers "more wanted" at once and the caller asks again later.
#include <QGuiApplication>

#include "porvane/jobs.h"
#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "porvane/uicommnd/available_commands.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/front_end_document.h"
#include "port/system/port_seams.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_render.h"

namespace {
// Checking every block costs about 3 ns a block, far too much for a pass that the keep-awake
// timer repeats every millisecond with a large document open: the check runs at most once a
// second.
constexpr int32_t kValidateIntervalMs = 1000;
OS_Tick gNextValidation = 0;

void ValidateBlocksNowAndThen() {
  if (!OS_Ticks_DeadlinePassed(gNextValidation)) return;
  GMem_ValidateAllBlocks();
  OS_Ticks_SetDeadline(&gNextValidation, kValidateIntervalMs);
}
}  // namespace

int OS_RunIdle(int32_t gated) {
  if (gInIdlePump || Job_IsRunning()) return 1;
  gInIdlePump = 1;
  ValidateBlocksNowAndThen();

  int more = 0;
  {
    const ActiveSketch active(gFrontmostSketch);
    // The menus show the Shift variants of their texts while Shift is held.
    const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
    if (UIC_GetMenuContext() == 1 && !shift)
      UIC_SetMenuContext(0);
    else if (UIC_GetMenuContext() != 1 && shift)
      UIC_SetMenuContext(1);

    const Win_FrontEndApp* app = Win_GetFrontEndApp();
    if (app && app->DefaultMenuBuilt()) {
      if (!gIdleSuspended) more = Drafton_Idle();
      if (gFrontmostSketch) {
        OS_Draw_UpdateDirtyRect(1);
        const Win_FrontEndDocument* document = Win_DocumentOf(gFrontmostSketch);
        if (gated && document && !document->RedrawPending() &&
            document->LastDrawnFrame() < gFrontmostSketch->motion.motionFrame)
          Sketch_UpdateContentBoundsAndScroll(0);
      }
    }
  }
  gInIdlePump = 0;
  return more;
}
