// Arcs and arc interiors as samples of loci and iterated images (row 4 of the vector
// servers): each sample keeps the arc's geometry as it was, and drawing installs the samples
// one by one into the traced arc and draws it.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "paths/vector_server.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"

struct OS_DrawingWindow;

// Sample records lie one after another, each followed by a 4-byte colour word when the
// owner is colorized, so a record is only sure of 4-byte alignment: its type says so (and
// the compiler warns where a member's address would promise more).
struct [[gnu::packed, gnu::aligned(4)]] ArcSample {
  INT_Rect bounds;
  int32_t defined;
  uint8_t real;  // the arc lies on a circle (orientation not 0)
  uint8_t reserved[3];
  INT_Point centrePixel;
  INT_Coord radiusPixel;
  int16_t orientation;
  double startOct;
  double endOct;
  DPoint initialPoint;
  DPoint finalPoint;
  DPoint centre;  // a straight arc: its two ends, in the record's places
  double radius;
  double initialAngle;
  double finalAngle;
};
static_assert(sizeof(ArcSample) == 112, "an arc sample is 112 bytes");

int32_t ArcVector_GetSampleSize(GObj source, int32_t form, int16_t* value, int16_t* size);
VectorRecordProc ArcVector_GetRecordSampleProc(GObj source, int32_t form, VectorRecordExtra* extra);
unsigned char* ArcVector_RecordSample(const GObjRecord* source, const void* argument, unsigned char* sample,
                                      const VectorRecordExtra* extra);
int ArcVector_IsHit(INT_Point point, GObj owner, int32_t extra, OS_SampleEnumerator enumerate, void* clientData);
// Draws the owner's samples through the traced arc for the purpose (kMetaRender_*).
void ArcVector_MetaRenderDelegate(GObj owner, OS_DrawingWindow* window, int32_t purpose);
// Writes one sample into the prototype arc; the sample's defined flag.
int ArcVector_InstallSample(GObj prototype, const void* sample, void* data);
