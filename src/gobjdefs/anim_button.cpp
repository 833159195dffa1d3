// The roots of animate buttons and their options; see the header.
#include "gobjdefs/anim_button.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "calc/expression_kind.h"
#include "calc/parameter.h"
#include "dialogs/dialog_controls.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "paths/path_api.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/geometry/packed_real.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/number_text.h"
#include "porvane/text/param_strings.h"
#include "porvane/text/utf16char.h"
#include "sketch/sketch.h"

namespace {

// String table that Entry reads, both for the description templates and for the words put into
// them.
constexpr int32_t kPanelTable = 17;
constexpr int32_t kNameUnits = 256;
constexpr int32_t kFirstUnionGenus = 77;

// The speed, interval, low and high cells hold packed reals, so their values are read through Real
// and written through SetReal; the flags cell is handled as plain bits.
double Real(const WebCell* record, int32_t cell) { return DecodeLongAsDouble_UTIL(record[cell]); }
void SetReal(WebCell* record, int32_t cell, double v) { record[cell] = EncodeDoubleAsLong_UTIL(v); }
int32_t DirectionOf(const WebCell* record) {
  return static_cast<int32_t>((record[kRootCell_Flags] & kRootFlag_DirectionMask) >> kRootFlag_DirectionShift);
}
// Clears the old direction before setting the new one and masks the shifted value, so the other
// flags in the cell survive whatever number is passed.
void SetDirection(WebCell* record, int32_t direction) {
  record[kRootCell_Flags] = (record[kRootCell_Flags] & ~kRootFlag_DirectionMask) |
                            ((static_cast<uint32_t>(direction) << kRootFlag_DirectionShift) & kRootFlag_DirectionMask);
}

bool IsParameterRoot(GObj root) { return GObj_Deref(root)->kind == ExpressionKind; }
bool IsPointRoot(GObj root) { return Genus_IsA(GObj_Deref(root)->genus, Point_Genus); }
bool IsUnitPointRelation(int32_t relation) {
  return relation == HorizontalUnitPoint_C || relation == VerticalUnitPoint_C ||
         relation == InternalRectangleUnitPoint_C;
}
// A missing path gets kind -1, which matches neither circle kind, so callers may pass the null
// path of a root that lies on none.
bool IsCircularPath(GObj path) {
  const int32_t kind = path ? GObj_Deref(path)->kind : -1;
  return kind == CircleKind || kind == CircleInteriorKind;
}
// The type bits a parameter of the genus has in rootFlags.
uint32_t ParameterTypeBits(int32_t genus) {
  // Zero stands for a parameter that is neither an angle nor a distance.
  // AnimButton_ValidatePotentialParameterDimensions compares these bits with the stored ones to
  // notice that a parameter has changed its type.
  if (Genus_IsA(genus, AngleParameter_Genus)) return kRootFlag_AngleParameter;
  if (Genus_IsA(genus, DistanceParameter_Genus)) return kRootFlag_DistanceParameter;
  return 0;
}

WebShortType ThreadLength(WebThread thread) {
  WebShortType n = 0;
  Web_GetThreadLength(thread, &n);
  return n;
}

// A new thread of count cells (not cleared); none without memory.
WebThread NewThread(int32_t count) {
  WebThread thread = kEmptyThread;
  // The range is checked before the cast to WebShortType, so an oversized count cannot wrap into a
  // small length that looks valid. A count of 0 gives the empty thread too, which callers cannot
  // tell from a failed allocation.
  if (count <= 0 || count > kWebMaxThreadLength) return kEmptyThread;
  if (!Web_PreallocateThread(static_cast<WebShortType>(count), static_cast<WebShortType>(count), &thread))
    return kEmptyThread;
  return thread;
}

// The speed of the legacy index; an index the old form never held is medium.
double LegacySpeed(uint32_t index) { return index == 0 ? 1.0 : index == 2 ? 5.0 : 3.0; }

// Roots are numbered from 1 in the exchange but from 0 in the thread. An index outside 1 to the
// thread's length gives no root, which callers must test before using the result.
GObj RootOf(const DlgControl* exchange, int32_t index) {
  const auto roots = static_cast<WebThread>(exchange[kAnimX_Roots].value.index);
  if (index < 1 || index > ThreadLength(roots)) return kNullMemRef;
  return static_cast<GObj>(Web_GetCellFromThread(roots, static_cast<WebShortType>(index - 1)));
}

// The whole record must fit in the thread, not just its first cell, or the result is null. The
// pointer leads into the thread itself, so a write through it changes the exchange's options at
// once.
WebCell* OptionsOf(const DlgControl* exchange, int32_t index) {
  const auto options = static_cast<WebThread>(exchange[kAnimX_Options].value.index);
  if (index < 1 || index * kRootOptionCells > ThreadLength(options)) return nullptr;
  return Web_GetThreadCells(options) + (index - 1) * kRootOptionCells;
}

// Internal units of the parameter root to the sketch's units, and back.
double ToUser(GObj root, double value) {
  // The unit is chosen by the genus the parameter has now, not by the type bits stored in its
  // options. Other parameters have no unit and pass through unchanged; FromUser tests in the same
  // order, so the two stay inverse.
  const int32_t genus = GObj_Deref(root)->genus;
  if (Genus_IsA(genus, AngleParameter_Genus)) return RadiansToAngle_UTIL(&value, 1);
  if (Genus_IsA(genus, DistanceParameter_Genus)) return PixelsToSketchDistance_UTIL(&value);
  return value;
}
double FromUser(GObj root, double value) {
  const int32_t genus = GObj_Deref(root)->genus;
  if (Genus_IsA(genus, AngleParameter_Genus)) return AngleToRadians_UTIL(&value, Sketch_GetAngleUnit());
  if (Genus_IsA(genus, DistanceParameter_Genus)) return DistanceToPixels_UTIL(&value, Sketch_GetDistanceUnit());
  return value;
}

void SetState(DlgControl* exchange, int32_t control, bool applies) {
  // Replaces the control's whole flags word, so a state left from an earlier root does not linger.
  exchange[control].flags = applies ? kAnimXState_Applies : 0;
}

// What the description's parameters expand to.
struct DescriptionContext {
  GObj root;
  const WebCell* options;
};

std::u16string Entry(int32_t entry) {
  char16_t text[kNameUnits] = {};
  OS_GetStringAsUTF16(kPanelTable, static_cast<uint16_t>(entry), text, kNameUnits);
  return text;
}

std::u16string Number(double value) {
  char16_t text[64] = {};
  NumToExpressionString(text, 64, &value, 1);
  return text;
}

// Gives the text for one letter of a description template. An empty result means the letter adds
// nothing, which is how a part that does not apply to the root drops out of the sentence.
std::u16string DescriptionParameter(char16_t letter, const DescriptionContext& c) {
  const GObj root = c.root;
  const WebCell* o = c.options;
  const int32_t direction = DirectionOf(o);
  const bool once = (o[kRootCell_Flags] & kRootFlag_Once) != 0;
  // A single random jump has no speed, so both speed letters, s and S, come out empty for it.
  const bool randomOnce = direction == kRootDirection_Random && once;
  const bool custom = AnimAction_IsCustomSpeed(o);
  // Only a point on a path has its first parent taken as the path; for other roots P is empty and
  // the direction is worded as for a path that is not circular.
  const GObj path = GObj_Deref(root)->relation == OnPath_C ? GObj_GetParent(root, 0) : kNullMemRef;
  char16_t name[kNameUnits] = {};
  switch (letter) {
    case u'A':
      Label_GetName(root, 1, kLabelState_Unassigned, name, kNameUnits, 1);
      return name;
    case u'a':
      Label_GetLabelString(root, kLabelState_Unassigned, name, kNameUnits, 1);
      return name;
    case u'P':
      if (path) Label_GetName(path, 1, kLabelState_Unassigned, name, kNameUnits, 1);
      return name;
    case u'L':
      return Number(ToUser(root, Real(o, kRootCell_Low)));
    case u'H':
      return Number(ToUser(root, Real(o, kRootCell_High)));
    // Forward and backward have their own wording on a circle (91 and 92 in place of 89 and 90);
    // both directions and random read the same on every path.
    case u'd': {
      const bool circular = IsCircularPath(path);
      if (direction == kRootDirection_Forward) return Entry(circular ? 91 : 89);
      if (direction == kRootDirection_Backward) return Entry(circular ? 92 : 90);
      return Entry(direction == kRootDirection_Both ? 93 : 94);
    }
    case u'p': {
      if (!path || Path_GetPathClass(path) == NOT_A_PATH) return Entry(82);
      const PathKindProcs* row = PathAPI_RowOf(path);
      // A path counts as closed only when its row supplies getDomainType and that returns 0; if
      // the row or the procedure is missing, the wording for an open path is used.
      const bool closed = row && row->getDomainType && row->getDomainType(path) == 0;
      return Entry(closed ? 81 : 82);
    }
    case u's':
      if (randomOnce) return {};
      if (custom) return Entry(86);
      // Custom speeds have already returned, so the class is 0 to 2 and the entry 83 to 85: a
      // speed of 5 has class 2 and takes entry 85.
      return Entry(83 + AnimAction_ClassifySpeed(o[kRootCell_Speed]));
    case u'S':
      if (randomOnce || !custom) return {};
      // Custom speeds are shown as a multiple of the medium speed 3, so a stored 4.5 reads as 1.5.
      return Number(Real(o, kRootCell_Speed) / 3.0);
    case u'o':
      // Once has no effect when the direction is both, so a flag left set there is not mentioned.
      return Entry(once && direction != kRootDirection_Both ? 87 : 88);
    case u'x':
      return Entry(o[kRootCell_Flags] & kRootFlag_Discrete ? 80 : 79);
    default:
      Porvane_Assert(0, 1, "GetRootDescriptionCallback() passed an unknown parameter for instantiation.");
      return {};
  }
}

int32_t GetRootDescriptionCallback(char16_t letter, int32_t, void* datum, int32_t length, char16_t* destination) {
  const std::u16string text = DescriptionParameter(letter, *static_cast<DescriptionContext*>(datum));
  const auto size = static_cast<int32_t>(text.size());
  // Without a destination or room the callback only reports the full size. Otherwise it copies
  // what fits and returns that count without writing a closing zero: a text of 10 units given room
  // for 4 returns 4.
  if (!destination || length <= 0) return size;
  const int32_t n = std::min(length, size);
  std::copy_n(text.data(), n, destination);
  return n;
}

// The options of the page's controls that apply, loaded from the root.
void LoadPage(DlgControl* x, int32_t current) {
  const GObj root = RootOf(x, current);
  const WebCell* o = OptionsOf(x, current);
  // Recorded even when the index has no root, so AnimAction_ApplyDialogRootOptions does not load
  // the same page again on each call.
  x[kAnimX_LastLoaded].value.index = current;
  const uint32_t regimes = root && o ? AnimAction_GetRegimesForRoot(root, o) : 0;
  x[kAnimX_Regimes].value.index = static_cast<int32_t>(regimes);
  if (root && o) {
    // Only controls whose regime bit is set are filled; apart from the once box, the others keep
    // the value they had.
    if (regimes & kRegime_DirectionChoice) x[kAnimX_Direction].value.index = DirectionOf(o);
    if (regimes & kRegime_SpeedChoice)
      x[kAnimX_SpeedIndex].value.index =
          (o[kRootCell_Flags] & kRootFlag_CustomSpeed) ? 3 : AnimAction_ClassifySpeed(o[kRootCell_Speed]);
    if (regimes & kRegime_CustomSpeed) x[kAnimX_CustomSpeed].value.number = Real(o, kRootCell_Speed) / 3.0;
    // Written in every case, so a once box that cannot be changed shows as off even if the flag is
    // still set in the options.
    x[kAnimX_Once].value.index =
        (regimes & kRegime_OnceChangeable) && (o[kRootCell_Flags] & kRootFlag_Once) ? 1 : 0;
    if (regimes & kRegime_ContinuousOrDiscrete)
      x[kAnimX_Discrete].value.index = (o[kRootCell_Flags] & kRootFlag_Discrete) ? 1 : 0;
    if (regimes & kRegime_Domain) {
      x[kAnimX_Low].value.number = ToUser(root, Real(o, kRootCell_Low));
      x[kAnimX_High].value.number = ToUser(root, Real(o, kRootCell_High));
    }
    // The rate of a parameter lives in the same cell as the speed of a point. It is converted to
    // the parameter's unit and not divided by 3.
    if (regimes & kRegime_Rate) x[kAnimX_Rate].value.number = ToUser(root, Real(o, kRootCell_Speed));
    if (regimes & kRegime_Interval) x[kAnimX_Interval].value.number = Real(o, kRootCell_Interval);
  }
  // Also runs without a root: the regimes are then 0 and every control this function sets is
  // turned off.
  AnimAction_SetControlStates(x, regimes);
}

}  // namespace

