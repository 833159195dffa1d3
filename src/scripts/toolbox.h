// The toolbox: the model of the tool palette, a small tree of tools and groups of tools with
// the active tool and, for each group, the tool last chosen in it. The tool bar draws its
// buttons from it; choosing an entry activates its built-in tool (scripts/tools.h).
//
// The toolbox is one block of 8-byte units of four 16-bit fields: unit 0 the header, then the
// entries depth first, a group directly followed by its children. Entry 1 is the root group;
// a group below the root holds only tools. A tool is addressed by (group, index), 1-based
// over the visible entries (those whose available field is not 0): group 0 is the root, g the
// root's g-th visible child.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

constexpr uint16_t kToolbox_None = 0xFFFF;  // no active address
constexpr uint16_t kToolEntry_Tool = 1;
constexpr uint16_t kToolEntry_Group = 2;
constexpr uint16_t kToolEntry_ScriptTool = 3;

// Results of installing.
constexpr int32_t kToolboxErr_Corrupt = 37;
constexpr int32_t kToolboxErr_NoTools = 300;
constexpr int32_t kToolboxErr_SomeUnavailable = 301;

struct ToolboxHeader {
  uint16_t format;  // 0
  uint16_t defaultEntry;  // the unit of the entry to activate first
  uint16_t activeGroup;
  uint16_t activeIndex;
};

struct ToolEntry {
  uint16_t type;
  uint16_t value;          // a tool's kind, a group's child count, a script tool's index
  uint16_t available;      // a tool's kind when it exists, a group's available children; else 0
  uint16_t selectedChild;  // a group's child chosen last (1-based)
};

// The installed toolbox, or none.
extern MemRef gToolbox;

// A new copy of the built-in toolbox, or none.
MemRef Toolbox_GetDefaultToolbox();
int32_t Toolbox_GetDefaultToolboxSize();
// Whether the tool kind exists in this system (1-14 and 17).
int Toolbox_ToolKindIsAvailable(int32_t kind);
// Installs the toolbox (none removes it): 0, or 301 when some of its tools are unavailable,
// installs it, activates its first built-in tool and hands back the previous one; 37
// (corrupt) and 300 (no available tool) change nothing and hand back none.
int32_t Toolbox_InstallToolbox(MemRef toolbox, MemRef* previous, int32_t scriptCheck);
// Activates the entry at the address (a group: its selected child); (0xFFFF, 0xFFFF) leaves
// no entry active and the translation arrow current. A failed activation falls back to no
// entry (fromDefault) or to the first built-in tool.
void Toolbox_SetActiveTool(uint16_t group, uint16_t index, int fromDefault);
// The same with the frontmost sketch current for the duration.
void Toolbox_SelectTool(uint16_t group, uint16_t index);
// Activates the default entry, else the first tool before it, else none.
void Toolbox_SelectFirstFundamentalTool();
void Toolbox_GetActiveTool(uint16_t* group, uint16_t* index);
// What the entry at the address shows: a group its selected child (kind, whether it holds
// more than one available tool, whether the active tool lies in it), a tool itself. Script
// tools report kind 16 and their script index.
void GetToolInfo(uint16_t group, uint16_t index, int32_t* kind, int32_t* isActive, int32_t* isGroup,
                 int32_t* scriptIndex);
// The available children of the group (0: the root). Fatal for a non-group.
int32_t Toolbox_NumToolsInGroup(uint16_t group);
// 1 with the first address whose entry reports the kind, else 0.
int Toolbox_FindToolOfKind(int32_t kind, uint16_t* group, uint16_t* index);
// When the custom-tool button is the active tool, the first built-in tool instead.
void Toolbox_DeactivateCustomTool();
// The unit of the entry at the address, and of its group in *groupEntry (optional); 0 when
// the address names no entry. Fatal when the group is not a group.
int32_t getToolEntryByAddress(uint16_t group, uint16_t index, int32_t* groupEntry);
// The next visible entry after the unit (0 at the end); with skipChildren a group's children
// are stepped over.
int32_t Toolbox_NextEntry(int32_t entry, int skipChildren);
// The entry at the unit of the installed toolbox (1 the root).
ToolEntry* Toolbox_Entry(int32_t unit);
