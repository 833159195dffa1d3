// Reading and writing the preferences as keyed triples. Every value is file input: a key is
// taken only when its size is the one it is written with, and values that would break the
// program later (a resolution of 0 divides, huge sample counts allocate) are held to sane
// ranges or skipped, so a damaged file costs at most the settings it damaged. Writing goes
// to a temporary file that replaces the old one only when everything was written.
#include "books/prefs_io.h"

#include <cmath>
#include <cstring>

#include "app/color_tables.h"
#include "books/archive_request.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"

namespace {

// Per-sketch keys.
constexpr uint32_t kKeyLabelMeasured = 10002;
// These numbers are the file format itself: with one changed, the value that existing files hold
// under the old number would be skipped as an unknown key.
constexpr uint32_t kKeyLabelNewPoints = 10003;
constexpr uint32_t kKeyTextPalette = 10004;
constexpr uint32_t kKeyItalicLabels = 10005;
constexpr uint32_t kKeyYEqualsFunctions = 10006;
constexpr uint32_t kKeyParameterEditBoxes = 10007;
constexpr uint32_t kKeyUpdateStyles = 10008;
constexpr uint32_t kKeyColor = 10020;
constexpr uint32_t kKeyTraceFading = 10021;
constexpr uint32_t kKeyUpdateColors = 10022;
constexpr uint32_t kKeyRandomInteriors = 10023;
constexpr uint32_t kKeyPrecision = 10040;
constexpr uint32_t kKeyDistanceUnit = 10041;
constexpr uint32_t kKeyAngleUnit = 10042;
constexpr uint32_t kKeyTextStyle = 10044;

// Global keys.
constexpr uint32_t kKeyAdaptiveIdle = 20002;
constexpr uint32_t kKeyMediumSpeed = 20003;
constexpr uint32_t kKeyResolution = 20004;
constexpr uint32_t kKeyLocusSamples = 20006;
constexpr uint32_t kKeyPlotSamples = 20007;
constexpr uint32_t kKeyMaxSamples = 20008;
constexpr uint32_t kKeyLaunchCount = 20009;
constexpr uint32_t kKeyReservedText1 = 20010;
constexpr uint32_t kKeyReservedText2 = 20011;
constexpr uint32_t kKeyColorMenuTable = 20012;
constexpr uint32_t kKeyExportArrowheads = 20014;
constexpr uint32_t kKeyBitmapScale = 20016;
constexpr uint32_t kKeyIterationSamples = 20018;
constexpr uint32_t kKeyOldDocumentEncoding = 20021;
constexpr uint32_t kKeyEncodingOverride = 20022;
constexpr uint32_t kKeyPictureColor = 20023;
constexpr uint32_t kKeyOldDocumentOpacity = 20024;
constexpr uint32_t kKeyDoubleClickDeselection = 20025;
constexpr uint32_t kKeyMagnetism = 20026;
constexpr uint32_t kKeyPictureBackEnd = 20027;
constexpr uint32_t kKeyBitmapOnly = 20028;
constexpr uint32_t kKeyFrameNewInteriors = 20029;
constexpr uint32_t kKeyBalloonContent = 20030;
constexpr uint32_t kKeyButtonFlags = 20032;
constexpr uint32_t kKeyNewPolygonOpacity = 20033;
constexpr uint32_t kKeyInkMode = 20034;
constexpr uint32_t kKeyInkWidth = 20035;
constexpr uint32_t kKeyToolFolder = 20036;

// The medium speed is stored divided by 1.98.
constexpr double kSpeedToFile = 0.505050505050505;
// The reciprocal of the factor above, so a speed survives a save and a load: 1.98 in memory is
// stored as about 1.0 and read back as 1.98.
constexpr double kSpeedFromFile = 1.98;
constexpr double kOpacityScale = 65535.0;

// A text style's triple: index, 2 unused bytes, ten attributes, the padded font record, 4
// unused bytes.
constexpr uint32_t kStyleFixedBytes = 28;
// The index takes bytes 0-1, the unused pair 2-3 and the ten 16-bit attributes 4-23, so the record
// starts at 24; the 4 closing bytes bring the fixed part to 28.
constexpr uint32_t kStyleRecordOffset = 24;
constexpr uint32_t kStyleRecordLimit = 248;  // a padded font record this long is not written
constexpr int32_t kStyleAttributesStored = 10;

// Ranges that keep what the values drive bounded.
constexpr int32_t kResolutionMin = 24;
constexpr int32_t kResolutionMax = 1200;
constexpr int32_t kMaxSamplesLimit = 500000;
constexpr int32_t kIterationSamplesMin = 5;
constexpr int32_t kIterationSamplesLimit = 400000;
constexpr int32_t kMagnetismMin = 1;
constexpr int32_t kMagnetismMax = 9;
constexpr int32_t kPrecisionMax = 5;
// Unit codes run from 0 to 2.
constexpr int32_t kUnitCodes = 3;

// None of these accessors knows the length of its buffer, so the caller checks the triple's size
// first.
uint16_t GetU16(const uint8_t* p) { return LE_Get16(p); }
int16_t GetS16(const uint8_t* p) { return static_cast<int16_t>(LE_Get16(p)); }
int32_t GetS32(const uint8_t* p) { return static_cast<int32_t>(LE_Get32(p)); }
// Keeps the low 16 bits only. A negative value cast to unsigned therefore stores its usual bit
// pattern, and GetS16 gives it back: -1 goes out as 0xFFFF and returns as -1.
void PutU16(uint8_t* p, uint32_t v) { LE_Put16(p, static_cast<uint16_t>(v)); }
void PutS32(uint8_t* p, int32_t v) { LE_Put32(p, static_cast<uint32_t>(v)); }

// The archive version of the current document format, in which font records are written.
ArchiveVersionInfo FontRecordVersion() {
  // The reader and the writer of text styles both take their version from here. They have to
  // agree, because the record's bytes are interpreted by it.
  constexpr int32_t kCurrentFormat = 2;
  constexpr int32_t kComponentPage = 1;
  constexpr int32_t kCurrentFileVersion = 5;
  return ArchiveVersionInfo{kComponentPage, kTextEncoding_UTF8,
                            Component_GetComponentVersionForDocumentFormat(kCurrentFormat, kComponentPage, 1),
                            kCurrentFileVersion};
}

// One triple in the stream's scratch; data is null when size is 0.
struct Triple {
  // The data is borrowed, not owned: whatever must outlive the triple is copied out by the
  // functions that apply it, before the next triple is read.
  uint32_t key = 0;
  uint32_t size = 0;
  const uint8_t* data = nullptr;
};

// Fetches key, size and data in one step, so a triple whose value is later rejected has already
// been taken off the stream and the next read starts at the following one. On an error the data
// pointer stays null.
int32_t ReadTriple(StreamID stream, Triple* triple) {
  MemRef scratch = kNullMemRef;
  const int32_t result = StreamReadTripleToScratch(stream, &triple->key, &triple->size, &scratch);
  if (result) return result;
  triple->data = scratch ? GMem_Ptr<uint8_t>(scratch) : nullptr;
  return 0;
}

// A flag of size 2: set when non-zero.
void TakeFlag(const Triple& t, int32_t* field) {
  // The size test comes first because an empty triple has a null data pointer. A flag of another
  // size leaves the field at its earlier value, and a stored 256 becomes 1, so the field receives
  // only 0 or 1.
  if (t.size == 2) *field = GetU16(t.data) != 0;
}

// Applies one triple from the per-sketch range. Nothing is reported back: a value that fails its
// test leaves its field as it was, and the caller carries on with the next triple.
void ApplySketchKey(const Triple& t, SketchPrefs* prefs) {
  switch (t.key) {
    case kKeyLabelMeasured: TakeFlag(t, &prefs->labelMeasuredObjects); break;
    case kKeyLabelNewPoints: TakeFlag(t, &prefs->labelNewPoints); break;
    case kKeyTextPalette: TakeFlag(t, &prefs->textPalette); break;
    case kKeyItalicLabels: TakeFlag(t, &prefs->italicLabels); break;
    case kKeyYEqualsFunctions: TakeFlag(t, &prefs->yEqualsFunctions); break;
    case kKeyParameterEditBoxes: TakeFlag(t, &prefs->parameterEditBoxes); break;
    case kKeyUpdateStyles: TakeFlag(t, &prefs->updateStyles); break;
    case kKeyUpdateColors: TakeFlag(t, &prefs->updateColors); break;
    case kKeyRandomInteriors: TakeFlag(t, &prefs->randomInteriors); break;
    case kKeyColor:
      // Two bytes of slot number and four of colour. The slot is checked before it indexes the
      // array, and bytes beyond the sixth are ignored.
      if (t.size >= 6 && GetU16(t.data) < kSketchColorSlots) OS_ColorFromExternal(&prefs->colors[GetU16(t.data)], t.data + 2);
      break;
    case kKeyTraceFading:
      if (t.size == 2) {
        const int32_t fading = GetS16(t.data);
        // More than 16 is held to 16, so a stored 40 becomes 16.
        prefs->traceFading = fading > 16 ? 16 : fading;
      }
      break;
    case kKeyPrecision:
      // The low byte holds the places and the high byte the entry they belong to. The bytes 04 01
      // set entry 1 to 4 places, 09 01 would set it to 5, and an entry of 3 or more is dropped
      // before it can index past the array.
      if (t.size == 2 && t.data[1] < 3) {
        const int32_t places = t.data[0];
        prefs->precision[t.data[1]] = places > kPrecisionMax ? kPrecisionMax : places;
      }
      break;
    case kKeyDistanceUnit:
      // A code is a choice and not an amount, so one out of range is ignored rather than moved to
      // the nearest valid code.
      if (t.size == 2 && GetU16(t.data) < kUnitCodes) prefs->distanceUnit = GetU16(t.data);
      break;
    case kKeyAngleUnit:
      if (t.size == 2 && GetU16(t.data) < kUnitCodes) prefs->angleUnit = GetU16(t.data);
      break;
    case kKeyTextStyle: {
      // With at least the fixed bytes present, the attribute reads below stay inside the triple,
      // and the index is known to fit the style array.
      if (t.size < kStyleFixedBytes || GetU16(t.data) >= kTextTypeStyleCount) break;
      // The font record sits between the attributes and the 4 closing bytes; its face must
      // end inside it, or the reader would run past the triple.
      const uint32_t recordBytes = t.size - kStyleFixedBytes;
      // A triple of 40 bytes has 12 for the record, at 24-35. One of exactly 28 has no record,
      // which is passed on as null with a length of 0.
      const uint8_t* record = recordBytes ? t.data + kStyleRecordOffset : nullptr;
      // The face starts after the record's first two bytes, so 3 bytes are the least that can hold
      // even an empty face with its closing zero. This test stands before the style is cleared, so
      // a rejected triple leaves the whole style untouched.
      if (record && (recordBytes < 3 || !std::memchr(record + 2, 0, recordBytes - 2))) break;
      MFS_Style& style = prefs->textStyles[GetU16(t.data)];
      // Only ten attributes are stored; clearing first gives any others a known 0 instead of what
      // the style held before.
      MFS_Style_SetAllAttributes(&style, 0);
      for (int32_t i = 0; i < kStyleAttributesStored; ++i) style.attr[i] = GetS16(t.data + 4 + 2 * i);
      int32_t font = 1;
      const ArchiveVersionInfo version = FontRecordVersion();
      const OS_FontRecordContext context{&version, recordBytes};
      // The font number among the attributes just read is replaced by the one obtained here from
      // the stored record, starting from 1. This must follow the attribute loop, which would
      // otherwise overwrite it.
      OS_InternalizeFontData(&font, record, &context);
      style.attr[kMFSStyle_Font] = static_cast<int16_t>(font);
      break;
    }
    default: break;  // unknown per-sketch keys are skipped
  }
}

// The capacity includes the closing zero. Clearing the whole field and copying at most one byte
// less than it holds keeps the text terminated, and a shorter text leaves no tail of the old one.
// An empty triple gives an empty text without touching its null data.
void CopyText(const Triple& t, char* field, uint32_t capacity) {
  std::memset(field, 0, capacity);
  const uint32_t n = t.size < capacity - 1 ? t.size : capacity - 1;
  if (n) std::memcpy(field, t.data, n);
}

// The counterpart of ApplySketchKey for the whole record. The colour table is the one value not
// stored in the record; it leaves through the last parameter, which may be null.
void ApplyGlobalKey(const Triple& t, Prefs* prefs, MemRef* colorTable) {
  // Holds an unsigned 16-bit value to an upper limit: with a limit of 2, a stored 7 becomes 2.
  const auto u16 = [&t](int32_t* field, int32_t limit) {
    if (t.size != 2) return;
    const int32_t value = GetU16(t.data);
    *field = value > limit ? limit : value;
  };
  // Checks the size only; the number is taken as it stands.
  const auto s32 = [&t](int32_t* field) {
    if (t.size == 4) *field = GetS32(t.data);
  };
  switch (t.key) {
    case kKeyAdaptiveIdle: TakeFlag(t, &prefs->backgroundSlowdown); break;
    case kKeyExportArrowheads: TakeFlag(t, &prefs->exportArrowheads); break;
    case kKeyEncodingOverride: TakeFlag(t, &prefs->encodingOverride); break;
    case kKeyDoubleClickDeselection: TakeFlag(t, &prefs->doubleClickDeselection); break;
    case kKeyFrameNewInteriors: TakeFlag(t, &prefs->newPolygonBoundary); break;
    case kKeyBitmapOnly: TakeFlag(t, &prefs->bitmapOnly); break;
    case kKeyInkWidth: TakeFlag(t, &prefs->inkWidth); break;
    case kKeyMediumSpeed:
      if (t.size == 8) {
        double stored;
        Arch_ExternalToInternalFloats(&stored, t.data, 1);
        // Motions divide by it and convert it to pixels: only a real positive speed is taken.
        if (std::isfinite(stored) && stored > 0) prefs->motionSpeedUnit = stored * kSpeedFromFile;
      }
      break;
    case kKeyResolution:
      if (t.size == 2) {
        // 0 or less makes pixels per unit 0 and a later division by it; absurd values
        // overflow coordinates. Both leave the resolution as it is.
        const int32_t resolution = GetS16(t.data);
        // The two fields are set together: the saver writes the saved resolution, while the print
        // scaling divides by the screen resolution.
        if (resolution >= kResolutionMin && resolution <= kResolutionMax) {
          prefs->savedResolution = resolution;
          prefs->screenResolution = resolution;
        }
      }
      break;
    case kKeyLocusSamples: s32(&prefs->locusSamples); break;
    case kKeyPlotSamples: s32(&prefs->plotSamples); break;
    case kKeyMaxSamples:
      if (t.size == 4) {
        const int32_t samples = GetS32(t.data);
        prefs->maxSamples = samples > kMaxSamplesLimit ? kMaxSamplesLimit : samples;
      }
      break;
    case kKeyIterationSamples:
      if (t.size == 4) {
        const int32_t samples = GetS32(t.data);
        // A stored 2 becomes 5 and a stored 1000000 becomes 400000.
        prefs->iterationSamples = samples < kIterationSamplesMin      ? kIterationSamplesMin
                                  : samples > kIterationSamplesLimit ? kIterationSamplesLimit
                                                                     : samples;
      }
      break;
    case kKeyLaunchCount: s32(&prefs->launchCount); break;
    case kKeyReservedText1: CopyText(t, prefs->reservedText1, kPrefsReservedTextBytes); break;
    case kKeyReservedText2: CopyText(t, prefs->reservedText2, kPrefsReservedTextBytes); break;
    case kKeyToolFolder: CopyText(t, prefs->toolFolder, kPrefsToolFolderBytes); break;
    case kKeyColorMenuTable:
      // The table opens with its entry count, followed by 4 bytes for each entry, so 3 entries
      // need 16 bytes. The sum is made in 64 bits because a count of 0x40000000 would wrap to 0 in
      // 32 and pass the test.
      if (t.size >= 4 && 4 + 4 * static_cast<uint64_t>(static_cast<uint32_t>(GetS32(t.data))) <= t.size) {
        const MemRef table = Color_InternalizeColorTable(t.data);
        // A caller that gave a pointer takes over the block; without one it is disposed of here,
        // as nobody else would hold it.
        if (colorTable) {
          *colorTable = table;
        } else if (table) {
          GMem_DisposeHandle(table);
        }
      }
      break;
    case kKeyBitmapScale:
      if (t.size == 2) {
        const int32_t scale = GetU16(t.data);
        // Only these four scales are taken. Any other number, 3 for instance, leaves the current
        // scale.
        if (scale == 1 || scale == 2 || scale == 4 || scale == 8) prefs->bitmapScale = scale;
      }
      break;
    case kKeyOldDocumentEncoding:
      // An encoding this system cannot convert is ignored, so the one already set stays in use.
      if (t.size == 4 && OS_TextConvert_IsLocallySupportedEncoding(GetS32(t.data)))
        prefs->oldDocumentEncoding = GetS32(t.data);
      break;
    case kKeyPictureColor:
      if (t.size == 4) OS_ColorFromExternal(&prefs->pictureColor, t.data);
      break;
    case kKeyOldDocumentOpacity:
      // Zero is ignored here and leaves the current opacity. A stored 32768 gives about 0.5.
      if (t.size == 2 && GetU16(t.data) > 0) prefs->oldDocumentOpacity = static_cast<float>(GetU16(t.data) / kOpacityScale);
      break;
    case kKeyNewPolygonOpacity:
      // Unlike the opacity for old documents, 0 is an accepted value here.
      if (t.size == 2) prefs->newPolygonOpacity = static_cast<float>(GetU16(t.data) / kOpacityScale);
      break;
    case kKeyMagnetism:
      if (t.size == 2) {
        const int32_t magnetism = GetS16(t.data);
        // The value is read as signed so that -1 is raised to 1; read as unsigned it would be
        // 65535 and end up at 9.
        prefs->selectionMagnetism = magnetism < kMagnetismMin ? kMagnetismMin
                                    : magnetism > kMagnetismMax ? kMagnetismMax
                                                                : magnetism;
      }
      break;
    case kKeyPictureBackEnd:
      if (t.size == 2 && GetU16(t.data) <= 2) prefs->pictureBackEnd = GetU16(t.data);
      break;
    case kKeyBalloonContent: u16(&prefs->balloonContent, 2); break;
    case kKeyInkMode: u16(&prefs->inkMode, 2); break;
    case kKeyButtonFlags:
      // Read as signed to mirror the writer, which stores the low 16 bits of the field.
      if (t.size == 2) prefs->buttonFlags = GetS16(t.data);
      break;
    default: break;  // the header and unknown global keys are skipped
  }
}

// ---- writing

int32_t WriteU16(StreamID stream, uint32_t key, uint32_t value) {
  uint8_t data[2];
  PutU16(data, value);
  return StreamWriteTriple(stream, sizeof data, key, data);
}
// Any non-zero field is written as 1, the form TakeFlag gives back.
int32_t WriteFlag(StreamID stream, uint32_t key, int32_t flag) { return WriteU16(stream, key, flag ? 1 : 0); }
int32_t WriteS32(StreamID stream, uint32_t key, int32_t value) {
  uint8_t data[4];
  PutS32(data, value);
  return StreamWriteTriple(stream, sizeof data, key, data);
}
// Turns an opacity into 0-65535, dropping the fraction: 0.5 becomes 32767. NaN and values outside
// 0-1 are dealt with before the cast, because converting a double that does not fit an unsigned
// integer is undefined.
uint32_t OpacityToFile(float opacity) {
  const double scaled = static_cast<double>(opacity) * kOpacityScale;
  if (std::isnan(scaled) || scaled <= 0) return 0;
  return scaled >= kOpacityScale ? 65535 : static_cast<uint32_t>(scaled);
}
// The search is bounded by the field, so a text without a closing zero counts as one byte less
// than the capacity instead of being read past its end.
uint32_t TextLength(const char* text, uint32_t capacity) {
  const void* end = std::memchr(text, 0, capacity);
  return end ? static_cast<uint32_t>(static_cast<const char*>(end) - text) : capacity - 1;
}

// One text style's triple; a style whose padded font record is too long is left out.
int32_t WriteTextStyle(StreamID stream, int32_t index, const MFS_Style& style) {
  const ArchiveVersionInfo version = FontRecordVersion();
  // With no buffer the call only measures; the same call below, given one, writes the record.
  const int32_t recordBytes = OS_ExternalizeFontData_NumBytes(nullptr, style.attr[kMFSStyle_Font], &version);
  // Rounded up to an even length: 13 bytes become 14.
  const uint32_t padded = (static_cast<uint32_t>(recordBytes) + 1) & ~1u;
  // The 0 lets the caller go on to the remaining styles, since a record that cannot be stored is
  // no stream error. Padded lengths are even, so 246 is the longest that is written.
  if (recordBytes < 0 || padded >= kStyleRecordLimit) return 0;
  // The zeroes supply the unused pair, the padding byte and the closing bytes, none of which is
  // written explicitly.
  uint8_t data[kStyleFixedBytes + kStyleRecordLimit] = {};
  PutU16(data, static_cast<uint32_t>(index));
  for (int32_t i = 0; i < kStyleAttributesStored; ++i) PutU16(data + 4 + 2 * i, static_cast<uint16_t>(style.attr[i]));
  if (recordBytes) OS_ExternalizeFontData_NumBytes(data + kStyleRecordOffset, style.attr[kMFSStyle_Font], &version);
  // ApplySketchKey recovers the padded record length by subtracting the same 28 from this size.
  return StreamWriteTriple(stream, kStyleFixedBytes + padded, kKeyTextStyle, data);
}

}  // namespace

