// Custom transformations: the sketch's list of definitions, their names, their triples in a
// page and the validation of a map from a pre-image point to an image point.
#include "transfrm/custom_transforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "books/file_util.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "paths/drive_chain.h"
#include "porvane/byte_order.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "porvane/stream.h"
#include "porvane/text/utf8.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/user_errors.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kCustomTransformFamily = 16;
constexpr int32_t kNameCharacters = kCustomTransformNameUnits - 1;
constexpr int32_t kInterfaceTexts = 3;
constexpr uint16_t kNumberedNameEntry = 64;  // "^B ^A"
constexpr uint16_t kTransformWordEntry = 65;
constexpr int32_t kError_PointsUnrelated = 428;
constexpr int32_t kError_PointsGone = 429;
constexpr int32_t kQuestion_DefineNeverExists = 430;
constexpr int32_t kQuestion_DefineCollapses = 432;
constexpr int32_t kSamplesPerSide = 20;
constexpr double kMovedBy = 0.1;

size_t NameLength(const char16_t* name) {
  size_t n = 0;
  while (n < static_cast<size_t>(kNameCharacters) && name[n]) ++n;
  return n;
}

// Keeps at most 255 units, never ending inside a surrogate pair.
void CopyName(char16_t* to, const char16_t* from, size_t units) {
  if (units > static_cast<size_t>(kNameCharacters)) units = kNameCharacters;
  if (units > 0 && from[units - 1] >= 0xD800 && from[units - 1] < 0xDC00) --units;
  std::memcpy(to, from, units * sizeof(char16_t));
  to[units] = 0;
}

