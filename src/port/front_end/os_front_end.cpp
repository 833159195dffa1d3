// The front end's services to the core: each is a thin bridge to the application, its
// documents and views, and the main frame's bars, reached through Win_FrontEndApp and
// Win_FrontEndDocument. What is decided here: when a menu command may run, which key code a
// navigation key gives, that status changes between two ticks show once, and that the
// scroll bars follow a burst of content changes once, half a second after its first.
#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <memory>
#include <utility>
#include <vector>

#include "app/construct_commands.h"
#include "app/status.h"
#include "books/book.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/jobs.h"
#include "porvane/memory/gmem.h"
#include "porvane/modal_states.h"
#include "porvane/os_services.h"
#include "porvane/uicommnd/available_commands.h"
#include "port/front_end/bar_state.h"
#include "port/render/drawing_window.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/front_end_document.h"
#include "port/input/input_poll.h"
#include "port/input/key_state.h"
#include "port/system/port_state.h"
#include "scripts/script_view.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"

int32_t gNotationPaletteWanted = 0;
int32_t gNotationPaletteStateOnly = 0;
int32_t gFormatBarHiding = 0;
int32_t gArcInteriorIsSector = 1;

namespace {
Win_MotionBarRefresher gMotionBarRefresher;
Win_TextPaletteSync gTextPaletteSync;

constexpr int32_t kScrollJobPriority = 5;
constexpr int32_t kScrollJobDelay = 500;  // ms after the first change of a burst
constexpr uint16_t kModalKeptByMenuCommands = 30;
constexpr int32_t kLocalAnimateCommand = 106;
constexpr int32_t kConstructSector = 130;
constexpr int32_t kConstructSegment = 133;

Win_FrontEndDocument* DocumentOf(void* document) { return static_cast<Win_FrontEndDocument*>(document); }

Win_FrontEndDocument* DocumentOfBook(const Book* book) { return book ? DocumentOf(book->document) : nullptr; }

QWidget* BarWidget(Win_Bar bar) {
  const Win_FrontEndApp* app = Win_GetFrontEndApp();
  return app ? app->Bar(bar) : nullptr;
}

bool SlotEnabled(uint16_t slot) {
  int32_t enabled = 0;
  UIC_GetAvailableCommandCurrentAppearance(slot, nullptr, nullptr, &enabled, nullptr);
  return enabled != 0;
}

// ---- arrow keys

struct ArrowKeyState {
  bool down[4] = {};
  bool pressedSincePoll[4] = {};
  bool dropRepeats = false;
};

ArrowKeyState& Arrows() {
  static ArrowKeyState state;
  return state;
}

int ArrowIndex(int key) {
  switch (key) {
    case Qt::Key_Left: return 0;
    case Qt::Key_Right: return 1;
    case Qt::Key_Up: return 2;
    case Qt::Key_Down: return 3;
    default: return -1;
  }
}

// ---- status line


// ---- scroll bars

int32_t ScrollJobProc(Job* job, int32_t) {
  Win_ScrollJob* scroll = reinterpret_cast<Win_ScrollJob*>(job);
  OS_Tick now = 0;
  OS_Ticks_Now(&now);
  if (now < scroll->due) return 1;
  scroll->document->UpdateViewScrollOrigins();
  return 0;
}

// Shows (activating nothing) or hides the bar, with the floating dock that holds it.
void SetBarShown(QWidget* bar, bool show) {
  bar->setAttribute(Qt::WA_ShowWithoutActivating, true);
  bar->setVisible(show);
  if (auto* dock = qobject_cast<QDockWidget*>(bar->parentWidget()); dock && dock->isFloating()) dock->setVisible(show);
}

// Acts only when the visibility differs from show; the visibility before.
int32_t ShowPalette(Win_Bar which, int32_t show) {
  QWidget* bar = BarWidget(which);
  if (!bar) return 0;
  const bool visible = bar->isVisible();
  if (visible != (show != 0)) SetBarShown(bar, show != 0);
  return visible ? 1 : 0;
}

// Hides a shown bar with hide 1, shows a hidden one with hide 0.
void ShowHideBar(Win_Bar which, int32_t hide) {
  QWidget* bar = BarWidget(which);
  if (bar && bar->isVisible() == (hide != 0)) SetBarShown(bar, hide == 0);
}

// The search for windows above a view: the view, the window reached so far, the view's
// client rectangle on the screen. Once the climb has reached the view's own window, the
// windows it owns (floating bars, palettes, dialogs), which always lie above it, follow
// one by one.
struct ObscuringWindowSearch {
  QWidget* view;
  QWidget* reached;
  QRect client;
  int32_t nextOwned;  // -1 while climbing
};

// The visible windows that the window owns, directly or through other owned windows, in a
// fixed order, so that one search walks them once each.
std::vector<QWidget*> OwnedWindowsOf(const QWidget* owner) {
  std::vector<QWidget*> owned;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == owner || !w->isVisible() || w->windowType() == Qt::Desktop) continue;
    for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget())
      if (up->window() == owner) {
        owned.push_back(w);
        break;
      }
  }
  std::sort(owned.begin(), owned.end(), std::less<>());
  return owned;
}

