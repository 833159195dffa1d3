// Custom transformations: the sketch's list of definitions, their names, their triples in a
// page and the validation of a map from a pre-image point to an image point.
#include "transfrm/custom_transforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "books/file_util.h"
#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "labels/label_placement.h"
#include "paths/drive_chain.h"
#include "paths/path_api.h"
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

// Keeps each sketch's custom transformations as a linked list of handles, each pairing a pre-image
// point with an image point under a name. A definition listens to both points and deletes itself
// when one is disposed of. Defining, loading and applying rely on one validation, which finds the
// drive chain from pre-image to image and, except when reading, samples whether the image really
// moves. Applying uses that chain as a recipe: it repeats the chain's steps on each selected
// object, or constructs a locus where they cannot be repeated. Pages store the points by their
// stamps, which serve as save indexes.
constexpr int32_t kCustomTransformFamily = 16;
// Leaves one unit of the name buffer for the terminator.
constexpr int32_t kNameCharacters = kCustomTransformNameUnits - 1;
constexpr int32_t kInterfaceTexts = 3;
constexpr uint16_t kNumberedNameEntry = 64;  // "^B ^A"
constexpr uint16_t kTransformWordEntry = 65;
constexpr uint16_t kColorWordEntry = 66;
constexpr int32_t kError_PointsUnrelated = 428;
constexpr int32_t kError_PointsGone = 429;
constexpr int32_t kQuestion_DefineNeverExists = 430;
constexpr int32_t kQuestion_DefineCollapses = 432;
// Twenty steps give 21 positions a side, so a full walk evaluates 441 places. The image counts as
// moving once either coordinate differs by more than kMovedBy.
constexpr int32_t kSamplesPerSide = 20;
constexpr double kMovedBy = 0.1;

// Stops at 255 units even if no terminator is found, so a full buffer is never read past its end.
size_t NameLength(const char16_t* name) {
  size_t n = 0;
  while (n < static_cast<size_t>(kNameCharacters) && name[n]) ++n;
  return n;
}

// Keeps at most 255 units, never ending inside a surrogate pair.
void CopyName(char16_t* to, const char16_t* from, size_t units) {
  // The target needs room for the kept units and a terminator. A name of 300 units is cut to 255,
  // and to 254 if the last one kept would be the first half of a surrogate pair.
  if (units > static_cast<size_t>(kNameCharacters)) units = kNameCharacters;
  if (units > 0 && from[units - 1] >= 0xD800 && from[units - 1] < 0xDC00) --units;
  std::memcpy(to, from, units * sizeof(char16_t));
  to[units] = 0;
}

// Compares unit by unit, so letter case matters. Two buffers equal throughout with no terminator
// also count as the same name.
bool SameName(const char16_t* a, const char16_t* b) {
  for (int32_t i = 0; i < kCustomTransformNameUnits; ++i) {
    if (a[i] != b[i]) return false;
    if (!a[i]) return true;
  }
  return true;
}

}  // namespace

bool CustomTransform_NameInUse(const Sketch* sketch, const char16_t* name) {
  // A null sketch is treated as an empty list, so no name is in use there.
  for (MemRef d = sketch ? sketch->customTransforms : kNullMemRef; d; d = CustomTransform_Data(d)->next)
    if (SameName(CustomTransform_Data(d)->name, name)) return true;
  return false;
}

namespace {

void MarkFamilyStaleFor(const Sketch* sketch) {
  // Changes to a sketch that is not in front leave the commands alone.
  if (sketch && sketch == gFrontmostSketch) UIC_MarkFamilyStale(kCustomTransformFamily);
}

// A point of the definition is going away: so does the definition.
void PointMessage(void*, void* data, int32_t message) {
  if (message != kGObjMessage_Disposing) return;
  // The datum is the definition's handle carried as an integer, not an address. Deleting also ends
  // the listener on the other point, so disposing of both points deletes the definition once.
  DeleteCustomTransform(static_cast<MemRef>(reinterpret_cast<uintptr_t>(data)), 1);
}

}  // namespace

