#include "transfrm/custom_transforms.h"

void CustomTransform_GetName(int32_t, char16_t* name) { name[0] = 0; }

void CustomTransform_ApplyTransformToSelection(int32_t) {}
