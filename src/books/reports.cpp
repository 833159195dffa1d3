// The report registry is one table in search order; help and the batch run walk it. Text
// goes to standard output once a batch run begins, and to the report log before that;
// parameter errors go to standard error.
#include "books/reports.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "books/book.h"
#include "labels/label.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_reports.h"
#include "porvane/text/number_text.h"
#include "porvane/text/utf16char.h"
#include "porvane/text/utf8.h"
#include "select/selection.h"
#include "sketch/sketch.h"

namespace {

constexpr const char* kBuildString = "5.11D3062(dev)";
constexpr const char* kReportLogName = "ReportGeneration_LogFile.txt";
constexpr int32_t kReportFolderDepth = 6;  // how deep a folder report looks

// A null run is allowed and makes the command line answer that the report cannot run here; params
// may be null when paramCount is 0.
struct ReportRow {
  const char* name;
  bool (*run)(int32_t last, const char* const* argv);  // walks the domain and writes the report
  const char* description;
  const DEBUG_ReportParam* params;
  int32_t paramCount;
};

// Each row holds the argument's prefix, its type, the default as text, the validator, the lowest
// and highest value, and the help line. The prefix is compared with the start of an argument and
// the validator gets the rest, so "columns=4" hands it "4". A row that is no flag and has a null
// default is mandatory, as outDir= is here.
constexpr DEBUG_ReportParam kImageGalleryParams[] = {
    {"columns=", kReportParam_Integer, "3", DEBUG_Report_ValidateInteger, 1, 32, "columns=(1..32, default 3): number of columns of images in HTML report [default 3]"},
    {"maxWidth=", kReportParam_Integer, "0", DEBUG_Report_ValidateInteger, 0, 20000,
     "maxWidth=(int): maximum pixel width of exported image (0: no maximum, or native size) [default 0]"},
    {"maxHeight=", kReportParam_Integer, "0", DEBUG_Report_ValidateInteger, 0, 20000,
     "maxHeight=(int): maximum pixel height of exported image (0: no maximum, or native size) [default 0]"},
    {"outDir=", kReportParam_Text, nullptr, DEBUG_Report_ValidateText, 0, 0, "outDir=(string): path to image file output directory [mandatory]"},
    {"drawingMode=", kReportParam_Text, "normal", DEBUG_Report_ValidateText, 0, 0, "drawingMode=(string): object appearance override: normal, traced. [default normal]"},
};
constexpr DEBUG_ReportParam kProductionCheckParams[] = {
    {"noButtonSelection", kReportParam_Flag, nullptr, DEBUG_Report_ValidateFlag, 0, 0,
     "noButtonSelection: suppresses identification of Show or Show/Hide Action Buttons that are set to 'Select Objects After Showing'"},
    {"noSelection", kReportParam_Flag, nullptr, DEBUG_Report_ValidateFlag, 0, 0, "noSelection: suppresses identification of any objects that remain selected in the sketch"},
    {"outsideBounds=", kReportParam_Integer, "1", DEBUG_Report_ValidateInteger, 0, 2,
     "outsideBounds=(int): 0. no warning on object bounds; 1 (default). warns on objects fully outside default view; 2. warns on objects fully or partially outside view"},
    {"verboseBounds", kReportParam_Flag, nullptr, DEBUG_Report_ValidateFlag, 0, 0, "verboseBounds: reports outsideBounds errors on a per object rather than per page basis"},
    {"noTranslationWarning", kReportParam_Flag, nullptr, DEBUG_Report_ValidateFlag, 0, 0,
     "noTranslationWarning: suppresses warnings triggered by translations by anything other than pixel distances."},
};
constexpr DEBUG_ReportParam kNameDocumentsParams[] = {
    {"noBookNames", kReportParam_Flag, nullptr, DEBUG_Report_ValidateFlag, 0, 0, "noBookNames: suppresses each book name (useful in conjunction with includePageNames)"},
    {"includePageNames", kReportParam_Flag, nullptr, DEBUG_Report_ValidateFlag, 0, 0, "includePageNames: lists each page name below the documents in which they occur"},
};
constexpr DEBUG_ReportParam kExtractTextParams[] = {
    {"minLabelLen=", kReportParam_Integer, "3", DEBUG_Report_ValidateInteger, 0, 9999,
     "minLabelLen=(int, default 3) shortest label that will be reported [set >2 to avoid A, B1, etc.]"},
    {"noID", kReportParam_Flag, nullptr, DEBUG_Report_ValidateFlag, 0, 0,
     "noTextID: user text will be dumped without identifying information beneath the document level (e.g. no prefixes to individual text extracts)"},
    {"noMeasures", kReportParam_Flag, nullptr, DEBUG_Report_ValidateFlag, 0, 0,
     "noMeasures: measurements, calculations, and functions will not have their full text appearance displayed (although they may still display as labels)"},
};
constexpr DEBUG_ReportParam kSketchCheckParams[] = {
    {"listBooks", kReportParam_Flag, nullptr, DEBUG_Report_ValidateFlag, 0, 0,
     "listBooks: report on the names of all books, regardless of whether they have potential compatibility issues to report."},
    {"noProlog", kReportParam_Flag, nullptr, DEBUG_Report_ValidateFlag, 0, 0,
     "noProlog: suppresses the per-report prolog describing possible FGX4->5 compatibility issues."},
};
constexpr DEBUG_ReportParam kCompareFuncEvalParams[] = {
    {"n=", kReportParam_Integer, "100", DEBUG_Report_ValidateInteger, 0, 9999, "n=(int, default 3) number of random tests to apply per user-function"},
    {"noVerbose", kReportParam_Flag, nullptr, DEBUG_Report_ValidateFlag, 0, 0,
     "noVerbose: suppresses the default output of comparative postfix for CalcExpr and BulkEval versions of the user-function."},
};
// The range 0 to 6 alone would let 2 and 3 through, so format= has its own validator, which
// refuses them after the range check.
constexpr DEBUG_ReportParam kExportParams[] = {
    {"format=", kReportParam_Integer, "0", ExportDocuments_format_validator, 0, 6, "format=(int): 0 for Korvalet; 1 for Velmarinth; 4 for FGX4; 5 for FGX5; 6 for HTML5"},
    {"outDir=", kReportParam_Text, nullptr, DEBUG_Report_ValidateText, 0, 0, "outDir=(string): path to exported file output directory [mandatory]"},
    {"suffix=", kReportParam_Text, "_export", DEBUG_Report_ValidateText, 0, 0, "suffix=(string): exported filename suffix (appended to source filename)"},
    {"overwrite", kReportParam_Flag, nullptr, DEBUG_Report_ValidateFlag, 0, 0,
     "overwrite: replaces pre-existing files with same name as exported files in the output directory"},
    {"suppressErrors", kReportParam_Flag, nullptr, DEBUG_Report_ValidateFlag, 0, 0,
     "suppressErrors: suppresses non-fatal export file errors ('missing object', 'old file version', etc.)"},
};

// The size is deduced from the array itself, so paramCount follows when a row is added to a table;
// a plain pointer does not compile here.
template <size_t N>
constexpr int32_t Count(const DEBUG_ReportParam (&)[N]) {
  return static_cast<int32_t>(N);
}

// Names are compared whole and the first match wins, so a second row with the same name would
// never run. Help lists the rows in this order.
const ReportRow kReports[] = {
    {"missingConstraints", DEBUG_Report_MissingConstraints, "\n\tTBW", nullptr, 0},
    {"constraintFrequency", DEBUG_Report_ConstraintFrequency, "\n\tTBW", nullptr, 0},
    {"plaintextDescriptions", DEBUG_Report_PlaintextDescriptions,
     "\n\tgenerates descriptions of all targeted objects as they are described in the Object panel of Properties", nullptr, 0},
    {"scriptDescriptions", DEBUG_Report_ScriptDescriptions,
     "\n\tgenerates descriptions of all targeted objects as they would be described in script statements (via MFS->text conversion)",
     nullptr, 0},
    {"balloonDescriptions", DEBUG_Report_BalloonDescriptions,
     "\n\tgenerates descriptions of all targeted objects as they would be described in balloon text (via MFS->text conversion)",
     nullptr, 0},
    {"imageGallery", DEBUG_Report_ExportSketchImageGallery,
     "\n\tgenerates image files of all target sketches (as currently scrolled/sized) and an HTML thumbnail report indexing those image files",
     kImageGalleryParams, Count(kImageGalleryParams)},
    {"productionCheck", DEBUG_Report_ProductionSketchCheck,
     "\n\tdescribes violations and possible violations of the house style guidelines for widespread distribution of the targeted sketches",
     kProductionCheckParams, Count(kProductionCheckParams)},
    {"linearFunctions", DEBUG_Report_LinearFunctions, "\n\treports the DefiniteLinearFunction() status of targeted functionGObj", nullptr, 0},
    {"nameDocuments", DEBUG_Report_NameDocuments, "\n\tlists document path-names of all targeted documents", kNameDocumentsParams,
     Count(kNameDocumentsParams)},
    {"extractText", DEBUG_Report_ExtractText,
     "\n\textracts all user-editable text: document names, page names, custom tool names, custom tool comments, object labels, and current displayed text of captions/parameters/measurements/functions",
     kExtractTextParams, Count(kExtractTextParams)},
    {"fgx4to5SketchCheck", DEBUG_Report_FGX4to5SketchCheck,
     "\n\tdescribes possible impacts of FGX5 behavior on objects in sketches assumed to come from FGX4 or earlier",
     kSketchCheckParams, Count(kSketchCheckParams)},
    {"outputGObjDebugDescription", DEBUG_Report_OutputGObjDebugDescription, "\n\tOutput each GObj's debug description", nullptr, 0},
    {"validateHelpSystem", DEBUG_Report_ValidateHelpSystem, "\n\tValidate the current build of the Help system", nullptr, 0},
    {"compareFuncEval", DEBUG_Report_CompareFuncEval,
     "\n\tcompares the results of CalcExpr and BulkEvaluator function evaluation for parity over a range of random inputs on all user-functions defined in targetted sketches",
     kCompareFuncEvalParams, Count(kCompareFuncEvalParams)},
    {"export", DEBUG_Report_ExportDocuments, "\n\texports all target documents to a specific file format", kExportParams, Count(kExportParams)},
    {"generaGraph", DEBUG_Report_GeneraGraph, "\n\toutputs a .dot format graph of Drafton Genera (any viewer of .dot files displays it)", nullptr, 0},
    {"constraintsGraph", DEBUG_Report_ConstraintsGraph, "\n\toutputs a .dot format graph of Drafton Constraints (any viewer of .dot files displays it)", nullptr,
     0},
    {"openDocuments", DEBUG_Report_OpenDocuments, "\n\tOpens (and closes!) documents. Intended to produce a log of encountered asserts.", nullptr, 0},
    {"redrawFramerate", DEBUG_Report_RedrawFramerate, "\n\tReports the rate at which the entire sketch can be rendered, up to 1000 fps.", nullptr, 0},
};

// True only while RunFromCommandLine is inside a row's run call; a report started in another way
// leaves it false.
bool gReportRunning = false;
int32_t gReportDomain = kReportDomain_AllSketches;
bool gOutputToLog = true;           // the report log until a batch run begins
const char* gReportPath = nullptr;  // the last argument of a batch run
int32_t gReportLog = 0;             // the report log's id while it is open
// Goes up through DEBUG_Report_NoteFailure and back to kReportExit_Done when a batch run begins.
int32_t gReportExitCode = 0;        // the batch run's outcome so far
std::FILE* gReportErrors = nullptr;  // null: standard error

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

void Flush() {
  std::fflush(stdout);
  std::fflush(DEBUG_Report_ErrorOutput());
}

const char* DomainLine(int32_t domain) {
  switch (domain) {
    case 0: return "All Sketches\n";
    case 1: return "Current Sketch\n";
    case 2: return "Current Page\n";
    case 3: return "Current Selection\n";
    case 4: return "User-Chosen Directory\n";
    case 5: return "User-Chosen Sketch\n";
    default: return "No Report Domain specified!\n";
  }
}

// --- The walker.

struct Walk {
  // Filled by position in DEBUG_Report_RunOverDomain, so the order of the fields must stay that of
  // the list there. Each procedure may be null; its step is then passed over. The user pointer
  // goes unchanged to every procedure.
  DEBUG_ReportProc reportProc;
  void* reportData;
  DEBUG_ReportBookProc bookProc;
  void* bookData;
  DEBUG_ReportPageProc pageProc;
  void* pageData;
  DEBUG_ReportObjectProc objectProc;
  void* objectData;
  void* user;
  bool stopped = false;
};

// Each call of a present procedure sets the stop flag to the negation of its answer.
void CallBook(Walk* w, Book* book, int32_t phase) {
  // Phase 1 opens the book and phase 0 closes it. Without a procedure the flag keeps its earlier
  // value instead of being cleared.
  if (w->bookProc) w->stopped = !w->bookProc(book, w->bookData, phase, w->user);
}
void CallPage(Walk* w, Sketch* sketch, int32_t phase) {
  if (w->pageProc) w->stopped = !w->pageProc(sketch, w->pageData, phase, w->user);
}

// The objects of the current sketch, or its selection; false when the procedure stopped.
bool WalkObjects(Walk* w, bool selectionOnly) {
  // Having no object procedure or no current sketch counts as a finished walk, not a stopped one.
  if (!w->objectProc || !gSketch) return true;
  if (selectionOnly) {
    std::vector<GObj> selected;
    // The selection is copied before the first call, so a procedure may change it without
    // upsetting the loop. Each object goes in at the front, which reverses the chain: links C, B,
    // A are visited as A, B, C. The chain ends at zero or at kGObjUnlinked.
    for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected)
      selected.insert(selected.begin(), g);
    for (const GObj g : selected)
      if (!w->objectProc(g, w->objectData, w->user)) return false;
    return true;
  }
  // Here the list is walked live: the next link is read after the procedure returns, so a
  // procedure must not delete or unlink the object it was given.
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (!w->objectProc(g, w->objectData, w->user)) return false;
  return true;
}

