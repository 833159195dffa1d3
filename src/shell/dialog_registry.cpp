/*
 * Gathers the registration of the shell's dialog modules into one function, so that a single call
 * runs them all in a fixed order.
 */
#include "shell/dialog_registry.h"

#include "shell/calc_dialog.h"
#include "shell/colorize_dlgs.h"
#include "shell/custom_transforms_dialog.h"
#include "shell/doc_options_dialog.h"
#include "shell/font_dialogs.h"
#include "shell/iterate_dlg.h"
#include "shell/missing_givens_dialog.h"
#include "shell/multi_label_dlg.h"
#include "shell/name_prompts.h"
#include "shell/parameter_dlg.h"
#include "shell/plot_data_dlg.h"
#include "shell/plot_dialogs.h"
#include "shell/pref_dlg.h"
#include "shell/prop_dlg.h"
#include "shell/rdb_dialog.h"
#include "shell/table_data_dialogs.h"
#include "shell/transform_dlgs.h"

// Each module brings its own register function, declared in its header. A new one needs both its
// include above and its call here; nothing is returned, so a caller learns of no failure from this
// function.
void Shell_RegisterDialogs() {
  NamePrompts_Register();
  CustomTransformsDialog_Register();
  IterateDlg_Register();
  MissingGivensDialog_Register();
  PropDlg_Register();
  ParameterDlg_Register();
  TableDataDialogs_Register();
  PrefDlg_Register();
  TransformDlgs_Register();
  MultiLabelDlg_Register();
  DocOptionsDialog_Register();
  CalcDialog_Register();
  ColorizeDlgs_Register();
  PlotDialogs_Register();
  PlotDataDlg_Register();
  RDBDialog_Register();
  FontDialogs_Register();
}
