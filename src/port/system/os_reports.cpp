// The documents a report walks. Each is read with the ordinary reader, without windows, and
// drawn once offscreen as its window would draw it; a damaged document is only named on
// standard error and the walk goes on. The folder walk follows no link to a folder (no
// loops) and opens nothing outside the folder it was given.
#include "porvane/os/os_reports.h"

#include <QApplication>
#include <QImage>
#include <QUrl>
#include <climits>
#include <cstring>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/reports.h"
#include "port/dialogs/choose_folder.h"
#include "port/render/drawing_window.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/open_documents.h"
#include "porvane/memory/gmem.h"
#include "porvane/modal_states.h"
#include "porvane/stream.h"
#include "sketch/sketch.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kKeepStates = 6;
constexpr size_t kExportPathUnits = 259;

bool IsDocumentName(const fs::path& path) { return IsFgxDocumentPath(path.string().c_str()); }

// The page's window frame as a window of the document shows it: a page never shown gets the
// document's saved client size from the top-left it keeps.
INT_Rect WindowFrameOf(const Sketch* sketch) {
  INT_Rect frame = sketch->header.windowFrame;
  if (frame.right > frame.left && frame.bottom > frame.top) return frame;
  const BookWindowSize size = sketch->book ? sketch->book->windowSize : BookWindowSize{0, 0};
  const int32_t width = size.width > 0 ? size.width : 640, height = size.height > 0 ? size.height : 480;
  if (frame.left > frame.right || frame.top > frame.bottom) frame.left = frame.top = 0;
  frame.right = static_cast<INT_Coord>(std::min<int32_t>(frame.left + width, INT16_MAX));
  frame.bottom = static_cast<INT_Coord>(std::min<int32_t>(frame.top + height, INT16_MAX));
  return frame;
}

// The current sketch drawn into an image of its window frame; none when it cannot be drawn.
QImage DrawFrame(Sketch* sketch, const INT_Rect& frame) {
  OS_DrawingWindow window;
  window.originX = frame.left;
  window.originY = frame.top;
  OS_ComputeViewColors(sketch, &window);
  Win_Draw_RebuildOffscreenBuffers(&window, frame.right - frame.left, frame.bottom - frame.top);
  if (window.offWorld.isNull() ||
      !Win_Draw_RenderRect(&window, sketch,
                           INT_Rect{frame.left, frame.top, static_cast<INT_Coord>(frame.right - 1),
                                    static_cast<INT_Coord>(frame.bottom - 1)}))
    return {};
  return window.offWorld;
}

// An opened document is drawn once, as its window would draw it when it opens, so that what
// a first drawing lays out (the page's window frame, text measured and placed) is in place
// before a report looks at it.
void DrawOnce(Sketch* sketch) {
  if (!sketch) return;
  sketch->header.windowFrame = WindowFrameOf(sketch);
  DrawFrame(sketch, sketch->header.windowFrame);
}

// Reads the document and hands it over; false only when the procedure stops.
bool RunOne(const fs::path& path, OS_ReportDocumentProc proc, void* data) {
  StreamID stream = 0;
  int32_t result = StreamOpenFile(path.u16string().c_str(), &stream);
  Book* book = nullptr;
  if (!result) {
    MemRef message = kNullMemRef;
    int32_t copy = 0;
    result = Book_LoadFromFile(stream, &book, &copy, nullptr, &message, 0);
    if (message) GMem_DisposeHandle(message);
    StreamClose(stream, nullptr);  // a file stream is gone once closed
  }
  if (!book || File_ErrorIsFatal(result)) {
    std::fprintf(DEBUG_Report_ErrorOutput(), "%s: cannot be opened (error %d)\n", path.string().c_str(), static_cast<int>(result));
    DEBUG_Report_NoteFailure(kReportExit_DocumentFailed);
    if (book) Book_Dispose(book);
    return true;
  }
  Port_NoteBookTitle(book, path.stem().u16string());
  Sketch* previous = gSketch;
  Book* previousFront = gFrontmostBook;
  Sketch* previousFrontSketch = gFrontmostSketch;
  Sketch_activate(book->activePage, nullptr);
  gFrontmostBook = book;
  gFrontmostSketch = book->activePage;
  DrawOnce(book->activePage);
  const bool goOn = proc(data, book) != 0;
  Modal_TerminateAllStatesExcept(kKeepStates);
  gFrontmostBook = previousFront;
  gFrontmostSketch = previousFrontSketch;
  Sketch_activate(previous, nullptr);
  Port_ForgetBookTitle(book);
  Book_Dispose(book);
  return goOn;
}

