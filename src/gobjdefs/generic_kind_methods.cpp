// Constant answers shared by kinds; they ignore the object, so they may be asked with none.
#include "gobjdefs/generic_kind_methods.h"

#include <cstring>

#include "gobjdefs/kind_table.h"
#include "porvane/os_services.h"
#include "porvane/random.h"
#include "sketch/sketch.h"

int GenericKind_LabelsAllowed(GObj) { return 1; }
int GenericKind_LabelsNotAllowed(GObj) { return 0; }
float GenericKind_FullOpacity(GObj) { return 1.0f; }
float GenericKind_AngleMarkerOpacity(GObj) { return 0.25f; }
int32_t GenericKind_CurveColorClass(GObj) { return 2; }
int32_t GenericKind_InteriorColorClass(GObj) { return 3; }
int32_t GenericKind_UncolorableColorClass(GObj) { return kUncolorableObjectColorSentinel; }
int GenericKind_AlwaysIntersectable(GObj) { return 1; }

void GenericInterior_RandomlyRecolorInteriorColorComponent(Sketch* sketch) {
  const MemRef table = OS_GetDocumentColorTable();
  if (!table) return;
  const auto* block = GMem_Ptr<const unsigned char>(table);
  uint32_t count = 0;
  std::memcpy(&count, block, 4);
  if (count < 2) return;
  for (int32_t tries = 0; tries < 10; ++tries) {
    const int64_t index =
        static_cast<int64_t>(count) * Random_Next("GenericInterior_RandomlyRecolorInteriorColorComponent") / 32767;
    if (index >= 0 && index < static_cast<int64_t>(count)) {
      std::memcpy(&sketch->header.prefs.colors[kColorSlot_Interiors], block + 4 + 4 * index, 4);
      return;
    }
  }
}
