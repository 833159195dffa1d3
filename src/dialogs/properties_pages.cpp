// The kind-specific pages of the object properties dialog.
#include "dialogs/properties_pages.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "books/book.h"
#include "books/prefs.h"
#include "calc/data_function_kind.h"
#include "calc/expression_kind.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/properties_dialog.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/anim_button.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/table_kind.h"
#include "graphing/coord_sys.h"
#include "graphing/grid_form.h"
#include "iterate/iterate_map.h"
#include "iterate/iterate_map_data.h"
#include "iterate/iterate_ui.h"
#include "paths/angle_marker.h"
#include "paths/path_marker.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_strings.h"
#include "porvane/user_errors.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"

namespace {

// Both bits are set, so a control that gets this is usable and on screen until Show or Enable
// clears one of them in a Load.
constexpr uint16_t kShown = kDlgControlFlag_Enabled | kDlgControlFlag_Visible;
constexpr int32_t kButtonTable = 18;
constexpr uint16_t kRow_DefaultURL = 10;
constexpr int32_t kAxisTrigQuestion = 143;
// The depth at which MaxDepth starts its downward search for maps with two or more images. A map
// with fewer is bounded by the sampling preference alone.
constexpr int32_t kIterationMaxDepth = 20;

// The maximum comes before the minimum, so Set(c, type, flags, 3) gives the range 0 to 3. Flags
// are replaced outright, while the control's value is left as it was.
void Set(DialogControl& c, uint32_t type, uint16_t flags, int32_t maximum = 0, int32_t minimum = 0) {
  c.type = type;
  c.flags = flags;
  c.maximum = maximum;
  c.minimum = minimum;
}
// Changes the visible bit alone, so a hidden control keeps its enabled bit and its value.
void Show(DialogControl& c, bool shown) {
  c.flags = shown ? static_cast<uint16_t>(c.flags | kDlgControlFlag_Visible)
                  : static_cast<uint16_t>(c.flags & ~kDlgControlFlag_Visible);
}
// Changes the enabled bit alone. The bit also serves as state: DlgProp_AnimateOnceOnly and
// MarkerSheet_Preview read it back to decide what they return.
void Enable(DialogControl& c, bool enabled) {
  c.flags = enabled ? static_cast<uint16_t>(c.flags | kDlgControlFlag_Enabled)
                    : static_cast<uint16_t>(c.flags & ~kDlgControlFlag_Enabled);
}
// A null object or one of another kind gives false before Action_Data is reached, so the button
// handlers can use this as their whole precondition check.
bool IsButtonOf(GObj gobj, std::initializer_list<int32_t> types) {
  if (!gobj || GObj_Deref(gobj)->kind != ActionKind) return false;
  return std::find(types.begin(), types.end(), Action_Data(gobj)->buttonType) != types.end();
}
bool IsLinkButton(GObj gobj) { return IsButtonOf(gobj, {kButton_LinkToPage, kButton_LinkToURL}); }
// A real number from the platform held to the range; not-a-number takes the fallback.
double Held(double value, double low, double high, double fallback) {
  // This test has to come first: comparisons with not-a-number are false, so std::clamp would hand
  // it straight back. Infinities need no such care, as they clamp to an end of the range.
  if (std::isnan(value)) return fallback;
  return std::clamp(value, low, high);
}
// A button's parents are the objects it acts on, so the length of that thread is its number of
// targets; a button without parents gives 0.
WebShortType TargetCount(GObj button) {
  WebShortType n = 0;
  Web_GetThreadLength(GObj_Deref(button)->parents, &n);
  return n;
}

// A UTF-16 text block: the text and its zero.
MemRef NewTextBlock(const std::u16string& text, const char* tag) {
  // One unit more than the text is asked for, so three characters take 8 bytes. The copy below
  // writes the characters alone; the closing zero comes from the block having been cleared.
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t)), kGMemFlag_Clear, tag, 0);
  // When the allocation fails nothing is copied and the caller receives a null block, which
  // BlockText reads as empty text.
  if (block) std::copy(text.begin(), text.end(), GMem_Ptr<char16_t>(block));
  return block;
}
std::u16string BlockText(MemRef block) {
  if (!block) return {};
  // The size of the block bounds the search for the closing zero, so a block that lacks one is
  // read to its end and no further.
  const auto units = GMem_GetHandleSize(block) / sizeof(char16_t);
  const char16_t* text = GMem_Ptr<const char16_t>(block);
  return std::u16string(text, std::find(text, text + units, u'\0'));
}
std::u16string DefaultURL() {
  // Zeroed beforehand, so the result is empty text if the lookup writes nothing.
  char16_t text[256] = {};
  OS_GetStringAsUTF16(kButtonTable, kRow_DefaultURL, text, 256);
  return text;
}

// The non-link buttons of a page, in its object order.
std::vector<GObj> NonLinkButtons(Sketch* page) {
  std::vector<GObj> buttons;
  // A null page gives an empty list. The Link page's button choice is a position in this list
  // counted from 1, and both its Load and its Confirm build the list here, so filter and order
  // must stay the same for the two. Link buttons are left out, so a link cannot name another link.
  for (GObj g = page ? page->objectListHead : kNullMemRef; g; g = GObj_Deref(g)->nextInSketch)
    if (GObj_Deref(g)->kind == ActionKind && !IsLinkButton(g)) buttons.push_back(g);
  return buttons;
}

// What the Iteration and Function pages keep to undo their previews.
struct IterationSaved {
  // The map whose state is held below; null means nothing is saved, and since the handler works
  // with a non-null map, a null here never matches.
  GObj map = kNullMemRef;
  uint32_t depth = 1, finalOnly = 0, randomize = 0, seed = 0;
};
// Filled by the Iteration page's Load, read by its Cancel, and reset after either way of closing
// the page.
IterationSaved gIteration;
// The smoothing level found at Load, or -1 when the object has none to set. Confirm and Cancel
// take a negative value as a sign to leave smoothing alone.
int32_t gSavedSmoothing = -1;

}  // namespace

// ---------------------------------------------------------------------------------------
// Templates.

