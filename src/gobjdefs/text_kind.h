// The caption kind (row 0 of the kind table): its text dimensions, hit test, debug
// description, the filter that keeps merged captions readable by the previous file format,
// and the service through which merged text shows a caption inside another.
// Its record is the text part alone (gobjdefs/meta_text.h); its archive is
// gobjdefs/text_archive.h and its mouse behaviour gobjdefs/caption_editing.h.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "mfs/mfs_style.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/web.h"

struct EmbeddedTextService;
struct GObjArchiveInfo;
struct OS_DrawingWindow;
struct OutputContext;

// Measures the caption's tree when it is dirty (in the sketch's measuring port) and sets
// right and bottom from it and the text margins; a merged caption that was measured again
// binds its map to the tree once more. Fatal without a tree.
void CaptionTextType_UpdateGObjTextDimensions(GObj caption);
// The style common to all of the caption's text, each part in the drawn style under its own
// attributes: an attribute the parts differ in is 0 (the record's style, as a caption's
// session leaves it). A caption without text has its drawn style.
MFS_Style CaptionTextType_CommonStyle(GObj caption);
// Marks the whole tree dirty and measures the object again.
void MetaTextKind_InvalidateTextDimensions(GObj gobj);
// The printed form of a caption, measurement or calculation (their core render): measured
// again without re-breaking its lines, its bounds mapped to the page (held to
// -30000..30000) while the kind's screen renderer draws it, then restored and left to be
// measured again for the screen.
void MetaTextKind_PrintRender(OS_DrawingWindow* window, GObj gobj, OutputContext* context);
// "Text " in the log, with "[" and "] " when the text is defined.
void TextKind_DebugPrint(int32_t logFile, GObj caption);
// An unselected caption soft-wrapped on several lines is hit only on its lines (each grown
// by the selection magnetism); every other text anywhere in its bounds.
int TextKind_isHit(INT_Point point, GObj caption);
// Before writing (after 0) for a file component of version 4 or lower, a merged caption
// with a parent that the older format cannot show is written free: its parents go to
// *saved (a WebThread) and 5 is answered. After writing the caption is merged again.
int32_t TextKind_StreamOutFilter(GObj caption, uint16_t stream, GObjArchiveInfo* info, int after, void* saved);
// The formatting ability of every text (colourable; further abilities are not known).
int32_t MetaTextKind_GetFormattingAbility_UTIL(GObj gobj);
// The default colour index of texts: 9.
int32_t MetaTextKind_GetDefaultColorIndex(GObj gobj);
// How a caption is shown inside another caption: one appearance, the caption's own tree.
const EmbeddedTextService* TextKind_GetEmbeddedTextProcs(GObj caption);
