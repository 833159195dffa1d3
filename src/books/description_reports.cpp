// The description and census reports: each is a set of procedures for the report walker,
// and what they write is the whole of what they do.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/reports.h"
#include "calc/bulk_expr.h"
#include "calc/calc_tokens.h"
#include "calc/expression_kind.h"
#include "calc/function_bulk.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_description.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "labels/label.h"
#include "labels/label_data.h"
#include "mfs/gobj_mfs.h"
#include "mfs/hyper_mfs_link.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_sketch.h"
#include "porvane/os/os_text.h"
#include "porvane/os/os_ticks.h"
#include "porvane/random.h"
#include "scripts/script_table.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "ui/object_description.h"

namespace {

// Defines debugging reports as callbacks for the report, book, page and object levels, which the
// public functions at the end hand to DEBUG_Report_RunOverDomain. Callbacks with a phase argument
// treat nonzero as the opening of their level and zero as its close. State that must outlast one
// callback lives in file-level counters, or in an option struct on the public function's stack
// whose address travels as the data pointer. Object callbacks return 1 to report success, even
// when they had nothing to print.
constexpr int32_t kUniversalIds = 129;
constexpr int32_t kFunctionTextUnits = 2048;
constexpr int32_t kExpressionTextUnits = 512;
constexpr int32_t kChunk = 1024;
constexpr uint16_t kPlainTextFlags = kMFS_PlainTextOutput | kMFS_ConvertVerticalsToHorizontals;

// --- Shared pieces.

int Standard(void* title, int32_t phase, void*) { return DEBUG_Report_StandardProc(static_cast<const char*>(title), phase); }
int BookHeader(Book* book, void*, int32_t phase, void*) { return DEBUG_Report_BookHeader(book, phase); }
int PageHeader(Sketch* sketch, void*, int32_t phase, void*) { return DEBUG_Report_PageHeader(sketch, phase); }

// The tree as plain 8-bit text; false when the buffer cannot be had.
bool PlainText(MemRef root, std::string* text) {
  text->clear();
  // A missing tree counts as an empty text, not as a failure, and so does a stream that reports no
  // bytes.
  if (!root) return true;
  MFS_StreamOutOptions options{nullptr, nullptr, kPlainTextFlags, kTextEncoding_UTF8};
  // The first pass has no buffer and only yields the length. The second fills a zeroed buffer one
  // byte longer, so a terminator follows the counted bytes.
  const int32_t bytes = MFS_StreamOut(root, nullptr, &options);
  if (bytes <= 0) return true;
  std::vector<char> buffer(static_cast<size_t>(bytes) + 1, 0);
  // A second options struct keeps whatever the first pass may have left in its own from reaching
  // this one.
  MFS_StreamOutOptions again{nullptr, nullptr, kPlainTextFlags, kTextEncoding_UTF8};
  MFS_StreamOut(root, buffer.data(), &again);
  text->assign(buffer.data());
  return true;
}

bool IsFunction(GObj g) {
  // The kind is tested first, so Expression_Data is reached only for expressions. Those of type
  // UniMeasure_ExprType do not count as functions.
  return GObj_Deref(g)->kind == ExpressionKind && Expression_Data(g)->exprType != UniMeasure_ExprType;
}

// --- Census.

int32_t gPageCounts[kUniversalIds];
// Sums over all pages, fed from gPageCounts as each page closes. Both arrays are indexed by
// universal id.
int32_t gRunTotals[kUniversalIds];
// Includes objects whose universal id falls outside the tables, so the frequencies are shares of
// all objects visited.
int32_t gObjectCount = 0;

int CensusReport(void* data, int32_t phase, void*) {
  // The pointer is only tested for null, to choose between the two reports; what it points at is
  // never read.
  const bool frequency = data != nullptr;
  if (phase) {
    DEBUG_Report_Begin(frequency ? "Count Universal Constraints and Relative Frequency Report"
                                 : "Count Universal Constraints and Missing Constraints Report");
    // Cleared at the opening so that a second run does not add to the first. The page counts are
    // cleared by CensusPage instead.
    std::memset(gRunTotals, 0, sizeof gRunTotals);
    gObjectCount = 0;
    return 1;
  }
  if (frequency) {
    DEBUG_Report_Output("\nTotal report for Constraint Frequency, all open sketches/pages:\n");
    for (int32_t id = 0; id < kUniversalIds; ++id) {
      // The casts come before the division: 3 of 12 objects give 25.000, where integer division
      // would give 0.
      const float percent = static_cast<float>(gRunTotals[id]) / static_cast<float>(gObjectCount) * 100.0f;
      DEBUG_Report_OutputReal(percent, "%1.3f");
      DEBUG_Report_Output(" percent of objects are Universal Constraint");
      DEBUG_Report_OutputInt(id, " %i\n");
    }
  } else {
    DEBUG_Report_Output("\nTotal report for Missing Constraints:\n");
    for (int32_t id = 0; id < kUniversalIds; ++id)
      if (gRunTotals[id] == 0) DEBUG_Report_OutputInt(id, "No instances of Universal Constraint %i reported\n");
  }
  DEBUG_Report_End();
  return 1;
}

int CensusPage(Sketch* sketch, void*, int32_t phase, void*) {
  if (phase) {
    std::memset(gPageCounts, 0, sizeof gPageCounts);
    return 1;
  }
  // Written at the close of the page, because the counts that it heads do not exist until the
  // objects have been visited.
  DEBUG_Report_PageHeader(sketch, 1);
  for (int32_t id = 0; id < kUniversalIds; ++id) {
    if (!gPageCounts[id]) continue;
    DEBUG_Report_OutputInt(gPageCounts[id], "%ld instance(s) of Universal Constraint ");
    DEBUG_Report_OutputInt(id, "%ld\n");
    gRunTotals[id] += gPageCounts[id];
  }
  return 1;
}

int CensusObject(GObj g, void*, void*) {
  const int32_t id = Constraint_Row(GObj_Deref(g)->relation).universalId;
  // Valid indices run from 0 to 128; any other id would write outside the array.
  if (id >= 0 && id < kUniversalIds) ++gPageCounts[id];
  ++gObjectCount;
  return 1;
}

// --- Descriptions.

int FullDescription(GObj g, void*, void*) {
  char16_t* text = GObj_GetDescriptionString(g);
  if (!text) {
    DEBUG_Report_Output("Warning: no Full Description Text for this GObj\n");
    return 1;
  }
  DEBUG_Report_OutputUTF16(text);
  DEBUG_Report_Output("\n");
  // The description string is this function's to free, once it has been written.
  Porv_free(text);
  return 1;
}

int ScriptDescription(GObj g, void*, void*) {
  const MemRef tree = GObjMFS_GetDescriptionAsMFS(0, g);
  std::string text;
  const bool ok = PlainText(tree, &text);
  // Disposed before the result is checked, so both outcomes release the tree. The text is a
  // separate copy by now.
  if (tree) MFS_DisposeSubexpression(tree);
  if (!ok) return 0;
  DEBUG_Report_Output(text.c_str());
  DEBUG_Report_Output("\n");
  return 1;
}

int BalloonDescription(GObj g, void*, void*) {
  const int hidden = GObj_Deref(g)->hidden != 0;
  const char* headings[2] = {"Balloon Describe Parents: \n\t", "Balloon Describe Children: \n\t"};
  for (int part = 0; part < 2; ++part) {
    // Starts as null in each round, as the parents and the children each get their own list.
    HyperMFSLink* links = nullptr;
    const MemRef tree = part == 0 ? GetObjectConstructionDescriptionAsMFS(g, &links, 1, hidden)
                                  : GetPlainObjectDescriptionAsMFS(g, &links, hidden);
    std::string text;
    const bool ok = PlainText(tree, &text);
    if (tree) MFS_DisposeSubexpression(tree);
    // The links are not printed, but the description call may have filled the list, so it is
    // released in each round before either exit.
    HyperMFS_DisposeLinkList(&links);
    if (!ok) return 0;
    DEBUG_Report_Output(headings[part]);
    DEBUG_Report_Output(text.c_str());
    DEBUG_Report_Output("\n");
  }
  return 1;
}

// --- Linearity.

// Appends the function's text and, for parents that are functions, theirs ("[where ...]").
void AppendFunctionText(GObj g, std::u16string* out, int depth) {
  const auto append = [out](std::u16string_view s) {
    // Keeps the whole text, nested parts included, within 2047 units: at 2040 units 7 more are
    // taken, at 2047 none. Comparing first keeps the unsigned subtraction from wrapping.
    const size_t room = kFunctionTextUnits - 1 > out->size() ? kFunctionTextUnits - 1 - out->size() : 0;
    out->append(s.substr(0, room));
  };
  char16_t expression[kExpressionTextUnits] = {};
  Expression_DetermineExpressionString(g, kExpressionTextUnits, expression, 0);
  append(expression);
  if (depth > 64) return;  // a cycle is impossible in a sketch; the bound only guards the stack
  // Decides between opening the bracket and joining with "and". A function with two function
  // parents reads as its own text, then " [where first and second]". Parents of other kinds are
  // passed over, and a null parent ends the list.
  bool any = false;
  for (int32_t i = 0;; ++i) {
    const GObj parent = GObj_GetParent(g, i);
    if (!parent) break;
    if (!IsFunction(parent)) continue;
    append(any ? u" and " : u" [where ");
    any = true;
    AppendFunctionText(parent, out, depth + 1);
  }
  if (any) append(u"]");
}

int Linearity(GObj g, void*, void*) {
  // Other objects print nothing, not even an empty line.
  if (!IsFunction(g)) return 1;
  DEBUG_Report_Output(Function_isDefinitelyLinearFunction_UTIL(g) ? "DEFINITELY LINEAR, " : "NOT NECESSARILY LINEAR, ");
  std::u16string text;
  AppendFunctionText(g, &text, 0);
  DEBUG_Report_OutputUTF16(text.c_str());
  DEBUG_Report_Output("\n");
  return 1;
}

// --- Names.

struct NameFlags {
  // The fields stand in the same order as the values array in DEBUG_Report_NameDocuments; swapping
  // them would swap the options.
  intptr_t noBookNames;
  intptr_t includePageNames;
};

int NamesBook(Book* book, void* data, int32_t phase, void*) {
  const auto* f = static_cast<const NameFlags*>(data);
  if (phase) {
    if (!f->noBookNames) {
      DEBUG_Report_Output(DEBUG_Report_BookTitle(book).c_str());
      DEBUG_Report_Output("\n");
    }
  } else if (f->includePageNames && !f->noBookNames) {
    // A blank line parts one book's pages from the next title. Without page names the titles form
    // a plain list and need none.
    DEBUG_Report_Output("\n");
  }
  return 1;
}

int NamesPage(Sketch* sketch, void* data, int32_t phase, void*) {
  const auto* f = static_cast<const NameFlags*>(data);
  // Does not depend on noBookNames, so page names can be listed without their titles.
  if (phase && f->includePageNames) {
    DEBUG_Report_Output("\t");
    DEBUG_Report_Output(DEBUG_Report_PageName(sketch).c_str());
    DEBUG_Report_Output("\n");
  }
  return 1;
}

// --- Extracted text.

struct TextOptions {
  // A label is printed when its length is at least this, so 0 admits even an empty one. noID drops
  // the tags around each text. noMeasures drops the text of measures and expressions but not their
  // labels.
  intptr_t minLabelLength;
  intptr_t noID;
  intptr_t noMeasures;
};

// True while labels printed under noID share a line that has no newline yet. Code about to start a
// line of its own must call EndPendingLine first.
bool gPendingLine = false;

void EndPendingLine() {
  if (!gPendingLine) return;
  DEBUG_Report_Output("\n");
  // Clearing the flag makes repeated calls harmless, so callers need not test it.
  gPendingLine = false;
}

int TextBook(Book* book, void* data, int32_t phase, void*) {
  if (!phase) return 1;
  const auto* o = static_cast<const TextOptions*>(data);
  EndPendingLine();
  const std::string title = DEBUG_Report_BookTitle(book);
  // The joined string is a temporary that lives until the end of the full statement, so its
  // pointer stays valid during the output call.
  DEBUG_Report_Output(o->noID ? title.c_str() : ("Document Name: '" + title + "'").c_str());
  DEBUG_Report_Output("\n");
  const ScriptTable table = book->scriptTable;
  for (int32_t i = 0; i < ScriptTable_NumEntries(table); ++i) {
    Sketch* script = nullptr;
    // Entries that yield no script are skipped and not released; the others are paired with the
    // release at the end of the loop body.
    if (ScriptTable_FetchEntryScript(table, i, &script) != 0 || !script) continue;
    const std::string name = DEBUG_Report_PageName(script);
    DEBUG_Report_Output(o->noID ? (name + "\n").c_str() : (" Custom Tool: '" + name + "'\n").c_str());
    if (script->comment) {
      const std::string comment = DEBUG_Report_UTF8(GMem_Ptr<const char16_t>(script->comment));
      DEBUG_Report_Output(o->noID ? (comment + "\n").c_str() : (" Tool Comment: '" + comment + "'\n").c_str());
    }
    // Comes last, because the name and the comment are both read from the script.
    ScriptTable_ReleaseEntryScript(table, i);
  }
  return 1;
}

int TextPage(Sketch* sketch, void* data, int32_t phase, void*) {
  if (!phase) return 1;
  const auto* o = static_cast<const TextOptions*>(data);
  // Labels from the page before may still be on an open line.
  EndPendingLine();
  const std::string name = DEBUG_Report_PageName(sketch);
  DEBUG_Report_Output(o->noID ? name.c_str() : (" Page Name: '" + name + "'").c_str());
  DEBUG_Report_Output("\n");
  return 1;
}

int TextObject(GObj g, void* data, void*) {
  const auto* o = static_cast<const TextOptions*>(data);
  // Relies on the order of the label states: the user-assigned state and those above it qualify.
  if (GObj_Deref(g)->label.state >= kLabelState_UserAssigned) {
    char16_t label[81] = {};
    // The 81 passed here is the size of the buffer above; the two must change together.
    const int32_t length = Label_GetLabelString(g, 0, label, 81, 1);
    if (length >= o->minLabelLength) {
      const std::string text = DEBUG_Report_UTF8(label);
      if (o->noID) {
        // Labels A, B and C come out as "A B C " on one line, and EndPendingLine supplies the
        // newline later.
        DEBUG_Report_Output((text + " ").c_str());
        gPendingLine = true;
      } else {
        DEBUG_Report_Output(("   Label: '" + text + "'\n").c_str());
      }
    }
  }
  const int32_t kind = GObj_Deref(g)->kind;
  const bool shows = kind == TextKind || ((kind == MeasureKind || kind == ExpressionKind) && !o->noMeasures);
  if (!shows) return 1;
  // Only the three kinds admitted above get this far. An object without a root prints no text,
  // though its label may already be out.
  const MemRef root = MetaText_Data(g)->root;
  if (!root) return 1;
  std::string text;
  if (!PlainText(root, &text)) return 0;
  // Called only once there is text to print, so an object without any leaves the label line open
  // for the next label.
  EndPendingLine();
  DEBUG_Report_Output(o->noID ? (text + "\n").c_str() : ("   Text Appearance:'" + text + "'\n").c_str());
  return 1;
}

// --- Debug descriptions.

int DebugBook(Book* book, void*, int32_t phase, void*) {
  if (phase) DEBUG_Report_Output(("Book report for " + DEBUG_Report_BookTitle(book) + "\n").c_str());
  return 1;
}

int DebugPage(Sketch* sketch, void*, int32_t phase, void*) {
  if (phase) DEBUG_Report_Output(("Page report for " + DEBUG_Report_PageName(sketch) + "\n").c_str());
  return 1;
}

int DebugObject(GObj g, void*, void*) {
  DEBUG_Report_Output("\t");
  // A kind without a describe procedure leaves a line that holds just the tab.
  if (const GObjDebugDescribeProc describe = GObjKind_Row(GObj_Deref(g)->kind).debugDescribe)
    describe(DEBUG_Report_LogFile(), g);
  DEBUG_Report_Output("\n");
  return 1;
}

// --- Evaluator cross-check.

struct Evaluation {
  // The number of random inputs for each function. With 0 the comparison loop is skipped and only
  // the evaluator's text is printed.
  intptr_t tests;
  intptr_t noVerbose;
  // Tells whether the current book's header is already out, as pageHeader does for the page. With
  // noVerbose set, both wait for the first function, so books and pages without functions leave no
  // heading.
  bool bookHeader = false;
  bool pageHeader = false;
  int32_t inBook = 0;
  int32_t inPage = 0;
  Book* book = nullptr;
};

int EvaluationBook(Book* book, void* data, int32_t phase, void*) {
  auto* e = static_cast<Evaluation*>(data);
  const bool verbose = !e->noVerbose;
  if (phase) {
    e->book = book;
    e->inBook = 0;
    e->bookHeader = verbose;
    if (verbose) DEBUG_Report_BookHeader(book, 1);
  } else if (verbose) {
    // The total is complete only if every page has closed before its book, since EvaluationPage
    // adds its count on closing.
    DEBUG_Report_OutputInt(e->inBook, "%i functions in this document.\n");
  }
  return 1;
}

int EvaluationPage(Sketch* sketch, void* data, int32_t phase, void*) {
  auto* e = static_cast<Evaluation*>(data);
  const bool verbose = !e->noVerbose;
  if (phase) {
    e->inPage = 0;
    e->pageHeader = verbose;
    if (verbose) DEBUG_Report_PageHeader(sketch, 1);
  } else {
    e->inBook += e->inPage;
  }
  return 1;
}

int EvaluationObject(GObj g, void* data, void*) {
  auto* e = static_cast<Evaluation*>(data);
  if (!IsFunction(g)) return 1;
  const bool verbose = !e->noVerbose;
  ++e->inPage;
  // The book is null until a book callback has run, and gBook is used in that case.
  if (!e->bookHeader) DEBUG_Report_BookHeader(e->book ? e->book : gBook, 1);
  if (!e->pageHeader) DEBUG_Report_PageHeader(gSketch, 1);
  e->bookHeader = e->pageHeader = true;
  bool labelWritten = false;
  if (verbose) {
    DEBUG_Report_OutputLabelLine("   ", g);
    labelWritten = true;
  }
  int32_t undefined = 0;
  // Must be released once the comparison is over. The breaks in the loops do not leave the
  // function, so the single release below is reached whenever there is a program.
  BulkExpr* program = Function_GetCurrentBulkEvaluator(g, &undefined);
  if (!program) return 1;
  std::vector<char> text(2048, 0);
  BulkExpr_FormatForReport(program, text.data(), text.size());
  DEBUG_Report_Output(text.data());
  DEBUG_Report_Output("\n");
  std::string disagreement;
  std::vector<double> inputs, bulkValues;
  std::vector<int32_t> bulkDefined;
  char message[256];
  for (intptr_t done = 0; done < e->tests;) {
    // Inputs go through in blocks of at most 1024, so 2500 tests run as 1024, 1024 and 452.
    const int32_t n = static_cast<int32_t>(std::min<intptr_t>(kChunk, e->tests - done));
    inputs.resize(static_cast<size_t>(n));
    bulkValues.assign(static_cast<size_t>(n), 0);
    // Resets the flags of the block before, so a result cannot carry over.
    bulkDefined.assign(static_cast<size_t>(n), 0);
    // The division scales the random number by ten: 0.25 becomes 2.5.
    for (int32_t i = 0; i < n; ++i) inputs[i] = Random_Next("FunctionEvaluation_PerGObj") / 0.1;
    BulkExpr_Evaluate(program, n, inputs.data(), 0, bulkValues.data(), bulkDefined.data());
    for (int32_t i = 0; i < n; ++i) {
      double value = 0;
      const int defined = Function_EvaluateAt(g, inputs[i], &value);
      const bool bulk = bulkDefined[i] != 0;
      // Whether the value is defined is compared before the value itself. Both evaluators finding
      // it undefined counts as agreement.
      if (bulk != (defined != 0)) {
        if (bulk)
          std::snprintf(message, sizeof message, "BulkExpr() claims f(%f) is defined = %f but CalcExpr() claims it's undefined",
                        inputs[i], bulkValues[i]);
        else
          std::snprintf(message, sizeof message, "CalcExpr() claims f(%f) is defined = %f but BulkExpr() claims it's undefined",
                        inputs[i], value);
        disagreement = message;
        break;
      }
      // There is no tolerance here, and a NaN on either side also counts as a mismatch.
      if (bulk && !(bulkValues[i] == value)) {
        std::snprintf(message, sizeof message, "BulkExpr(%f) = %f but CalcExpr(%f) = %f\n", inputs[i], bulkValues[i], inputs[i],
                      value);
        disagreement = message;
        break;
      }
    }
    done += n;
  }
  BulkExpr_Release(program);
  if (disagreement.empty()) return 1;
  // With noVerbose the label has been held back until now, so it is written only for functions on
  // which the evaluators disagree.
  if (!labelWritten) DEBUG_Report_OutputLabelLine("   ", g);
  DEBUG_Report_Output(" -- ");
  DEBUG_Report_Output(disagreement.c_str());
  DEBUG_Report_Output("\n");
  return 0;
}

// --- Redraw timing.

// Elapsed time in whole milliseconds. The frames are timed by the wall clock, since drawing
// waits on more than this process's processor time.
int64_t ElapsedMilliseconds() {
  OS_Tick now = 0;
  OS_Ticks_Now(&now);
  // Multiplying first keeps the fraction of a second: at 10,000,000 ticks per second, 166,667
  // ticks give 16, where dividing first would give 0.
  return now * 1000 / OS_Ticks_PerSecond();
}

int TimingPage(Sketch* sketch, void*, int32_t phase, void*) {
  if (!phase) return 1;
  const int64_t start = ElapsedMilliseconds();
  for (int i = 0; i < 10; ++i) {
    // Marks the window frame dirty again in each round; without it the later rounds might have
    // nothing to draw.
    Sketch_InvalidateRect(&sketch->header.windowFrame);
    OS_Draw_UpdateDirtyRect(1);
  }
  // Milliseconds per frame over ten frames: 167 in all give 16.7, or about 59.9 frames per second.
  const double average = static_cast<double>(ElapsedMilliseconds() - start) / 10.0;
  // Written after the second clock reading, so its own output is not timed.
  DEBUG_Report_PageHeader(sketch, 1);
  DEBUG_Report_OutputReal(average, "average ticks per frame:\t%f\t");
  // Guards the division below. The smallest average above zero is 1 / 10 = 0.1 milliseconds, which
  // would be 10000 frames per second, hence the bound that is printed.
  if (average == 0)
    DEBUG_Report_OutputInt(10000, "(better than %li fps)\n");
  else
    DEBUG_Report_OutputReal(1000.0 / average, "(%f fps)\n");
  return 1;
}

const char kPlaintextTitle[] = "Output Object Description Text Report (FullDescriptionText)\n";
const char kScriptTitle[] = "Output Object Script Statement Text Report (ScriptStepDescription)\n";
const char kBalloonTitle[] =
    "Output Balloon Description Text Report (GetGObjectParentDescriptionAsMFS, GetGObjectChildDescriptionAsMFS)\n";
const char kLinearTitle[] = "Definitely Linear Functions Report\n";
const char kNamesTitle[] = "Name Documents Report\n";
const char kTextTitle[] = "Extract Text Report\n";
const char kDebugTitle[] = "Output Gobj DEBUG description\n";
const char kEvaluationTitle[] = "Function Evaluation Report\n";
const char kOpenTitle[] = "Open Documents Report\n";
const char kTimingTitle[] = "Redraw Framerate Report\n";

// The walker's data pointers are plain void*, so const is cast away here; Standard puts it back
// and only reads the title.
void* TitleData(const char* title) { return const_cast<char*>(title); }

bool Describe(const char* title, DEBUG_ReportObjectProc object) {
  // The object callback receives a null data pointer, so procedures passed to Describe must not
  // read theirs.
  DEBUG_Report_RunOverDomain(Standard, TitleData(title), BookHeader, nullptr, PageHeader, nullptr, object, nullptr,
                             nullptr);
  return true;
}

}  // namespace