int32_t PrefsIO_ReadSketchPreferenceKey(StreamID stream, SketchPrefs* prefs) {
  Triple t;
  if (const int32_t result = ReadTriple(stream, &t)) return result;
  // The check comes after the read, so the offending triple is already consumed. The preferences
  // are left unchanged.
  if (t.key < kPrefsSketchKeyFirst || t.key > kPrefsSketchKeyLast) {
    Porvane_Assert(0, 1, "PrefsIO_ReadSketchPreferenceKey() handed a key out of range.");
    return kPrefsKeyOutOfRange;
  }
  ApplySketchKey(t, prefs);
  return 0;
}

int32_t PrefsIO_ReadGlobalPreferenceKey(StreamID stream, Prefs* prefs, MemRef* colorTable) {
  Triple t;
  if (const int32_t result = ReadTriple(stream, &t)) return result;
  // As for the sketch keys, the triple has been consumed by now; the record and the caller's table
  // pointer stay untouched.
  if (t.key < kPrefsGlobalKeyFirst || t.key > kPrefsGlobalKeyLast) {
    Porvane_Assert(0, 1, "PrefsIO_ReadGlobalPreferenceKey() handed a key out of range.");
    return kPrefsKeyOutOfRange;
  }
  ApplyGlobalKey(t, prefs, colorTable);
  return 0;
}

