// What the platform layer asks of the application object, and the application's
// process-wide values that the platform services read. The shell's application object
// implements Win_FrontEndApp and registers itself while it lives.
#pragma once

#include <cstdint>
#include <functional>

#include "porvane/stream.h"

class QWidget;
class Win_FrontEndDocument;

// The bars of the main frame that the core shows and hides.
enum class Win_Bar { MotionController, Toolbox, NotationPalette, TextPalette };

// The motion controller's window brings one pane's control in line with the core's state;
// OS_MotionBar_ShowPane calls it. Returns the one it replaces.
using Win_MotionBarRefresher = std::function<void(int32_t pane)>;
Win_MotionBarRefresher Win_SetMotionBarRefresher(Win_MotionBarRefresher refresher);
// The text format bar shows the common style of the front sketch's text (enabled) or blank,
// disabled controls; OS_UpdateTextPaletteAffordance calls it. Returns the one it replaces.
using Win_TextPaletteSync = std::function<void(bool enabled)>;
Win_TextPaletteSync Win_SetTextPaletteSync(Win_TextPaletteSync sync);

class Win_FrontEndApp {
 public:
  virtual ~Win_FrontEndApp() = default;
  // The document has built the default menu bar: before that the idle pump runs no core work.
  virtual bool DefaultMenuBuilt() const = 0;

  // What the platform services reach through the application. An application without a
  // main frame answers none and ignores the rest.

  // The main window, or none.
  virtual QWidget* MainWindow() const { return nullptr; }
  // The bar, or none while it does not exist.
  virtual QWidget* Bar(Win_Bar) const { return nullptr; }
  // The main frame's status text.
  virtual void SetStatusText(const char16_t*) {}
  // The active document window is asked to close (as its close box does).
  virtual void CloseActiveDocumentWindow() {}
  // The open documents of the template, in the order they were opened.
  virtual int32_t OpenDocumentCount() const { return 0; }
  virtual Win_FrontEndDocument* OpenDocumentAt(int32_t) const { return nullptr; }
  // Opens a document file as the File menu does; the document, or none.
  virtual Win_FrontEndDocument* OpenDocumentFile(const char16_t*) { return nullptr; }
  // Opens a document fetched by a link from the memory stream under the name (no path, so
  // a save asks where); the stream is the application's either way. The document, or none
  // (the error has been reported).
  virtual Win_FrontEndDocument* OpenDocumentFromLink(StreamID stream, const char16_t*) {
    StreamDispose(stream);
    return nullptr;
  }
  // The main frame re-evaluates the paste commands.
  virtual void RefreshPasteWithoutViewer() {}
  // The document window in front of the others, or none; and bringing one to the front
  // again (nothing when it is no longer a document window).
  virtual QWidget* FrontDocumentWindow() const { return nullptr; }
  virtual void ActivateDocumentWindow(QWidget*) {}
  // A menu command that is not an installed command (0x9000 + slot) reaches the frame: true
  // when the frame carried it out.
  virtual bool OnMenuCommand(uint32_t) { return false; }
};

// The registered application object, or none (core tests run without one).
Win_FrontEndApp* Win_GetFrontEndApp();
void Win_SetFrontEndApp(Win_FrontEndApp* app);

constexpr int32_t kAppPathCapacity = 260;  // units, terminator included

// The full path of the preferences file; empty until start-up sets it (the default path is
// then used).
extern char16_t gPreferencesFilePath[kAppPathCapacity];
// Where the user last opened or saved a document (web exports aside): the starting folder of
// the file prompts, ending in "/"; empty by default.
extern char16_t gLastDocumentFolder[kAppPathCapacity];
// Set while OS_RunIdle runs: a nested call answers at once.
extern int32_t gInIdlePump;
// The window whose menu bar holds the installed menu set, or none before it is built.
extern QWidget* gMenuWnd;
// The back end of transformed pictures (the preference "Accelerated Graphics"): 0 painter
// polygons, 1 the Direct3D choice (drawn with the painter here), 2 OpenGL.
extern int32_t gRendererChoice;
// Set while a long operation shows the wait cursor; the views show it instead of the core's.
extern int32_t gUserDelayWaitCursor;

// While set, the idle pump does not run the core's scheduler: around message boxes, error
// dialogs and assertion reports, and for the whole of a command-line report run.
extern int32_t gIdleSuspended;
// Suspends idle for its lifetime unless the caller allows idle; either way it leaves
// gIdleSuspended as it found it, so suspensions nest.
class IdleSuspender {
 public:
  explicit IdleSuspender(int32_t allowIdle);
  ~IdleSuspender();
  IdleSuspender(const IdleSuspender&) = delete;
  IdleSuspender& operator=(const IdleSuspender&) = delete;

 private:
  int32_t m_allowIdle;
  int32_t m_previous;
};

// The main window, which owns the program's dialogs and message boxes; none before the
// shell makes it and in core tests.
QWidget* Win_GetMainWindow();
void Win_SetMainWindow(QWidget* window);

// Set once the main window is shown in a normal or report start, cleared first at exit.
void App_SetRunning(int32_t running);
int32_t App_IsRunning();

// Puts the floating-point state back to what the core computes with: round to nearest, every
// exception masked. Drivers and components may leave it changed.
void Win_ResetFPUControlWord();
