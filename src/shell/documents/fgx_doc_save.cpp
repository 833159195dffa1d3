// Saving a document. Every save writes a private temporary file beside the target and then
// renames it over the target, so a failure at any step leaves the old file as it was. A
// failed save is reported once, leaves the document modified and answers false, so that a
// close waiting on it is cancelled rather than losing the changes.
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMdiArea>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "books/web_export.h"
#include "app/selection_commands.h"
#include "gobjdefs/genus_table.h"
#include "port/input/port_clipboard.h"
#include "porvane/os/os_draw.h"
#include "select/selection.h"
#include "sketch/sketch_render.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_files.h"
#include "porvane/os/os_links.h"
#include "porvane/stream.h"
#include "porvane/user_errors.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/child_frame.h"
#include "shell/documents/doc_template.h"
#include "shell/views/main_frame.h"
#include "shell/app/resource_strings.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kErr_Locked = 19;
constexpr int32_t kErr_Cancelled = 105;
constexpr int32_t kErr_NoMemory = 100;
constexpr int32_t kErr_ExportPreview = 16;

Win_BookSaver gBookSaver = Book_Save;

// A wait cursor for the scope, when there is a screen to show it on.
class WaitCursor {
 public:
  WaitCursor() : shown_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    if (shown_) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (shown_) QApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool shown_;
};

int AskUser(const QString& text, int32_t type, int32_t helpId) {
  if (theApp) return theApp->DoMessageBox(text, type, helpId);
  return Win_MessageBox(text, type, nullptr);
}

// The file exists and its mode lets it be written (the superuser included).
bool MayWrite(const QString& path) {
  struct stat status {};
  const QByteArray name = QFile::encodeName(path);
  return !path.isEmpty() && ::stat(name.constData(), &status) == 0 && (status.st_mode & 0222) != 0 &&
         ::access(name.constData(), W_OK) == 0;
}

// The SVG picture of every shown, selectable object of the page: their bounds grown by 10
// and clipped to the window. The selection is the same afterwards.
QByteArray PictureOfPage(Sketch* page) {
  ActiveSketch active(page);
  if (!gSketch) return {};
  WebShortType count = 0;
  WebThread selected = kEmptyThread;
  if (!SelectionsToArgList(&count, &selected, 0)) return {};
  UIC_SelectAllOfGenus_actionProc(Object_Genus);
  INT_Rect bounds{};
  Sketch_GetSelectionBounds(&bounds, 0, 0);
  QByteArray picture;
  if (!EmptyRect_UTIL(&bounds)) {
    InsetRectClamped_UTIL(&bounds, -10, -10);
    OS_Draw_SyncSketchWindowRect(gSketch);
    SectRect_UTIL(&gSketch->header.windowFrame, &bounds);
    picture = OS_MakeClipboardEMF(&bounds, QString());
  }
  DeselectAll();
  if (selected) {
    const WebCell* cells = Web_GetThreadCells(selected);
    const std::vector<GObj> objects(cells, cells + count);
    Web_DisposeThread(&selected);
    for (const GObj g : objects) Select(g);
  }
  return picture;
}

}  // namespace

Win_BookSaver Win_SetBookSaver(Win_BookSaver saver) { return std::exchange(gBookSaver, saver ? saver : Book_Save); }

bool CFGXAppDoc::DoSave(const QString& path, bool replace) {
  // Whatever happens here, the next save writes the current format again.
  struct KindReset {
    int32_t& kind;
    ~KindReset() { kind = kSaveKind_Book; }
  } reset{m_saveKind};

  QString newName = path;
  if (newName.isEmpty()) {
    Porvane_Assert(m_pDocTemplate != nullptr, 1, "CFGXAppDoc::DoSave has no document template.");
    newName = m_strPathName;
    if (replace && newName.isEmpty()) {
      newName = m_strTitle;
      const qsizetype cut = newName.indexOf(QRegularExpression(QStringLiteral("[:/\\\\]")));
      if (cut >= 0) newName.truncate(cut);
      const QString extension = QStringLiteral(".fgx");
      const qsizetype dot = newName.lastIndexOf(QLatin1Char('.'));
      if (dot < 0 || newName.mid(dot).toLower() != extension) newName += extension;
    }
    const int32_t title = replace ? kIDS_SaveAsTitle : kIDS_SaveCopyAsTitle;
    if (!CFgxDocManager::DoPromptFileName(newName, title, false, m_pDocTemplate, this)) return false;
  }

  bool saved = false;
  {
    WaitCursor wait;
    saved = OnSaveDocument(newName);
  }
  // A failed save touched nothing at the target: there is nothing to remove.
  if (!saved) return false;
  if (replace && m_saveKind == kSaveKind_Book) {
    SetPathName(newName);
    SetTitle(QFileInfo(newName).fileName());
    m_bWritable = 1;
  }
  return true;
}

