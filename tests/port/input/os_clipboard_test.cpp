// The clipboard services: notation and text go on the clipboard and come back by kind,
// data from other programs (odd sizes, no terminator, nothing at all) gives a bounded
// block or "no data", what a paste could take follows the formats present, and the file
// patterns of drops match on the file name alone.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstring>
#include <string>

#include "app/clipboard_commands.h"
#include "porvane/memory/gmem.h"
#include "porvane/uicommnd/available_commands.h"
#include "port/dialogs/file_filter.h"
#include "port/input/port_clipboard.h"
#include "support/core_fixture.h"

namespace {

// Drives the clipboard services in both directions, then the file filter on its own. Blocks made
// from byte strings go to the put call, which takes them over, and come back as new blocks that
// the reader must dispose. Other programs' data is imitated by filling a QMimeData and asking for
// a kind directly, without going through the system clipboard. The fixture closes and empties the
// clipboard after each test, because an open or filled one would carry over into the next.
constexpr int32_t kPasteFamily = 5;

// The block is exactly as long as the string, with no terminator added, and NULs inside the string
// are copied too. The caller owns the block until it passes it on.
MemRef Block(const std::string& bytes) {
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(bytes.size()), 0, "test clip", 0);
  std::memcpy(GMem_Deref(block), bytes.data(), bytes.size());
  return block;
}

// Takes the length from size rather than from a terminator, so trailing NULs take part in the
// comparisons. The block is only read here and still has to be disposed.
std::string Bytes(MemRef block, int32_t size) {
  return std::string(GMem_Ptr<const char>(block), static_cast<size_t>(size));
}

class ClipboardTest : public CoreTest {
 protected:
  void TearDown() override {
    // The open state outlasts the test body, and a clipboard left open would make the next open
    // fail.
    if (Win_IsClipboardOpen()) Win_CloseClipboard();
    QGuiApplication::clipboard()->clear();
    CoreTest::TearDown();
  }
  // Reads the kind from the data; the block's bytes, or the result code as "#n".
  static std::string Read(const QMimeData* data, int32_t kind, int32_t* encoding = nullptr) {
    MemRef block = kNullMemRef;
    // If a successful call left this at -1, the conversion to size_t in Bytes would ask for an
    // impossible length and throw, instead of passing as empty data.
    int32_t size = -1;
    int32_t unused = -1;
    const int32_t result = Win_GetClipboardDataFrom(data, kind, &block, &size, encoding ? encoding : &unused);
    if (result != 0) {
      // A failed call must leave no block behind, since this path returns without disposing
      // anything.
      EXPECT_EQ(block, kNullMemRef);
      return "#" + std::to_string(result);
    }
    std::string bytes = Bytes(block, size);
    GMem_DisposeHandle(block);
    return bytes;
  }
};

TEST_F(ClipboardTest, NotationAndTextPutTogetherComeBackByKindAndThePasteCommandsHear) {
  // Six characters and a NUL, so 7 bytes are put and 8 are expected back.
  const std::string markup = std::string("<T\"x\">") + '\0';
  // The 5 counts bytes, not characters: the last of the four characters takes two bytes in UTF-8.
  // The second text is absent, so the Unicode read further down has to be served from this one.
  OS_ClipTextPair text{Block("caf\xC3\xA9"), kNullMemRef, 5, 0};
  while (UIC_GetStaleFamilies()) UIC_UpdateStaleCommands();
  // The loop above has drained the stale families, so the paste family found stale at the end was
  // marked after this point. The blocks are not disposed here because the call takes them over.
  OS_ClipboardPutMFSAndText(Block(markup), static_cast<int32_t>(markup.size()), &text);

  MemRef block = kNullMemRef;
  int32_t size = 0, encoding = -1;
  ASSERT_EQ(OS_GetClipboardData(kClipData_Notation, &block, &size, &encoding), 0);
  EXPECT_EQ(Bytes(block, size), markup + '\0') << "the markup and the NUL the clipboard format adds";
  GMem_DisposeHandle(block);
  ASSERT_EQ(OS_GetClipboardData(kClipData_Text, &block, &size, &encoding), 0);
  EXPECT_EQ(Bytes(block, size), std::string("caf\xC3\xA9") + '\0');
  EXPECT_EQ(encoding, 9) << "8-bit text is read as UTF-8";
  GMem_DisposeHandle(block);
  ASSERT_EQ(OS_GetClipboardData(kClipData_UnicodeText, &block, &size, &encoding), 0);
  // The size is in bytes: four characters and the terminator are 5 units, or 10 bytes, and halving
  // gives the length of the string.
  EXPECT_EQ(std::u16string(GMem_Ptr<const char16_t>(block), static_cast<size_t>(size / 2)), std::u16string(u"caf\u00E9") + u'\0');
  GMem_DisposeHandle(block);

  const Clipboard_Availability available = Clipboard_GetAvailability();
  EXPECT_EQ(available.notation, 1);
  // Set although no separate Unicode text was put, in agreement with the successful Unicode read
  // above.
  EXPECT_EQ(available.unicodeText, 1);
  EXPECT_EQ(available.text, 1);
  EXPECT_EQ(available.script, 0);
  EXPECT_TRUE(UIC_IsFamilyStale(kPasteFamily)) << "the paste commands are remade";
  // Nothing is left allocated: the fixture's leak report would fail the test.
}