bool SameName(const char16_t* a, const char16_t* b) {
  for (int32_t i = 0; i < kCustomTransformNameUnits; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

bool NameInUse(const Sketch* sketch, const char16_t* name) {
  for (MemRef d = sketch ? sketch->customTransforms : kNullMemRef; d; d = CustomTransform_Data(d)->next)
    if (SameName(CustomTransform_Data(d)->name, name)) return true;
  return false;
}

void MarkFamilyStaleFor(const Sketch* sketch) {
  if (sketch && sketch == gFrontmostSketch) UIC_MarkFamilyStale(kCustomTransformFamily);
}

// A point of the definition is going away: so does the definition.
void PointMessage(void*, void* data, int32_t message) {
  if (message != kGObjMessage_Disposing) return;
  DeleteCustomTransform(static_cast<MemRef>(reinterpret_cast<uintptr_t>(data)), 1);
}

}  // namespace

MemRef CustomTransform_New(GObj preImage, GObj image, const char16_t* name) {
  const MemRef d = GMem_NewHandle(sizeof(CustomTransform), kGMemFlag_Clear, "CustomTransform", 0);
  if (!d) return kNullMemRef;
  CustomTransform* t = CustomTransform_Data(d);
  t->preImage = preImage;
  t->image = image;
  CopyName(t->name, name, NameLength(name));
  return d;
}

void CustomTransform_AddToSketchList(MemRef definition) {
  Sketch* sketch = gSketch;
  Porvane_Assert(sketch != nullptr, 2, "CustomTransform_AddToSketchList() called without a sketch.");
  CustomTransform* t = CustomTransform_Data(definition);
  t->owner = sketch;
  t->next = kNullMemRef;
  void* datum = reinterpret_cast<void*>(static_cast<uintptr_t>(definition));
  t->preImageListener = Listening_ListenToShouter(&GObj_Deref(t->preImage)->listeners, datum, PointMessage);
  t = CustomTransform_Data(definition);
  t->imageListener = Listening_ListenToShouter(&GObj_Deref(t->image)->listeners, datum, PointMessage);
  MemRef* link = &sketch->customTransforms;
  while (*link) link = &CustomTransform_Data(*link)->next;
  *link = definition;
  MarkFamilyStaleFor(sketch);
}

void DeleteCustomTransform(MemRef definition, int unlink) {
  CustomTransform* t = CustomTransform_Data(definition);
  Sketch* sketch = t->owner;
  if (unlink && sketch) {
    MemRef* link = &sketch->customTransforms;
    while (*link && *link != definition) link = &CustomTransform_Data(*link)->next;
    Porvane_Assert(*link == definition, 2, "DeleteCustomTransform() failed to find required transform.");
    *link = t->next;
  }
  if (t->preImageListener) Listening_StopListeningToShouter(&GObj_Deref(t->preImage)->listeners, t->preImageListener);
  t = CustomTransform_Data(definition);
  if (t->imageListener) Listening_StopListeningToShouter(&GObj_Deref(t->image)->listeners, t->imageListener);
  GMem_DisposeHandle(definition);
  MarkFamilyStaleFor(sketch);
}

MemRef GetTransformByIndex(int32_t index) {
  if (!gSketch || index < 0) return kNullMemRef;
  MemRef d = gSketch->customTransforms;
  for (int32_t i = 0; d && i < index; ++i) d = CustomTransform_Data(d)->next;
  Porvane_Assert(d != kNullMemRef, 1, "GetTransformByIndex() called with iIndex out of bounds.");
  return d;
}

int32_t CustomTransform_Count(const Sketch* sketch) {
  int32_t n = 0;
  for (MemRef d = sketch ? sketch->customTransforms : kNullMemRef; d; d = CustomTransform_Data(d)->next) ++n;
  return n;
}

void CustomTransform_DisposeAll(Sketch* sketch) {
  while (sketch->customTransforms) DeleteCustomTransform(sketch->customTransforms, 1);
}

void CustomTransform_GetName(int32_t index, char16_t* name) {
  name[0] = 0;
  if (!gSketch || index < 0 || index >= CustomTransform_Count(gSketch)) return;
  const CustomTransform* t = CustomTransform_Data(GetTransformByIndex(index));
  CopyName(name, t->name, NameLength(t->name));
}

void CustomTransform_FirstFreeName(char16_t* name) {
  char16_t pattern[64] = {}, word[64] = {};
  OS_GetStringAsUTF16(kInterfaceTexts, kNumberedNameEntry, pattern, 64);
  OS_GetStringAsUTF16(kInterfaceTexts, kTransformWordEntry, word, 64);
  for (int32_t n = 1;; ++n) {
    // "^B ^A": ^B the word, ^A the number.
    char16_t number[16];
    int32_t digits = 0;
    for (int32_t v = n; v > 0; v /= 10) number[digits++] = static_cast<char16_t>(u'0' + v % 10);
    size_t at = 0;
    for (size_t i = 0; pattern[i] && at + 16 < static_cast<size_t>(kNameCharacters); ++i) {
      if (pattern[i] == u'^' && (pattern[i + 1] == u'A' || pattern[i + 1] == u'B')) {
        if (pattern[i + 1] == u'A') {
          for (int32_t k = digits - 1; k >= 0; --k) name[at++] = number[k];
        } else {
          for (size_t k = 0; word[k] && at + 16 < static_cast<size_t>(kNameCharacters); ++k) name[at++] = word[k];
        }
        ++i;
      } else {
        name[at++] = pattern[i];
      }
    }
    name[at] = 0;
    if (!NameInUse(gSketch, name)) return;
  }
}

namespace {

// Walks the window's rectangle (a fixed grid around the origin when the window has no area)
// with the pre-image placed at each position, and says whether the image exists anywhere and
// whether it moves with the pre-image.
void SampleMap(GObj preImage, GObj image, WebThread chain, bool* exists, bool* moves) {
  *exists = *moves = false;
  const INT_Rect frame = gSketch->header.windowFrame;
  double left = frame.left, top = frame.top, right = frame.right, bottom = frame.bottom;
  if (!(right > left) || !(bottom > top)) {
    // Without a window the steps would be 0 and the walk would never end.
    left = top = -200;
    right = bottom = 200;
  }
  const double stepX = (right - left) / kSamplesPerSide, stepY = (bottom - top) / kSamplesPerSide;
  const DPoint saved = Point_Data(preImage)->location;
  const int32_t savedDefined = GObj_Deref(preImage)->defined;
  ++gConstrainingForNonDisplayPurposes;
  DPoint first{};
  bool haveFirst = false;
  const auto evaluate = [&](double x, double y) {
    Point_DriveGeometryTo(preImage, x, y, 1, nullptr, 0);
    constrainLocusDriveChain(chain, image, 1);
    return GObj_Deref(image)->defined != 0;
  };
  for (int32_t i = 0; i <= kSamplesPerSide && !*moves; ++i) {
    const double x = left + stepX * i;
    for (int32_t j = 0; j <= kSamplesPerSide && !*moves; ++j) {
      const double y = top + stepY * j;
      if (!evaluate(x, y)) continue;
      *exists = true;
      if (!haveFirst) {
        first = Point_Data(image)->location;
        haveFirst = true;
        if (!evaluate(x + 0.5, y + 0.5)) continue;
      }
      const DPoint at = Point_Data(image)->location;
      if (std::fabs(at.x - first.x) > kMovedBy || std::fabs(at.y - first.y) > kMovedBy) *moves = true;
    }
  }
  Point_DriveGeometryTo(preImage, saved.x, saved.y, savedDefined, nullptr, 0);
  constrainLocusDriveChain(chain, image, 1);
  --gConstrainingForNonDisplayPurposes;
}

// The drive chain from the pre-image to the image as a thread, or empty.
WebThread ChainThread(GObj preImage, GObj image) {
  Assert_Lock(0, "ValidateCustomTransformMap()");
  WebThread chain = kEmptyThread;
  if (DetermineLocusDriveChain(preImage, image, kNullMemRef, 0)) {
    int32_t count = 0;
    for (GObj g = preImage; g; g = GObj_Deref(g)->chainLink) ++count;
    if (count <= kWebMaxThreadLength &&
        Web_PreallocateThread(static_cast<WebShortType>(count), static_cast<WebShortType>(count), &chain)) {
      WebCell* cells = Web_GetThreadCells(chain);
      int32_t at = 0;
      for (GObj g = preImage; g; g = GObj_Deref(g)->chainLink) cells[at++] = g;
    }
  }
  Assert_Unlock(0);
  return chain;
}

}  // namespace

int ValidateCustomTransformMap(GObj preImage, GObj image, int32_t purpose, int* swapped, WebThread* chain) {
  if (swapped) *swapped = 0;
  if (chain) *chain = kEmptyThread;
  if (!preImage || !image || GObj_Deref(preImage)->kind != GObj_Deref(image)->kind) {
    if (purpose != kCustomTransformPurpose_Read)
      Porvane_Assert(0, 1, "ValidateCustomTransformMap() determines a kind mismatch. Should never happen--enabling error?");
    return 0;
  }
  if (!GObj_IsListed(GObj_Deref(preImage)) || !GObj_IsListed(GObj_Deref(image))) {
    if (purpose == kCustomTransformPurpose_Apply) SoftError_ReportUserError(kError_PointsGone, 0);
    else if (purpose == kCustomTransformPurpose_Define)
      Porvane_Assert(0, 1, "ValidateCustomTransformMap() determines GObjs not in sketch at definition. Caller error.");
    return 0;
  }
  WebThread map = ChainThread(preImage, image);
  if (!map && swapped) {
    std::swap(preImage, image);
    map = ChainThread(preImage, image);
    if (map) *swapped = 1;
  }
  if (!map) {
    if (purpose == kCustomTransformPurpose_Apply) SoftError_ReportUserError(kError_PointsUnrelated, 0);
    else if (purpose == kCustomTransformPurpose_Define)
      Porvane_Assert(0, 1, "ValidateCustomTransformMap() determines a lack of dependence at creation. Should never happen--enabling error?");
    return 0;
  }
  if (GObj_Deref(preImage)->kind != PointKind) {
    Web_DisposeThread(&map);
    return 0;
  }
  if (purpose != kCustomTransformPurpose_Read) {
    bool exists = false, moves = false;
    SampleMap(preImage, image, map, &exists, &moves);
    if (!moves) {
      // 430/431 when the image never exists, 432/433 when it collapses; the apply forms follow.
      const int32_t question = (exists ? kQuestion_DefineCollapses : kQuestion_DefineNeverExists) +
                               (purpose == kCustomTransformPurpose_Apply ? 1 : 0);
      if (!SoftError_QueryUserError(question, 0, 0)) {
        Web_DisposeThread(&map);
        return 0;
      }
    }
  }
  if (chain) *chain = map;
  else Web_DisposeThread(&map);
  return 1;
}

int32_t CustomTransform_SaveAllCustomTransformTriples(StreamID stream, const Sketch* sketch) {
  int32_t result = 0;
  if (!sketch) return result;
  for (MemRef d = sketch->customTransforms; d; d = CustomTransform_Data(d)->next) {
    const CustomTransform* t = CustomTransform_Data(d);
    if (!GObj_IsListed(GObj_Deref(t->preImage)) || !GObj_IsListed(GObj_Deref(t->image))) continue;
    const uint32_t pre = GObj_Deref(t->preImage)->stamp, img = GObj_Deref(t->image)->stamp;
    if (pre == 0 || img == 0) continue;
    const size_t units = NameLength(t->name);
    std::vector<uint8_t> bytes(kCustomTransformTripleHeaderBytes + units * 3 + 3, 0);
    const long n = Porv_UTF16ToUTF8(t->name, units, reinterpret_cast<char*>(bytes.data() + 16), units * 3 + 1);
    if (n < 0) continue;
    LE_Put32(bytes.data(), pre);
    LE_Put32(bytes.data() + 4, img);
    LE_Put32(bytes.data() + 8, 0);
    LE_Put32(bytes.data() + 12, static_cast<uint32_t>(n));
    const uint32_t size = static_cast<uint32_t>(n) + 19;
    if (File_AccumulateError(&result, StreamWriteTriple(stream, size, kCustomTransformTripleKey,
                                                        bytes.data())))
      break;
  }
  return result;
}

int32_t CustomTransforms_ReadOneCustomTransformTriple(const uint8_t* data, uint32_t size, int32_t objectCount,
                                                      CustomTransformObjectLookup lookup) {
  if (size < kCustomTransformTripleMinBytes) return kFileErr_DataMissing;
  if (!lookup || objectCount <= 0 || !gSketch) return 0;
  const uint32_t pre = LE_Get32(data), img = LE_Get32(data + 4), n = LE_Get32(data + 12);
  const uint32_t count = static_cast<uint32_t>(objectCount);
  // A save index of 0 names no object; one past the table, or a name past the triple's end,
  // comes from a damaged page.
  if (pre == 0 || img == 0 || pre >= count || img >= count) return 0;
  if (n > size - 19) return 0;
  const GObj preImage = lookup(pre), image = lookup(img);
  if (!preImage || !image) return 0;
  std::vector<char16_t> units(static_cast<size_t>(n) + 1, 0);
  long length = n ? Porv_UTF8ToUTF16(reinterpret_cast<const char*>(data + 16), n, units.data(), n) : 0;
  if (length < 0) length = 0;
  char16_t name[kCustomTransformNameUnits];
  CopyName(name, units.data(), static_cast<size_t>(length));
  if (!name[0]) CustomTransform_FirstFreeName(name);
  if (!ValidateCustomTransformMap(preImage, image, kCustomTransformPurpose_Read, nullptr, nullptr)) return 0;
  const MemRef d = CustomTransform_New(preImage, image, name);
  if (d) CustomTransform_AddToSketchList(d);
  return 0;
}

void CustomTransform_ApplyTransformToSelection(int32_t) {}
