// Merged text references: the map of a caption's references, their appearances, the marks
// of the providers that may be inserted while a caption is edited, the renumbering when the
// edit ends, hit testing of references and the choice of a provider's appearance.
//
// Invariants: a cell's switch node is a node of the caption's current tree (whoever rebuilds
// the tree remaps the cells); a reference's index names a parent of the caption, or the
// reference is left alone. A damaged document may break either, so walks check indices and
// never write past the map.
#include "mfs/merge_text.h"

#include <algorithm>

#include "books/embedded_text.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_switch_node.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "select/gobj_hit.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kInsertableLock = 7;          // guards role 26 while a caption is edited
constexpr int32_t kStyleBit_NotInsertable = 0x100;  // kind-table style bit 8
constexpr int32_t kMergeTargetCaptionFlags = 0x123;
// The most references a map holds: four words each in a thread of at most 32,767 cells.
constexpr int32_t kMaxMapReferences = kWebMaxThreadLength / kGlimCellWords;

const char kNoEmbeddingRefresh[] = "MergeText_RefreshMappedAppearances() finds a parent who no longer supports embedding.";

int32_t ThreadLength(WebThread thread) {
  WebShortType length = 0;
  Web_GetThreadLength(thread, &length);
  return length;
}

// The iterative walk behind MFS_ForEachSwitchNode: the nodes from start on, children
// before following siblings, never above start's level.
template <typename Visit>
void WalkSwitchNodes(MemRef start, Visit visit) {
  if (!start) return;
  // When the walk starts at a root, top is null, so climbing off the tree ends the walk in the
  // same way as climbing out of a subtree.
  const MemRef top = MFS_Node(start)->parent;
  MemRef node = start;
  while (node) {
    const MFSNode* n = MFS_Node(node);
    if (n->kind == kMFSKind_Switch) {
      // A switch node is reported but not entered. The record n is not read again after the visit,
      // which may therefore add or delete the node's cases.
      visit(node);
    } else if (n->firstChild) {
      node = n->firstChild;
      continue;
    }
    while (node && !MFS_Node(node)->nextSibling) {
      node = MFS_Node(node)->parent;
      if (node == top) return;
    }
    if (node) node = MFS_Node(node)->nextSibling;
  }
}

// State of one tour. The field count is both the result and the number of the next cell group, so
// the order of the walk is the order of the map.
struct MapTour {
  int32_t action;
  int32_t parentCount;
  WebThread map;  // 0: count only
  int32_t count;
};

// Runs once for each switch node of a tour. A node counts as a reference when its identifier holds
// a provider index from 1 to parentCount; others are passed over without raising the count, so
// that a counting tour and a later filling tour number the references alike.
void MFSMapping_SwitchNodeAction(MemRef switchNode, void* data) {
  auto* tour = static_cast<MapTour*>(data);
  const int32_t identifier = MFS_Node(switchNode)->identifier;
  const int32_t index = MergeText_ProviderIndex(identifier);
  if (index == 0) return;
  if (index > tour->parentCount) {
    Porvane_Assert(0, 1,
                   "MergeText:MFSMapping_SwitchNodeAction() discovers unidentified switchNodes lurking in our template! "
                   "Use extreme caution!");
    return;
  }
  WebShortType length = 0;
  WebCell* cells = tour->map ? Web_GetThreadCellsAndLength(tour->map, &length) : nullptr;
  WebCell* cell = nullptr;
  // The whole group has to fit. With four words a reference, the third one (count 2) needs a
  // length of at least 12 and starts at word 8. In a shorter map cell stays null and nothing is
  // written.
  if (cells && (tour->count + 1) * kGlimCellWords <= length) cell = cells + tour->count * kGlimCellWords;
  switch (tour->action) {
    case kMFSMapTour_Count:
      break;
    // Case numbers start at 1, so deleting case 1 repeatedly empties the node. An empty node is
    // what makes the next refresh build an appearance whatever the change counts say.
    case kMFSMapTour_ClearAndFill:
      while (SwitchNode_NumCases(switchNode) > 0) SwitchNode_DeleteCase(switchNode, 1);
      [[fallthrough]];
    case kMFSMapTour_Fill:
      if (cell) {
        cell[kGlimCell_Provider] = static_cast<WebCell>(index);
        cell[kGlimCell_Selector] = static_cast<WebCell>(MergeText_Selector(identifier));
        cell[kGlimCell_SwitchNode] = switchNode;
        cell[kGlimCell_ChangeCount] = 0;
      }
      break;
    // Replaces just the node; provider, selector and change count stay. This holds only while the
    // tree has its references in the order in which the map was filled.
    case kMFSMapTour_Remap:
      if (cell) cell[kGlimCell_SwitchNode] = switchNode;
      break;
    default:
      Porvane_Assert(0, 1, "MFSMapping_SwitchNodeAction() called with an unknown walkAction.");
      break;
  }
  // References beyond the end of the map are counted too, so a tour returns the number met in the
  // tree and not the number stored.
  ++tour->count;
}

