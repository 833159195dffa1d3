// The small shared services of the platform layer: where a packed DIB's bits start (never
// past its block), the device page of a printed page, the default name of a new tool, the
// items of the core's pop-up menus, the folder scan and the printing commands.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/page_setup.h"
#include "books/print_scale.h"
#include "port/render/drawing_window.h"
#include "port/system/folder_scan.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/menu_set.h"
#include "port/system/port_seams.h"
#include "port/front_end/os_tool_menu.h"
#include "port/system/win_utilities.h"
#include "porvane/os/os_balloons.h"
#include "porvane/os/os_commands.h"
#include "porvane/os/os_tools.h"
#include "porvane/os_services.h"
#include "scripts/custom_tool.h"
#include "scripts/script_table.h"
#include <unistd.h>
#include "support/script_fixture.h"
#include "support/test_reports.h"

namespace fs = std::filesystem;

namespace {

// Builds a zeroed block of total bytes that begins with a 40-byte info header. The fields are
// written without a bounds check up to byte 35, so total must be at least 36. The colour table and
// masks stay zero, as the tests look at sizes and not at colours.
std::vector<uint8_t> InfoHeader(uint16_t bits, uint32_t compression, uint32_t used, uint32_t total) {
  std::vector<uint8_t> dib(total, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    // DIB fields are little-endian, so the lowest byte goes first whatever the machine's own
    // order.
    for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  dib[12] = 1;  // planes
  // Only the low byte of the bit count is stored, which is enough for depths up to 255.
  dib[14] = static_cast<uint8_t>(bits);
  put32(16, compression);
  put32(32, used);
  return dib;
}

TEST(WinUtilitiesTest, TheBitsOfAPackedDIBStartBehindItsTablesAndNeverPastItsBlock) {
  struct Case {
    uint16_t bits;
    uint32_t compression, used, total;
    int64_t expected;
  };
  // The expected offset is 40 plus four bytes for each colour or mask: 40 + 256 * 4 = 1064, 40 + 2
  // * 4 = 48, 40 + 3 * 4 = 52. In the last case the table takes 0x40000000 * 4 bytes, which wraps
  // to 0 in 32 bits and would then give a believable 40, so the sum needs a wider type.
  const Case cases[] = {
      {32, 0, 0, 44, 40},             // no colour table
      {8, 0, 0, 40 + 1024 + 4, 1064}, // 256 colours
      {8, 0, 2, 52, 48},              // the used colours only
      {32, 3, 0, 56, 52},             // bit-field masks
      {8, 0, 0, 1064, -1},            // the bits would start at the end
      {4, 0, 0x40000000, 100, -1},    // a colour count that reaches far past the block
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> dib = InfoHeader(c.bits, c.compression, c.used, c.total);
    EXPECT_EQ(Win_DIBBitsPointer(dib.data(), c.total), c.expected) << c.bits << " " << c.used;
  }
  // The older core header has 12 bytes, its bit count at offset 10 and three bytes per colour. The
  // one extra byte puts the start, 780, just inside the block of 781.
  std::vector<uint8_t> core(12 + 3 * 256 + 1, 0);
  core[0] = 12;
  core[10] = 8;
  EXPECT_EQ(Win_DIBBitsPointer(core.data(), static_cast<uint32_t>(core.size())), 12 + 768);
  const uint8_t tooLong[8] = {200, 0, 0, 0};
  EXPECT_EQ(Win_DIBBitsPointer(tooLong, 8), -1) << "a header larger than the block";
  EXPECT_EQ(Win_DIBBitsPointer(nullptr, 0), -1);
}

TEST(WinUtilitiesTest, TheVersionTextNamesTheSystemAndItsKernelWithinTheBuffer) {
  char16_t text[256];
  Win_GetOSVersionText(text, 256);
  const QString version = QString::fromUtf16(text);
  EXPECT_TRUE(version.contains(QSysInfo::kernelVersion())) << version.toStdString();
  // Six units hold five characters and the terminator. The text is longer than that, so it must be
  // cut and still be terminated.
  char16_t small[6];
  Win_GetOSVersionText(small, 6);
  EXPECT_EQ(std::u16string(small).size(), 5u);
}

class PrintPageTest : public SketchTest {};

TEST_F(PrintPageTest, ThePageClampsAt30000AndOnlyAColouredBackgroundIsPainted) {
  QImage image(200, 100, QImage::Format_ARGB32);
  struct Case {
    double scale;  // the print scale, through the setup's percent
    int16_t width, height;
    Win_Rect expected;
  };
  // At scale 400 the page would be 60000 by 32000, so both sides are held at 30000. At scale 1 the
  // size passes through unchanged.
  const Case cases[] = {{1.0, 150, 80, {0, 0, 150, 80}}, {400.0, 150, 80, {0, 0, 30000, 30000}}};
  for (const Case& c : cases) {
    PageSetup setup{};
    PageSetup_InitDefaults(&setup);
    setup.resolution = gPrefs.screenResolution > 0 ? gPrefs.screenResolution : 96;
    setup.scalePercent = c.scale * 100;
    setup.noMargin = 1;
    Print_BeginPrinting(sketch, kPrintOutput_Printer, &setup);
    // The page size is set after Print_BeginPrinting, so the case's own figures are the ones
    // OS_PreparePrintPage finds in the setup.
    setup.sketchPageWidth = c.width;
    setup.sketchPageHeight = c.height;
    // The origin packs -20 into the low half and -10 into the high half, giving 0xFFF6FFEC.
    // Without the casts to uint16_t the sign bits of -20 would fill the high half. The rectangles
    // expected below still start at 0.
    Print_SetPageOrigin(static_cast<int32_t>(static_cast<uint16_t>(-20) | static_cast<uint32_t>(static_cast<uint16_t>(-10)) << 16));
    // White is the background that is not painted. 0x0000FF comes out red, since OS_Color keeps
    // red in its lowest byte.
    for (const OS_Color background : {0xFFFFFFu, 0x0000FFu}) {
      sketch->header.prefs.colors[kSketchColorSlot_Background] = background;
      // Green is neither background, so a pixel that is still green was not painted.
      image.fill(Qt::green);
      QPainter painter(&image);
      OS_DrawingWindow window;
      OS_Draw_AttachGraphics(&window, &painter);
      OS_PreparePrintPage(&window, &setup);
      // The window lets go of the painter before the painter ends, so it is never left attached to
      // a finished one.
      OS_Draw_DetachGraphics(&window);
      painter.end();
      EXPECT_EQ(window.clipRect.right, c.expected.right) << c.scale;
      EXPECT_EQ(window.clipRect.bottom, c.expected.bottom) << c.scale;
      EXPECT_EQ(window.updateRect.left, 0);
      EXPECT_EQ(window.updateRect.right, window.clipRect.right);
      const QColor painted = image.pixelColor(5, 5);
      EXPECT_EQ(painted, background == 0xFFFFFFu ? QColor(Qt::green) : QColor(Qt::red)) << background;
      // At scale 1 the page ends at x = 150 and the image at 200, so x = 170 lies outside. At
      // scale 400 the page covers the whole image and there is no outside to look at.
      if (c.scale == 1.0 && background != 0xFFFFFFu) {
        EXPECT_EQ(image.pixelColor(170, 5), QColor(Qt::green)) << "nothing beyond the page";
      }
    }
    Print_EndPrinting(sketch);
  }
}

class ToolNameTest : public PlaybackTest {};

TEST_F(ToolNameTest, TheProposalIsTheFirstFreeNumberAndATakenAnswerAsksToReplace) {
  ScriptTable table = ScriptTable_new(0, book);
  // With numbers 1 and 3 taken, the first free one is 2, not the one after the highest.
  for (const char16_t* name : {u"Tool #1", u"Tool #3"}) {
    Sketch* script = Sketch_New(0, nullptr);
    Sketch_SetName(script, name);
    const ScriptTableAddition addition{script, 0};
    ASSERT_EQ(ScriptTable_AddEntry(&table, &addition, 0), 1);
  }
  // The book's own table is kept aside and put back before the test's table is disposed of, so the
  // book never holds a disposed table.
  ScriptTable saved = book->scriptTable;
  book->scriptTable = table;
  gFrontmostBook = book;
  std::vector<std::u16string> proposals;
  std::vector<std::u16string> answers = {u"Tool #3", u"Tool #3"};
  // The handler notes each proposed name and gives the answers in order. There are two answers, so
  // a third question would read past the vector.
  const Port_ToolNameHandler previous = Port_SetToolNameHandler([&](std::u16string& text) {
    proposals.push_back(text);
    text = answers[proposals.size() - 1];
    return 1;
  });
  char16_t name[256] = u"New Tool";
  // No to replacing Tool #3 asks again; yes then keeps it.
  TestReports_SetMessageBoxAnswer(0);
  int calls = 0;
  const Port_MessageBoxHandler boxes = Port_SetMessageBoxHandler([&](const Port_MessageBoxRequest& request) {
    EXPECT_EQ(request.title, u"Duplicate Name");
    // The first box gets No, which brings the name question back, and the second gets yes.
    return ++calls == 1 ? 0 : 1;
  });
  EXPECT_EQ(OS_MakeUniqueToolName(name, 256), 1);
  // Both handlers refer to locals of this test, so the previous ones must be back before it
  // returns.
  Port_SetMessageBoxHandler(boxes);
  Port_SetToolNameHandler(previous);
  ASSERT_EQ(proposals.size(), 2u);
  EXPECT_EQ(proposals[0], u"Tool #2");
  EXPECT_EQ(std::u16string(name), u"Tool #3");
  EXPECT_EQ(calls, 2);
  gFrontmostBook = nullptr;
  book->scriptTable = saved;
  ScriptTable_Dispose(table);
}

TEST(MenuAppendTest, ItemsKeepTheirAmpersandsAndACommandWithoutAnIdIsFatal) {
  void* menu = OS_BalloonMenu_Create();
  int32_t id = 0;
  // The id handed back is one more than the number passed in: 4 gives 5, and 6 gives 7 further
  // down.
  ASSERT_EQ(OS_Menu_Append(menu, 3, u"Salt & Pepper", 1, 0, 4, &id), 1);
  EXPECT_EQ(id, 5);
  int32_t titleId = -1;
  ASSERT_EQ(OS_Menu_Append(menu, 1, u"-- Tools --", 0, 0, 5, nullptr), 1);
  ASSERT_EQ(OS_Menu_Append(menu, 2, u"No Tools Available", 0, 0, 6, &titleId), 1);
  EXPECT_EQ(titleId, 7);
  void* sub = nullptr;
  ASSERT_EQ(OS_Menu_AppendSubmenu(menu, &sub, 0, u"A&B", 0), 1);
  const QList<QAction*> actions = Port_MenuOf(menu)->actions();
  ASSERT_EQ(actions.size(), 4);
  // Qt reads a single ampersand as the mark of a shortcut letter, so a literal one has to be
  // doubled in the action's text.
  EXPECT_EQ(actions[0]->text(), QStringLiteral("Salt && Pepper"));
  EXPECT_TRUE(actions[0]->isChecked());
  EXPECT_EQ(actions[0]->data().toInt(), 5);
  EXPECT_FALSE(actions[1]->isEnabled());
  EXPECT_FALSE(actions[1]->data().isValid()) << "a title asked for no id";
  EXPECT_FALSE(actions[2]->isEnabled());
  EXPECT_EQ(actions[3]->text(), QStringLiteral("A&&B"));
  // The exit happens in a child process. The menu in this process is untouched and is still
  // disposed of below.
  EXPECT_EXIT(OS_Menu_Append(menu, 3, u"Lost", 0, 0, 7, nullptr), ::testing::ExitedWithCode(1),
              "OS_Menu_Append was called for a command, without a valid oItemID.");
  OS_BalloonMenu_Dispose(menu);
}

// Files met by a scan, as "depth:name".
std::vector<std::string> gMet;
// The number of slashes in the full path stands for the depth. Returning 0 for "stop" ends the
// scan of that folder alone, as "top" is still met afterwards.
int32_t Record(const QString& fullPath, const QString& name, uint32_t attributes, void*) {
  EXPECT_FALSE(attributes & kFileAttr_Directory);
  gMet.push_back(std::to_string(fullPath.count(QLatin1Char('/'))) + ":" + name.toStdString());
  return name != QStringLiteral("stop") ? 1 : 0;
}

TEST(FolderScanTest, TheScanStopsAtItsDepthFollowsLinksOnceAndAFileCanEndItsFolder) {
  // The process id in the name keeps test runs at the same time out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("drafton-test-scan-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "1" / "2" / "3");
  for (const fs::path& file : {root / "top", root / "1" / "one", root / "1" / "2" / "two", root / "1" / "2" / "3" / "three"})
    std::ofstream(file) << "x";
  fs::create_directory_symlink(root, root / "1" / "up");     // back to the top: not entered again
  fs::create_symlink(root / "top", root / "1" / "linked");  // a link to a file is that file
  fs::create_directories(root / "stopper");
  for (const char* name : {"a", "stop", "z"}) std::ofstream(root / "stopper" / name) << "x";
  // The count is taken from the canonical root, because the temporary folder may itself be reached
  // through a link of another depth. A file directly in root has one slash more, hence base + 1 +
  // d.
  const int base = static_cast<int>(QString::fromStdString(fs::canonical(root).string()).count(QLatin1Char('/')));
  const auto depth = [&](int d, const char* name) { return std::to_string(base + 1 + d) + ":" + name; };
  gMet.clear();
  // Depth 2 admits root/1/2, so "two" is met, but not root/1/2/3 with "three".
  Win_ScanFolder(Record, nullptr, QString::fromStdString(root.string()), 2);
  // Depth-first in name order: 1/2/3 is too deep, 1/up leads back to the top and is not
  // entered, a link to a file is that file under the link's name, and "stop" ends its
  // folder before "z".
  EXPECT_EQ(gMet, (std::vector<std::string>{depth(2, "two"), depth(0, "linked"), depth(1, "one"), depth(1, "a"),
                                            depth(1, "stop"), depth(0, "top")}));

  QString resolved;
  EXPECT_TRUE(Win_ResolvePathShortcuts(QString::fromStdString((root / "1").string()), &resolved));
  EXPECT_EQ(resolved, QString::fromStdString(fs::canonical(root / "1").string())) << "no link: the path itself";
  EXPECT_FALSE(Win_ResolvePathShortcuts(QString::fromStdString((root / "missing").string()), &resolved));
  fs::remove_all(root);
}

TEST(PrintCommandsTest, ThePrintCommandsGoToTheFrame) {
  std::vector<uint32_t> sent;
  class Recorder : public Win_FrontEndApp {
   public:
    explicit Recorder(std::vector<uint32_t>* sent) : sent_(sent) {}
    bool DefaultMenuBuilt() const override { return true; }
    bool OnMenuCommand(uint32_t id) override {
      sent_->push_back(id);
      return true;
    }

   private:
    std::vector<uint32_t>* sent_;
  };
  Recorder app(&sent);
  Win_FrontEndApp* previous = Win_GetFrontEndApp();
  // The recorder stands in as the frame only for the three calls. It lives on the stack, so the
  // previous frame is put back before it goes.
  Win_SetFrontEndApp(&app);
  OS_Print(0);
  OS_PrintPreview(0);
  OS_PrintSetup(0);
  Win_SetFrontEndApp(previous);
  EXPECT_EQ(sent, (std::vector<uint32_t>{57607, 57609, 57606}));
}

}  // namespace
