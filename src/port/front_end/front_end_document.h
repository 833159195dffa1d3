// What the platform services and the sketch views ask of the document that shows a sketch.
// A sketch's frontEndDocument, when set, points at one of these (the shell's document
// derives from it); a sketch without one has no views, so nothing is drawn, faded or
// synchronised for it.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>

#include "porvane/jobs.h"
#include "sketch/sketch.h"

class CFGXView;
class Win_InkView;
struct Book;
class Win_FrontEndDocument;
class QPoint;
class QRect;
class QWidget;
struct OS_DrawingWindow;

// The document's scroll-bar job: queued on a change of the content bounds, it brings the
// scroll bars up to date once its due time has come.
struct Win_ScrollJob {
  Job job;
  OS_Tick due;
  Win_FrontEndDocument* document;
};

class Win_FrontEndDocument {
 public:
  Win_FrontEndDocument() { m_scrollJob.document = this; }
  // A queued scroll job leaves the queue with its document.
  virtual ~Win_FrontEndDocument() {
    if (m_scrollJob.job.queued) Job_Dequeue(&m_scrollJob.job);
  }
  Win_FrontEndDocument(const Win_FrontEndDocument&) = delete;
  Win_FrontEndDocument& operator=(const Win_FrontEndDocument&) = delete;
  // Every view takes the sketch's update region and, with the flag, renders it at once;
  // the region is then emptied.
  virtual void UpdateAllViewsNow(int32_t immediate) = 0;
  // One fade step of the trace buffers of every view.
  virtual void FadeAllOverlays() = 0;
  // The current view copies its visible area into the sketch's window rectangle; false
  // when it declines.
  virtual bool UpdateSketchVisibleRect() = 0;
  // Brings every view's drawing context up to date with the sketch: their trace buffers are
  // cleared (OS_Draw_ClearLayerBuffers).
  virtual void SyncViewDrawContexts() = 0;
  // Every view takes its colours from the sketch again (OS_ComputeViewColors) and is
  // redrawn whole.
  virtual void UpdateViewColors() = 0;
  // A redraw has been asked for that the views have not drawn yet.
  virtual bool RedrawPending() const = 0;
  // The sketch's motion frame that the views drew last.
  virtual int32_t LastDrawnFrame() const = 0;

  // What the views ask. A document without views answers none and ignores the rest.

  // The document's book was read or switched its page: the views show its active page.
  virtual void AttachBook(Book*) {}
  // The page the views show (the book's active page), or none.
  virtual Sketch* GetFrontSketch() const { return nullptr; }
  // A view joins the document when it is made and leaves it when it is destroyed; a document
  // that goes first detaches its views (CFGXView::DetachDocument).
  virtual void AddView(CFGXView*) {}
  virtual void RemoveView(CFGXView*) {}
  // The views in list order; the first is the main view when the current one is not listed.
  virtual int32_t ViewCount() const { return 0; }
  virtual CFGXView* ViewAt(int32_t) const { return nullptr; }
  // Whether the view is the one last made current (m_pCurrentView).
  virtual bool IsCurrentView(const CFGXView*) const { return false; }
  // Makes the view current (a notation edit session follows it to the view's window).
  virtual void SetCurrentView(CFGXView*) {}
  // The content extent in device pixels that the scroll bars must cover (m_docRect), as
  // left, top, right, bottom.
  virtual void GetDocRect(int32_t rect[4]) const { rect[0] = rect[1] = rect[2] = rect[3] = 0; }
  // A view rendered the sketch's frame: no redraw is pending any more.
  virtual void NoteViewDrew(int32_t) {}
  // A character typed into a view, with the repeat count and flags of the key (unused);
  // the key handling's answer.
  virtual int32_t HandleCharacter(char16_t, int32_t, int32_t) { return 0; }
  // Makes the document the application's front document, or ends that.
  virtual void SetFrontDocument(bool) {}
  // Whether the document is the application's front document.
  virtual bool IsFrontDocument() const { return false; }
  // The current view shows the front sketch again, scrolled there when scroll is set.
  virtual void RebindCurrentView(int32_t) {}
  // The document extent is computed again and every view's scroll bars follow it.
  virtual void UpdateViewScrollOrigins() {}
  // Every view is invalidated, over the front sketch's update rectangle when useSketchRect
  // is set, else whole; flush and whole go on to the views.
  virtual void InvalidateAllViews(bool, bool, bool) {}
  // The current view's drawing window; false and none without one.
  virtual bool GetFrontDrawContext(OS_DrawingWindow** window) {
    *window = nullptr;
    return false;
  }
  // The cursor in sketch coordinates, seen by the view under it when that is one of this
  // document's, else by the current view; false without a view.
  virtual bool MouseInSketch(INT_Point*) const { return false; }
  // The current view's window, or none.
  virtual QWidget* CurrentViewWindow() const { return nullptr; }
  // The current view as ink sees it, or none.
  virtual Win_InkView* CurrentInkView() const { return nullptr; }
  // A rectangle of the current view's device pixels in sketch coordinates; false without a
  // current view.
  virtual bool CurrentViewDeviceToSketch(const QRect&, INT_Rect*) const { return false; }
  // A sketch point as the screen point where the current view shows it; false without a
  // current view.
  virtual bool CurrentViewSketchToScreen(INT_Point, QPoint*) const { return false; }
  // The whole current view as PNG (empty without one), the frame's title as 8-bit text.
  virtual QByteArray CurrentViewScreenshotPNG(char*, int32_t) { return {}; }
  // The file the document came from may be written.
  virtual bool IsWritable() const { return false; }
  // The document's book, or none.
  virtual Book* GetBook() const { return nullptr; }
  // The document's title (for the page services), UTF-16.
  virtual std::u16string GetTitle() const { return {}; }
  // The full path of the file the document came from or was saved to, UTF-16 with "/";
  // empty for a document never saved.
  virtual std::u16string GetPath() const { return {}; }
  // The book's pages changed: the page tabs of every splitter are made again.
  virtual void RebuildPageTabs() {}
  // The book's active page changed from the old index to the new one.
  virtual void PageSwitched(int32_t, int32_t) {}
  // The page at the index was renamed: its tab in every splitter shows the text, and the
  // frames rebuild their titles.
  virtual void PageRenamed(int32_t, const char16_t*) { UpdateFrameTitles(); }
  // Every frame of the document rebuilds its title.
  virtual void UpdateFrameTitles() {}
  // The document closes as its last window does.
  virtual void CloseDocument() {}

  Win_ScrollJob m_scrollJob{};

  // Set when the document became the front document while the primary button was down
  // (over one of its own views for the first); the view consumes both, so that the click
  // which brought the window forward does not act on the sketch.
  uint8_t m_bClickActivatedView = 0;
  uint8_t m_bActivatedWithButtonDown = 0;
};

// The document of the sketch, or none.
inline Win_FrontEndDocument* Win_DocumentOf(const Sketch* sketch) {
  return sketch ? static_cast<Win_FrontEndDocument*>(sketch->frontEndDocument) : nullptr;
}
