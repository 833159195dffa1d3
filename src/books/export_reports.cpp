// The export and image-gallery reports: every document of the domain written again in
// another format, and a picture of every page with an HTML table that shows them.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/reports.h"
#include "books/web_export.h"
#include "porvane/os/os_reports.h"
#include "porvane/stream.h"
#include "porvane/text/utf8.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"

namespace {

constexpr int32_t kWebPageWritten = 16;  // the web page writer's code for a page written whole

// The parsed "export" arguments, filled by position from the array of five that the parser writes,
// so the field order must match the parser's. Folder and suffix are strings whose pointers travel
// as integers.
struct ExportValues {
  intptr_t format;
  intptr_t outDir;
  intptr_t suffix;
  intptr_t overwrite;
  intptr_t suppressErrors;
  const char* Folder() const { return reinterpret_cast<const char*>(outDir); }
  const char* Suffix() const { return reinterpret_cast<const char*>(suffix); }
};

// Cuts the title at its first full stop, not its last: "Plan.v2.fgx" gives "Plan". A title without
// one is kept whole, since substr takes npos as "to the end".
std::string Stem(Book* book) {
  const std::string title = DEBUG_Report_BookTitle(book);
  return title.substr(0, title.find('.'));
}

// Converts in two passes: the first, without a destination, only measures. A count of zero or less
// gives an empty string.
std::u16string Wide(const std::string& utf8) {
  const long n = Porv_UTF8ToUTF16(utf8.data(), utf8.size(), nullptr, 0);
  std::u16string out(n > 0 ? static_cast<size_t>(n) : 0, u'\0');
  if (n > 0) Porv_UTF8ToUTF16(utf8.data(), utf8.size(), out.data(), out.size());
  return out;
}

// Writes one export file; the message for the report, or empty.
template <typename Writer>
std::string WriteExport(const ExportValues& v, const std::string& base, int32_t kind, Writer write) {
  std::string path;
  if (!OS_Debug_ExportDocuments_CreateOutfileSpec(v.Folder(), base.c_str(), kind, &path))
    return "could not generate output file for " + base + "\n";
  const std::u16string wide = Wide(path);
  // The delete's result is not looked at, since having no earlier file is no error; only the
  // create decides whether writing goes on.
  if (v.overwrite) StreamDeleteFile(wide.c_str());
  StreamID stream = 0;
  if (StreamCreateFile(wide.c_str(), &stream) != 0) return "could not create outfile stream for " + base + "\n";
  int32_t result = write(stream);
  // The stream is closed even when the writer failed. The writer's code takes precedence, and a
  // close error is reported only if writing went well.
  const int32_t closed = StreamClose(stream, nullptr);
  if (!result) result = closed;
  // Suppression drops only the codes that are not fatal. It does not reach the two early returns
  // above, so a file that could not be named or created is still reported.
  if (v.suppressErrors && !File_ErrorIsFatal(result)) result = 0;
  if (!result) return {};
  return "error for " + base + ": " + std::to_string(result) + "\n";
}

int ExportDocuments_PerBook(Book* book, void* data, int32_t phase, void*) {
  if (!phase) return 1;
  const auto* v = static_cast<const ExportValues*>(data);
  DEBUG_Report_Output(("Exporting '" + DEBUG_Report_BookTitle(book) + "'\n").c_str());
  // Formats 0 and 6 are written page by page in ExportDocuments_PerPage; here such a book gets
  // only its progress line.
  if (v->format == 0 || v->format == 6) return 1;
  const int32_t documentFormat = v->format == 1 ? kDocFormat_Sibling : v->format == 4 ? kDocFormat_Previous
                                                                                      : kDocFormat_Current;
  std::string base = Stem(book) + v->Suffix();
  if (base.size() > 511) base.resize(511);
  const std::string message = WriteExport(*v, base, documentFormat,
                                          [&](StreamID stream) { return Book_Save(stream, book, documentFormat); });
  // A failure is printed and noted for the exit code, yet the callback still returns 1, unlike
  // GalleryPage, which returns 0 when a picture fails.
  if (!message.empty()) {
    DEBUG_Report_Output(message.c_str());
    DEBUG_Report_NoteFailure(kReportExit_DocumentFailed);
  }
  return 1;
}

int ExportDocuments_PerPage(Sketch* sketch, void* data, int32_t phase, void*) {
  const auto* v = static_cast<const ExportValues*>(data);
  if (!phase || (v->format != 0 && v->format != 6)) return 1;
  Book* book = sketch->book;
  if (!book) return 1;
  const int32_t index = Book_GetSketchIndex(sketch);
  // The page must be made active before anything else: the page writer is handed the book rather
  // than the sketch, and an unnamed page is numbered by the book's active index.
  if (index >= 0) Book_SwitchToPage(book, index, 0);
  std::string base = Stem(book);
  // Pages of one book need different file names. With several pages in "Plan.fgx", one named
  // "Intro" gives "Plan_Intro" and an unnamed one at active index 2 gives "Plan_2"; a book with a
  // single page stays "Plan". The suffix follows in either case.
  if (Book_NumSketches(book) > 1) {
    const char16_t* name = Sketch_GetName(sketch);
    if (name && *name) {
      char buffer[256];
      DEBUG_Report_GetPageName(sketch, buffer);
      base += std::string("_") + buffer;
    } else {
      base += "_" + std::to_string(Book_GetActivePageIndex(book));
    }
  }
  base += v->Suffix();
  const int32_t kind = v->format == 0 ? kReportExport_PageRaw : kReportExport_PageWeb;
  const std::u16string documentName = Wide(base);
  const std::string message = WriteExport(*v, base, kind, [&](StreamID stream) -> int32_t {
    if (v->format == 0) return 15;  // this format has no writer: the file stays empty
    const int32_t result = WebExport_WriteHTMLPage(stream, book, 0, documentName.c_str(), nullptr,
                                                   WebExport_GetPageTemplate());
    // The page writer reports success as 16 while WriteExport takes 0 for success, so the code is
    // translated; without this each good page would be reported as an error.
    return result == kWebPageWritten ? 0 : result;
  });
  if (!message.empty()) {
    DEBUG_Report_Output(message.c_str());
    DEBUG_Report_NoteFailure(kReportExit_DocumentFailed);
  }
  return 1;
}

// --- The gallery.

struct GalleryValues {
  intptr_t columns;
  intptr_t maxWidth;
  intptr_t maxHeight;
  intptr_t outDir;
  intptr_t drawingMode;
};

// State shared by GalleryReport and GalleryPage during one run. The column is the number of cells
// in the open table row, and 0 means that no row is open.
struct Gallery {
  const GalleryValues* values = nullptr;
  int32_t pictures = 0;
  int32_t column = 0;
  int32_t previousMode = 0;
};

// Called with a nonzero phase to begin the page and with 0 to end it. The render mode found at the
// beginning is kept in the gallery and put back at the end, so the two calls must come as a pair.
int GalleryReport(void* data, int32_t phase, void*) {
  auto* g = static_cast<Gallery*>(data);
  if (phase) {
    const bool traced = std::strcmp(reinterpret_cast<const char*>(g->values->drawingMode), "traced") == 0;
    g->previousMode = Sketch_SetAlternateRenderMode(traced ? 1 : 0);
    DEBUG_Report_Output(
        "<html>\n<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"/></head>\n<body>\n<table "
        "cellspacing=\"2\" border=\"1\">\n");
    return 1;
  }
  Sketch_SetAlternateRenderMode(g->previousMode);
  // A full row was already closed by GalleryPage, so only a partly filled one is closed here. With
  // 3 columns and 7 pictures the column is 1 at this point.
  if (g->column != 0) DEBUG_Report_Output("</tr>\n");
  DEBUG_Report_Output("</table></body></html>\n");
  return 1;
}

int GalleryPage(Sketch* sketch, void* data, int32_t phase, void*) {
  auto* g = static_cast<Gallery*>(data);
  if (!phase) return 1;
  if (g->column == 0) DEBUG_Report_Output("<tr align=center>\n");
  DEBUG_Report_Output(" <td>");
  char page[256];
  DEBUG_Report_GetPageName(sketch, page);
  // Document and page are joined by a colon, as in "Plan.fgx:Intro"; a sketch without a book gives
  // ":Intro".
  const std::string title = (sketch->book ? DEBUG_Report_BookTitle(sketch->book) : std::string()) + ":" + page;
  if (!OS_Debug_ExportPictureIndexEntry(reinterpret_cast<const char*>(g->values->outDir), title.c_str(),
                                        static_cast<int32_t>(g->values->maxWidth),
                                        static_cast<int32_t>(g->values->maxHeight))) {
    DEBUG_Report_NoteFailure(kReportExit_DocumentFailed);
    return 0;
  }
  ++g->pictures;
  DEBUG_Report_Output("</td>\n");
  // The column returns to 0 when the row is full, which makes the next picture open a new one.
  // With a column count of 0 the test does not hold, and the pictures share one row that
  // GalleryReport closes.
  if (++g->column == g->values->columns) {
    DEBUG_Report_Output("</tr>\n");
    g->column = 0;
  }
  return 1;
}

// The output folder must be there before anything is read: a mistyped one is the caller's
// error, not one failure per document.
bool OutputFolderExists(const char* folder) {
  // The overload with an error code does not throw for a path that cannot be examined; such a path
  // is treated as a missing folder.
  std::error_code error;
  if (std::filesystem::is_directory(std::filesystem::u8path(folder), error)) return true;
  std::fprintf(DEBUG_Report_ErrorOutput(), "outDir=%s: no such folder\n", folder);
  DEBUG_Report_NoteFailure(kReportExit_Usage);
  return false;
}

}  // namespace