void AnimateSheetTemplate(DialogControl* c) {
  // Every control first becomes page-owned, then the lines below replace the ones that have a
  // standard type. The order matters: run last, this loop would wipe out those types.
  for (int32_t i = 0; i < kAnimX_Count; ++i) Set(c[i], kDlgControl_PageOwned, kShown);
  // The list has no length yet; Load sets its maximum to the number of targets.
  Set(c[kAnimX_Current], kDlgControl_List, kShown);
  Set(c[kAnimX_Direction], kDlgControl_RadioGroup, kShown, 3);
  Set(c[kAnimX_SpeedIndex], kDlgControl_List, kShown, 3);
  Set(c[kAnimX_CustomSpeed], kDlgControl_Number, kShown);
  Set(c[kAnimX_Once], kDlgControl_Check, kShown, 1);
  Set(c[kAnimX_Discrete], kDlgControl_RadioGroup, kShown, 1);
  for (int32_t i : {kAnimX_Rate, kAnimX_Interval, kAnimX_Low, kAnimX_High}) Set(c[i], kDlgControl_Number, kShown);
}
void ShowHideSheetTemplate(DialogControl* c) {
  Set(c[kPropShowHide_Action], kDlgControl_RadioGroup, kShown, kShowHideChoice_Toggle);
  Set(c[kPropShowHide_SelectAfter], kDlgControl_Check, kShown, 1);
  Set(c[kPropShowHide_Fade], kDlgControl_Check, kShown, 1);
}
void MoveSheetTemplate(DialogControl* c) {
  Set(c[kPropMove_Speed], kDlgControl_RadioGroup, kShown, kMoveSpeed_Instant);
  Set(c[kPropMove_Destination], kDlgControl_RadioGroup, kShown, 1);
}
void ScrollSheetTemplate(DialogControl* c) { Set(c[0], kDlgControl_RadioGroup, kShown, 1); }
void LinkSheetTemplate(DialogControl* c) {
  Set(c[kPropLink_Kind], kDlgControl_RadioGroup, kShown, kLinkChoice_URL);
  // The page list keeps a maximum of 0 until Load knows how many pages the book has, and the
  // button list until Load finds a linked page.
  Set(c[kPropLink_Page], kDlgControl_List, kShown);
  Set(c[kPropLink_Button], kDlgControl_List, kShown);
  Set(c[kPropLink_URL], kDlgControl_TextBlock, kShown);
}
void PresentationSheetTemplate(DialogControl* c) {
  Set(c[kPropPresent_Sequential], kDlgControl_RadioGroup, kShown, 1);
  for (int32_t i : {kPropPresent_DeselectAll, kPropPresent_StopMotions, kPropPresent_EraseTraces})
    Set(c[i], kDlgControl_Check, kShown, 1);
  Set(c[kPropPresent_StopAfter], kDlgControl_RadioGroup, kShown, 2);
  Set(c[kPropPresent_ElapsedTime], kDlgControl_Number, kShown);
  Set(c[kPropPresent_Pause], kDlgControl_Number, kShown);
}
void MarkerSheetTemplate(DialogControl* c) {
  Set(c[kPropMarker_Definition], kDlgControl_RadioGroup, kShown, 3);
  // The control holds the number of strokes less one, so its highest index is one below the tick
  // limit.
  Set(c[kPropMarker_Strokes], kDlgControl_RadioGroup, kShown, kPathMarkerMaxTicks - 1);
  Set(c[kPropMarker_ShowDirection], kDlgControl_Check, kShown, 1);
  Set(c[kPropMarker_TickStyle], kDlgControl_RadioGroup, kShown, kPathMarkerStyle_SolidArrow);
  Set(c[kPropMarker_ArrowDirection], kDlgControl_RadioGroup, kShown, 1);
}
void IterationSheetTemplate(DialogControl* c) {
  // The depth starts with the range 1 to 1; Load widens it to what MaxDepth allows for the map.
  Set(c[kPropIteration_Depth], kDlgControl_Integer, kShown, 1, 1);
  Set(c[kPropIteration_FinalOnly], kDlgControl_RadioGroup, kShown, 1);
  Set(c[kPropIteration_Random], kDlgControl_RadioGroup, kShown, 1);
  Set(c[kPropIteration_RandomizeNow], kDlgControl_Check, kShown, 1);
}
void ParameterSheetTemplate(DialogControl* c) {
  // Relies on the number controls from kPropParam_Low to kPropParam_Increment having consecutive
  // indices. A control of another type placed between them would be made a number too.
  for (int32_t i = kPropParam_Low; i <= kPropParam_Increment; ++i) Set(c[i], kDlgControl_Number, kShown);
  Set(c[kPropParam_Discrete], kDlgControl_RadioGroup, kShown, 1);
}
void TableSheetTemplate(DialogControl* c) { Set(c[0], kDlgControl_Check, kShown, 1); }
void AxisSheetTemplate(DialogControl* c) { Set(c[0], kDlgControl_RadioGroup, kShown, 1); }
void FunctionSheetTemplate(DialogControl* c) {
  Set(c[kPropFunction_Smoothing], kDlgControl_Integer, kShown, kSmoothingMax, 0);
  Set(c[kPropFunction_YEquals], kDlgControl_Check, kShown, 1);
}

// ---------------------------------------------------------------------------------------
// Animate page.

int32_t DlgProp_AnimateOnceOnly(const DialogControl* c) {
  const DialogControl& once = c[kAnimX_Once];
  // A disabled check counts as off even while its stored value is 1, so the value is trusted only
  // when the user could have changed it.
  return (once.flags & kDlgControlFlag_Enabled) ? once.value.index : 0;
}