int32_t PrefsIO_WriteSketchPreferences(StreamID stream, const SketchPrefs* prefs) {
  int32_t result = 0;
  // Keeps the first error and tells whether to go on. Its argument is a write that has already
  // happened by the time it runs, so it is the early return at each call that stops further
  // writing.
  const auto run = [&result](int32_t code) {
    if (!result) result = code;
    return result == 0;
  };
  if (!run(WriteFlag(stream, kKeyLabelMeasured, prefs->labelMeasuredObjects))) return result;
  if (!run(WriteFlag(stream, kKeyLabelNewPoints, prefs->labelNewPoints))) return result;
  if (!run(WriteFlag(stream, kKeyTextPalette, prefs->textPalette))) return result;
  if (!run(WriteFlag(stream, kKeyItalicLabels, prefs->italicLabels))) return result;
  if (!run(WriteFlag(stream, kKeyYEqualsFunctions, prefs->yEqualsFunctions))) return result;
  if (!run(WriteFlag(stream, kKeyParameterEditBoxes, prefs->parameterEditBoxes))) return result;
  // Each colour travels with its slot number, so the reader does not depend on their order and a
  // damaged triple costs one colour only.
  for (int32_t slot = 0; slot < kSketchColorSlots; ++slot) {
    uint8_t data[6];
    PutU16(data, static_cast<uint32_t>(slot));
    OS_ColorToExternal(data + 2, prefs->colors[slot]);
    if (!run(StreamWriteTriple(stream, sizeof data, kKeyColor, data))) return result;
  }
  // A negative fading goes out as 0 rather than as its 16-bit pattern.
  const int32_t fading = prefs->traceFading < 0 ? 0 : prefs->traceFading;
  if (!run(WriteU16(stream, kKeyTraceFading, static_cast<uint32_t>(fading)))) return result;
  if (!run(WriteFlag(stream, kKeyUpdateColors, prefs->updateColors))) return result;
  if (!run(WriteFlag(stream, kKeyRandomInteriors, prefs->randomInteriors))) return result;
  if (!run(WriteFlag(stream, kKeyUpdateStyles, prefs->updateStyles))) return result;
  // The entry goes into the high byte: entry 2 with 4 places is 0x0204, the layout ApplySketchKey
  // takes apart.
  for (int32_t entry = 0; entry < 3; ++entry)
    if (!run(WriteU16(stream, kKeyPrecision, static_cast<uint32_t>(entry << 8 | (prefs->precision[entry] & 0xFF)))))
      return result;
  if (!run(WriteU16(stream, kKeyDistanceUnit, static_cast<uint32_t>(prefs->distanceUnit)))) return result;
  if (!run(WriteU16(stream, kKeyAngleUnit, static_cast<uint32_t>(prefs->angleUnit)))) return result;
  // A style left out for its long font record returns 0 and does not end the loop.
  for (int32_t i = 0; i < kTextTypeStyleCount; ++i)
    if (!run(WriteTextStyle(stream, i, prefs->textStyles[i]))) return result;
  return result;
}

