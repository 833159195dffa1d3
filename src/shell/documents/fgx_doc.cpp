// The document. Invariants: the document owns its book and nothing else of its windows (the
// frames belong to the window system, the views to their frames), so it detaches its views
// when it goes first; and opening reports exactly once, then either fails (a fatal code,
// the new frame goes) or goes on with the document read-only (6).
#include "shell/documents/fgx_doc.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "books/book.h"
#include "books/book_file.h"
#include "books/file_util.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_books.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/os_services.h"
#include "porvane/user_errors.h"
#include "port/render/drawing_window.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/menu_set.h"
#include "mfs/mfs_edit.h"
#include "port/text/mfs_gdi.h"
#include "port/front_end/open_documents.h"
#include "port/input/os_keys.h"
#include "scripts/script_view.h"
#include "shell/app/fgx_app.h"
#include "shell/views/fgx_view.h"
#include "shell/views/child_frame.h"
#include "shell/documents/doc_template.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_update.h"
#include "ui/keypress.h"

namespace {

constexpr int32_t kErr_AlreadyOpen = 6;
constexpr int32_t kErr_FileNotFound = 21;
constexpr int32_t kErr_NotADocument = 35;
constexpr int32_t kErr_OldScript = 40;
constexpr int32_t kErr_NoSketches = 42;

// A plain pointer without ownership. The destructor clears it through SetFrontDocument(false), so
// it does not outlive its document.
CFGXAppDoc* gFrontDocument = nullptr;

int32_t DefaultBookLoader(StreamID stream, Book** book, int32_t* readOnly, void* document, MemRef* message,
                          int32_t flags) {
  return Book_LoadFromFile(stream, book, readOnly, document, message, flags);
}

// OpenBook reads every book through this pointer, so replacing it changes how all documents are
// loaded.
Win_BookLoader gBookLoader = DefaultBookLoader;

std::u16string ToU16(const QString& text) { return text.toStdU16String(); }

// A plain message box with OK.
void ShowMessage(const QString& text) {
  if (theApp) {
    theApp->DoMessageBox(text, kMB_OK, 0);
    return;
  }
  const std::u16string message = ToU16(text);
  OS_MessageBox(u"Drafton", message.c_str(), 1, 0, 0);
}

// The bar before any menu set is installed: File, Edit and Display each with a placeholder
// separator, Window with Cascade, Tile and the open windows, Help with a separator and the
// about box.
QMenuBar* LoadDefaultMenuBar() {
  QMenuBar* bar = MenuSet_LoadMenuBar();
  QAction* cascade = nullptr;
  QAction* tile = nullptr;
  QAction* about = nullptr;
  // The three commands are found by the id in their action data, one menu level deep, so their
  // position and wording do not matter.
  for (QAction* top : bar->actions()) {
    if (!top->menu()) continue;
    for (QAction* item : top->menu()->actions()) {
      const uint32_t id = item->data().toUInt();
      if (id == kMenuItemId_WindowCascade) cascade = item;
      if (id == kMenuItemId_WindowTile) tile = item;
      if (id == kMenuItemId_About) about = item;
    }
  }
  // The bar is the context object of these connections, so they end with it. The application and
  // its window are looked up when the command runs, not when the bar is built.
  QObject::connect(cascade, &QAction::triggered, bar, [] {
    if (theApp && theApp->MainFrame()) CChildFrame::CascadeFrames(theApp->MainFrame()->MdiArea());
  });
  QObject::connect(tile, &QAction::triggered, bar, [] {
    if (theApp && theApp->MainFrame()) CChildFrame::TileFrames(theApp->MainFrame()->MdiArea());
  });
  // The tile command's parent is taken as the Window menu, whose list of frames is brought up to
  // date each time it is about to show.
  if (QMenu* window = tile ? qobject_cast<QMenu*>(tile->parent()) : nullptr)
    QObject::connect(window, &QMenu::aboutToShow, bar, [window] {
      CChildFrame::ListFramesInMenu(window, theApp && theApp->MainFrame() ? theApp->MainFrame()->MdiArea() : nullptr);
    });
  QObject::connect(about, &QAction::triggered, bar, [] {
    if (theApp) theApp->OnAppAbout();
  });
  return bar;
}

// The extension of the path's file name: the text after its last "." (none without one);
// folders never count.
bool FileExtension(const QString& path, QString* extension) {
  // "plan.old.fgz" gives "fgz", "plan." gives an empty extension but still true, and "plan" gives
  // false.
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  *extension = name.mid(dot + 1);
  return true;
}

// Writable as the file's mode says, also for a user whom the system lets write anything.
bool FileMayBeWritten(const QString& path) {
  // The mask 0222 holds the write bits of owner, group and others. A file of mode 0444 fails on it
  // even for a superuser, whom access() alone would let through. A path that cannot be examined
  // counts as not writable.
  struct stat status {};
  const QByteArray name = QFile::encodeName(path);
  return !path.isEmpty() && ::stat(name.constData(), &status) == 0 && (status.st_mode & 0222) != 0 &&
         ::access(name.constData(), W_OK) == 0;
}

bool IsOneOf(const QString& extension, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (extension.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace


// The former loader is returned so that a caller can put it back; null restores the default one.
Win_BookLoader Win_SetBookLoader(Win_BookLoader loader) {
  return std::exchange(gBookLoader, loader ? loader : DefaultBookLoader);
}

// Device and inode together name a file however its path is spelled, and stat follows symbolic
// links. On failure the caller's structure is left untouched.
bool GetFileIdentity(const QString& path, Win_FileIdentity* information) {
  struct stat status {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0) return false;
  information->device = static_cast<uint64_t>(status.st_dev);
  information->inode = static_cast<uint64_t>(status.st_ino);
  return true;
}

// ---- construction

CFGXAppDoc::CFGXAppDoc(CFGXDocTemplate* docTemplate)
    : m_pDocTemplate(docTemplate), m_openEntry(Port_NoteOpenDocument(std::u16string(), std::u16string())) {}

CFGXAppDoc::~CFGXAppDoc() {
  // The order matters: giving up the front place may still invalidate views and compares the book,
  // so it comes before the views are cleared and the book is disposed.
  Port_ForgetOpenDocument(m_openEntry);
  SetFrontDocument(false);
  // The job is a member of this object; left in the queue, it would point into freed memory.
  if (m_scrollJob.job.queued) Job_Dequeue(&m_scrollJob.job);
  // Views and frames can live on after the document, so each is told to drop its pointer to it.
  for (CFGXView* view : m_views) view->DetachDocument();
  m_views.clear();
  for (CChildFrame* frame : m_frames) frame->DetachDocument();
  if (m_book) {
    Book_Dispose(m_book);
    m_book = nullptr;
  }
}

// ---- new and open

bool CFGXAppDoc::OnNewDocument() {
  // A document gets a new book only once; a second call fails and keeps the first.
  if (m_book) return false;
  if (Book_New(&m_book, this) != 0) return false;
  Sketch* page = nullptr;
  // When no page can be made the empty book stays in m_book, and the destructor disposes it once
  // the template removes the document.
  if (Book_NewComponent(m_book, &page, kBookComponent_Page, this, 0) == 0 && page) SetFrontSketch(page);
  return page != nullptr;
}

// Reads the book into a local first, then settles the error, releases the stream, swaps the book
// in, reports, and refreshes the views. A non-fatal error still returns true; only a fatal one
// makes the open fail.
bool CFGXAppDoc::OpenBook(const QString& path, StreamID stream) {
  if (path.isEmpty() && stream == 0) return false;
  bool result = true;
  MemRef message = kNullMemRef;
  int32_t error = 0;
  if (IsModified()) std::fprintf(stderr, "Warning: OnOpenDocument replaces an unsaved document.\n");
  // The flag stays set throughout the load and is cleared only after success.
  SetModifiedFlag(true);

  StreamID source = stream;
  if (stream != 0) {
    error = StreamGetError(stream);
  } else {
    error = StreamOpenFile(reinterpret_cast<const char16_t*>(path.utf16()), &source);
  }
  // The book is read aside: a document that had one keeps it unless the new one opens.
  Book* loaded = nullptr;
  if (error == 0) {
    error = gBookLoader(source, &loaded, &m_bReadOnly, this, &message, 0);
    // Only the file's own name tells its format: a folder named like an old document does not.
    m_loadedFormat = QFileInfo(path).fileName().contains(QStringLiteral(".fg4")) ? 0 : 2;
    // The search for another open copy is made only while the book is still writable; a document
    // that the loader made read-only gets no such report.
    if (!m_bReadOnly && IsOpenElsewhere(path)) {
      m_bReadOnly = 1;
      File_AccumulateError(&error, kErr_AlreadyOpen);
    }
    // After a fatal error the extension may supply a more telling code: "old.fgq" becomes 40 and
    // "notes.txt" 35, while "plan.fgx" or a name without an extension keeps the reader's code.
    if (File_ErrorIsFatal(error)) {
      QString extension;
      if (FileExtension(path, &extension)) {
        if (extension.compare(QStringLiteral("fgq"), Qt::CaseInsensitive) == 0)
          error = kErr_OldScript;
        else if (!IsOneOf(extension, {"fg4", "fgx", "fgz", "fgt"}))
          error = kErr_NotADocument;
      }
    } else if (!loaded || !loaded->activePage) {
      // A book that was read but has no active page cannot be shown, so it is dropped and handled
      // as an error from here on.
      error = kErr_NoSketches;
      if (loaded) Book_Dispose(loaded);
      loaded = nullptr;
    } else if (!m_bReadOnly && FileMayBeWritten(path)) {
      // A document from a stream without a path does not get here, as FileMayBeWritten refuses an
      // empty path.
      m_bWritable = 1;
    }
  }
  // The stream is released however the reading went: a handed-in stream is disposed, one
  // opened here is closed.
  if (source != 0) {
    if (stream != 0)
      StreamDispose(source);
    else
      StreamClose(source, nullptr);
  }
  if (File_ErrorIsFatal(error) && loaded) {
    // The reader disposes a book it could not read; anything left is not shown either.
    Book_Dispose(loaded);
    loaded = nullptr;
  }
  if (loaded) {
    // The old book is given up only now, when its replacement is certain.
    if (m_book) Book_Dispose(m_book);
    m_book = loaded;
  }

  if (error != 0) {
    // Reports are made with the frontmost sketch current, as everywhere in the core.
    ActiveSketch frontmost(gFrontmostSketch);
    // A message from the loader takes the place of the general report and is shown at the end, so
    // the user sees one box and not two.
    if (!message) {
      if (error == kErr_FileNotFound)
        ShowMessage(QFileInfo(path).fileName() +
                    QStringLiteral("\nCannot find this file.\nVerify that the correct path and file name are given."));
      else
        SoftError_ReportUserError(error, 0);
    }
    if (File_ErrorIsFatal(error)) result = false;
  }

  if (result) {
    SetModifiedFlag(false);
    // The page is already the active one; the call is made for its other work, setting the
    // application pointers and resetting the document's size.
    SetFrontSketch(m_book ? m_book->activePage : nullptr);
    for (CFGXView* view : m_views) view->viewport()->repaint();
    ActiveSketch active(m_book ? m_book->activePage : nullptr);
    OS_Book_RebuildPageTabs(m_book);
    if (gSketch) {
      OS_DrawingWindow* window = nullptr;
      GetFrontDrawContext(&window);
      if (window) OS_ComputeViewColors(gSketch, window);
      UpdateViewScrollOrigins();
    }
  }
  // The loader's text is shown for failed opens too, and its handle is released here, after the
  // last use.
  if (message) {
    ShowMessage(QString::fromUtf16(GMem_Ptr<const char16_t>(message)));
    GMem_DisposeHandle(message);
  }
  return result;
}

bool CFGXAppDoc::IsModified() const { return m_book && Book_IsModified(m_book); }

// Tells whether another document of the same template has this file. Equal paths settle it at
// once; otherwise device and inode are compared, so a symbolic link to an open file is recognised.
bool CFGXAppDoc::IsOpenElsewhere(const QString& path) const {
  if (!m_pDocTemplate || path.isEmpty()) return false;
  Win_FileIdentity identity;
  // When the file cannot be examined only the comparison of paths is left.
  const bool known = GetFileIdentity(path, &identity);
  for (int32_t i = 0; i < m_pDocTemplate->DocumentCount(); ++i) {
    const CFGXAppDoc* other = m_pDocTemplate->DocumentAt(i);
    if (other == this || other->GetPathName().isEmpty()) continue;
    // Paths are compared as the file system does: with regard to case.
    if (other->GetPathName() == path) return true;
    Win_FileIdentity otherIdentity;
    if (known && GetFileIdentity(other->GetPathName(), &otherIdentity) && otherIdentity.device == identity.device &&
        otherIdentity.inode == identity.inode)
      return true;
  }
  return false;
}

void CFGXAppDoc::OnCloseDocument() {
  // Destroying the frames may lead back here; the flag ends such a nested call before it can
  // delete the document twice.
  if (m_bClosing) return;
  if (gModalStates & MFSEditing_Modality)
    Porvane_Assert(false, 1, "CFGXAppDoc::OnCloseDocument called with MFS editing active.");
  m_bClosing = true;
  // The loop runs over a copy because RemoveFrame erases from m_frames while frames are being
  // destroyed.
  const std::vector<CChildFrame*> frames = m_frames;
  for (CChildFrame* frame : frames) frame->DestroyFrame();
  m_frames.clear();
  // With a template, no member may be touched after this call, and the caller's pointer is dead as
  // well. That is why the flag is reset only on the other branch.
  if (m_pDocTemplate)
    m_pDocTemplate->RemoveDocument(this);  // deletes this document
  else
    m_bClosing = false;
}

// Builds a fresh bar, has the book install its menu set, and then keeps either the new bar or the
// remembered one. Both exist until the result is known, and the one not kept is deleted.
QMenuBar* CFGXAppDoc::GetDefaultMenu() {
  QMenuBar* remembered = gMenuBar;
  CMainFrame* main = theApp ? theApp->MainFrame() : nullptr;
  gMenuWnd = main;
  // Not embedded: the framework has no menu of its own, so the bar comes from the resource.
  gMenuBar = LoadDefaultMenuBar();
  MainFrm_AddHelpMenuItems(gMenuBar);
  MainFrm_AddTestMenu(gMenuBar);
  // Without a bar to keep (the first document, or its window went), the built-in set goes
  // into the new bar even when it was installed before.
  const int32_t installed = m_book ? Book_InstallMenuSet(m_book, remembered ? 0 : 1) : 1;
  Porvane_Assert(installed != 2, 0, "Default Menu Set contained some unavailable commands. That's odd...");
  Porvane_Assert(installed != 3, 2, "Default Menu Set had a non-fatal error. That's fatal for >default< MenuSets!");
  Porvane_Assert(installed != 4, 2, "Default Menu Set had a fatal error.");
  if (gMenuBar != remembered) {
    // Result 1 with an earlier bar at hand throws the new bar away. Without an earlier bar the new
    // one is kept whatever the result, since there is nothing to go back to.
    if (installed == 1 && remembered) {
      delete gMenuBar;
      gMenuBar = remembered;
    } else {
      // The main window deletes the bar it replaces.
      if (main)
        main->setMenuBar(gMenuBar);
      else
        delete remembered;
    }
  }
  if (theApp) theApp->m_bDefaultMenuBuilt = 1;
  Porvane_Assert(gMenuBar != nullptr, 2, "CFGXAppDoc::GetDefaultMenu failed.");
  return gMenuBar;
}

// ---- front sketch and front document

void CFGXAppDoc::SetFrontSketch(Sketch* sketch) {
  if (m_book) m_book->activePage = sketch;
  m_pApp = theApp;
  m_pMainWnd = theApp ? theApp->MainFrame() : nullptr;
  // The size of 100 by 100 is a placeholder until UpdateViewScrollOrigins works out the real
  // rectangle.
  m_sizeDoc[0] = m_sizeDoc[1] = 100;
  m_docRect[0] = m_docRect[1] = 0;
  m_docRect[2] = m_docRect[3] = 100;
}

Sketch* CFGXAppDoc::GetFrontSketch() const { return m_book ? m_book->activePage : nullptr; }

CFGXAppDoc* CFGXAppDoc::GetFrontDocument() { return gFrontDocument; }

bool CFGXAppDoc::IsFrontDocument() const { return gFrontDocument == this; }

void CFGXAppDoc::SetFrontDocument(bool activate) {
  QWidget* main = theApp ? theApp->MainFrame() : nullptr;
  if (activate) {
    if (gFrontDocument == this) return;
    // The former front document withdraws completely before this one takes the place, so two are
    // never in front together.
    if (gFrontDocument) gFrontDocument->SetFrontDocument(false);
    gFrontDocument = this;
    // A window brought forward by a mouse press is noted as such, and separately whether the press
    // fell on a view of this document. The walk through the parents stops at the first view,
    // whichever document it shows.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) {
      m_bActivatedWithButtonDown = 1;
      for (QWidget* w = QApplication::widgetAt(QCursor::pos()); w; w = w->parentWidget())
        if (auto* view = qobject_cast<CFGXView*>(w)) {
          if (view->GetDocument() == this) m_bClickActivatedView = 1;
          break;
        }
    }
    Sketch_activate(GetFrontSketch(), nullptr);
    // Only views without an off-screen buffer are rebuilt here, such as those emptied by
    // ReleaseViewBuffers.
    for (CFGXView* view : m_views)
      if (view->DrawWindow().offWorld.isNull()) {
        view->EnsureDrawContext();
        view->RebuildOffscreenBuffers();
      }
    Sketch_RegisterFrontmost();
    if (main && main->isVisible()) {
      UIC_UpdateStaleCommands();
      main->update();
    }
    Sketch_activate(nullptr, nullptr);
    return;
  }
  // A document that is not in front has nothing to give up, so the destructor can make this call
  // in any state.
  if (gFrontDocument != this) return;
  ScriptView_StopSteppingIfStepping();
  gFrontDocument = nullptr;
  // The sketch registration is touched only while it still belongs to this book; if another book
  // is frontmost by now, it is left alone.
  if (m_book && gFrontmostBook == m_book) {
    Sketch_activate(nullptr, nullptr);
    Sketch_RegisterFrontmost();
    InvalidateAllViews(true, true, false);
    if (main && main->isVisible()) {
      UIC_UpdateStaleCommands();
      main->update();
    }
  }
}

void CFGXAppDoc::OnEditNotationInSketch() {
  if (CFGXView* view = GetCurrentView()) MFS_Win_TestStartSession(&view->DrawWindow());
}

int32_t CFGXAppDoc::HandleCharacter(char16_t character, int32_t, int32_t) {
  // The picture back end is switched for this run only; the preference keeps its value.
  if (!(gModalStates & MFSEditing_Modality) && character == u'1') gRendererChoice = gRendererChoice == 0 ? 1 : 0;
  // Characters below 32 are control codes and go to navigation; the rest are keystrokes for the
  // sketch, followed by a round of idle work. The "1" that switches the renderer is handled as a
  // keystroke too.
  if (character < 32) return OS_HandleNavigationKey(character) ? 1 : 0;
  Keypress_HandleCharacterKey(character);
  return OS_RunIdle(0);
}

void CFGXAppDoc::SetTitle(const QString& title) {
  m_strTitle = title;
  Port_RenameOpenDocument(m_openEntry, ToU16(m_strTitle), ToU16(m_strPathName));
  UpdateFrameTitles();
}

// The frames are not retitled here, so a caller that changes both path and title sets the title
// last.
void CFGXAppDoc::SetPathName(const QString& path) {
  m_strPathName = path;
  Port_RenameOpenDocument(m_openEntry, ToU16(m_strTitle), ToU16(m_strPathName));
}

// ---- views

void CFGXAppDoc::AddView(CFGXView* view) { m_views.push_back(view); }

void CFGXAppDoc::RemoveView(CFGXView* view) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
  // GetCurrentView then falls back to the first remaining view until another is made current.
  if (m_pCurrentView == view) m_pCurrentView = nullptr;
}

CFGXView* CFGXAppDoc::GetCurrentView() const {
  if (m_pCurrentView && std::find(m_views.begin(), m_views.end(), m_pCurrentView) != m_views.end())
    return m_pCurrentView;
  return m_views.empty() ? nullptr : m_views.front();
}

// This looks at the stored view alone, without GetCurrentView's fallback: until SetCurrentView has
// run, the answer is false for every view.
bool CFGXAppDoc::IsCurrentView(const CFGXView* view) const { return view && view == m_pCurrentView; }

void CFGXAppDoc::SetCurrentView(CFGXView* view) {
  if (!view || view == m_pCurrentView) return;
  m_pCurrentView = view;
  // An open notation edit session follows the view the user works in: its caret goes there.
  Sketch* sketch = GetFrontSketch();
  if (sketch && sketch->editSession) MFS_OS_BeginEditSession(MFS_Edit_FromHandle(sketch->editSession), &view->DrawWindow());
}

Win_InkView* CFGXAppDoc::CurrentInkView() const { return GetCurrentView(); }

bool CFGXAppDoc::GetFrontDrawContext(OS_DrawingWindow** window) {
  *window = nullptr;
  CFGXView* view = GetCurrentView();
  return view && view->GetDrawContext(window);
}

bool CFGXAppDoc::UpdateSketchVisibleRect() {
  CFGXView* view = GetCurrentView();
  return view && view->UpdateSketchVisibleRect();
}

void CFGXAppDoc::UpdateAllViewsNow(int32_t immediate) {
  for (CFGXView* view : m_views) view->UpdateOffscreenNow(immediate);
  // The region is emptied only after all views have drawn, as they share it; clearing it earlier
  // would leave later views stale.
  if (immediate)
    if (Sketch* front = GetFrontSketch()) SetEmptyRect_UTIL(&front->updateRegion);
}

// With the sketch's rectangle, a redraw is pending only if some view reports that it was affected;
// without it, or without a front sketch, each view is invalidated in full. The flag is only ever
// set here, and NoteViewDrew clears it.
void CFGXAppDoc::InvalidateAllViews(bool useSketchRect, bool flush, bool whole) {
  Sketch* front = GetFrontSketch();
  for (CFGXView* view : m_views) {
    if (useSketchRect && front) {
      if (view->InvalidateSketchRect(&front->updateRegion, flush, whole)) m_bRedrawPending = 1;
    } else {
      view->InvalidateSketchRect(nullptr, flush, whole);
      m_bRedrawPending = 1;
    }
  }
}

bool CFGXAppDoc::AnyViewNeedsPaint() const {
  return std::any_of(m_views.begin(), m_views.end(), [](const CFGXView* view) { return view->NeedsPaint(); });
}

void CFGXAppDoc::FadeAllOverlays() {
  for (CFGXView* view : m_views) view->FadeOverlays();
  // The whole sketch is redrawn only once no view has a trace countdown left.
  const bool anyFading = std::any_of(m_views.begin(), m_views.end(),
                                     [](CFGXView* view) { return view->DrawWindow().traceFadeCountdown > 0; });
  if (!anyFading && gSketch) Sketch_InvalidateWholeSketch(gSketch);
}

void CFGXAppDoc::ClearViewLayerBuffers() {
  for (CFGXView* view : m_views) OS_Draw_ClearLayerBuffers(&view->DrawWindow());
}

void CFGXAppDoc::UpdateViewColors() {
  Sketch* front = GetFrontSketch();
  for (CFGXView* view : m_views) {
    if (front) OS_ComputeViewColors(front, &view->DrawWindow());
    view->InvalidateSketchRect(nullptr, false, false);
  }
}

// Frees off-screen buffers in all views but the one showing the given window, and tells whether
// any was freed. A keepAll of 1 frees none.
bool CFGXAppDoc::ReleaseViewBuffers(Sketch*, int32_t keepAll, const OS_DrawingWindow* window) {
  if (keepAll == 1) return false;
  bool released = false;
  for (CFGXView* view : m_views) {
    OS_DrawingWindow& own = view->DrawWindow();
    if (window && own.window == window->window) continue;
    if (!own.offWorld.isNull()) {
      OS_Draw_ReleaseOffWorld(&own, false);
      released = true;
    }
  }
  return released;
}

void CFGXAppDoc::AttachViewsToBook(Book* book) {
  for (CFGXView* view : m_views) view->AttachToBook(book ? book : m_book);
}

void CFGXAppDoc::RebindCurrentView(int32_t scroll) {
  CFGXView* current = GetCurrentView();
  if (!current) return;
  current->BindToSketch(GetFrontSketch(), scroll);
  current->ResyncScrollSizes();
  CChildFrame* frame = CChildFrame::FrameOf(current);
  // The other panes of the same frame are invalidated as well; views in other frames are left as
  // they are.
  for (CFGXView* view : m_views)
    if (view != current && frame && CChildFrame::FrameOf(view) == frame) view->InvalidateSketchRect(nullptr, false, false);
}

void CFGXAppDoc::UpdateViewScrollOrigins() {
  if (!m_views.empty()) {
    CFGXView* first = m_views.front();
    const Sketch* front = GetFrontSketch();
    // Bounds whose right lies left of their left mean an empty sketch; the first view's viewport
    // then serves as the document's size.
    if (!front || front->contentBounds.right < front->contentBounds.left) {
      m_docRect[0] = 0;
      m_docRect[1] = 0;
      m_docRect[2] = first->viewport()->width();
      m_docRect[3] = first->viewport()->height();
    } else {
      const INT_Rect& b = front->contentBounds;
      // The bounds are scaled to pixels with a margin of 5 on each side. At a scale of 1.5, a left
      // of 10 and a right of 200 give 10 and 305. The first view's scale is used for all views.
      m_docRect[0] = static_cast<int32_t>(b.left * first->m_scaleX) - 5;
      m_docRect[1] = static_cast<int32_t>(b.top * first->m_scaleY) - 5;
      m_docRect[2] = static_cast<int32_t>(b.right * first->m_scaleX) + 5;
      m_docRect[3] = static_cast<int32_t>(b.bottom * first->m_scaleY) + 5;
    }
  }
  for (CFGXView* view : m_views) view->ResyncScrollSizes();
}

void CFGXAppDoc::UpdateFrameTitles() {
  for (CChildFrame* frame : m_frames) frame->UpdateTitle();
}

void CFGXAppDoc::CallWithFrontSketch(void (*procedure)(void*, Sketch*), void* data) {
  procedure(data, GetFrontSketch());
}

// Sends the current view a mouse move at the cursor's place with no button held, so that hover
// feedback catches up when the sketch, not the mouse, has moved. The event is handled before
// sendEvent returns, so it can live on the stack.
void CFGXAppDoc::RefreshHoverAtCursor() {
  CFGXView* view = GetCurrentView();
  if (!view) return;
  const QPoint at = view->viewport()->mapFromGlobal(QCursor::pos());
  QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &move);
}

