// The toolbox: installing and validating it, addresses of its entries, activating them and
// what each shows.
//
// An installed toolbox has been validated: every group has 2 to 100 children inside the
// block and groups below the root hold only tools, so the walks here stay inside it.
#include "scripts/toolbox.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_tools.h"
#include "scripts/tools.h"
#include "sketch/sketch.h"

// Keeps a two-level tree of palette entries in one flat block and turns (group, index) addresses
// into units by walking it. Installing checks the candidate block and fills in its available
// fields before gToolbox points to it; the lookups read gToolbox and count just the entries whose
// available field is set. Activation resolves an address, switches the tool and, on success,
// records the address in the header and the choice in the parent group. getToolEntryByAddress and
// Toolbox_NextEntry do not test gToolbox, so a toolbox must be installed before they are called.
MemRef gToolbox = kNullMemRef;

namespace {

// Must equal the size of both ToolboxHeader and ToolEntry: EntryOf steps by ToolEntry, while
// UnitsOf divides the block's bytes by this number.
constexpr int32_t kUnitBytes = 8;
constexpr int32_t kRootUnit = 1;
constexpr uint16_t kMinChildren = 2;
constexpr uint16_t kMaxChildren = 100;
constexpr int32_t kScriptToolKind = 16;

// The built-in toolbox, unit by unit: {type, value, available, selected child}.
constexpr uint16_t kDefaultToolbox[20][4] = {
    {0, 3, kToolbox_None, kToolbox_None},  // header: format 0, default entry 3, nothing active
    {2, 9, 0, 0},                          // 1 the root
    {2, 3, 0, 0},                          // 2 arrows
    {1, 1, 0, 0},  {1, 2, 0, 0},  {1, 3, 0, 0},
    {1, 4, 0, 0},                          // 6 point
    {1, 5, 0, 0},                          // 7 compass
    {2, 3, 0, 0},                          // 8 straightedges
    {1, 6, 0, 0},  {1, 7, 0, 0},  {1, 8, 0, 0},
    {2, 3, 0, 0},                          // 12 polygons
    {1, 11, 0, 0}, {1, 10, 0, 0}, {1, 9, 0, 0},
    {1, 13, 0, 0},                         // 16 text
    {1, 17, 0, 0},                         // 17 marker
    {1, 12, 0, 0},                         // 18 information
    {1, 14, 0, 0},                         // 19 custom tool
};
// Must match the rows of the table, since it sets both the size of the new block and the bound of
// the copy loop.
constexpr int32_t kDefaultToolboxUnits = 20;

ToolboxHeader* HeaderOf(MemRef toolbox) { return GMem_Ptr<ToolboxHeader>(toolbox); }
ToolEntry* EntryOf(MemRef toolbox, int32_t unit) { return GMem_Ptr<ToolEntry>(toolbox) + unit; }
int32_t UnitsOf(MemRef toolbox) { return static_cast<int32_t>(GMem_GetHandleSize(toolbox) / kUnitBytes); }

// The unit after the entry and its children.
int32_t SubtreeEnd(int32_t unit) {
  const ToolEntry* e = Toolbox_Entry(unit);
  if (e->type != kToolEntry_Group) return unit + 1;
  int32_t next = unit + 1;
  for (uint16_t c = 0; c < e->value; ++c) next = SubtreeEnd(next);
  return next;
}

// The unit of the group's i-th visible child (1-based), 0 when there is none.
int32_t VisibleChild(int32_t groupUnit, int32_t i) {
  // The walk is linear because a child that is a group takes several units. For the root of the
  // built-in toolbox and i = 4 it passes units 2, 6 and 7 and returns 8. An i of 0 matches
  // nothing, as seen is already 1 at the first comparison.
  const ToolEntry* group = Toolbox_Entry(groupUnit);
  int32_t next = groupUnit + 1;
  int32_t seen = 0;
  for (uint16_t c = 0; c < group->value; ++c) {
    if (Toolbox_Entry(next)->available && ++seen == i) return next;
    next = SubtreeEnd(next);
  }
  return 0;
}

// Checks the group at the unit and marks what is available; *end receives the unit after it.
int32_t ValidateGroup(MemRef toolbox, int32_t unit, int depth, bool* partial, int32_t* end) {
  // Works on the block passed in, not on gToolbox, because the candidate is not installed yet. The
  // caller has made sure that the unit itself lies inside the block.
  const int32_t units = UnitsOf(toolbox);
  ToolEntry* group = EntryOf(toolbox, unit);
  if (group->value < kMinChildren || group->value > kMaxChildren) return kToolboxErr_Corrupt;
  group->selectedChild = 1;
  group->available = 0;
  int32_t next = unit + 1;
  for (uint16_t c = 0; c < group->value; ++c) {
    // Tested before each child is read, so a child count larger than the block ends as corrupt
    // instead of reading past it.
    if (next >= units) return kToolboxErr_Corrupt;
    ToolEntry* child = EntryOf(toolbox, next);
    switch (child->type) {
      case kToolEntry_Tool:
        // Holds the kind rather than a plain 1, since GetToolInfo reports this field directly as
        // the tool's kind.
        child->available = Toolbox_ToolKindIsAvailable(child->value) ? child->value : 0;
        if (child->available)
          ++group->available;
        else
          *partial = true;
        ++next;
        break;
      case kToolEntry_Group: {
        // Groups hold only tools below the root.
        if (depth > 0) return kToolboxErr_Corrupt;
        int32_t after = 0;
        if (const int32_t result = ValidateGroup(toolbox, next, depth + 1, partial, &after)) return result;
        // A subgroup with no available tool stays at 0 and is not counted, which hides it from
        // addressing together with its children. The group pointer is then taken afresh from the
        // handle after the nested call.
        if (EntryOf(toolbox, next)->available) ++EntryOf(toolbox, unit)->available;
        group = EntryOf(toolbox, unit);
        next = after;
        break;
      }
      case kToolEntry_ScriptTool:
        // The value is a script index here, not a kind, so the field gets a plain 1.
        child->available = Toolbox_ToolKindIsAvailable(kScriptToolKind) && OS_ScriptToolIsAvailable(child->value, 0) ? 1 : 0;
        if (child->available)
          ++group->available;
        else
          *partial = true;
        ++next;
        break;
      default:
        return kToolboxErr_Corrupt;
    }
  }
  *end = next;
  return 0;
}

// The tool kind the address stands for (a group: its selected child's), 0 for none.
int32_t KindAt(uint16_t group, uint16_t index) {
  int32_t kind = 0, active = 0, isGroup = 0, script = 0;
  GetToolInfo(group, index, &kind, &active, &isGroup, &script);
  return kind;
}

// Calls the procedure with (unit, group, index) for every visible entry in depth-first order
// until it answers false.
template <typename F>
void ForEachVisibleEntry(F visit) {
  const int32_t rootChildren = Toolbox_Entry(kRootUnit)->value;
  int32_t next = kRootUnit + 1;
  int32_t position = 0;
  for (int32_t c = 0; c < rootChildren; ++c) {
    const int32_t unit = next;
    next = SubtreeEnd(unit);
    if (!Toolbox_Entry(unit)->available) continue;
    // Counts visible root entries only, so one number serves as the entry's index in the root and
    // as the group number of its children: unit 8 of the built-in toolbox is visited as (0, 4) and
    // its second child, unit 10, as (4, 2).
    ++position;
    if (!visit(unit, uint16_t{0}, static_cast<uint16_t>(position))) return;
    if (Toolbox_Entry(unit)->type != kToolEntry_Group) continue;
    for (int32_t j = 1;; ++j) {
      const int32_t child = VisibleChild(unit, j);
      if (!child) break;
      if (!visit(child, static_cast<uint16_t>(position), static_cast<uint16_t>(j))) return;
    }
  }
}

}  // namespace

