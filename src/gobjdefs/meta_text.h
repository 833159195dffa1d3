// Text objects (captions, measurements and calculations), in the least form hit testing and
// object notation need until those kinds exist: the text part of their record (the
// notation tree the object shows and its style), whose owner the object is, and their
// inline edit frames, of which no object has one yet.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "mfs/mfs_style.h"
#include "porvane/geometry/int_rect.h"

struct OS_DrawingWindow;

// The text part of a text object's record.
struct MetaTextData {
  MemRef root;  // the notation tree shown; none when the object shows no text
  MFS_Style style;
  int16_t reserved;
  int32_t showsComponentFrames;
};

constexpr uint32_t kTextRecordBytes = kGObjHeaderBytes + sizeof(MetaTextData);

// The text part of a caption, measurement or calculation; null for other kinds.
MetaTextData* MetaText_Data(GObj gobj);
// Frees the text part's tree before a text object is disposed.
void MetaText_preDispose(GObj gobj);
// Draws the frames of the text's components. Least form: no text has components yet.
void MetaTextGObj_RenderComponentFrames(OS_DrawingWindow* window, GObj gobj);

// Whether the point lies inside the calculation's inline edit frame; *outPart names the part.
int MetaTextGObj_MouseInInlineEditFrame(GObj calculation, INT_Point point, int32_t* outPart);
