// The preference record and its file: factory values, what each key takes from a file and
// what it refuses, the writing order and the round trip, and a damaged or unwritable file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/color_tables.h"
#include "books/prefs.h"
#include "books/prefs_io.h"
#include "porvane/os_services.h"
#include "porvane/text/utf8.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// The platform hands the path out as UTF-16. It is measured up to its terminator, converted to
// UTF-8, and returned as a string that ends at the first zero byte, so the conversion has to leave
// the buffer terminated.
std::string PrefsPath() {
  // Filled with zeros so that the length loop below finds an end even where nothing was written.
  char16_t wide[kOSMaxPath] = {};
  OS_GetPreferencesPath(wide);
  size_t n = 0;
  while (wide[n]) ++n;
  char path[1024];
  Porv_UTF16ToUTF8(wide, n, path, sizeof path);
  return path;
}

// Puts the lowest byte first, whatever the machine's own order: LE(0x0105, 2) gives the bytes 05
// 01. At most 4 bytes may be asked for, because shifting a 32-bit value by 32 is undefined.
std::string LE(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  return s;
}
// Bits above the low 16 are dropped. A negative 16-bit value is passed as its bit pattern: 0xFFF6
// is stored as F6 FF, which reads back as -10 when taken as signed.
std::string U16(uint32_t v) { return LE(v, 2); }
std::string S32(int32_t v) { return LE(static_cast<uint32_t>(v), 4); }

// One triple as the file holds it, its data padded to an even length.
std::string Triple(uint32_t key, const std::string& data) {
  // The size field counts the data without its padding: "abc" is stored with size 3 but takes 8 +
  // 4 bytes in the file. A reader has to add the odd byte itself, as ParseFile does.
  std::string t = LE(static_cast<uint32_t>(data.size()), 4) + LE(key, 4) + data;
  if (data.size() % 2) t.push_back('\0');
  return t;
}
// A triple without data, so 8 bytes long. It must come first in a file, or the reader takes
// nothing from what follows.
const std::string kHeader = Triple(kPrefsFileKey, "");

std::string DoubleBytes(double v) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &v, 8);  // the machine is little-endian, as the file is
  return s;
}

// Replaces whatever an earlier case left. The stream is flushed and closed as it goes out of
// scope, so the whole file is on disk before the reader opens it.
void WriteFile(const std::string& bytes) {
  std::ofstream out(PrefsPath(), std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The keys of a written file in order, and the data of each.
struct FileTriple {
  uint32_t key;
  std::string data;
};
// Walks the triples by their own sizes and so checks the framing of the writer's output as well as
// splitting it. A triple with 2 bytes of data moves the position on by 10, one with 3 bytes by 12.
std::vector<FileTriple> ParseFile(const std::string& bytes) {
  std::vector<FileTriple> triples;
  size_t at = 0;
  // Needs a full 8 bytes for size and key, which keeps both copies below inside the string.
  while (at + 8 <= bytes.size()) {
    uint32_t size, key;
    std::memcpy(&size, bytes.data() + at, 4);
    std::memcpy(&key, bytes.data() + at + 4, 4);
    triples.push_back({key, bytes.substr(at + 8, size)});
    at += 8 + size + (size % 2);
  }
  // The position falls short of the end if stray bytes remain, and passes it if the last size
  // claims more data than there is.
  EXPECT_EQ(at, bytes.size());
  return triples;
}

// The record that tests start from and compare with. The argument 1 asks for the full reset, which
// also clears the launch count and the reserved texts.
Prefs Factory() {
  Prefs prefs;
  // Padding between fields and the unused tails of text buffers are zeroed too. The tests compare
  // whole records with memcmp, which would otherwise see leftover stack bytes there.
  std::memset(&prefs, 0, sizeof prefs);
  Prefs_SetToFactoryDefaults(&prefs, 1);
  return prefs;
}

// The reader and writer work on the global gPrefs and on one file at a fixed path. The fixture
// therefore saves the record before a test, puts it back afterwards and removes the file, so that
// no test sees the values of another.
class PrefsFileTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    saved_ = gPrefs;
  }
  void TearDown() override {
    gPrefs = saved_;
    // The result is ignored because a test may have removed the file itself.
    std::remove(PrefsPath().c_str());
    CoreTest::TearDown();
  }
  // gPrefs from the factory values overlaid by the file.
  static void ReadFile(const std::string& bytes) {
    WriteFile(bytes);
    // The reset is needed before each read, since the reader changes just the fields whose keys it
    // accepts. Without it, a value taken in one case would still stand in the next and hide a
    // refusal.
    gPrefs = Factory();
    PrefsIO_ReadPreferencesFile();
  }
  Prefs saved_;
};

