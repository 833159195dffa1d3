// The book file: what each document format writes, how a reader judges the book header and
// each component header, and how damaged, truncated and foreign files are refused without
// losing the saved document.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/picture_io.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "gobjutil/picture_blob.h"
#include "port/pictures/port_pictures.h"
#include "porvane/blob_library.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_strings.h"
#include "porvane/porv_init.h"
#include "porvane/stream.h"
#include "scripts/custom_tool.h"
#include "scripts/script_table.h"
#include "sketch/sketch.h"
#include "support/core_fixture.h"
#include "support/kinds_fixture.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds small books in memory, saves them to byte vectors, overwrites or cuts chosen bytes and
// loads the result again. The helpers split the file into its triples themselves, so a field can
// be found and damaged without relying on the reader under test. Patches replace bytes in place
// and keep each length, so offsets found earlier stay valid. Save and Load wrap the streams. The
// fixture keeps the book under test, the loaded books and its picture references, and gives them
// back after each test.
struct Triple {
  uint32_t key;
  uint32_t offset;  // of the triple's header in the file
  Bytes data;
};

// Neither this nor the writers below check bounds, so the caller must know that the field lies
// inside the vector.
uint16_t U16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
void PutU16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The triples after the magic, as a padded stream holds them.
std::vector<Triple> Triples(const Bytes& file) {
  std::vector<Triple> triples;
  size_t at = 4;
  // A triple is a 32-bit size, a 32-bit key and the data. Fewer than eight bytes at the end cannot
  // hold the first two, so they are ignored.
  while (at + 8 <= file.size()) {
    // The top byte is widened to unsigned before the shift, since a plain int would be shifted
    // into its sign bit.
    const uint32_t size = file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (static_cast<uint32_t>(file[at + 3]) << 24);
    const uint32_t key = file[at + 4] | (file[at + 5] << 8) | (file[at + 6] << 16) | (static_cast<uint32_t>(file[at + 7]) << 24);
    // The stored size leaves out the pad byte: data of 5 bytes takes 6 in the file, and the next
    // triple starts after those 6.
    const size_t padded = (size + 1) & ~1u;
    // A triple cut off by the end of the file is dropped, so the list holds complete ones only.
    if (at + 8 + padded > file.size()) break;
    triples.push_back({key, static_cast<uint32_t>(at), Bytes(file.begin() + at + 8, file.begin() + at + 8 + size)});
    at += 8 + padded;
  }
  return triples;
}

// The types of the components in file order.
std::vector<int> ComponentTypes(const Bytes& file) {
  std::vector<int> types;
  for (const Triple& t : Triples(file))
    if (t.key == kComponentHeaderKey) types.push_back(U16(t.data, 0));
  return types;
}

// Patches a 16-bit field of the n-th component header of the type.
void PatchComponentHeader(Bytes& file, int type, int nth, size_t field, uint16_t value) {
  for (const Triple& t : Triples(file)) {
    // The countdown runs only for headers of the right type, because the earlier conditions end
    // the test first. With nth = 1 the first match is passed over and the second is patched.
    if (t.key != kComponentHeaderKey || U16(t.data, 0) != type || nth-- > 0) continue;
    // The 8 skips the triple's own size and key, so field is a byte offset within the header's
    // data.
    PutU16(file, t.offset + 8 + field, value);
    return;
  }
  // Without this failure a test could go on with an undamaged file and seem to prove something.
  ADD_FAILURE() << "no component header of type " << type;
}

// The offset just after the n-th component end record.
size_t AfterComponentEnd(const Bytes& file, int nth) {
  for (const Triple& t : Triples(file))
    if (t.key == kComponentEndKey && nth-- == 0) return t.offset + 8;
  // With too few end records the whole file counts, so a cut made at this offset removes nothing.
  return file.size();
}

// Expected messages are taken from the string table by row, so the tests do not depend on the
// wording.
std::u16string ErrorText(uint16_t row) {
  char16_t buffer[kComponentMessageLength];
  OS_GetStringAsUTF16(9, row, buffer, kComponentMessageLength);
  return buffer;
}

// The book is only borrowed: the fixture disposes of it, and a test must not. The message is a
// copy and outlives the handle it came from.
struct Loaded {
  int32_t result = 0;
  Book* book = nullptr;
  int32_t openAsCopy = 0;
  std::u16string message;
};

