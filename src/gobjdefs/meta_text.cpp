#include "gobjdefs/meta_text.h"

int MetaTextGObj_MouseInInlineEditFrame(GObj, INT_Point, int32_t*) { return 0; }
