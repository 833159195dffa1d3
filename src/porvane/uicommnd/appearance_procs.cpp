// Appearance procedures of the registry that do not run the grammar.
#include "porvane/uicommnd/appearance_procs.h"

#include "books/book.h"
#include "books/reports.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_bars.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_table.h"
#include "porvane/uicommnd/selection_cache.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "split/split_commands.h"

namespace {

constexpr int16_t kChecked = 10;

constexpr uint16_t kSplitMergeText = 72, kMergeTextToPointText = 78, kAllowDraggingToMergeText = 283;
constexpr uint16_t kMergeTextToPointAction = 17, kToggleMergeDraggabilityAction = 81;
constexpr uint16_t kShowToolboxText = 178, kHideToolboxText = 195, kToolboxAction = 38;
constexpr uint16_t kShowTextPaletteText = 200, kHideTextPaletteText = 201, kTextPaletteAction = 44;
constexpr uint16_t kShowAllHiddenText = 66, kShowAllHiddenAction = 12;
constexpr uint16_t kEraseTracesText = 177, kEraseTracesAction = 32;
constexpr uint16_t kSaveAskingText = 50, kSaveText = 51, kSaveAsText = 52, kSaveAction = 9;
constexpr uint16_t kCloseAskingText = 213, kCloseText = 214, kCloseAction = 46;
constexpr uint16_t kBringToFrontText = 250, kSendToBackText = 263, kLayerOrderAction = 69;
constexpr uint16_t kFirstPathMarkerText = 269, kPathMarkerAction = 76;
constexpr int32_t kFirstReportDomainCommand = 163, kLastReportDomainCommand = 167;
constexpr int32_t kOrderedLayer = 1;

// Sets all four outputs at once. The procedures call it before they decide whether the command is
// enabled, so a disabled command still has its text and action.
void Answer(uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex, int32_t* actionArgument, uint16_t text,
            uint16_t action, int32_t argument, uint16_t emb = 0) {
  *textID = text;
  *embellishment = emb;
  *actionIndex = action;
  *actionArgument = argument;
}

bool ShiftContext() { return UIC_GetMenuContext() != 0; }

}  // namespace

int32_t UIC_Static_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                           uint16_t* actionIndex, int32_t* actionArgument) {
  // The parameter packs a text and an action into 16 bits. It is taken as unsigned so that a set
  // top bit is not read as a sign.
  const uint16_t packed = static_cast<uint16_t>(param);
  *textID = UIC_StaticParamText(packed);
  *embellishment = 0;
  *actionIndex = UIC_StaticParamAction(packed);
  *actionArgument = UIC_GetAvailableCommandID(slot);
  return 1;
}

int32_t UIC_StaticWithSketch_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                     uint16_t* actionIndex, int32_t* actionArgument) {
  // The outputs are filled even without a sketch; only the return value, which enables the
  // command, depends on it.
  UIC_Static_appProc(slot, param, textID, embellishment, actionIndex, actionArgument);
  return gSketch != nullptr ? 1 : 0;
}

int32_t DEBUG_ReportGenerationDomain_appProc(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                             uint16_t* actionIndex, int32_t* actionArgument) {
  const int32_t command = UIC_GetAvailableCommandID(slot);
  // The check guards the subtraction below, which relies on the five commands being consecutive.
  Porvane_Assert(command >= kFirstReportDomainCommand && command <= kLastReportDomainCommand, 2,
                 "Invalid commandID passed to DEBUG_ReportGenerationDomain_appProc.");
  UIC_Static_appProc(slot, param, textID, embellishment, actionIndex, actionArgument);
  // Command 163 stands for domain 0 and 167 for domain 4, so with domain 2 in use command 165 is
  // the checked one.
  if (DEBUG_Report_GetDomain() == command - kFirstReportDomainCommand) *embellishment = kChecked;
  return 1;
}

int32_t UIC_SplitMerge_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                               int32_t* actionArgument) {
  // The fallback answer, left standing when there is no sketch or nothing is selected.
  Answer(textID, embellishment, actionIndex, actionArgument, kSplitMergeText, 0, 0);
  if (!gSketch || !gSketch->selectionHead) return 0;
  const GObj first = gSketch->selectionHead;
  const GObj second = GObj_Deref(first)->nextSelected;
  // The selection is a linked list, so a second object with no successor means exactly two are
  // selected.
  if (ShiftContext() && second && !GObj_Deref(second)->nextSelected) {
    // The two objects may have been selected in either order, so the point is sorted out from the
    // other one first.
    const bool firstPoint = Genus_IsA(GObj_Deref(first)->genus, Point_Genus);
    const GObj other = firstPoint ? second : first;
    const GObj point = firstPoint ? first : second;
    // The point is tested again because neither object may be one. Two points also fail here,
    // since the other must be of TextKind, and they go on to the general split and merge answer.
    if (Genus_IsA(GObj_Deref(point)->genus, Point_Genus) && GObj_Deref(other)->kind == TextKind) {
      Answer(textID, embellishment, actionIndex, actionArgument, kMergeTextToPointText, kMergeTextToPointAction, 0);
      return 1;
    }
  }
  // A single selected point with relation 0 offers the dragging option instead, checked when the
  // point already has it.
  if (ShiftContext() && !second && GObj_Deref(first)->relation == 0 && GObj_Deref(first)->kind == PointKind) {
    Answer(textID, embellishment, actionIndex, actionArgument, kAllowDraggingToMergeText,
           kToggleMergeDraggabilityAction, 0, Point_Data(first)->mergeDraggable ? kChecked : 0);
    return 1;
  }
  // All remaining selections are judged by the split code, which receives the same outputs and can
  // replace the fallback answer.
  return Split_SplitMerge_Enabled(textID, embellishment, actionIndex, actionArgument);
}

