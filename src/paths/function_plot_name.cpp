#include "paths/function_plot_name.h"

#include "labels/label.h"
#include "porvane/text/utf16char.h"

void FunctionPlot_ConcatDefaultNameToFixedString(char16_t* buffer, int32_t capacity, GObj plot) {
  const int32_t length = UTF16char_strlen(buffer);
  const GObj function = GObj_GetParent(plot, 0);
  if (!function || length >= capacity - 1) return;
  Label_GetLabelString(function, kLabelState_ParentalTemp, buffer + length, capacity - length, 1);
}