// Compares the whole record rather than single fields, so that a change anywhere in it shows up.
TEST_F(PrefsFileTest, HeaderOnlyMissingOrHeaderlessFilesLeaveTheFactoryValues) {
  const Prefs factory = Factory();
  // The third file starts with an ordinary triple instead of the header. Neither that triple nor
  // the one after the late header is taken, so the magnetism does not become 5.
  for (const std::string& bytes : {kHeader, std::string(), Triple(20026, U16(5)) + kHeader + Triple(20026, U16(5))}) {
    ReadFile(bytes);
    // The byte count tells the cases apart in a failure message: 8, 0 and 28.
    EXPECT_EQ(std::memcmp(&gPrefs, &factory, sizeof factory), 0) << bytes.size();
  }
  // ReadFile creates a file each time, so the case of a missing one has to remove it and call the
  // reader directly.
  std::remove(PrefsPath().c_str());
  gPrefs = factory;
  PrefsIO_ReadPreferencesFile();
  EXPECT_EQ(std::memcmp(&gPrefs, &factory, sizeof factory), 0);
}

TEST_F(PrefsFileTest, FactoryValues) {
  const Prefs p = Factory();
  EXPECT_EQ(p.sketch.labelMeasuredObjects, 1);
  EXPECT_EQ(p.sketch.labelNewPoints, 0);
  EXPECT_EQ(p.sketch.traceFading, 0);
  EXPECT_EQ(p.sketch.distanceUnit, kDistanceUnit_Centimeters);
  EXPECT_EQ(p.sketch.colors[12], 0x606060u);
  EXPECT_EQ(p.sketch.colors[13], 0x404040u);
  // Labels: bold 24; captions: 16, not bold.
  EXPECT_EQ(p.sketch.textStyles[0].attr[kMFSStyle_Weight], 2);
  EXPECT_EQ(p.sketch.textStyles[0].attr[kMFSStyle_Size], 24);
  EXPECT_EQ(p.sketch.textStyles[1].attr[kMFSStyle_Weight], 1);
  EXPECT_EQ(p.sketch.textStyles[1].attr[kMFSStyle_Size], 16);
  // This is the value in memory; the file holds 0.6 for the same speed, as the reading and writing
  // tests below show.
  EXPECT_DOUBLE_EQ(p.motionSpeedUnit, 1.188);
  EXPECT_EQ(p.locusSamples, 500);
  EXPECT_EQ(p.plotSamples, 750);
  EXPECT_EQ(p.maxSamples, 250000);
  EXPECT_EQ(p.iterationSamples, 100000);
  EXPECT_EQ(p.exportArrowheads, 1);
  EXPECT_EQ(p.inkMode, 2);
  EXPECT_EQ(p.buttonFlags, 3);
  EXPECT_EQ(p.pictureColor, 0xFFFFFFu);
  EXPECT_FLOAT_EQ(p.oldDocumentOpacity, 0.75f);
  EXPECT_EQ(p.savedResolution, p.screenResolution);
  EXPECT_DOUBLE_EQ(p.pixelsPerUnit[kDistanceUnit_Inches], p.screenResolution);
  // An inch is 2.54 cm, so a screen of 100 pixels per inch would have about 39.37 pixels per
  // centimetre.
  EXPECT_DOUBLE_EQ(p.pixelsPerUnit[kDistanceUnit_Centimeters], p.screenResolution / 2.54);
}