int32_t RunMapTour(int32_t action, MemRef root, int32_t parentCount, WebThread map) {
  MapTour tour{action, parentCount, map, 0};
  MFS_ForEachSwitchNode(root, MFSMapping_SwitchNodeAction, &tour);
  return tour.count;
}

// A new map for the references of the tree, filled with the action; 1, or 0 when memory is
// refused (*map is then empty). A tree without references has no map.
int BuildMap(int32_t action, MemRef root, int32_t parentCount, WebThread* map) {
  *map = kEmptyThread;
  // A first tour without a map finds the size. The cap keeps the cell count within a thread:
  // 32,767 / 4 gives 8,191 references, or 32,764 cells. The filling tour passes over any reference
  // past that.
  const int32_t references = std::min(RunMapTour(kMFSMapTour_Count, root, parentCount, kEmptyThread), kMaxMapReferences);
  if (references == 0) return 1;
  const auto cells = static_cast<WebShortType>(references * kGlimCellWords);
  WebThread built = kEmptyThread;
  // The thread gets its full length before the tour, because the tour writes into existing cells
  // and checks them against that length.
  if (!Web_PreallocateThread(cells, cells, &built)) return 0;
  RunMapTour(action, root, parentCount, built);
  *map = built;
  return 1;
}

// The embedded-text service of a provider. A kind without one cannot be referred to; only a
// damaged document makes it a provider, and the caption then shows nothing rather than end
// the program.
const EmbeddedTextService* ProviderService(GObj provider, const char* message) {
  const EmbeddedTextService* service = GObj_GetEmbeddedTextService(provider);
  if (!service) Porvane_Assert(0, 1, message);
  return service;
}

// Indices start at 1 while thread cells start at 0: index 3 reads cell 2. Index 0, or one past the
// last parent, gives null, which the callers take as a reference to leave alone.
GObj ProviderAt(GObj caption, int32_t index) {
  const WebThread parents = GObj_Deref(caption)->parents;
  if (index < 1 || index > ThreadLength(parents)) return kNullMemRef;
  return static_cast<GObj>(Web_GetCellFromThread(parents, static_cast<WebShortType>(index - 1)));
}

// The provider's appearance for the selector as a tree the caller owns, in its style when it
// has one; null when none can be made.
MemRef BuildAppearance(GObj provider, int32_t selector, int32_t flag, const EmbeddedTextService* service) {
  int32_t filter = 0, singleLine = 0, hasStyle = 0, privateCopy = 0;
  MFS_Style style{};
  MemRef tree = service->GetCurrentAppearance(provider, selector, &filter, &singleLine, &hasStyle, &style,
                                              &privateCopy, flag);
  if (!tree) return kNullMemRef;
  // A copy is needed when the provider asks for filtering or a single line, and also when the tree
  // still belongs to the provider, since the caller will own and later dispose of the result.
  if (filter || singleLine || !privateCopy) {
    const MemRef copy = GetEmbeddedTextCopy(tree, filter, singleLine);
    if (copy) {
      // The copy replaces a private tree, which is then ours to dispose of. If the copy fails, a
      // private tree is still used, unfiltered; one that belongs to the provider cannot be.
      if (privateCopy) MFS_DisposeSubexpression(tree);
      tree = copy;
    } else if (!privateCopy) {
      return kNullMemRef;  // the provider's own tree is never given away
    }
  }
  if (hasStyle) {
    const MemRef styled = MFS_NewNode(kMFSKind_Style, kNullMemRef, 0);
    if (!styled) {
      // By now the tree is owned here, whether handed over or copied, so it has to be released
      // when its style node cannot be made.
      MFS_DisposeSubexpression(tree);
      return kNullMemRef;
    }
    StyleNode_SetStyle(styled, &style);
    MFS_AddNewChild(styled, tree);
    tree = styled;
  }
  return tree;
}

