// The selection's status text. The manufacturer's reference value is the cache's fingerprint
// mixed with the sketch's selection counter: the fingerprint alone (common genus, count and
// sketch) stays the same when one labelled point is exchanged for another, and the line would
// keep naming the old one.
#include "app/selection_status.h"

#include "gobjdefs/genus_table.h"
#include "labels/label_data.h"
#include "mfs/mfs_template_params.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "porvane/uicommnd/selection_cache.h"
#include "select/selection.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kStatusTable = 16;
constexpr uint16_t kSelectedCountTemplate = 48;  // "Selected: ^B ^A"
constexpr uint16_t kSelectedNameTemplate = 49;   // "Selected: ^A ^C"
constexpr uint32_t kTextBytes = 512;
constexpr int32_t kTextUnits = 256;  // at most 255 characters and the terminator

StatusManufacturer gSelectionStatus = {SelectionStatusManufactureProc, 0};

}  // namespace

void Status_ShowSelectionStatus() {
  const int32_t counter = gSketch ? gSketch->selectionCounter : 0;
  gSelectionStatus.parameter = UIC_GetSelectionFingerprint() ^ static_cast<int32_t>(static_cast<uint32_t>(counter) << 8);
  Status_SetManufacturer(&gSelectionStatus, 0);
}

void SelectionStatusManufactureProc(MemRef* text, const StatusManufacturer*) {
  *text = kNullMemRef;
  if (!gSketch || !gFrontmostSketch || !gSketch->selectionHead || !UIC_SelectionCacheIsCurrent()) return;
  MemRef block = GMem_NewHandle(kTextBytes, 0, "SelectionStatusManufactureProc", 0);
  if (!block) return;
  int32_t genus = 0, count = 0;
  UIC_GetSelectionCount(&genus, &count);
  Porvane_Assert(count == Selection_Count(), 1,
                 "uic_appr:SelectionStatusManufactureProc is confused about # of selections.");
  const GObj only = gSketch->selectionHead;
  const bool named = count == 1 && GObj_Deref(only)->label.state > kLabelState_DefaultNumbered;
  const TemplateParameter params[3] = {
      {kParam_GenusName, genus, count >= 2 ? 1 : 0, nullptr},
      {kParam_Integer, count, 0, nullptr},
      {kParam_GObjLabel, named ? static_cast<int32_t>(only) : 0, 0, nullptr},
  };
  char16_t format[kTextUnits] = {};
  OS_GetStringAsUTF16(kStatusTable, named ? kSelectedNameTemplate : kSelectedCountTemplate, format, kTextUnits);
  UTF16_SubstituteParametersByArray(format, GMem_Ptr<char16_t>(block), params, named ? 3 : 2, kTextUnits);
  *text = block;
}

bool SelectionStatus_GetSharedGenus(int32_t* genus, int32_t* count) {
  int32_t shared = 0, n = 0;
  if (UIC_SelectionCacheIsCurrent()) {
    UIC_GetSelectionCount(&shared, &n);
  } else {
    // The cache is rebuilt at idle; until then the walk gives the same answer.
    for (GObj g = gSketch ? gSketch->selectionHead : kNullMemRef; g; g = GObj_Deref(g)->nextSelected) {
      shared = commonGenus_UTIL(Sketch_GetGObjDisplayGenus(g), shared);
      ++n;
    }
  }
  if (genus) *genus = shared;
  if (count) *count = n;
  return n > 0;
}