ToolEntry* Toolbox_Entry(int32_t unit) { return EntryOf(gToolbox, unit); }

// The available fields of the copy are still 0, so none of its entries is visible until
// Toolbox_InstallToolbox has validated it.
MemRef Toolbox_GetDefaultToolbox() {
  const MemRef toolbox = GMem_NewHandle(Toolbox_GetDefaultToolboxSize(), 0, "Toolbox_GetDefaultToolbox", 0);
  if (!toolbox) return kNullMemRef;
  auto* units = GMem_Ptr<uint16_t>(toolbox);
  for (int32_t u = 0; u < kDefaultToolboxUnits; ++u)
    for (int32_t f = 0; f < 4; ++f) units[4 * u + f] = kDefaultToolbox[u][f];
  return toolbox;
}

int32_t Toolbox_GetDefaultToolboxSize() { return kDefaultToolboxUnits * kUnitBytes; }

int Toolbox_ToolKindIsAvailable(int32_t kind) { return (kind >= 1 && kind <= 14) || kind == kTool_Marker; }

int32_t Toolbox_InstallToolbox(MemRef toolbox, MemRef* previous, int32_t) {
  *previous = kNullMemRef;
  int32_t result = 0;
  if (toolbox) {
    // The size comes first, because the header and the root entry can be read only when both units
    // exist.
    if (UnitsOf(toolbox) < 2 || HeaderOf(toolbox)->format != 0 || EntryOf(toolbox, kRootUnit)->type != kToolEntry_Group)
      return kToolboxErr_Corrupt;
    bool partial = false;
    int32_t end = 0;
    if (const int32_t corrupt = ValidateGroup(toolbox, kRootUnit, 0, &partial, &end)) return corrupt;
    if (!EntryOf(toolbox, kRootUnit)->available) return kToolboxErr_NoTools;
    result = partial ? kToolboxErr_SomeUnavailable : 0;
  }
  *previous = gToolbox;
  // Comes before the switch so that removing the toolbox also leaves a definite tool current.
  Tool_ActivateNonScriptTool(kTool_ArrowTranslate);
  gToolbox = toolbox;
  if (toolbox) {
    // Clears whatever address the block carried, so the selection below starts from no active
    // entry.
    HeaderOf(toolbox)->activeGroup = HeaderOf(toolbox)->activeIndex = kToolbox_None;
    Toolbox_SelectFirstFundamentalTool();
  }
  return result;
}

