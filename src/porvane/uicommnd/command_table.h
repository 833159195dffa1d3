// The command table: every menu item, accelerator and context-menu entry of the program is a
// command id 0..180 (181 is none), and its row says which family's staleness it follows,
// which appearance procedure computes its look, and what it may do in special states.
// Menu sets in documents name commands by stored ids (menu tokens), which the two universal
// maps translate to command ids.
#pragma once

#include <cstdint>

constexpr int32_t kUICCommandCount = 181;  // command ids 0..180
constexpr uint16_t kUICNoCommand = 181;
constexpr int32_t kUICFamilyCount = 18;  // families 0..17
constexpr int32_t kUICActionProcCount = 96;
constexpr int32_t kUICAppearanceProcCount = 27;

// Row flags.
constexpr uint8_t kUICFlag_RunsWhenMemoryLow = 0x01;
constexpr uint8_t kUICFlag_ObjectContextMenu = 0x02;
constexpr uint8_t kUICFlag_SketchContextMenu = 0x04;
constexpr uint8_t kUICFlag_ContextFromArgument =
    0x08;  // membership in bits 30 (object) and 31 (sketch) of the argument
constexpr uint8_t kUICFlag_RunsDuringGesture = 0x10;
constexpr uint8_t kUICFlag_KeepsNotationEditing = 0x20;

// Appearance procedures whose param packs a text id and an action index.
constexpr uint8_t kUICAppearance_Static = 0;
constexpr uint8_t kUICAppearance_ObjSelection = 1;
constexpr uint8_t kUICAppearance_StaticWithSketch = 13;
constexpr uint8_t kUICAppearance_ReportDomain = 26;

// Menu tokens: how a menu set names a command. A token with bit 15 carries a universal id
// in its low 15 bits, one with bit 13 an index of the extra map.
constexpr uint16_t kUICMenuToken_Main = 0x8000;
constexpr uint16_t kUICMenuToken_Extra = 0x2000;

struct UIC_CommandRow {
  uint16_t param;      // handed to the appearance procedure unchanged
  uint8_t family;      // 0..17, the stale family the command follows
  uint8_t appearance;  // slot of UIC_AppearanceProcTable
  uint8_t flags;       // kUICFlag_*
  uint16_t menuToken;  // the stored id that names the command in menu sets, 0 for none
  uint16_t text;       // entry of string table 1 the item shows while its appearance is not computed
};

extern const UIC_CommandRow UIC_CommandTable[kUICCommandCount];

// The text id and action index packed into the param of the static appearance procedures.
constexpr uint16_t UIC_StaticParamText(uint16_t param) { return (param >> 7) & 0x1FF; }
constexpr uint16_t UIC_StaticParamAction(uint16_t param) { return param & 0x7F; }

// The row of a command id (from the rows in use); fatal beyond 180.
const UIC_CommandRow& UIC_GetCommandRow(int32_t commandID);
// The local id of universal id `universal` into *local; false with 181 when the stored id
// is unknown (above 146) or names a command this program does not have.
bool MapUniversalToLocal_UIC_Command(int32_t universal, uint16_t* local);
// The local id of extra-map index `index`; false with 181 for indexes of 36 and above and
// for the unavailable entries.
bool MapUniversalToLocal_UIC_ExtraCommand(int32_t index, uint16_t* local);
// Start-up check: every row is well formed and names the stored id that maps to it, and
// every stored id of the two maps reaches the row that names it. Any failure is fatal.
void UIC_CheckCommandTable();
// Tests only: the registry reads these kUICCommandCount rows instead of the built-in ones;
// null restores them.
void UIC_Debug_UseCommandRows(const UIC_CommandRow* rows);