// Load gives the page its own copy of the button's animation records and edits go into that copy.
// Confirm swaps it in for the button's records and Cancel throws it away, so each successful Load
// must be followed by exactly one of the two.
void AnimateButtonSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: AnimateButtonSheetHandler found a NULL array pointer.")) return;
  if (!IsButtonOf(gobj, {kButton_Animate})) {
    Porvane_Assert(0, 2, "dlg_prop:AnimateButtonSheetHandler() called with no animate sheet.");
    return;
  }
  switch (operation) {
    case kSheetOp_Load: {
      // Done before the records are read, so the copy is taken from records that have already been
      // validated.
      AnimButton_ValidatePotentialParameterDimensions(gobj);
      const WebThread records = GObj_Deref(gobj)->data;
      WebShortType n = 0;
      Web_GetThreadLength(records, &n);
      WebThread copy = kEmptyThread;
      // The first argument is at least 2, so a button with no records still makes a non-zero
      // request, while n stays the count that is copied below.
      const int made = Web_PreallocateThread(std::max<WebShortType>(n, 2), n, &copy);
      Porvane_Assert(made, 2, "dlg_prop:AnimateButtonSheetHandler() failed to copy the animation records.");
      // Without a copy the page is left unloaded, since edits would otherwise have nowhere to go
      // but the button's own records.
      if (!made) return;
      if (n) {
        // Both cell pointers are fetched after the allocation, so neither is held across it.
        const WebCell* from = Web_GetThreadCells(GObj_Deref(gobj)->data);
        WebCell* to = Web_GetThreadCells(copy);
        std::copy(from, from + n, to);
      }
      c[kAnimX_Options].value.handle = copy;
      c[kAnimX_LastLoaded].value.index = 0;
      // This is the button's own parents thread, lent to the page and not copied. It is therefore
      // cleared when the page closes but never disposed of here.
      c[kAnimX_Roots].value.handle = GObj_Deref(gobj)->parents;
      Enable(c[kAnimX_Roots], true);
      // Targets count from 1, while LastLoaded starts at 0. The two thus differ when the call
      // below runs for the first time, with the first target as the current one.
      c[kAnimX_Current].value.index = 1;
      c[kAnimX_Current].maximum = TargetCount(gobj);
      AnimAction_ApplyDialogRootOptions(c);
      break;
    }
    case kSheetOp_Confirm:
    case kSheetOp_Cancel: {
      // The page's edits live in its copy, which the button takes on confirm.
      WebThread copy = c[kAnimX_Options].value.handle;
      if (operation == kSheetOp_Confirm) {
        // Runs once more so that what the controls show for the current target is taken in before
        // the records change hands. The handle is read again afterwards rather than assuming the
        // call left it as it was.
        AnimAction_ApplyDialogRootOptions(c);
        copy = c[kAnimX_Options].value.handle;
        // The old records are disposed of before the button takes the copy, which it owns from
        // then on.
        WebThread old = GObj_Deref(gobj)->data;
        Web_DisposeThread(&old);
        GObj_Deref(gobj)->data = copy;
      } else {
        Web_DisposeThread(&copy);
      }
      // Whichever way the page closed, the copy no longer belongs to it: the button has it or it
      // is gone. A handle left here would be a second reference to it.
      c[kAnimX_Options].value.handle = kEmptyThread;
      c[kAnimX_Roots].value.handle = kEmptyThread;
      break;
    }
    default: Dlg_UnhandledSheetOperation("AnimateButtonSheetHandler");
  }
}

// ---------------------------------------------------------------------------------------
// Hide/Show, Move and Scroll pages.

void ShowHideButtonSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: ShowHideButtonSheetHandler found a NULL array pointer.")) return;
  if (!IsButtonOf(gobj, {kButton_Hide, kButton_Show})) {
    Porvane_Assert(0, 2, "dlg_prop:ShowHideButtonSheetHandler() called with no show/hide button.");
    return;
  }
  ActionKindData* d = Action_Data(gobj);
  switch (operation) {
    case kSheetOp_Load:
      // The toggle flag is tested before the button type, because a toggling button still has type
      // Show or Hide at any moment. A Show button with the flag set loads as Toggle.
      c[kPropShowHide_Action].value.index = (d->flags & kButtonFlag_Toggle) ? kShowHideChoice_Toggle
                                            : d->buttonType == kButton_Show ? kShowHideChoice_Show
                                                                            : kShowHideChoice_Hide;
      c[kPropShowHide_SelectAfter].value.index = (d->flags & kButtonFlag_SelectAfterShowing) ? 1 : 0;
      c[kPropShowHide_Fade].value.index = (d->flags & kButtonFlag_Fade) ? 1 : 0;
      break;
    case kSheetOp_Confirm: {
      // Kept because the flags are cleared next and rebuilt from the controls; the comparison that
      // updates the preferences needs the old bits.
      const uint16_t before = d->flags;
      d->flags = 0;
      switch (c[kPropShowHide_Action].value.index) {
        case kShowHideChoice_Show: Action_ShowHide_SetToggleMode(gobj, kButton_Show); break;
        case kShowHideChoice_Hide: Action_ShowHide_SetToggleMode(gobj, kButton_Hide); break;
        case kShowHideChoice_Toggle:
          // The flag goes in before the call, so the toggling code meets a button already marked
          // as one that toggles.
          Action_Data(gobj)->flags |= kButtonFlag_Toggle;
          Action_ShowHide_PotentiallyToggleButton(gobj);
          break;
        default: Porvane_Assert(0, 1, "ShowHideButtonSheetHandler found a bad control value.");
      }
      // The data pointer is fetched again, as the calls above were given the button and worked on
      // it.
      d = Action_Data(gobj);
      if (c[kPropShowHide_SelectAfter].value.index) d->flags |= kButtonFlag_SelectAfterShowing;
      if (c[kPropShowHide_Fade].value.index) d->flags |= kButtonFlag_Fade;
      // New hide/show buttons start with the choices last changed here.
      const uint16_t changed = (before ^ d->flags) & (kButtonFlag_SelectAfterShowing | kButtonFlag_Fade);
      // Only bits that differ from the button's old ones reach the preferences. If Fade was turned
      // on and the select choice left alone, the preference gains Fade and keeps its own select
      // bit; confirming without a change to either leaves the preferences untouched.
      if (changed)
        gPrefs.buttonFlags = static_cast<int16_t>((gPrefs.buttonFlags & ~changed) | (d->flags & changed));
      break;
    }
    case kSheetOp_Cancel: break;
    default: Dlg_UnhandledSheetOperation("ShowHideButtonSheetHandler");
  }
}

void MoveButtonSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: MoveButtonSheetHandler found a NULL array pointer.")) return;
  if (!IsButtonOf(gobj, {kButton_Move})) {
    Porvane_Assert(0, 2, "MoveButtonSheetHandler() called w/no move button.");
    return;
  }
  ActionKindData* d = Action_Data(gobj);
  switch (operation) {
    case kSheetOp_Load:
      // For a move button the flags field holds the speed as a plain number, not a set of bits. A
      // stored value above the last choice shows as Instant.
      c[kPropMove_Speed].value.index = std::min<int32_t>(d->flags, kMoveSpeed_Instant);
      // Only the lowest bit of the field is read, which keeps the index within the two radio
      // choices.
      c[kPropMove_Destination].value.index = d->param & 1;
      break;
    case kSheetOp_Confirm:
      d->flags = static_cast<uint16_t>(std::clamp<int32_t>(c[kPropMove_Speed].value.index, 0, kMoveSpeed_Instant));
      d->param = c[kPropMove_Destination].value.index ? 1 : 0;
      break;
    case kSheetOp_Cancel: break;
    default: Porvane_Assert(0, 1, "Unhandled sheetOp in MoveButtonSheetHandler()");
  }
}

void ScrollButtonSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: ScrollButtonSheetHandler found a NULL array pointer.")) return;
  if (!IsButtonOf(gobj, {kButton_Scroll})) {
    Porvane_Assert(0, 2, "ScrollButtonSheetHandler() called w/no scroll button.");
    return;
  }
  switch (operation) {
    case kSheetOp_Load:
      // A scroll button has two states, and any non-zero flags value counts as the second. Confirm
      // writes back exactly 0 or 1.
      c[0].value.index = Action_Data(gobj)->flags ? 1 : 0;
      Enable(c[0], true);
      break;
    case kSheetOp_Confirm: Action_Data(gobj)->flags = c[0].value.index ? 1 : 0; break;
    case kSheetOp_Cancel: break;
    default: Porvane_Assert(0, 1, "ScrollButtonSheetHandler failed to handle sheetOp.");
  }
}

// ---------------------------------------------------------------------------------------
// Link page.

void LinkButtonSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: LinkButtonSheetHandler found a NULL array pointer.")) return;
  if (!IsLinkButton(gobj)) {
    Porvane_Assert(0, 2, "LinkButtonSheetHandler() called w/no link button.");
    return;
  }
  // May be null when there is no current sketch. Load then treats the page count as 0 and Confirm
  // skips the page part.
  Book* book = gSketch ? gSketch->book : nullptr;
  switch (operation) {
    case kSheetOp_Load: {
      const ActionKindData* d = Action_Data(gobj);
      // The control gets a new block even when the button already has a URL, so typing never
      // alters the button's text. The page owns this block until Confirm passes it on or Cancel
      // disposes of it.
      c[kPropLink_URL].value.handle =
          NewTextBlock(d->url ? BlockText(d->url) : DefaultURL(), "LinkButtonSheet URL copy");
      const int32_t pages = book ? Book_NumSketches(book) : 0;
      // With fewer than two pages there is no other page to link to, so both lists are hidden.
      Show(c[kPropLink_Page], pages >= 2);
      Show(c[kPropLink_Button], pages >= 2);
      c[kPropLink_Page].maximum = pages;
      // In both lists 0 means nothing chosen and real entries start at 1. The lookup below
      // replaces the zeros only when it finds something.
      c[kPropLink_Page].value.index = 0;
      c[kPropLink_Button].value.index = 0;
      c[kPropLink_Kind].value.index = d->buttonType == kButton_LinkToURL ? kLinkChoice_URL : kLinkChoice_Page;
      if (d->buttonType == kButton_LinkToPage && book) {
        int32_t index = -1;
        Sketch* page = Book_GetSketchByPageID(book, static_cast<int16_t>(d->target), &index);
        // A target page that is gone, or that is the current page itself, leaves both choices at
        // 0.
        if (page && page != gSketch) {
          // The lookup counts pages from 0 and the list from 1, so index 2, the third page, is
          // shown as choice 3.
          c[kPropLink_Page].value.index = index + 1;
          const std::vector<GObj> buttons = NonLinkButtons(page);
          c[kPropLink_Button].maximum = static_cast<int32_t>(buttons.size());
          // A zero means the link goes to the page without naming a button. Otherwise the button
          // is found by its link id, and if no button on the page has that id the choice stays 0.
          if (d->param) {
            for (size_t i = 0; i < buttons.size(); ++i)
              if (Action_Data(buttons[i])->linkId == d->param) c[kPropLink_Button].value.index = static_cast<int32_t>(i + 1);
          }
        }
      }
      break;
    }
    case kSheetOp_Confirm: {
      ActionKindData* d = Action_Data(gobj);
      // The old text can go at once because the page's block is a separate copy. That block is
      // then taken out of the control, so it has a single owner when it reaches the button.
      if (d->url) GMem_DisposeHandle(d->url);
      d->url = kNullMemRef;
      MemRef edited = c[kPropLink_URL].value.handle;
      c[kPropLink_URL].value.handle = kNullMemRef;
      const bool toURL = c[kPropLink_Kind].value.index == kLinkChoice_URL;
      // A page link still keeps a URL the user typed, so switching back later finds it. Empty or
      // default text is not worth keeping: it is disposed of, and Load supplies the default again
      // when the button has no block.
      if (!toURL) {
        const std::u16string text = BlockText(edited);
        if (text.empty() || text == DefaultURL()) {
          if (edited) GMem_DisposeHandle(edited);
          edited = kNullMemRef;
        }
      }
      d->url = edited;
      d->buttonType = toURL ? kButton_LinkToURL : kButton_LinkToPage;
      const int32_t pageChoice = c[kPropLink_Page].value.index;
      // Choices count from 1 and the book's pages from 0, hence the bounds here and the
      // subtraction below.
      if (!toURL && book && pageChoice >= 1 && pageChoice <= Book_NumSketches(book)) {
        Sketch* page = Book_Sketch(book, pageChoice - 1);
        d->target = static_cast<uint16_t>(page->header.pageID);
        const std::vector<GObj> buttons = NonLinkButtons(page);
        const int32_t buttonChoice = c[kPropLink_Button].value.index;
        if (buttonChoice >= 1 && buttonChoice <= static_cast<int32_t>(buttons.size())) {
          const GObj chosen = buttons[static_cast<size_t>(buttonChoice - 1)];
          // A link id of 0 marks a button that no link has named yet. One that already has an id
          // keeps it, so other links to it go on working.
          if (!Action_Data(chosen)->linkId) {
            // A button first linked to gets an id no other button of its page has.
            int32_t largest = 0;
            // Takes the highest id among the other buttons; the new one is one more. With ids 2
            // and 5 on the page the chosen button gets 6, and with none it gets 1.
            for (const GObj b : buttons)
              if (b != chosen) largest = std::max(largest, Action_Data(b)->linkId);
            Action_Data(chosen)->linkId = std::max(largest + 1, 1);
          }
          // The link stores the id rather than the position in the list, so it still finds its
          // button after objects on that page are added or reordered.
          d->param = static_cast<int16_t>(Action_Data(chosen)->linkId);
        } else {
          d->param = 0;
        }
      }
      break;
    }
    case kSheetOp_Cancel:
      // The edited copy was never handed to the button, so the page itself must dispose of it.
      if (c[kPropLink_URL].value.handle) GMem_DisposeHandle(c[kPropLink_URL].value.handle);
      c[kPropLink_URL].value.handle = kNullMemRef;
      break;
    default: Porvane_Assert(0, 1, "sheetOp unhandled by linkSheetButtonHandler()");
  }
}