// The base class is set up first and torn down last, so memory and the blob library are there for
// as long as the fixture has books and pictures.
class BookFileTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ASSERT_EQ(Book_New(&book, nullptr), 0);
    // A definite size lets the tests see that the window's width and height come back from the
    // file.
    book->windowSize = BookWindowSize{640, 480};
  }
  void TearDown() override {
    for (Book* b : loaded_) Book_Dispose(b);
    Book_Dispose(book);
    // The books go first, together with the picture objects on their pages. This then gives up the
    // reference that NewBlob kept for the test itself.
    for (int32_t blob : blobs_) BlobMgr_ReleaseBlob(gGlobalBlobLibrary, blob);
    // The active sketch and the two frontmost pointers are cleared so that the next test does not
    // start with pointers into a disposed book.
    Sketch_activate(nullptr, nullptr);
    gFrontmostSketch = nullptr;
    gFrontmostBook = nullptr;
    CoreTest::TearDown();
  }

  // The page belongs to the book, so the pointer is good only until the page is removed or the
  // book is disposed of.
  Sketch* AddPage() {
    Sketch* page = nullptr;
    EXPECT_EQ(Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0), 0);
    return page;
  }
  // A tool of one given point.
  Sketch* AddTool() {
    ScriptBuilder builder;
    builder.Given(Point_Genus);
    // Release takes the script out of the builder, and the book then takes it over as a component.
    Sketch* script = builder.Release();
    EXPECT_NE(script, nullptr);
    EXPECT_EQ(Book_AddComponent(book, script, kBookComponent_Script, nullptr), 0);
    return script;
  }
  // A picture object on the sketch showing the blob.
  static GObj AddPicture(Sketch* sketch, int32_t blob) {
    Sketch* previous = nullptr;
    // New objects go to the active sketch, so this one is made active for the call and the
    // previous one is put back afterwards.
    Sketch_activate(sketch, &previous);
    const GObj g = TestFreeObject(PictureKind, ImportedPicture_Genus);
    // The object gets a reference of its own, separate from the one the fixture releases, which is
    // why a blob on two objects counts three.
    Picture_Data(g)->image = BlobMgr_CopyBlob(gGlobalBlobLibrary, blob);
    Sketch_activate(previous, nullptr);
    return g;
  }
  // Side and colour tell pictures apart: the side shows up as the first field of the stored
  // picture, the colour in the pixels read back.
  int32_t NewBlob(QRgb color, int side = 3) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    const int32_t blob = BlobMgr_AddBlob(gGlobalBlobLibrary, PortPicture_NewBlob(image), 0);
    EXPECT_NE(blob, 0);
    blobs_.push_back(blob);
    return blob;
  }

  // The result is handed out only on request, so callers that just need the bytes can leave the
  // pointer out.
  static Bytes Save(Book* b, int32_t format, int32_t* result = nullptr) {
    StreamID stream = 0;
    EXPECT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &stream), 0);
    const int32_t saved = Book_Save(stream, b, format);
    if (result) *result = saved;
    uint32_t length = 0;
    StreamGetLength(stream, &length);
    Bytes bytes(length);
    uint32_t copied = 0;
    // An empty stream is not copied, because data() of an empty vector may be null.
    if (length) StreamCopyToBuffer(stream, bytes.data(), length, &copied);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    return bytes;
  }
  Loaded Load(const Bytes& file, int32_t toolsOnly = 0) {
    StreamID stream = 0;
    EXPECT_EQ(PtrCopyToStream(file.data(), static_cast<uint32_t>(file.size()), 1, &stream), 0);
    Loaded out;
    MemRef message = kNullMemRef;
    out.result = Book_LoadFromFile(stream, &out.book, &out.openAsCopy, nullptr, &message, toolsOnly);
    StreamClose(stream, nullptr);
    StreamDispose(stream);
    if (message) {
      // The reader passes the message handle to its caller, so the text is copied out before the
      // handle is disposed of.
      out.message = GMem_Ptr<char16_t>(message);
      GMem_DisposeHandle(message);
    }
    if (out.book) loaded_.push_back(out.book);
    // Every load made through this helper checks one rule: there is no book exactly when the
    // result is fatal. Lesser errors still come with a book.
    EXPECT_EQ(out.book == nullptr, File_ErrorIsFatal(out.result)) << out.result;
    return out;
  }

  Book* book = nullptr;

 private:
  std::vector<Book*> loaded_;
  std::vector<int32_t> blobs_;
};