// The overlap of the covering rectangle (screen) with the view as sketch coordinates.
void ReportCovered(const Win_FrontEndDocument* document, const ObscuringWindowSearch& s, const QRect& overlap,
                   INT_Rect* rect) {
  const QRect device(s.view->mapFromGlobal(overlap.topLeft()), overlap.size());
  if (!document || !document->CurrentViewDeviceToSketch(device, rect)) *rect = INT_Rect{0, 0, 0, 0};
}

}  // namespace

// ---- commands and keys

void OS_ExecuteMenuCommand(uint16_t slot) {
  if (slot >= UIC_GetAvailableCommandCount()) return;
  UIC_UpdateStaleCommands();
  if (!SlotEnabled(slot)) return;
  ActiveSketch active(gFrontmostSketch);
  Modal_TerminateAllStatesExcept(kModalKeptByMenuCommands);
  UIC_UpdateStaleCommands();
  if (SlotEnabled(slot)) UIC_ExecuteCommand(slot);
  if (gFrontmostSketch) {
    // A mouse move then arrives and hover is computed afresh.
    SketchInvalidateMouseAt();
    QCursor::setPos(QCursor::pos());
  }
  OS_Draw_UpdateDirtyRect(0);
}

bool Port_NoteKeyEvent(const QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  ArrowKeyState& arrows = Arrows();
  if (key->isAutoRepeat()) return arrows.dropRepeats;
  const int index = ArrowIndex(key->key());
  if (index < 0) return false;
  if (type == QEvent::KeyPress) {
    arrows.down[index] = true;
    arrows.pressedSincePoll[index] = true;
  } else {
    arrows.down[index] = false;
    if (std::none_of(std::begin(arrows.down), std::end(arrows.down), [](bool d) { return d; })) arrows.dropRepeats = false;
  }
  return false;
}

void Port_ResetKeyState() { Arrows() = ArrowKeyState{}; }

bool Win_KeyStateFilter::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::ApplicationDeactivate) Port_ResetKeyState();
  return Port_NoteKeyEvent(event);
}

namespace {

// While a nudge polls, queued input is delivered: arrow presses and releases are noted and
// every key event is taken (a held key must not start a second nudge from inside the
// first), and mouse buttons wait until the poll is over.
class ArrowPollFilter : public Port_InputPoll {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        Port_NoteKeyEvent(event);
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return Keep(watched, event);
      default:
        return false;
    }
  }
};

void DeliverQueuedKeys() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return;
  IdleSuspender suspend(0);
  ArrowPollFilter filter;
  filter.Start();
  filter.Finish();
}

}  // namespace

