// What command-line reports ask of the platform: the documents of a folder or one document,
// each opened in turn for the report and closed again.
#pragma once

#include <cstdint>
#include <string>

struct Book;

// (data, the opened book, its active page being the current and frontmost sketch) -> go on.
using OS_ReportDocumentProc = int (*)(void* data, Book* book);

// Whether the path names a document: longer than 4 characters, ending in ".fgx" in any case.
bool IsFgxDocumentPath(const char* path);
// Opens each document (IsFgxDocumentPath) of the folder and its subfolders down to depth
// levels, depth first in name order, hands it to the procedure and closes it. The folder is
// the path given, else one the user chooses ("Choose Report Directory"). Links to folders
// are not followed and nothing outside the folder is opened. A document that cannot be read
// is named on standard error with its result code and the scan goes on. The failure flag:
// 0 when the scan went to its end; 1 when the procedure stopped it (after that document),
// no folder was chosen or the folder does not exist.
int OS_Debug_ChooseReportFolder(OS_ReportDocumentProc proc, void* data, const char* path, int32_t depth);
// The same for the one document of the path: a path that names no document does nothing
// and gives 0.
int OS_Debug_RunReportOnDocument(OS_ReportDocumentProc proc, void* data, const char* path);

// Export kinds of OS_Debug_ExportDocuments_CreateOutfileSpec: document formats 0-2 of the
// book writer, and the two per-page exports.
constexpr int32_t kReportExport_PageRaw = 3;
constexpr int32_t kReportExport_PageWeb = 4;

// The path of an export: the folder, "/", the name, and the extension of the kind (".fg4"
// for document format 0, ".fgx" for 1 and 2, ".kvl" and ".htm" for the page exports). The
// name is made safe first: "/", "\" and control characters become "_", and a name of only
// dots becomes "_", so the path stays inside the folder. False when the folder does not
// exist or the path is longer than 259 characters.
bool OS_Debug_ExportDocuments_CreateOutfileSpec(const char* folder, const char* name, int32_t kind,
                                                std::string* path);
// Writes a PNG picture of the current sketch as its view shows it (at most maxWidth x
// maxHeight when they are not 0) named after the title, with " :#\/,.^<>*|"?" made "_", into
// the folder, and writes its HTML reference to the report output. False when there is no
// picture or the file cannot be written.
bool OS_Debug_ExportPictureIndexEntry(const char* folder, const char* title, int32_t maxWidth, int32_t maxHeight);
