// Command-line reports: help, the parameter parser, the walker's phases and the description
// and census reports over a small book, and the program itself run as a batch report.
#include "books/reports.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <filesystem>
#include <QProcessEnvironment>
#include <cmath>
#include <string>
#include <vector>

#include "books/book.h"
#include "calc/bulk_expr.h"
#include "calc/expression_fixture.h"
#include "calc/function_bulk.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_create.h"
#include "labels/label.h"
#include "port/front_end/open_documents.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "support/kinds_fixture.h"
#include "support/sketch_fixture.h"
#include "support/test_reports.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// The two streams are kept apart because the report text goes to standard output and the
// complaints to standard error, and the tests check each on its own.
struct BatchRun {
  std::string out;
  std::string err;
};

// Runs the command line inside this process, with a program name put in front as argument zero.
// What the run sets, such as the report domain, therefore stays set after the call, and two tests
// read or rely on that.
BatchRun Batch(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "drafton");
  CaptureStdout();
  CaptureStderr();
  DEBUG_Report_RunFromCommandLine(static_cast<int32_t>(arguments.size()), arguments.data());
  return {GetCapturedStdout(), GetCapturedStderr()};
}

// Counts occurrences that do not overlap, since each search resumes behind the last hit: "aa"
// occurs twice in "aaaa". The piece must not be empty, or the search would never advance.
int Count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
  return n;
}

// A book of pages whose first page is current, its objects built on it.
class ReportsTest : public KindsTest {
 protected:
  // The base class goes first, as the page is added to the book it provides. A failed assertion
  // here keeps the test body from running.
  void SetUp() override {
    KindsTest::SetUp();
    ASSERT_EQ(Book_NewComponent(book, &page_, kBookComponent_Page, nullptr, 0), 0);
    Sketch_activate(page_, nullptr);
    // Reports must write to standard output, or the capture in Report would return nothing.
    DEBUG_Report_SetOutputToLog(false);
    // The domains for the current sketch, page and selection are run with these two globals set to
    // the fixture's own book and page.
    gFrontmostBook = book;
    gFrontmostSketch = page_;
  }
  // The domain and the distance unit outlive a test, so both are put back for whichever test comes
  // next.
  void TearDown() override {
    DEBUG_Report_SetDomain(kReportDomain_AllSketches);
    Sketch_SetDistanceUnit(0);
    KindsTest::TearDown();
  }
  // The report over the current page, its standard output.
  std::string Report(std::vector<const char*> arguments, int32_t domain = kReportDomain_CurrentPage) {
    arguments.insert(arguments.begin(), "drafton");
    // The arguments end in a path, as on a real command line, but the count passed on is one less
    // than the array. With {"noID"} the array has three entries and the count is 2, so the path is
    // not parsed as a parameter.
    arguments.push_back("path-not-used");
    DEBUG_Report_SetDomain(domain);
    const int32_t last = static_cast<int32_t>(arguments.size()) - 1;
    bool (*run)(int32_t, const char* const*) = run_;
    CaptureStdout();
    run(last, arguments.data());
    return GetCapturedStdout();
  }
  GObj Labelled(const char16_t* label) {
    const GObj p = FreePoint();
    Label_SetUserLabelString(p, label, 0);
    return p;
  }

  Sketch* page_ = nullptr;
  // The report that Report calls. It starts out null, so a test has to set it first, and it stays
  // in force until the test sets another.
  bool (*run_)(int32_t, const char* const*) = nullptr;
};

TEST_F(ReportsTest, HelpListsTheReportsAndEachReportsParameters) {
  const BatchRun help = Batch({"help"});
  EXPECT_EQ(help.out.rfind("Report syntax:\n", 0), 0u);
  size_t at = 0;
  // Each search starts where the last line was found, so the help has to list the reports in the
  // order of the table, not merely name them all.
  for (int32_t i = 0; i < DEBUG_Report_Count(); ++i) {
    const std::string line = std::string(DEBUG_Report_Table(i).name) + " - \n\t";
    const size_t found = help.out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line;
    at = found;
  }
  EXPECT_EQ(DEBUG_Report_Count(), 19);

  const BatchRun exportHelp = Batch({"report=export", "help"});
  EXPECT_EQ(exportHelp.out.rfind("export - \n\texports all target documents", 0), 0u);
  // A parameter line starts with three spaces, so this counts the parameters of the export report.
  // The next check puts the format parameter first, straight below the heading.
  EXPECT_EQ(Count(exportHelp.out, "\n   "), 5);
  EXPECT_NE(exportHelp.out.find("\nParameters:\n   format=(int)"), std::string::npos);
  EXPECT_NE(Batch({"report=linearFunctions", "help"}).out.find("\nParameters:\nno {report-specific-parameters}.\n"),
            std::string::npos);
  // Report names are matched by case: nameDocuments is in the table, and this spelling is refused
  // with nothing on standard output.
  const BatchRun wrongCase = Batch({"report=NameDocuments", "/x"});
  EXPECT_EQ(wrongCase.err, "unknown report:NameDocuments -- try 'help'\n");
  EXPECT_EQ(wrongCase.out, "");
  // Neither path exists, so the ending of the name decides the domain: lower-case .fgx means one
  // document, while .FGX is taken for a folder.
  Batch({"report=openDocuments", "/no/such/Folder.FGX"});
  EXPECT_EQ(DEBUG_Report_GetDomain(), kReportDomain_ChosenDirectory);
  Batch({"report=openDocuments", "/no/such/document.fgx"});
  EXPECT_EQ(DEBUG_Report_GetDomain(), kReportDomain_ChosenSketch);
}