// Limits how often a message is raised: left is the remaining allowance, also passed as the number
// the message prints. With 1 at the start, the second and later failures are silent.
struct LimitedLog {
  int32_t left = 1;
  void Raise(const char* text) {
    if (left <= 0) return;
    Porvane_AssertFormatted(0, 0, left, text);
    --left;
  }
};
LimitedLog gRefreshFailures;

bool HoldsInsertableRole(GObj gobj) { return Role_IsMarked(kRole_PossibleParents, gobj) != 0; }

}  // namespace

void MFS_ForEachSwitchNode(MemRef node, MFSSwitchNodeProc proc, void* data) {
  WalkSwitchNodes(node, [proc, data](MemRef n) { proc(n, data); });
}

// Runs a tour over the caption's own tree and map, with its number of parents as the highest valid
// provider index. Returns the references met, which can exceed what the map holds.
int32_t executeMFSMapSwitchNodeTour(int32_t action, GObj caption) {
  const GObjRecord* rec = GObj_Deref(caption);
  Porvane_Assert(rec->relation == CompositeText_C || rec->relation == PeggedText_C, 2,
                 "executeMFSMapSwitchNodeTour() only allowed on composite/pegged text.");
  Porvane_Assert(rec->kind == TextKind, 2, "executeMFSMapSwitchNodeTour() only allowed on actual TextKinds.");
  const MetaTextData* text = MetaText_Data(caption);
  return RunMapTour(action, text->root, ThreadLength(rec->parents), text->map);
}

// Discards the old map and empties every reference that is numbered within the caption's parents,
// so the caption needs a refresh before it shows those values again.
int MergeText_AllocateMap(GObj caption) {
  MetaTextData* text = MetaText_Data(caption);
  Web_DisposeThread(&text->map);
  WebThread map = kEmptyThread;
  const int built = BuildMap(kMFSMapTour_ClearAndFill, MetaText_Data(caption)->root,
                             ThreadLength(GObj_Deref(caption)->parents), &map);
  // Stored on failure as well: map is then empty, and loops over the caption's cells do nothing.
  MetaText_Data(caption)->map = map;
  return built;
}

// To be called once the caption's tree has been replaced, since the cells still name nodes of the
// old one. With equal counts the references are matched by position in the walk.
void MergeText_RemapCellsSwitchNodes(GObj caption) {
  const MetaTextData* text = MetaText_Data(caption);
  const int32_t references =
      std::min(RunMapTour(kMFSMapTour_Count, text->root, ThreadLength(GObj_Deref(caption)->parents), kEmptyThread),
               kMaxMapReferences);
  // The count above is capped as in BuildMap, so a tree with more references than a map can hold
  // still compares equal to its full map.
  const int32_t cells = ThreadLength(text->map) / kGlimCellWords;
  if (references == 0 && cells == 0) return;
  Porvane_Assert(text->map != kEmptyThread, 2,
                 "MergeText_RemapCellsSwitchNodes() called when there's no preallocated MFSMap.");
  if (references != cells) {
    // A rebuilt tree of another shape (a damaged document) would leave cells naming freed
    // nodes: the map is made anew, and the next refresh rebuilds every appearance.
    MergeText_AllocateMap(caption);
    return;
  }
  executeMFSMapSwitchNodeTour(kMFSMapTour_Remap, caption);
}

