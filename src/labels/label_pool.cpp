// The label pool: the next label of each class, computed from the pool entry and the class
// sequence of string table 10 without searching anything, so that naming the n-th object
// costs the same as naming the first.
//
// An entry read from a document may hold anything: the rule that draws a label clamps the
// index into its sequence and gives an empty sequence a subscript, so no stored value can
// make it fail.
#include "labels/label_pool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "books/archive_request.h"
#include "calc/parameter.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "porvane/string_tables.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kOldPoolEntries = 13;
constexpr int32_t kOldPoolNoKindId = 11;
constexpr uint32_t kSuspiciousIndex = 512;
constexpr uint32_t kSuspiciousCycle = 32768;

// The class sequence, at most 39 units; its length.
int32_t ReadSequence(int32_t labelClass, char16_t sequence[kLabelSequenceUnits]) {
  sequence[0] = 0;
  if (!OS_GetStringAsUTF16(kLabelSequenceTable, static_cast<uint16_t>(labelClass), sequence, kLabelSequenceUnits))
    sequence[0] = 0;
  int32_t n = 0;
  while (n < kLabelSequenceUnits && sequence[n]) ++n;
  return n;
}

void PutS16(uint8_t* p, int32_t v) {
  const uint16_t u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u & 0xFF);
  p[1] = static_cast<uint8_t>(u >> 8);
}

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void WriteEntry(uint8_t* out, const LabelPoolEntry& entry) {
  PutS16(out, entry.nextIndex);
  PutS16(out + 2, entry.cycle);
  PutS16(out + 4, 0);
}

LabelPoolEntry ReadEntry(const uint8_t* in) {
  const int32_t index = static_cast<int16_t>(GetU16(in));
  const int32_t cycle = static_cast<int16_t>(GetU16(in + 2));
  return LabelPoolEntry{index < 0 ? 0 : index, cycle < 0 ? 0 : cycle, 1};
}

int32_t ConvertEntry(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec*) {
  if (fromExternal) {
    const LabelPoolEntry entry = ReadEntry(static_cast<const uint8_t*>(source));
    std::memcpy(destination, &entry, sizeof entry);
  } else {
    LabelPoolEntry entry;
    std::memcpy(&entry, source, sizeof entry);
    WriteEntry(static_cast<uint8_t*>(destination), entry);
  }
  return 0;
}

// The class an entry of the old record stands for, or -1 for none.
int32_t OldRecordClass(int32_t universalKind) {
  if (universalKind == kOldPoolNoKindId) return kLabelClass_NoKind;
  const int32_t kind = GObjKind_UniversalToLocal(universalKind);
  return kind == kUnknownGObjKind ? -1 : kind;
}

int32_t ConvertOldPool(void* destination, const void* source, int32_t fromExternal, const ArchiveSpec*) {
  if (!fromExternal) {
    LabelPool pool;
    std::memcpy(&pool, source, sizeof pool);
    auto* out = static_cast<uint8_t*>(destination);
    std::memset(out, 0, kLabelPoolOldRecordBytes);
    for (int32_t id = 0; id < kOldPoolEntries; ++id)
      if (const int32_t c = OldRecordClass(id); c >= 0) WriteEntry(out + 6 * id, pool.entry[c]);
    return 0;
  }
  const auto* in = static_cast<const uint8_t*>(source);
  for (int32_t id = 0; id < kOldPoolEntries; ++id) {
    if (GetU16(in + 6 * id) > kSuspiciousIndex || GetU16(in + 6 * id + 2) > kSuspiciousCycle) {
      Porvane_Assert(0, 1, "Ignoring suspicious (corrupt?) F1 label pool---let's hope this is an inhouse 10/23/00 sketch!");
      return 0;
    }
  }
  LabelPool pool;
  std::memcpy(&pool, destination, sizeof pool);
  for (int32_t id = 0; id < kOldPoolEntries; ++id)
    if (const int32_t c = OldRecordClass(id); c >= 0) pool.entry[c] = ReadEntry(in + 6 * id);
  std::memcpy(destination, &pool, sizeof pool);
  return 0;
}

int32_t ArchiveFixed(ArchiveRequest* request, int32_t internalBytes, int32_t externalBytes,
                     ArchiveBlockConverter convert) {
  int32_t result = 0;
  if (ArchiveRequest_CheckExternalReadSize(request, &result, externalBytes, externalBytes)) return result;
  File_AccumulateError(&result, GenericArchiveUtil(request, nullptr, 0, internalBytes, externalBytes, convert));
  return result;
}

}  // namespace