TEST_F(BookFileTest, ACurrentBookReadsBackWithItsPagesToolsMenusAndWindow) {
  AddPage();
  Sketch* second = AddPage();
  Sketch_SetName(second, u"Second");
  AddTool();
  const uint8_t menus[5] = {9, 8, 7, 6, 5};
  ASSERT_EQ(Book_AddMenuSet(book, menus, sizeof menus), 0);
  // The second page is made active because index 0 could also be a default that was never read
  // from the file.
  ASSERT_EQ(Book_SwitchToPage(book, 1, 0), 0);
  book->showTabs = 0;
  Book_MarkModified(book, 1);
  int32_t result = -1;
  const Bytes file = Save(book, kDocFormat_Current, &result);
  EXPECT_EQ(result, 0);
  // A successful save clears the mark set just before it.
  EXPECT_FALSE(Book_IsModified(book));
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "FGX4");
  // The picture component, type 5, comes before the pages and is written even though this book has
  // no pictures.
  EXPECT_EQ(ComponentTypes(file), (std::vector<int>{5, 1, 1, 2, 3}));
  const std::vector<Triple> triples = Triples(file);
  EXPECT_EQ(triples.back().key, kBookEndKey);
  // The reference is good because the list has a name. The other tests copy the data, since their
  // list is a temporary that is gone at the end of the statement.
  const Bytes& header = triples.front().data;
  EXPECT_EQ(U16(header, 0), 5);   // file version
  EXPECT_EQ(U16(header, 14), 4);  // minimum compatible version
  EXPECT_EQ(U16(header, 22), 9);  // UTF-8
  EXPECT_EQ(U16(header, 24), 5);  // two pages, a tool, a menu set and the pictures

  const Loaded back = Load(file);
  ASSERT_EQ(back.result, 0);
  EXPECT_EQ(back.openAsCopy, 0);
  ASSERT_EQ(Book_NumSketches(back.book), 2);
  EXPECT_EQ(Book_GetActivePageIndex(back.book), 1);
  EXPECT_EQ(ScriptTable_NumEntries(back.book->scriptTable), 1);
  ASSERT_EQ(back.book->components[kBookComponent_MenuSet].count, 1);
  const BookMenuSet& set = GMem_Ptr<BookMenuSet>(back.book->components[kBookComponent_MenuSet].handle)[0];
  ASSERT_EQ(set.size, 5);
  EXPECT_EQ(std::memcmp(GMem_Deref(set.data), menus, 5), 0);
  EXPECT_EQ(back.book->showTabs, 0);
  EXPECT_EQ(back.book->windowSize.width, 640);
  EXPECT_EQ(back.book->windowSize.height, 480);
  EXPECT_FALSE(Book_IsModified(back.book));
  EXPECT_EQ(Book_Sketch(back.book, 1)->header.pageID, second->header.pageID);
}

TEST_F(BookFileTest, OlderFormatsLeaveOutWhatTheyCannotHold) {
  AddPage();
  AddPage();
  AddTool();
  const uint8_t menus[2] = {1, 2};
  ASSERT_EQ(Book_AddMenuSet(book, menus, sizeof menus), 0);

  int32_t result = -1;
  const Bytes previous = Save(book, kDocFormat_Previous, &result);
  // The menu set is dropped and the result is still 0, while the loss of the tool in the sibling
  // format below is reported.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ComponentTypes(previous), (std::vector<int>{1, 1, 2}));
  const Bytes header = Triples(previous).front().data;
  EXPECT_EQ(U16(header, 0), 4);
  EXPECT_EQ(U16(header, 6), 0);   // no menu sets
  EXPECT_EQ(U16(header, 24), 3);  // pages and tools only

  const Bytes sibling = Save(book, kDocFormat_Sibling, &result);
  EXPECT_EQ(result, kFileErr_SiblingFormatLoss);
  EXPECT_EQ(ComponentTypes(sibling), (std::vector<int>{1, 1}));
  const Bytes siblingHeader = Triples(sibling).front().data;
  EXPECT_EQ(U16(siblingHeader, 0), 1);
  EXPECT_EQ(U16(siblingHeader, 4), 0);  // no tools
  // The sibling format stores the window in each page; both read back.
  const Loaded back = Load(sibling);
  // This result is a notice and not a failure, since the book is there with both pages.
  EXPECT_EQ(back.result, kFileErr_TooOldToShare);
  EXPECT_EQ(Book_NumSketches(back.book), 2);
  EXPECT_EQ(back.book->windowSize.width, 640);
}

