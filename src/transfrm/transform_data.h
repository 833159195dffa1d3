// The transform descriptor table shared by every transformation relation: what kind of map
// it is, which parameters it gathers (from parents or from its data thread), how many
// parents it takes and how many data cells it keeps, now and in version-1 documents.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"

struct ArchiveRequest;

// Parameter bits, in the order parents and data are consumed.
constexpr uint32_t kTransformParam_Polar = 0x4000;           // distance and angle combined at the end
constexpr uint32_t kTransformParam_QuarterTurnUnit = 0x8000;  // the pre-image is a unit point
constexpr uint32_t kTransformParam_Centre = 0x1;
constexpr uint32_t kTransformParam_Mirror = 0x2;
constexpr uint32_t kTransformParam_AngleMeasure = 0x4;
constexpr uint32_t kTransformParam_AngleMarker = 0x20000;
constexpr uint32_t kTransformParam_Angle3Points = 0x8;
constexpr uint32_t kTransformParam_RatioValue = 0x10;
constexpr uint32_t kTransformParam_Ratio3Points = 0x20;
constexpr uint32_t kTransformParam_Ratio2Segments = 0x40;
constexpr uint32_t kTransformParam_FirstDistance = 0x80;
constexpr uint32_t kTransformParam_SecondDistance = 0x100;
constexpr uint32_t kTransformParam_Vector = 0x200;
// Parameter bits whose values are kept in the data thread, in the order of their records.
constexpr uint32_t kTransformParam_DataAngle = 0x400;           // 8 cells: -sin, cos, the angle in its unit, the unit
constexpr uint32_t kTransformParam_DataRatio = 0x800;           // 2 cells: one double
constexpr uint32_t kTransformParam_DataFirstDistance = 0x1000;  // 6 cells: pixels, the distance in its unit, the unit
constexpr uint32_t kTransformParam_DataSecondDistance = 0x2000;
constexpr uint32_t kTransformParam_DataMask = 0x3C00;

constexpr int32_t kTransformDescriptorCount = 27;

// Map types: the index into gTransformers.
constexpr uint32_t kTransformType_Translate = 0;
constexpr uint32_t kTransformType_Rotate = 1;
constexpr uint32_t kTransformType_Dilate = 2;
constexpr uint32_t kTransformType_Reflect = 3;
constexpr uint32_t kTransformType_Colorize = 4;

struct TransformDescriptor {
  uint32_t type;
  uint32_t mask;
  uint16_t parents;  // including the pre-image
  uint16_t cells;    // data cells
  uint16_t version1Cells;
  uint16_t reserved;
};

extern const TransformDescriptor gTransformDescriptors[kTransformDescriptorCount];

// 1 when the two data threads give the same transformation of the index's kind. Until the
// transformations can be compared by what they do, equal threads cell by cell.
int TransformDataThreadsEquivalent(int32_t transformIndex, WebThread a, WebThread b);

// The parameter mask of the transformation index (0 outside the table).
uint32_t Transform_ParameterMask(int32_t transformIndex);
// The first cell of the data record of the parameter bit, or -1 when the transformation
// keeps no such record.
int32_t Transform_DataRecordCell(int32_t transformIndex, uint32_t dataBit);

// The data-thread archiver of the transformations that keep data: sizes and converts the
// thread of the index's records between the live thread, the internal image (a header of
// the local relation, then the cells) and the external one (the universal relation, then
// the records packed, or their version-1 forms). 0; 12 for a relation the document names
// that this program does not know; 37 for an image shorter than its records, of another
// relation, or with a unit that does not exist; 100 when the thread cannot be made.
int32_t GenericTransformDataThreadPseudoArchiver(ArchiveRequest* request, int32_t transformIndex);
// The archiver of one relation's data thread, for its row of the relation table.
template <int32_t TransformIndex>
int32_t TransformDataThreadArchiver(ArchiveRequest* request, GObj) {
  return GenericTransformDataThreadPseudoArchiver(request, TransformIndex);
}
// Converts the records of the index between the cells of a thread (internal) and external
// bytes: reading (external to internal) or writing, in the version-1 forms or the current
// ones. 0, or 37 when a record read names a unit that does not exist.
int32_t ArchiveTransformDataThread(uint8_t* destination, const uint8_t* source, int32_t transformIndex,
                                   int version1, int reading);
// Version-1 records into angle and distance records: an angle kept only as its sine and
// cosine slots gets its value in the sketch's angle unit; a distance kept in 1/96 inch gets
// its pixels at the resolution in effect and its value in the sketch's distance unit.
void TransformData_ConvertVector(double sineSlot, double cosineSlot, uint8_t* angleRecord);
void TransformData_ConvertDistance(double ninetySixths, uint8_t* distanceRecord);
// A distance of a document measured at its own resolution, between its stored form (one
// double at *stored) and a distance record of the thread (6 cells at *cells): direction 1
// reads the stored value, negated when asked, at the resolution in effect, with its value and
// unit in the sketch's distance unit; direction 0 writes it back the other way. Both cursors
// move past what they covered (8 bytes, 6 cells).
void TransformData_ConvertAngle(uint8_t** stored, WebCell** cells, int direction, int negate,
                                double filePixelsPerInch);