void Label_InitializeLabelPool(Sketch* sketch) {
  char16_t sequence[kLabelSequenceUnits];
  for (int32_t c = 0; c < kLabelPoolClasses; ++c)
    sketch->labelPool.entry[c] = LabelPoolEntry{0, ReadSequence(c, sequence) <= 1 ? 1 : 0, 1};
}

void Label_CopyLabelPool(LabelPool* destination, const LabelPool* source) { *destination = *source; }

namespace {

// The number in decimal, as "%ld" writes it; the count of characters.
int32_t Decimal(int64_t number, char* out) {
  char reversed[24];
  int32_t count = 0;
  uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (number < 0) reversed[count++] = '-';
  for (int32_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

}  // namespace

int32_t Label_GetLabelPoolClass(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->kind != ExpressionKind) return rec->kind;
  if (Genus_IsA(rec->genus, Function_Genus)) return kLabelClass_Function;
  return IsActualParameter(gobj) ? kLabelClass_Parameter : kLabelClass_Measure;
}

int32_t Label_GetNextPoolLabel(int32_t labelClass, char16_t* text) {
  Porvane_AssertFormatted(labelClass >= 0 && labelClass < kLabelPoolClasses, 2, labelClass,
                          "Label_GetNextPoolLabel() called with label class %ld.");
  char16_t sequence[kLabelSequenceUnits];
  const int32_t n = ReadSequence(labelClass, sequence);
  LabelPoolEntry& entry = gSketch->labelPool.entry[labelClass];
  if (entry.nextIndex >= n) entry.nextIndex = n - 1;  // a shorter sequence: its last letter
  if (entry.nextIndex < 0) entry.nextIndex = 0;
  if (entry.cycle < 0) entry.cycle = 0;
  if (n == 0 && entry.cycle == 0) entry.cycle = 1;  // an empty sequence has only numbered labels
  int32_t length = 0;
  if (entry.cycle > 0) {
    if (n > 0) text[length++] = sequence[entry.nextIndex];
    text[length++] = u'[';
    char digits[24];
    const int32_t written = Decimal(entry.cycle, digits);
    for (int32_t i = 0; i < written && length < kLabelSequenceUnits - 2; ++i) text[length++] = static_cast<char16_t>(digits[i]);
    text[length++] = u']';
  } else {
    Porvane_Assert(n > 0, 2, "Label pool entry has a sequence with 0 count and 0 length.");
    text[length++] = sequence[entry.nextIndex];
  }
  text[length] = 0;
  // Past the last letter (and always for an empty sequence) the next cycle begins.
  if (++entry.nextIndex >= n) {
    entry.nextIndex = 0;
    ++entry.cycle;
  }
  return length;
}

int32_t Label_GetNextNumberedLabel(int32_t labelClass, char16_t* text, int32_t capacity) {
  char format[kLabelSequenceUnits];
  GetOS_StringAsCStringOptionallyAsserting(kLabelSequenceTable, kLabelClass_NoKind, format, sizeof format, 1);
  LabelPoolEntry& entry = gSketch->labelPool.entry[labelClass];
  // The format is the string table's "#%d"; only its one number is ever substituted, so the
  // label is put together by hand: every new object that is named passes here.
  char bytes[kLabelSequenceUnits + 16];
  const char* at = std::strstr(format, "%d");
  const size_t before = at ? static_cast<size_t>(at - format) : std::strlen(format);
  size_t length = 0;
  while (length < before && length < sizeof format && length < sizeof bytes - 1) {
    bytes[length] = format[length];
    ++length;
  }
  if (at) {
    char digits[24];
    const int32_t count = Decimal(entry.nextNumber, digits);
    for (int32_t i = 0; i < count && length < sizeof bytes - 1; ++i) bytes[length++] = digits[i];
    for (const char* rest = at + 2; *rest && length < sizeof bytes - 1;) bytes[length++] = *rest++;
  }
  bytes[length] = 0;
  ++entry.nextNumber;
  int32_t n = 0;
  for (; static_cast<size_t>(n) < length && n < capacity - 1 && bytes[n]; ++n)
    text[n] = static_cast<char16_t>(static_cast<unsigned char>(bytes[n]));
  if (capacity > 0) text[n] = 0;
  return n;
}

int32_t Label_ArchivePoolClass(ArchiveRequest* request) {
  return ArchiveFixed(request, static_cast<int32_t>(sizeof(LabelPoolEntry)), kLabelPoolClassExternalBytes, ConvertEntry);
}

int32_t Label_ArchiveOldLabelPool(ArchiveRequest* request) {
  return ArchiveFixed(request, static_cast<int32_t>(sizeof(LabelPool)), kLabelPoolOldRecordBytes, ConvertOldPool);
}
