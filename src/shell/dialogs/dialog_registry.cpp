/*
 * Calls the registration function of one dialog unit after another, so that a dialog kind is tied
 * to the class made for it, as DocOptionsDialog_Register does for CDocOptions.
 */
#include "shell/dialogs/dialog_registry.h"

#include "shell/dialogs/calculator_dialog.h"
#include "shell/dialogs/colorize_dialogs.h"
#include "shell/dialogs/custom_transforms_dialog.h"
#include "shell/dialogs/document_options_dialog.h"
#include "shell/dialogs/font_dialogs.h"
#include "shell/dialogs/iterate_dialog.h"
#include "shell/dialogs/missing_givens_dialog.h"
#include "shell/dialogs/multi_label_dialog.h"
#include "shell/dialogs/name_prompt_dialogs.h"
#include "shell/dialogs/parameter_dialog.h"
#include "shell/dialogs/plot_data_dialog.h"
#include "shell/dialogs/plot_dialogs.h"
#include "shell/sheets/preferences_dialog.h"
#include "shell/sheets/properties_dialog.h"
#include "shell/dialogs/rdb_dialog.h"
#include "shell/dialogs/table_data_dialogs.h"
#include "shell/dialogs/transform_dialog.h"

// The functions return nothing, so this step cannot tell whether one of them failed. A new dialog
// unit needs its include above and its call in this list, or its kinds get no maker here.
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
