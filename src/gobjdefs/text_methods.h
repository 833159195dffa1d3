// The text methods of text-bearing kinds (slot 30 of the kind table): whether an object's
// text must be rebuilt when the object comes back into its sketch, the rebuild, and the
// object's own text style: where it is kept, how it is given, and the text whose fonts a
// document must name beside the style's own.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "mfs/mfs_style.h"

struct MFS_StreamOutOptions;

struct MetaTextMethods {
  // Non-zero when the object's text must be rebuilt after it left its sketch in the state
  // (1 deleted, 2 creation undone) and came back.
  int (*mustRebuildOnStateChange)(GObj gobj, int32_t state);
  // Rebuilds the object's text.
  void (*rebuildOnStateChange)(GObj gobj);
  // The style the object's text is measured and drawn in; null where the record's own
  // style words serve.
  MFS_Style* (*getTextStyle)(GObj gobj) = nullptr;
  // Streams the object's text out as markup with the options, into out or, when out is null,
  // only counting; the count. A value's stored name follows its shown text: a save's font
  // table is built from this walk. Null for a kind whose text carries no fonts of its own.
  int32_t (*streamOutText)(GObj gobj, void* out, MFS_StreamOutOptions* options) = nullptr;
  // Gives the object the style: its own copy and the record's, its text to be measured again.
  void (*setTextStyle)(GObj gobj, const MFS_Style* style) = nullptr;
};