TEST_F(ReportsTest, ParametersAreParsedWithTheirChecksAndWarnings) {
  // Looks up a report's row by its exact name and returns a copy. An unknown name gives an empty
  // row.
  const auto table = [](const char* name) {
    for (int32_t i = 0; i < DEBUG_Report_Count(); ++i)
      if (std::string(DEBUG_Report_Table(i).name) == name) return DEBUG_Report_Table(i);
    return DEBUG_ReportTable{};
  };
  struct Case {
    const char* report;
    std::vector<const char*> arguments;  // between the report argument and the path
    int result;
    const char* error;  // the start of standard error ("" for none)
  };
  // The column counts 0 and 33 lie just outside the range at either end, and 0x10 shows that
  // hexadecimal is read. Letters, nothing at all, or a digit with a letter behind it are syntax
  // errors. A repeated or unknown argument only brings a warning and the parse still succeeds,
  // whereas a missing mandatory parameter fails it.
  const std::vector<Case> cases = {
      {"imageGallery", {"columns=0", "outDir=/o"}, 1, "syntax error: columns=0\ncolumns=(1..32"},
      {"imageGallery", {"columns=33", "outDir=/o"}, 1, "syntax error: columns=33\n"},
      {"imageGallery", {"columns=0x10", "outDir=/o"}, 0, ""},
      {"imageGallery", {"columns=abc", "outDir=/o"}, 1, "syntax error: columns=abc\ncolumns=(1..32"},
      {"imageGallery", {"columns=", "outDir=/o"}, 1, "syntax error: columns=\n"},
      {"imageGallery", {"columns=4x", "outDir=/o"}, 1, "syntax error: columns=4x\n"},
      {"imageGallery", {"outDir="}, 1, "syntax error: outDir=\noutDir=(string)"},
      {"imageGallery", {}, 1, "missing mandatory parameter: outDir=(string): path to image file output directory"},
      {"productionCheck", {"noSelection", "noSelection"}, 0, "duplicate parameter setting ignored:noSelection\n"},
      {"productionCheck", {"noSelectionX"}, 1, "syntax error: noSelectionX\n"},
      {"nameDocuments", {"sideways"}, 0, "warning ignored unknown argument -- try help: sideways\n"},
      {"export", {"format=3", "outDir=/o"}, 1, "syntax error: format=3\n"},
      {"export", {"format=2", "outDir=/o"}, 1, "syntax error: format=2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.report) + " " + (c.arguments.empty() ? "" : c.arguments[0]));
    std::vector<const char*> argv = {"drafton", "report=x"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    argv.push_back("/docs");
    const DEBUG_ReportTable t = table(c.report);
    // Every slot starts at -1, so a default of 0 that the parser writes can be told from a slot it
    // never touched.
    std::vector<intptr_t> values(static_cast<size_t>(t.count), -1);
    CaptureStderr();
    // The count leaves out the path at the end. The result is 0 when the parameters can be used
    // and 1 when they are refused.
    EXPECT_EQ(DEBUG_Report_ParseParameters(static_cast<int32_t>(argv.size()) - 1, argv.data(), t.count, t.params,
                                           values.data()),
              c.result);
    const std::string err = GetCapturedStderr();
    // Just the start is compared, because a syntax error goes on with the help text of the
    // parameter.
    EXPECT_EQ(err.substr(0, std::string(c.error).size()), c.error);
    // An empty expected text is a prefix of anything, so silence needs a check of its own.
    if (!*c.error) {
      EXPECT_EQ(err, "");
    }
    // Among the gallery cases only columns=0x10 is accepted, which is why the first value must be
    // 16.
    if (c.result == 0 && std::string(c.report) == "imageGallery") {
      EXPECT_EQ(values[0], 16);
      EXPECT_EQ(values[1], 0);  // maxWidth= takes its default
      // A string parameter is handed back as a pointer stored in the integer slot, hence the cast.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(values[3])), "/o");
    }
    if (c.result == 0 && std::string(c.report) == "productionCheck") {
      EXPECT_EQ(err, "duplicate parameter setting ignored:noSelection\n");
      // The flag is set by its first appearance, and the ignored repeat does not disturb it.
      EXPECT_EQ(values[1], 1);
      EXPECT_EQ(values[2], 1);  // outsideBounds= default
    }
  }
}

// Callbacks for the walker that write down the order of its calls. The tests pass one object as
// the data of all four, so the calls end up in a single list. A nonzero phase means entering and
// is noted with a plus, zero means leaving and gets a minus.
struct Phases {
  std::vector<std::string> calls;
  static int Report(void* data, int32_t phase, void*) {
    static_cast<Phases*>(data)->calls.push_back(phase ? "report+" : "report-");
    return 1;
  }
  // The leading colons are needed for the type, because inside this struct Book names the function
  // itself.
  static int Book(::Book*, void* data, int32_t phase, void*) {
    static_cast<Phases*>(data)->calls.push_back(phase ? "book+" : "book-");
    return 1;
  }
  static int Page(Sketch*, void* data, int32_t phase, void*) {
    static_cast<Phases*>(data)->calls.push_back(phase ? "page+" : "page-");
    return 1;
  }
  static int Object(GObj, void* data, void*) {
    static_cast<Phases*>(data)->calls.push_back("object");
    // Asks the walk to stop by returning 0 once six calls are noted. Report, book and page take up
    // three on the way in, so the first two objects return 1 and the third returns 0. The count
    // covers the whole list, so it must be empty when a walk begins.
    return static_cast<Phases*>(data)->calls.size() < 6;
  }
};

TEST_F(ReportsTest, TheWalkerDeliversThePhasesOfItsDomainAndStopsWhenAsked) {
  Phases p;
  // Nothing is selected, so the walk enters and leaves each level without delivering an object.
  DEBUG_Report_SetDomain(kReportDomain_CurrentSelection);
  DEBUG_Report_RunOverDomain(Phases::Report, &p, Phases::Book, &p, Phases::Page, &p, Phases::Object, &p, nullptr);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"report+", "book+", "page+", "page-", "book-", "report-"}));

  // Three objects: the third answer stops the walk, and no leaving phase follows.
  FreePoint(), FreePoint(), FreePoint();
  p.calls.clear();
  DEBUG_Report_SetDomain(kReportDomain_CurrentSketch);
  DEBUG_Report_RunOverDomain(Phases::Report, &p, Phases::Book, &p, Phases::Page, &p, Phases::Object, &p, nullptr);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"report+", "book+", "page+", "object", "object", "object"}));
}

