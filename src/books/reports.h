// Command-line reports: the registry of the reports, the batch run that the program starts
// with "report=NAME" as its first argument, its help, the parameter parser, the walker that
// visits the report's domain (books, pages, objects) and the output helpers. In a batch run
// report text goes to standard output and parameter errors to standard error; reports run
// from the menu write to the report log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "gobjdefs/gobj.h"

struct Book;
struct Sketch;

// Report domains.
constexpr int32_t kReportDomain_AllSketches = 0;
constexpr int32_t kReportDomain_CurrentSketch = 1;
constexpr int32_t kReportDomain_CurrentPage = 2;
constexpr int32_t kReportDomain_CurrentSelection = 3;
constexpr int32_t kReportDomain_ChosenDirectory = 4;
constexpr int32_t kReportDomain_ChosenSketch = 5;

// Parameter types.
constexpr int32_t kReportParam_Integer = 0;
constexpr int32_t kReportParam_Text = 1;
constexpr int32_t kReportParam_Flag = 2;

struct DEBUG_ReportParam;
// (the value text after the name, the parameter, out slot) -> accepted.
using DEBUG_ReportValidator = bool (*)(const char* value, const DEBUG_ReportParam* param, intptr_t* slot);

// One row of a report's parameter table.
struct DEBUG_ReportParam {
  const char* name;  // the prefix an argument begins with; valued parameters end in "="
  int32_t type;
  const char* defaultValue;  // none: mandatory (flags have none)
  DEBUG_ReportValidator validator;
  int32_t minimum;
  int32_t maximum;
  const char* help;
};

bool DEBUG_Report_ValidateInteger(const char* value, const DEBUG_ReportParam* param, intptr_t* slot);
bool DEBUG_Report_ValidateText(const char* value, const DEBUG_ReportParam* param, intptr_t* slot);
bool DEBUG_Report_ValidateFlag(const char* value, const DEBUG_ReportParam* param, intptr_t* slot);
// The export report's formats: 0, 1, 4, 5 and 6.
bool ExportDocuments_format_validator(const char* value, const DEBUG_ReportParam* param, intptr_t* slot);

// Phases: 1 on entry, 0 on leaving. Every procedure returns non-zero to go on, 0 to stop.
using DEBUG_ReportProc = int (*)(void* data, int32_t phase, void* user);
using DEBUG_ReportBookProc = int (*)(Book* book, void* data, int32_t phase, void* user);
using DEBUG_ReportPageProc = int (*)(Sketch* sketch, void* data, int32_t phase, void* user);
using DEBUG_ReportObjectProc = int (*)(GObj gobj, void* data, void* user);

// At core start-up: output to the report log, domain 0, no report path.
void DEBUG_Reports_Initialize();
bool DEBUG_Reports_IsRunning();

// Whether the arguments (the program's name first, UTF-8) ask for a batch run: the first
// argument begins with "report=", or it is the only one and begins with "help".
bool DEBUG_Report_IsReportArgument(int32_t argc, const char* const* argv);
// Runs the batch request: the report syntax for "help", a report's own help, or the report
// on the folder or document named last. False when the arguments ask for no report; true
// otherwise, also after an unknown report name or a parameter error.
bool DEBUG_Report_RunFromCommandLine(int32_t argc, const char* const* argv);
// The exit code of a batch run, so that scripts can tell a failed run from a good one: 0
// when the run did what it was asked, 2 for a usage error (an unknown report, a parameter
// that does not parse, a folder that is not there), 1 when some document could not be
// read or written. A run that meets several keeps the largest.
constexpr int32_t kReportExit_Done = 0;
constexpr int32_t kReportExit_DocumentFailed = 1;
constexpr int32_t kReportExit_Usage = 2;
void DEBUG_Report_NoteFailure(int32_t exitCode);
int32_t DEBUG_Report_GetExitCode();
// Where the reports' error messages go: standard error unless a caller chooses another
// stream (a fuzz target does, so that its own output stays readable); null restores it.
std::FILE* DEBUG_Report_ErrorOutput();
void DEBUG_Report_SetErrorOutput(std::FILE* stream);
// The domain of the next report.
int32_t DEBUG_Report_GetDomain();
void DEBUG_Report_SetDomain(int32_t domain);
// Where report text goes: the report log (the start-up choice) or standard output (once a
// batch run begins).
void DEBUG_Report_SetOutputToLog(bool toLog);
// The folder or document of domains 4 and 5 (the last argument of a batch run), or none.
const char* DEBUG_Report_GetPath();

// Sets values[i] for each of the count parameters of the table from argv[1..last]: 0 when
// all are set, 1 after an error (written to standard error). Duplicate and unknown
// arguments only warn.
int DEBUG_Report_ParseParameters(int32_t last, const char* const* argv, int32_t count, const DEBUG_ReportParam* table,
                                 intptr_t* values);