TEST_F(BookFileTest, AToolWithoutItsScriptIsLeftOutAndTheRestIsSaved) {
  AddPage();
  AddTool();
  // An entry without a script stands between two good tools, so the writer has to go on after it
  // and not merely stop there.
  ASSERT_TRUE(ScriptTable_AddEntry(&book->scriptTable, nullptr, 0));
  AddTool();
  int32_t result = -1;
  const Bytes file = Save(book, kDocFormat_Current, &result);
  EXPECT_EQ(result, kFileErr_ComponentsLeftOut);
  const Bytes header = Triples(file).front().data;
  // The header counts the two tools written and not the three in the table. A reader trusts this
  // number, and a count of three would make it look for a component that is not there.
  EXPECT_EQ(U16(header, 4), 2);
  EXPECT_EQ(ComponentTypes(file), (std::vector<int>{5, 1, 2, 2}));
  const Loaded back = Load(file);
  EXPECT_EQ(back.result, 0);
  EXPECT_EQ(ScriptTable_NumEntries(back.book->scriptTable), 2);
}

TEST_F(BookFileTest, TheBookHeaderDecidesWhetherTheFileIsRead) {
  AddPage();
  AddPage();
  const Bytes good = Save(book, kDocFormat_Current);
  struct Case {
    const char* what;
    size_t field;  // byte offset in the header's data
    uint16_t value;
    int32_t result;
  };
  const Case cases[] = {
      {"minimum compatible version 6", 14, 6, kFileErr_UnreadableVersion},
      {"a newer file version", 0, 6, kFileErr_NewerData},
      {"fewer components than counted", 24, 1, kFileErr_Malformed},
      {"the end of the book where a component belongs", 24, 4, kFileErr_Malformed},
  };
  // The saved file holds three components, the pictures and two pages. A count of 1 makes the
  // reader meet a component where the end belongs, and a count of 4 makes it meet the end where a
  // component belongs.
  for (const Case& c : cases) {
    Bytes file = good;
    // Twelve bytes come before the header's data: four of the magic and eight of the triple's size
    // and key.
    PutU16(file, 12 + c.field, c.value);
    const Loaded back = Load(file);
    EXPECT_EQ(back.result, c.result) << c.what;
  }

  Bytes longHeader(4 + 8 + 30, 0);
  std::memcpy(longHeader.data(), "FGX4", 4);
  // The declared size matches the 30 bytes that follow, so the file is whole and the refusal comes
  // from the header itself.
  PutU32(longHeader, 4, 30);
  PutU32(longHeader, 8, kBookHeaderKey);
  EXPECT_EQ(Load(longHeader).result, kFileErr_UnreadableVersion);
}

TEST_F(BookFileTest, OldAndForeignFilesAreToldApartByTheirFirstBytes) {
  struct Case {
    Bytes bytes;
    int32_t result;
  };
  // An old file starts with a big-endian 32-bit number and a 16-bit version. 0x3FFF is still
  // accepted as the number and 0x4000 is not. Versions 10 and 11 are accepted, 9 is too old and 13
  // unreadable. Three bytes are too few for the magic, and five are too few for the number and the
  // version.
  const Case cases[] = {
      {{0x00, 0x00, 0x12, 0x34, 0x00, 0x0B}, 1},  // a version-11 single sketch
      {{0x00, 0x00, 0x3F, 0xFF, 0x00, 0x0A}, 1},
      {{0x00, 0x00, 0x12, 0x34, 0x00, 0x09}, kFileErr_Version1Or2},
      {{0x00, 0x00, 0x12, 0x34, 0x00, 0x0D}, kFileErr_UnreadableVersion},
      {{0x00, 0x00, 0x40, 0x00, 0x00, 0x0B}, kFileErr_NotADocument},
      {{0x00, 0x01, 0x00, 0x00, 0x00, 0x0B}, kFileErr_NotADocument},
      {{'F', 'G', 'X', '5', 0, 0}, kFileErr_NotADocument},
      {{'F', 'G', 'X'}, kFileErr_Malformed},
      {{0x00, 0x00, 0x12, 0x34, 0x00}, kFileErr_Malformed},
      {{'F', 'G', 'X', 'k'}, 1},
      {{'F', 'G', 'X', 'c'}, 2},
      {{'F', 'G', 'X', '4', 28, 0, 0}, kFileErr_Malformed},
  };
  for (const Case& c : cases) {
    StreamID stream = 0;
    ASSERT_EQ(PtrCopyToStream(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 1, &stream), 0);
    ArchiveVersionInfo info{};
    int32_t count = -1, active = -1;
    // The third byte and the length are printed because the cases have no names.
    EXPECT_EQ(ReadBOF(stream, nullptr, &count, &info, &active), c.result) << int(c.bytes[2]) << " " << c.bytes.size();
    if (c.result == 1) {
      EXPECT_EQ(count, 1);
      // The encoding is checked only for the old files that start with a zero byte; encoding 2 is
      // Mac Roman.
      if (c.bytes[0] == 0) {
        EXPECT_EQ(info.characterEncoding, 2);
      }
    }
    StreamClose(stream, nullptr);
    StreamDispose(stream);
  }
  // Old documents go to the version-3 reader, tools-only readers stop at once.
  const Bytes old = {0x00, 0x00, 0x12, 0x34, 0x00, 0x0B, 0, 0};
  EXPECT_EQ(Load(old, 1).result, 1);
  // The eight bytes get past the check of the first six but hold no sketch, so the older reader
  // has to fail.
  EXPECT_TRUE(File_ErrorIsFatal(Load(old).result));
}