int32_t SaveAllNonSketchPreferencesToStream(StreamID stream, const Prefs* prefs) {
  int32_t result = 0;
  // The same first-error rule as in the sketch writer.
  const auto run = [&result](int32_t code) {
    if (!result) result = code;
    return result == 0;
  };
  if (!run(WriteFlag(stream, kKeyAdaptiveIdle, prefs->backgroundSlowdown))) return result;
  uint8_t speed[8];
  const double stored = prefs->motionSpeedUnit * kSpeedToFile;
  Arch_InternalToExternalFloats(speed, &stored, 1);
  if (!run(StreamWriteTriple(stream, sizeof speed, kKeyMediumSpeed, speed))) return result;
  if (!run(WriteU16(stream, kKeyResolution, static_cast<uint32_t>(prefs->savedResolution)))) return result;
  if (!run(WriteS32(stream, kKeyLocusSamples, prefs->locusSamples))) return result;
  if (!run(WriteS32(stream, kKeyPlotSamples, prefs->plotSamples))) return result;
  if (!run(WriteS32(stream, kKeyMaxSamples, prefs->maxSamples))) return result;
  if (!run(WriteS32(stream, kKeyIterationSamples, prefs->iterationSamples))) return result;
  if (!run(WriteS32(stream, kKeyLaunchCount, prefs->launchCount))) return result;
  // The reserved texts are written at their full field size, including whatever follows their
  // closing zero, unlike the tool folder at the end.
  if (!run(StreamWriteTriple(stream, kPrefsReservedTextBytes, kKeyReservedText1, prefs->reservedText1))) return result;
  if (!run(StreamWriteTriple(stream, kPrefsReservedTextBytes, kKeyReservedText2, prefs->reservedText2))) return result;
  // With no table installed the key is simply absent, and a later load then leaves the table
  // alone.
  if (const MemRef table = OS_GetDocumentColorTable()) {
    // The first call measures and the second fills the block allocated to that size.
    const uint32_t size = Color_ExternalizeColorTable_UTIL(table, nullptr);
    const MemRef external = GMem_NewHandle(size, 0, "SaveAllNonSketchPreferencesToStream: Externalized color table", 0);
    if (external) {
      Color_ExternalizeColorTable_UTIL(table, GMem_Ptr<uint8_t>(external));
      const int32_t code = StreamWriteTriple(stream, size, kKeyColorMenuTable, GMem_Ptr<uint8_t>(external));
      // The block is released before the result is looked at, so the early return on a failed
      // write does not leak it.
      GMem_DisposeHandle(external);
      if (!run(code)) return result;
    }
  }
  if (!run(WriteFlag(stream, kKeyExportArrowheads, prefs->exportArrowheads))) return result;
  if (!run(WriteU16(stream, kKeyBitmapScale, static_cast<uint32_t>(prefs->bitmapScale)))) return result;
  if (!run(WriteS32(stream, kKeyOldDocumentEncoding, prefs->oldDocumentEncoding))) return result;
  if (!run(WriteFlag(stream, kKeyEncodingOverride, prefs->encodingOverride))) return result;
  uint8_t color[4];
  OS_ColorToExternal(color, prefs->pictureColor);
  if (!run(StreamWriteTriple(stream, sizeof color, kKeyPictureColor, color))) return result;
  if (!run(WriteU16(stream, kKeyOldDocumentOpacity, OpacityToFile(prefs->oldDocumentOpacity)))) return result;
  if (!run(WriteFlag(stream, kKeyDoubleClickDeselection, prefs->doubleClickDeselection))) return result;
  if (!run(WriteU16(stream, kKeyMagnetism, static_cast<uint32_t>(prefs->selectionMagnetism)))) return result;
  if (!run(WriteU16(stream, kKeyPictureBackEnd, static_cast<uint32_t>(prefs->pictureBackEnd)))) return result;
  if (!run(WriteU16(stream, kKeyBitmapOnly, static_cast<uint32_t>(prefs->bitmapOnly)))) return result;
  if (!run(WriteFlag(stream, kKeyFrameNewInteriors, prefs->newPolygonBoundary))) return result;
  if (!run(WriteU16(stream, kKeyBalloonContent, static_cast<uint32_t>(prefs->balloonContent)))) return result;
  if (!run(WriteU16(stream, kKeyButtonFlags, static_cast<uint16_t>(prefs->buttonFlags)))) return result;
  if (!run(WriteU16(stream, kKeyNewPolygonOpacity, OpacityToFile(prefs->newPolygonOpacity)))) return result;
  if (!run(WriteU16(stream, kKeyInkMode, static_cast<uint32_t>(prefs->inkMode)))) return result;
  if (!run(WriteU16(stream, kKeyInkWidth, static_cast<uint32_t>(prefs->inkWidth)))) return result;
  // The closing zero is not stored. An empty folder becomes a triple of size 0 with null data,
  // which CopyText reads back as an empty text.
  const uint32_t folder = TextLength(prefs->toolFolder, kPrefsToolFolderBytes);
  run(StreamWriteTriple(stream, folder, kKeyToolFolder, folder ? prefs->toolFolder : nullptr));
  return result;
}