bool DEBUG_Report_MissingConstraints(int32_t, const char* const*) {
  // The null data pointer after CensusReport selects the missing constraints report.
  DEBUG_Report_RunOverDomain(CensusReport, nullptr, BookHeader, nullptr, CensusPage, nullptr, CensusObject, nullptr,
                             nullptr);
  return true;
}

bool DEBUG_Report_ConstraintFrequency(int32_t, const char* const*) {
  // Exists only to supply an address that is not null; its value is never read.
  static int frequency = 1;
  DEBUG_Report_RunOverDomain(CensusReport, &frequency, BookHeader, nullptr, CensusPage, nullptr, CensusObject, nullptr,
                             nullptr);
  return true;
}

bool DEBUG_Report_PlaintextDescriptions(int32_t, const char* const*) { return Describe(kPlaintextTitle, FullDescription); }
bool DEBUG_Report_ScriptDescriptions(int32_t, const char* const*) { return Describe(kScriptTitle, ScriptDescription); }
bool DEBUG_Report_BalloonDescriptions(int32_t, const char* const*) { return Describe(kBalloonTitle, BalloonDescription); }
bool DEBUG_Report_LinearFunctions(int32_t, const char* const*) { return Describe(kLinearTitle, Linearity); }

bool DEBUG_Report_NameDocuments(int32_t last, const char* const* argv) {
  intptr_t values[2] = {};
  // A failed parse returns before the walk starts, so no part of the report is run with half-read
  // options.
  if (!DEBUG_Report_ParseNamed("nameDocuments", last, argv, values)) return false;
  NameFlags flags{values[0], values[1]};
  DEBUG_Report_RunOverDomain(Standard, TitleData(kNamesTitle), NamesBook, &flags, NamesPage, &flags, nullptr, nullptr,
                             nullptr);
  return true;
}