TEST_F(ReportsTest, TheCensusListsWhatIsMissingAndHowOftenEachConstraintOccurs) {
  run_ = DEBUG_Report_ConstraintFrequency;
  const std::string empty = Report({});
  // The census writes a line for each of the 129 constraints even when the page is empty.
  EXPECT_EQ(Count(empty, " percent of objects are Universal Constraint "), 129);
  EXPECT_EQ(Count(empty, "nan percent"), 129);  // no objects: not finite

  const GObj a = FreePoint(), b = FreePoint();
  Make(Segment_C, {a, b});
  run_ = DEBUG_Report_MissingConstraints;
  const std::string missing = Report({});
  // The reports print the universal id from the constraint's row, so the expected text is built
  // from that and not from the constraint's own value.
  const int32_t point = Constraint_Row(Free_C).universalId, segment = Constraint_Row(Segment_C).universalId;
  EXPECT_NE(missing.find("2 instance(s) of Universal Constraint " + std::to_string(point) + "\n"), std::string::npos);
  // Two free points and one segment use two of the 129 constraints, which leaves 127 missing.
  EXPECT_EQ(Count(missing, "No instances of Universal Constraint "), 127);
  // The space after the number stops a short id from matching the start of a longer one, as 1
  // would in 12.
  for (const int32_t id : {point, segment})
    EXPECT_EQ(missing.find("No instances of Universal Constraint " + std::to_string(id) + " "), std::string::npos);
}

TEST_F(ReportsTest, ExtractTextWithAndWithoutIdentificationAndTheShortestLabel) {
  Sketch_SetName(page_, u"Intro");
  Labelled(u"AB");
  Labelled(u"Apex");
  run_ = DEBUG_Report_ExtractText;
  const std::string plain = Report({"noID"});
  // Without identification the page name and the labels stand bare, each label followed by a
  // space.
  EXPECT_NE(plain.find("Intro\nApex \n"), std::string::npos) << plain;
  // The two-letter label falls below the default minimum length, while the four-letter one is
  // kept. The next run lowers the minimum to 2 and gets both.
  EXPECT_EQ(plain.find("AB "), std::string::npos);
  const std::string identified = Report({"minLabelLen=2"}, kReportDomain_CurrentSketch);
  EXPECT_NE(identified.find(" Page Name: 'Intro'\n   Label: 'AB'\n   Label: 'Apex'\n"), std::string::npos) << identified;
}