void CFGXAppDoc::GetDocRect(int32_t rect[4]) const { std::copy(m_docRect, m_docRect + 4, rect); }

void CFGXAppDoc::NoteViewDrew(int32_t frame) {
  m_bRedrawPending = 0;
  m_lastDrawnFrame = frame;
}

QWidget* CFGXAppDoc::CurrentViewWindow() const {
  CFGXView* view = GetCurrentView();
  return view ? view->viewport() : nullptr;
}

bool CFGXAppDoc::MouseInSketch(INT_Point* point) const {
  const CFGXView* view = nullptr;
  // The view under the cursor is preferred, but only one that shows this document; otherwise the
  // position is worked out relative to the current view, and may lie outside it.
  for (QWidget* w = QApplication::widgetAt(QCursor::pos()); w && !view; w = w->parentWidget())
    if (auto* under = qobject_cast<CFGXView*>(w); under && under->GetDocument() == this) view = under;
  if (!view) view = GetCurrentView();
  if (!view) return false;
  const QPoint at = view->viewport()->mapFromGlobal(QCursor::pos());
  *point = MousePoint_Point(view->DeviceToSketchPoint(at.x(), at.y()));
  return true;
}

bool CFGXAppDoc::CurrentViewSketchToScreen(INT_Point point, QPoint* screen) const {
  const CFGXView* view = GetCurrentView();
  if (!view) return false;
  const Win_Point device = view->SketchToDevicePoint(MousePoint_Make(point.x, point.y));
  *screen = view->viewport()->mapToGlobal(QPoint(device.x, device.y));
  return true;
}