TEST_F(ClipboardTest, AnUnopenableClipboardPutsNothingAndStillFreesTheBlocks) {
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  // Holding the clipboard open here is what makes the put call's own attempt to open it fail.
  ASSERT_TRUE(Win_OpenClipboard());
  // Both texts are present this time, so with the notation there are three blocks to free on the
  // failure path. Nothing in the test disposes them, and a forgotten one would show as a leak.
  OS_ClipTextPair text{Block("after"), Block("after"), 5, 5};
  OS_ClipboardPutMFSAndText(Block("<T>"), 3, &text);
  Win_CloseClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  MemRef block = kNullMemRef;
  int32_t size = 0;
  ASSERT_TRUE(Win_OpenClipboard());
  EXPECT_EQ(OS_GetClipboardData(kClipData_Text, &block, &size, nullptr), 101) << "an open clipboard cannot be opened";
  Win_CloseClipboard();
}

TEST_F(ClipboardTest, DataFromOtherProgramsGivesABoundedTerminatedBlockOrNoData) {
  struct Case {
    const char* what;
    const char* mime;  // null: no such data
    // A std::string rather than a C string, because several cases carry NULs inside or at the end.
    std::string bytes;
    int32_t kind;
    std::string expected;
  };
  // The explicit length is needed, as the literal would otherwise end at its first NUL.
  const std::string utf16Ab("A\0B\0", 4);
  // Unicode and notation overwrite their end with 0, while 8-bit text grows by a byte if it has no
  // terminator. Five Unicode bytes are cut to 4 and the second unit is zeroed, so B is lost; one
  // byte is cut to 0, which counts as no data. "abc" becomes 4 bytes, but "<T>" stays at 3 and
  // loses its ">".
  const Case cases[] = {
      {"odd Unicode size copies one byte less, last unit 0", "text/plain;charset=utf-16", utf16Ab + "C", 1,
       std::string("A\0\0\0", 4)},
      {"a single Unicode byte is no data", "text/plain;charset=utf-16", "A", 1, "#101"},
      {"8-bit text without terminator keeps its last character", "text/plain;charset=utf-8", "abc", 2,
       std::string("abc\0", 4)},
      {"8-bit text with its terminator is copied as it is", "text/plain;charset=utf-8", std::string("ab\0", 3), 2,
       std::string("ab\0", 3)},
      {"empty 8-bit text is no data", "text/plain;charset=utf-8", "", 2, "#101"},
      {"notation without terminator has its last byte forced to 0", "application/x-fgx400-mfs", "<T>", 3,
       std::string("<T\0", 3)},
      {"notation that is absent is no data", nullptr, "", 3, "#101"},
      {"an unknown kind is no data", "text/plain;charset=utf-8", "abc", 7, "#101"},
      {"an unknown MIME type is no data", "application/x-other", "abc", 3, "#101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QMimeData data;
    // Passing the length keeps embedded NULs. With a null MIME name the object has no formats at
    // all.
    if (c.mime) data.setData(QString::fromLatin1(c.mime), QByteArray(c.bytes.data(), static_cast<qsizetype>(c.bytes.size())));
    EXPECT_EQ(Read(&data, c.kind), c.expected);
  }
  EXPECT_EQ(Read(nullptr, kClipData_Text), "#101");
}

TEST_F(ClipboardTest, PlainTextOfAnotherProgramReadsAsTerminatedUnicode) {
  QMimeData data;
  data.setText(QStringLiteral("x\u03C0"));
  const std::string unicode = Read(&data, kClipData_UnicodeText);
  // Must stop the test on a mismatch, because the next line reads three 16-bit units straight from
  // the string's buffer.
  ASSERT_EQ(unicode.size(), 6u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(unicode.data()), 3), std::u16string(u"x\u03C0") + u'\0');
}