TEST_F(ReportsTest, NameDocumentsWithBothFlagsListsOnlyPageNames) {
  Sketch_SetName(page_, u"First");
  Sketch* second = nullptr;
  ASSERT_EQ(Book_NewComponent(book, &second, kBookComponent_Page, nullptr, 0), 0);
  run_ = DEBUG_Report_NameDocuments;
  const std::string out = Report({"noBookNames", "includePageNames"}, kReportDomain_CurrentSketch);
  const size_t body = out.find("Domain: Current Sketch\n");
  ASSERT_NE(body, std::string::npos);
  // Everything after the domain line is compared exactly, so a book name that slipped in would
  // show. The second page was never named and is listed by its number in brackets.
  EXPECT_EQ(out.substr(body + std::string("Domain: Current Sketch\n").size()), "\tFirst\n\t[2]\n");
}

TEST_F(ReportsTest, ProductionCheckOfACleanBookAndOfOneOpenedOnItsSecondPage) {
  Sketch* second = nullptr;
  ASSERT_EQ(Book_NewComponent(book, &second, kBookComponent_Page, nullptr, 0), 0);
  run_ = DEBUG_Report_ProductionSketchCheck;
  const std::string clean = Report({}, kReportDomain_CurrentSketch);
  EXPECT_NE(clean.find("No warnings on any page (2 checked).\n"), std::string::npos) << clean;
  // The search is by case, so the sentence "No warnings on any page" does not count as a hit.
  EXPECT_EQ(clean.find("Warning"), std::string::npos);
  // Pages are counted from 0 here, so 1 makes the second page the visible one, and that is what
  // the warning is about.
  ASSERT_EQ(Book_SwitchToPage(book, 1, 0), 0);
  const std::string second_ = Report({}, kReportDomain_CurrentSketch);
  EXPECT_NE(second_.find(" Window size: 0 x 0\n  Warning: current visible page in book is not first page.\n"),
            std::string::npos)
      << second_;
}

TEST_F(ReportsTest, ProductionCheckOfObjectsOutsideTheView) {
  // The view runs from 0 to 100 both ways, and the positions below are chosen against these edges.
  page_->header.windowFrame = INT_Rect{0, 0, 100, 100};
  const GObj crossing = Build(Segment_C, {PointAt(50, 50), PointAt(150, 50)});
  const GObj line = Build(Line_C, {PointAt(200, 200), PointAt(300, 300)});
  (void)crossing, (void)line;
  run_ = DEBUG_Report_ProductionSketchCheck;
  // Mode 1: only the two points out there, fully outside; the line passes through the view.
  std::string out = Report({"outsideBounds=1"});
  // The three are the points at (150,50), (200,200) and (300,300). The segment starts inside at
  // (50,50), and the line runs on beyond its two points along the diagonal, through the view.
  EXPECT_NE(out.find("page contains 3 objects fully outside of default view\n"), std::string::npos) << out;
  // Mode 2: the segment that crosses the edge too; the line still not.
  out = Report({"outsideBounds=2"});
  // The segment leaves the view between x = 50 and x = 150, which makes it the fourth.
  EXPECT_NE(out.find("page contains 4 objects at least partially outside of default view\n"), std::string::npos) << out;
  out = Report({"outsideBounds=2", "verboseBounds"});
  // The verbose form writes a warning for each object in place of the total, so there are as many
  // lines as the count above.
  EXPECT_EQ(Count(out, "  Warning: Object at least partially outside default view: "), 4);
  EXPECT_EQ(Count(out, " Page report for '"), 1) << "one header, before the first warning";
  EXPECT_EQ(Report({"outsideBounds=0"}).find("outside"), std::string::npos);
}

TEST_F(ReportsTest, ProductionCheckOfButtonsAndTranslations) {
  // A frame this wide holds all the points built below, which keeps warnings about the view out of
  // this test.
  page_->header.windowFrame = INT_Rect{-1000, -1000, 1000, 1000};
  const GObj toggle = FreeObject(ActionKind, Action_Genus), plain = FreeObject(ActionKind, Action_Genus);
  Action_Data(toggle)->buttonType = Action_Data(plain)->buttonType = kButton_Hide;
  // Both buttons hide and both ask to select after showing. Only the toggle also shows its objects
  // again, so it alone can select them and it alone is reported.
  Action_Data(toggle)->flags = kButtonFlag_Toggle | kButtonFlag_SelectAfterShowing;
  Action_Data(plain)->flags = kButtonFlag_SelectAfterShowing;
  Label_SetUserLabelString(toggle, u"Toggle", 0);
  Label_SetUserLabelString(plain, u"Plain", 0);
  run_ = DEBUG_Report_ProductionSketchCheck;
  std::string out = Report({});
  EXPECT_EQ(Count(out, "will select objects when shown: "), 1) << out;
  EXPECT_NE(out.find("Toggle\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Plain"), std::string::npos);
  EXPECT_EQ(Report({"noButtonSelection"}).find("will select"), std::string::npos);

  const GObj a = PointAt(0, 0), b = PointAt(30, 0);
  const GObj d = Build(DistanceM_C, {a, b});
  // The one distance, 30 between the two points, serves as both the horizontal and the vertical
  // shift. The same construction is then reported on in two units: unit 0 is pixels and brings no
  // warning, unit 1 does.
  Build(TranslatemXmY_C, {PointAt(5, 5), d, d});
  Sketch_SetDistanceUnit(0);
  EXPECT_EQ(Report({}).find("translated by marked distance"), std::string::npos) << "pixels";
  Sketch_SetDistanceUnit(1);
  EXPECT_NE(Report({}).find("Warning: Object translated by marked distance with non-pixel distance units: "),
            std::string::npos);
  EXPECT_EQ(Report({"noTranslationWarning"}).find("translated"), std::string::npos);
}

