// Pictures inside captions: a reference shows either the picture itself, as an owner-drawn
// token sized from the running font, or the picture's name.
#include <algorithm>
#include <cmath>

#include "books/embedded_text.h"
#include "books/print_scale.h"
#include "gobjdefs/picture_kind.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_owner_draw.h"
#include "porvane/os/os_mfs.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kAppearance_Picture = 17;
constexpr int32_t kAppearance_Name = 11;
constexpr int32_t kCaptionTable = 27;
// A floor for small fonts, multiplied by the print scale when printing so that it keeps its
// proportion to the text.
constexpr int32_t kMinimumHeight = 20;
// Client words of the picture node.
constexpr int32_t kWord_Picture = 0;
constexpr int32_t kWord_Sketch = 1;
// The node owns this subexpression: disposal frees it, and a duplicated node gets a copy of its
// own.
constexpr int32_t kWord_Name = 2;

const EmbeddedTextAppearance kPictureAppearances[] = {
    {kAppearance_Picture, kCaptionTable, 27},
    {kAppearance_Name, kCaptionTable, 11},
};

// Folds any number into the two supported appearances: 0 and 17 give the picture, anything else,
// such as 5, gives the name.
int32_t Known(int32_t appearance) { return appearance == 0 || appearance == kAppearance_Picture ? kAppearance_Picture : kAppearance_Name; }

int32_t Picture_GetAppearances(GObj, const EmbeddedTextAppearance** list) {
  *list = kPictureAppearances;
  return static_cast<int32_t>(sizeof kPictureAppearances / sizeof kPictureAppearances[0]);
}

void Picture_GetAppearanceDependencies(GObj, int32_t appearance, int32_t* followsChanges, int32_t* mustRebuild,
                                       int32_t* notAvailable) {
  // The picture node looks up its picture at each measuring and drawing, so it can follow changes.
  // The name is text built once, so it has to be built again.
  const int32_t known = Known(appearance);
  *followsChanges = known == kAppearance_Picture;
  *mustRebuild = known == kAppearance_Name;
  *notAvailable = 0;
}

GObj NodePicture(MemRef node) { return static_cast<GObj>(OwnerDraw_GetClientWord(node, kWord_Picture)); }

// Sizes the token from the running font and centres it on half the ascent. With ascent 12, descent
// 4 and leading 2 the height is 1.5 * 18 = 27; a 200 by 100 picture then gets width 54, ascent 13
// + 6 = 19 and descent 8. A font whose sum is 12 would give 18, so the floor of 20 applies outside
// printing.
int32_t PictureNodeMetrics(MemRef node, MFSDrawContext* context) {
  int32_t ascent = 0, descent = 0, leading = 0;
  MFS_OS_GetFontMetrics(context, &ascent, &descent, &leading);
  const double least = Print_IsPrinting() ? kMinimumHeight * Print_GetScale() : kMinimumHeight;
  const double height = std::max(1.5 * (ascent + descent + leading), least);
  const GObj picture = NodePicture(node);
  const PictureKindData* data = picture ? Picture_Data(picture) : nullptr;
  // Without a picture, or with a pixel height of zero, the token is square; this also keeps the
  // division from a zero divisor.
  const double aspect = data && data->pixelHeight > 0 ? static_cast<double>(data->pixelWidth) / data->pixelHeight : 1.0;
  MFSMetrics metrics = MFS_Node(node)->metrics;
  const auto h = static_cast<int32_t>(height);
  // The width uses the height before truncation: 28.5 with aspect 2 gives 57, not 56.
  metrics.width = static_cast<int32_t>(height * aspect);
  metrics.overhang = 0;
  metrics.alignHeight = metrics.ascent = h / 2 + ascent / 2;
  // Taking the remainder makes ascent and descent add up to h exactly, whatever the two halvings
  // dropped.
  metrics.descent = h - metrics.ascent;
  return MFS_StoreMetricsIfChanged(node, &metrics);
}

