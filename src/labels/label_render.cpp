#include "labels/label_render.h"

void Label_Render(OS_DrawingWindow*, GObj) {}