// Every page of the book in turn; false when a page's steps stopped.
bool WalkPages(Walk* w, Book* book) {
  for (int32_t i = 0; i < Book_NumSketches(book); ++i) {
    Sketch* page = Book_Sketch(book, i);
    // WalkObjects reads gSketch and takes no page argument, so the page has to be the current
    // sketch before its objects are walked. The guard lives for one turn of the loop and ends
    // before the next page's begins.
    const ActiveSketch active(page);
    bool stopped = false;
    // A page that cannot be switched to is left out without any procedure being called, and the
    // walk goes on with the next one.
    if (Book_SwitchToPage(book, i, 0) == 0) {
      CallPage(w, page, 1);
      stopped = w->stopped;
      if (!stopped) {
        stopped = !WalkObjects(w, false);
        // WalkObjects reports a stop only by its answer, so the flag is set here, where the
        // callers look for it.
        w->stopped = stopped;
      }
      if (!stopped) {
        CallPage(w, page, 0);
        stopped = w->stopped;
      }
    }
    if (stopped) return false;
  }
  return true;
}

// One book of domains 0, 4 and 5, its active page current; false when something stopped.
bool WalkBook(Walk* w, Book* book) {
  // A stop at any step skips the closing call, so a book procedure cannot count on phase 0
  // following phase 1. Without a book procedure the flag still holds the report procedure's
  // answer, and a refusal there ends the book at once.
  CallBook(w, book, 1);
  if (w->stopped) return false;
  if (!WalkPages(w, book)) {
    w->stopped = true;
    return false;
  }
  CallBook(w, book, 0);
  return !w->stopped;
}