// Changes one ordinary field along with the fields that must survive. The sample count going from
// 30 back to 500 proves that the partial reset did run and did not simply leave the record alone.
TEST_F(PrefsFileTest, APartialResetKeepsTheLaunchCountAndReservedTexts) {
  Prefs p = Factory();
  p.launchCount = 7;
  std::strcpy(p.reservedText1, "kept");
  p.locusSamples = 30;
  Prefs_SetToFactoryDefaults(&p, 0);
  EXPECT_EQ(p.launchCount, 7);
  EXPECT_STREQ(p.reservedText1, "kept");
  EXPECT_EQ(p.locusSamples, 500);
  Prefs_SetToFactoryDefaults(&p, 1);
  EXPECT_EQ(p.launchCount, 0);
  EXPECT_STREQ(p.reservedText1, "");
}

// A table of small files. Each case is read into a fresh factory record, so the cases do not
// depend on one another, while the triples inside one case are read in order and can build on or
// override each other.
TEST_F(PrefsFileTest, EachKeyTakesOnlyWhatItsRulesAllow) {
  // Longer than the tool folder may be, to show that the text is cut instead of refused.
  const std::string long3000(3000, 'x');
  // "Face!" with no terminator inside the record; the 4 closing bytes are not zero either.
  const std::string unterminated = U16(1) + U16(0) + std::string(20, '\1') + std::string("\0\0Face!", 7) + std::string(4, '\7');
  struct Case {
    const char* name;
    std::string triples;
    std::function<void(const Prefs&)> check;
  };
  // Captured by reference in several checks, so it has to be declared before the table and live as
  // long as it.
  const Prefs f = Factory();
  const Case cases[] = {
      {"speed 0.6 reads 1.188", Triple(20003, DoubleBytes(0.6)),
       [](const Prefs& p) { EXPECT_DOUBLE_EQ(p.motionSpeedUnit, 1.188); }},
      {"a speed that is not a positive number is skipped", Triple(20003, DoubleBytes(-1)) + Triple(20003, DoubleBytes(NAN)),
       [](const Prefs& p) { EXPECT_DOUBLE_EQ(p.motionSpeedUnit, 1.188); }},
      {"samples 10 900000 5 give 22 22 22", Triple(20006, S32(10)) + Triple(20007, S32(900000)) + Triple(20008, S32(5)),
       [](const Prefs& p) {
         // The locus count 10 and the maximum 5 are both raised to 22, and the plot count 900000
         // comes down to that same maximum. The maximum is read last here, so the plot count
         // cannot be held to its final value before that.
         EXPECT_EQ(p.locusSamples, 22);
         EXPECT_EQ(p.plotSamples, 22);
         EXPECT_EQ(p.maxSamples, 22);
       }},
      {"huge sample limits are held", Triple(20008, S32(2000000000)) + Triple(20018, S32(2000000000)),
       [](const Prefs& p) {
         // The factory values are 250000 and 100000. Ending at 500000 and 400000 shows that a
         // value that is too large is cut to the limit and not skipped.
         EXPECT_EQ(p.maxSamples, 500000);
         EXPECT_EQ(p.iterationSamples, 400000);
       }},
      {"magnetism 0 gives 1", Triple(20026, U16(0)), [](const Prefs& p) { EXPECT_EQ(p.selectionMagnetism, 1); }},
      {"magnetism 40 gives 9", Triple(20026, U16(40)), [](const Prefs& p) { EXPECT_EQ(p.selectionMagnetism, 9); }},
      {"old opacity 0 is ignored, new opacity 0 is taken", Triple(20024, U16(0)) + Triple(20033, U16(0)),
       [](const Prefs& p) {
         // The two opacity keys treat zero differently: key 20024 leaves its field at 0.75, while
         // key 20033 accepts 0 as a real value.
         EXPECT_FLOAT_EQ(p.oldDocumentOpacity, 0.75f);
         EXPECT_FLOAT_EQ(p.newPolygonOpacity, 0.0f);
       }},
      {"precision 0x0105 sets angles to 5, 0x0305 is ignored, 0x0009 is held to 5",
       Triple(10040, U16(0x0105)) + Triple(10040, U16(0x0305)) + Triple(10040, U16(0x0009)),
       [](const Prefs& p) {
         // The high byte chooses the slot and the low byte gives the digits. 0x0105 puts 5 in slot
         // 1, 0x0305 names a slot past the three there are, and 0x0009 puts 9, held to 5, in slot
         // 0. Slot 2 is not addressed and keeps its factory value 2.
         EXPECT_EQ(p.sketch.precision[0], 5);
         EXPECT_EQ(p.sketch.precision[1], 5);
         EXPECT_EQ(p.sketch.precision[2], 2);
       }},
      {"a 3000-byte tool folder keeps 2047 bytes", Triple(20036, long3000),
       [](const Prefs& p) {
         // The length can be measured only because the cut text is still terminated after its 2047
         // bytes.
         EXPECT_EQ(std::strlen(p.toolFolder), 2047u);
         EXPECT_EQ(p.toolFolder[0], 'x');
       }},
      {"resolution 0, negative or absurd is skipped",
       Triple(20004, U16(0)) + Triple(20004, U16(0xFFF6)) + Triple(20004, U16(30000)),
       [&f](const Prefs& p) {
         // 0xFFF6 is -10 as a signed 16-bit number. The pixels per unit are checked too, since
         // they derive from the resolution and must not move when it is refused.
         EXPECT_EQ(p.screenResolution, f.screenResolution);
         EXPECT_DOUBLE_EQ(p.pixelsPerUnit[2], f.pixelsPerUnit[2]);
       }},
      {"resolution 150 takes effect at once", Triple(20004, U16(150)),
       [](const Prefs& p) {
         // One key sets both resolutions and renews the values derived from them: 150 / 2.54 is
         // about 59.06 pixels per centimetre.
         EXPECT_EQ(p.savedResolution, 150);
         EXPECT_EQ(p.screenResolution, 150);
         EXPECT_DOUBLE_EQ(p.pixelsPerUnit[1], 150 / 2.54);
       }},
      {"bitmap scale 3 and back end 7 are skipped, 4 and 2 taken",
       Triple(20016, U16(3)) + Triple(20027, U16(7)) + Triple(20016, U16(4)) + Triple(20027, U16(2)) +
           Triple(20016, U16(6)) + Triple(20027, U16(3)),
       [](const Prefs& p) {
         // Refused values stand both before and after the accepted ones, so a refusal neither
         // blocks a later good value nor overwrites an earlier one.
         EXPECT_EQ(p.bitmapScale, 4);
         EXPECT_EQ(p.pictureBackEnd, 2);
       }},
      {"flags and clamps", Triple(10003, U16(7)) + Triple(20028, U16(9)) + Triple(20030, U16(5)) + Triple(10021, U16(40)),
       [](const Prefs& p) {
         // Flags turn any nonzero number into 1, here 7 and 9. The other two are held to their
         // upper ends: 5 becomes 2 and 40 becomes 16.
         EXPECT_EQ(p.sketch.labelNewPoints, 1);
         EXPECT_EQ(p.bitmapOnly, 1);
         EXPECT_EQ(p.balloonContent, 2);
         EXPECT_EQ(p.sketch.traceFading, 16);
       }},
      {"wrong sizes and unknown keys are skipped",
       Triple(10003, S32(1)) + Triple(20026, S32(5)) + Triple(20005, S32(1)) + Triple(10099, "abc") +
           Triple(10020, U16(15) + std::string("\1\2\3\0", 4)) + Triple(10041, U16(3)),
       [&f](const Prefs& p) {
         // The sizes matter even where the number would fit: the first two bytes of S32(5) read as
         // 5, so a reader that ignored the size would set the magnetism to 5 instead of leaving 2.
         // Colour slot 15 is one past the last of fifteen.
         EXPECT_EQ(p.sketch.labelNewPoints, 0);
         EXPECT_EQ(p.selectionMagnetism, 2);
         EXPECT_EQ(p.sketch.distanceUnit, f.sketch.distanceUnit);
       }},
      {"a colour slot", Triple(10020, U16(3) + std::string("\x11\x22\x33\0", 4)),
       [](const Prefs& p) { EXPECT_EQ(p.sketch.colors[3], 0x332211u); }},
      {"a style whose font record runs past its triple is skipped", Triple(10044, unterminated),
       [&f](const Prefs& p) {
         // The whole style is compared, so the triple has to be checked before any part of it
         // reaches the record.
         EXPECT_EQ(std::memcmp(&p.sketch.textStyles[1], &f.sketch.textStyles[1], sizeof(MFS_Style)), 0);
       }},
      {"a style without a font record takes the default font",
       Triple(10044, U16(2) + U16(0) + U16(5) + U16(30) + std::string(16, '\0') + std::string(4, '\0')),
       [](const Prefs& p) {
         // The triple is accepted as a whole: its size 30 is kept, and the font alone is replaced,
         // by 1.
         EXPECT_EQ(p.sketch.textStyles[2].attr[kMFSStyle_Font], 1);
         EXPECT_EQ(p.sketch.textStyles[2].attr[kMFSStyle_Size], 30);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadFile(kHeader + c.triples);
    c.check(gPrefs);
  }
}

TEST_F(PrefsFileTest, ReadingStopsAtAnOutOfRangeKeyOrADamagedTripleKeepingWhatCameBefore) {
  // The key 21000 ends the reading, so the sample count 40 behind it is not taken and stays at
  // 500, while the magnetism before it stands.
  ReadFile(kHeader + Triple(20026, U16(5)) + Triple(21000, U16(0)) + Triple(20006, S32(40)));
  EXPECT_EQ(gPrefs.selectionMagnetism, 5);
  EXPECT_EQ(gPrefs.locusSamples, 500);
  const auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].message.find("handed a key out of range"), std::string::npos);

  // A key outside both ranges ends reading silently; so does a triple cut short.
  ReadFile(kHeader + Triple(20026, U16(5)) + Triple(30000, "") + Triple(20006, S32(40)));
  EXPECT_EQ(gPrefs.locusSamples, 500);
  // The header is 8 bytes, the magnetism triple 10 and the sample triple 12, 30 in all.
  const std::string whole = kHeader + Triple(20026, U16(9)) + Triple(20006, S32(40));
  // Tries each length from 8 to 29, so the sample triple is never complete.
  for (size_t cut = kHeader.size(); cut < whole.size(); ++cut) {
    ReadFile(whole.substr(0, cut));
    // From 18 bytes on the magnetism triple is whole and gives 9; with less, the factory value 2
    // stays. A triple is thus taken entirely or not at all.
    EXPECT_EQ(gPrefs.selectionMagnetism, cut >= kHeader.size() + 10 ? 9 : 2) << cut;
    EXPECT_EQ(gPrefs.locusSamples, 500) << cut;
  }
}