// ---------------------------------------------------------------------------------------
// Presentation page.

void PresentationSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: PresentationSheetHandler found a NULL array pointer.")) return;
  if (!IsButtonOf(gobj, {kButton_Presentation})) {
    Porvane_Assert(0, 2, "PresentationSheetHandler() called on aLockedGObj of the wrong kind.");
    return;
  }
  ActionKindData* d = Action_Data(gobj);
  // The number of actions in the presentation; with one or none, the choice between sequential and
  // simultaneous has no meaning.
  const WebShortType actions = TargetCount(gobj);
  switch (operation) {
    case kSheetOp_Load: {
      // A presentation of a single action loads as simultaneous even when its sequential flag is
      // set, matching the choice being hidden two lines down.
      const bool sequential = actions > 1 && (d->flags & kPresentFlag_Sequential);
      c[kPropPresent_Sequential].value.index = sequential ? 1 : 0;
      Show(c[kPropPresent_Sequential], actions > 1);
      c[kPropPresent_DeselectAll].value.index = (d->flags & kPresentFlag_DeselectAll) ? 1 : 0;
      c[kPropPresent_StopMotions].value.index = (d->flags & kPresentFlag_StopMotions) ? 1 : 0;
      c[kPropPresent_EraseTraces].value.index = (d->flags & kPresentFlag_EraseTraces) ? 1 : 0;
      const uint16_t stop = d->flags & kPresentStopMask;
      // With at most one action the page shows "first action" whatever the flags say. Otherwise
      // the stop bits select choice 1 or 2, and anything else is choice 0.
      c[kPropPresent_StopAfter].value.index = actions <= 1 ? 1
                                              : stop == kPresentStop_FirstAction ? 1
                                              : stop == kPresentStop_ElapsedTime ? 2
                                                                                 : 0;
      // One field serves both modes, in tenths of a second: the pause between actions when
      // sequential, the elapsed time otherwise. A stored 25 shows as 2.5 in the control for the
      // current mode, and the other control gets a fixed starting value.
      if (sequential) {
        c[kPropPresent_ElapsedTime].value.number = 10;
        c[kPropPresent_Pause].value.number = d->param / 10.0;
      } else {
        c[kPropPresent_ElapsedTime].value.number = d->param / 10.0;
        c[kPropPresent_Pause].value.number = 0;
      }
      break;
    }
    case kSheetOp_Confirm: {
      const bool sequential = c[kPropPresent_Sequential].value.index != 0;
      // A running presentation is stopped before its mode changes, while the flags it was started
      // with are still in place. The data pointer is then fetched again, since the press acts on
      // the button.
      if (sequential != ((d->flags & kPresentFlag_Sequential) != 0) && ActionButton_IsActive(gobj)) {
        ActionButtonPerformAction(gobj);  // a press of a running presentation stops it
        d = Action_Data(gobj);
      }
      uint16_t flags = 0;
      double seconds = 0;
      // The stop choice is ignored for a sequential presentation, so no stop bits are written with
      // the sequential flag.
      if (sequential) {
        flags |= kPresentFlag_Sequential;
        seconds = c[kPropPresent_Pause].value.number;
      } else {
        seconds = c[kPropPresent_ElapsedTime].value.number;
        switch (c[kPropPresent_StopAfter].value.index) {
          case 0: break;
          case 1: flags |= kPresentStop_FirstAction; break;
          case 2: flags |= kPresentStop_ElapsedTime; break;
          default:
            Porvane_Assert(0, 1, "PresentationSheetConfirm() finds unknown PropertyPresentationSimultaneousStopAfter setting.");
        }
      }
      if (c[kPropPresent_DeselectAll].value.index) flags |= kPresentFlag_DeselectAll;
      if (c[kPropPresent_StopMotions].value.index) flags |= kPresentFlag_StopMotions;
      if (c[kPropPresent_EraseTraces].value.index) flags |= kPresentFlag_EraseTraces;
      d->flags = flags;
      // Seconds go back to tenths with rounding: 2.34 becomes 23 and will load as 2.3. The value
      // is held to the permitted range first, and one that is not a number becomes 0.
      d->param = static_cast<int16_t>(std::lround(Held(seconds, 0.0, kPresentMaxSeconds, 0.0) * 10.0));
      break;
    }
    case kSheetOp_Cancel: break;
    default: Porvane_Assert(0, 1, "PresentationSheetHandler failed to handle sheetOp.");
  }
}

// ---------------------------------------------------------------------------------------
// Marker page.

