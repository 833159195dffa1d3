// The report registry is one table in search order; help and the batch run walk it. Text
// goes to standard output once a batch run begins and parameter errors to standard error.
#include "books/reports.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t kParamInteger = 0;
constexpr int32_t kParamText = 1;
constexpr int32_t kParamFlag = 2;

struct ReportParam {
  const char* name;
  int32_t type;
  const char* defaultValue;  // none: mandatory (flags have none)
  int32_t minimum;
  int32_t maximum;
  const char* help;
};

struct ReportRow {
  const char* name;
  bool (*run)(int32_t last, const char* const* argv);  // none until the report is built
  const char* description;
  const ReportParam* params;
  int32_t paramCount;
};

constexpr ReportParam kImageGalleryParams[] = {
    {"columns=", kParamInteger, "3", 1, 32, "columns=(1..32, default 3): number of columns of images in HTML report [default 3]"},
    {"maxWidth=", kParamInteger, "0", 0, 20000,
     "maxWidth=(int): maximum pixel width of exported image (0: no maximum, or native size) [default 0]"},
    {"maxHeight=", kParamInteger, "0", 0, 20000,
     "maxHeight=(int): maximum pixel height of exported image (0: no maximum, or native size) [default 0]"},
    {"outDir=", kParamText, nullptr, 0, 0, "outDir=(string): path to image file output directory [mandatory]"},
    {"drawingMode=", kParamText, "normal", 0, 0, "drawingMode=(string): object appearance override: normal, traced. [default normal]"},
};
constexpr ReportParam kProductionCheckParams[] = {
    {"noButtonSelection", kParamFlag, nullptr, 0, 0,
     "noButtonSelection: suppresses identification of Show or Show/Hide Action Buttons that are set to 'Select Objects After Showing'"},
    {"noSelection", kParamFlag, nullptr, 0, 0, "noSelection: suppresses identification of any objects that remain selected in the sketch"},
    {"outsideBounds=", kParamInteger, "1", 0, 2,
     "outsideBounds=(int): 0. no warning on object bounds; 1 (default). warns on objects fully outside default view; 2. warns on objects fully or partially outside view"},
    {"verboseBounds", kParamFlag, nullptr, 0, 0, "verboseBounds: reports outsideBounds errors on a per object rather than per page basis"},
    {"noTranslationWarning", kParamFlag, nullptr, 0, 0,
     "noTranslationWarning: suppresses warnings triggered by translations by anything other than pixel distances."},
};
constexpr ReportParam kNameDocumentsParams[] = {
    {"noBookNames", kParamFlag, nullptr, 0, 0, "noBookNames: suppresses each book name (useful in conjunction with includePageNames)"},
    {"includePageNames", kParamFlag, nullptr, 0, 0, "includePageNames: lists each page name below the documents in which they occur"},
};
constexpr ReportParam kExtractTextParams[] = {
    {"minLabelLen=", kParamInteger, "3", 0, 9999,
     "minLabelLen=(int, default 3) shortest label that will be reported [set >2 to avoid A, B1, etc.]"},
    {"noID", kParamFlag, nullptr, 0, 0,
     "noTextID: user text will be dumped without identifying information beneath the document level (e.g. no prefixes to individual text extracts)"},
    {"noMeasures", kParamFlag, nullptr, 0, 0,
     "noMeasures: measurements, calculations, and functions will not have their full text appearance displayed (although they may still display as labels)"},
};
constexpr ReportParam kSketchCheckParams[] = {
    {"listBooks", kParamFlag, nullptr, 0, 0,
     "listBooks: report on the names of all books, regardless of whether they have potential compatibility issues to report."},
    {"noProlog", kParamFlag, nullptr, 0, 0,
     "noProlog: suppresses the per-report prolog describing possible FGX4->5 compatibility issues."},
};
constexpr ReportParam kCompareFuncEvalParams[] = {
    {"n=", kParamInteger, "100", 0, 9999, "n=(int, default 3) number of random tests to apply per user-function"},
    {"noVerbose", kParamFlag, nullptr, 0, 0,
     "noVerbose: suppresses the default output of comparative postfix for CalcExpr and BulkEval versions of the user-function."},
};
constexpr ReportParam kExportParams[] = {
    {"format=", kParamInteger, "0", 0, 6, "format=(int): 0 for Korvalet; 1 for Velmarinth; 4 for FGX4; 5 for FGX5; 6 for HTML5"},
    {"outDir=", kParamText, nullptr, 0, 0, "outDir=(string): path to exported file output directory [mandatory]"},
    {"suffix=", kParamText, "_export", 0, 0, "suffix=(string): exported filename suffix (appended to source filename)"},
    {"overwrite", kParamFlag, nullptr, 0, 0,
     "overwrite: replaces pre-existing files with same name as exported files in the output directory"},
    {"suppressErrors", kParamFlag, nullptr, 0, 0,
     "suppressErrors: suppresses non-fatal export file errors ('missing object', 'old file version', etc.)"},
};