// Fixes the exact sequence of keys, repeated ones included. A key that is added, dropped or moved
// in the writer has to be changed here as well.
TEST_F(PrefsFileTest, TheWrittenFileHoldsEveryKeyOnceInItsOrder) {
  gPrefs = Factory();
  ASSERT_TRUE(PrefsIO_WritePreferencesFile());
  const std::vector<FileTriple> triples = ParseFile(Test_ReadFile(PrefsPath()));
  std::vector<uint32_t> keys;
  for (const FileTriple& t : triples) keys.push_back(t.key);
  std::vector<uint32_t> expected = {20001, 10002, 10003, 10004, 10005, 10006, 10007};
  // Indexed values are written as one triple for each slot under the same key: fifteen colours
  // here, three precisions and six text styles below.
  expected.insert(expected.end(), 15, 10020);
  for (uint32_t k : {10021u, 10022u, 10023u, 10008u, 10040u, 10040u, 10040u, 10041u, 10042u}) expected.push_back(k);
  expected.insert(expected.end(), 6, 10044);
  for (uint32_t k : {20002u, 20003u, 20004u, 20006u, 20007u, 20008u, 20018u, 20009u, 20010u, 20011u, 20012u, 20014u,
                     20016u, 20021u, 20022u, 20023u, 20024u, 20025u, 20026u, 20027u, 20028u, 20029u, 20030u, 20032u,
                     20033u, 20034u, 20035u, 20036u})
    expected.push_back(k);
  EXPECT_EQ(keys, expected);

  for (const FileTriple& t : triples) {
    if (t.key == 20003) {
      double stored;
      ASSERT_EQ(t.data.size(), 8u);
      std::memcpy(&stored, t.data.data(), 8);
      // The factory speed 1.188 goes out as 0.6, the reverse of the first case in the reading
      // table.
      EXPECT_DOUBLE_EQ(stored, 0.6);
    }
    if (t.key == 20012) {
      // A count of 4 bytes and 16 entries of 4 bytes, 68 in all.
      EXPECT_EQ(t.data.size(), 4u + 4 * 16);
    }
    if (t.key == 20036) {
      // An empty folder is still written, as a triple without data, so the key sequence does not
      // depend on the values.
      EXPECT_TRUE(t.data.empty());
    }
  }
}

