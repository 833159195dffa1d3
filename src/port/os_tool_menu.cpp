// The custom-tool pop-up. Its menu is built from the tool folder and the front book's
// tools, which come with the tool-folder loading; until then there is nothing to choose.
#include "port/tool_menu.h"

int32_t OS_TrackToolMenu(int32_t, int32_t, uint32_t, QWidget*) { return 0; }