// Gives the reference a fresh appearance, or returns 0 with its present cases untouched. The order
// matters: the new tree is built and added first, and old cases go only after that has succeeded.
int updateSwitchNodeAppearanceWithEmbeddedText(MemRef switchNode, GObj provider, int32_t selector, int32_t flag) {
  const EmbeddedTextService* service = ProviderService(
      provider, "updateSwitchNodeAppearanceWithEmbeddedText() finds a textFrag who no longer supports embedding.");
  if (!service) return 0;
  const MemRef tree = BuildAppearance(provider, selector, flag, service);
  if (!tree) return 0;
  if (!SwitchNode_AddSwitchableExpression(switchNode, tree)) {
    // The switch node did not take the tree, so it is still ours to release.
    MFS_DisposeSubexpression(tree);
    return 0;
  }
  const int32_t cases = SwitchNode_NumCases(switchNode);
  // Stored markup may hold a reference with many cases; only the newest is kept.
  Porvane_Assert(cases <= 2, 1,
                 "updateSwitchNodeAppearanceWithEmbeddedText() already had multiple appearances. Gravity error.");
  // The new case is the last one, so deleting case 1 repeatedly leaves just that one: of three
  // cases two are deleted, and the newest becomes case 1.
  for (int32_t i = 1; i < cases; ++i) SwitchNode_DeleteCase(switchNode, 1);
  SwitchNode_SwitchVisibility(switchNode, 1);
  return 1;
}

// Brings the caption's references up to date, cell by cell, and then its size. While it runs,
// rebuilding is set; other captions that refer to this one test it, so that a circle of captions
// cannot rebuild each other without end.
void MergeText_RefreshMappedAppearances(GObj caption, int onlyChanged) {
  MetaTextData* text = MetaText_Data(caption);
  Porvane_Assert(!text->rebuilding, 2,
                 "MergeText_RefreshMappedAppearances() finds lock in use. Is this a fatal logic error, or will "
                 "cache/restore of prev-lock work?");
  text->rebuilding = 1;
  // Assumed until a provider shows otherwise: one without a service or with an unavailable value
  // clears it below, and the references after it are left as they are.
  GObj_Deref(caption)->defined = 1;
  bool aborted = false;
  bool rebuilt = false;
  // A caption on one line stays on one line when a value in it grows.
  const bool oneLine = text->root && StackNode_IsFittedToOneLine(text->root);
  const int32_t cellCount = ThreadLength(text->map) / kGlimCellWords;
  for (int32_t c = 0; c < cellCount; ++c) {
    WebShortType length = 0;
    // The map is looked up anew on each pass and the words are copied out, so no pointer into it
    // is held across the calls that build appearances.
    const WebCell* cell = Web_GetThreadCellsAndLength(MetaText_Data(caption)->map, &length) + c * kGlimCellWords;
    const auto index = static_cast<int32_t>(cell[kGlimCell_Provider]);
    const auto selector = static_cast<int32_t>(cell[kGlimCell_Selector]);
    const auto switchNode = static_cast<MemRef>(cell[kGlimCell_SwitchNode]);
    const auto builtAt = static_cast<int32_t>(cell[kGlimCell_ChangeCount]);
    const GObj provider = ProviderAt(caption, index);
    if (!provider || !switchNode) continue;
    const EmbeddedTextService* service = ProviderService(provider, kNoEmbeddingRefresh);
    if (!service) {
      GObj_Deref(caption)->defined = 0;
      break;
    }
    int32_t depends = 0, mustRebuild = 0, unavailable = 0;
    service->GetAppearanceDependencies(provider, selector, &depends, &mustRebuild, &unavailable);
    if (unavailable) {
      GObj_Deref(caption)->defined = 0;
      break;
    }
    const GObjRecord* prec = GObj_Deref(provider);
    // The provider is itself in the middle of a rebuild, so its text is not settled. The pass
    // stops, and aborted leaves this caption marked stale at the end.
    if (Genus_IsA(prec->genus, Text_Genus) && MetaText_Data(provider) && MetaText_Data(provider)->rebuilding) {
      Porvane_Assert(0, 0, "0974: aborting a rebuilder here");
      aborted = true;
      break;
    }
    bool rebuild;
    // An empty node has nothing to show, so it is built regardless of onlyChanged and change
    // counts. MergeText_AllocateMap and the stale marking rely on this.
    if (SwitchNode_NumCases(switchNode) == 0) {
      rebuild = true;
    } else if (onlyChanged && depends) {
      // The cell remembers the provider's count at the last build: stored 7 and now 8 means
      // rebuild, 8 and 8 means skip. Without onlyChanged the counts are not consulted and
      // mustRebuild decides.
      rebuild = prec->changeCount != builtAt;
    } else {
      // A label or a name follows no recomputation: it is rebuilt whenever its provider asks.
      rebuild = mustRebuild != 0;
    }
    if (!rebuild) continue;
    // Read before the build, so that a change made to the provider during it still differs from
    // the stored count and is picked up by a later refresh.
    const int32_t changeCount = prec->changeCount;
    if (updateSwitchNodeAppearanceWithEmbeddedText(switchNode, provider, selector, 0)) {
      WebCell* cells = Web_GetThreadCellsAndLength(MetaText_Data(caption)->map, &length);
      cells[c * kGlimCellWords + kGlimCell_ChangeCount] = static_cast<WebCell>(changeCount);
      rebuilt = true;
    } else {
      // The old appearance and the old change count both stay, so a reference that was due because
      // of its count is tried again at the next refresh.
      gRefreshFailures.Raise(
          "AssertLimited(%d): updateSwitchNodeAppearanceWithEmbeddedText() failed to refresh an appearance...keeping "
          "it stale");
    }
  }
  // The margin is refitted before the dimensions are updated, so that they are taken from the
  // refitted line.
  if (rebuilt && oneLine) StackNode_RefitMarginToOneLine(&MetaText_Data(caption)->root);
  if (rebuilt) GObj_UpdateTextDimensions(caption, 1);
  text = MetaText_Data(caption);
  text->rebuilding = 0;
  text->appearanceStale = aborted ? 1 : 0;
}