void WalkOpenBook(void* data, Sketch* front) {
  auto* w = static_cast<Walk*>(data);
  if (!front || !front->book) return;
  // The book's active page is preferred; the sketch that was passed in serves only when the book
  // has none.
  const ActiveSketch active(front->book->activePage ? front->book->activePage : front);
  // The flag is put back after the walk, so a procedure that stops ends only its own book: the
  // next open book is still walked, and the report's closing call is not lost.
  const bool saved = w->stopped;
  WalkBook(w, front->book);
  w->stopped = saved;  // the books of domain 0 do not set the flag
}

// Turns the walk's answer into the callback's: 1 when the book was walked to its end, 0 when
// something stopped it.
int WalkDocument(void* data, Book* book) { return WalkBook(static_cast<Walk*>(data), book) ? 1 : 0; }

bool ParseInteger(const char* value, long* out) {
  // The base follows the prefix (0x hexadecimal, a leading 0 octal). A value that is not a
  // whole number (no digits at all, or text after them) does not parse: read as 0 it would
  // quietly choose the first setting of a parameter in place of the one the user meant.
  if (!value) return false;
  // strtol leaves errno alone when it succeeds, so an old ERANGE would otherwise make a good value
  // look out of range.
  errno = 0;
  char* end = nullptr;
  // With base 0, "0x10" gives 16 and "010" gives 8. For "12px" the end pointer stays at the "p",
  // and for an empty text it stays at the start; both are refused. Leading white space is skipped
  // by strtol, so " 5" parses while "5 " does not.
  const long v = std::strtol(value, &end, 0);
  if (errno == ERANGE || end == value || *end != '\0') return false;
  *out = v;
  return true;
}

}  // namespace

