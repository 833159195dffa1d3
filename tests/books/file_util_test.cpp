// Document results and document names: the texts the user sees for each code, the copy,
// untitled and downloaded names made unique against the open documents, and names that
// must be shortened to fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/file_util.h"
#include "port/front_end/open_documents.h"
#include "porvane/os/os_strings.h"
#include "porvane/user_errors.h"
#include "support/core_fixture.h"

namespace {

// Checks result codes and name generators against texts and names written out in full. The fixture
// registers documents in the open-document list, which the copy, untitled and URL generators
// consult, and withdraws them at teardown. It also resets the untitled counter before each test,
// so expected numbers start from 1. Small helpers run a generator on a buffer of a chosen capacity
// and hand back the string it left there. Result accumulation and the character tests need no open
// documents and run without the fixture.
class FileUtilTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The counter outlives a test. Without this reset, the numbers expected below would depend on
    // which tests ran earlier in the process.
    File_Debug_ResetUntitledCounter();
  }
  void TearDown() override {
    // An entry left behind would count as a taken name in later tests and change the names they
    // get.
    for (int32_t entry : open_) Port_ForgetOpenDocument(entry);
    CoreTest::TearDown();
  }
  // With no path given, the document is known by its title alone. The number returned is kept so
  // that teardown can withdraw exactly this entry.
  void Open(const std::u16string& title, const std::u16string& path = u"") {
    open_.push_back(Port_NoteOpenDocument(title, path));
  }
  static std::u16string CopyOf(const std::u16string& name, int32_t capacity = 256) {
    // The generator edits the name in place, so the buffer must first hold the whole input,
    // whatever capacity the generator is told. Inputs may have at most 255 units: the longest one
    // here, 251 + 4, leaves a single zero as terminator.
    std::vector<char16_t> buffer(static_cast<size_t>(std::max<int32_t>(capacity, 256)), 0);
    std::copy(name.begin(), name.end(), buffer.begin());
    File_GenerateUniqueCopyName(buffer.data(), capacity);
    return buffer.data();
  }
  static std::u16string FromURL(const std::u16string& url, int32_t capacity = 256) {
    // Filled with '#' and not zeros, so the terminator has to come from the generator itself.
    // Compare CopyOf, where the input needs a zero after it.
    std::vector<char16_t> buffer(static_cast<size_t>(capacity), u'#');
    File_GenerateFileNameFromURL(url.c_str(), buffer.data(), capacity);
    return buffer.data();
  }
  static std::u16string Untitled(int32_t capacity = 256) {
    std::vector<char16_t> buffer(static_cast<size_t>(capacity), u'#');
    File_GenerateUniqueUntitledName(buffer.data(), capacity);
    return buffer.data();
  }

 private:
  std::vector<int32_t> open_;
};

// A failed lookup gives an empty string, so a missing text shows up as an ordinary mismatch with
// the expected wording. The result is copied into a string before the local buffer goes out of
// scope.
std::u16string Text(int32_t entry) {
  char16_t buffer[1024];
  return OS_GetStringAsUTF16(9, static_cast<uint16_t>(entry), buffer, 1024) ? buffer : u"";
}

TEST(FileResults, TheLargestCodeWinsAndCodesAbove16AreFatal) {
  // The verdict follows the accumulated result and not the code just added: adding 4 to 37 leaves
  // 37 and still returns fatal. The rows with 16 and 17 pin the limit from both sides.
  const struct {
    int32_t result, code, after;
    bool fatal;
  } cases[] = {{37, 4, 37, true}, {4, 37, 37, true}, {0, 16, 16, false}, {0, 17, 17, true}, {12, 9, 12, false}};
  for (const auto& c : cases) {
    int32_t result = c.result;
    EXPECT_EQ(File_AccumulateError(&result, c.code), c.fatal) << c.result << " " << c.code;
    EXPECT_EQ(result, c.after);
  }
}