TEST_F(ReportsTest, CompatibilityCheckListsLayeringOnlyFromTheSecondInterior) {
  const GObj a = PointAt(0, 0), b = PointAt(40, 0), c = PointAt(0, 40);
  Build(Polygon_C, {a, b, c});
  run_ = DEBUG_Report_FGX4to5SketchCheck;
  std::string out = Report({"noProlog"});
  EXPECT_EQ(out.find("layering"), std::string::npos) << out;
  // A second interior sharing two corners with the first. From here the report lists both of them,
  // so the count goes from 0 straight to 2.
  Build(Polygon_C, {a, b, PointAt(40, 40)});
  out = Report({"noProlog"});
  EXPECT_EQ(Count(out, "\tlayering: "), 2) << out;
  EXPECT_EQ(Count(out, "Page report for "), 1);
  EXPECT_NE(Report({}).find("Possible errors produced by this report:\n"), std::string::npos);
}

TEST_F(ReportsTest, TheGeneraGraphPutsEveryGenusInOneGroup) {
  run_ = DEBUG_Report_GeneraGraph;
  const std::string out = Report({});
  ASSERT_EQ(out.rfind("digraph {\n", 0), 0u);
  // Rows 1 to 76 of the genus table are checked, each of which must be found in exactly one
  // hexagon of the graph.
  for (int32_t g = 1; g <= 76; ++g) {
    const std::string name = gGenusTable[g].name;
    int groups = 0;
    for (size_t at = out.find("[shape=hexagon,label=\""); at != std::string::npos;
         at = out.find("[shape=hexagon,label=\"", at + 1)) {
      const size_t end = out.find("\"];", at);
      // The 22 is the length of the opening text searched for, so the cut begins at the label
      // itself. The names in a label are separated by a written backslash and n; putting that at
      // both ends too lets each name be matched whole, and a name that is part of a longer one is
      // not counted.
      const std::string label = "\\n" + out.substr(at + 22, end - at - 22) + "\\n";
      if (label.find("\\n" + name + "\\n") != std::string::npos) ++groups;
    }
    EXPECT_EQ(groups, 1) << name;
  }
  run_ = DEBUG_Report_ConstraintsGraph;
  const std::string relations = Report({});
  EXPECT_NE(relations.find("Segment_C [shape=diamond, style=bold];\n"), std::string::npos);
  EXPECT_EQ(relations.substr(relations.size() - 2), "}\n");
}

// The files a report wrote into its folder, by name.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

class ExportReportsTest : public ReportsTest {
 protected:
  // Each test starts with an empty output folder, because the lists of files are compared exactly
  // and a leftover from an earlier run would fail them.
  void SetUp() override {
    ReportsTest::SetUp();
    out_ = std::filesystem::path(Test_PrivateFolder()) / "out";
    std::filesystem::remove_all(out_);
    std::filesystem::create_directories(out_);
    outDir_ = "outDir=" + out_.string();
  }
  void TearDown() override {
    // The title was noted for this book, so it is dropped before the base class takes the fixture
    // down.
    Port_ForgetBookTitle(book);
    ReportsTest::TearDown();
  }
  // A null name leaves the page unnamed, which lets a test see what the report writes in place of
  // a name.
  void AddPages(std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) {
      Sketch* page = nullptr;
      ASSERT_EQ(Book_NewComponent(book, &page, kBookComponent_Page, nullptr, 0), 0);
      if (name) Sketch_SetName(page, name);
    }
  }
  std::filesystem::path out_;
  std::string outDir_;
};

TEST_F(ExportReportsTest, DocumentsAndPagesAreExportedUnderSafeNames) {
  Port_NoteBookTitle(book, u"My.Doc.fgx");
  run_ = DEBUG_Report_ExportDocuments;
  std::string report = Report({"format=5", outDir_.c_str()}, kReportDomain_CurrentSketch);
  EXPECT_NE(report.find("Exporting 'My.Doc.fgx'\n"), std::string::npos) << report;
  // The title is cut at its first dot, so "My.Doc.fgx" gives "My", and without a suffix parameter
  // "_export" is added.
  EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"My_export.fgx"}));
  // One page: the web page's name has no page part.
  Report({"format=6", outDir_.c_str()}, kReportDomain_CurrentSketch);
  EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"My_export.fgx", "My_export.htm"}));

  // The folder is emptied so that the next list holds the files of the coming run alone.
  std::filesystem::remove_all(out_);
  std::filesystem::create_directories(out_);
  Sketch_SetName(page_, u"../x");
  AddPages({u"Second", nullptr});
  report = Report({"format=6", outDir_.c_str(), "suffix=_web"}, kReportDomain_CurrentSketch);
  // With several pages each file name gets a page part. The slash in "../x" becomes an underscore,
  // and the unnamed page gets a number.
  EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"My_.._x_web.htm", "My_2_web.htm", "My_Second_web.htm"})) << report;
  EXPECT_FALSE(std::filesystem::exists(out_.parent_path() / "x_web.htm"));
}