TEST_F(BookFileTest, AComponentTooNewToReadIsSkippedOrRefusesALonePage) {
  AddPage();
  AddPage();
  Bytes two = Save(book, kDocFormat_Current);
  // Offset 4 of a component header is the lowest reader version that may read it. A 5 there makes
  // this reader pass over the page.
  PatchComponentHeader(two, 1, 0, 4, 5);  // minimum reader version 5
  const Loaded copy = Load(two);
  EXPECT_EQ(copy.result, kFileErr_UnknownComponent);
  EXPECT_EQ(copy.openAsCopy, 1);
  EXPECT_EQ(copy.message, ErrorText(31));
  EXPECT_EQ(Book_NumSketches(copy.book), 1);
  // The book no longer matches its file, so it counts as modified as soon as it is loaded.
  EXPECT_TRUE(Book_IsModified(copy.book));

  Book_RemoveContents(book, kBookComponent_Page);
  AddPage();
  Bytes lone = Save(book, kDocFormat_Current);
  PatchComponentHeader(lone, 1, 0, 4, 5);
  // With the only page unreadable nothing is left to show, so the same damage that cost one page
  // above is now fatal. The message stays the same.
  const Loaded refused = Load(lone);
  EXPECT_EQ(refused.result, kFileErr_UnreadableVersion);
  EXPECT_EQ(refused.message, ErrorText(31));

  // A newer page that older readers may read opens as a copy without its name.
  Bytes newer = Save(book, kDocFormat_Current);
  // Offset 2 is the version the page was written with. The lowest reader version stays as saved,
  // so the page is read and the result is 0, with only the copy flag set.
  PatchComponentHeader(newer, 1, 0, 2, 5);
  Sketch_SetName(Book_Sketch(book, 0), u"Named");
  const Loaded renamed = Load(newer);
  EXPECT_EQ(renamed.result, 0);
  EXPECT_EQ(renamed.openAsCopy, 1);
  EXPECT_EQ(Sketch_GetName(Book_Sketch(renamed.book, 0)), nullptr);
}

TEST_F(BookFileTest, ComponentsThatCannotBeReadAreSkippedWithTheirRules) {
  AddPage();
  AddTool();
  const Bytes good = Save(book, kDocFormat_Current);

  Bytes oldTool = good;
  // Both versions are set to 3, so the tool is left out for being too old, not for asking for a
  // newer reader.
  PatchComponentHeader(oldTool, 2, 0, 2, 3);
  PatchComponentHeader(oldTool, 2, 0, 4, 3);
  const Loaded skipped = Load(oldTool);
  EXPECT_EQ(skipped.result, kFileErr_UnknownComponent);
  EXPECT_EQ(ScriptTable_NumEntries(skipped.book->scriptTable), 0);
  EXPECT_EQ(Book_NumSketches(skipped.book), 1);

  // An unknown type is skipped whatever its header asks, unless the action is not one.
  for (uint16_t action : {1, 3, 5}) {
    Bytes unknown = good;
    PatchComponentHeader(unknown, 2, 0, 0, 9);
    // The first patch has already turned type 2 into type 9, so the header must now be looked up
    // as type 9. Offset 6 is the action.
    PatchComponentHeader(unknown, 9, 0, 6, action);
    EXPECT_EQ(Load(unknown).result, kFileErr_UnknownComponent) << action;
  }
  Bytes badAction = good;
  PatchComponentHeader(badAction, 2, 0, 0, 9);
  // 1, 3 and 5 passed above as actions. 6 is not one, so the component cannot simply be skipped
  // and the whole file is refused.
  PatchComponentHeader(badAction, 9, 0, 6, 6);
  EXPECT_EQ(Load(badAction).result, kFileErr_UnreadableVersion);

  // A file that stops after a complete component reads the missing ones as skipped.
  Bytes cut(good.begin(), good.begin() + static_cast<long>(AfterComponentEnd(good, 1)));
  // The cut comes after the second end record, which closes the page. The tool and the end of the
  // book are missing, and the page is kept.
  const Loaded partial = Load(cut);
  EXPECT_EQ(partial.result, kFileErr_UnknownComponent);
  EXPECT_EQ(partial.openAsCopy, 1);
  EXPECT_EQ(Book_NumSketches(partial.book), 1);
}