WebCell* AnimAction_InitRootOptions(WebCell* record) {
  // Clearing first puts the flags cell and the cells not set below at 0; the reals are then
  // encoded one by one. The record is returned so that a caller can go on writing to it.
  std::fill(record, record + kRootOptionCells, 0u);
  SetReal(record, kRootCell_Speed, 3.0);
  SetReal(record, kRootCell_Interval, 0.0);
  SetReal(record, kRootCell_Low, 0.0);
  SetReal(record, kRootCell_High, 100.0);
  return record;
}

// Overwrites the flags, speed, interval and range with the parameter's own animation defaults. The
// flags cell is built anew, so once and custom speed are lost along with the old direction.
WebCell* AnimAction_GetParameterRootDefaults(WebCell* record, GObj parameter) {
  double low = 0, high = 0, rate = 0, interval = 0;
  int32_t continuous = 1, direction = 0;
  Param_GetAnimationDefaults(parameter, &low, &high, &rate, &interval, nullptr, &continuous, &direction, 1);
  SetReal(record, kRootCell_Low, low);
  SetReal(record, kRootCell_High, high);
  SetReal(record, kRootCell_Speed, rate);
  SetReal(record, kRootCell_Interval, interval);
  uint32_t flags = (static_cast<uint32_t>(direction) << kRootFlag_DirectionShift) & kRootFlag_DirectionMask;
  if (!continuous) flags |= kRootFlag_Discrete;
  // The type is stored with the values because the range and rate are kept in internal units,
  // which mean something else once the parameter becomes an angle or a distance.
  flags |= ParameterTypeBits(GObj_Deref(parameter)->genus);
  record[kRootCell_Flags] = flags;
  return record;
}

