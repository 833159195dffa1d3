// The Graph menu's coordinate-system commands and their appearances; the plotting commands
// are in graphing/graph_ui.cpp and the table commands in graphing/table_commands.cpp.
#include "graphing/graph_commands.h"

#include "books/book.h"
#include "dialogs/dialog_commands.h"
#include "gobjdefs/gobj_create.h"
#include "graphing/axis_kind.h"
#include "graphing/coord_sys.h"
#include "graphing/grid_form.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_sketch.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_table.h"
#include "porvane/user_errors.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"

// New Parameter: the calculator command's new-parameter path.
void UIC_NewParameter_actionProc(int32_t) { UIC_Calculate_actionProc(8); }

namespace {

constexpr int32_t kFamilyGraph = 11, kFamilyDisplay = 12;
constexpr int32_t kQuestionVisibleSystem = 129, kQuestionHiddenSystem = 130, kQuestionRadians = 143;
constexpr int32_t kChangeGridStyleText = 33;
constexpr int16_t kChecked = 10;
constexpr uint16_t kShowGridText = 135, kHideGridText = 136, kShowCoordSysText = 137, kHideCoordSysText = 157;

// The marked coordinate system: the role-24 holder while the role is marked and the object
// defined.
GObj MarkedSystem() {
  // Without a sketch there are no role slots to read, so this test comes before any use of
  // gSketch. Callers get a null handle then, just as when no system is marked.
  if (!gSketch) return kNullMemRef;
  const RoleSlot& slot = gSketch->roles[kRole_CoordSys];
  const GObj g = static_cast<GObj>(slot.holderOrCount);
  // The field read above can hold a count as well as a holder, so the role's state is tested
  // before the value is taken as an object, and a zero handle is ruled out before it is
  // dereferenced.
  return slot.state == kRoleState_Marked && g && GObj_Deref(g)->defined ? g : kNullMemRef;
}

// The payload of one grid-style step. Before the step runs it holds the state to apply; afterwards
// it holds the state that was replaced.
struct GridStyleRecord {
  GObj system;
  int32_t style;
  int32_t hidden;
};

}  // namespace

// Swapping makes the step its own inverse, so the direction argument is not needed. Applying
// {system, 1, 0} to a shown system of style 0 leaves {system, 0, 0} in the record, and running it
// again restores style 0.
void ChangeGridStyle_OwnerAction(void* payload, int32_t) {
  auto* r = static_cast<GridStyleRecord*>(payload);
  CoordSysData* cs = CoordSys_Data(r->system);
  const int32_t style = cs->gridStyle;
  cs->gridStyle = r->style;
  r->style = style;
  const int32_t hidden = GObj_Deref(r->system)->hidden;
  GObj_alterVisibilityIfChanged(r->system, r->hidden, 0);
  r->hidden = hidden;
  // The style can change while the visibility stays the same, so the system's area is invalidated
  // here in any case.
  Sketch_InvalidateRect(&GObj_Deref(r->system)->bounds);
  UIC_MarkFamilyStale(kFamilyGraph);
}

void UIC_DefineCoordSys_actionProc(int32_t flags) {
  int created = 0;
  const GObj existing = FindOrCreateMarkedCoordSys(1, 0, 0, 0, &created, 0, nullptr, nullptr);
  if (existing) {
    const int visible = CoordSysVisible(existing);
    // A zero answer keeps the existing system, which is shown if need be and marked if it is not
    // yet. Any other answer falls through and creates a new one.
    if (!SoftError_QueryUserError(visible ? kQuestionVisibleSystem : kQuestionHiddenSystem, 0, 0)) {
      if (!visible) ShowCoordSys(existing, 1);
      OS_Draw_UpdateDirtyRect(1);
      if (!Role_IsMarked(kRole_CoordSys, existing)) Role_MarkObject(kRole_CoordSys, existing, kNullMemRef, 1);
      return;
    }
  }
  const GObj system = CreateNewCoordinateSystem(flags, 0, 0, 1, 1, kGridForm_Square, nullptr, nullptr);
  if (!system) return;
  if (GObj_IsSelected(system)) Deselect(system);
  if (flags == 0) DeselectAll();
}