int32_t getToolEntryByAddress(uint16_t group, uint16_t index, int32_t* groupEntry) {
  // Group 0 is the root itself; other numbers count its visible children. With the whole built-in
  // toolbox available, (4, 2) finds group unit 8 and returns unit 10.
  const int32_t groupUnit = group == 0 ? kRootUnit : VisibleChild(kRootUnit, group);
  Porvane_Assert(groupUnit != 0 && Toolbox_Entry(groupUnit)->type == kToolEntry_Group, 2,
                 "getToolEntryByAddress() called on non-group entry.");
  if (groupEntry) *groupEntry = groupUnit;
  return groupUnit ? VisibleChild(groupUnit, index) : 0;
}

void GetToolInfo(uint16_t group, uint16_t index, int32_t* kind, int32_t* isActive, int32_t* isGroup,
                 int32_t* scriptIndex) {
  *kind = *isActive = *isGroup = 0;
  if (scriptIndex) *scriptIndex = 0;
  if (!gToolbox) return;
  const int32_t unit = getToolEntryByAddress(group, index, nullptr);
  if (!unit) return;
  const ToolEntry* e = Toolbox_Entry(unit);
  const ToolboxHeader* h = HeaderOf(gToolbox);
  switch (e->type) {
    case kToolEntry_Group: {
      // selectedChild is a position among the visible children, not a unit, so it has to be
      // resolved by the same walk as an address.
      const int32_t selected = VisibleChild(unit, e->selectedChild);
      Porvane_Assert(selected && Toolbox_Entry(selected)->type == kToolEntry_Tool, 2,
                     "GetToolInfo: Found a non-tool inside a subgroup.");
      *kind = selected ? Toolbox_Entry(selected)->available : 0;
      *isGroup = e->available > 1;
      *isActive = h->activeGroup == index && h->activeGroup != kToolbox_None;
      break;
    }
    // isGroup has another sense here than for a group: it says that the tool lies in a group below
    // the root.
    case kToolEntry_Tool:
      *kind = e->available;
      *isActive = h->activeGroup == group && h->activeIndex == index;
      *isGroup = group != 0;
      break;
    case kToolEntry_ScriptTool:
      *kind = kScriptToolKind;
      if (scriptIndex) *scriptIndex = e->value;
      *isActive = h->activeGroup == group && h->activeIndex == index;
      *isGroup = group != 0;
      break;
    default:
      Porvane_Assert(0, 2, "Unrecognized toolEntry in GetToolInfo scanner");
  }
}

