// Object descriptions as notation: the sentence that says how an object is constructed, the
// sentence that names its children, or both, with every named object a link (following it
// describes that object), the described object's own name in bold (linked to its
// Properties) and a "Hidden" check box on the name of a hidden object. The information
// balloons show them; a notation window of the front end keeps the hover state of its links
// in an MFSLinkHover, which flashes the linked object in the sketch.
//
// The caller owns the tree and the links list. On failure nothing is left behind: the tree
// and every link made for it are freed.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "mfs/hyper_mfs_link.h"
#include "porvane/memory/gmem.h"

// What a link of a description leads to (its value; its data is the object).
constexpr int32_t kDescLink_Object = 1;    // another object's name: describe that object
constexpr int32_t kDescLink_OwnName = 2;   // the described object's own name: its Properties
constexpr int32_t kDescLink_HiddenBox = 3; // the "Hidden" check box

constexpr int32_t kBalloonTable = 25;

// The context of one template's instantiation.
struct DescriptionMFSContext {
  GObj gobj;
  int bold;         // the parameter naming the object itself is bold and linked to its Properties
  int linksWanted;  // the object's own name is linked too
  int checkboxWanted;
};

// The object a description link names.
GObj DescriptionLink_GObj(const HyperMFSLink* link);

// The construction sentence (the object's relation's template).
MemRef GetObjectConstructionDescriptionAsMFS(GObj gobj, HyperMFSLink** links, int linksWanted, int checkboxWanted);
// The children sentence; with sayIt the object is called "It".
MemRef GetObjectDescriptionAsMFS(GObj gobj, HyperMFSLink** links, int checkboxWanted, int sayIt);
MemRef GetPlainObjectDescriptionAsMFS(GObj gobj, HyperMFSLink** links, int checkboxWanted);
// The construction sentence, a space and the children sentence that calls the object "It".
MemRef GetObjectParentAndChildDescriptionAsMFS(GObj gobj, HyperMFSLink** links, int checkboxWanted);
// Fills the "^X" parameters of a description template into a new horizontal run; 1, or 0
// when a parameter could not be built (nothing is then left in *out or added to the links).
int InstantiateParamString(const char16_t* templateText, const DescriptionMFSContext* context, HyperMFSLink** links,
                           MemRef* out);

// The hover state of the links of one notation window.
struct MFSLinkHover {
  HyperMFSLink* link;  // the current link, or none
  int32_t state;       // 0 none, 1 hovered, 2 pressed over it, 3 pressed and moved off it
};
// The link styles: the normal (and hovered) and the pressed colour.
extern const MFS_Style kDescLinkNormalStyle;
extern const MFS_Style kDescLinkPressedStyle;

void MFSLinkHover_Init(MFSLinkHover* hover);
// One mouse event: the link under the mouse (or none) and whether the button is down.
// *clicked (optional) receives the link released on after a press on it. Returns whether
// the link or its state changed.
int MFSLinkHover_Track(HyperMFSLink* underMouse, int pressed, MFSLinkHover* hover, HyperMFSLink** clicked);
void MFSLinkHover_Reset(MFSLinkHover* hover);