int MarkerSheet_Preview(GObj gobj, DialogControl* c) {
  // Angle markers have no tick style, so there is nothing for the preview to keep in step.
  if (GObj_Deref(gobj)->kind != PathMarkerKind) return 0;
  DialogControl& arrow = c[kPropMarker_ArrowDirection];
  const bool directional = PathMarker_IsDirectional(c[kPropMarker_TickStyle].value.index);
  // The arrow direction applies only to directional styles. The enabled bit is compared with the
  // wanted state first, so 1, which asks for the controls to be shown again, is returned only when
  // the bit really changes.
  if (((arrow.flags & kDlgControlFlag_Enabled) != 0) == directional) return 0;
  Enable(arrow, directional);
  return 1;
}

// One page serves two kinds of marker. Load hides the controls the other kind uses, and Confirm
// reads only those of the object's own kind, sharing just the stroke count. Nothing is written to
// the marker before Confirm, so Cancel has nothing to undo.
void MarkerSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: MarkerSheetHandler found a NULL array pointer.")) return;
  const int32_t kind = gobj ? GObj_Deref(gobj)->kind : -1;
  if (kind != AngleMarkerKind && kind != PathMarkerKind) {
    Porvane_Assert(0, 2, "MarkerSheetHandler() called w/no anglemarker or pathmarker.");
    return;
  }
  const bool inScriptView = DlgProp_InScriptView();
  switch (operation) {
    case kSheetOp_Load:
      if (kind == AngleMarkerKind) {
        const AngleMarkerData* m = AngleMarker_Data(gobj);
        // The definition is not stored as a field; it is worked out from the marker's relation,
        // and Confirm changes the relation to match.
        c[kPropMarker_Definition].value.index = AngleMarker_ConstraintToDefinition(GObj_Deref(gobj)->relation);
        // Counts from 1 become indices from 0: two marks show as index 1, and counts outside 1 to
        // 4 are drawn to the nearest end.
        c[kPropMarker_Strokes].value.index = std::clamp(m->markCount - 1, 0, 3);
        c[kPropMarker_ShowDirection].value.index = m->showDirection ? 1 : 0;
        Show(c[kPropMarker_TickStyle], false);
        Show(c[kPropMarker_ArrowDirection], false);
      } else {
        const PathMarkerDefinition& def = PathMarker_Data(gobj)->def;
        Show(c[kPropMarker_Definition], false);
        Show(c[kPropMarker_ShowDirection], false);
        c[kPropMarker_Strokes].value.index = std::clamp(def.numTicks - 1, 0, kPathMarkerMaxTicks - 1);
        c[kPropMarker_TickStyle].value.index = def.style;
        // The sense is reversed: a non-zero direction is the first radio choice, index 0. Confirm
        // reverses it back.
        c[kPropMarker_ArrowDirection].value.index = def.direction ? 0 : 1;
        Enable(c[kPropMarker_ArrowDirection], PathMarker_IsDirectional(def.style));
      }
      break;
    case kSheetOp_Confirm: {
      bool changed = false;
      const int32_t strokes = std::clamp(c[kPropMarker_Strokes].value.index, 0, kPathMarkerMaxTicks - 1) + 1;
      if (kind == AngleMarkerKind) {
        AngleMarkerData* m = AngleMarker_Data(gobj);
        const int32_t direction = c[kPropMarker_ShowDirection].value.index ? 1 : 0;
        if (strokes != m->markCount || direction != m->showDirection) {
          m->markCount = strokes;
          m->showDirection = direction;
          // New defaults are recorded only when the strokes or the direction display changed. A
          // change of definition alone does not touch them.
          AngleMarker_SetDefaults(&strokes, &direction, nullptr);
          changed = true;
        }
        const int32_t definition = std::clamp(c[kPropMarker_Definition].value.index, 0, 3);
        if (definition != AngleMarker_ConstraintToDefinition(GObj_Deref(gobj)->relation)) {
          GObj_Deref(gobj)->relation = AngleMarker_DefinitionToConstraint(definition);
          changed = true;
        }
      } else {
        // Edits go into a copy, so the marker's present definition is still there to compare
        // against and nothing is recorded when the two agree.
        PathMarkerDefinition state = PathMarker_Data(gobj)->def;
        state.numTicks = strokes;
        state.style = std::clamp(c[kPropMarker_TickStyle].value.index, 0, static_cast<int32_t>(kPathMarkerStyle_SolidArrow));
        state.direction = c[kPropMarker_ArrowDirection].value.index == 0 ? 1 : 0;
        const PathMarkerDefinition& now = PathMarker_Data(gobj)->def;
        if (state.numTicks != now.numTicks || state.style != now.style || state.direction != now.direction) {
          // In the script view the definition is written directly; in an ordinary sketch the
          // change goes through the undo call, which receives the new state.
          if (inScriptView)
            PathMarker_Data(gobj)->def = state;
          else
            letUndoPathmarkStateConfig(gobj, 1, &state, 1);
          changed = true;
        }
      }
      // A changed relation or tick count can affect what depends on the marker, so its descendants
      // are redrawn as well. This is skipped in the script view.
      if (changed && !inScriptView) GObj_reconstrainAndRedrawGObjAndDescendents(gobj);
      break;
    }
    case kSheetOp_Cancel: break;
    default: Dlg_UnhandledSheetOperation("MarkerSheetHandler");
  }
}

// ---------------------------------------------------------------------------------------
// Iteration page.

namespace {

// Finds the map behind whichever object the page was opened on: an iterated image has it as parent
// 1, an iterated table as parent 0, and a map is its own answer. Anything else gives null, which
// callers must check.
GObj MapOf(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->kind == IterateImageKind) return GObj_GetParent(gobj, 1);
  if (rec->relation == IteratedValuesTable_C) return GObj_GetParent(gobj, 0);
  return rec->kind == MapKind ? gobj : kNullMemRef;
}

// The greatest depth the page offers, chosen so that the number of images stays within the
// sampling preference. A preference of 0 or less counts as 1, so the result is at least 1.
int32_t MaxDepth(GObj map) {
  const uint32_t most = static_cast<uint32_t>(std::max(gPrefs.iterationSamples, 1));
  const uint32_t maps = Map_Data(map)->mapCount;
  // With fewer than two maps the images do not multiply from one level to the next, so the
  // preference serves as the depth limit directly.
  if (maps < 2) return static_cast<int32_t>(most);
  // Searching downwards makes the first depth that fits the largest one. If even depth 2 gives too
  // many images, the answer is 1 without a further count.
  for (uint32_t depth = kIterationMaxDepth; depth >= 2; --depth)
    if (Iterate_CountImagesForDepth(depth, maps) <= static_cast<int64_t>(most)) return static_cast<int32_t>(depth);
  return 1;
}

