// CFGXView: the view of one sketch page. It never draws the sketch straight onto the screen:
// its drawing window keeps an off-screen image of the client area (the viewport), the parts
// of the sketch that the core marks dirty are rendered into that image, and painting only
// copies rectangles of the image. The view maps device pixels to the sketch's 16-bit
// coordinates, keeps its scroll bars by hand (their ranges grow with the scroll position,
// so content scrolled past the document's extent stays reachable), and turns mouse, wheel,
// key and input-method events into calls of the core's entries for its sketch.
//
// The view reaches its document through Win_FrontEndDocument. Every call into the core is
// bracketed by activating the view's sketch and restoring the previous one.
#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QRect>
#include <QString>
#include <cstdint>

#include "books/page_setup.h"
#include "porvane/geometry/int_rect.h"
#include <memory>

#include "port/render/drawing_window.h"
#include "port/pictures/pixel_buffer.h"
#include "port/input/port_ink.h"
#include "shell/views/view_ink_collector.h"

class CFgxPreview;
class QInputMethodEvent;
class QMimeData;
class QPrinter;
class QTabletEvent;
class QPainter;
class QScrollBar;
class Win_FrontEndDocument;
struct Book;
struct Sketch;

// Scroll-bar codes of the scroll messages.
constexpr int32_t kSB_LINELEFT = 0;  // also up
constexpr int32_t kSB_LINERIGHT = 1;  // also down
constexpr int32_t kSB_PAGELEFT = 2;
constexpr int32_t kSB_PAGERIGHT = 3;
constexpr int32_t kSB_THUMBPOSITION = 4;
constexpr int32_t kSB_THUMBTRACK = 5;
constexpr int32_t kSB_LEFT = 6;  // also top
constexpr int32_t kSB_RIGHT = 7;  // also bottom
constexpr int32_t kSB_ENDSCROLL = 8;
constexpr int32_t kScrollLineStep = 8;  // pixels per line, of the bars and of the wheel

// The modifier word of the core's mouse entries.
constexpr uint16_t kViewMod_Shift = 0x123;
constexpr uint16_t kViewMod_Alt = 0x10;
constexpr uint16_t kViewMod_Context = 0x4;

// The key flags of a mouse message.
constexpr uint32_t kMK_LBUTTON = 0x1;
constexpr uint32_t kMK_RBUTTON = 0x2;
constexpr uint32_t kMK_SHIFT = 0x4;
constexpr uint32_t kMK_CONTROL = 0x8;

// One scroll bar as the view keeps it: the range nMin..nMax, the page and the position.
struct Win_ScrollInfo {
  int32_t nMin = 0;
  int32_t nMax = 0;
  int32_t nPage = 0;
  int32_t nPos = 0;
};

struct Win_Point {
  int32_t x;
  int32_t y;
};

// The core's mouse entries that the views call (sketch_mouse.h); tests put recorders in
// their place.
struct Win_SketchMouseEntries {
  void (*at)(uint16_t modifiers, uint32_t point);
  void (*down)(uint16_t modifiers, uint32_t point);
  void (*up)(uint16_t modifiers, uint32_t point);
  void (*doubleClick)(uint16_t modifiers, uint32_t point);
};
// Installs the entries (none: the core's own); returns the ones they replace.
Win_SketchMouseEntries Win_SetSketchMouseEntries(const Win_SketchMouseEntries* entries);

// One print job or preview as the view's printing steps see it: the printer, the pages, the
// page being printed and its drawing rectangle (device pixels of the printable area).
struct CPrintInfo {
  QPrinter* m_pPrinter = nullptr;
  bool m_bPreview = false;
  bool m_bContinuePrinting = true;
  int32_t m_nMinPage = 1;
  int32_t m_nMaxPage = 0xFFFF;
  int32_t m_nCurPage = 1;
  int32_t m_nNumPreviewPages = 1;
  QRect m_rectDraw;
};

// The user error of a print or preview with nothing to print.
constexpr int32_t kNothingToPrintError = 439;

class CFGXView : public QAbstractScrollArea, public Win_InkView {
  Q_OBJECT
  // The statistics of the last frame: "Frame #n - f FPS; s% Draw: renderer".
  Q_PROPERTY(QString frameStatistics READ FrameStatistics)

 public:
  explicit CFGXView(Win_FrontEndDocument* document, QWidget* parent = nullptr);
  ~CFGXView() override;
  CFGXView(const CFGXView&) = delete;
  CFGXView& operator=(const CFGXView&) = delete;

  Win_FrontEndDocument* GetDocument() const { return m_pDocument; }
  // The document is going away before the view: the view shows nothing from now on.
  void DetachDocument() { m_pDocument = nullptr; }