TEST_F(PrefsFileTest, NegativeTraceFadingIsWrittenAsZeroAndComesBackOff) {
  gPrefs = Factory();
  gPrefs.sketch.traceFading = -7;
  ASSERT_TRUE(PrefsIO_WritePreferencesFile());
  gPrefs = Factory();
  // The factory value is 0 already, so the field is set to 5 first; the 0 found afterwards can
  // then only come from the file.
  gPrefs.sketch.traceFading = 5;
  PrefsIO_ReadPreferencesFile();
  EXPECT_EQ(gPrefs.sketch.traceFading, 0);
}

// Writes a record full of altered values, resets gPrefs and reads the file back. The final
// comparison covers the whole record, so a field that the writer or the reader forgets shows up as
// a difference.
TEST_F(PrefsFileTest, ARecordOfOtherValuesRoundTrips) {
  Prefs p = Factory();
  p.sketch.labelMeasuredObjects = 0;
  p.sketch.labelNewPoints = 1;
  p.sketch.textPalette = 0;
  p.sketch.italicLabels = 0;
  p.sketch.yEqualsFunctions = 1;
  p.sketch.parameterEditBoxes = 0;
  p.sketch.updateStyles = 0;
  p.sketch.textStyles[3].attr[kMFSStyle_Size] = 31;
  p.sketch.textStyles[5].attr[kMFSStyle_Red] = 101;
  // Gives each slot its own colour, so swapped slots would be noticed. The fifteenth is 0x0F1E2D,
  // which still fits in three bytes without a carry.
  for (int32_t i = 0; i < kSketchColorSlots; ++i) p.sketch.colors[i] = 0x010203u * static_cast<uint32_t>(i + 1);
  p.sketch.traceFading = 11;
  p.sketch.updateColors = 0;
  p.sketch.randomInteriors = 0;
  p.sketch.precision[0] = 0;
  p.sketch.precision[1] = 4;
  p.sketch.precision[2] = 5;
  p.sketch.distanceUnit = kDistanceUnit_Inches;
  p.sketch.angleUnit = kAngleUnit_Radians;
  p.backgroundSlowdown = 0;
  p.motionSpeedUnit = 2.5;
  p.savedResolution = 144;
  p.locusSamples = 1000;
  p.plotSamples = 2000;
  p.maxSamples = 3000;
  p.iterationSamples = 9;
  p.bitmapScale = 8;
  p.bitmapOnly = 1;
  p.selectionMagnetism = 9;
  p.doubleClickDeselection = 1;
  p.exportArrowheads = 0;
  p.oldDocumentEncoding = 3;
  p.encodingOverride = 1;
  p.newPolygonBoundary = 1;
  p.balloonContent = 2;
  p.inkMode = 0;
  p.inkWidth = 0;
  p.buttonFlags = 1;
  // The last letter takes two bytes in UTF-8, which checks that a folder name outside ASCII
  // survives.
  std::strcpy(p.toolFolder, "/home/someone/Tools \xC3\xA9");
  p.launchCount = 12;
  std::strcpy(p.reservedText1, "one");
  std::strcpy(p.reservedText2, "two");
  p.pictureColor = 0x123456;
  p.newPolygonOpacity = 1.0f;
  p.oldDocumentOpacity = 0.25f;
  p.pictureBackEnd = 0;
  gPrefs = p;
  ASSERT_TRUE(PrefsIO_WritePreferencesFile());
  gPrefs = Factory();
  PrefsIO_ReadPreferencesFile();

  // The resolution read takes effect at once; the stored reals come back within their rounding.
  p.screenResolution = 144;
  // Renews what depends on the resolution in the expected record, as reading the file has done in
  // gPrefs. Without this step the derived values would differ in the comparison below.
  Prefs_ValidateAlteredPrefs(&p);
  EXPECT_NEAR(gPrefs.motionSpeedUnit, 2.5, 1e-12);
  // The opacity is stored as a 16-bit fraction. 0.25 would be 16383.75 parts of 65535, which has
  // no exact whole number, so the error may reach one part.
  EXPECT_NEAR(gPrefs.oldDocumentOpacity, 0.25f, 1.0 / 65535);
  // The two rounded reals have been checked with a tolerance; they are made identical here because
  // memcmp accepts no difference in bits.
  gPrefs.motionSpeedUnit = p.motionSpeedUnit;
  gPrefs.oldDocumentOpacity = p.oldDocumentOpacity;
  EXPECT_EQ(std::memcmp(&gPrefs, &p, sizeof p), 0);
}