// Writes a whole set of iteration properties in one go, for both the preview and its undoing by
// Cancel. The random settings are sent only for a map with points on paths, and the seed only when
// newSeed asks for it.
void ApplyIteration(GObj map, uint32_t finalOnly, uint32_t depth, bool random, uint32_t randomize, bool newSeed,
                    uint32_t seed) {
  // Opens a bracket that the last call closes, so the changes between are handled together. Any
  // new exit from this function must still reach the closing call.
  Iterate_ChangeMapProperty(map, kMapProperty_BeginBuffering, 0);
  Iterate_ChangeMapProperty(map, kMapProperty_FinalOnly, finalOnly);
  Iterate_ChangeMapProperty(map, kMapProperty_Depth, std::max<uint32_t>(depth, 1));
  if (random) {
    Iterate_ChangeMapProperty(map, kMapProperty_Randomize, randomize);
    if (newSeed) Iterate_ChangeMapProperty(map, kMapProperty_Seed, seed);
  }
  Iterate_ChangeMapProperty(map, kMapProperty_EndBuffering, 0);
}

}  // namespace

int IterationSheet_Preview(GObj gobj, DialogControl* c) {
  const GObj map = MapOf(gobj);
  if (!map) return 0;
  const bool random = Iterate_MapHasPointsOnPaths(map);
  // The maximum is raised to at least 1 because std::clamp needs its lower bound not to exceed its
  // upper one.
  const int32_t depth = std::clamp(c[kPropIteration_Depth].value.index, 1, std::max(c[kPropIteration_Depth].maximum, 1));
  const bool randomizeNow = random && c[kPropIteration_RandomizeNow].value.index != 0;
  ApplyIteration(map, c[kPropIteration_FinalOnly].value.index ? 1 : 0, static_cast<uint32_t>(depth), random,
                 c[kPropIteration_Random].value.index ? 1 : 0, randomizeNow, 0);
  // The check acts as a button that fires once. It is cleared after use and 1 is returned so that
  // the controls are shown again; left set, it would pick a new seed at every later change on the
  // page.
  if (!randomizeNow) return 0;
  c[kPropIteration_RandomizeNow].value.index = 0;
  return 1;
}

// The preview changes the map itself while the dialog is open. Load therefore remembers the map's
// state, Confirm has nothing left to write, and Cancel puts the remembered state back.
void IterationMapSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: IterationMapSheetHandler found a NULL array pointer.")) return;
  const GObj map = gobj ? MapOf(gobj) : kNullMemRef;
  if (!map) {
    Porvane_Assert(0, 2, "IterationMapSheetHandler() called on aLockedGObj with an unfindable map.");
    return;
  }
  const bool random = Iterate_MapHasPointsOnPaths(map);
  switch (operation) {
    case kSheetOp_Load: {
      const MapKindData* m = Map_Data(map);
      // Saved before any preview can run, and with the map's identity, so that Cancel can tell
      // whether the state belongs to the map it is given.
      gIteration = IterationSaved{map, m->depth, m->finalIterationOnly, m->randomize, m->randomSeed};
      c[kPropIteration_Depth].value.index = static_cast<int32_t>(std::max<uint32_t>(m->depth, 1));
      c[kPropIteration_Depth].minimum = 1;
      c[kPropIteration_Depth].maximum = MaxDepth(map);
      // The depth can be edited only for a map with this relation; for others it is shown but
      // disabled.
      Enable(c[kPropIteration_Depth], GObj_Deref(map)->relation == IterateMap_C);
      c[kPropIteration_FinalOnly].value.index = m->finalIterationOnly ? 1 : 0;
      c[kPropIteration_Random].value.index = m->randomize ? 1 : 0;
      c[kPropIteration_RandomizeNow].value.index = 0;
      Show(c[kPropIteration_Random], random);
      Show(c[kPropIteration_RandomizeNow], random);
      break;
    }
    case kSheetOp_Confirm: break;
    case kSheetOp_Cancel:
      // State saved from another map is never applied to this one. The seed is rewritten only if
      // it differs from the saved one, so a cancel without randomizing does not reseed the map.
      if (gIteration.map == map)
        ApplyIteration(map, gIteration.finalOnly, gIteration.depth, random, gIteration.randomize,
                       gIteration.seed != Map_Data(map)->randomSeed, gIteration.seed);
      break;
    default: Porvane_Assert(0, 1, "IterationMapSheetHandler failed to handle sheetOp.");
  }
  // The saved state is good for one closing of the page. Once it is cleared, a further Cancel
  // finds no matching map and does nothing.
  if (operation != kSheetOp_Load) gIteration = IterationSaved{};
}

// ---------------------------------------------------------------------------------------
// Parameter, Table and Axis pages.

void ParameterSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: ParameterSheetHandler found a NULL array pointer.")) return;
  if (!gobj || !IsActualParameter(gobj)) {
    Porvane_Assert(0, 2, "ParameterSheetHandler() called on aLockedGObj of the wrong kind.");
    return;
  }
  double low = 0, high = 0, rate = 0, interval = 0, increment = 0;
  int32_t continuous = 1, direction = 0;
  // Read ahead of the switch because both uses need it: Load shows these values, and Confirm falls
  // back on them for entries it cannot use. The direction has no control on the page and is passed
  // back unchanged.
  Param_GetAnimationDefaults(gobj, &low, &high, &rate, &interval, &increment, &continuous, &direction, 0);
  switch (operation) {
    case kSheetOp_Load:
      c[kPropParam_Low].value.number = low;
      c[kPropParam_High].value.number = high;
      c[kPropParam_Rate].value.number = rate;
      c[kPropParam_Interval].value.number = interval;
      c[kPropParam_Increment].value.number = increment;
      c[kPropParam_Discrete].value.index = continuous ? 0 : 1;
      break;
    case kSheetOp_Confirm: {
      // What is not a number keeps the value it had; the rest is held to range by the store.
      auto typed = [&](int32_t control, double kept) {
        const double v = c[control].value.number;
        // Infinities are turned away along with not-a-number, so the former value is kept in
        // either case.
        return std::isfinite(v) ? v : kept;
      };
      Param_SetAnimationDefaults(gobj, typed(kPropParam_Low, low), typed(kPropParam_High, high),
                                 typed(kPropParam_Rate, rate), typed(kPropParam_Interval, interval),
                                 typed(kPropParam_Increment, increment), c[kPropParam_Discrete].value.index ? 0 : 1,
                                 direction);
      break;
    }
    case kSheetOp_Cancel: break;
    default: Porvane_Assert(0, 1, "ParameterSheetHandler failed to handle sheetOp.");
  }
}

void TableSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: TableSheetHandler found a NULL array pointer.")) return;
  switch (operation) {
    case kSheetOp_Load: c[0].value.index = Table_Data(gobj)->dynamicPreviewing ? 1 : 0; break;
    case kSheetOp_Confirm:
      // Both sides are reduced to 0 or 1 before comparing, so two different non-zero values count
      // as equal and the setter runs only for a real change.
      if ((c[0].value.index ? 1 : 0) != (Table_Data(gobj)->dynamicPreviewing ? 1 : 0))
        Table_SetDynamicPreviewing(gobj, c[0].value.index ? 1 : 0);
      break;
    case kSheetOp_Cancel: break;
    default: Porvane_Assert(0, 1, "Unhandled sheetOp in TableSheetHandler()");
  }
}

void AxisSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: AxisSheetHandler found a NULL array pointer.")) return;
  switch (operation) {
    case kSheetOp_Load: c[0].value.index = Axis_Data(gobj)->trigUnits ? 1 : 0; break;
    case kSheetOp_Confirm: {
      const int32_t trig = c[0].value.index ? 1 : 0;
      // Leaving here when nothing changed also spares the user the question below, which would
      // otherwise appear at every confirm on an axis with trig units.
      if (trig == (Axis_Data(gobj)->trigUnits ? 1 : 0)) break;
      CoordSys_SetAxisTrigUnits(gobj, trig);
      // The user is asked only when trig units are being turned on and the sketch is not already
      // in radians. Declining keeps the axis change and leaves the angle unit alone; accepting
      // changes the unit for the whole sketch, so everything is reconstrained, not just the axis.
      if (trig && Sketch_GetAngleUnit() != kAngleUnit_Radians && SoftError_QueryUserError(kAxisTrigQuestion, 0, 0)) {
        Sketch_SetAngleUnit(kAngleUnit_Radians);
        Sketch_ReconstrainAndRedrawAll(1);
      }
      break;
    }
    case kSheetOp_Cancel: break;
    default: Porvane_Assert(0, 1, "Unhandled SheetOperation in AxisSheetHandler");
  }
}

// ---------------------------------------------------------------------------------------
// Function page.

void FunctionSheet_Preview(GObj gobj, DialogControl* c) {
  const DialogControl& slider = c[kPropFunction_Smoothing];
  // Stops only when both bits are clear, which is how Load leaves the slider for an object without
  // smoothing.
  if (!(slider.flags & (kDlgControlFlag_Visible | kDlgControlFlag_Enabled))) return;
  const int32_t level = std::clamp(slider.value.index, 0, kSmoothingMax);
  // The redraw happens only if the setter reports a non-zero result, and a given of the tool in
  // the script view is not redrawn.
  if (DataFunction_SetCurrentSmoothing(gobj, level) && !DlgProp_IsToolGiven(gobj))
    GObj_reconstrainAndRedrawGObjAndDescendents(gobj);
}

// Smoothing is previewed on the object itself, so Load records the starting level for Cancel to
// return to. The notation is not previewed; Confirm alone acts on it.
void FunctionSheetHandler(int32_t operation, GObj gobj, DialogControl* c) {
  if (!Dlg_CheckSheetArray(c, "dlg_prop: FunctionSheetHandler found a NULL array pointer.")) return;
  switch (operation) {
    case kSheetOp_Load: {
      int32_t level = 0;
      if (DataFunction_GetCurrentSmoothing(gobj, &level)) {
        c[kPropFunction_Smoothing].value.index = level;
        c[kPropFunction_Smoothing].flags = 0xF;
        gSavedSmoothing = level;
      } else {
        // Both bits are cleared, since the preview goes ahead if either one is still set.
        Show(c[kPropFunction_Smoothing], false);
        Enable(c[kPropFunction_Smoothing], false);
        gSavedSmoothing = -1;
      }
      // The control is the opposite of the stored flag: it is checked when function notation is
      // off.
      c[kPropFunction_YEquals].value.index = Expression_Data(gobj)->functionNotation ? 0 : 1;
      break;
    }
    case kSheetOp_Confirm:
    case kSheetOp_Cancel: {
      // The level the object should end with: the one from Load on Cancel, the slider's on
      // Confirm.
      int32_t level = gSavedSmoothing;
      if (operation == kSheetOp_Confirm) {
        if (gSavedSmoothing >= 0) level = std::clamp(c[kPropFunction_Smoothing].value.index, 0, kSmoothingMax);
        const int32_t yEquals = c[kPropFunction_YEquals].value.index ? 1 : 0;
        // Compared in the control's sense, so an unchanged choice registers no undo.
        if (yEquals != (Expression_Data(gobj)->functionNotation ? 0 : 1)) Function_RegisterNotationToggleUndo(gobj);
      }
      int32_t now = -1;
      // Usually the preview has already applied the slider's level, so Confirm finds nothing to
      // do. With 2 at Load and 5 previewed, Confirm sees 5 against 5 and stops, while Cancel sees
      // 5 against 2, sets 2 and redraws.
      if (gSavedSmoothing >= 0 && DataFunction_GetCurrentSmoothing(gobj, &now) && now != level) {
        DataFunction_SetCurrentSmoothing(gobj, level);
        GObj_reconstrainAndRedrawGObjAndDescendents(gobj);
      }
      gSavedSmoothing = -1;
      break;
    }
    default: Porvane_Assert(0, 1, "Unhandled SheetOperation in FunctionSheetHandler");
  }
}