void AnimButton_ValidatePotentialParameterDimensions(GObj button) {
  // Objects other than animate buttons are passed over, so the caller need not check the kind
  // first.
  if (!button || GObj_Deref(button)->kind != ActionKind || Action_Data(button)->buttonType != kButton_Animate) return;
  // A thread that does not fit the targets (a document's, or one made before a re-target)
  // is replaced by defaults rather than read past its end.
  if (!AnimButton_PrepareRootOptions(button)) return;
  const GObjRecord* rec = GObj_Deref(button);
  const int32_t n = ThreadLength(rec->parents);
  for (int32_t i = 0; i < n; ++i) {
    const GObj t = GObj_GetParent(button, i);
    WebCell* o = Web_GetThreadCells(GObj_Deref(button)->data) + i * kRootOptionCells;
    // Stored type bits that differ from the parameter's present type mean that its values were
    // made for another unit. A range of 0 to 100 kept for a plain number would be taken as radians
    // by an angle, so the record goes back to the parameter's defaults.
    if (t && IsParameterRoot(t) && IsActualParameter(t) &&
        (o[kRootCell_Flags] & kRootFlag_ParameterTypeMask) != ParameterTypeBits(GObj_Deref(t)->genus))
      AnimAction_GetParameterRootDefaults(o, t);
    // Running in both directions has no once, and the panel offers no way to clear it there, so a
    // stored combination of the two is undone here.
    if ((o[kRootCell_Flags] & kRootFlag_Once) && DirectionOf(o) == kRootDirection_Both)
      o[kRootCell_Flags] &= ~kRootFlag_Once;
  }
}