TEST_F(PrefsFileTest, TheColourMenuTableIsInstalledFromTheFileAndCutTo16) {
  // The count comes first, then four bytes for each entry. The first byte numbers the entries, so
  // it can be told which of them were kept.
  std::string table = S32(20);
  for (int i = 0; i < 20; ++i) table += std::string{static_cast<char>(i), 0, 0, 0};
  ReadFile(kHeader + Triple(20012, table));
  const MemRef installed = OS_GetDocumentColorTable();
  ASSERT_NE(installed, kNullMemRef);
  // With no buffer the call just returns the size needed, 68 bytes for 16 entries.
  EXPECT_EQ(Color_ExternalizeColorTable_UTIL(installed, nullptr), 4u + 4 * 16);
  // Entry 15 holds 15, so it is the first sixteen that are kept.
  EXPECT_EQ(OS_GetColorMenuColors()[15], 15u);

  // A table whose count runs past its triple is not taken.
  ReadFile(kHeader + Triple(20012, S32(3) + std::string(8, '\0')));
  // Three entries need 12 bytes and 8 are there. The handle is still the earlier one, so a refused
  // table does not disturb the one installed.
  EXPECT_EQ(OS_GetDocumentColorTable(), installed);
}

TEST_F(PrefsFileTest, AFailedWriteLeavesTheOldFile) {
  WriteFile(kHeader);
  // With write permission taken away the writer has to fail, and the old content must still be
  // there afterwards.
  ASSERT_EQ(chmod(PrefsPath().c_str(), 0444), 0);
  EXPECT_FALSE(PrefsIO_WritePreferencesFile());
  EXPECT_EQ(Test_ReadFile(PrefsPath()), kHeader);
  // The path is shared by the tests, so the file is not left read-only.
  chmod(PrefsPath().c_str(), 0644);
}