bool OS_PollArrowKeys(int32_t, int16_t step[2]) {
  if (const Port_ArrowKeyPollHandler& handler = Port_State().arrowKeyPoll) return handler(step);
  DeliverQueuedKeys();
  ArrowKeyState& arrows = Arrows();
  bool any[4];
  for (int i = 0; i < 4; ++i) {
    any[i] = arrows.down[i] || arrows.pressedSincePoll[i];
    arrows.pressedSincePoll[i] = false;
  }
  step[0] = static_cast<int16_t>((any[1] ? 1 : 0) - (any[0] ? 1 : 0));
  step[1] = static_cast<int16_t>((any[3] ? 1 : 0) - (any[2] ? 1 : 0));
  const bool result = any[0] || any[1] || any[2] || any[3];
  if (result) arrows.dropRepeats = true;
  return result;
}

void OS_CloseFrontDocumentWindow(int32_t) {
  ScriptView_StopSteppingIfStepping();
  if (Win_FrontEndApp* app = Win_GetFrontEndApp()) app->CloseActiveDocumentWindow();
}

void OS_ConstructArcInterior(int32_t) {
  UIC_ConstructGObjs(gArcInteriorIsSector ? kConstructSector : kConstructSegment, nullptr);
}

// ---- status line

void OS_SetStatusText(const char16_t* text) {
  static const char16_t kEmpty[] = {0};
  const char16_t* shown = text ? text : kEmpty;
  if (Win_FrontEndApp* app = Win_GetFrontEndApp()) {
    app->SetStatusText(shown);
    if (QWidget* main = app->MainWindow()) main->repaint();
  }
  if (const Port_StatusLineSink& sink = Port_State().statusLine) sink(std::u16string(shown));
}

// ---- scroll bars

void OS_QueueWinScrollUpdatingJob() {
  Win_FrontEndDocument* document = Win_DocumentOf(gSketch);
  if (!document || document->m_scrollJob.job.queued) return;
  OS_Ticks_Now(&document->m_scrollJob.due);
  OS_Ticks_AddMilliseconds(&document->m_scrollJob.due, kScrollJobDelay);
  Job_Queue(&document->m_scrollJob.job, ScrollJobProc, kScrollJobPriority, "WinScrollUpdatingJob");
}

// ---- bars

void OS_ShowHideMotionController(int32_t hide) {
  // Without the bar's window (headless) the request is kept as the bar's known state.
  if (Port_BarStateKnown() && !BarWidget(Win_Bar::MotionController))
    Port_SetBarVisible(Port_Bar::MotionController, hide == 0);
  ShowHideBar(Win_Bar::MotionController, hide);
}

void OS_ShowHideToolbox(int32_t hide) { ShowHideBar(Win_Bar::Toolbox, hide); }

int32_t MFS_OS_ShowNotationPalette(int32_t show) {
  if (gNotationPaletteStateOnly) {
    const QWidget* bar = BarWidget(Win_Bar::NotationPalette);
    return bar && bar->isVisible() ? 1 : 0;
  }
  return ShowPalette(Win_Bar::NotationPalette, show);
}

void OS_ToggleNotationPaletteCommand(int32_t show) {
  if (!show) gNotationPaletteWanted = 0;
  MFS_OS_ShowNotationPalette(show);
}

int32_t OS_ShowHideTextPalette(int32_t show) {
  if (!show) gNotationPaletteWanted = 0;
  if (gFormatBarHiding) return 1;
  return ShowPalette(Win_Bar::TextPalette, show);
}

bool OS_IsMotionControllerVisible() {
  if (Port_BarStateKnown()) return Port_GetBarVisible(Port_Bar::MotionController);
  const QWidget* bar = BarWidget(Win_Bar::MotionController);
  return bar && bar->isVisible();
}

bool OS_IsTextPaletteVisible() {
  if (Port_BarStateKnown()) return Port_GetBarVisible(Port_Bar::TextPalette);
  const QWidget* bar = BarWidget(Win_Bar::TextPalette);
  return bar && bar->isVisible();
}