// Empties the references whose providers ask for a rebuild and marks the caption stale. The
// rebuilding itself is left to MergeText_RefreshMappedAppearances, which fills empty nodes.
void MergeText_MarkMetaTextDependendentsStale_UTIL(GObj caption) {
  const int32_t cellCount = ThreadLength(MetaText_Data(caption)->map) / kGlimCellWords;
  for (int32_t c = 0; c < cellCount; ++c) {
    WebShortType length = 0;
    const WebCell* cell = Web_GetThreadCellsAndLength(MetaText_Data(caption)->map, &length) + c * kGlimCellWords;
    const GObj provider = ProviderAt(caption, static_cast<int32_t>(cell[kGlimCell_Provider]));
    const auto switchNode = static_cast<MemRef>(cell[kGlimCell_SwitchNode]);
    const auto selector = static_cast<int32_t>(cell[kGlimCell_Selector]);
    if (!provider || !switchNode) continue;
    const EmbeddedTextService* service = ProviderService(provider, kNoEmbeddingRefresh);
    if (!service) {
      GObj_Deref(caption)->defined = 0;
      // Unlike the refresh, this goes on to the remaining references, so one provider without a
      // service does not keep the others from being marked.
      continue;
    }
    int32_t depends = 0, mustRebuild = 0, unavailable = 0;
    service->GetAppearanceDependencies(provider, selector, &depends, &mustRebuild, &unavailable);
    // The emptying matters for a provider that also depends on recomputation: with onlyChanged the
    // refresh would compare just its change count and miss this request.
    if (!mustRebuild) continue;
    const int32_t cases = SwitchNode_NumCases(switchNode);
    Porvane_Assert(cases <= 1, 1,
                   "MergeText_MarkMetaTextDependendentsStale_UTIL() found more than two cases in a switchNode param. "
                   "Gravity error.");
    while (SwitchNode_NumCases(switchNode) > 0) SwitchNode_DeleteCase(switchNode, 1);
  }
  MetaText_Data(caption)->appearanceStale = 1;
}

// Marks the objects a caption under edit may refer to: those that offer embedded text, except the
// caption itself and whatever depends on it, since a reference to a dependant would close a
// circle.
void MergeText_PreEdit_PrepareSketchForBackTracking(GObj caption) {
  Assert_Locked(kInsertableLock);
  // A new stamp tells this pass's dependants from those of earlier passes without clearing any old
  // stamps.
  const uint32_t stamp = Sketch_NextStamp();
  bool afterCaption = false;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    GObjRecord* rec = GObj_Deref(g);
    // Marks are expected to be gone before this runs; MergeText_IsInsertableProvider clears them
    // first.
    if (HoldsInsertableRole(g)) {
      Porvane_Assert(0, 1, "Previous marking has littered the sketch. How/when should we manually clear it?");
      continue;
    }
    if (g == caption) {
      rec->stamp = stamp;
      afterCaption = true;
      continue;
    }
    // One pass is enough provided that objects are listed after their parents. If B has the
    // caption as a parent, B is stamped; a later C with parent B is then stamped through B.
    // Objects before the caption need no test.
    if (afterCaption) {
      WebShortType count = 0;
      const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &count);
      bool dependent = false;
      for (WebShortType i = 0; i < count && !dependent; ++i) dependent = GObj_Deref(parents[i])->stamp == stamp;
      if (dependent) {
        GObj_Deref(g)->stamp = stamp;
        continue;
      }
    }
    if (GObj_GetEmbeddedTextService(g) && !(GObjKind_Row(GObj_Deref(g)->kind).styleBits & kStyleBit_NotInsertable))
      Role_MarkObject(kRole_PossibleParents, g, kNullMemRef, 0);
  }
}