  // Life cycle. The creator calls OnInitialUpdate once the view sits in its frame: it binds
  // the view to the document's front sketch, sizes the bars and the buffers and redraws.
  void OnInitialUpdate();
  // The view became (or stopped being) the active view: its sketch becomes frontmost and
  // its document the front document.
  void OnActivateView(bool activate);
  void OnSize();
  void OnSysColorChange();

  // Coordinates: each axis alone, v = (origin + p) / scale to the sketch and
  // v = p x scale - origin back, then 30000 for v >= 30000, -30000 for v <= -30000, 0 for
  // NaN (no scale yet), else floor(v + 0.5).
  uint32_t DeviceToSketchPoint(int32_t x, int32_t y) const;  // x low, y high 16 bits
  INT_Rect DeviceToSketchRect(const Win_Rect& r) const;
  Win_Point SketchToDevicePoint(uint32_t point) const;
  Win_Rect SketchToDeviceRect(const INT_Rect& r) const;

  // The sketch the view shows: its document's front sketch; none without a document.
  Sketch* GetSketch() const;
  // Shows the sketch at its stored scroll position, scrolling the image there when scroll
  // is set, otherwise redrawing the whole window.
  void BindToSketch(Sketch* sketch, int32_t scroll);
  // Binds to the book's front sketch and, once per frame, gives the enclosing sub-window
  // the size the book was saved with.
  void AttachToBook(Book* book);
  // Gives the drawing window its window and its colours from the sketch.
  void EnsureDrawContext();
  // The view's drawing window; false when it has no window.
  bool GetDrawContext(OS_DrawingWindow** window);
  // When this view is its document's main view, the client area in sketch coordinates
  // becomes the sketch's window rectangle; whether it did.
  bool UpdateSketchVisibleRect();

  // Scrolling and scale.
  // Both bars from the document's extent and the client size; the origin follows them.
  void ResyncScrollSizes();
  // Moves the shown part by (dx, dy) device pixels (positive dx shows content further left).
  void ScrollContents(int32_t dx, int32_t dy);
  // One bar's position, its range widened when needed (clamped to +-30000).
  void SetScrollPosition(Qt::Orientation bar, int32_t position);
  // A scroll message of the bar: code kSB_..., thumb the tracked position.
  void OnHScroll(int32_t code, int32_t thumb);
  void OnVScroll(int32_t code, int32_t thumb);
  void ComputeScale();
  void ApplyScaleMapping();
  const Win_ScrollInfo& ScrollInfo(Qt::Orientation bar) const { return m_scroll[bar == Qt::Horizontal ? 0 : 1]; }

  // Off-screen image and redraw.
  void RebuildOffscreenBuffers();
  // Takes the sketch's update region (grown by the drawing margin, cut to the client area)
  // into the pending rectangle and, when immediate, renders and paints it at once.
  void UpdateOffscreenNow(int32_t immediate);
  // Renders the pending rectangle into the image; with a painter and no image, straight into
  // the painter's device.
  void ViewDrawDirtyRect(QPainter* direct = nullptr);
  // Copies the paint rectangle (device pixels, right and bottom exclusive) grown by 1 from
  // the image to the painter; without an image the sketch is drawn straight into it.
  void BlitOffscreenToScreen(QPainter* painter, const Win_Rect& paintRect);
  // Invalidates the part of the window that shows the rectangle (none: the whole window,
  // whose client area also joins the update region); whether anything was invalidated.
  bool InvalidateSketchRect(const INT_Rect* rect, bool flush, bool whole);
  // One fade step of the trace buffers.
  void FadeOverlays();
  // The whole view rendered and encoded as PNG, or empty; the size in bytes and the title
  // of the enclosing frame (8-bit, code page 1252, terminated within capacity) when asked.
  QByteArray ScreenshotPNG(int32_t* size, char* title, int32_t capacity);