// QRect's right and bottom are the last pixels inside, while the rectangle passed on ends one past
// them: a left of 0 and a width of 10 give a right of 9, passed as 10.
bool CFGXAppDoc::CurrentViewDeviceToSketch(const QRect& device, INT_Rect* rect) const {
  const CFGXView* view = GetCurrentView();
  if (!view) return false;
  *rect = view->DeviceToSketchRect(Win_Rect{device.left(), device.top(), device.right() + 1, device.bottom() + 1});
  return true;
}

QByteArray CFGXAppDoc::CurrentViewScreenshotPNG(char* title, int32_t capacity) {
  CFGXView* view = GetCurrentView();
  return view ? view->ScreenshotPNG(nullptr, title, capacity) : QByteArray();
}

std::u16string CFGXAppDoc::GetTitle() const { return ToU16(m_strTitle); }

std::u16string CFGXAppDoc::GetPath() const { return ToU16(m_strPathName); }

void CFGXAppDoc::RebuildPageTabs() {
  if (!m_book) return;
  // Several views can share one splitter. Remembering the last one handled keeps its tabs from
  // being rebuilt for each neighbouring view in the list.
  const CFgxSplitter* handled = nullptr;
  for (CFGXView* view : m_views) {
    CFgxSplitter* splitter = CFgxSplitter::SplitterOf(view);
    if (!splitter || splitter == handled) continue;
    handled = splitter;
    splitter->DeleteAllTabs();
    // This stays -1 when no page of the book is the active one.
    int32_t selected = -1;
    const int32_t count = Book_NumSketches(m_book);
    for (int32_t i = 0; i < count; ++i) {
      Sketch* page = Book_Sketch(m_book, i);
      const char16_t* name = Sketch_GetName(page);
      // A page without a name is labelled with its number counted from 1, so index 0 shows "1".
      splitter->AddPageTab(name && *name ? QString::fromUtf16(name) : QString::asprintf("%d", i + 1));
      if (page == m_book->activePage) selected = i;
    }
    // A book with a single page shows no tabs, even when its setting asks for them.
    splitter->ShowPageTabs(Book_GetShowTabs(m_book) && count > 1);
    splitter->SelectTab(selected);
  }
}

