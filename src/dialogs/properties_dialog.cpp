// The properties dialog, least form: nothing to show yet.
#include "dialogs/properties_dialog.h"

int32_t Dlg_InvokePropertiesDialog(GObj, int32_t, int32_t, int32_t* cancelled) {
  if (cancelled) *cancelled = 1;
  return 1;
}