void PrefsIO_ReadPreferencesFile() {
  char16_t path[kOSMaxPath] = {};
  OS_GetPreferencesPath(path);
  StreamID stream = 0;
  // Without an openable file the preferences keep the values they have, and nothing is validated.
  if (StreamOpenFile(path, &stream) || !stream) return;
  bool readSomething = false;
  // Peeking leaves the header in the stream. The first round of the loop then reads it as an
  // ordinary global key, and ApplyGlobalKey skips it because it has no case for it.
  if (StreamPeekTripleKey(stream) == kPrefsFileKey) {
    for (;;) {
      const uint32_t key = StreamPeekTripleKey(stream);
      int32_t result;
      // The range of the next key decides which reader gets the triple, so sketch and global keys
      // may come in any order.
      if (key >= kPrefsSketchKeyFirst && key <= kPrefsSketchKeyLast) {
        result = PrefsIO_ReadSketchPreferenceKey(stream, &gPrefs.sketch);
      } else if (key >= kPrefsGlobalKeyFirst && key <= kPrefsGlobalKeyLast + 1) {
        // Starts as null for each triple, so a table is installed only in the round that read one
        // and no earlier table is installed twice.
        MemRef table = kNullMemRef;
        result = PrefsIO_ReadGlobalPreferenceKey(stream, &gPrefs, &table);
        if (table) OS_SetDocumentColorTable(table);
      } else {
        break;  // the end, a stream error, or a key no preferences file holds
      }
      // Everything applied before the failing triple is kept.
      if (result) break;
      readSomething = true;
    }
  }
  StreamClose(stream, nullptr);
  // Validation waits until the last triple, when values that arrived separately can be looked at
  // together. The header counts as something read, so a file holding nothing else is validated
  // too.
  if (readSomething) Prefs_ValidateAlteredPrefs(&gPrefs);
}