// Both limits are inclusive, and the slot is written only when the value is accepted.
bool DEBUG_Report_ValidateInteger(const char* value, const DEBUG_ReportParam* param, intptr_t* slot) {
  long v = 0;
  if (!ParseInteger(value, &v) || v < param->minimum || v > param->maximum) return false;
  *slot = static_cast<intptr_t>(v);
  return true;
}

// The slot receives the pointer itself, not a copy, so the argument or the default literal must
// outlive every use of the parsed values. An empty text is refused, so "outDir=" alone is a syntax
// error.
bool DEBUG_Report_ValidateText(const char* value, const DEBUG_ReportParam*, intptr_t* slot) {
  if (!value || !*value) return false;
  *slot = reinterpret_cast<intptr_t>(value);
  return true;
}

// The slot is already written when the second test refuses: "3" passes the range 0 to 6, is
// stored, and then gets false. Callers must go by the answer and not by the slot.
bool ExportDocuments_format_validator(const char* value, const DEBUG_ReportParam* param, intptr_t* slot) {
  if (!DEBUG_Report_ValidateInteger(value, param, slot)) return false;
  const intptr_t v = *slot;
  return v == 0 || v == 1 || v == 4 || v == 5 || v == 6;
}

// The value is whatever follows the flag's name, so it must be empty: "overwrite" sets 1, while
// "overwrite1" leaves "1" and is refused.
bool DEBUG_Report_ValidateFlag(const char* value, const DEBUG_ReportParam*, intptr_t* slot) {
  if (value && *value) return false;
  *slot = 1;
  return true;
}

