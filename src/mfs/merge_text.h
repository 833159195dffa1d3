// Merged text: captions whose text refers live to other objects of the sketch, the
// providers (a measurement's value, a calculation's, an object's name). A merged caption is
// a text object of relation CompositeText_C or PeggedText_C whose parents are its providers;
// each reference is a switch node of its tree whose one case is the provider's appearance.
// The caption's map (its GlimMap) ties each reference to its provider, so that a provider's
// change rebuilds only its own appearances.
//
// A reference's identifier holds the provider's index in the caption's parents, from 1, in
// its low 16 bits and the appearance selector in its high 16 bits; an index of 0 or above
// the parents' count belongs to no provider and is left alone everywhere.
//
// Every function works on the current sketch, whose web holds the map.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"
#include "porvane/web.h"

// The words of one map cell, one cell per reference in the order MFS_ForEachSwitchNode
// finds them.
enum : int32_t {
  kGlimCell_Provider = 0,     // index from 1 into the caption's parents
  kGlimCell_Selector = 1,     // which of the provider's appearances is shown
  kGlimCell_SwitchNode = 2,   // the reference in the caption's tree
  kGlimCell_ChangeCount = 3,  // the provider's change count when the appearance was built; 0 before
  kGlimCellWords = 4,
};

// Walk actions of executeMFSMapSwitchNodeTour.
enum : int32_t {
  kMFSMapTour_Count = 0,        // count only
  kMFSMapTour_ClearAndFill = 1, // delete the references' appearances, then fill
  kMFSMapTour_Fill = 2,         // fill the next cell from the reference
  kMFSMapTour_Remap = 3,        // store the reference only (the tree was rebuilt, the cells stay)
};

constexpr int32_t MergeText_ProviderIndex(int32_t identifier) { return identifier & 0xFFFF; }
constexpr int32_t MergeText_Selector(int32_t identifier) {
  return static_cast<int32_t>((static_cast<uint32_t>(identifier) >> 16) & 0xFFFF);
}
constexpr int32_t MergeText_MakeIdentifier(int32_t index, int32_t selector) {
  return static_cast<int32_t>((static_cast<uint32_t>(index) & 0xFFFF) | (static_cast<uint32_t>(selector) << 16));
}

// (switch node, data) for each switch node of a walk.
using MFSSwitchNodeProc = void (*)(MemRef switchNode, void* data);
// For the node and each following sibling: a switch node goes to the procedure, any other
// node is walked from its first child. The cases of a switch are not walked. The procedure
// may change a switch's cases and identifier, not the tree's shape.
void MFS_ForEachSwitchNode(MemRef node, MFSSwitchNodeProc proc, void* data);
// Walks the caption's tree with the action (over its map's cells, when it has a map) and
// returns the number of references that belong to a provider. Fatal on other relations or
// kinds. Cells beyond the map's length are not written.
int32_t executeMFSMapSwitchNodeTour(int32_t action, GObj caption);
// After the caption's tree was rebuilt: its references go into the existing cells. Fatal
// without a map when the tree has references; a map of another size is made anew.
void MergeText_RemapCellsSwitchNodes(GObj caption);
// Builds the map of a new merged caption: one cell per reference, the appearances deleted
// so that the first refresh builds them. 1, or 0 when memory is refused.
int MergeText_AllocateMap(GObj caption);

// Rebuilds the appearances of the caption's references: with onlyChanged those that follow
// their provider's changes and whose provider changed since, else those whose provider
// asks for it; references without an appearance always. A provider that cannot give an
// appearance now makes the caption undefined; a provider caption that is refreshing itself
// aborts the refresh, leaving the caption stale. Fatal when the caption is refreshing
// already.
void MergeText_RefreshMappedAppearances(GObj caption, int onlyChanged);
// Deletes the appearances that must be rebuilt and marks the caption stale.
void MergeText_MarkMetaTextDependendentsStale_UTIL(GObj caption);
// Gives the reference a new appearance of the provider (replacing the old one); 1 when it
// shows one, 0 when none could be made (the old one stays).
int updateSwitchNodeAppearanceWithEmbeddedText(MemRef switchNode, GObj provider, int32_t selector, int32_t flag);

// While a caption is edited (debug lock 7 held): the objects that may be inserted into it
// carry role 26. Objects that depend on the caption never do.
void MergeText_PreEdit_PrepareSketchForBackTracking(GObj caption);
// Whether the object may be inserted into the caption; the marks are made again first when
// the object has none.
int MergeText_IsInsertableProvider(GObj gobj, GObj caption);
// A new reference to the provider (which must carry role 26) showing its appearance of the
// selector, the provider found in or added to the edit's providers; null when memory is
// refused. The caller puts it into the edited tree.
MemRef MergeText_MidEdit_GetInsertableGlimText(GObj provider, int32_t selector, WebThread* providers);
// When a caption edit ends: the providers are reduced to those the tree still refers to,
// in order of first reference, the references renumbered and rebuilt, and *newMap made for
// them. References to providers no longer in the sketch get identifier 0 and keep their
// last appearance. *newMap is disposed first; without providers nothing else changes.
void MergeText_RemapToNewGlimMap(MemRef tree, WebThread* providers, WebThread* newMap);

// The object under the point that may take part in a merge: one carrying role 26, or a
// caption carrying it when a flag bit of 0x123 is set; none otherwise.
GObj MergeText_FindMergeTargetUnderMouse(INT_Point point, int32_t flags);
// The rectangle of reference number cell (from 0) in the caption's tree, relative to the
// tree's origin, and its provider; 0 when the tree is not measured or the cell is not there.
int MergeText_GetComponentRect(GObj caption, WebThread map, int32_t cell, INT_Rect* rect, GObj* provider);
// 1 when the point lies on a reference of a CompositeText_C caption whose provider is no
// caption, with the provider and the component number (cell x 4 + 2).
int isInTrackableMergedTextComponent(GObj caption, INT_Point point, GObj* outProvider, int32_t* outComponent);

// Lets the user choose another appearance of the provider from a menu at the point: 1 with
// *outSelector the choice (-1 when none was chosen) when a menu was shown; 0 and -1 when the
// provider offers fewer than two appearances.
int MergeText_ChooseTextVariant(GObj provider, int32_t currentSelector, INT_Point point, int32_t* outSelector);
// The notation of menu item n (from 1): the appearance's name, then the provider shown that
// way; null past the last item or when memory is refused.
MemRef MergeText_BuildVariantMenuItem(int32_t n, GObj provider);