// Bit 0 asks to hide and bit 1 widens the command from the grid to the whole system: 0 shows the
// grid, 1 hides it, 2 shows the system and 3 hides it.
void UIC_ShowHideGrid_actionProc(int32_t argument) {
  const bool hide = argument & 1, whole = argument & 2;
  GObj system = MarkedSystem();
  if (!system) {
    int created = 0;
    system = GetMarkedCoordSys(kGridForm_Square, 1, &created, nullptr, nullptr);
    Porvane_Assert(system != kNullMemRef, 2, "UIC_ShowHideGrid_actionProc found no coord sys to show/hide");
    // When nothing was marked and the system obtained here is already visible, a show request is
    // fulfilled and there is nothing left to alter.
    if (!system || (!hide && CoordSysVisible(system))) return;
  }
  if (whole) {
    ShowCoordSys(system, hide ? 0 : 1);
  } else {
    if (hide && GObj_IsSelected(system)) Deselect(system);
    GObj_alterVisibilityIfChanged(system, hide ? 1 : 0, 1);
  }
  UIC_MarkFamilyStale(kFamilyDisplay);
}

void UIC_ChangeGridForm_actionProc(int32_t argument) {
  const GObj marked = MarkedSystem();
  int32_t form = argument, x = 0, y = 0, question = 0;
  if (!marked) {
    // Argument 3 means toggling the trigonometric axes and is not a form, so it must be replaced
    // by a real form before the calls below. With no marked system it becomes a rectangular grid
    // with only the x axis trigonometric.
    if (argument == 3) {
      form = kGridForm_Rectangular;
      x = 1;
      question = 1;
    }
  } else {
    const bool trig = CoordSys_GetAxesTrigFlags(marked, &x, &y);
    const int32_t current = CoordSys_Data(marked)->gridForm;
    if (argument == 3) {
      form = current;
      CoordSys_ToggledTrigFlags(form, &x, &y);
      // Toggling raises the radians question only when it turns trigonometric axes on; a plain
      // change of form raises it only when they are on already.
      question = trig ? 0 : 1;
    } else {
      CoordSys_TrigFlagsForFormChange(form, current, &x, &y);
      question = trig ? 1 : 0;
    }
  }
  int created = 0;
  const GObj system = GetMarkedCoordSysOfForm(x, y, form, 1, &created, nullptr, nullptr);
  if (system) CoordSys_ShapeShift(system, form, x, y, 0);
  // The unit is tested first, so a sketch already in radians is never asked. Accepting changes the
  // unit for the whole sketch, hence the reconstraining of everything.
  if (question && Sketch_GetAngleUnit() != kAngleUnit_Radians && SoftError_QueryUserError(kQuestionRadians, 0, 0)) {
    Sketch_SetAngleUnit(kAngleUnit_Radians);
    Sketch_ReconstrainAndRedrawAll(0);
  }
}

void UIC_ChangeGridStyle_actionProc(int32_t style) {
  Porvane_Assert(style >= 0 && style <= 1, 1, "UIC_ChangeGridStyle_actionProc() passed an illegal UnivCoordSysStyle");
  if (style < 0 || style > 1) return;
  int created = 0;
  const GObj system = GetMarkedCoordSys(kGridForm_Square, 1, &created, nullptr, nullptr);
  if (!system) return;
  // The hidden state 0 means that choosing a style also shows a hidden grid; undoing the step
  // hides it again.
  const GridStyleRecord record{system, style, 0};
  Undo_LetUndo_OwnerLightweightAction(&record, sizeof record, ChangeGridStyle_OwnerAction, kChangeGridStyleText, 1);
}