// Compares the packed cells rather than decoded numbers, so a speed is slow, medium or fast only
// when it packs to exactly the same cell as 1, 3 or 5. A speed of 3.1 gives 3, the class for
// everything else.
int32_t AnimAction_ClassifySpeed(WebCell speed) {
  if (speed == EncodeDoubleAsLong_UTIL(1.0)) return 0;
  if (speed == EncodeDoubleAsLong_UTIL(3.0)) return 1;
  if (speed == EncodeDoubleAsLong_UTIL(5.0)) return 2;
  return 3;
}

bool AnimAction_IsCustomSpeed(const WebCell* record) {
  // The flag matters when a custom speed happens to equal a standard one: 3 entered as a custom
  // speed has class 1 but must still be shown as custom.
  return (record[kRootCell_Flags] & kRootFlag_CustomSpeed) || AnimAction_ClassifySpeed(record[kRootCell_Speed]) == 3;
}

// Works out which controls apply to a root from its kind, its relation and its current options.
// Since the options take part, changing one may add or remove other controls, and the set must be
// worked out again after each change.
uint32_t AnimAction_GetRegimesForRoot(GObj root, const WebCell* o) {
  const GObjRecord* rec = GObj_Deref(root);
  const int32_t direction = DirectionOf(o);
  const bool once = (o[kRootCell_Flags] & kRootFlag_Once) != 0;
  uint32_t regimes = 0;
  if (IsParameterRoot(root)) {
    // For a random direction the once flag picks the set and the discrete flag is ignored; for the
    // other directions it is the reverse.
    if (direction == kRootDirection_Random)
      regimes = once ? 0x38000000u : 0x19000000u;
    else
      regimes = (o[kRootCell_Flags] & kRootFlag_Discrete) ? 0x18a00000u : 0x18600000u;
  } else if (!IsPointRoot(root)) {
    Porvane_Assert(0, 1, "getPrevailingRegimesForRoot() found a root that is neither a point nor a parameter.");
    return 0;
  } else if (rec->relation == OnPath_C) {
    const GObj path = GObj_GetParent(root, 0);
    // While the sketch has an sobjTable, the genus the path is displayed as also counts: a circle
    // shown with genus 77 or above gets the linear directions instead of the circular ones.
    const bool toolBody = gSketch && gSketch->sobjTable != kNullMemRef;
    const bool circular =
        IsCircularPath(path) && !(toolBody && Sketch_GetGObjDisplayGenus(path) >= kFirstUnionGenus);
    regimes = (circular ? kRegime_CircularDirections : kRegime_LinearDirections) | kRegime_SpeedChoice;
    if (AnimAction_IsCustomSpeed(o)) regimes |= kRegime_CustomSpeed;
  } else if (rec->relation == Free_C || IsUnitPointRelation(rec->relation)) {
    regimes = rec->relation == Free_C ? 0x2010000u : 0x40010000u;
    if (AnimAction_IsCustomSpeed(o)) regimes |= kRegime_CustomSpeed;
  } else {
    // A point with any other relation gets only this bit here; neither a speed choice nor a custom
    // speed is added by this branch.
    regimes = kRegime_ByParents;
  }
  // Runs after the branches above because it depends on the direction choice they set. With both
  // directions the once box is shown but fixed; with any other direction it can be changed.
  if (regimes & kRegime_DirectionChoice) {
    if (direction == kRootDirection_Both) {
      regimes |= kRegime_OnceShown;
    } else {
      regimes |= kRegime_OnceShown | kRegime_OnceChangeable;
      // A random jump once has no speed.
      if (direction == kRootDirection_Random && once) regimes &= ~(kRegime_SpeedChoice | kRegime_CustomSpeed);
    }
  }
  return regimes;
}