template <size_t N>
constexpr int32_t Count(const ReportParam (&)[N]) {
  return static_cast<int32_t>(N);
}

const ReportRow kReports[] = {
    {"missingConstraints", nullptr, "\n\tTBW", nullptr, 0},
    {"constraintFrequency", nullptr, "\n\tTBW", nullptr, 0},
    {"plaintextDescriptions", nullptr,
     "\n\tgenerates descriptions of all targeted objects as they are described in the Object panel of Properties", nullptr, 0},
    {"scriptDescriptions", nullptr,
     "\n\tgenerates descriptions of all targeted objects as they would be described in script statements (via MFS->text conversion)",
     nullptr, 0},
    {"balloonDescriptions", nullptr,
     "\n\tgenerates descriptions of all targeted objects as they would be described in balloon text (via MFS->text conversion)",
     nullptr, 0},
    {"imageGallery", nullptr,
     "\n\tgenerates image files of all target sketches (as currently scrolled/sized) and an HTML thumbnail report indexing those image files",
     kImageGalleryParams, Count(kImageGalleryParams)},
    {"productionCheck", nullptr,
     "\n\tdescribes violations and possible violations of the house style guidelines for widespread distribution of the targeted sketches",
     kProductionCheckParams, Count(kProductionCheckParams)},
    {"linearFunctions", nullptr, "\n\treports the DefiniteLinearFunction() status of targeted functionGObj", nullptr, 0},
    {"nameDocuments", nullptr, "\n\tlists document path-names of all targeted documents", kNameDocumentsParams,
     Count(kNameDocumentsParams)},
    {"extractText", nullptr,
     "\n\textracts all user-editable text: document names, page names, custom tool names, custom tool comments, object labels, and current displayed text of captions/parameters/measurements/functions",
     kExtractTextParams, Count(kExtractTextParams)},
    {"fgx4to5SketchCheck", nullptr,
     "\n\tdescribes possible impacts of FGX5 behavior on objects in sketches assumed to come from FGX4 or earlier",
     kSketchCheckParams, Count(kSketchCheckParams)},
    {"outputGObjDebugDescription", nullptr, "\n\tOutput each GObj's debug description", nullptr, 0},
    {"validateHelpSystem", nullptr, "\n\tValidate the current build of the Help system", nullptr, 0},
    {"compareFuncEval", nullptr,
     "\n\tcompares the results of CalcExpr and BulkEvaluator function evaluation for parity over a range of random inputs on all user-functions defined in targetted sketches",
     kCompareFuncEvalParams, Count(kCompareFuncEvalParams)},
    {"export", nullptr, "\n\texports all target documents to a specific file format", kExportParams, Count(kExportParams)},
    {"generaGraph", nullptr, "\n\toutputs a .dot format graph of Drafton Genera (any viewer of .dot files displays it)", nullptr, 0},
    {"constraintsGraph", nullptr, "\n\toutputs a .dot format graph of Drafton Constraints (any viewer of .dot files displays it)", nullptr,
     0},
    {"openDocuments", nullptr, "\n\tOpens (and closes!) documents. Intended to produce a log of encountered asserts.", nullptr, 0},
    {"redrawFramerate", nullptr, "\n\tReports the rate at which the entire sketch can be rendered, up to 1000 fps.", nullptr, 0},
};