void Toolbox_SetActiveTool(uint16_t group, uint16_t index, int fromDefault) {
  const bool none = group == kToolbox_None && index == kToolbox_None;
  if (!gToolbox) {
    if (none && gCurrentToolKind != kTool_ArrowTranslate) Tool_ActivateNonScriptTool(kTool_ArrowTranslate);
    return;
  }
  ToolboxHeader* h = HeaderOf(gToolbox);
  if (group == h->activeGroup && index == h->activeIndex) {
    // An equal address is not enough to skip the work: the current tool can be changed without the
    // toolbox, so its kind is compared as well.
    if (none ? gCurrentToolKind == kTool_ArrowTranslate : KindAt(group, index) == gCurrentToolKind) return;
  }
  if (none) {
    h->activeGroup = h->activeIndex = kToolbox_None;
    Tool_ActivateNonScriptTool(kTool_ArrowTranslate);
    OS_RefreshToolbox();
    return;
  }
  int32_t groupUnit = 0;
  const int32_t unit = getToolEntryByAddress(group, index, &groupUnit);
  if (!unit) return;
  const ToolEntry* e = Toolbox_Entry(unit);
  if (e->type == kToolEntry_Group) {
    // A group sits in the root, so its index is also its group number: (0, 4) with selected child
    // 2 becomes (4, 2). The header therefore records the address of a tool, not that of a group.
    Toolbox_SelectTool(index, e->selectedChild);
    return;
  }
  if (e->type != kToolEntry_Tool) {
    Porvane_Assert(e->type == kToolEntry_ScriptTool, 2, "Toolbox_SetActiveTool() found an unrecognized type.");
    return;
  }
  // The header is written only after the switch has succeeded, so a refused tool is not recorded
  // as active.
  if (!Tool_ActivateNonScriptTool(e->value)) {
    if (fromDefault)
      Toolbox_SetActiveTool(kToolbox_None, kToolbox_None, 0);
    else
      Toolbox_SelectFirstFundamentalTool();
    OS_RefreshToolbox();
    return;
  }
  h = HeaderOf(gToolbox);
  h->activeGroup = group;
  h->activeIndex = index;
  Toolbox_Entry(groupUnit)->selectedChild = index;
  // For a tool in a subgroup the root remembers the subgroup; for a tool directly in the root,
  // groupUnit is the root and the line above has stored the index already.
  if (group != 0) Toolbox_Entry(kRootUnit)->selectedChild = group;
  OS_RefreshToolbox();
}

void Toolbox_SelectTool(uint16_t group, uint16_t index) {
  const ActiveSketch active(gFrontmostSketch);
  Toolbox_SetActiveTool(group, index, 0);
}