// Walks the domain: report (1), for each book book (1), its pages page (1), their objects,
// page (0), book (0), then report (0), stopping at the first procedure that answers 0 (the
// leaving phases are then not delivered). Any procedure may be absent. Assertion reports go
// to standard output (or the report log once a report opened it), never to a dialog.
void DEBUG_Report_RunOverDomain(DEBUG_ReportProc reportProc, void* reportData, DEBUG_ReportBookProc bookProc,
                                void* bookData, DEBUG_ReportPageProc pageProc, void* pageData,
                                DEBUG_ReportObjectProc objectProc, void* objectData, void* user);

// Output, to standard output in a batch run and to the report log otherwise.
void DEBUG_Report_Output(const char* text);
void DEBUG_Report_OutputInt(long value, const char* format);
void DEBUG_Report_OutputReal(double value, const char* format);
void DEBUG_Report_OutputUTF16(const char16_t* text);
// The log a kind's debug description writes to: the report log, or 0 (standard error) in a
// batch run.
int32_t DEBUG_Report_LogFile();
// The prefix, the object's label (at most 256 characters), "\n".
void DEBUG_Report_OutputLabelLine(const char* prefix, GObj gobj);

// The text as UTF-8 (none gives "").
std::string DEBUG_Report_UTF8(const char16_t* text);
// Parses the parameters of the named report from argv[1..last] (none: every default); false
// after an error, which has been written to standard error.
bool DEBUG_Report_ParseNamed(const char* report, int32_t last, const char* const* argv, intptr_t* values);

// The document's title as UTF-8 in a 256-byte buffer.
void DEBUG_Report_GetBookTitle(Book* book, char* buffer);
// The page's name as UTF-8 (256 bytes), or "[n]" with its one-based number when it has none.
void DEBUG_Report_GetPageName(Sketch* sketch, char* buffer);

// The same as strings.
std::string DEBUG_Report_BookTitle(Book* book);
std::string DEBUG_Report_PageName(Sketch* sketch);

// Procedures that reports plug in.
void DEBUG_Report_Begin(const char* title);
void DEBUG_Report_End();
int DEBUG_Report_StandardProc(const char* title, int32_t phase);
int DEBUG_Report_BookHeader(Book* book, int32_t phase);
int DEBUG_Report_PageHeader(Sketch* sketch, int32_t phase);

// The description and census reports (description_reports.cpp): each run procedure takes the
// index of the last argument and the argument vector ((0, none) from the menu).
bool DEBUG_Report_MissingConstraints(int32_t last, const char* const* argv);
bool DEBUG_Report_ConstraintFrequency(int32_t last, const char* const* argv);
bool DEBUG_Report_PlaintextDescriptions(int32_t last, const char* const* argv);
bool DEBUG_Report_ScriptDescriptions(int32_t last, const char* const* argv);
bool DEBUG_Report_BalloonDescriptions(int32_t last, const char* const* argv);
bool DEBUG_Report_LinearFunctions(int32_t last, const char* const* argv);
bool DEBUG_Report_NameDocuments(int32_t last, const char* const* argv);
bool DEBUG_Report_ExtractText(int32_t last, const char* const* argv);
bool DEBUG_Report_OutputGObjDebugDescription(int32_t last, const char* const* argv);
bool DEBUG_Report_CompareFuncEval(int32_t last, const char* const* argv);
bool DEBUG_Report_OpenDocuments(int32_t last, const char* const* argv);
bool DEBUG_Report_RedrawFramerate(int32_t last, const char* const* argv);

// The production and compatibility checks, the help check and the type graphs
// (check_reports.cpp).
bool DEBUG_Report_ProductionSketchCheck(int32_t last, const char* const* argv);
bool DEBUG_Report_FGX4to5SketchCheck(int32_t last, const char* const* argv);
bool DEBUG_Report_ValidateHelpSystem(int32_t last, const char* const* argv);
bool DEBUG_Report_GeneraGraph(int32_t last, const char* const* argv);
bool DEBUG_Report_ConstraintsGraph(int32_t last, const char* const* argv);
// The export and image-gallery reports (export_reports.cpp).
bool DEBUG_Report_ExportDocuments(int32_t last, const char* const* argv);
bool DEBUG_Report_ExportSketchImageGallery(int32_t last, const char* const* argv);

// The parameter tables of the reports that have them, for the fuzz target and tests.
struct DEBUG_ReportTable {
  const char* name;
  const DEBUG_ReportParam* params;
  int32_t count;
};
int32_t DEBUG_Report_Count();
DEBUG_ReportTable DEBUG_Report_Table(int32_t index);