// A marked object is accepted at once. Otherwise the whole sketch is marked afresh before the
// answer is no, so an object that joined the sketch after the last marking is still found. That
// path needs the insertable lock held.
int MergeText_IsInsertableProvider(GObj gobj, GObj caption) {
  if (HoldsInsertableRole(gobj)) return 1;
  Role_UnmarkAll(kRole_PossibleParents);
  MergeText_PreEdit_PrepareSketchForBackTracking(caption);
  return HoldsInsertableRole(gobj) ? 1 : 0;
}

// Returns a new reference node, owned by the caller, that already shows the provider's text. The
// provider joins the list if it is not there yet, and the identifier encodes its place in that
// list.
MemRef MergeText_MidEdit_GetInsertableGlimText(GObj provider, int32_t selector, WebThread* providers) {
  Assert_Locked(kInsertableLock);
  Porvane_Assert(HoldsInsertableRole(provider), 2,
                 "MergeText_MidEdit_GetInsertableGlimText() called with illegeal glim-text provider");
  int32_t position = Web_FindCellInThread(*providers, provider);
  if (position < 0) {
    if (!Web_AddCellToThread(providers, provider)) return kNullMemRef;
    position = ThreadLength(*providers) - 1;
  }
  // Positions start at 0 and provider indices at 1, as index 0 means no reference. A provider
  // appended to a list of two has position 2 and index 3.
  const MemRef reference = MFS_NewNode(kMFSKind_Switch, kNullMemRef, MergeText_MakeIdentifier(position + 1, selector));
  if (!reference) return kNullMemRef;
  if (!updateSwitchNodeAppearanceWithEmbeddedText(reference, provider, selector, 1)) {
    // The provider stays in the list even though no reference was made.
    // MergeText_RemapToNewGlimMap lists only providers that the tree refers to, so such an entry
    // falls away there.
    MFS_DisposeSubexpression(reference);
    return kNullMemRef;
  }
  return reference;
}

namespace {

struct RemapWalk {
  WebThread oldProviders;
  int32_t oldCount;
  WebThread newProviders;
  int32_t counted;
  bool outOfMemory;
};

// Renumbers one reference by first use. With old providers A, B, C and a text that refers to C, A
// and C again, the new list is C, A, the indices become 1, 2, 1, and B is dropped.
void RemapReference(MemRef switchNode, void* data) {
  auto* walk = static_cast<RemapWalk*>(data);
  const int32_t identifier = MFS_Node(switchNode)->identifier;
  const int32_t index = MergeText_ProviderIndex(identifier);
  GObj provider = kNullMemRef;
  if (index >= 1 && index <= walk->oldCount)
    provider = static_cast<GObj>(Web_GetCellFromThread(walk->oldProviders, static_cast<WebShortType>(index - 1)));
  // Also reached when the index is 0 or out of range. Clearing the identifier turns the reference
  // into plain content that later tours pass over.
  if (!provider || !GObj_IsListed(GObj_Deref(provider))) {
    MFS_Node(switchNode)->identifier = 0;  // keeps its last appearance
    return;
  }
  int32_t position = Web_FindCellInThread(walk->newProviders, provider);
  if (position < 0) {
    if (!Web_AddCellToThread(&walk->newProviders, provider)) {
      walk->outOfMemory = true;
      MFS_Node(switchNode)->identifier = 0;
      return;
    }
    position = ThreadLength(walk->newProviders) - 1;
  }
  ++walk->counted;
  const int32_t selector = MergeText_Selector(identifier);
  MFS_Node(switchNode)->identifier = MergeText_MakeIdentifier(position + 1, selector);
  // The result is not needed: on failure the reference keeps its number and its previous
  // appearance.
  updateSwitchNodeAppearanceWithEmbeddedText(switchNode, provider, selector, 0);
}

}  // namespace

