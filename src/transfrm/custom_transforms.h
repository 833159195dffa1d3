// Custom transformations: named mappings a user defines from a pre-image point to an image
// point that depends on it. Each sketch keeps its definitions in a list (the order of the
// menu items and of the indexes the commands use), stored with the page as one triple per
// definition. A definition listens to its two points and goes away when either is disposed.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"
#include "porvane/web.h"

struct Sketch;

constexpr int32_t kCustomTransformNameUnits = 256;  // 255 characters and the terminator
constexpr uint32_t kCustomTransformTripleKey = 9009;
constexpr uint32_t kCustomTransformTripleHeaderBytes = 16;
constexpr uint32_t kCustomTransformTripleMinBytes = 20;

// One definition: a block of the framework's allocator owned by its sketch's list.
struct CustomTransform {
  MemRef next;  // the next definition of the list, or none
  char16_t name[kCustomTransformNameUnits];
  GObj preImage;
  GObj image;
  Listener* preImageListener;
  Listener* imageListener;
  Sketch* owner;
};

inline CustomTransform* CustomTransform_Data(MemRef definition) { return GMem_Ptr<CustomTransform>(definition); }

// A new definition (not yet in a list) of the two points and the name (at most 255 units are
// kept); none when memory is refused.
MemRef CustomTransform_New(GObj preImage, GObj image, const char16_t* name);
// Appends the definition to the current sketch's list and listens to its two points.
void CustomTransform_AddToSketchList(MemRef definition);
// Removes the definition: out of its sketch's list when unlink is set, its listeners
// stopped, its block freed.
void DeleteCustomTransform(MemRef definition, int unlink);
// The definition at the index of the current sketch's list, or none (a warning when the
// index is past the end).
MemRef GetTransformByIndex(int32_t index);
// The number of definitions of the sketch.
int32_t CustomTransform_Count(const Sketch* sketch);
// Removes every definition of the sketch (when it is disposed).
void CustomTransform_DisposeAll(Sketch* sketch);

// The name of custom transformation index of the current sketch, terminated in
// kCustomTransformNameUnits units; empty when there is none.
void CustomTransform_GetName(int32_t index, char16_t* name);
// The first "Transform n" ("Color Transform n" with color; n = 1, 2, ...) that no
// definition of the current sketch uses.
void CustomTransform_FirstFreeName(char16_t* name, int color = 0);
// Whether a definition of the sketch has the name (compared over its first 256 units).
bool CustomTransform_NameInUse(const Sketch* sketch, const char16_t* name);

// Purposes of a validation.
constexpr int32_t kCustomTransformPurpose_Define = 0;
constexpr int32_t kCustomTransformPurpose_Apply = 1;
constexpr int32_t kCustomTransformPurpose_Read = 2;
// Whether the pre-image and image make a transformation: points of one kind, both in the
// sketch, the image depending on the pre-image (when swapped is given the two may be
// exchanged, and *swapped says so). Defining and applying also sample the map over the
// window and ask before accepting a map that moves nothing; reading never asks. With chain
// given, an accepted map hands over its drive chain (from the pre-image to the image).
int ValidateCustomTransformMap(GObj preImage, GObj image, int32_t purpose, int* swapped, WebThread* chain);

// Writes one triple for every definition of the sketch whose points are in it and have save
// indexes. The accumulated result.
int32_t CustomTransform_SaveAllCustomTransformTriples(StreamID stream, const Sketch* sketch);
// The object of a save index in the page being read, or none.
using CustomTransformObjectLookup = GObj (*)(uint32_t saveIndex);
// Reads one triple of the page: 0, or 3 when it is shorter than its header. A triple naming
// save index 0, an index not below the object count, an object that is not there, or a name
// longer than the triple is ignored, as is a map that no longer holds.
int32_t CustomTransforms_ReadOneCustomTransformTriple(const uint8_t* data, uint32_t size, int32_t objectCount,
                                                      CustomTransformObjectLookup lookup);

// Applies custom transformation index to the current sketch's selection, in one undoable
// step: each selected point, path or picture gets its image under the map (a custom
// transformed object), or, when the map is a chain of built-in transformations, that chain
// repeated on it (the last image shown, the others hidden). Objects of the definition's own
// chain other than points are refused (426, 427); a broken definition reports 428 or 429.
void CustomTransform_ApplyTransformToSelection(int32_t index);
