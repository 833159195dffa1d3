// Tab navigation. The head is deselected before it is asked about, since selected objects
// are never eligible and space_sort fetches only after an eligible object.
#include "ui/keypress.h"

#include "gobjdefs/genus_table.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_strings.h"
#include "select/selection.h"
#include "select/space_sort.h"
#include "select/tab_order.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"

namespace {
constexpr int32_t kSymbolPairsTable = 3;
constexpr uint16_t kSymbolPairsEntry = 55;
constexpr int32_t kReturnKey = 8;
}  // namespace

int Genus_IsAnyOf(int32_t genus, const int32_t* genera) {
  for (const int32_t* g = genera; *g; ++g)
    if (Genus_IsA(genus, *g)) return 1;
  return 0;
}

int Keypress_TabToNextObject(int extend) {
  if (!gSketch) return 0;
  if (gModalStates & PlayingTool_Modality) Modal_TerminateState(PlayingTool_Modality);
  if (gModalStates & CollectingInkFrontmostSketch_Modality) Modal_TerminateState(CollectingInkFrontmostSketch_Modality);

  const GObj head = gSketch->selectionHead;
  if (!head) {
    for (const TabOrderGroup& row : gTabOrderGroups) {
      GObj found = kNullMemRef;
      SpaceSort(row.ops, const_cast<TabOrderGroup*>(&row), kSpaceSort_First, &found);
      if (found) {
        Select(found);
        return 1;
      }
    }
    return 0;
  }

  const int32_t genus = GObj_Deref(head)->genus;
  const TabOrderGroup* row = nullptr;
  for (const TabOrderGroup& r : gTabOrderGroups)
    if (Genus_IsAnyOf(genus, r.genera)) {
      row = &r;
      break;
    }
  if (!row) return 0;
  void* context = const_cast<TabOrderGroup*>(row);
  Deselect(head);
  if (!row->ops->eligible(head, context)) return 0;
  GObj next = head;
  SpaceSort(row->ops, context, FetchNext_SpaceSortRequest, &next);
  if (next && next != head) {
    if (extend)
      Select(head);
    else
      DeselectAll();
    Select(next);
    return 1;
  }
  Select(head);
  return 0;
}

int Keypress_SubstituteSymbolForChar(char16_t* character) {
  char16_t pairs[32] = {};
  const int32_t n = OS_GetStringAsUTF16(kSymbolPairsTable, kSymbolPairsEntry, pairs, 32);
  // Even places hold the typed characters, odd places their symbols.
  for (int32_t i = 0; i + 1 < n && pairs[i + 1]; i += 2) {
    if (pairs[i] != *character) continue;
    *character = pairs[i + 1];
    return 1;
  }
  return 0;
}

int Keypress_HandleSpecialKey(int32_t key, int32_t flag) {
  // A notation edit session takes every key while it runs.
  if (gFrontmostSketch && gFrontmostSketch->editSession) {
    SketchMFS_HandleSessionKey(key, flag & 1);
    return 1;
  }
  // Return on a single selected parameter edited in place opens its value.
  if (key == kReturnKey && !(flag & 1) && gFrontmostSketch) {
    Sketch* previous = nullptr;
    Sketch_activate(gFrontmostSketch, &previous);
    const int started = SketchMFS_StartParameterValueSession();
    Sketch_activate(previous, nullptr);
    if (started) return 1;
  }
  return 0;
}

void Keypress_HandleCharacterKey(char16_t character) {
  if (gFrontmostSketch && gFrontmostSketch->editSession) SketchMFS_HandleCharacterInput(&character, 1);
}