bool DEBUG_Report_ExtractText(int32_t last, const char* const* argv) {
  intptr_t values[3] = {};
  if (!DEBUG_Report_ParseNamed("extractText", last, argv, values)) return false;
  TextOptions options{values[0], values[1], values[2]};
  gPendingLine = false;
  DEBUG_Report_RunOverDomain(Standard, TitleData(kTextTitle), TextBook, &options, TextPage, &options, TextObject,
                             &options, nullptr);
  // Closes a label line left open by the last objects, since no further callback will do it.
  EndPendingLine();
  return true;
}

bool DEBUG_Report_OutputGObjDebugDescription(int32_t, const char* const*) {
  DEBUG_Report_RunOverDomain(Standard, TitleData(kDebugTitle), DebugBook, nullptr, DebugPage, nullptr, DebugObject,
                             nullptr, nullptr);
  return true;
}

bool DEBUG_Report_CompareFuncEval(int32_t last, const char* const* argv) {
  intptr_t values[2] = {};
  if (!DEBUG_Report_ParseNamed("compareFuncEval", last, argv, values)) return false;
  Evaluation e;
  // The other fields keep their initial values, so no header counts as written before the walk
  // begins.
  e.tests = values[0];
  e.noVerbose = values[1];
  DEBUG_Report_RunOverDomain(Standard, TitleData(kEvaluationTitle), EvaluationBook, &e, EvaluationPage, &e,
                             EvaluationObject, &e, nullptr);
  return true;
}

bool DEBUG_Report_OpenDocuments(int32_t, const char* const*) {
  // Without page and object procedures, the output is the title and one header for each book.
  DEBUG_Report_RunOverDomain(Standard, TitleData(kOpenTitle), BookHeader, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr);
  return true;
}

bool DEBUG_Report_RedrawFramerate(int32_t, const char* const*) {
  // TimingPage writes its own page header, and no object procedure is needed because whole pages
  // are timed.
  DEBUG_Report_RunOverDomain(Standard, TitleData(kTimingTitle), BookHeader, nullptr, TimingPage, nullptr, nullptr,
                             nullptr, nullptr);
  return true;
}