TEST_F(FileUtilTest, EachDocumentCodeShowsItsTitleAndMessage) {
  const std::u16string notice = u"Document Notice", problem = u"Document Problem";
  const struct {
    int32_t code;
    std::u16string title, message;
  } cases[] = {
      {1, u"Imported Document", u"This document was created by a previous version of Drafton and will open as a copy."},
      {3, notice, u"This document is unexpectedly missing some supplemental information. It will open as a copy without that information."},
      {4, notice, u"This document contains some supplemental information that cannot be read by this version of Drafton. The document will open as a copy without that information."},
      {5, notice, u"Not all of the objects in this document could be fully saved to that file format. To avoid losing work, please resave this document normally as well."},
      {6, notice, u"This document is already open in another window. The original document will open as a copy."},
      {7, notice, u"This document comes from an older version of Drafton that cannot read documents created by this version. It will open as a copy."},
      {8, notice, u"This document may contain contents that will be lost on conversion to Velmarinth format. Be sure to also Save As a Drafton document to avoid losing these contents."},
      {10, notice, u"Some of the text in this document was not in a recognized format. This document will open as a copy without that text."},
      {11, notice, u"Some of the text in this document cannot be saved to that format.  Be sure to also Save As a current Drafton document to avoid losing these contents."},
      {12, notice, u"This document was created by a different version of Drafton, and contains objects that are not recognized by this version. The document will open as a copy without these objects."},
      {13, notice, u"Not all of the objects in this document could be saved to that file format. To avoid losing work, please resave this document normally as well."},
      {14, notice, u"Some portions of this document could not be opened. The document was probably created with a later version of Drafton. The document will open as a copy without that information."},
      {15, notice, u"This document contains components (tools, pages, etc.) that cannot be saved to this file format. These components will not be available when this file is reopened."},
      {16, u"Export File", u"Your sketch has been successfully converted to HTML format.\n\nDo you want to preview the result in your browser?"},
      {19, problem, u"Changes cannot be saved to that document because the document or destination is locked. Please unlock it, or choose Save As to save changes to a different location."},
      {21, u"Download Problem", u"That file was not found."},
      {29, problem, u"The document name is invalid. Please make sure the document exists and has a valid name."},
      {30, problem, u"That document\u2019s previous location is no longer available. Please resave it in a different location."},
      {35, problem, u"That document is not a Drafton document."},
      {36, problem, u"That document comes from a different version of Drafton and cannot be read."},
      {37, problem, u"That document appears to be damaged, and cannot be opened."},
      {39, problem, u"That document was created by Version 1 or Version 2 of Drafton. Please open and re-save it with Drafton Version 3 before opening it with this version of Drafton."},
      {40, problem, u"Scripts from earlier versions of Drafton cannot be opened in this version. Please re-save the script as a sketch in the earlier version and open the sketch instead."},
      {42, problem, u"That document contains no sketches."},
      {24, problem, u"The document could not be saved because the disk is full. Free some space on the disk, or save the document somewhere else."},
      {100, u"Memory", u"There\u2019s not enough memory available to complete that operation."},
  };
  // The string numbers are not repeated here but taken from the row of SoftErrorTable with the
  // same code, so the row and its two texts are checked together.
  for (const auto& c : cases) {
    const SoftErrorRow* row = nullptr;
    for (const SoftErrorRow& r : SoftErrorTable)
      if (r.code == c.code) row = &r;
    // Must be an assertion that ends the test, because the next lines read through the pointer.
    ASSERT_NE(row, nullptr) << c.code;
    EXPECT_EQ(Text(row->errorTitleID), c.title) << c.code;
    EXPECT_EQ(Text(row->errorStringID), c.message) << c.code;
  }
}

TEST_F(FileUtilTest, CopyNamesKeepTheirExtensionAndCountOnWhileTaken) {
  EXPECT_EQ(CopyOf(u"Circle.fgx"), u"Circle copy.fgx");
  EXPECT_EQ(CopyOf(u"Circle"), u"Circle copy");
  EXPECT_EQ(CopyOf(u"A.bc"), u"A.bc copy");  // four characters: no extension
  // One name is taken by a title, the other only by a path. "Circle copy" is tried first without a
  // number and the count then goes on at 2, so with both taken the result is 3.
  Open(u"circle COPY.fgx");
  Open(u"Other", u"CIRCLE Copy 2.FGX");
  EXPECT_EQ(CopyOf(u"Circle.fgx"), u"Circle copy 3.fgx");  // titles and paths, in any case
}