int PrefsIO_WritePreferencesFile() {
  char16_t path[kOSMaxPath] = {};
  OS_GetPreferencesPath(path);
  char16_t temporary[kOSMaxPath] = {};
  StreamID stream = 0;
  // Nothing has been written to the old file at this point, so giving up here leaves it in place.
  if (StreamCreateReplacementFile(path, temporary, &stream) || !stream) return 0;
  // The header must be the first triple, because the reader ignores a file that begins with any
  // other key.
  int32_t result = StreamWriteTriple(stream, 0, kPrefsFileKey, nullptr);
  if (!result) result = PrefsIO_WriteSketchPreferences(stream, &gPrefs.sketch);
  if (!result) result = SaveAllNonSketchPreferencesToStream(stream, &gPrefs);
  // The stream is closed whether or not the writes succeeded, before the file is moved or deleted.
  // A failing close counts as a failed save, but an earlier error is not overwritten by it.
  const int32_t closing = StreamClose(stream, nullptr);
  if (!result) result = closing;
  // The old file is replaced only after every write and the close succeeded; the result is 1 only
  // if the replacement succeeds as well.
  if (!result) return OS_ReplaceFileWithTemporary(path, temporary) == 0;
  // After an error the incomplete temporary file is removed and the old preferences remain.
  StreamDeleteFile(temporary);
  return 0;
}