// Ends an edit: replaces the providers by those still referred to, renumbers the references to
// match and makes their map. Both outputs are empty when no reference survives. An empty provider
// list returns early, leaving the tree's identifiers as they were.
void MergeText_RemapToNewGlimMap(MemRef tree, WebThread* providers, WebThread* newMap) {
  Web_DisposeThread(newMap);
  if (*providers == kEmptyThread) return;
  RemapWalk walk{*providers, ThreadLength(*providers), kEmptyThread, 0, false};
  MFS_ForEachSwitchNode(tree, RemapReference, &walk);
  Porvane_Assert(!walk.outOfMemory, 1,
                 "MergeText_RemapToNewGlimMap() ran out of memory; some references to other objects were cancelled.");
  // The old list can go only now, since the walk above reads each provider from it.
  Web_DisposeThread(providers);
  *providers = walk.newProviders;
  if (walk.counted == 0) return;
  WebThread map = kEmptyThread;
  // Fill, not clear and fill: the walk has just rebuilt the appearances, and clearing would throw
  // them away. The highest valid index is the length of the new list, which the identifiers now
  // follow.
  if (BuildMap(kMFSMapTour_Fill, tree, ThreadLength(*providers), &map) && map != kEmptyThread) {
    *newMap = map;
    return;
  }
  // Without a map the references cannot be kept: every identifier is cleared.
  Web_DisposeThread(providers);
  // With an old count of 0 every index is out of range, so RemapReference takes its clearing
  // branch at each node and adds no provider.
  RemapWalk none{kEmptyThread, 0, kEmptyThread, 0, false};
  MFS_ForEachSwitchNode(tree, RemapReference, &none);
  Porvane_Assert(none.counted == 0 && none.newProviders == kEmptyThread, 2,
                 "MergeText_RemapToNewGlimMap() somehow made something from nothing -- it's M-M-MAGIC");
}

namespace {

// Captions are accepted even when they are not insertable, so that they can be the hit;
// MergeText_FindMergeTargetUnderMouse then decides whether one counts.
int AcceptMergeCandidate(GObj gobj, INT_Point, int32_t) {
  return HoldsInsertableRole(gobj) || Genus_IsA(GObj_Deref(gobj)->genus, Caption_Genus);
}

}  // namespace

GObj MergeText_FindMergeTargetUnderMouse(INT_Point point, int32_t flags) {
  const GObjHitFilter filter{AcceptMergeCandidate, nullptr, nullptr, 0, 0};
  const GObj hit = GObjectHit(point, nullptr, 0, nullptr, &filter);
  if (!hit) return kNullMemRef;
  // A caption is a target only if it is insertable and the flags share a bit with the mask.
  // Otherwise the answer is null, and no second search is made for an object behind it.
  if (Genus_IsA(GObj_Deref(hit)->genus, Caption_Genus))
    return (flags & kMergeTargetCaptionFlags) && HoldsInsertableRole(hit) ? hit : kNullMemRef;
  return hit;
}

// Here cell is the number of a reference, not of a word: reference 2 occupies words 8 to 11. The
// rectangle is relative to the root of the caption's tree. On a 0 result rect and provider are not
// to be relied on.
int MergeText_GetComponentRect(GObj caption, WebThread map, int32_t cell, INT_Rect* rect, GObj* provider) {
  WebShortType length = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(map, &length);
  if (cell < 0 || (cell + 1) * kGlimCellWords > length) return 0;
  const WebCell* c = cells + cell * kGlimCellWords;
  *provider = ProviderAt(caption, static_cast<int32_t>(c[kGlimCell_Provider]));
  const auto switchNode = static_cast<MemRef>(c[kGlimCell_SwitchNode]);
  return *provider && switchNode && MFS_GetNodeRectInRoot(switchNode, rect);
}