bool DEBUG_Report_ExportDocuments(int32_t last, const char* const* argv) {
  intptr_t values[5] = {};
  if (!DEBUG_Report_ParseNamed("export", last, argv, values)) return false;
  ExportValues v{values[0], values[1], values[2], values[3], values[4]};
  if (!OutputFolderExists(v.Folder())) return false;
  // Both callbacks are passed whatever the format is; each passes over the formats that belong to
  // the other. True is returned even if single documents failed, as those are recorded through
  // DEBUG_Report_NoteFailure.
  DEBUG_Report_RunOverDomain(nullptr, nullptr, ExportDocuments_PerBook, &v, ExportDocuments_PerPage, &v, nullptr,
                             nullptr, nullptr);
  return true;
}

bool DEBUG_Report_ExportSketchImageGallery(int32_t last, const char* const* argv) {
  intptr_t values[5] = {};
  if (!DEBUG_Report_ParseNamed("imageGallery", last, argv, values)) return false;
  const GalleryValues parsed{values[0], values[1], values[2], values[3], values[4]};
  if (!OutputFolderExists(reinterpret_cast<const char*>(parsed.outDir))) return false;
  // The gallery points at the parsed values, and the callbacks get a pointer to the gallery; both
  // are locals that must stay alive until the run returns.
  Gallery gallery;
  gallery.values = &parsed;
  DEBUG_Report_RunOverDomain(GalleryReport, &gallery, nullptr, nullptr, GalleryPage, &gallery, nullptr, nullptr,
                             nullptr);
  return true;
}
