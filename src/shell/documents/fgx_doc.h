// CFGXAppDoc: the document of one book. It owns the book, makes it for a new document or
// reads it from a file or a stream (every check of opening reports once, through the core's
// user errors, and a fatal one fails the open), knows whether the same file is already
// open, becomes and ceases to be the application's front document, builds the default menu
// bar, hands typed characters to the core, and serves its views and the book's page
// services.
//
// The views are CFGXView widgets inside the document's child frames; the document keeps
// them in a list in the order they were made and never owns them.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "porvane/stream.h"
#include "port/front_end/front_end_document.h"

class CChildFrame;
class CFGXDocTemplate;
class QAction;
class QMenuBar;
class QWidget;
struct Sketch;

// A file's identity on its file system: the device and the inode. Known only when the file
// could be asked.
struct Win_FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
};
// The identity of the file at the path; false when it cannot be found.
bool GetFileIdentity(const QString& path, Win_FileIdentity* information);

// What the next save writes.
constexpr int32_t kSaveKind_Compatibility = 1;
constexpr int32_t kSaveKind_Book = 2;
constexpr int32_t kSaveKind_WebPage = 3;
constexpr int32_t kSaveKind_ConstructionSpec = 4;
constexpr int32_t kSaveKind_Picture = 5;

// The menu bar that holds the installed menu set, or none; it lives in the main window.
extern QMenuBar* gMenuBar;

class CFGXAppDoc : public Win_FrontEndDocument {
 public:
  explicit CFGXAppDoc(CFGXDocTemplate* docTemplate = nullptr);
  ~CFGXAppDoc() override;

  // ---- the framework's life cycle

  // A book with one page that is not marked modified; false when none could be made.
  bool OnNewDocument();
  bool OnOpenDocument(const QString& path) { return OpenBook(path, 0); }
  // Opens the book of the file, or of the stream when its id is not 0 (the stream is
  // disposed afterwards). False after a fatal error, which has been reported (the loader's
  // own message instead when it gave one); a non-fatal one (6) opens the document.
  bool OpenBook(const QString& path, StreamID stream);
  bool IsModified() const;
  void SetModifiedFlag(bool modified) { m_bModified = modified; }
  bool GetModifiedFlag() const { return m_bModified; }
  // Warns when a notation edit is still open, then closes every frame and the document.
  void OnCloseDocument();
  // Test command: a notation session on the one selected caption of the current view's
  // sketch, drawn on that view; nothing without a current view.
  void OnEditNotationInSketch();
  // Test commands, built in developer builds only: the notation test dialog on the front
  // page's running session, else on the one selected text or measurement, else on a sample;
  // the self-test dialog.
  void OnEditNotationInDialog();
  void OnTestDialog();
  // The menu bar of the document's frames: the main window's, holding the installed menu
  // set; the program ends when there is none.
  QMenuBar* GetDefaultMenu();

  // ---- saving

  // Saves to the path, or, with none, to the name the file prompt gives (Save As when
  // replace is set, else Save Copy As). Only a save in the current format with replace set
  // makes the file the document's. The save kind is 2 again afterwards, whatever happened.
  // False when the prompt was cancelled or the save failed; a failed save leaves the target
  // as it was and the document modified.
  bool DoSave(const QString& path, bool replace);
  // Writes the save kind to the path through a temporary file beside it that then replaces
  // it. Every problem is reported; false after any failure.
  bool OnSaveDocument(const QString& path);
  // Asks "Save changes to ...?" for a modified document (Yes and No only while the core
  // quits without cancellation); false stops the close.
  bool SaveModified();
  // The Save command: to the document's own file when it may be written, else as Save As.
  bool DoFileSave();
  bool OnFileSaveAs() { return DoSave(QString(), true); }
  // Saves a copy as a web page or construction spec; the document stays as it was.
  void OnSaveAsWebPage();
  // The book in the current format as one block of bytes (empty after a failure, which is
  // logged); the document stays as modified as it was.
  QByteArray SerializeBook();

  // ---- own operations

  // Whether another open document of the template already shows this file: the same path
  // (case counts) or the same file reached through another path.
  bool IsOpenElsewhere(const QString& path) const;
  void SetFrontSketch(Sketch* sketch);
  Sketch* GetFrontSketch() const override;
  bool IsWritable() const override { return m_bWritable != 0; }
  void SetFrontDocument(bool activate) override;
  bool IsFrontDocument() const override;
  int32_t HandleCharacter(char16_t character, int32_t repeat, int32_t flags) override;
  Book* GetBook() const override { return m_book; }

  const QString& GetTitleText() const { return m_strTitle; }
  void SetTitle(const QString& title);
  const QString& GetPathName() const { return m_strPathName; }
  void SetPathName(const QString& path);
  CFGXDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  // The application's front document, or none.
  static CFGXAppDoc* GetFrontDocument();

  // ---- views