TEST_F(BookFileTest, ABookOfToolsOnlyOrOfNothingReadableIsRefused) {
  AddTool();
  const Bytes tools = Save(book, kDocFormat_Current);
  // The same bytes are refused as a document and accepted when only tools are asked for.
  EXPECT_EQ(Load(tools).result, kFileErr_NoSketches);
  const Loaded folder = Load(tools, 1);
  EXPECT_EQ(folder.result, 0);
  EXPECT_EQ(ScriptTable_NumEntries(folder.book->scriptTable), 1);

  // Tools-only readers skip pages and menus.
  AddPage();
  const uint8_t menus[1] = {7};
  ASSERT_EQ(Book_AddMenuSet(book, menus, 1), 0);
  const Loaded toolsOnly = Load(Save(book, kDocFormat_Current), 1);
  // Leaving out pages and menus is what the caller asked for here, so it is not reported as a
  // skipped component.
  EXPECT_EQ(toolsOnly.result, 0);
  EXPECT_EQ(Book_NumSketches(toolsOnly.book), 0);
  EXPECT_EQ(toolsOnly.book->components[kBookComponent_MenuSet].count, 0);

  Book_RemoveContents(book, kBookComponent_Script);
  Book_RemoveContents(book, kBookComponent_MenuSet);
  // The previous format writes no picture component, so the page is the only component. Turned
  // into the unknown type 8, it leaves the reader with nothing it can use.
  Bytes nothing = Save(book, kDocFormat_Previous);
  PatchComponentHeader(nothing, 1, 0, 0, 8);
  EXPECT_EQ(Load(nothing).result, kFileErr_UnreadableVersion);
}

TEST_F(BookFileTest, OnePictureOnTwoPagesIsStoredOnce) {
  const int32_t shared = NewBlob(qRgb(200, 10, 10));
  const int32_t other = NewBlob(qRgb(10, 200, 10), 5);
  AddPicture(AddPage(), shared);
  Sketch* second = AddPage();
  AddPicture(second, shared);
  AddPicture(second, other);
  const GObj image = AddPicture(second, other);
  // Any blob on this object belongs to its parent picture, so it must not add an entry. The blob
  // is stored anyway because of the object before it.
  GObj_Deref(image)->relation = 40;  // an image of another picture owns none
  const Bytes file = Save(book, kDocFormat_Current);
  std::vector<Bytes> pictures;
  for (const Triple& t : Triples(file))
    if (t.key == kPictureTableEntryKey) pictures.push_back(t.data);
  ASSERT_EQ(pictures.size(), 2u);
  // Entries follow the order of first use: the 3-pixel picture of the first page, then the 5-pixel
  // one.
  EXPECT_EQ(U16(pictures[0], 0), 3);
  EXPECT_EQ(U16(pictures[1], 0), 5);
  EXPECT_EQ(ComponentTypes(Save(book, kDocFormat_Previous)), (std::vector<int>{1, 1}));

  // Reading the component enters each picture; its pixels are the ones written.
  size_t start = 0;
  for (const Triple& t : Triples(file))
    if (t.key == kComponentHeaderKey) {
      // The first component is the picture component. Skipping its header and pad byte puts the
      // stream at the component's body, where the reading function expects to start.
      start = t.offset + 8 + ((t.data.size() + 1) & ~size_t{1});
      break;
    }
  StreamID stream = 0;
  ASSERT_EQ(PtrCopyToStream(file.data() + start, static_cast<uint32_t>(file.size() - start), 1, &stream), 0);
  // The table has to be open while the component is read, since each picture is entered in it, and
  // the entries can be asked for only until it is closed.
  PictureIO_Open();
  EXPECT_EQ(Book_ReadPictureComponent(stream, nullptr), 0);
  ASSERT_EQ(PictureIO_Count(), 2);
  EXPECT_EQ(PictureIO_GetBlobAt(0), shared);  // the same pixels share the library's record
  const QImage read = PortPicture_Image(static_cast<PictureBlob*>(BlobMgr_GetBlobData(gGlobalBlobLibrary, PictureIO_GetBlobAt(1))));
  // The far corner of the 5 by 5 picture shows that the last row and column were read as well.
  EXPECT_EQ(read.pixel(4, 4), qRgb(10, 200, 10));
  // The table is closed before the references are counted, so the count of three does not include
  // the read.
  PictureIO_Close();
  // The test's own reference and one for each of the two objects showing it.
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, shared), 3);
  StreamClose(stream, nullptr);
  StreamDispose(stream);
}