// The new definition is on no list and hears no messages until CustomTransform_AddToSketchList is
// called. The handle starts cleared, so its owner, link and listeners are empty and
// DeleteCustomTransform can already dispose of it. Returns null when memory is refused.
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
  // The pointer is taken from the handle again instead of being kept across the listening call.
  t = CustomTransform_Data(definition);
  t->imageListener = Listening_ListenToShouter(&GObj_Deref(t->image)->listeners, datum, PointMessage);
  // Goes to the end of the list, so an index counts definitions in the order they were added and
  // existing indexes stay valid.
  MemRef* link = &sketch->customTransforms;
  while (*link) link = &CustomTransform_Data(*link)->next;
  *link = definition;
  MarkFamilyStaleFor(sketch);
}

// Takes the definition off its owner's list if asked, ends both listeners and frees the handle.
// Both points must still have readable records here, even when one of them is being disposed of.
void DeleteCustomTransform(MemRef definition, int unlink) {
  CustomTransform* t = CustomTransform_Data(definition);
  // Read before the handle is freed, because the command family is marked stale afterwards.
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

// A negative index or no sketch gives null quietly; an index past the end walks off the list,
// asserts and also gives null.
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

// Each deletion must unlink the head, or this loop would meet the freed definition again.
void CustomTransform_DisposeAll(Sketch* sketch) {
  while (sketch->customTransforms) DeleteCustomTransform(sketch->customTransforms, 1);
}

void CustomTransform_GetName(int32_t index, char16_t* name) {
  name[0] = 0;
  // The range is tested before GetTransformByIndex, so a bad index yields an empty name without
  // its assertion.
  if (!gSketch || index < 0 || index >= CustomTransform_Count(gSketch)) return;
  const CustomTransform* t = CustomTransform_Data(GetTransformByIndex(index));
  CopyName(name, t->name, NameLength(t->name));
}

// Tries the numbers from 1 up and keeps the first name not used in the current sketch. With the
// pattern "^B ^A" and a word W, existing names "W 1" and "W 3" give "W 2".
void CustomTransform_FirstFreeName(char16_t* name, int color) {
  char16_t pattern[64] = {}, word[64] = {};
  OS_GetStringAsUTF16(kInterfaceTexts, kNumberedNameEntry, pattern, 64);
  OS_GetStringAsUTF16(kInterfaceTexts, color ? kColorWordEntry : kTransformWordEntry, word, 64);
  for (int32_t n = 1;; ++n) {
    // "^B ^A": ^B the word, ^A the number.
    char16_t number[16];
    int32_t digits = 0;
    // Collects the digits lowest first, so 12 is stored as 2, 1; the copy below runs backwards to
    // put them in order.
    for (int32_t v = n; v > 0; v /= 10) number[digits++] = static_cast<char16_t>(u'0' + v % 10);
    size_t at = 0;
    // The margin of 16 units leaves room for the longest number, ten digits, and the terminator,
    // whatever the lengths of pattern and word.
    for (size_t i = 0; pattern[i] && at + 16 < static_cast<size_t>(kNameCharacters); ++i) {
      if (pattern[i] == u'^' && (pattern[i + 1] == u'A' || pattern[i + 1] == u'B')) {
        if (pattern[i + 1] == u'A') {
          for (int32_t k = digits - 1; k >= 0; --k) name[at++] = number[k];
        } else {
          for (size_t k = 0; word[k] && at + 16 < static_cast<size_t>(kNameCharacters); ++k) name[at++] = word[k];
        }
        // Skips the letter after the caret. A caret followed by anything else is copied as
        // ordinary text.
        ++i;
      } else {
        name[at++] = pattern[i];
      }
    }
    name[at] = 0;
    if (!CustomTransform_NameInUse(gSketch, name)) return;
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
  // The sampling drives the real pre-image point, so its position and defined state are kept here
  // and put back at the end.
  const DPoint saved = Point_Data(preImage)->location;
  const int32_t savedDefined = GObj_Deref(preImage)->defined;
  // Stays raised for the whole walk and must be lowered again on every way out; for that reason
  // the loops end through their conditions and not by a return.
  ++gConstrainingForNonDisplayPurposes;
  DPoint first{};
  bool haveFirst = false;
  // Places the pre-image, recomputes the chain in order up to the image and reports whether the
  // image is defined there.
  const auto evaluate = [&](double x, double y) {
    Point_DriveGeometryTo(preImage, x, y, 1, nullptr, 0);
    constrainLocusDriveChain(chain, image, 1);
    return GObj_Deref(image)->defined != 0;
  };
  for (int32_t i = 0; i <= kSamplesPerSide && !*moves; ++i) {
    const double x = left + stepX * i;
    for (int32_t j = 0; j <= kSamplesPerSide && !*moves; ++j) {
      const double y = top + stepY * j;
      // An undefined image says nothing about movement, so the walk goes on to the next position.
      if (!evaluate(x, y)) continue;
      *exists = true;
      if (!haveFirst) {
        first = Point_Data(image)->location;
        haveFirst = true;
        // The first defined position would only be compared with itself, so a spot half a unit
        // away is tried at once. Under a plain translation the image moves by 0.5, more than 0.1,
        // and the walk ends here. If the image is undefined at that spot, later grid positions are
        // compared with the first one.
        if (!evaluate(x + 0.5, y + 0.5)) continue;
      }
      const DPoint at = Point_Data(image)->location;
      if (std::fabs(at.x - first.x) > kMovedBy || std::fabs(at.y - first.y) > kMovedBy) *moves = true;
    }
  }
  Point_DriveGeometryTo(preImage, saved.x, saved.y, savedDefined, nullptr, 0);
  // Putting the point back is not enough: the objects along the chain still hold the last sample
  // until they are recomputed.
  constrainLocusDriveChain(chain, image, 1);
  --gConstrainingForNonDisplayPurposes;
}

// The drive chain from the pre-image to the image as a thread, or empty.
WebThread ChainThread(GObj preImage, GObj image) {
  Assert_Lock(0, "ValidateCustomTransformMap()");
  WebThread chain = kEmptyThread;
  // Leaves the chain in the objects' chainLink fields, which other operations reuse. It is
  // therefore copied to a thread while the lock is held.
  if (DetermineLocusDriveChain(preImage, image, kNullMemRef, 0)) {
    int32_t count = 0;
    for (GObj g = preImage; g; g = GObj_Deref(g)->chainLink) ++count;
    // The limit is tested before the count is narrowed to the thread's length type. A chain that
    // is too long, or refused memory, gives the same empty result as two unrelated points.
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

// Returns 1 with a usable map. With a chain pointer the caller then owns the thread; on every 0
// return that pointer holds an empty thread. The purpose decides how failures appear: applying
// tells the user, defining asserts, and reading a page stays silent and skips the sampling.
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
  // The opposite direction is tried only for a caller that can be told of it. The exchange affects
  // the local copies alone, so a caller that finds swapped set must exchange its own two points.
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
  // Equal kinds passed the first test, but the map is sampled by driving a point, so anything else
  // ends here and its chain is freed.
  if (GObj_Deref(preImage)->kind != PointKind) {
    Web_DisposeThread(&map);
    return 0;
  }
  if (purpose != kCustomTransformPurpose_Read) {
    bool exists = false, moves = false;
    SampleMap(preImage, image, map, &exists, &moves);
    // Movement is what makes a map acceptable without asking. An image that exists but stays in
    // place gives question 432 when defining and 433 when applying; the user can still accept it.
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

// Writes one triple per definition. Definitions with a point that is out of the sketch or has no
// save index are skipped, while a write error ends the loop and is returned.
int32_t CustomTransform_SaveAllCustomTransformTriples(StreamID stream, const Sketch* sketch) {
  int32_t result = 0;
  if (!sketch) return result;
  for (MemRef d = sketch->customTransforms; d; d = CustomTransform_Data(d)->next) {
    const CustomTransform* t = CustomTransform_Data(d);
    if (!GObj_IsListed(GObj_Deref(t->preImage)) || !GObj_IsListed(GObj_Deref(t->image))) continue;
    // At this point the stamps must hold the page's save indexes, so nothing may draw a new stamp
    // between numbering the objects and this call.
    const uint32_t pre = GObj_Deref(t->preImage)->stamp, img = GObj_Deref(t->image)->stamp;
    if (pre == 0 || img == 0) continue;
    const size_t units = NameLength(t->name);
    // One UTF-16 unit needs at most three UTF-8 bytes, since a surrogate pair takes four for its
    // two units.
    std::vector<uint8_t> bytes(kCustomTransformTripleHeaderBytes + units * 3 + 3, 0);
    const long n = Porv_UTF16ToUTF8(t->name, units, reinterpret_cast<char*>(bytes.data() + 16), units * 3 + 1);
    if (n < 0) continue;
    LE_Put32(bytes.data(), pre);
    LE_Put32(bytes.data() + 4, img);
    LE_Put32(bytes.data() + 8, 0);
    LE_Put32(bytes.data() + 12, static_cast<uint32_t>(n));
    // Sixteen bytes of header, the name, and three zero bytes from the buffer's initial fill: a
    // five-byte name gives 24.
    const uint32_t size = static_cast<uint32_t>(n) + 19;
    if (File_AccumulateError(&result, StreamWriteTriple(stream, size, kCustomTransformTripleKey,
                                                        bytes.data())))
      break;
  }
  return result;
}

// Only a triple that is too short is reported as an error. Other bad content, or refused memory,
// returns 0 without adding a definition, so the rest of the page can still load.
int32_t CustomTransforms_ReadOneCustomTransformTriple(const uint8_t* data, uint32_t size, int32_t objectCount,
                                                      CustomTransformObjectLookup lookup) {
  if (size < kCustomTransformTripleMinBytes) return kFileErr_DataMissing;
  if (!lookup || objectCount <= 0 || !gSketch) return 0;
  const uint32_t pre = LE_Get32(data), img = LE_Get32(data + 4), n = LE_Get32(data + 12);
  const uint32_t count = static_cast<uint32_t>(objectCount);
  // A save index of 0 names no object; one past the table, or a name past the triple's end,
  // comes from a damaged page.
  if (pre == 0 || img == 0 || pre >= count || img >= count) return 0;
  // Subtracting from the size, instead of adding to the stored length, keeps a huge length from
  // wrapping round. A size of 24 allows a name of at most five bytes.
  if (n > size - 19) return 0;
  const GObj preImage = lookup(pre), image = lookup(img);
  if (!preImage || !image) return 0;
  std::vector<char16_t> units(static_cast<size_t>(n) + 1, 0);
  // UTF-8 text never has more UTF-16 units than bytes, so n units are enough and the extra one
  // stays zero. Text that cannot be converted is treated as empty.
  long length = n ? Porv_UTF8ToUTF16(reinterpret_cast<const char*>(data + 16), n, units.data(), n) : 0;
  if (length < 0) length = 0;
  char16_t name[kCustomTransformNameUnits];
  CopyName(name, units.data(), static_cast<size_t>(length));
  // An empty name gets a free numbered one; a name that is already in use is accepted as it
  // stands.
  if (!name[0]) CustomTransform_FirstFreeName(name);
  if (!ValidateCustomTransformMap(preImage, image, kCustomTransformPurpose_Read, nullptr, nullptr)) return 0;
  const MemRef d = CustomTransform_New(preImage, image, name);
  if (d) CustomTransform_AddToSketchList(d);
  return 0;
}


namespace {

constexpr int32_t kError_PartOfDefinition = 426;
constexpr int32_t kError_PartsOfDefinition = 427;

// Carries the work from one ApplyOne call to the next, as each call makes a single object. The
// chain is only borrowed by those calls; CustomTransform_ApplyTransformToSelection frees it.
struct ApplyState {
  WebThread chain;  // the pre-image first, the image last
  int32_t length = 0;
  int32_t stripes;  // the chain's steps when each is a built-in transformation of the one before
  std::vector<GObj> accepted;
  size_t current = 0;  // the selected object being transformed
  int32_t step = 0;    // its stripe step
  GObj previous = kNullMemRef;
};

GObj ChainCell(const ApplyState& s, int32_t i) { return static_cast<GObj>(Web_GetThreadCells(s.chain)[i]); }

// An object that fails this test gets a locus even when the chain could be repeated step by step.
bool TakesStripes(GObj gobj) {
  const int32_t genus = GObj_Deref(gobj)->genus;
  return Genus_IsA(genus, TransformablePath_Genus) || Genus_IsA(genus, TransformableNonPath_Genus) ||
         Genus_IsA(genus, ImportedPicture_Genus);
}

// The number of built-in transformations the chain repeats, or 0 when it is anything else.
int32_t StripeCount(WebThread chain) {
  WebShortType length = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(chain, &length);
  for (WebShortType i = 1; i < length; ++i) {
    const GObj g = static_cast<GObj>(cells[i]);
    const int32_t relation = GObj_Deref(g)->relation;
    if (Constraint_Row(relation).transformIndex == kNotATransformation || relation == Colorization_C ||
        GObj_GetParent(g, 0) != static_cast<GObj>(cells[i - 1]))
      return 0;
  }
  return length - 1;
}

// Makes the next object on each call. With two selected objects a and b and two stripes, four
// calls make a's first step, a's second step, b's first and b's second. Returns null when the
// selection is used up or a copy is refused.
GObj ApplyOne(int32_t, void* client, uint16_t* outFlags) {
  ApplyState& s = *static_cast<ApplyState*>(client);
  if (s.current >= s.accepted.size()) return kNullMemRef;
  const GObj selected = s.accepted[s.current];
  if (s.stripes == 0 || !TakesStripes(selected)) {
    // A locus takes one call, so the next call starts on the next selected object.
    ++s.current;
    return ConstructLocusFromVitals(1, ChainCell(s, s.length - 1), ChainCell(s, 0), selected, outFlags);
  }
  // Step k repeats chain object k + 1 on what step k - 1 made (the selected object at 0).
  const GObj prototype = ChainCell(s, s.step + 1);
  const GObjRecord* rec = GObj_Deref(prototype);
  Porvane_Assert(GObj_GetParent(prototype, 0) == ChainCell(s, s.step), 2,
                 "first parent of our prototype does not appear to be transformed image of its forebear");
  WebThread parents = kEmptyThread, data = kEmptyThread;
  // The prototype's own threads must stay as they are, so the new object gets copies.
  if (!Web_CopyThread(rec->parents, &parents)) return kNullMemRef;
  if (GObj_Deref(prototype)->data != kEmptyThread && !Web_CopyThread(GObj_Deref(prototype)->data, &data)) {
    Web_DisposeThread(&parents);
    return kNullMemRef;
  }
  // Only the first parent is exchanged. The others remain the definition's own parents, so the new
  // object depends on the same ones as its prototype.
  Web_GetThreadCells(parents)[0] = s.step == 0 ? selected : s.previous;
  const bool last = s.step == s.stripes - 1;
  const GObj made = GObj_CreateWithDefaults(GObj_Deref(prototype)->relation, nullptr, parents, data, 1, 0, last ? 0 : 1,
                                            outFlags);
  s.previous = made;
  if (made) Label_AutoShowNewPointLabel(made);
  if (last) {
    s.step = 0;
    ++s.current;
  } else {
    ++s.step;
  }
  return made;
}

}  // namespace

void CustomTransform_ApplyTransformToSelection(int32_t index) {
  const MemRef definition = GetTransformByIndex(index);
  if (!definition || !gSketch) return;
  const GObj preImage = CustomTransform_Data(definition)->preImage;
  const GObj image = CustomTransform_Data(definition)->image;
  ApplyState s;
  s.chain = kEmptyThread;
  // No swapped pointer is passed, so a definition whose dependence no longer runs from its
  // pre-image to its image is refused. On failure there is no chain to free.
  if (!ValidateCustomTransformMap(preImage, image, kCustomTransformPurpose_Apply, nullptr, &s.chain)) return;
  Porvane_Assert(s.chain != kEmptyThread, 2,
                 "CustomTransform_ApplyTransformToSelection() finds ValidateCustomTransformMap() returning a bad driveChain!");
  s.stripes = StripeCount(s.chain);
  WebShortType chainLength = 0;
  Web_GetThreadLength(s.chain, &chainLength);
  s.length = chainLength;
  // The objects of the definition's own chain carry a fresh stamp.
  Assert_Lock(0, "CustomTransformSelection: striping driveChain");
  const uint32_t stamp = Sketch_NextStamp();
  WebShortType length = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(s.chain, &length);
  for (WebShortType i = 0; i < length; ++i) GObj_Deref(static_cast<GObj>(cells[i]))->stamp = stamp;
  int32_t rejected = 0, count = 0;
  std::vector<GObj> selection;
  // The selection is copied first, so the objects can be visited in reverse and creating new ones
  // does not disturb the walk.
  for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected) selection.push_back(g);
  // The list runs newest first; objects are transformed in the order they were selected.
  for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
    const GObj g = *it;
    const GObjRecord* rec = GObj_Deref(g);
    const bool point = rec->kind == PointKind;
    // Objects that are neither points, pictures nor paths are passed over and do not count as
    // rejected.
    if (!(point || rec->kind == PictureKind || PathAPI_RowOf(g))) continue;
    // Paths and pictures from the definition's own chain cannot be transformed by it. Its points
    // are allowed.
    if (rec->stamp == stamp && !point) {
      ++rejected;
      continue;
    }
    s.accepted.push_back(g);
    // Must match the number of calls ApplyOne needs, so both use the same test. With two stripes,
    // two objects that take them and one that does not give 2 + 2 + 1 = 5.
    count += s.stripes > 0 && TakesStripes(g) ? s.stripes : 1;
  }
  Assert_Unlock(0);
  // Rejected objects are reported only when nothing else was accepted; otherwise they are left out
  // silently.
  if (s.accepted.empty()) {
    if (rejected) SoftError_ReportUserError(rejected == 1 ? kError_PartOfDefinition : kError_PartsOfDefinition, 0);
    else Porvane_Assert(0, 1, "None of your selections are locifyable. UIC_Enablement error.");
  } else if (count <= 0xFFFF) {
    // The first accepted object alone chooses the genus passed as the noun, even for a mixed
    // selection.
    const GObj first = s.accepted.front();
    const int32_t noun = GObj_Deref(first)->kind == PointKind     ? CustomTransformedPointImage_Genus
                         : GObj_Deref(first)->kind == PictureKind ? CustomTransformedPictureImage_Genus
                                                                  : CustomTransformedPathImage_Genus;
    multiObjectConstructor(1, 0, static_cast<uint16_t>(count), ApplyOne, GObj_RevertConstructedObject, &s, noun);
  }
  // Freed after the constructor returns, since ApplyOne reads the chain on each call. The paths
  // with nothing accepted or too many objects come through here as well.
  Web_DisposeThread(&s.chain);
}
