// What command-line reports ask of the platform: the documents of a folder or one document,
// each opened in turn for the report and closed again.
#pragma once

#include <cstdint>

struct Book;

// (data, the opened book, its active page being the current and frontmost sketch) -> go on.
using OS_ReportDocumentProc = int (*)(void* data, Book* book);

// Opens each document (a name ending in ".fgx" in any case) of the folder and its subfolders
// down to 6 levels, depth first in name order, hands it to the procedure and closes it. The
// folder is the path given, else one the user chooses ("Choose Report Directory"). Links to
// folders are not followed and nothing outside the folder is opened. A document that cannot
// be read is named on standard error with its result code and the scan goes on. 1 when the
// scan went to its end; 0 when the procedure stopped it or no folder was chosen.
int OS_Debug_ChooseReportFolder(const char* path, OS_ReportDocumentProc proc, void* data);
// The same for the one document of the path.
int OS_Debug_RunReportOverFolder(const char* path, OS_ReportDocumentProc proc, void* data);