bool Walk(const fs::path& folder, const fs::path& root, int depth, int maxDepth, OS_ReportDocumentProc proc,
          void* data) {
  std::error_code error;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });
  for (const fs::directory_entry& entry : entries) {
    std::error_code ignored;
    if (entry.is_symlink(ignored)) {
      // A link to a document is taken when the document lies inside the folder.
      const fs::path target = fs::weakly_canonical(entry.path(), ignored);
      const auto rel = target.lexically_relative(root);
      if (ignored || rel.empty() || *rel.begin() == "..") continue;
      if (fs::is_regular_file(target, ignored) && IsDocumentName(entry.path()) && !RunOne(entry.path(), proc, data))
        return false;
      continue;
    }
    if (entry.is_directory(ignored)) {
      if (depth < maxDepth && !Walk(entry.path(), root, depth + 1, maxDepth, proc, data)) return false;
    } else if (entry.is_regular_file(ignored) && IsDocumentName(entry.path())) {
      if (!RunOne(entry.path(), proc, data)) return false;
    }
  }
  return true;
}

}  // namespace

bool IsFgxDocumentPath(const char* path) {
  if (!path) return false;
  const std::string text(path);
  if (text.size() <= 4) return false;
  std::string ext = text.substr(text.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".fgx";
}

int OS_Debug_ChooseReportFolder(OS_ReportDocumentProc proc, void* data, const char* path, int32_t depth) {
  fs::path folder;
  if (path) {
    folder = fs::u8path(path);
  } else {
    // Nobody could answer a folder prompt without a screen.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QGuiApplication::platformName() == QLatin1String("offscreen")) {
      std::fprintf(DEBUG_Report_ErrorOutput(), "no {directory-path} given\n");
      DEBUG_Report_NoteFailure(kReportExit_Usage);
      return 1;
    }
    char16_t chosen[260] = {};
    if (!OS_ChooseFolder(u"Choose Report Directory", Win_GetMainWindow(), chosen)) return 1;
    folder = fs::path(std::u16string(chosen));
  }
  std::error_code error;
  const fs::path root = fs::canonical(folder, error);
  if (error || !fs::is_directory(root, error)) {
    std::fprintf(DEBUG_Report_ErrorOutput(), "%s: no such folder\n", folder.string().c_str());
    DEBUG_Report_NoteFailure(kReportExit_Usage);
    return 1;
  }
  // The current sketch is none for the run and comes back after it.
  const ActiveSketch none(nullptr);
  const bool finished = Walk(root, root, 0, depth, proc, data);
  return finished ? 0 : 1;
}

int OS_Debug_RunReportOnDocument(OS_ReportDocumentProc proc, void* data, const char* path) {
  if (!IsFgxDocumentPath(path)) return 0;
  return RunOne(fs::u8path(path), proc, data) ? 0 : 1;
}

namespace {

std::string SafeName(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    out.push_back(c == '/' || c == '\\' || u < 0x20 || u == 0x7F ? '_' : c);
  }
  if (out.empty() || out.find_first_not_of('.') == std::string::npos) out = "_";
  return out;
}

}  // namespace

bool OS_Debug_ExportDocuments_CreateOutfileSpec(const char* folder, const char* name, int32_t kind, std::string* path) {
  static const char* const kExtensions[] = {".fg4", ".fgx", ".fgx", ".kvl", ".htm"};
  if (!folder || !name || kind < 0 || kind > kReportExport_PageWeb) return false;
  std::error_code error;
  const fs::path root = fs::canonical(fs::u8path(folder), error);
  if (error || !fs::is_directory(root, error)) return false;
  const fs::path file = root / fs::u8path(SafeName(name) + kExtensions[kind]);
  // Lexically inside the folder, and short enough for this system.
  const auto rel = file.lexically_relative(root);
  if (rel.empty() || *rel.begin() == ".." || rel.has_parent_path()) return false;
  const std::string result = file.string();
  if (QString::fromStdString(result).size() > static_cast<qsizetype>(kExportPathUnits)) return false;
  *path = result;
  return true;
}

bool OS_Debug_ExportPictureIndexEntry(const char* folder, const char* title, int32_t maxWidth, int32_t maxHeight) {
  Sketch* sketch = gSketch;
  if (!sketch || !folder || !title) return false;
  const QImage drawn = DrawFrame(sketch, WindowFrameOf(sketch));
  if (drawn.isNull()) return false;
  QImage picture = drawn.convertToFormat(QImage::Format_ARGB32);
  if ((maxWidth > 0 && picture.width() > maxWidth) || (maxHeight > 0 && picture.height() > maxHeight))
    picture = picture.scaled(maxWidth > 0 ? maxWidth : picture.width(), maxHeight > 0 ? maxHeight : picture.height(),
                             Qt::KeepAspectRatio, Qt::SmoothTransformation);
  std::string name = title;
  for (char& c : name)
    if (std::strchr(" :#\\/,.^<>*|\"?", c) || static_cast<unsigned char>(c) < 0x20) c = '_';
  const std::string file = std::string(folder) + "/" + name + ".png";
  if (!picture.save(QString::fromStdString(file), "PNG")) return false;
  const QByteArray escaped = QUrl::toPercentEncoding(QString::fromStdString(name));
  const std::string reference = std::string(folder) + "/" + escaped.toStdString() + ".png";
  DEBUG_Report_Output(("<image src=\"" + reference + "\"> </image><br>").c_str());
  return true;
}