  void AddView(CFGXView* view) override;
  void RemoveView(CFGXView* view) override;
  int32_t ViewCount() const override { return static_cast<int32_t>(m_views.size()); }
  CFGXView* ViewAt(int32_t index) const override { return m_views[static_cast<size_t>(index)]; }
  // The current view while it is in the list, else the first view, else none.
  CFGXView* GetCurrentView() const;
  bool IsCurrentView(const CFGXView* view) const override;
  void SetCurrentView(CFGXView* view) override;
  bool GetFrontDrawContext(OS_DrawingWindow** window) override;
  bool UpdateSketchVisibleRect() override;
  void UpdateAllViewsNow(int32_t immediate) override;
  void InvalidateAllViews(bool useSketchRect, bool flush, bool whole) override;
  bool AnyViewNeedsPaint() const;
  void FadeAllOverlays() override;
  void ClearViewLayerBuffers();
  void SyncViewDrawContexts() override { ClearViewLayerBuffers(); }
  void UpdateViewColors() override;
  // Releases the off-screen images of the views drawn elsewhere than the window (keep-all 1
  // releases none); whether any was released.
  bool ReleaseViewBuffers(Sketch* sketch, int32_t keepAll, const OS_DrawingWindow* window);
  // Every view attaches to the book (the document's own when none is given).
  void AttachViewsToBook(Book* book = nullptr);
  void AttachBook(Book* book) override { AttachViewsToBook(book); }
  void RebindCurrentView(int32_t scroll) override;
  void UpdateViewScrollOrigins() override;
  void UpdateFrameTitles() override;
  // Calls the procedure with the front sketch and the data.
  void CallWithFrontSketch(void (*procedure)(void* data, Sketch* frontSketch), void* data);
  // The current view hears a mouse move at the cursor, so that hover is computed afresh.
  void RefreshHoverAtCursor();
  void GetDocRect(int32_t rect[4]) const override;
  void NoteViewDrew(int32_t frame) override;
  bool RedrawPending() const override { return m_bRedrawPending != 0; }
  int32_t LastDrawnFrame() const override { return m_lastDrawnFrame; }
  QWidget* CurrentViewWindow() const override;
  Win_InkView* CurrentInkView() const override;
  bool MouseInSketch(INT_Point* point) const override;
  bool CurrentViewDeviceToSketch(const QRect& device, INT_Rect* rect) const override;
  bool CurrentViewSketchToScreen(INT_Point point, QPoint* screen) const override;
  QByteArray CurrentViewScreenshotPNG(char* title, int32_t capacity) override;
  std::u16string GetTitle() const override;
  std::u16string GetPath() const override;
  void RebuildPageTabs() override;
  void PageSwitched(int32_t oldPage, int32_t newPage) override;
  void PageRenamed(int32_t index, const char16_t* text) override;
  void CloseDocument() override { OnCloseDocument(); }
  // The page part of a frame's title: " - name", or " - n" for an unnamed page of a book of
  // several pages; nothing for a lone unnamed page or without a book.
  void AppendPageTitle(QString& text) const;

  // ---- the document's commands (fgx_doc_commands.cpp)

  // Carries out a command of the document's command map; false when it has none for it.
  bool OnCmdMsg(uint32_t id);
  // The enabled and checked state of the action of a command of the map; false when the map
  // has none for it.
  bool OnUpdateCmdUI(uint32_t id, QAction* action);
  // Tool commands 34008-34024: the tool bar shows the tool and the tool is selected.
  void OnToolCommand(uint32_t id);
  void OnUpdateToolCommand(uint32_t id, QAction* action) const;
  // A press on a drop-down button of the tool bar: a short press selects its tool, a press
  // held 400 ms (at once for the active group) opens the sub-tool palette or the custom-tool
  // menu. Runs until the button is released or the palette has answered.
  void OnToolBarDropDown(uint32_t id);
  // Selects the toolbox entry of the tool (none for a script tool or a tool not in it).
  static void SelectToolOfKind(int32_t tool);
  // The selection readout in the status bar.
  void OnShowSelections();
  void OnStopAllMotions();
  void OnTextStyle(uint32_t id);
  // Enabled and checked state of a text style command.
  void OnUpdateTextStyle(uint32_t id, bool* enabled, bool* checked) const;
  // The Text Style dialog on the common style of the front page's text target; OK applies it.
  void OnTextStyleDialog();
  void OnFont(uint32_t id);
  void OnMakeCustomTool();
  void OnLoadToolObsolete();

  // The frames that show the document, in the order they were made.
  void AddFrame(CChildFrame* frame);
  void RemoveFrame(CChildFrame* frame);
  const std::vector<CChildFrame*>& Frames() const { return m_frames; }

  // ---- the record's fields
  void* m_pApp = nullptr;
  QWidget* m_pMainWnd = nullptr;
  int32_t m_loadedFormat = 2;
  int32_t m_saveKind = kSaveKind_Book;
  uint8_t m_bRedrawPending = 0;
  int32_t m_lastDrawnFrame = 0;
  int32_t m_sizeDoc[2] = {10, 10};
  int32_t m_docRect[4] = {10, 10, 20, 20};
  CFGXView* m_pCurrentView = nullptr;
  uint8_t m_bWritable = 0;
  int32_t m_bReadOnly = 0;
  Book* m_book = nullptr;

 private:
  CFGXDocTemplate* m_pDocTemplate;
  QString m_strTitle;
  QString m_strPathName;
  bool m_bModified = false;
  bool m_bClosing = false;
  int32_t m_openEntry;  // the names the platform knows the document by
  std::vector<CFGXView*> m_views;
  std::vector<CChildFrame*> m_frames;
};

// The readout of the sketch's selection, newest first: each label followed by ", ", at most
// 20 of them, then "..." when 20 were listed; at most 256 characters.
QString Doc_SelectionReadout(Sketch* sketch);

// Tests: the loader that OpenBook calls in place of Book_LoadFromFile (none restores it).
using Win_BookLoader = int32_t (*)(StreamID stream, Book** book, int32_t* readOnly, void* document, MemRef* message,
                                   int32_t flags);
Win_BookLoader Win_SetBookLoader(Win_BookLoader loader);
// Tests: the writer that OnSaveDocument calls in place of Book_Save (none restores it).
using Win_BookSaver = int32_t (*)(StreamID stream, Book* book, int32_t format);
Win_BookSaver Win_SetBookSaver(Win_BookSaver saver);
