#include "gobjdefs/picture_gobj.h"

#include "gobjdefs/constraint_table.h"

bool Picture_IsTransformImage(int32_t relation) {
  return relation != Free_C && (relation < PictureHungOnOnePoint_C || relation > PictureAcrossThreePoints_C);
}

void Picture_CopyPictureBetweenGObjs(GObj, GObj) {}