bool gReportRunning = false;
int32_t gReportDocumentCount = 0;
int32_t gReportDomain = 0;
bool gOutputToLog = true;     // the report log until a batch run begins
const char* gReportPath = nullptr;  // the last argument of a batch run

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }
}  // namespace

void DEBUG_Reports_Initialize() {
  gReportRunning = false;
  gReportDocumentCount = 0;
  gReportDomain = 0;
  gOutputToLog = true;
  gReportPath = nullptr;
}

bool DEBUG_Reports_IsRunning() { return gReportRunning; }

int32_t DEBUG_Report_GetDomain() { return gReportDomain; }
void DEBUG_Report_SetDomain(int32_t domain) { gReportDomain = domain; }

void DEBUG_Report_Output(const char* text) {
  // The report log file comes with the interactive reports; a batch run writes to the console.
  if (!gOutputToLog) std::fputs(text, stdout);
}

bool DEBUG_Report_IsReportArgument(int32_t argc, const char* const* argv) {
  if (argc >= 2 && argv[1] && StartsWith(argv[1], "report=")) return true;
  return argc == 2 && argv[1] && StartsWith(argv[1], "help");
}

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
    std::fflush(stdout);
    return true;
  }
  if (!DEBUG_Report_IsReportArgument(argc, argv)) return false;
  gOutputToLog = false;
  const char* name = argv[1] + std::strlen("report=");
  const ReportRow* report = nullptr;
  for (const ReportRow& row : kReports)
    if (std::strcmp(row.name, name) == 0) {
      report = &row;
      break;
    }
  if (!report) {
    std::fprintf(stderr, "unknown report:%s -- try 'help'\n", name);
    return true;
  }
  const char* last = argv[argc - 1];
  const size_t lastLength = std::strlen(last);
  gReportDomain = lastLength > 4 && std::strcmp(last + lastLength - 4, ".fgx") == 0 ? 5 : 4;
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
    std::fflush(stdout);
    return true;
  }
  if (argc > 2) gReportPath = last;
  if (!report->run) {
    std::fprintf(stderr, "report %s cannot run in this version of Drafton\n", report->name);
    return false;
  }
  gReportRunning = true;
  const bool ran = report->run(argc - 1, argv);
  gReportRunning = false;
  std::fflush(stdout);
  return ran;
}

namespace {
void RunFromMenu(const char* name) {
  DEBUG_Report_Output("report ");
  DEBUG_Report_Output(name);
  DEBUG_Report_Output(" cannot run in this version of Drafton\n");
}
}  // namespace

void DEBUG_Report_MissingConstraints() { RunFromMenu("missingConstraints"); }
void DEBUG_Report_ConstraintFrequency() { RunFromMenu("constraintFrequency"); }
void DEBUG_Report_PlaintextDescriptions() { RunFromMenu("plaintextDescriptions"); }
void DEBUG_Report_ScriptDescriptions() { RunFromMenu("scriptDescriptions"); }
void DEBUG_Report_BalloonDescriptions() { RunFromMenu("balloonDescriptions"); }
void DEBUG_Report_ProductionSketchCheck() { RunFromMenu("productionCheck"); }
void DEBUG_Report_LinearFunctions() { RunFromMenu("linearFunctions"); }
void DEBUG_Report_ExtractText() { RunFromMenu("extractText"); }
void DEBUG_Report_FGX4to5SketchCheck() { RunFromMenu("fgx4to5SketchCheck"); }
void DEBUG_Report_OutputGObjDebugDescription() { RunFromMenu("outputGObjDebugDescription"); }
void DEBUG_Report_ValidateHelpSystem() { RunFromMenu("validateHelpSystem"); }
void DEBUG_Report_RedrawFramerate() { RunFromMenu("redrawFramerate"); }