bool CFGXAppDoc::OnSaveDocument(const QString& path) {
  // An embedded document would save into its container; there is none here.
  if (path.isEmpty() || !m_book) return false;
  int32_t error = 0;
  bool offerPreview = false;
  const std::u16string target = path.toStdU16String();
  char16_t temporary[kOSMaxPath] = {};
  StreamID stream = 0;
  try {
    error = StreamCreateReplacementFile(target.c_str(), temporary, &stream);
    if (error == 0) {
      WaitCursor wait;
      switch (m_saveKind) {
        case kSaveKind_WebPage:
        case kSaveKind_ConstructionSpec:
          error = WebExport_WriteHTMLPage(stream, m_book, 1, nullptr, nullptr,
                                          m_saveKind == kSaveKind_WebPage ? WebExport_GetPageTemplate() : nullptr);
          offerPreview = error == 0 && m_saveKind == kSaveKind_WebPage;
          break;
        case kSaveKind_Picture: {
          // The picture goes through the temporary file like any save, so that a failed
          // picture leaves the target as it was.
          const QByteArray picture = PictureOfPage(GetFrontSketch());
          if (picture.isEmpty())
            error = kErr_Locked;
          else
            error = StreamWriteBytes(stream, picture.constData(), static_cast<uint32_t>(picture.size()));
          break;
        }
        default:
          error = gBookSaver(stream, m_book, m_saveKind == kSaveKind_Compatibility ? kDocFormat_Previous : kDocFormat_Current);
          break;
      }
      const StreamID written = std::exchange(stream, StreamID{0});
      File_AccumulateError(&error, StreamClose(written, nullptr));
      if (File_ErrorIsFatal(error))
        StreamDeleteFile(temporary);
      else
        File_AccumulateError(&error, OS_ReplaceFileWithTemporary(target.c_str(), temporary));
    }
  } catch (const std::exception&) {
    if (stream) StreamClose(stream, nullptr);
    if (temporary[0]) StreamDeleteFile(temporary);
    AskUser(Win_LoadResourceString(kIDS_FailedToSave), kMB_OK | kMB_ICONEXCLAMATION, kIDS_FailedToSave);
    Book_MarkModified(m_book, 1);
    return false;
  }

  if (error == kErr_Cancelled) {
    Book_MarkModified(m_book, 1);
    return false;
  }
  {
    // Reports are made with the frontmost sketch current, as everywhere in the core.
    ActiveSketch frontmost(gFrontmostSketch);
    if (offerPreview && error == 0) {
      if (SoftError_QueryUserError(kErr_ExportPreview, 0, 0)) SoftError_ReportUserError(OS_OpenLink(target.c_str(), nullptr, 0), 1);
    } else if (error != 0) {
      SoftError_ReportUserError(error, 1);
    }
  }
  if (File_ErrorIsFatal(error)) {
    // The writer may have counted the pages as saved before the replace failed.
    Book_MarkModified(m_book, 1);
    return false;
  }
  if (error == 0 && m_saveKind != kSaveKind_WebPage) {
    Book_MarkSaved(m_book);
    SetModifiedFlag(false);
  }
  return true;
}

bool CFGXAppDoc::DoFileSave() {
  if (!MayWrite(m_strPathName)) return DoSave(QString(), true);
  return DoSave(m_strPathName, true);
}

bool CFGXAppDoc::SaveModified() {
  if (!IsModified()) return true;
  QString name = !m_bWritable || m_strPathName.isEmpty() ? m_strTitle : m_strPathName;
  if (name.isEmpty()) name = Win_LoadResourceString(kIDS_Untitled);
  QString prompt = Win_LoadResourceString(kIDS_SaveChanges);
  prompt.replace(QStringLiteral("%1"), name);
  int32_t type = kMB_YESNO;
  if (!theApp || !theApp->m_bQuitWithoutCancel) {
    type = kMB_YESNOCANCEL;
    // The question is asked over the document's own window.
    if (CFGXView* view = GetCurrentView())
      if (CChildFrame* frame = CChildFrame::FrameOf(view))
        if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
  }
  switch (AskUser(prompt, type, kIDS_SaveChanges)) {
    case kIDCANCEL: return false;
    case kIDYES: return DoFileSave();
    case kIDNO: return true;
    default:
      Porvane_Assert(0, 1, "CFGXAppDoc::SaveModified got an unknown answer.");
      return true;
  }
}

void CFGXAppDoc::OnSaveAsWebPage() {
  const int32_t remembered = m_saveKind;
  m_saveKind = kSaveKind_WebPage;
  if (!DoSave(QString(), true)) std::fputs("Warning: File save-as failed.\n", stderr);
  m_saveKind = remembered;
}

QByteArray CFGXAppDoc::SerializeBook() {
  if (!m_book) return {};
  ActiveSketch front(GetFrontSketch());
  const bool wasModified = IsModified();
  StreamID stream = 0;
  int32_t error = StreamCreateMemInternal(0, 0, 0, 1, &stream);
  if (error == 0) error = gBookSaver(stream, m_book, kDocFormat_Current);
  // Writing the bytes out is no save of the document's file.
  if (wasModified) Book_MarkModified(m_book, 1);
  uint32_t size = 0;
  MemRef block = kNullMemRef;
  if (!File_ErrorIsFatal(error)) {
    block = StreamToMemRef(stream, &size);
    stream = 0;
    if (!block) error = kErr_NoMemory;
  }
  if (stream) StreamDispose(stream);
  if (File_ErrorIsFatal(error) || !block) {
    Porvane_AssertFormatted(0, 1, __LINE__, "FYI: AbortIfErr(): " __FILE__ " failed on line %ld");
    if (block) GMem_DisposeHandle(block);
    return {};
  }
  QByteArray bytes(GMem_Ptr<const char>(block), static_cast<qsizetype>(size));
  GMem_DisposeHandle(block);
  return bytes;
}