TEST_F(FileUtilTest, UntitledNamesSkipOpenOnesAndAreNeverReused) {
  Open(u"Untitled 1");
  Open(u"Untitled 2");
  // Numbers 1 and 2 are held by open documents. Nothing is opened as "Untitled 3" before the
  // second call, yet that call gives 4: a number is used up by being handed out.
  EXPECT_EQ(Untitled(), u"Untitled 3");
  EXPECT_EQ(Untitled(), u"Untitled 4");
}

TEST_F(FileUtilTest, NamesFromURLsTakeTheRunOfFileNameCharactersBeforeTheExtension) {
  // The rows depend on their order: each URL without a usable name draws the next untitled number,
  // so the three such rows expect 1, 2 and 3. A hyphen or backslash ends a run, which is why
  // "my-circle" gives "circle" and the "..\" steps drop away. A percent sign belongs to the run
  // and is not decoded.
  const struct {
    std::u16string url, name;
  } cases[] = {
      {u"http://example.org/lessons/my-circle.fgx", u"circle.fgx"},
      {u"http://example.org/lessons/Triangle_2.fgx?x=1", u"Triangle_2.fgx"},
      {u"http://example.org/x.fgx", u"Untitled 1"},       // a one-character run
      {u"http://example.org/Circle.FGX", u"Untitled 2"},  // no lower-case extension
      {u"no slash at all.fgx", u"Untitled 3"},
      {u"http://h/dir/..\\..\\evil.fgx", u"evil.fgx"},
      {u"http://h/%2e%2e%2fup.fgx", u"%2e%2e%2fup.fgx"},
      {u"http://h/q?f=a.fgx&g=ab.fgx", u"ab.fgx"},  // "a" is too short, the search goes on
  };
  for (const auto& c : cases) EXPECT_EQ(FromURL(c.url), c.name) << std::string(c.url.begin(), c.url.end());
  // A name taken from a URL also gives way to an open document, by the same copy naming as above.
  Open(u"evil.fgx");
  EXPECT_EQ(FromURL(u"http://h/evil.fgx"), u"evil copy.fgx");
}

TEST_F(FileUtilTest, GeneratedNamesAreShortenedToFitTheirBuffer) {
  // Capacity counts the terminator, so 8 leaves 7 characters. Here the cut is made at the end and
  // the extension is lost.
  EXPECT_EQ(FromURL(u"http://h/abcdefgh.fgx", 8), u"abcdefg");
  // A copy name gives up characters of the base, never its number or extension.
  const std::u16string longName(251, u'n');
  const std::u16string copy = CopyOf(longName + u".fgx");
  EXPECT_EQ(copy.size(), 255u);
  EXPECT_EQ(copy.substr(copy.size() - 10), u"n copy.fgx");
  // With the shortened name itself taken, the number needs room too: " copy.fgx" has 9 characters
  // and leaves 246 of the base, " copy 2.fgx" has 11 and leaves 244. Both names come to 255.
  Open(copy);
  const std::u16string second = CopyOf(longName + u".fgx");
  EXPECT_EQ(second.size(), 255u);
  EXPECT_EQ(second.substr(second.size() - 12), u"n copy 2.fgx");
  // Capacity 12 leaves 11 characters. The 9 of " copy.fgx" are kept, so 2 remain for the base:
  // "Ci".
  EXPECT_EQ(CopyOf(u"Circle.fgx", 12), u"Ci copy.fgx");
}

TEST(FileNames, FileNameCharactersAndExactExtensions) {
  for (char16_t c : std::u16string(u"azAZ09%'_")) EXPECT_TRUE(File_IsFileNameChar(c)) << static_cast<int>(c);
  for (char16_t c : std::u16string(u"-. /\\:\u00e9")) EXPECT_FALSE(File_IsFileNameChar(c)) << static_cast<int>(c);
  const char16_t* text = u"a.fgx!";
  // The case of the wanted extension is ignored, but the text must have it in lower case, as the
  // next check shows with the roles swapped. A match returns the position just after the
  // extension, here the '!', so the text need not end there.
  EXPECT_EQ(File_MatchExtension(text + 1, u".FGX"), text + 5);
  EXPECT_EQ(File_MatchExtension(u".FGX", u".fgx"), nullptr);
  // Text that ends inside the extension is no match.
  EXPECT_EQ(File_MatchExtension(u".fg", u".fgx"), nullptr);
}

}  // namespace