TEST_F(BookFileTest, ThePictureComponentSkipsWhatItDoesNotKnowAndRefusesDamage) {
  const int32_t blob = NewBlob(qRgb(1, 2, 3));
  StreamID png = 0;
  ASSERT_EQ(StreamCreateMemInternal(0, 0, 0, 1, &png), 0);
  // The call writes a complete triple, with size and key in front, so the cases can use these
  // bytes as they are or patch the size at offset 0.
  ASSERT_EQ(PictureGObj_WritePictureData(png, static_cast<PictureBlob*>(BlobMgr_GetBlobData(gGlobalBlobLibrary, blob)),
                                         kPictureTableEntryKey, 1),
            0);
  uint32_t length = 0;
  StreamGetLength(png, &length);
  Bytes entry(length);
  StreamCopyToBuffer(png, entry.data(), length, &length);
  StreamClose(png, nullptr);
  StreamDispose(png);

  const auto triple = [](uint32_t key, const Bytes& data) {
    Bytes t(8, 0);
    // The size is stored before the pad byte is added and does not count it.
    PutU32(t, 0, static_cast<uint32_t>(data.size()));
    PutU32(t, 4, key);
    t.insert(t.end(), data.begin(), data.end());
    if (data.size() & 1) t.push_back(0);
    return t;
  };
  // The declared size grows past the picture's own bytes: the rest is passed over.
  Bytes longer = entry;
  longer.insert(longer.end(), {0xAA, 0xBB, 0xCC, 0xDD});
  // The size leaves out the triple's own eight bytes of size and key. The four added bytes keep an
  // even length even, so the next triple still starts where the reader looks for it.
  PutU32(longer, 0, static_cast<uint32_t>(longer.size() - 8));
  Bytes tooShort = triple(kPictureTableEntryKey, Bytes(8, 0));
  Bytes pastEnd = entry;
  // The size is positive even as a signed 32-bit number, so it has to be compared with the length
  // of the stream to be refused.
  PutU32(pastEnd, 0, 0x7FFFFFF0u);
  struct Case {
    const char* what;
    std::vector<Bytes> parts;
    int32_t result;
    int32_t count;
  };
  const Bytes start = triple(kPictureTableStartKey, {});
  const Bytes end = triple(kPictureTableEndKey, {});
  // A picture is entered as soon as it has been read, so the case without an end still counts one.
  // The damaged entries add nothing.
  const Case cases[] = {
      {"unknown triples between pictures", {start, entry, triple(4711, Bytes(5, 1)), longer, end}, 0, 2},
      {"no start", {entry, end}, kFileErr_Malformed, 0},
      {"a picture of eight bytes", {start, tooShort, end}, kFileErr_Malformed, 0},
      {"a size past the end", {start, pastEnd}, kFileErr_Malformed, 0},
      {"no end", {start, entry}, kFileErr_EndOfStream, 1},
      {"bytes that are no picture", {start, triple(kPictureTableEntryKey, Bytes(40, 7)), end}, kFileErr_Malformed, 0},
  };
  for (const Case& c : cases) {
    Bytes body;
    for (const Bytes& part : c.parts) body.insert(body.end(), part.begin(), part.end());
    StreamID stream = 0;
    ASSERT_EQ(PtrCopyToStream(body.data(), static_cast<uint32_t>(body.size()), 1, &stream), 0);
    // Each case opens a table of its own, so its count starts at zero, and closes it even after a
    // refusal.
    PictureIO_Open();
    EXPECT_EQ(Book_ReadPictureComponent(stream, nullptr), c.result) << c.what;
    EXPECT_EQ(PictureIO_Count(), c.count) << c.what;
    PictureIO_Close();
    StreamClose(stream, nullptr);
    StreamDispose(stream);
  }
}