TEST_F(ExportReportsTest, TheGalleryHasOnePicturePerPageInRowsOfTheColumnCount) {
  Port_NoteBookTitle(book, u"A.b:c");
  AddPages({u"P2", u"P3", u"P4", u"P5"});
  run_ = DEBUG_Report_ExportSketchImageGallery;
  const std::string html = Report({"columns=2", outDir_.c_str()}, kReportDomain_CurrentSketch);
  // Five pages in two columns make rows of 2, 2 and 1. The short last row must be closed as well,
  // before the table ends.
  EXPECT_EQ(Count(html, "<tr align=center>\n"), 3);
  EXPECT_EQ(Count(html, "</tr>\n"), 3);
  EXPECT_EQ(Count(html, " <td><image src=\""), 5);
  EXPECT_NE(html.find("</tr>\n</table></body></html>\n"), std::string::npos) << html;
  const std::vector<std::string> files = FilesIn(out_);
  ASSERT_EQ(files.size(), 5u);
  // Here the dot and the colon of the title each become an underscore. The unnamed first page is
  // written as [1], which sorts behind the names starting with P.
  EXPECT_EQ(files, (std::vector<std::string>{"A_b_c_P2.png", "A_b_c_P3.png", "A_b_c_P4.png", "A_b_c_P5.png",
                                             "A_b_c_[1].png"}));
}

// A report over a folder sees each document as its window shows it when it opens: drawn
// once, so that what a first drawing settles (the page's content bounds, which scrolling
// and printing go by) is in place.
TEST_F(ExportReportsTest, ADocumentOfAFolderIsDrawnOnceBeforeItsReport) {
  // The two points lie inside this window, and the bounds checked at the end must reach from
  // (100,50) to (250,150).
  book->windowSize = BookWindowSize{300, 200};
  const GObj a = PointAt(250, 150), b = PointAt(100, 50);
  Build(DistanceM_C, {a, b});
  Port_NoteBookTitle(book, u"Shown");
  run_ = DEBUG_Report_ExportDocuments;
  Report({"format=5", outDir_.c_str()}, kReportDomain_CurrentSketch);
  ASSERT_EQ(FilesIn(out_), (std::vector<std::string>{"Shown_export.fgx"}));
  // A run over the folder leaves its path for the walk below.
  const std::string folder = out_.string();
  Batch({"report=nameDocuments", folder.c_str()});
  std::vector<INT_Rect> seen;
  DEBUG_Report_SetDomain(kReportDomain_ChosenDirectory);
  // A level with a null callback is not reported; only pages are wanted here.
  DEBUG_Report_RunOverDomain(
      nullptr, nullptr, nullptr, nullptr,
      [](Sketch* page, void* data, int32_t phase, void*) -> int {
        // The bounds are copied on entering a page and not on leaving, so one document with one
        // page gives one entry.
        if (phase) static_cast<std::vector<INT_Rect>*>(data)->push_back(page->contentBounds);
        return 1;
      },
      &seen, nullptr, nullptr, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  const INT_Rect& content = seen[0];
  EXPECT_LE(content.left, 100);
  EXPECT_LE(content.top, 50);
  EXPECT_GE(content.right, 250);
  EXPECT_GE(content.bottom, 150);
}

TEST_F(ReportsTest, TheHelpCheckSkipsMenuSeparators) {
  run_ = DEBUG_Report_ValidateHelpSystem;
  const std::string out = Report({});
  EXPECT_NE(out.find("Total Help URLs checked: "), std::string::npos);
  // A checked separator would show up as a line starting with the colon, as it has no link to
  // print before it.
  EXPECT_EQ(out.find("\n: *** INVALID"), std::string::npos) << "the separator's empty link is not checked";
}

class FunctionReportsTest : public expression_fixture::ExpressionFixture {
 protected:
  void SetUp() override {
    ExpressionFixture::SetUp();
    DEBUG_Report_SetOutputToLog(false);
    DEBUG_Report_SetDomain(kReportDomain_CurrentPage);
    using namespace expression_fixture;
    // Here g is 2x and f is 3 times g(x). F(0) stands for the first function in the list given to
    // f, so g has to be built before it.
    g = Function({}, {2, times_Token, X}, u"g");
    f = Function({g}, {3, times_Token, F(0), X, Close}, u"f");
  }
  void TearDown() override {
    DEBUG_Report_SetDomain(kReportDomain_AllSketches);
    ExpressionFixture::TearDown();
  }
  // Does what Report does in the other fixture, with the report passed in. The path is again left
  // out of the count.
  static std::string Run(bool (*report)(int32_t, const char* const*), std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "drafton");
    arguments.push_back("path-not-used");
    CaptureStdout();
    report(static_cast<int32_t>(arguments.size()) - 1, arguments.data());
    return GetCapturedStdout();
  }
  static std::string TextOf(GObj function) {
    char16_t text[512] = {};
    Expression_DetermineExpressionString(function, 512, text, 0);
    return std::string(text, text + std::char_traits<char16_t>::length(text));
  }
  GObj g = 0, f = 0;
};

