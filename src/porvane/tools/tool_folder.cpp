// The tool folder's list of documents. Each entry owns its script table; the tables have no
// owner book, so tools shown from them are tools of the tool folder.
#include "porvane/tools/tool_folder.h"

#include <algorithm>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "mfs/mfs_template_params.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/utf16char.h"
#include "porvane/user_errors.h"
#include "scripts/custom_tool.h"
#include "scripts/toolbox.h"

MemRef gToolFolderTools = kNullMemRef;

namespace {

constexpr int32_t kReportTable = 17;
constexpr uint16_t kRow_ReportTitle = 133;
constexpr uint16_t kRow_NoTools = 134;
constexpr uint16_t kRow_OneDocument = 135;
constexpr uint16_t kRow_Documents = 136;
constexpr int32_t kReportUnits = 1024;

struct ListHeader {
  int32_t count;
  int32_t capacity;
};

ListHeader* Header() { return GMem_Ptr<ListHeader>(gToolFolderTools); }

ToolFolderDocument* Entries() {
  return reinterpret_cast<ToolFolderDocument*>(GMem_Ptr<uint8_t>(gToolFolderTools) + sizeof(ListHeader));
}

uint32_t BytesFor(int32_t capacity) {
  return static_cast<uint32_t>(sizeof(ListHeader) + sizeof(ToolFolderDocument) * static_cast<size_t>(capacity));
}

// Room for one more entry; false when memory is refused.
bool MakeRoom() {
  if (!gToolFolderTools) {
    gToolFolderTools = GMem_NewHandle(BytesFor(kToolFolderGrowth), kGMemFlag_Clear, "gToolFolderTools", 0);
    if (!gToolFolderTools) return false;
    *Header() = ListHeader{0, kToolFolderGrowth};
    return true;
  }
  const ListHeader header = *Header();
  if (header.count < header.capacity) return true;
  if (!GMem_SetHandleSize(&gToolFolderTools, BytesFor(header.capacity + kToolFolderGrowth), 0)) return false;
  Header()->capacity = header.capacity + kToolFolderGrowth;
  return true;
}

}  // namespace

int32_t ToolFolder_NumDocuments() { return gToolFolderTools ? Header()->count : 0; }

const ToolFolderDocument& ToolFolder_GetDocument(int32_t index) {
  Porvane_Assert(index >= 0 && index < ToolFolder_NumDocuments(), 2,
                 "ToolFolder_GetDocument() called with an index out of range.");
  return Entries()[index];
}

int32_t ToolFolder_LoadToolDocument(StreamID stream, ScriptTable* table) {
  *table = kNullMemRef;
  Book* book = nullptr;
  int32_t openAsCopy = 0;
  MemRef message = kNullMemRef;
  const int32_t result = Book_LoadFromFile(stream, &book, &openAsCopy, nullptr, &message, 1);
  if (message) GMem_DisposeHandle(message);
  if (!book) return result ? result : kUserError_Memory;
  if (!File_ErrorIsFatal(result) && book->scriptTable && ScriptTable_NumEntries(book->scriptTable) > 0) {
    *table = book->scriptTable;
    book->scriptTable = kNullMemRef;
    ScriptTable_SetOwner(*table, nullptr);
  }
  Book_Dispose(book);
  return result;
}

int32_t ToolFolder_AddToolDocument(const char16_t* path, const char16_t* name) {
  StreamID stream = 0;
  int32_t result = StreamOpenFile(path, &stream);
  if (result || !stream) return result ? result : kUserError_Memory;
  ScriptTable table = kNullMemRef;
  result = ToolFolder_LoadToolDocument(stream, &table);
  StreamClose(stream, nullptr);
  if (File_ErrorIsFatal(result)) {
    if (table) ScriptTable_Dispose(table);
    return result;
  }
  if (!table) return 0;
  if (!MakeRoom()) {
    ScriptTable_Dispose(table);
    return kUserError_Memory;
  }
  ToolFolderDocument& entry = Entries()[Header()->count++];
  entry.table = table;
  std::fill(std::begin(entry.name), std::end(entry.name), u'\0');
  UTF16char_strlcpy(entry.name, name ? name : u"", kToolFolderNameUnits);
  return 0;
}

void ToolFolder_UnloadAll() {
  if (!gToolFolderTools) return;
  bool released = false;
  for (int32_t i = 0; i < Header()->count; ++i) {
    const ScriptTable table = Entries()[i].table;
    int32_t wasCurrent = 0;
    CustomTool_ReleaseIfTable(table, &wasCurrent);
    released = released || wasCurrent;
    ScriptTable_Dispose(table);
  }
  GMem_DisposeHandle(gToolFolderTools);
  gToolFolderTools = kNullMemRef;
  if (released) Toolbox_DeactivateCustomTool();
}

void ToolFolder_Reload(int32_t report) {
  if (gModalStates & PlayingTool_Modality) Modal_TerminateState(PlayingTool_Modality);
  ToolFolder_UnloadAll();
  OS_QueueLoadToolFolder(report);
}

void ToolFolder_ReportLoadResults() {
  int32_t documents = 0;
  int32_t tools = 0;
  for (int32_t i = 0; i < ToolFolder_NumDocuments(); ++i) {
    const int32_t n = ScriptTable_NumEntries(Entries()[i].table);
    if (n <= 0) continue;
    ++documents;
    tools += n;
  }
  char16_t title[256] = {};
  OS_GetStringAsUTF16(kReportTable, kRow_ReportTitle, title, 256);
  char16_t form[kReportUnits] = {};
  OS_GetStringAsUTF16(kReportTable, tools == 0 ? kRow_NoTools : documents == 1 ? kRow_OneDocument : kRow_Documents,
                      form, kReportUnits);
  const TemplateParameter params[2] = {{kParam_Integer, tools, 0, nullptr}, {kParam_Integer, documents, 0, nullptr}};
  char16_t message[kReportUnits] = {};
  UTF16_SubstituteParametersByArray(form, message, params, 2, kReportUnits);
  Porvane_RequestSoftError(title, message, kToolFolderReportCode, 0, 1, 1);
}