void Toolbox_SelectFirstFundamentalTool() {
  if (!gToolbox) {
    Toolbox_SetActiveTool(kToolbox_None, kToolbox_None, 1);
    return;
  }
  // This unit is only compared with those visited. If it is hidden or names no entry, the walk
  // runs to the end and the first visible tool found is used.
  const int32_t defaultUnit = HeaderOf(gToolbox)->defaultEntry;
  bool found = false, reached = false;
  uint16_t group = kToolbox_None, index = kToolbox_None;
  ForEachVisibleEntry([&](int32_t unit, uint16_t g, uint16_t i) {
    if (unit == defaultUnit) {
      group = g;
      index = i;
      reached = true;
      return false;
    }
    if (!found && Toolbox_Entry(unit)->type == kToolEntry_Tool) {
      group = g;
      index = i;
      found = true;
    }
    return true;
  });
  if (!reached && !found) group = index = kToolbox_None;
  Toolbox_SetActiveTool(group, index, 1);
}

void Toolbox_GetActiveTool(uint16_t* group, uint16_t* index) {
  *group = gToolbox ? HeaderOf(gToolbox)->activeGroup : kToolbox_None;
  *index = gToolbox ? HeaderOf(gToolbox)->activeIndex : kToolbox_None;
}

int32_t Toolbox_NumToolsInGroup(uint16_t group) {
  const int32_t unit = group == 0 ? kRootUnit : VisibleChild(kRootUnit, group);
  Porvane_Assert(unit && Toolbox_Entry(unit)->type == kToolEntry_Group, 2,
                 "Toolbox_NumToolsInGroup() called on non-group entry.");
  // Equals the number of children VisibleChild can find, so the valid indices in the group run
  // from 1 to this result.
  return unit ? Toolbox_Entry(unit)->available : 0;
}

int Toolbox_FindToolOfKind(int32_t kind, uint16_t* group, uint16_t* index) {
  if (!gToolbox) return 0;
  for (uint16_t i = 1; VisibleChild(kRootUnit, i); ++i) {
    // A root entry is tried before its children, and a group answers with its selected child's
    // kind. With child 1 selected in the first group of the built-in toolbox, kind 1 gives (0, 1)
    // and kind 2 gives (1, 2). When nothing matches, the outputs are left untouched.
    if (KindAt(0, i) == kind) {
      *group = 0;
      *index = i;
      return 1;
    }
    const int32_t unit = VisibleChild(kRootUnit, i);
    if (Toolbox_Entry(unit)->type != kToolEntry_Group) continue;
    for (uint16_t j = 1; VisibleChild(unit, j); ++j) {
      if (KindAt(i, j) != kind) continue;
      *group = i;
      *index = j;
      return 1;
    }
  }
  return 0;
}

void Toolbox_DeactivateCustomTool() {
  if (!gToolbox) return;
  const ToolboxHeader* h = HeaderOf(gToolbox);
  if (h->activeGroup == kToolbox_None) return;
  const int32_t unit = getToolEntryByAddress(h->activeGroup, h->activeIndex, nullptr);
  if (unit && Toolbox_Entry(unit)->type == kToolEntry_Tool && Toolbox_Entry(unit)->value == kTool_Custom)
    Toolbox_SelectFirstFundamentalTool();
}

int32_t Toolbox_NextEntry(int32_t entry, int skipChildren) {
  const int32_t end = SubtreeEnd(kRootUnit);
  const ToolEntry* e = Toolbox_Entry(entry);
  // After the last child of a group, SubtreeEnd already gives the entry following the group, so
  // the walk needs no way back up. In the built-in toolbox, entry 2 leads to 3, or to 6 with
  // skipChildren, and 19 leads to 0, which is free as an end mark because unit 0 is the header.
  int32_t next = e->type == kToolEntry_Group && !skipChildren ? entry + 1 : SubtreeEnd(entry);
  while (next < end && !Toolbox_Entry(next)->available) next = SubtreeEnd(next);
  return next < end ? next : 0;
}