TEST_F(FunctionReportsTest, LinearityNamesTheFunctionsAFunctionIsBuiltOn) {
  const std::string out = Run(DEBUG_Report_LinearFunctions, {});
  // The line break directly after the text shows that g, which uses no other function, gets no
  // "where" part.
  EXPECT_NE(out.find("DEFINITELY LINEAR, " + TextOf(g) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find(TextOf(f) + " [where " + TextOf(g) + "]\n"), std::string::npos) << out;
}

TEST_F(FunctionReportsTest, ComparingEvaluatorsWithNoTestsWritesHeadersLabelsAndPrograms) {
  // With no tests asked for, there is nothing to compare, and the output holds the headings and
  // the programs alone.
  const std::string out = Run(DEBUG_Report_CompareFuncEval, {"n=0"});
  int32_t undefined = 0;
  BulkExpr* program = Function_GetCurrentBulkEvaluator(g, &undefined);
  ASSERT_NE(program, nullptr);
  std::vector<char> text(2048, 0);
  BulkExpr_FormatForReport(program, text.data(), text.size());
  // The caller has to release the program, and may do so here because its text is already in the
  // buffer.
  BulkExpr_Release(program);
  EXPECT_NE(out.find("\nBook report for "), std::string::npos) << out;
  EXPECT_NE(out.find("Page report for '"), std::string::npos);
  EXPECT_NE(out.find("   Function g\n" + std::string(text.data()) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("2 functions in this document.\n"), std::string::npos) << out;
  // Many tests agree: the evaluators are the same code's two forms.
  const std::string compared = Run(DEBUG_Report_CompareFuncEval, {"n=2000", "noVerbose"});
  EXPECT_EQ(compared.find(" -- "), std::string::npos) << compared;
}

// Runs the program as a command line does, without a display; its exit code (-1 when it
// did not end, -2 when it crashed) and its standard output.
int RunProgram(const QStringList& arguments, QString* out) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With these variables gone the program finds neither a display nor a platform chosen for it,
  // and has to manage by itself.
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(DRAFTON_PROGRAM), arguments);
  if (!program.waitForFinished(30000)) {
    // The second wait lets the killed program really end before the process object is destroyed.
    program.kill();
    program.waitForFinished();
    return -1;
  }
  *out = QString::fromUtf8(program.readAllStandardOutput());
  return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
}

TEST(ReportProgramTest, TheProgramRunsReportsWithoutADisplay) {
  const auto run = RunProgram;
  QString out;
  EXPECT_EQ(run({"help"}, &out), 0);
  EXPECT_TRUE(out.startsWith("Report syntax:")) << out.toStdString();
  EXPECT_EQ(run({"report=nameDocuments", "includePageNames", DRAFTON_FIXTURES_DIR}, &out), 0);
  EXPECT_TRUE(out.contains("Report Name: Name Documents Report\n")) << out.toStdString();
  EXPECT_TRUE(out.contains("Domain: User-Chosen Directory\n"));
  EXPECT_TRUE(out.contains("Lesson\n\tIntroduction\n")) << out.toStdString();

  const QString folder = QString::fromUtf8(Test_PrivateFolder()) + "/program-out";
  QDir().mkpath(folder);
  EXPECT_EQ(run({"report=export", "format=5", "suffix=_copy", "outDir=" + folder, DRAFTON_FIXTURES_DIR}, &out), 0);
  // The given suffix takes the place of "_export" in the file name.
  EXPECT_TRUE(QFileInfo(folder + "/Lesson_copy.fgx").isFile()) << out.toStdString();
  EXPECT_EQ(run({"report=imageGallery", "outDir=" + folder, DRAFTON_FIXTURES_DIR}, &out), 0);
  // The size of a missing file is 0, so this covers both that the picture exists and that it is
  // not empty.
  EXPECT_TRUE(QFileInfo(folder + "/Lesson_Introduction.png").size() > 0) << out.toStdString();
  EXPECT_TRUE(out.contains("<image src=\"" + folder + "/Lesson_Introduction.png\"> </image><br>"));
}