TEST(ColorTableTest, ExternalTablesAreCutTo16AndAnEmptyOneGivesNone) {
  struct Case {
    uint32_t count;
    uint32_t expected;
  };
  // This test has no fixture, so it starts the memory manager itself and ends it after the last
  // handle is disposed.
  ASSERT_EQ(GMem_Init(NoMemHandler), 1);
  for (const Case c : {Case{20, 16}, Case{16, 16}, Case{3, 3}, Case{0, 0}}) {
    std::string external = S32(static_cast<int32_t>(c.count));
    // The fourth byte is 9 on purpose: it has to come back as 0, which an input of 0 could not
    // show.
    for (uint32_t i = 0; i < c.count; ++i) external += std::string{static_cast<char>(i + 1), 2, 3, 9};
    const MemRef table = Color_InternalizeColorTable(reinterpret_cast<const uint8_t*>(external.data()));
    if (!c.expected) {
      EXPECT_EQ(table, kNullMemRef);
      continue;
    }
    ASSERT_NE(table, kNullMemRef);
    // Called twice: first without a buffer to learn the size, then with one of exactly that size.
    std::string back(Color_ExternalizeColorTable_UTIL(table, nullptr), '\0');
    EXPECT_EQ(back.size(), 4 + 4 * c.expected);
    Color_ExternalizeColorTable_UTIL(table, reinterpret_cast<uint8_t*>(back.data()));
    EXPECT_EQ(back.substr(0, 4), S32(static_cast<int32_t>(c.expected)));
    // Looks at the first byte of the last entry kept. With 20 entries given, that is entry 15 at
    // offset 64, which must hold 16.
    EXPECT_EQ(back[4 + 4 * (c.expected - 1)], static_cast<char>(c.expected));
    // Offset 7 is the fourth byte of the first entry, after the 4 bytes of the count.
    EXPECT_EQ(back[7], 0) << "the fourth byte is written as 0";
    const MemRef copy = Color_CopyColorTable(table);
    ASSERT_NE(copy, kNullMemRef);
    // The copy has equal content but is a handle of its own, so both are disposed.
    EXPECT_EQ(std::memcmp(GMem_Ptr<uint8_t>(copy), GMem_Ptr<uint8_t>(table), back.size()), 0);
    GMem_DisposeHandle(copy);
    GMem_DisposeHandle(table);
  }
  EXPECT_EQ(Color_CopyColorTable(kNullMemRef), kNullMemRef);
  GMem_Terminate();
}

