// Command-line reports: the registry of the reports, the batch run that the program starts
// with "report=NAME" as its first argument, and its help. The reports themselves are not
// built yet: a known report prints that it cannot run.
#pragma once

#include <cstdint>

// Records that no command-line report is running and resets the report's document counter.
void DEBUG_Reports_Initialize();
bool DEBUG_Reports_IsRunning();

// Whether the arguments (the program's name first, UTF-8) ask for a batch run: the first
// argument begins with "report=", or it is the only one and begins with "help".
bool DEBUG_Report_IsReportArgument(int32_t argc, const char* const* argv);
// Runs the batch request: the report syntax for "help", a report's own help, or the report
// on the folder or document named last. False when the arguments ask for no report or the
// report cannot run; true otherwise, also after an unknown report name.
bool DEBUG_Report_RunFromCommandLine(int32_t argc, const char* const* argv);
// The domain of the next report: 0 all sketches ... 4 a chosen folder, 5 a chosen document.
int32_t DEBUG_Report_GetDomain();
void DEBUG_Report_SetDomain(int32_t domain);
// Appends text to the report's output (standard output in a batch run).
void DEBUG_Report_Output(const char* text);

// The reports of the Report menu, run with no parameters over the report domain. Least
// form: the reports themselves are not built, so each says in the report's output that it
// cannot run.
void DEBUG_Report_MissingConstraints();
void DEBUG_Report_ConstraintFrequency();
void DEBUG_Report_PlaintextDescriptions();
void DEBUG_Report_ScriptDescriptions();
void DEBUG_Report_BalloonDescriptions();
void DEBUG_Report_ProductionSketchCheck();
void DEBUG_Report_LinearFunctions();
void DEBUG_Report_ExtractText();
void DEBUG_Report_FGX4to5SketchCheck();
void DEBUG_Report_OutputGObjDebugDescription();
void DEBUG_Report_ValidateHelpSystem();
void DEBUG_Report_RedrawFramerate();