TEST_F(ClipboardTest, WhatAPasteCouldTakeFollowsTheFormatsPresent) {
  struct Case {
    const char* what;
    std::vector<const char*> mimes;
    bool image;
    Win_PasteAvailability expected;
  };
  // The last number is 98 only in the row with the drawing genus, even though a picture genus
  // stands beside it. It is 78 in the other rows, including those without a picture.
  const Case cases[] = {
      {"nothing", {}, false, {0, 0, 0, 0, 0, 78}},
      {"an old script", {"application/x-fgx400-script"}, false, {1, 0, 0, 0, 0, 78}},
      {"notation", {"application/x-fgx400-mfs"}, false, {0, 0, 0, 1, 0, 78}},
      {"a picture with its genus", {"application/x-fgx500-png-image", "application/x-fgx500-picture-genus"}, false,
       {0, 0, 0, 0, 1, 78}},
      {"a drawing whatever else is there",
       {"application/x-fgx500-picture-genus", "application/x-fgx500-drawing-genus", "image/svg+xml"}, false,
       {0, 0, 0, 0, 1, 98}},
      {"an image of another program", {}, true, {0, 0, 0, 0, 1, 78}},
      {"a metafile of another program", {"image/x-emf"}, false, {0, 0, 0, 0, 1, 78}},
      {"raw Unicode text", {"text/plain;charset=utf-16"}, false, {0, 1, 0, 0, 0, 78}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QMimeData data;
    // Each format holds the same single byte, so the answers can only come from which formats are
    // present.
    for (const char* mime : c.mimes) data.setData(QString::fromLatin1(mime), QByteArray("x"));
    if (c.image) data.setImageData(QImage(2, 2, QImage::Format_RGB32));
    const Win_PasteAvailability a = Win_GetPasteAvailability(&data);
    EXPECT_EQ(a.script, c.expected.script);
    EXPECT_EQ(a.unicodeText, c.expected.unicodeText);
    EXPECT_EQ(a.text, c.expected.text);
    EXPECT_EQ(a.notation, c.expected.notation);
    EXPECT_EQ(a.picture, c.expected.picture);
    EXPECT_EQ(a.genus, c.expected.genus);
  }
}

TEST_F(ClipboardTest, AMissingOrInconsistentTextRecordIsFatal) {
  ASSERT_TRUE(Win_OpenClipboard());
  Win_EmptyClipboard();
  const OS_ClipTextPair noText{kNullMemRef, kNullMemRef, 0, 0};
  // The call runs in a child process that is expected to exit with code 1 and this message. The
  // parent carries on with its clipboard still open, hence the close at the end.
  EXPECT_EXIT(Win_PutUTF8TextOnOpenClipboard(&noText), ::testing::ExitedWithCode(1), "iText is invalid");
  EXPECT_EXIT(Win_PutUTF8TextOnOpenClipboard(nullptr), ::testing::ExitedWithCode(1), "iText is invalid");
  Win_CloseClipboard();
}

TEST(FileFilterTest, PatternsMatchTheFileNameWithoutCase) {
  struct Case {
    const char* name;
    const char* patterns;
    bool matches;
  };
  // "/home/a.fgx/b.txt" fails because only its folder carries the ending, and "fgx" because the
  // pattern wants a dot. An empty list matches nothing, while empty entries before a real pattern
  // do no harm.
  const Case cases[] = {
      {"photo.PNG", "*.bmp;*.png", true},     {"/home/a/Book.FG4", "*.fgx;*.fg4", true},
      {"/home/a.fgx/b.txt", "*.fgx;*.fg4", false}, {"fgx", "*.fgx;*.fg4", false},
      {"a.fgx", "", false},                   {"a.fgx", ";;*.fgx", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Win_MatchFileFilter(QString::fromUtf8(c.name), QString::fromUtf8(c.patterns)), c.matches) << c.name;
}

}  // namespace