void CFGXAppDoc::PageRenamed(int32_t index, const char16_t* text) {
  const CFgxSplitter* handled = nullptr;
  for (CFGXView* view : m_views) {
    CFgxSplitter* splitter = CFgxSplitter::SplitterOf(view);
    if (!splitter || splitter == handled) continue;
    handled = splitter;
    // A null text clears the label; the page number is not put in its place as it is when the tabs
    // are rebuilt.
    splitter->SetPageTabText(index, text ? QString::fromUtf16(text) : QString());
  }
  UpdateFrameTitles();
}

void CFGXAppDoc::PageSwitched(int32_t, int32_t newPage) {
  // A negative index names no page to show, so the views stay as they are.
  if (newPage < 0) return;
  Sketch* front = GetFrontSketch();
  for (CFGXView* view : m_views)
    if (front) OS_ComputeViewColors(front, &view->DrawWindow());
  // The view is bound to the new page before the scroll sizes are worked out and the buffers
  // rebuilt, since both depend on the page now in front.
  RebindCurrentView(0);
  UpdateViewScrollOrigins();
  InvalidateAllViews(false, true, true);
  UpdateFrameTitles();
  for (CFGXView* view : m_views) {
    view->RebuildOffscreenBuffers();
    if (CFgxSplitter* splitter = CFgxSplitter::SplitterOf(view)) splitter->SelectTab(newPage);
  }
}

// Adds " - " and the page's name, or its number if it has none: " - 2" for the second page. An
// unnamed page that is alone in its book adds nothing.
void CFGXAppDoc::AppendPageTitle(QString& text) const {
  if (!m_book || !m_book->activePage) return;
  const char16_t* name = Sketch_GetName(m_book->activePage);
  if (name && *name)
    text += QStringLiteral(" - ") + QString::fromUtf16(name);
  else if (Book_NumSketches(m_book) > 1)
    text += QString::asprintf(" - %d", Book_GetActivePageIndex(m_book) + 1);
}

void CFGXAppDoc::AddFrame(CChildFrame* frame) {
  m_frames.push_back(frame);
  UpdateFrameTitles();
}

void CFGXAppDoc::RemoveFrame(CChildFrame* frame) {
  // The frame leaves the list before the titles are refreshed, so UpdateTitle is not called on the
  // frame that is going.
  m_frames.erase(std::remove(m_frames.begin(), m_frames.end(), frame), m_frames.end());
  UpdateFrameTitles();
}
