// How a measurement (calculations and parameters included) shows itself: its whole text is
// the notation "<H<%N><%1xC>>", its name followed by a switch holding the equals sign, the
// value and the units. The value sits in the three scientific-notation cells of the map, so
// a recomputation only rewrites the number; the tree is rebuilt only when the map has been
// cleared or the units shown have changed.
//
// Map cells of a measurement (MetaTextData::map):
//   0 the name node, 1 the units switch, 2 the switch of "= value units", 4-6 the value,
//   7 a parameter's inline edit frame.
#pragma once

#include <cstdint>

#include "books/embedded_text.h"
#include "gobjdefs/gobj.h"
#include "mfs/mfs_stream.h"

constexpr int32_t kMeasureMapCell_Name = 0;
constexpr int32_t kMeasureMapCell_Units = 1;
constexpr int32_t kMeasureMapCell_ValueUnitCluster = 2;
constexpr int32_t kMeasureMapCell_Value = 4;
constexpr int32_t kUnivalueOptionalInlineEditFrame_MFSMapCell = 7;

// Embedded-text variants a measurement knows after simplification.
constexpr int32_t kMeasureVariant_WholeText = 1;
constexpr int32_t kMeasureVariant_Label = 10;
constexpr int32_t kMeasureVariant_Name = 11;
constexpr int32_t kMeasureVariant_ValueWithUnits = 12;
constexpr int32_t kMeasureVariant_ValueAsAddend = 13;

// The parameter language of measurement templates; the options are a GObjTemplateOptions
// (mfs/gobj_mfs.h) naming the measurement. 0, 2 out of memory, 3 an unknown parameter, or
// what a nested read returns.
int32_t UniMeasure_MFS_parameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                             MFS_StreamInOptions* options);

// Rebuilds the measurement's notation from its templates; on failure the old notation stays
// and the map is left empty, so that the next refresh tries again.
void RemanufactureMeasureMFS(GObj measurement);
// Refreshes the shown value (rebuilding the notation first when the map is empty or the
// units shown changed), then the text's size; clears the out-of-date flag.
void updateSecondaryMeasureGeometry(GObj measurement);
// Recomputes the notation's metrics in the text's style and sets the bounds from them.
void MeasureTextType_UpdateGObjTextDimensions(GObj measurement);

// Changes where the name comes from (a custom name is taken over; null otherwise) and
// rebuilds the text.
void ResetAppearance(GObj measurement, int32_t origin, MemRef customName);
void ResetAppearance_NamedFromTemplate(GObj measurement);
void ResetAppearance_NoVisibleName(GObj measurement);
void ResetAppearance_NamedFromLabel(GObj measurement);

// The name as it is shown, appended to the parent (when given); null when it cannot be
// made. The readable form is the label for a measurement that shows no name.
MemRef Unimeasure_GetVisibleName(GObj measurement, MemRef parent);
MemRef Unimeasure_GetReadableNameOrLabel(GObj measurement, MemRef parent);

// The embedded-text service of measurements and calculations (kind-table slot 29).
const EmbeddedTextService* MeasureKind_GetEmbeddedTextProcs(GObj gobj);
// The variant the measurement knows in place of any variant number.
int32_t simplifyToKnownVariant(int32_t variant, GObj measurement);
int32_t UniValueEmbeddedText_GetVariants(GObj measurement, const EmbeddedTextAppearance** rows);
void UniValueEmbeddedText_GetAppearanceDependencies(GObj measurement, int32_t variant, int32_t* dependsOnValue,
                                                    int32_t* refreshAlways, int32_t* undefinedNow);
// The variant's notation: both unit-power outputs (the service's filter and single-line
// flags) are 0; *shared is set for the object's own tree (the whole text), which the caller
// must not free; applyLabels is not used.
MemRef UniValueEmbeddedText_GetCurrentAppearance(GObj measurement, int32_t variant, int32_t* unitPowerA,
                                                 int32_t* unitPowerB, int32_t* shared, MFS_Style* style,
                                                 int32_t* callerOwns, int32_t applyLabels);
int32_t UniValueEmbeddedText_SimplifyVariant(GObj measurement, int32_t variant);
