// Constant answers shared by kinds; they ignore the object, so they may be asked with none.
#include "gobjdefs/generic_kind_methods.h"

#include "gobjdefs/kind_table.h"

int GenericKind_LabelsAllowed(GObj) { return 1; }
int GenericKind_LabelsNotAllowed(GObj) { return 0; }
float GenericKind_FullOpacity(GObj) { return 1.0f; }
float GenericKind_AngleMarkerOpacity(GObj) { return 0.25f; }
int32_t GenericKind_CurveColorClass(GObj) { return 2; }
int32_t GenericKind_InteriorColorClass(GObj) { return 3; }
int32_t GenericKind_UncolorableColorClass(GObj) { return kUncolorableObjectColorSentinel; }
int GenericKind_AlwaysIntersectable(GObj) { return 1; }