void UIC_SnapToGrid_actionProc(int32_t) {
  if (!gSketch) return;
  gSketch->header.snapToGrid = gSketch->header.snapToGrid ? 0 : 1;
  if (gSketch->book) Book_MarkModified(gSketch->book, 1);
  Porvane_Assert(gSketch == gFrontmostSketch, 1, "UIC_SnapToGrid_actionProc() dirtying menus of non-frontmost sketch.");
  UIC_MarkFamilyStale(kFamilyGraph);
}

int32_t CoordSysForm_appProc(uint16_t slot, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                             int32_t* actionArgument) {
  const int32_t command = UIC_GetAvailableCommandID(slot);
  const GObj marked = MarkedSystem();
  *textID = static_cast<uint16_t>(command + 78);
  *embellishment = 0;
  // An open sketch is enough to enable these items, since the actions obtain a system themselves
  // when none is marked.
  int32_t enabled = gSketch ? 1 : 0;
  // Commands 66 to 68 map to forms 0 to 2, the argument the action expects. Command 67, for
  // example, passes form 1.
  if (command >= 66 && command <= 68) {
    *actionIndex = 31;
    *actionArgument = command - 66;
    if (marked) {
      if (CoordSys_Data(marked)->gridForm == command - 66) *embellishment = kChecked;
      int32_t x = 0, y = 0;
      CoordSys_GetAxesTrigFlags(marked, &x, &y);
      // The same call that performs the change in the action is made here with a last argument of
      // 1, and its result decides whether the item is enabled.
      enabled = CoordSys_ShapeShift(marked, command - 66, x, y, 1);
    }
  } else if (command == 69) {
    *actionIndex = 31;
    *actionArgument = 3;
    if (marked) {
      if (CoordSys_Data(marked)->gridForm == kGridForm_Polar) *textID = 148;
      if (CoordSys_GetAxesTrigFlags(marked, nullptr, nullptr)) *embellishment = kChecked;
    }
  } else {
    *textID = 278;
    *actionIndex = 78;
    *actionArgument = 1;
    // The item is a toggle: a dotted grid shows a check and passes style 0, otherwise the argument
    // stays 1.
    if (marked && CoordSys_Data(marked)->gridStyle == kGridStyle_Dotted) {
      *embellishment = kChecked;
      *actionArgument = 0;
    }
  }
  return enabled;
}

int32_t UIC_SnapToGrid_appProc(uint16_t slot, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                               int32_t* actionArgument) {
  *textID = UIC_GetCommandRow(UIC_GetAvailableCommandID(slot)).text;
  *embellishment = gSketch && gSketch->header.snapToGrid ? kChecked : 0;
  *actionIndex = 28;
  *actionArgument = 0;
  // Unlike the grid commands, snapping is enabled only while a defined system is marked.
  return gSketch && MarkedSystem() ? 1 : 0;
}

// Show/Hide Grid; with the Shift context the whole coordinate system. The argument's bit 0
// asks the action to hide, so it is set when the grid is shown: the item does what it says.
int32_t UIC_ShowGrid_appProc(uint16_t, int16_t, uint16_t* textID, uint16_t* embellishment, uint16_t* actionIndex,
                             int32_t* actionArgument) {
  const GObj marked = MarkedSystem();
  // No marked system counts as hidden, so the item offers to show one and the action then obtains
  // it.
  const bool hidden = !marked || GObj_Deref(marked)->hidden != 0;
  const bool whole = UIC_GetMenuContext() != 0;
  static constexpr uint16_t kTexts[2][2] = {{kShowGridText, kHideGridText}, {kShowCoordSysText, kHideCoordSysText}};
  *textID = kTexts[whole ? 1 : 0][hidden ? 0 : 1];
  *embellishment = 0;
  *actionIndex = 27;
  *actionArgument = (hidden ? 0 : 1) | (whole ? 2 : 0);
  return gSketch ? 1 : 0;
}