WebCell* GetCurrentRootOptions(const DlgControl* exchange) {
  WebCell* o = OptionsOf(exchange, exchange[kAnimX_Current].value.index);
  Porvane_Assert(o != nullptr, 2, "GetCurrentRootOptions() called without a current root.");
  return o;
}

// Works from the options as they are now, whereas the kAnimX_Regimes slot holds the set found when
// the page was last loaded or applied.
uint32_t getPrevailingRegimesForRoot(const DlgControl* exchange) {
  const int32_t current = exchange[kAnimX_Current].value.index;
  const GObj root = RootOf(exchange, current);
  const WebCell* o = OptionsOf(exchange, current);
  return root && o ? AnimAction_GetRegimesForRoot(root, o) : 0;
}

void AnimAction_SetControlStates(DlgControl* x, uint32_t regimes) {
  SetState(x, kAnimX_Direction, (regimes & kRegime_DirectionChoice) != 0);
  SetState(x, kAnimX_SpeedIndex, (regimes & kRegime_SpeedChoice) != 0);
  SetState(x, kAnimX_CustomSpeed, (regimes & kRegime_CustomSpeed) != 0);
  // Once is the only control with three states: it can be changed, shown but fixed, or absent.
  // Changeable is tested first because the shown bit is set along with it.
  x[kAnimX_Once].flags = (regimes & kRegime_OnceChangeable) ? kAnimXState_Applies
                         : (regimes & kRegime_OnceShown)    ? kAnimXState_Fixed
                                                            : 0;
  SetState(x, kAnimX_Discrete, (regimes & kRegime_ContinuousOrDiscrete) != 0);
  SetState(x, kAnimX_Rate, (regimes & kRegime_Rate) != 0);
  SetState(x, kAnimX_Interval, (regimes & kRegime_Interval) != 0);
  SetState(x, kAnimX_Low, (regimes & kRegime_Domain) != 0);
  SetState(x, kAnimX_High, (regimes & kRegime_Domain) != 0);
}

