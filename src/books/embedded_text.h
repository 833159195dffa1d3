// How text that embeds a live reference to an object (a caption's reference, a function's
// equation) asks the object's kind how the object may appear there and how it appears now.
// A kind answers through its kind-table entry (slot 29) with a table of four operations;
// every kind without embedded text of its own answers the default one, which shows the
// object's name.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "mfs/mfs_style.h"

// One appearance a kind offers: its id and the caption that names it in a variant menu (an
// entry of an OS string table).
struct EmbeddedTextAppearance {
  int32_t appearance;
  int32_t table;
  int32_t entry;
};

// The four operations, in their order. Every out argument must be given.
struct EmbeddedTextService {
  // The number of appearances offered, with *list pointing at their records (none for 0).
  int32_t (*GetAppearances)(GObj gobj, const EmbeddedTextAppearance** list);
  // Whether the appearance follows the object's change count, must be rebuilt on every
  // refresh, and is not available now.
  void (*GetAppearanceDependencies)(GObj gobj, int32_t appearance, int32_t* followsChanges, int32_t* mustRebuild,
                                    int32_t* notAvailable);
  // The notation tree to show: whether a copy must drop inner fonts and sizes, whether it
  // must be on one line, whether it is wrapped in *style, and whether the caller owns the
  // tree (else it is the object's own and must be copied). With applyLabels the labels a
  // newly made name is built of are shown. None when it cannot be made.
  MemRef (*GetCurrentAppearance)(GObj gobj, int32_t appearance, int32_t* filter, int32_t* singleLine,
                                 int32_t* hasStyle, MFS_Style* style, int32_t* callerOwns, int32_t applyLabels);
  // The appearance id the kind knows for a stored one.
  int32_t (*SimplifyToKnownVariant)(GObj gobj, int32_t appearance);
};

// The service of every kind without embedded text of its own: no appearances to choose
// from; appearance 0 shows the name filtered, any other keeps its own style.
extern const EmbeddedTextService DefaultEmbeddedText;

// Kind-table slot 29 of the kinds that use the default service.
const EmbeddedTextService* GObjKind_DefaultEmbeddedTextService(GObj gobj);
// The service of the object's kind, or none when the object cannot be referenced.
const EmbeddedTextService* GObj_GetEmbeddedTextService(GObj gobj);