// Sets the state for reports written to the log. An open log is only forgotten here, not closed,
// and the exit code and the error stream keep their values.
void DEBUG_Reports_Initialize() {
  gReportRunning = false;
  gReportDomain = kReportDomain_AllSketches;
  gOutputToLog = true;
  gReportPath = nullptr;
  gReportLog = 0;
}

bool DEBUG_Reports_IsRunning() { return gReportRunning; }

// The highest code wins, so a later, lesser failure cannot hide an earlier one.
void DEBUG_Report_NoteFailure(int32_t exitCode) {
  if (exitCode > gReportExitCode) gReportExitCode = exitCode;
}
int32_t DEBUG_Report_GetExitCode() { return gReportExitCode; }
// The fallback is chosen at each call, so setting the stream back to null returns the errors to
// standard error.
std::FILE* DEBUG_Report_ErrorOutput() { return gReportErrors ? gReportErrors : stderr; }
void DEBUG_Report_SetErrorOutput(std::FILE* stream) { gReportErrors = stream; }

int32_t DEBUG_Report_GetDomain() { return gReportDomain; }
void DEBUG_Report_SetDomain(int32_t domain) { gReportDomain = domain; }
const char* DEBUG_Report_GetPath() { return gReportPath; }
void DEBUG_Report_SetOutputToLog(bool toLog) { gOutputToLog = toLog; }

int32_t DEBUG_Report_Count() { return static_cast<int32_t>(sizeof kReports / sizeof kReports[0]); }

// The index is not checked; it must lie between 0 and DEBUG_Report_Count() - 1. The result points
// into the static tables, so there is nothing to free.
DEBUG_ReportTable DEBUG_Report_Table(int32_t index) {
  const ReportRow& row = kReports[index];
  return DEBUG_ReportTable{row.name, row.params, row.paramCount};
}

// Neither branch here adds a line end; callers put "\n" into their text.
void DEBUG_Report_Output(const char* text) {
  if (gOutputToLog)
    Log_WriteString(gReportLog, text);
  else
    std::fputs(text, stdout);
}

// The format is handed on unchanged and must hold exactly one conversion for a long, such as
// "%ld".
void DEBUG_Report_OutputInt(long value, const char* format) {
  if (gOutputToLog)
    Log_WriteLong(gReportLog, value, format);
  else
    std::printf(format, value);
}

void DEBUG_Report_OutputReal(double value, const char* format) {
  // Reports are read by people: their reals take the user's separator.
  char text[512];
  // The caller's format counts only for standard output; the log gets "%f" whatever was asked for.
  FormatUserReal_UTIL(text, sizeof text, gOutputToLog ? "%f" : format, value);
  if (gOutputToLog)
    Log_WriteString(gReportLog, text);
  else
    std::fputs(text, stdout);
}