int32_t UIC_Toolbox_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                            int32_t* actionArgument) {
  const bool shown = OS_IsToolboxVisible() != 0;
  // The argument is the visibility wanted: a visible toolbox gives the hide text with 0, a hidden
  // one the show text with 1.
  Answer(textID, embellishment, actionIndex, actionArgument, shown ? kHideToolboxText : kShowToolboxText,
         kToolboxAction, shown ? 0 : 1);
  return 1;
}

int32_t UIC_TextPalette_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                                int32_t* actionArgument) {
  const bool shown = OS_IsTextPaletteVisible() != 0;
  // Same convention as the toolbox: the text and the argument both describe the state after the
  // command.
  Answer(textID, embellishment, actionIndex, actionArgument, shown ? kHideTextPaletteText : kShowTextPaletteText,
         kTextPaletteAction, shown ? 0 : 1);
  return 1;
}

int32_t UIC_ShowAllHidden_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                                  int32_t* actionArgument) {
  Answer(textID, embellishment, actionIndex, actionArgument, kShowAllHiddenText, kShowAllHiddenAction, 0);
  return gSketch && gSketch->numUserHiddenGObjs != 0 ? 1 : 0;
}

int32_t UIC_EraseTraces_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                                int32_t* actionArgument) {
  Answer(textID, embellishment, actionIndex, actionArgument, kEraseTracesText, kEraseTracesAction, 0);
  // The trace extent is the union to erase; when it is empty there is nothing to do and the
  // command is disabled.
  return gSketch && !EmptyRect_UTIL(&gSketch->traceExtent) ? 1 : 0;
}

int32_t UIC_Save_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                         int32_t* actionArgument) {
  // Modified is more than the book's flag: an edit moves a page's undo state away from its
  // saved mark, and a changed custom tool marks its entry.
  const bool enabled = gFrontmostBook && Book_IsModified(gFrontmostBook);
  // Whether the book is writable is asked only once a modified front book is known to exist. The
  // asking text appears when that book can't be written.
  Answer(textID, embellishment, actionIndex, actionArgument,
         enabled && !OS_Book_IsWritable() ? kSaveAskingText : kSaveText, kSaveAction, 0);
  return enabled ? 1 : 0;
}

int32_t UIC_SaveAs_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                           int32_t* actionArgument) {
  // Shares its action with Save; the argument 1 sets it apart from Save's 0. It needs only an open
  // book, modified or not.
  Answer(textID, embellishment, actionIndex, actionArgument, kSaveAsText, kSaveAction, 1);
  return gFrontmostBook ? 1 : 0;
}

int32_t UIC_Close_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                          int32_t* actionArgument) {
  // The modified state picks the text alone. Any front book can be closed.
  const bool modified = gFrontmostBook && Book_IsModified(gFrontmostBook);
  Answer(textID, embellishment, actionIndex, actionArgument, modified ? kCloseAskingText : kCloseText, kCloseAction, 0);
  return gFrontmostBook ? 1 : 0;
}

int32_t UIC_LayerOrder_appProc(uint16_t, int16_t param, uint16_t* textID, uint16_t* embellishment,
                               uint16_t* actionIndex, int32_t* actionArgument) {
  const bool toFront = param == 0;
  Answer(textID, embellishment, actionIndex, actionArgument, toFront ? kBringToFrontText : kSendToBackText,
         kLayerOrderAction, param);
  if (!gSketch) return 0;
  DrawingLayerStatistics stats{};
  GetDrawingLayerStatistics(kOrderedLayer, &stats);
  // With nothing selected or nothing left unselected in the layer there is no order to change, and
  // one pair of the extremes compared below would have no objects behind it.
  if (stats.selected == 0 || stats.unselected == 0) return 0;
  // Enabled only when the order would change. With the highest unselected object at 5, a selection
  // starting at 3 can come to the front (5 >= 3), but one starting at 6 is already there. Sending
  // to the back is the mirror case.
  return (toFront ? stats.maxUnselected >= stats.minSelected : stats.maxSelected >= stats.minUnselected) ? 1 : 0;
}

int32_t UIC_PathMarkerStyle_appProc(uint16_t, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                    uint16_t* actionIndex, int32_t* actionArgument) {
  // The texts follow one another from 269, so param 2 has text 271. The argument keeps param in
  // the low byte and the menu context in bit 0x100: param 2 becomes 0x102 with it.
  Answer(textID, embellishment, actionIndex, actionArgument, static_cast<uint16_t>(kFirstPathMarkerText + param),
         kPathMarkerAction, param | (ShiftContext() ? 0x100 : 0));
  // The selection condition comes from the cache, so the cache must be known to be current before
  // it is read.
  if (!gSketch || !UIC_SelectionCacheIsCurrent() || !UIC_GetSelectionCondition(14)) return 0;
  int32_t cap = 0, direction = 0;
  bool directional = false;
  UIC_SelectionPathMarkerStyle(&cap, &direction, &directional);
  // Values up to 3 are cap styles, compared directly with the selection's; higher ones are
  // directions.
  if (param <= 3) {
    if (cap == param) *embellishment = kChecked;
    return 1;
  }
  if (!directional) return 0;
  // Directions count down as param goes up: param 4 is checked for direction 1 and param 5 for
  // direction 0.
  if (direction == 5 - param) *embellishment = kChecked;
  return 1;
}