void PictureNodeRender(MemRef node, MFSDrawContext* context) {
  const GObj picture = NodePicture(node);
  const PictureBlob* blob = picture ? PictureGObj_GetBlob(picture) : nullptr;
  // A missing image draws nothing, yet the token keeps the space its metrics reserved.
  if (!blob) return;
  const MFSMetrics& m = MFS_Node(node)->metrics;
  // The box is built from the stored metrics, so measuring must come before drawing. Vertical
  // coordinates grow downward: with the pen at (100, 50) and the metrics 54, 19 and 8 it spans
  // (100, 31) to (154, 58).
  const INT_Rect box{context->penX, static_cast<INT_Coord>(context->penY - m.ascent),
                     static_cast<INT_Coord>(context->penX + m.width), static_cast<INT_Coord>(context->penY + m.descent)};
  MFS_OS_RenderPicture(context, blob, &box);
}

// In markup and plain text the picture stands as its name.
MemRef PictureNodeSurrogate(MemRef node) {
  const auto name = static_cast<MemRef>(OwnerDraw_GetClientWord(node, kWord_Name));
  // The caller gets a copy because the node keeps its own name until it is disposed of.
  return name ? MFS_DuplicateSubexpressionOrNil(name) : kNullMemRef;
}

void PictureNodeDispose(MemRef node) {
  const auto name = static_cast<MemRef>(OwnerDraw_GetClientWord(node, kWord_Name));
  if (name) MFS_DisposeSubexpression(name);
  // Clearing the word keeps a repeated disposal from freeing the name twice.
  OwnerDraw_SetClientWord(node, kWord_Name, 0);
}

int32_t PictureNodeDuplicate(MemRef copy, MemRef source) {
  const auto name = static_cast<MemRef>(OwnerDraw_GetClientWord(source, kWord_Name));
  const MemRef own = name ? MFS_DuplicateSubexpressionOrNil(name) : kNullMemRef;
  // Stored even when null, so that the copy cannot be left holding the source's name, which both
  // nodes would then free.
  OwnerDraw_SetClientWord(copy, kWord_Name, static_cast<intptr_t>(own));
  // Failure means that there was a name and it could not be copied; a source without a name
  // duplicates successfully.
  return !name || own ? 1 : 0;
}

MemRef NewPictureNode(GObj picture) {
  const MemRef name = GObjMFS_GetNameAsMFS(picture, kNullMemRef, 0, 0);
  const MemRef node = MFS_NewNode(kMFSKind_OwnerDraw, kNullMemRef, 0);
  // Until a node exists nothing else owns the name, so it is freed here. A missing name, by
  // contrast, does not stop the node from being made.
  if (!node) {
    if (name) MFS_DisposeSubexpression(name);
    return kNullMemRef;
  }
  OwnerDraw_SetClientWord(node, kWord_Picture, static_cast<intptr_t>(picture));
  OwnerDraw_SetClientWord(node, kWord_Sketch, reinterpret_cast<intptr_t>(gSketch));
  OwnerDraw_SetClientWord(node, kWord_Name, static_cast<intptr_t>(name));
  OwnerDraw_SetRendering(node, PictureNodeRender);
  OwnerDraw_SetDynamicMetrics(node, PictureNodeMetrics);
  OwnerDraw_SetSurrogateStreamRepGetter(node, PictureNodeSurrogate);
  OwnerDrawNode_SetDisposeSupplementalDataMethod(node, PictureNodeDispose, PictureNodeDuplicate);
  return node;
}

// Either appearance is a newly built subexpression, which is why the caller is told that it owns
// the result.
MemRef Picture_GetCurrentAppearance(GObj picture, int32_t appearance, int32_t* filter, int32_t* singleLine,
                                    int32_t* hasStyle, MFS_Style* style, int32_t* callerOwns, int32_t) {
  *filter = 0;
  *singleLine = 0;
  *hasStyle = 0;
  *callerOwns = 1;
  *style = GObj_Deref(picture)->textStyle;
  if (Known(appearance) == kAppearance_Name) return GObjMFS_GetNameAsMFS(picture, kNullMemRef, 0, 0);
  return NewPictureNode(picture);
}

int32_t Picture_SimplifyToKnownVariant(GObj, int32_t appearance) { return Known(appearance); }

const EmbeddedTextService kPictureEmbeddedText = {
    Picture_GetAppearances,
    Picture_GetAppearanceDependencies,
    Picture_GetCurrentAppearance,
    Picture_SimplifyToKnownVariant,
};

}  // namespace

const EmbeddedTextService* PictureKind_GetEmbeddedTextProcs(GObj) { return &kPictureEmbeddedText; }