// Stores the controls in the current root's options, or loads the page when the current root has
// changed. Returns 1 when a page was loaded or the set of applying controls changed, otherwise 0.
int AnimAction_ApplyDialogRootOptions(DlgControl* x) {
  const int32_t current = x[kAnimX_Current].value.index;
  // The controls still hold the previous root's values here, so storing them would overwrite the
  // new root's options. Edits to the previous root must therefore be applied before kAnimX_Current
  // changes.
  if (current != x[kAnimX_LastLoaded].value.index) {
    LoadPage(x, current);
    return 1;
  }
  const GObj root = RootOf(x, current);
  if (!root || !OptionsOf(x, current)) return 0;
  WebCell* o = OptionsOf(x, current);
  // Uses the set the controls were last laid out with, so a control that did not apply when its
  // value was entered is not read.
  const auto regimes = static_cast<uint32_t>(x[kAnimX_Regimes].value.index);
  if (regimes & kRegime_DirectionChoice) SetDirection(o, std::clamp(x[kAnimX_Direction].value.index, 0, 3));
  if (regimes & kRegime_SpeedChoice) {
    // Cleared first, since only the two branches for index 3 set it again; choosing a standard
    // speed thus ends the custom one.
    o[kRootCell_Flags] &= ~kRootFlag_CustomSpeed;
    const int32_t index = std::clamp(x[kAnimX_SpeedIndex].value.index, 0, 3);
    // The custom field already applied, so its number is taken as a multiple of the medium speed:
    // 1.5 is stored as 4.5.
    if (index == 3 && (regimes & kRegime_CustomSpeed)) {
      SetReal(o, kRootCell_Speed, x[kAnimX_CustomSpeed].value.number * 3.0);
      o[kRootCell_Flags] |= kRootFlag_CustomSpeed;
    } else if (index == 3) {
      // Custom has only just been chosen, so its field holds no valid entry yet. It is filled from
      // the present speed, which stays as it is: coming from 5 the field shows about 1.67. The
      // flag then brings in the custom regime below, and the result is 1.
      x[kAnimX_CustomSpeed].value.number = Real(o, kRootCell_Speed) / 3.0;
      o[kRootCell_Flags] |= kRootFlag_CustomSpeed;
    } else {
      // Maps index 0, 1 and 2 to the speeds 1, 3 and 5, the values that AnimAction_ClassifySpeed
      // recognizes.
      SetReal(o, kRootCell_Speed, 1.0 + 2.0 * index);
    }
  }
  if (regimes & kRegime_OnceChangeable) {
    if (x[kAnimX_Once].value.index)
      o[kRootCell_Flags] |= kRootFlag_Once;
    else
      o[kRootCell_Flags] &= ~kRootFlag_Once;
    // Turning once off can bring back a speed choice that a single random jump had hidden. Its
    // index was not kept up to date meanwhile, so it is set from the stored speed before the
    // control applies again.
    if (!x[kAnimX_Once].value.index && !(regimes & kRegime_SpeedChoice))
      x[kAnimX_SpeedIndex].value.index =
          (o[kRootCell_Flags] & kRootFlag_CustomSpeed) ? 3 : AnimAction_ClassifySpeed(o[kRootCell_Speed]);
  }
  if (regimes & kRegime_ContinuousOrDiscrete) {
    if (x[kAnimX_Discrete].value.index)
      o[kRootCell_Flags] |= kRootFlag_Discrete;
    else
      o[kRootCell_Flags] &= ~kRootFlag_Discrete;
  }
  if (regimes & kRegime_Domain) {
    double low = x[kAnimX_Low].value.number, high = x[kAnimX_High].value.number;
    // The range must not be empty or reversed. Equal ends are parted before the swap, so 5 and 5
    // become 5 and 6, while 8 and 2 become 2 and 8. The corrected numbers go back to the controls
    // in the sketch's units, and the options get internal units.
    if (low == high) high = low + 1.0;
    if (low > high) std::swap(low, high);
    x[kAnimX_Low].value.number = low;
    x[kAnimX_High].value.number = high;
    SetReal(o, kRootCell_Low, FromUser(root, low));
    SetReal(o, kRootCell_High, FromUser(root, high));
  }
  if (regimes & kRegime_Rate) {
    double rate = x[kAnimX_Rate].value.number;
    // The sign is dropped because the direction is kept apart in the flags: -2 becomes 2. A rate
    // of 0 would not move the parameter, so it becomes 1.
    rate = rate == 0 ? 1.0 : std::fabs(rate);
    x[kAnimX_Rate].value.number = rate;
    SetReal(o, kRootCell_Speed, FromUser(root, rate));
  }
  if (regimes & kRegime_Interval) {
    if (x[kAnimX_Interval].value.number == 0) x[kAnimX_Interval].value.number = 1.0;
    SetReal(o, kRootCell_Interval, x[kAnimX_Interval].value.number);
  }
  // The changes above may alter which controls apply, for example when random is combined with
  // once. Only a different set updates the states and returns 1; a number corrected on the way
  // does not.
  const uint32_t now = AnimAction_GetRegimesForRoot(root, o);
  if (now == regimes) return 0;
  x[kAnimX_Regimes].value.index = static_cast<int32_t>(now);
  AnimAction_SetControlStates(x, now);
  return 1;
}