  // Mouse, keys, input method and cursor (flags are kMK_ words, points client pixels).
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y);
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y);
  void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y);
  void OnRButtonDown(uint32_t flags, int32_t x, int32_t y);
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y);
  void SendMouseDown(uint32_t point, uint16_t modifiers);
  void SendMouseAt(uint32_t flags, int32_t x, int32_t y);
  // Scrolls the frontmost sketch by a wheel delta (120 a notch), 8 pixels a line.
  bool ScrollByWheel(int32_t delta, bool vertical);
  void OnChar(char16_t character, int32_t repeat, int32_t flags);
  // The Delete and Backspace commands: to a focused text field, else to the core.
  void OnEditClear();
  void OnBackspaceCommand();
  // Sets the cursor from the core's cursor id; true.
  bool UpdateCursor();
  bool HasCapture() const { return m_bCaptured != 0; }
  // Part of the window is invalidated and not painted yet.
  bool NeedsPaint() const { return !m_invalid.isEmpty(); }

  // Ink. The pen's collector exists only on a machine with a pen (made by OnInitialUpdate).
  bool DrainInk(int32_t mode) override;
  void DrawInkStroke(int32_t force) override;
  bool GetLastPenSample(InkSample* sample) const override;
  OS_DrawingWindow* InkDrawWindow() override { return &m_drawWnd; }
  ViewInkCollector* InkCollector() const { return m_pInk.get(); }
  // A pen event at the client point: its sample goes to the collector and the press, move or
  // release to the sketch like the mouse's; whether the view took it (it does only with an
  // enabled collector, and then no mouse event is made of it).
  bool OnTabletEvent(QTabletEvent* event);

  // Printing. The commands report 439 when nothing would print; the print command runs the
  // print dialog, then the page loop. The steps of a job, in order: OnPreparePrinting,
  // OnBeginPrinting, OnPrepareDC and OnPrint for each page, OnEndPrinting; each runs with
  // the floating-point state guarded, as printer drivers may change it.
  void OnFilePrint();
  void OnFilePrintPreview();
  bool HasPrintableContent();
  bool OnPreparePrinting(CPrintInfo* info);
  void OnBeginPrinting(QPainter* painter, CPrintInfo* info);
  void OnPrepareDC(QPainter* painter, CPrintInfo* info);
  void OnPrint(QPainter* painter, CPrintInfo* info);
  void OnEndPrinting(QPainter* painter, CPrintInfo* info);
  // Renders the page setup's current page into the painter through a copy of the drawing
  // window; nothing for a page beyond the count.
  void PrintOrPreview(QPainter* painter, bool preview);
  // The pages of the job, from OnBeginPrinting to OnEndPrinting, onto the printer; whether
  // the printer could be painted on.
  bool RunPrintLoop(QPrinter* printer, CPrintInfo* info);
  // Shows the print preview of the view in place of printing; false when it cannot start.
  bool DoPrintPreview(int32_t barTemplate, CPrintInfo* info);
  // The preview closed: the job ends and the view is redrawn.
  void OnEndPrintPreview(CPrintInfo* info);
  // The preview while one is open.
  CFgxPreview* Preview() const { return m_pPreview; }

  // Drag and drop of pictures: the data, the keys held (Shift keeps the picture colour opaque,
  // Alt keeps the pixel size) and the client point. The enter opens the core's session; the
  // effect is a copy only over the page with something to import.
  Qt::DropAction OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, const QPoint& at);
  Qt::DropAction OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keys, const QPoint& at);
  void OnDragLeave();
  // Whether a picture was imported.
  bool OnDrop(const QMimeData* data, Qt::KeyboardModifiers keys, const QPoint& at);

  // Tests and the frame benchmark: the pending rectangle and the last client size handled.
  const INT_Rect& PendingRect() const { return m_pendingRect; }
  OS_DrawingWindow& DrawWindow() { return m_drawWnd; }
  QString FrameStatistics() const;

  // The record's fields that documents and frames read.
  double m_scaleX = 0;
  double m_scaleY = 0;
  uint8_t m_bBound = 0;
  uint8_t m_bMapModeSet = 0;
  uint8_t m_bInOnDraw = 0;
  uint8_t m_bUpdatingOffscreen = 0;
  uint8_t m_bAltPress = 0;
  PageSetup m_pageSetup{};  // scalePercent 0: not yet filled from the printer
  int32_t m_dropCount = 0;  // importable pictures of the current drag
  uint8_t m_bDropTracking = 0;
  CFgxPreview* m_pPreview = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void focusInEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void OnScroll(Qt::Orientation bar, int32_t code, int32_t thumb);
  void OnScrollBarAction(Qt::Orientation bar, int action);
  void MirrorScrollBar(Qt::Orientation bar);
  Win_ScrollInfo& Info(Qt::Orientation bar) { return m_scroll[bar == Qt::Horizontal ? 0 : 1]; }
  QScrollBar* Bar(Qt::Orientation bar) const;
  Win_Rect ClientRect() const;
  INT_Rect ClientSketchRect() const;
  // The window's invalidated part is painted now (UpdateWindow).
  void UpdateWindow();
  void Invalidate(const QRect& device);
  void StartFrameTimer();
  void EndFrameTimer();
  static uint32_t FlagsOf(const QMouseEvent* event);
  void SetNotationMidComposition(bool on);

  Win_FrontEndDocument* m_pDocument;
  OS_DrawingWindow m_drawWnd;
  FGXPixelBuffer::PixelHolder m_holders[kLayerSlotCount];
  INT_Rect m_pendingRect = kEmptyRect;
  Win_ScrollInfo m_scroll[2];
  QRect m_invalid;  // device pixels invalidated and not painted yet
  uint8_t m_bCaptured = 0;
  uint8_t m_bMidComposition = 0;
  int64_t m_frameStart = 0;
  char m_frameStatistics[1024] = {};
  std::unique_ptr<ViewInkCollector> m_pInk;
  InkSample m_lastPenSample{0, 0, 0};  // client pixels; pressure 0 when there is none
};