bool OS_IsToolboxVisible() {
  if (Port_BarStateKnown()) return Port_GetBarVisible(Port_Bar::Toolbox);
  const QWidget* bar = BarWidget(Win_Bar::Toolbox);
  return bar && bar->isVisible();
}

// The motion controller's controls come with the bar; until then there is nothing to follow.
void OS_MotionBar_ShowPane(int32_t pane) {
  if (pane < 0 || pane > 7) {
    Porvane_Assert(false, 1, "OS_MotionBar_ShowPane called with a pane out of range.");
    return;
  }
  if (gMotionBarRefresher) gMotionBarRefresher(pane);
  if (QWidget* bar = BarWidget(Win_Bar::MotionController)) bar->update();
}

Win_MotionBarRefresher Win_SetMotionBarRefresher(Win_MotionBarRefresher refresher) {
  return std::exchange(gMotionBarRefresher, std::move(refresher));
}

void OS_UpdateTextPaletteAffordance(int32_t, int32_t, int32_t, int32_t, int32_t enabled) {
  if (gTextPaletteSync) gTextPaletteSync(enabled != 0);
}

Win_TextPaletteSync Win_SetTextPaletteSync(Win_TextPaletteSync sync) {
  return std::exchange(gTextPaletteSync, std::move(sync));
}

void OS_UpdatePasteAvailability() {
  if (Win_FrontEndApp* app = Win_GetFrontEndApp()) app->RefreshPasteWithoutViewer();
}

bool OS_HasAnimateCommandSlot() {
  uint16_t slot = 0;
  return UIC_FindCommandSlot(kLocalAnimateCommand, &slot);
}

// ---- documents and views

void OS_RefreshFrontDocumentViews() {
  if (Win_FrontEndDocument* document = Win_DocumentOf(gSketch)) document->InvalidateAllViews(false, true, true);
}

void OS_Doc_UpdateAllViewsNow(void* document, int32_t immediate) {
  if (document) DocumentOf(document)->UpdateAllViewsNow(immediate);
}

void OS_Doc_FadeAllOverlays(void* document) {
  if (document) DocumentOf(document)->FadeAllOverlays();
}

int32_t OS_Doc_UpdateSketchVisibleRect(void* document) {
  return document && DocumentOf(document)->UpdateSketchVisibleRect() ? 1 : 0;
}

void OS_Doc_InvalidateAllViews(void* document, int32_t useSketchRect, int32_t flush) {
  if (document) DocumentOf(document)->InvalidateAllViews(useSketchRect != 0, flush != 0, false);
}

OS_DrawingWindow* ActiveSketch_GetContext(Sketch* sketch) {
  if (!sketch) {
    Porvane_Assert(false, 1, "ActiveSketch_GetContext called with no active sketch.");
    return nullptr;
  }
  OS_DrawingWindow* window = nullptr;
  if (Win_FrontEndDocument* document = Win_DocumentOf(sketch)) document->GetFrontDrawContext(&window);
  return window;
}

bool OS_GetActiveSketchContext(OS_DrawingWindow** window) {
  *window = gSketch ? ActiveSketch_GetContext(gSketch) : nullptr;
  return gSketch != nullptr;
}

bool OS_Book_IsWritable() {
  if (Port_FrontBookWritableKnown()) return Port_GetFrontBookWritable();
  const Win_FrontEndDocument* document = DocumentOfBook(gBook);
  return document && document->IsWritable();
}

void* OS_GetSketchViewHWND(Book* book) {
  const Win_FrontEndDocument* document = DocumentOfBook(book);
  return document ? document->CurrentViewWindow() : nullptr;
}