int32_t AnimAction_GetRootDescription(const DlgControl* exchange, int32_t index, char16_t* text, int32_t capacity) {
  if (capacity <= 0) return 0;
  // Set before the checks, so every failing return leaves an empty string. With no capacity,
  // nothing is written at all.
  text[0] = 0;
  const GObj root = RootOf(exchange, index);
  const WebCell* o = OptionsOf(exchange, index);
  if (!root || !o) {
    Porvane_Assert(0, 1, "AnimAction_GetRootDescription() called with a root out of range.");
    return 0;
  }
  int32_t entry = 0;
  if (IsParameterRoot(root)) {
    switch (DirectionOf(o)) {
      case kRootDirection_Forward: entry = 77; break;
      case kRootDirection_Backward: entry = 78; break;
      case kRootDirection_Both: entry = 76; break;
      case kRootDirection_Random: entry = 75; break;
      default:
        // The direction field is four bits wide and can hold more than the four known values; an
        // unknown one is reported and described with the random template.
        Porvane_Assert(0, 1, "AnimAction_GetRootDescription() can't classify parameter root's direction.");
        entry = 75;
        break;
    }
  } else if (IsPointRoot(root)) {
    const int32_t relation = GObj_Deref(root)->relation;
    // Points choose among templates 71 to 74 by relation: free, on a path, unit point, and 74 for
    // all others.
    entry = relation == Free_C ? 71 : relation == OnPath_C ? 72 : IsUnitPointRelation(relation) ? 73 : 74;
  } else {
    Porvane_Assert(0, 1, "AnimAction_GetRootDescription() doesn't recognize root's kind.");
    return 0;
  }
  const std::u16string templ = Entry(entry);
  DescriptionContext context{root, o};
  // The expansion gets one unit less than the capacity, which keeps room for the zero written at
  // text[n].
  const int32_t n = InstantiateParamStringToCharArray_UTIL(templ.c_str(), static_cast<int32_t>(templ.size()), 1,
                                                           capacity - 1, text, GetRootDescriptionCallback, &context);
  text[n] = 0;
  return n;
}

double ConvertToUserUnits(const DlgControl* exchange, double value) {
  const GObj root = RootOf(exchange, exchange[kAnimX_Current].value.index);
  // Only angle and distance parameters have a unit to convert. A plain number parameter is
  // reported like a missing root or a point, and the value comes back unchanged.
  if (!root || !IsParameterRoot(root) || !(ParameterTypeBits(GObj_Deref(root)->genus))) {
    Porvane_Assert(0, 1, "anim_button.c:ConvertToUserUnits() doesn't recognize parameter type.");
    return value;
  }
  return ToUser(root, value);
}

double ConvertFromUserUnits(const DlgControl* exchange, double value) {
  const GObj root = RootOf(exchange, exchange[kAnimX_Current].value.index);
  // The same condition as in ConvertToUserUnits; the conversion uses the angle and distance units
  // the sketch has at the time of the call.
  if (!root || !IsParameterRoot(root) || !(ParameterTypeBits(GObj_Deref(root)->genus))) {
    Porvane_Assert(0, 1, "anim_button.c:ConvertFromUserUnits() doesn't recognize parameter type.");
    return value;
  }
  return FromUser(root, value);
}