// Finds the first reference under the point whose provider is not a caption. The component
// returned is a word index into the map, that of the reference's switch node cell, and not the
// number of the reference.
int isInTrackableMergedTextComponent(GObj caption, INT_Point point, GObj* outProvider, int32_t* outComponent) {
  const GObjRecord* rec = GObj_Deref(caption);
  if (rec->kind != TextKind || rec->relation != CompositeText_C) return 0;
  const MetaTextData* text = MetaText_Data(caption);
  if (!text->root || !text->map) return 0;
  // The rectangles come from the last layout, so they mean nothing until the root has been
  // measured.
  if (MFS_Node(text->root)->metricsState != kMFSMetricsClean) {
    Porvane_Assert(0, 1, "isInTrackableMergedTextComponent() on non-clean GObj. Should we clean, or ignore?");
    return 0;
  }
  int16_t inset[2];
  MetaTextGObj_GetComponentBounds(caption, inset);
  const int32_t x = int32_t{point.x} - rec->bounds.left - inset[0];
  // Converts to the root's coordinates, where y is 0 at the baseline. With top 100, inset 4 and
  // ascent 12, a point at 110 gives -6, six units above the baseline.
  const int32_t y = int32_t{point.y} - rec->bounds.top - inset[1] - MFS_Node(text->root)->metrics.ascent;
  const WebThread map = text->map;
  const int32_t cellCount = ThreadLength(map) / kGlimCellWords;
  for (int32_t c = 0; c < cellCount; ++c) {
    INT_Rect r{};
    GObj provider = kNullMemRef;
    if (!MergeText_GetComponentRect(caption, map, c, &r, &provider)) continue;
    // The right and bottom edges lie outside, so two references that touch do not both claim the
    // point on their common edge.
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
    if (Genus_IsA(GObj_Deref(provider)->genus, Caption_Genus)) continue;
    *outProvider = provider;
    *outComponent = c * kGlimCellWords + kGlimCell_SwitchNode;
    return 1;
  }
  return 0;
}

// Returns 1 once the menu has been offered, even if nothing was picked; outSelector is then still
// -1, so the caller has to test both. A provider with fewer than two appearances gets no menu.
int MergeText_ChooseTextVariant(GObj provider, int32_t currentSelector, INT_Point point, int32_t* outSelector) {
  *outSelector = -1;
  const EmbeddedTextService* service = GObj_GetEmbeddedTextService(provider);
  if (!service) return 0;
  const EmbeddedTextAppearance* items = nullptr;
  const int32_t count = service->GetAppearances(provider, &items);
  if (count < 2 || !items) return 0;
  // Menu positions start at 1; 0 means that the current selector is not among the appearances.
  int32_t current = 0;
  for (int32_t i = 0; i < count && !current; ++i)
    if (items[i].appearance == currentSelector) current = i + 1;
  const int32_t chosen = OS_MergeText_TrackTextVariantsPopupMenu(point, count, current, provider);
  // An answer outside 1 to count is taken as no choice. Choosing 2 gives the selector of items[1].
  if (chosen >= 1 && chosen <= count) *outSelector = items[chosen - 1].appearance;
  return 1;
}

// Builds the content of menu line n, counted from 1 as in MergeText_ChooseTextVariant: the
// appearance's name followed by a sample of it. The caller owns the tree; null means that the line
// cannot be made.
MemRef MergeText_BuildVariantMenuItem(int32_t n, GObj provider) {
  const EmbeddedTextService* service = GObj_GetEmbeddedTextService(provider);
  if (!service) return kNullMemRef;
  const EmbeddedTextAppearance* items = nullptr;
  const int32_t count = service->GetAppearances(provider, &items);
  if (n < 1 || n > count || !items) return kNullMemRef;
  const EmbeddedTextAppearance& item = items[n - 1];
  const MemRef run = MFS_NewNode(kMFSKind_Horizontal, kNullMemRef, 0);
  if (!run) return kNullMemRef;
  const MemRef name = MFS_NewTextNodeFromOSString(item.table, item.entry);
  const MemRef shown = name ? BuildAppearance(provider, item.appearance, 0, service) : kNullMemRef;
  if (!shown) {
    // The name has not been attached to the run yet, so disposing of the run would not release it.
    if (name) MFS_DisposeSubexpression(name);
    MFS_DisposeSubexpression(run);
    return kNullMemRef;
  }
  MFS_AddNewChild(run, name);
  MFS_AddNewChild(run, shown);
  return run;
}