// Each kind of book reads back whole; with DRAFTON_FUZZ_SEEDS set to a folder, the books and
// cut copies of them are written there to seed the reader's fuzz target.
TEST_F(BookFileTest, BooksOfEveryKindReadBackWhole) {
  std::vector<std::pair<std::string, Bytes>> books;
  // Each entry is a snapshot of the same book as it grows, so the order of the additions decides
  // what each name contains.
  books.push_back({"empty", Save(book, kDocFormat_Current)});
  AddPage();
  AddPage();
  books.push_back({"two_pages", Save(book, kDocFormat_Current)});
  AddTool();
  const uint8_t menus[4] = {4, 3, 2, 1};
  ASSERT_EQ(Book_AddMenuSet(book, menus, sizeof menus), 0);
  books.push_back({"tools", Save(book, kDocFormat_Current)});
  books.push_back({"previous", Save(book, kDocFormat_Previous)});
  AddPicture(Book_Sketch(book, 0), NewBlob(qRgb(9, 99, 199), 4));
  AddPicture(Book_Sketch(book, 1), NewBlob(qRgb(250, 0, 250), 2));
  books.push_back({"pictures", Save(book, kDocFormat_Current)});
  // A book without pages reads; the document refuses to show it.
  for (const auto& [name, bytes] : books) EXPECT_EQ(Load(bytes).result, 0) << name;

  const char* folder = std::getenv("DRAFTON_FUZZ_SEEDS");
  if (!folder) return;
  for (const auto& [name, bytes] : books) {
    // Each book is written whole, cut in half and cut three bytes short, which breaks off inside
    // its final record.
    for (const size_t cut : {bytes.size(), bytes.size() / 2, bytes.size() - 3}) {
      // The folder must already exist, since opening an output file does not create it. The length
      // in the name keeps the three cuts apart.
      std::ofstream out(std::string(folder) + "/" + name + "_" + std::to_string(cut), std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(cut));
    }
  }
}

TEST_F(BookFileTest, EveryCutOfASavedBookIsReadWithoutHarm) {
  AddPicture(AddPage(), NewBlob(qRgb(5, 6, 7)));
  AddPage();
  AddTool();
  const uint8_t menus[3] = {1, 2, 3};
  ASSERT_EQ(Book_AddMenuSet(book, menus, sizeof menus), 0);
  const Bytes file = Save(book, kDocFormat_Current);
  const int32_t blocks = GMem_GetBlockCount();
  for (size_t length = 0; length < file.size(); ++length) {
    // Load itself checks that a book is missing exactly when the error is fatal, so each length
    // from 0 to one byte short of the whole is held to that rule too.
    const Loaded back = Load(Bytes(file.begin(), file.begin() + static_cast<long>(length)));
    if (back.book) {
      EXPECT_FALSE(File_ErrorIsFatal(back.result));
      // A cut may lose pages but must not make up any beyond the two that were saved.
      EXPECT_LE(Book_NumSketches(back.book), 2);
    }
  }
  (void)blocks;
}

TEST_F(BookFileTest, RefusedMemoryFailsASaveOrALoadCleanly) {
  AddPage();
  AddTool();
  const Bytes file = Save(book, kDocFormat_Current);
  int32_t failures = 0;
  for (int32_t n = 1; n < 1000; ++n) {
    // The countdown makes the n-th allocation fail, so successive rounds move the failure one step
    // further through the load.
    gMemStressCountdown = n;
    StreamID stream = 0;
    Book* back = nullptr;
    int32_t copy = 0;
    MemRef message = kNullMemRef;
    int32_t result = PtrCopyToStream(file.data(), static_cast<uint32_t>(file.size()), 1, &stream);
    // The load is tried only when the stream could be made, because that allocation may be the one
    // refused.
    if (!result) result = Book_LoadFromFile(stream, &back, &copy, nullptr, &message, 0);
    // Zero means that the refusal took place. It must be noted before the countdown is cleared,
    // and cleared before the cleanup so that no allocation there is refused.
    const bool failed = gMemStressCountdown == 0;
    gMemStressCountdown = 0;
    if (stream) {
      StreamClose(stream, nullptr);
      StreamDispose(stream);
    }
    if (message) GMem_DisposeHandle(message);
    // Assertions raised by the refused allocation are expected, so they are taken away here and do
    // not count against the test.
    TestReports_TakeAssertions();
    // Only the progress display may go missing without a word.
    if (result == 0) {
      EXPECT_EQ(Book_NumSketches(back), 1) << n;
      EXPECT_EQ(ScriptTable_NumEntries(back->scriptTable), 1) << n;
    }
    Book_Dispose(back);
    // The first round without a refusal has gone past the last allocation. The load must then
    // succeed, and there is nothing further to try.
    if (!failed) {
      EXPECT_EQ(result, 0);
      break;
    }
    ++failures;
  }
  // More than five rounds must have met a refusal, or the loop could end at once and prove
  // nothing.
  EXPECT_GT(failures, 5);
}

}  // namespace
