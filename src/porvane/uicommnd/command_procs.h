// The two procedure tables of the command registry: the action procedures that commands run
// and the appearance procedures that compute a registered item's look. A command reaches
// them by index only (its row's appearance index, its slot's last action index), so that the
// tables, not the menus, decide what a command is.
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_table.h"

// Runs a command with the argument its appearance procedure chose.
using UIC_ActionFn = void(int32_t argument);
// Computes one registered item's look from its row's param: text id (string table 1),
// embellishment, action index and argument; returns nonzero when the item is enabled.
// Modules declare their appearance procedures with this type.
using UIC_AppearanceFn = int32_t(uint16_t slot, int16_t param, uint16_t* textID, uint16_t* embellishment,
                                 uint16_t* actionIndex, int32_t* actionArgument);
using UIC_ActionProc = UIC_ActionFn*;
using UIC_AppearanceProc = UIC_AppearanceFn*;

// The tables in use: the built-in ones unless a test substituted its own.
const UIC_ActionProc* UIC_ActionProcTable();
const UIC_AppearanceProc* UIC_AppearanceProcTable();
// The built-in tables.
extern const UIC_ActionProc gUIC_ActionProcTable[kUICActionProcCount];
extern const UIC_AppearanceProc gUIC_AppearanceProcTable[kUICAppearanceProcCount];

// Tests only: the registry uses these tables (each of the full length) instead of the
// built-in ones; null restores a built-in table.
void UIC_Debug_SubstituteProcTables(const UIC_ActionProc* actions, const UIC_AppearanceProc* appearances);
