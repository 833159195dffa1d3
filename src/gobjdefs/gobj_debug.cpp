/*
 * Writes an object's description to a log as a run of short pieces. GObj_DEBUG_Describe puts the
 * kind's own text before the label and relation, then hands the parents and children threads to
 * GObj_DEBUG_PrintThreadLabels, which prints labels alone. Each piece brings its own spacing, so
 * the order of the writes makes the line.
 */
#include "gobjdefs/gobj_debug.h"

#include <cmath>

#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "porvane/debug/log.h"

namespace {

// Rounded to nearest; a coordinate beyond the range of a long (or NaN) is written as 0 rather
// than converted out of range.
long Rounded(double v) {
  // Halves go upward: 2.5 gives 3 and -2.5 gives -2.
  const double r = std::floor(v + 0.5);
  // NaN fails both comparisons and so takes the 0 branch; 2e9 still fits a 32-bit long.
  return r > -2e9 && r < 2e9 ? static_cast<long>(r) : 0;
}

}  // namespace

void GObj_DEBUG_PrintPoint(int32_t logFile, double x, double y) {
  Log_WriteLong(logFile, Rounded(x), "(%ld,");
  Log_WriteLong(logFile, Rounded(y), "%ld) ");
}

void GObj_DEBUG_PrintThreadLabels(int32_t logFile, WebThread thread) {
  WebShortType length = 0;
  Web_GetThreadLength(thread, &length);
  if (length == 0) {
    Log_WriteString(logFile, "<none> ");
    return;
  }
  for (WebShortType i = 0; i < length; ++i) {
    char16_t label[kLabelMaxBuiltUnits + 1];
    Label_GetLabelString(static_cast<GObj>(Web_GetCellFromThread(thread, i)), kLabelState_Unassigned, label,
                         kLabelMaxBuiltUnits + 1, 1);
    Log_WriteUTF16(logFile, label);
    Log_WriteString(logFile, " ");
  }
}

void GObj_DEBUG_Describe(int32_t logFile, GObj gobj, int family, int newline) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (!rec->defined) Log_WriteString(logFile, "Non-Existing ");
  // A kind without a describe procedure adds nothing here; label and relation still follow.
  if (const GObjDebugDescribeProc describe = GObjKind_Row(rec->kind).debugDescribe) describe(logFile, gobj);
  char16_t label[kLabelMaxBuiltUnits + 1];
  Label_GetLabelString(gobj, kLabelState_Unassigned, label, kLabelMaxBuiltUnits + 1, 1);
  Log_WriteUTF16(logFile, label);
  Log_WriteLong(logFile, rec->relation, " Relation: %ld");
  if (family) {
    Log_WriteString(logFile, " Parents:");
    GObj_DEBUG_PrintThreadLabels(logFile, GObj_Deref(gobj)->parents);
    Log_WriteString(logFile, " Children:");
    GObj_DEBUG_PrintThreadLabels(logFile, GObj_Deref(gobj)->children);
  }
  Log_WriteString(logFile, newline ? "\n" : " ");
}
