// The roots of an animate button and their options. Each target (root) has eight cells in
// the button's data thread: flags, speed, interval, low and high (reals packed into cells)
// and three reserved cells. The regimes of a root say which options apply to it; the
// Animate page exchanges the options of one root at a time through a record of controls.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"

// The dialog's control record (dialogs/dialog_controls.h), by the name this module uses.
struct DialogControl;
using DlgControl = DialogControl;

constexpr int32_t kRootOptionCells = 8;
// Cells of one root's options.
constexpr int32_t kRootCell_Flags = 0;
constexpr int32_t kRootCell_Speed = 1;     // points: 1, 3, 5 or custom; parameters: the rate
constexpr int32_t kRootCell_Interval = 2;  // parameters: seconds of the rate or of a step
constexpr int32_t kRootCell_Low = 3;
constexpr int32_t kRootCell_High = 4;

// Bits of rootFlags.
constexpr uint32_t kRootFlag_Once = 0x80000000u;
constexpr uint32_t kRootFlag_DirectionMask = 0x70000000u;
constexpr int32_t kRootFlag_DirectionShift = 28;
constexpr uint32_t kRootFlag_Discrete = 0x8000000u;
constexpr uint32_t kRootFlag_AngleParameter = 0x4000000u;
constexpr uint32_t kRootFlag_DistanceParameter = 0x2000000u;
constexpr uint32_t kRootFlag_ParameterTypeMask = 0x6000000u;
constexpr uint32_t kRootFlag_CustomSpeed = 0x1000000u;

// Direction codes.
constexpr int32_t kRootDirection_Forward = 0;
constexpr int32_t kRootDirection_Backward = 1;
constexpr int32_t kRootDirection_Both = 2;
constexpr int32_t kRootDirection_Random = 3;

// Regimes: which options apply to a root.
constexpr uint32_t kRegime_OnceChangeable = 0x00008000u;
constexpr uint32_t kRegime_SpeedChoice = 0x00010000u;
constexpr uint32_t kRegime_LinearDirections = 0x00020000u;
constexpr uint32_t kRegime_OnceShown = 0x00040000u;
constexpr uint32_t kRegime_CustomSpeed = 0x00100000u;
constexpr uint32_t kRegime_ContinuousOrDiscrete = 0x00200000u;
constexpr uint32_t kRegime_RatePerInterval = 0x00400000u;
constexpr uint32_t kRegime_StepEveryInterval = 0x00800000u;
constexpr uint32_t kRegime_RandomEveryInterval = 0x01000000u;
constexpr uint32_t kRegime_FreePoint = 0x02000000u;
constexpr uint32_t kRegime_CircularDirections = 0x04000000u;
constexpr uint32_t kRegime_ParameterDirections = 0x08000000u;
constexpr uint32_t kRegime_Domain = 0x10000000u;
constexpr uint32_t kRegime_RandomOnce = 0x20000000u;
constexpr uint32_t kRegime_UnitPoint = 0x40000000u;
constexpr uint32_t kRegime_ByParents = 0x80000000u;
constexpr uint32_t kRegime_DirectionChoice = 0x0C020000u;
constexpr uint32_t kRegime_Rate = 0x00C00000u;
constexpr uint32_t kRegime_Interval = 0x01C00000u;

// The Animate page's exchange record: one control per entry, in this order. The state (the
// control's flags) is 7 when the option applies, 0 when it does not; once only is 2 when it
// is shown but cannot be changed.
enum : int32_t {
  kAnimX_Options = 0,   // value.index: the root options thread
  kAnimX_LastLoaded,    // value.index: the root last loaded into the page (from 1; 0 none)
  kAnimX_Roots,         // value.index: the roots thread (the targets)
  kAnimX_Regimes,       // value.index: the regimes of the current root
  kAnimX_Current,       // value.index: the current root (from 1; 0 none)
  kAnimX_Direction,     // value.index: 0-3
  kAnimX_SpeedIndex,    // value.index: 0 slow, 1 medium, 2 fast, 3 other
  kAnimX_CustomSpeed,   // value.number: displayed units
  kAnimX_Once,          // value.index: 0 or 1
  kAnimX_Discrete,      // value.index: 0 or 1
  kAnimX_Rate,          // value.number: user units
  kAnimX_Interval,      // value.number: seconds
  kAnimX_Low,           // value.number: user units
  kAnimX_High,          // value.number: user units
  kAnimX_Count
};
constexpr uint16_t kAnimXState_Applies = 7;
constexpr uint16_t kAnimXState_Fixed = 2;

// Default options: forward, speed 3.0 (medium), interval 0, domain 0 to 100.
WebCell* AnimAction_InitRootOptions(WebCell* record);
// The parameter's own animation settings (internal units) as a root's options.
WebCell* AnimAction_GetParameterRootDefaults(WebCell* record, GObj parameter);
// Before each press: a parameter root whose type changed (plain, angle, distance) takes its
// parameter's defaults again, and a back-and-forth root never runs once only. An options
// thread that does not hold eight cells per target is replaced by defaults first.
void AnimButton_ValidatePotentialParameterDimensions(GObj button);
// 0 for the speed 1.0, 1 for 3.0, 2 for 5.0, 3 for any other.
int32_t AnimAction_ClassifySpeed(WebCell speed);
// Whether the speed of the options is a custom one (the bit, or a value off the presets).
bool AnimAction_IsCustomSpeed(const WebCell* record);

// The regimes of a root with the options; the root must be a point or a parameter.
uint32_t AnimAction_GetRegimesForRoot(GObj root, const WebCell* record);
// The current root's eight cells (valid until the next allocation in the web); the record
// must have a current root.
WebCell* GetCurrentRootOptions(const DlgControl* exchange);
// The regimes of the current root; 0 without one.
uint32_t getPrevailingRegimesForRoot(const DlgControl* exchange);
// Sets the states of the option controls from the regimes.
void AnimAction_SetControlStates(DlgControl* exchange, uint32_t regimes);
// Loads a newly chosen root into the page, or stores the page's values into the current
// root. 1 when the page must show its controls again.
int AnimAction_ApplyDialogRootOptions(DlgControl* exchange);
// One sentence describing the root (from 1) for the page's list; its length.
int32_t AnimAction_GetRootDescription(const DlgControl* exchange, int32_t root, char16_t* text, int32_t capacity);
// A real of the current root between internal units and the sketch's angle or distance unit.
double ConvertToUserUnits(const DlgControl* exchange, double value);
double ConvertFromUserUnits(const DlgControl* exchange, double value);

// Between the current form and the old one of one cell per root (the direction and once
// bits, and the index of the nearest preset speed). A new thread, or none without memory.
WebThread AnimRootOptions_FromLegacyCells(WebThread thread);
WebThread AnimRootOptions_ToLegacyCells(WebThread thread);
// The old form of one root's options.
WebCell AnimRootOptions_LegacyCell(const WebCell* record);

// An animate button's data thread as it comes to a new button: the old form converted, a
// thread of any other length replaced by defaults, values that are not finite by theirs.
// False when a thread cannot be made.
bool AnimButton_PrepareRootOptions(GObj button);