// Packs a record into one cell: the direction in the top four bits and the index of the nearest
// legacy speed below. Range, interval and the remaining flags have no place in this form and are
// lost.
WebCell AnimRootOptions_LegacyCell(const WebCell* o) {
  const double speed = Real(o, kRootCell_Speed);
  uint32_t nearest = 0;
  double best = std::fabs(speed - 1.0);
  for (uint32_t i = 1; i < 3; ++i) {
    const double d = std::fabs(speed - LegacySpeed(i));
    // The strict comparison gives a tie to the slower speed: 4 is as far from 3 as from 5 and
    // becomes index 1, while 4.5 becomes index 2.
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return (o[kRootCell_Flags] & 0xF0000000u) | nearest;
}

// Builds a new thread with one record per cell and leaves the input alone; the caller owns the
// result and still has to dispose of the old thread. A cell of 0x20000002 gives speed 5 and flags
// 0x20000000.
WebThread AnimRootOptions_FromLegacyCells(WebThread thread) {
  const int32_t n = ThreadLength(thread);
  WebThread out = NewThread(n * kRootOptionCells);
  if (!out) return kEmptyThread;
  const WebCell* in = Web_GetThreadCells(thread);
  WebCell* cells = Web_GetThreadCells(out);
  for (int32_t i = 0; i < n; ++i) {
    WebCell* o = AnimAction_InitRootOptions(cells + i * kRootOptionCells);
    SetReal(o, kRootCell_Speed, LegacySpeed(in[i] & 0x0FFFFFFFu));
    // Legacy buttons get an interval of 0.01, not the 0 of a new record.
    SetReal(o, kRootCell_Interval, 0.01);
    o[kRootCell_Flags] = in[i] & 0xF0000000u;
  }
  return out;
}

WebThread AnimRootOptions_ToLegacyCells(WebThread thread) {
  // Whole division, so leftover cells that do not fill a record are ignored. A thread with no full
  // record gives the empty thread, as a failed allocation does.
  const int32_t n = ThreadLength(thread) / kRootOptionCells;
  WebThread out = NewThread(n);
  if (!out) return kEmptyThread;
  const WebCell* in = Web_GetThreadCells(thread);
  WebCell* cells = Web_GetThreadCells(out);
  for (int32_t i = 0; i < n; ++i) cells[i] = AnimRootOptions_LegacyCell(in + i * kRootOptionCells);
  return out;
}

// Makes the data thread hold exactly one record per target, judging its form by length alone.
// Returns false only when a new thread could not be made, and the button then keeps its old data.
bool AnimButton_PrepareRootOptions(GObj button) {
  GObjRecord* rec = GObj_Deref(button);
  const int32_t targets = ThreadLength(rec->parents);
  const int32_t cells = ThreadLength(rec->data);
  if (targets > 0 && cells == targets * kRootOptionCells) {
    // A document's value that is not finite takes the default of its cell.
    WebCell defaults[kRootOptionCells];
    AnimAction_InitRootOptions(defaults);
    WebCell* c = Web_GetThreadCells(rec->data);
    // The inner loop covers the adjacent cells from speed to high. The flags lie outside it, being
    // bits for which a finite test means nothing.
    for (int32_t i = 0; i < targets; ++i)
      for (int32_t k = kRootCell_Speed; k <= kRootCell_High; ++k)
        if (!std::isfinite(Real(c + i * kRootOptionCells, k))) c[i * kRootOptionCells + k] = defaults[k];
    return true;
  }
  WebThread fresh = kEmptyThread;
  // One cell per target is the legacy form, whose directions and speeds are carried over. Any
  // other length cannot be matched to the targets, so every target starts from the defaults.
  if (targets > 0 && cells == targets) {
    fresh = AnimRootOptions_FromLegacyCells(rec->data);
    if (!fresh) return false;
  } else if (targets > 0) {
    fresh = NewThread(targets * kRootOptionCells);
    if (!fresh) return false;
    WebCell* c = Web_GetThreadCells(fresh);
    for (int32_t i = 0; i < targets; ++i) AnimAction_InitRootOptions(c + i * kRootOptionCells);
  }
  // The record is looked up again rather than using a pointer held across the allocations above.
  rec = GObj_Deref(button);
  WebThread old = rec->data;
  // The new thread is attached before the old one is disposed of, so the button never refers to a
  // disposed thread. Without targets, fresh is still empty and the button ends up with no options.
  rec->data = fresh;
  Web_DisposeThread(&old);
  return true;
}