// Ten redraws are timed by the clock in whole milliseconds: the average is a tenth of a
// whole number, and the rate is what that average gives.
TEST(ReportProgramTest, TheRedrawRateComesFromWholeMillisecondsOfElapsedTime) {
  QString out;
  ASSERT_EQ(RunProgram({"report=redrawFramerate", DRAFTON_FIXTURES_DIR}, &out), 0);
  // The program writes its reals as the user's locale does, which it takes from the same
  // environment as this test.
  const QString point = QLocale::system().decimalPoint();
  // A decimal point that is not a single ASCII character is not expected in the output, and a
  // plain point is taken instead.
  const QString separator = point.size() == 1 && point.at(0).unicode() < 128 ? point : QStringLiteral(".");
  const QRegularExpression line(QStringLiteral("average ticks per frame:\t([0-9.,]+)\t\\(([^)]*)\\)\n"));
  int pages = 0;
  for (auto match = line.globalMatch(out); match.hasNext(); ++pages) {
    const QRegularExpressionMatch m = match.next();
    const double average = QString(m.captured(1)).replace(separator, QStringLiteral(".")).toDouble();
    // Ten redraws in 23 ms average 2.3, and ten times that is whole again. The tolerance allows
    // for the rounding of a tenth in binary.
    EXPECT_NEAR(average * 10, std::round(average * 10), 1e-6) << m.captured(0).toStdString();
    // Redraws too quick for the clock average 0, for which no rate can be divided out, so words
    // are expected. Otherwise an average of 2.5 ms must read as 400.000000 fps, with the locale's
    // decimal sign.
    const QString rate = average == 0
                             ? QStringLiteral("better than 10000 fps")
                             : QString::asprintf("%f fps", 1000.0 / average).replace(QStringLiteral("."), separator);
    EXPECT_EQ(m.captured(2), rate) << m.captured(0).toStdString();
  }
  // Without a match the loop would check nothing, so at least one page must have been timed.
  EXPECT_GE(pages, 1) << out.toStdString();
}

// The program's exit code says how a batch run went: 0 when the report ran over everything
// it was given, 2 for a usage error, 1 when a document could not be read or written.
TEST(ReportProgramTest, TheExitCodeTellsASuccessAUsageErrorAndAFailedDocumentApart) {
  const QString root = QString::fromUtf8(Test_PrivateFolder()) + "/exit-codes";
  const QString good = root + "/good", mixed = root + "/mixed", out = root + "/out", taken = root + "/taken";
  // The export's file name is taken by a folder there: the file cannot be written.
  for (const QString& folder : {good, mixed, out, taken + "/Lesson_export.fgx"}) QDir().mkpath(folder);
  QFile::copy(DRAFTON_FIXTURES_DIR "/reports/lesson.fgx", good + "/lesson.fgx");
  QFile::copy(DRAFTON_FIXTURES_DIR "/reports/lesson.fgx", mixed + "/lesson.fgx");
  // This folder holds a readable document next to one that is not a book, so a single failed
  // document must be enough to change the exit code.
  QFile damaged(mixed + "/damaged.fgx");
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("FGX4 not a book");
  damaged.close();
  // A folder that does not exist is a usage error and gives 2, while a missing document gives 1,
  // like one that cannot be read. An unknown argument is only warned about and leaves the code at
  // 0.
  const struct {
    QStringList arguments;
    int exitCode;
    const char* error;  // in standard error
  } cases[] = {
      {{"report=nameDocuments", good}, 0, ""},
      {{"report=nameDocuments", good + "/lesson.fgx"}, 0, ""},
      {{"report=export", "format=5", "outDir=" + out, good}, 0, ""},
      {{"help"}, 0, ""},
      {{"report=noSuchReport", good}, 2, "unknown report:noSuchReport"},
      {{"report=imageGallery", "columns=0", "outDir=" + out, good}, 2, "syntax error: columns=0"},
      {{"report=export", "format=abc", "outDir=" + out, good}, 2, "syntax error: format=abc"},
      {{"report=export", "format=", "outDir=" + out, good}, 2, "syntax error: format=\n"},
      {{"report=linearFunctions", "foo=1", good}, 0, "warning ignored unknown argument -- try help: foo=1"},
      {{"report=export", "format=5", good}, 2, "missing mandatory parameter: outDir="},
      {{"report=nameDocuments", root + "/nowhere"}, 2, "no such folder"},
      {{"report=export", "format=5", "outDir=" + root + "/nowhere", good}, 2, "no such folder"},
      {{"report=nameDocuments", mixed}, 1, "damaged.fgx: cannot be opened"},
      {{"report=nameDocuments", root + "/missing.fgx"}, 1, "missing.fgx: cannot be opened"},
      {{"report=export", "format=5", "outDir=" + taken, good}, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Here the platform is set outright, unlike in RunProgram, as this test is about exit codes
    // and not about running without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(DRAFTON_PROGRAM), c.arguments);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.exitCode);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // An empty expected text is found in any output, so for those rows the exit code alone
    // decides.
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.error))) << err.toStdString();
  }
}

}  // namespace
