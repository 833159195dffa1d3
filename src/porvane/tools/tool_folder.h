// The tool folder: a folder of documents whose custom tools are always at hand in the Custom
// Tool menu. The platform's scanning job hands each document it finds to
// ToolFolder_AddToolDocument; the documents are outside input, read only by the tools-only
// loader, and one that fails is skipped.
#pragma once

#include <cstdint>

#include "porvane/stream.h"
#include "scripts/script_table.h"

constexpr int32_t kToolFolderNameUnits = 35;  // 34 characters and the terminator
constexpr int32_t kToolFolderGrowth = 5;
constexpr int32_t kToolFolderReportCode = 54;

// One document of the tool folder: its tools, which no book owns, and its name.
struct ToolFolderDocument {
  ScriptTable table;
  char16_t name[kToolFolderNameUnits];
};

// The tool folder's documents: a block of a count, a capacity and the entries; none while no
// tool document is loaded.
extern MemRef gToolFolderTools;

int32_t ToolFolder_NumDocuments();
// The entry; fatal for a bad index.
const ToolFolderDocument& ToolFolder_GetDocument(int32_t index);
// Reads the document at the path (UTF-16) with the tools-only loader and, when it has tools,
// lists them under the name (its first 34 characters). 0, or the load's error (the document
// is then not listed; a document without tools is not an error).
int32_t ToolFolder_AddToolDocument(const char16_t* path, const char16_t* name);
// Reads the document from the stream as a book and takes its script table out of it when it
// has at least one tool (*table none otherwise). The load's result.
int32_t ToolFolder_LoadToolDocument(StreamID stream, ScriptTable* table);
// Releases the current custom tool when it is one of the folder's, disposes every table and
// frees the list.
void ToolFolder_UnloadAll();
// Ends tool play, unloads the folder's documents and queues the scan again, with a report of
// what was found when asked.
void ToolFolder_Reload(int32_t report);
// Queues the message that says how many documents and tools the folder holds (code 54).
void ToolFolder_ReportLoadResults();
