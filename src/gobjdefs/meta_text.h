// The text part that leads the records of the three text kinds: captions (TextKind),
// measurements (MeasureKind) and expressions (ExpressionKind). It holds the notation tree
// the object shows, the style it is measured and drawn in, and the MFS map: a thread of
// node handles pointing into that tree, through which the object updates parts of its text
// (a live value, a name) without rebuilding the whole tree.
//
// Invariants: the map's cells point into the current root or are 0; whoever replaces the
// root clears the map first. While the rebuilding flag is set the owner is rebuilding the
// tree, and nothing else may rebuild it.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "mfs/mfs_style.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/web.h"

struct OS_DrawingWindow;
struct MetaTextMethods;
struct MFS_StreamOutOptions;

// The text part of a text object's record.
struct MetaTextData {
  WebThread map;             // one cell per map slot: a node of the tree, or 0
  WebThread targeted;        // map indices of the components drawn framed; empty at disposal
  int32_t rebuilding;        // set while the owner rebuilds the tree
  int32_t appearanceStale;   // a shown value changed and the tree was left out of date
  MemRef root;               // the notation tree shown; 0 only transiently
  MFS_Style style;           // the style the tree is measured and drawn in
  int16_t reserved;
};

constexpr uint32_t kTextRecordBytes = kGObjHeaderBytes + sizeof(MetaTextData);

// The creation record of a text part (the intrinsic form of its archive): the tree, whose
// owner the object becomes, its style and the text's top-left in the sketch.
struct TextIntrinsic {
  MemRef root;
  MFS_Style style;
  int16_t reserved;
  int32_t left;  // low 16 bits used
  int32_t top;
};

// The text part of a caption, measurement or calculation; null for other kinds.
MetaTextData* MetaText_Data(GObj gobj);

// The map cell count by relation is the relation row's textMapSize: kNO_MFS_MAP for
// relations without text, kMFSMapComputedByObject where the object decides (free objects
// and merged captions).
// Gives the object its map: none while a custom tool is loaded or recorded (1); a fatal
// contract error for a relation without a map. 1, or 0 when memory is refused.
int AllocateMFSMap(GObj gobj);
// Empties every cell of the map, so that the next refresh rebuilds the text.
void MetaTextGObj_ClearMFSMap(GObj gobj);
// The cell of the map, or 0 for a cell the map does not have.
MemRef MetaText_GetMapCell(GObj gobj, int32_t cell);
// The number of cells of the object's map (0 without one).
int32_t MetaText_MapCellCount(GObj gobj);

// Creation and disposal of the text part.
// An empty text: a null node as its root, the validated style and the position. 1, or 0
// when memory is refused.
int TextKind_InitEmptyIntrinsic(TextIntrinsic* out, const MFS_Style* style, int32_t left, int32_t top);
// Takes the intrinsic's tree and style into the object's text part, places it and gives it
// its map; without an intrinsic an empty text at the next default position. With no object
// (a vetoed creation) only frees the intrinsic's tree. 1, or 0 when the map cannot be made.
int TextKind_postAllocInit(GObj gobj, void* intrinsic);
// Frees the map, the targeted thread and the tree.
void TextKind_preDispose(GObj gobj);
// The same under the name the kind table has always used.
void MetaText_preDispose(GObj gobj);
// A copy for a worker thread: the record and its kind data, with no tree, map or lock of
// its own. None when memory is refused.
GObj TextKind_CloneForThread(GObj gobj);

// Whether the object's text must be rebuilt after the change (0 a parent's label changed;
// 1 and 2 the object came back by undo).
int MetaTextKind_MustRebuildTextOnStateChange(GObj gobj, int32_t cause);
// Rebuilds the text at the next refresh, unless its owner is rebuilding it already.
void MetaTextKind_RebuildOnStateChange(GObj gobj);
// The text operations of the three text kinds (kind-table slot 30).
extern const MetaTextMethods gMetaTextMethods;
// Those of them that concern the style: the text part's style, the tree streamed out as
// markup (counting only without out), and a new style for the text part and the record.
MFS_Style* MetaTextGObj_GetTextStyle(GObj gobj);
int32_t MetaTextGObj_StreamOutText(GObj gobj, void* out, MFS_StreamOutOptions* options);
void MetaTextGObj_SetTextStyle(GObj gobj, const MFS_Style* style);

// The sketch rectangle of the component in map cell mapIndex of a defined text (a reference
// of a merged caption, a template cell); 0 when the cell is empty, not measured or not
// shown inside the text's tree.
int MetaTextGObj_GetComponentRect(GObj gobj, int32_t mapIndex, INT_Rect* rect);
// Where target (a tree without parent) is shown inside e: e itself, a switch node of e whose
// visible case holds it, or a node below; *rect is offset by the child offsets on the way.
// Null when e is not measured or does not show it.
MemRef findCaseWithinExpressionOrItsVisibleSwitchNodes(MemRef e, MemRef target, INT_Rect* rect);
// Adds the component (a map index) to the text's targeted components, or takes it out;
// the text is invalidated either way.
void MetaText_SetComponentTargeted(GObj text, int32_t component, bool on);
// How many components of the text are drawn framed.
int32_t MetaText_TargetedComponentCount(GObj text);
// Draws the frames of the targeted components.
void MetaTextGObj_RenderComponentFrames(OS_DrawingWindow* window, GObj gobj);
// Whether the point lies inside (edges included) the inline edit frame of a parameter
// whose value is edited in place (map cell 7); *outPart is then 7. Captions, measurements
// and other calculations have none; fatal for other kinds.
int MetaTextGObj_MouseInInlineEditFrame(GObj calculation, INT_Point point, int32_t* outPart);