MemRef OS_GetViewScreenshotPNG(Book* book, int32_t* size, char* title, int32_t capacity) {
  if (size) *size = 0;
  if (title && capacity > 0) title[0] = 0;
  Win_FrontEndDocument* document = DocumentOfBook(book);
  if (!document) return kNullMemRef;
  const QByteArray png = document->CurrentViewScreenshotPNG(title, capacity);
  if (png.isEmpty()) return kNullMemRef;
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(png.size()), 0, "OS_GetViewScreenshotPNG", 0);
  if (!block) return kNullMemRef;
  std::memcpy(GMem_Deref(block), png.constData(), static_cast<size_t>(png.size()));
  if (size) *size = static_cast<int32_t>(png.size());
  return block;
}

void* OS_OpenDocumentFile(const char16_t* path) {
  Win_FrontEndApp* app = Win_GetFrontEndApp();
  return app && path ? app->OpenDocumentFile(path) : nullptr;
}

void OS_CloseDocument(void* document) {
  if (document) DocumentOf(document)->CloseDocument();
}

bool OS_FindObscuringWindowRect(Book* book, MemRef* search, INT_Rect* rect) {
  if (!*search) {
    const Win_FrontEndDocument* document = DocumentOfBook(book);
    QWidget* view = document ? document->CurrentViewWindow() : nullptr;
    if (!view) return false;
    *search = GMem_NewHandle(sizeof(ObscuringWindowSearch), 0, "OS_FindObscuringWindowRect", 0);
    if (!*search) return false;
    *GMem_Ptr<ObscuringWindowSearch>(*search) =
        ObscuringWindowSearch{view, view, QRect(view->mapToGlobal(QPoint(0, 0)), view->size()), -1};
  }
  ObscuringWindowSearch* s = GMem_Ptr<ObscuringWindowSearch>(*search);
  const Win_FrontEndDocument* document = DocumentOfBook(book);
  // Climb from the window reached so far: its later siblings lie above it in the z-order;
  // with none left above it, its parent's siblings are next.
  while (s->nextOwned < 0) {
    QWidget* w = s->reached;
    if (!w || w->isWindow() || !w->parentWidget()) {
      s->nextOwned = 0;
      break;
    }
    QWidget* parent = w->parentWidget();
    const QObjectList& siblings = parent->children();
    const qsizetype at = siblings.indexOf(w);
    for (qsizetype i = at + 1; i < siblings.size(); ++i) {
      auto* sibling = qobject_cast<QWidget*>(siblings[i]);
      if (!sibling || !sibling->isVisible() || sibling->isWindow()) continue;
      const QRect overlap = QRect(sibling->mapToGlobal(QPoint(0, 0)), sibling->size()) & s->client;
      if (overlap.isEmpty()) continue;
      s->reached = sibling;
      ReportCovered(document, *s, overlap, rect);
      return true;
    }
    s->reached = parent;
  }
  const std::vector<QWidget*> owned = OwnedWindowsOf(s->view->window());
  while (s->nextOwned < static_cast<int32_t>(owned.size())) {
    const QWidget* w = owned[static_cast<size_t>(s->nextOwned++)];
    const QRect overlap = w->frameGeometry() & s->client;
    if (overlap.isEmpty()) continue;
    ReportCovered(document, *s, overlap, rect);
    return true;
  }
  GMem_DisposeHandle(*search);
  *search = kNullMemRef;
  return false;
}

void MFS_Win_GetMouse(INT_Point* point) {
  *point = INT_Point{0, 0};
  if (const Win_FrontEndDocument* document = Win_DocumentOf(gFrontmostSketch)) document->MouseInSketch(point);
}

void* Win_GetResourceInstance() { return QCoreApplication::instance(); }

void* Win_GetMainWindowHandle() {
  const Win_FrontEndApp* app = Win_GetFrontEndApp();
  return app ? app->MainWindow() : nullptr;
}

namespace {
int32_t gTestDlgSliderValue = 0;
}  // namespace

int32_t TestDlg_GetSliderValue() { return gTestDlgSliderValue; }
void TestDlg_SetSliderValue(int32_t value) { gTestDlgSliderValue = value; }
