// The calculator's new parameter: made at once with its default value, so that the edited
// expression can name it before the calculation itself exists.
#include "dialogs/calc_create_param.h"

#include "calc/calc_edit.h"
#include "calc/parameter.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "sketch/sketch.h"

uint32_t Calc_CreateParamForCalculator(CalcPossibleParents* possibleParents) {
  if (!possibleParents || !gSketch) return 0;
  WebShortType count = 0;
  Web_GetThreadLength(possibleParents->parents, &count);
  if (count > kCalcMemberMask) return 0;  // a token could not name it
  const GObj parameter = Param_CreateParameterByValue_NoUI(0, ScalarParameter_Genus, 1.0);
  if (!parameter) return 0;
  if (!Web_AddCellToThread(&possibleParents->parents, parameter)) {
    GObj_dispose(parameter, 1, 1);
    return 0;
  }
  return static_cast<uint32_t>(parentValue_Token | count);
}