std::string DEBUG_Report_UTF8(const char16_t* text) {
  if (!text) return {};
  const size_t units = std::char_traits<char16_t>::length(text);
  // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
  // units, so three per unit plus the terminator is enough. A text of 10 units gets 31 bytes.
  std::string out(units * 3 + 1, '\0');
  const long n = Porv_UTF16ToUTF8(text, units, out.data(), out.size());
  // Cuts the buffer to the bytes really written; a result of zero or less gives an empty string.
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

void DEBUG_Report_OutputUTF16(const char16_t* text) {
  if (text) DEBUG_Report_Output(DEBUG_Report_UTF8(text).c_str());
}

// Without argv the last index becomes 0, so no argument is looked at and the defaults are filled
// in; a report with a mandatory parameter then gets false. An unknown report name also gets false.
// The values array needs one slot for each row of the report's table.
bool DEBUG_Report_ParseNamed(const char* report, int32_t last, const char* const* argv, intptr_t* values) {
  for (const ReportRow& row : kReports)
    if (std::strcmp(row.name, report) == 0)
      return DEBUG_Report_ParseParameters(argv ? last : 0, argv, row.paramCount, row.params, values) == 0;
  return false;
}

int32_t DEBUG_Report_LogFile() { return gOutputToLog ? gReportLog : 0; }

void DEBUG_Report_OutputLabelLine(const char* prefix, GObj gobj) {
  char16_t label[257] = {};
  Label_GetName(gobj, 0, 0, label, 257, 1);
  DEBUG_Report_Output(prefix);
  DEBUG_Report_OutputUTF16(label);
  DEBUG_Report_Output("\n");
}

namespace {
// At most 255 bytes and a terminator, cut before a character that would not fit whole.
void ToUTF8Buffer(const char16_t* text, char* buffer) {
  std::string out = DEBUG_Report_UTF8(text);
  if (out.size() > 255) {
    // Byte 255 is the first to be dropped. While it is a continuation byte the cut moves back to
    // the start of that character. With 254 plain letters followed by a two-byte character, byte
    // 255 is a continuation, the cut moves to 254 and the whole character goes.
    size_t cut = 255;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  // The extra byte is the terminator, so callers must supply at least 256 bytes.
  std::memcpy(buffer, out.c_str(), out.size() + 1);
}
}  // namespace

void DEBUG_Report_GetBookTitle(Book* book, char* buffer) {
  char16_t title[256] = {};
  OS_Book_GetTitle(book, title, 256);
  ToUTF8Buffer(title, buffer);
}

void DEBUG_Report_GetPageName(Sketch* sketch, char* buffer) {
  const char16_t* name = sketch ? Sketch_GetName(sketch) : nullptr;
  if (name && *name) {
    ToUTF8Buffer(name, buffer);
    return;
  }
  // A page without a name is shown by its index plus one: index 2 prints as "[3]". A null sketch
  // counts as -1 and prints as "[0]".
  const int32_t index = sketch ? Book_GetSketchIndex(sketch) : -1;
  std::snprintf(buffer, 256, "[%d]", static_cast<int>(index + 1));
}

std::string DEBUG_Report_BookTitle(Book* book) {
  char title[256];
  DEBUG_Report_GetBookTitle(book, title);
  return title;
}

std::string DEBUG_Report_PageName(Sketch* sketch) {
  char name[256];
  DEBUG_Report_GetPageName(sketch, name);
  return name;
}

// The domain must be set before this call, since its line is written at the end. In log mode the
// log has to be opened first, because the lines that follow go to the id it returns.
void DEBUG_Report_Begin(const char* title) {
  if (gOutputToLog) {
    gReportLog = Log_Open(kReportLogName, 1, 1);
    // DEBUG_Report_RunOverDomain turns assert output off before it calls the report procedure, so
    // this is where asserts raised during the walk start to reach the log. The old setting returns
    // when the run is over.
    if (gReportLog) Porvane_SetAssertOutput(gReportLog);
    DEBUG_Report_Output(kBuildString);
    DEBUG_Report_Output("\n");
    DEBUG_Report_Output(title);
  } else {
    const time_t now = std::time(nullptr);
    std::string date = Log_TimeString(&now);
    // The time text may end in a line end of its own, which would leave an empty line after the
    // date.
    if (!date.empty() && date.back() == '\n') date.pop_back();
    std::printf("****_DEBUG_DIFF_**** Date: %s\n", date.c_str());
    std::printf("****_DEBUG_DIFF_**** Build: %s\n\n", kBuildString);
    std::printf("Report Name: %s\n\n", title);
  }
  DEBUG_Report_Output("Domain: ");
  DEBUG_Report_Output(DomainLine(gReportDomain));
}

// Does nothing in a batch run or when no log is open, so a second call does no harm. The id goes
// back to 0, which DEBUG_Report_LogFile then returns.
void DEBUG_Report_End() {
  if (!gOutputToLog || !gReportLog) return;
  Log_Close(gReportLog);
  gReportLog = 0;
}

// Serves as the opening and closing step of a report: a nonzero phase begins it and 0 ends it. The
// answer is 1 in both cases, so the walk goes on.
int DEBUG_Report_StandardProc(const char* title, int32_t phase) {
  if (phase)
    DEBUG_Report_Begin(title);
  else
    DEBUG_Report_End();
  return 1;
}

// Writes only in the opening phase; the closing call passes without output and lets the walk
// continue.
int DEBUG_Report_BookHeader(Book* book, int32_t phase) {
  if (phase) DEBUG_Report_Output(("\nBook report for " + DEBUG_Report_BookTitle(book) + "\n").c_str());
  return 1;
}

int DEBUG_Report_PageHeader(Sketch* sketch, int32_t phase) {
  if (phase) DEBUG_Report_Output(("Page report for '" + DEBUG_Report_PageName(sketch) + "': \n").c_str());
  return 1;
}

// Returns 0 when every row has a value, or 1 at the first error, which is printed and noted as a
// usage failure. The slots may be partly filled by then, so the values must not be used after a 1.
// The index last is inclusive.
int DEBUG_Report_ParseParameters(int32_t last, const char* const* argv, int32_t count, const DEBUG_ReportParam* table,
                                 intptr_t* values) {
  // The table is worked through from its last row to its first, which decides the error shown when
  // there are several: for the export report with a bad format= and no outDir=, the missing
  // outDir= is the one reported.
  for (int32_t p = count - 1; p >= 0; --p) {
    const DEBUG_ReportParam& param = table[p];
    const size_t length = std::strlen(param.name);
    bool set = false;
    for (int32_t a = 1; a <= last && argv; ++a) {
      if (!argv[a] || std::strncmp(argv[a], param.name, length) != 0) continue;
      // The first setting wins. Later ones are reported and skipped before validation, so even a
      // malformed duplicate does not fail the parse.
      if (set) {
        std::fprintf(DEBUG_Report_ErrorOutput(), "duplicate parameter setting ignored:%s\n", argv[a]);
        continue;
      }
      set = true;
      if (!param.validator(argv[a] + length, &param, &values[p])) {
        std::fprintf(DEBUG_Report_ErrorOutput(), "syntax error: %s\n%s\n", argv[a], param.help);
        DEBUG_Report_NoteFailure(kReportExit_Usage);
        Flush();
        return 1;
      }
    }
    if (set) continue;
    if (param.type == kReportParam_Flag) {
      // A flag that was not given needs no default: 0 here stands against the 1 its validator
      // stores.
      values[p] = 0;
    } else if (param.defaultValue) {
      // The default takes the same path as a typed value, so the text "3" becomes the integer 3 in
      // the slot, and a default outside its own row's limits is reported as an internal error.
      if (!param.validator(param.defaultValue, &param, &values[p])) {
        std::fprintf(DEBUG_Report_ErrorOutput(), "internal error/illegal default value %s for %s\n", param.defaultValue, param.name);
        DEBUG_Report_NoteFailure(kReportExit_Usage);
        Flush();
        return 1;
      }
    } else {
      std::fprintf(DEBUG_Report_ErrorOutput(), "missing mandatory parameter: %s\n", param.help);
      DEBUG_Report_NoteFailure(kReportExit_Usage);
      Flush();
      return 1;
    }
  }
  // Skips the program name, the "report=" argument and the last one, which is taken as the path.
  // For "FGX report=nameDocuments noBookNames colour=1 /docs" last is 4, so arguments 2 and 3 are
  // checked and only "colour=1" draws the warning. A warning does not change the result.
  for (int32_t a = 2; a <= last - 1 && argv; ++a) {
    bool known = false;
    for (int32_t p = 0; p < count && !known; ++p) known = argv[a] && StartsWith(argv[a], table[p].name);
    if (!known) std::fprintf(DEBUG_Report_ErrorOutput(), "warning ignored unknown argument -- try help: %s\n", argv[a] ? argv[a] : "");
  }
  Flush();
  return 0;
}

void DEBUG_Report_RunOverDomain(DEBUG_ReportProc reportProc, void* reportData, DEBUG_ReportBookProc bookProc,
                                void* bookData, DEBUG_ReportPageProc pageProc, void* pageData,
                                DEBUG_ReportObjectProc objectProc, void* objectData, void* user) {
  // Assert output must be saved and turned off before the report procedure opens, since that
  // procedure may point it at the log.
  const int32_t savedOutput = Porvane_GetAssertOutput();
  Porvane_SetAssertOutput(0);
  Walk w{reportProc, reportData, bookProc, bookData, pageProc, pageData, objectProc, objectData, user};
  if (reportProc) w.stopped = !reportProc(reportData, 1, user);
  // The page and selection domains take gBook and gSketch as they stand and switch no page. The
  // current sketch goes through WalkPages for all its pages, and the remaining domains reach
  // WalkBook through callbacks, once for each book.
  switch (gReportDomain) {
    case kReportDomain_CurrentPage:
    case kReportDomain_CurrentSelection: {
      Book* book = gBook;
      CallBook(&w, book, 1);
      CallPage(&w, gSketch, 1);
      w.stopped = !WalkObjects(&w, gReportDomain == kReportDomain_CurrentSelection);
      if (!w.stopped) CallPage(&w, gSketch, 0);
      if (!w.stopped) CallBook(&w, book, 0);
      break;
    }
    case kReportDomain_CurrentSketch: {
      Book* book = gBook;
      CallBook(&w, book, 1);
      if (book) w.stopped = !WalkPages(&w, book);
      if (!w.stopped) CallBook(&w, book, 0);
      break;
    }
    case kReportDomain_AllSketches: OS_ForEachOpenBook(WalkOpenBook, &w); break;
    case kReportDomain_ChosenDirectory:
      // A nonzero answer from the platform counts as a stop, here and for a single document, and
      // so leaves out the report's closing call.
      w.stopped = OS_Debug_ChooseReportFolder(WalkDocument, &w, gReportPath, kReportFolderDepth) != 0;
      break;
    case kReportDomain_ChosenSketch:
      w.stopped = OS_Debug_RunReportOnDocument(WalkDocument, &w, gReportPath) != 0;
      break;
    default: Porvane_Assert(0, 1, "Using Reports with invalid gDEBUG_Report_ReportDomain!"); break;
  }
  if (!w.stopped && reportProc) reportProc(reportData, 0, user);
  // Restored only after the closing call, which may close the log that asserts were being sent to.
  Porvane_SetAssertOutput(savedOutput);
  Flush();
}

// "report=" is accepted with any number of further arguments, but "help" only when it stands
// alone. The test is by prefix, so "helpme" is accepted too and RunFromCommandLine answers it as
// an unknown report.
bool DEBUG_Report_IsReportArgument(int32_t argc, const char* const* argv) {
  if (argc >= 2 && argv[1] && StartsWith(argv[1], "report=")) return true;
  return argc == 2 && argv[1] && StartsWith(argv[1], "help");
}

// True means the command line was meant for the reports, even when the request failed; the outcome
// is in DEBUG_Report_GetExitCode. On false nothing has been changed.
bool DEBUG_Report_RunFromCommandLine(int32_t argc, const char* const* argv) {
  if (argc == 2 && argv[1] && std::strcmp(argv[1], "help") == 0) {
    gOutputToLog = false;
    DEBUG_Report_Output(
        "Report syntax:\n  ./FGX report={reportName} {...report-specific-parameters...} {directory-path}\n\nwhere "
        "{directory-path} contains one or more Drafton documents and {reportName} is one of the following:\n\n");
    for (const ReportRow& row : kReports) {
      DEBUG_Report_Output(row.name);
      DEBUG_Report_Output(" - ");
      DEBUG_Report_Output(row.description);
      DEBUG_Report_Output("\n");
    }
    DEBUG_Report_Output("\n\nFor help on a specific report:\n    ./FGX report={reportName} help\n");
    Flush();
    return true;
  }
  if (!DEBUG_Report_IsReportArgument(argc, argv)) return false;
  gOutputToLog = false;
  // DEBUG_Report_NoteFailure can only raise the code, so it has to be reset before the first check
  // that may fail.
  gReportExitCode = kReportExit_Done;
  // A lone argument that only begins with "help" is no report name: it is answered as one
  // that is unknown.
  const char* name = StartsWith(argv[1], "report=") ? argv[1] + std::strlen("report=") : argv[1];
  const ReportRow* report = nullptr;
  for (const ReportRow& row : kReports)
    if (std::strcmp(row.name, name) == 0) {
      report = &row;
      break;
    }
  if (!report || !StartsWith(argv[1], "report=")) {
    std::fprintf(DEBUG_Report_ErrorOutput(), "unknown report:%s -- try 'help'\n", name);
    DEBUG_Report_NoteFailure(kReportExit_Usage);
    Flush();
    return true;
  }
  const char* last = argv[argc - 1];
  const size_t lastLength = std::strlen(last);
  // The last argument decides what is walked: "/docs/a.fgx" is a single sketch, and anything else
  // is a folder. The comparison is exact, so "a.FGX" counts as a folder, as does a bare ".fgx",
  // which is not longer than four characters.
  gReportDomain = lastLength > 4 && std::strcmp(last + lastLength - 4, ".fgx") == 0 ? kReportDomain_ChosenSketch
                                                                                      : kReportDomain_ChosenDirectory;
  if (argc == 3 && std::strcmp(argv[2], "help") == 0) {
    DEBUG_Report_Output(report->name);
    DEBUG_Report_Output(" - ");
    DEBUG_Report_Output(report->description);
    DEBUG_Report_Output("\n\nParameters:\n");
    if (report->paramCount == 0) DEBUG_Report_Output("no {report-specific-parameters}.\n");
    for (int32_t i = 0; i < report->paramCount; ++i) {
      DEBUG_Report_Output("   ");
      DEBUG_Report_Output(report->params[i].help);
      DEBUG_Report_Output("\n");
    }
    Flush();
    return true;
  }
  // With two arguments the last is "report=..." itself and no path, so gReportPath keeps its
  // value. The pointer is kept without a copy, so argv must outlive the run.
  if (argc > 2) gReportPath = last;
  // Tested after the help branch, so a report that cannot run can still be described.
  if (!report->run) {
    std::fprintf(DEBUG_Report_ErrorOutput(), "report %s cannot run in this version of Drafton\n", report->name);
    DEBUG_Report_NoteFailure(kReportExit_Usage);
    Flush();
    return true;
  }
  // A report without parameters parses none, but still warns of the arguments it ignores.
  if (report->paramCount == 0) DEBUG_Report_ParseParameters(argc - 1, argv, 0, nullptr, nullptr);
  gReportRunning = true;
  // The answer is not used: a report passes its failure on through DEBUG_Report_NoteFailure. The
  // first argument is the index of the last entry, not the count.
  report->run(argc - 1, argv);
  gReportRunning = false;
  Flush();
  return true;
}