TEST(PrefsMenuTest, MagnetismAndInkWidthMenus) {
  EXPECT_EQ(Pref_GetMagnetismFromMenuItem(0), 2);
  EXPECT_EQ(Pref_GetMagnetismFromMenuItem(2), 9);
  EXPECT_FLOAT_EQ(Pref_GetInkWidthFromMenuItem(1), 8.0f);
  // For the three values the menu offers, the two functions are inverses: 2, 5 and 9 belong to
  // items 0, 1 and 2.
  for (const auto& [magnetism, item] : {std::pair{2, 0}, std::pair{5, 1}, std::pair{9, 2}})
    EXPECT_EQ(Prefs_GetMenuItemFromMagnetism(magnetism), item);
  // Values between or outside the offered ones still get an item, but with one assertion each. 3
  // goes up to the item for 5, although 2 is nearer, and 12 gets the last item.
  for (const auto& [magnetism, item] : {std::pair{1, 0}, std::pair{3, 1}, std::pair{12, 2}}) {
    EXPECT_EQ(Prefs_GetMenuItemFromMagnetism(magnetism), item);
    EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  }
  // An item past the end terminates the program. The call runs in a child process, so the test
  // itself goes on.
  EXPECT_EXIT(Pref_GetMagnetismFromMenuItem(3), ::testing::ExitedWithCode(1), "illegal menu item");
  EXPECT_EXIT(Pref_GetInkWidthFromMenuItem(2), ::testing::ExitedWithCode(1), "illegal menu item");
}

}  // namespace
