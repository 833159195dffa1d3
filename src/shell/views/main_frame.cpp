// The main frame's life: creation in a fixed order (back buffers, bars, timer, clipboard,
// splash, toolbox, help items), the menu loop and its animation timer, activation, size,
// close and destruction, and the files dropped on it. The toolbox installed at creation is
// the frame's: destruction must find it still installed before disposing of it.
#include "shell/views/main_frame.h"

#include "shell/dialogs/fgx_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QSignalBlocker>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "gobjutil/recent_fonts.h"
#include "mfs/mfs_style.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/debug/log.h"
#include "porvane/modal_states.h"
#include "porvane/os_services.h"
#include "porvane/random.h"
#include "porvane/string_tables.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_table.h"
#include "porvane/url_params.h"
#include "porvane/uicommnd/selection_cache.h"
#include "dialogs/dialog_commands.h"
#include "mfs/mfs_edit.h"
#include "port/pictures/back_buffers.h"
#include "port/dialogs/file_filter.h"
#include "port/text/font_table.h"
#include "port/front_end/menu_set.h"
#include "port/input/port_clipboard.h"
#include "port/system/port_seams.h"
#include "port/front_end/bar_state.h"
#include "port/dialogs/color_chooser.h"
#include "porvane/tools/tool_folder.h"
#include "scripts/toolbox.h"
#include "shell/dialogs/back_click.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/child_frame.h"
#include "developer_tools.h"
#include "shell/controls/mfs_wnd.h"
#if DRAFTON_DEVELOPER_TOOLS
#include "shell/dialogs/mfs_test_dialog.h"
#endif
#include "shell/documents/doc_template.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/bars/format_bar.h"
#include "shell/bars/frame_bars.h"
#include "shell/bars/script_view_bar.h"
#include "shell/bars/mfs_edit_bar.h"
#include "shell/bars/motion_bar.h"
#include "shell/app/resource_strings.h"
#include "shell/app/splash_window.h"
#include "shell/bars/symbol_palette.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"

namespace {

constexpr int kTimer1Ms = 1000;
// The animation timer's interval and also the time one tick may take: a tick that runs longer
// makes AnimationTimerProc skip the next one.
constexpr int kAnimationMs = 20;
// Used both when a menu opens and when the application is deactivated, so the same modal states
// survive either event.
constexpr uint16_t kModalKeptByMenus = 30;
constexpr int32_t kQuitUniversalCommand = 15;
constexpr int32_t kFirstBold = 32882;      // Bold, Underline, Italic: 32882, 32883, 32884
constexpr int32_t kFontItemBase = 32899;   // font index k has item 32899 + k
constexpr int32_t kShiftPreferencesText = 163;
constexpr int32_t kPreferencesText = 162;
constexpr int32_t kHelpTitleTable = 24;
constexpr int32_t kHelpItemsTable = 22;
constexpr int32_t kHelpLinkUnits = 2048;
constexpr int32_t kHelpLabelUnits = 256;
constexpr int32_t kSC_CLOSE_Command = 0xF060;

MemRef (*gDefaultToolboxSource)() = nullptr;

// Made on the first start and reused afterwards. It is a child of the main frame, so it can be
// deleted by its parent; the destroyed handler then clears this pointer.
QTimer* gAnimationTimer = nullptr;
// Set by a tick that overran and cleared by the tick after it, which does no work.
bool gAnimationSkip = false;

void Trace(const char* line) { std::fputs(line, stderr); }

// Asks for the keyboard's state at this moment, not the one carried by the last event Qt handled.
// The menu text has to follow Shift even while no key event reaches the frame.
bool ShiftDown() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

bool PrimaryButtonDown() { return QGuiApplication::mouseButtons() & Qt::LeftButton; }

// Gives 0 for an action whose data is not a number, such as a separator or the title of a submenu,
// so callers can compare ids without a separate test.
int32_t ActionId(const QAction* action) {
  bool ok = false;
  const int32_t id = action->data().toInt(&ok);
  return ok ? id : 0;
}

// The buffer holds the given number of UTF-16 units and reading stops at the first null. A string
// that fills it completely still ends, because c_str() always adds a terminator. A missing entry
// gives a null QString.
QString StringEntry(int32_t table, int32_t entry, int32_t units) {
  std::u16string text(static_cast<size_t>(units), u'\0');
  if (OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry), text.data(), units) <= 0) return {};
  return QString::fromUtf16(text.c_str());
}

// Whether the table has the entry (entry n lives in slot n + 1; the last slot is the end
// mark).
bool TableHasEntry(int32_t table, int32_t entry) { return entry + 2 < OS_StringTableInfo[table].count; }

void RecentFontsChanged(void*, void*, int32_t) {
  if (gFrontmostSketch) FontTable_UpdateRecentFontsMenu();
}

// Defined in the second unnamed namespace further down, which is the same namespace within one
// source file. UpdateCommandUI calls it before that point.
MFS_EditContext* FrontEditSession();

// A font menu is known by its content, not its title: one action with an id in the font range is
// enough. Submenus are not searched, so the parent of a font menu does not count as one.
bool IsFontMenu(const QMenu* menu) {
  for (const QAction* action : menu->actions())
    if (const int32_t id = ActionId(action); id >= kFontMenuFirstCommand && id <= kFontMenuLastCommand) return true;
  return false;
}

// Visits depth first: the actions of a submenu come before the action that opens it. The visitor
// also receives those title actions and separators, so it has to test what it was given.
void ForEachMenuAction(QWidget* menu, const std::function<void(QAction*)>& visit) {
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) ForEachMenuAction(sub, visit);
    visit(action);
  }
}

}  // namespace

// ---- construction and creation

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_pMdiArea(new QMdiArea(this)) {
  setObjectName(QStringLiteral("FGX5MainWin"));
  setWindowTitle(QStringLiteral("Drafton"));
  resize(1024, 720);
  m_pMdiArea->setObjectName(QStringLiteral("MDIClient"));
  // The MDI area takes over the frame's scroll bars.
  m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(m_pMdiArea);
  OS_Tick now = 0;
  OS_Ticks_Now(&now);
  // Turns the tick count into milliseconds for the seed: at 1,000,000 ticks per second the divisor
  // is 1000. The cut to 32 bits drops only the high part, which a seed can spare.
  Random_SetSeed("CMainFrame", static_cast<uint32_t>(now / (OS_Ticks_PerSecond() / 1000)));
}

CMainFrame::~CMainFrame() {
#if DRAFTON_DEVELOPER_TOOLS
  // The flag is set at the very end of a successful OnCreate, so a frame whose creation failed has
  // nothing to unregister here.
  if (m_bRegisteredNotationTest) MfsTest_RegisterMaker(false);
#endif
  // Returns at once if the teardown has already run. It has to run here, while the bars still
  // exist: Qt deletes the child widgets only in the base class destructor.
  OnDestroy();
  // The installed menu set's bar goes with the frame.
  if (gMenuBar && gMenuBar == menuWidget()) gMenuBar = nullptr;
  if (gMenuWnd == this) gMenuWnd = nullptr;
  // Only a timer that belongs to this frame is deleted; one started while there was no main frame
  // has no parent and is left alone.
  if (gAnimationTimer && gAnimationTimer->parent() == this) {
    delete gAnimationTimer;
    gAnimationTimer = nullptr;
  }
}

CMainFrame* CMainFrame::GetMainFrame() { return theApp ? theApp->MainFrame() : nullptr; }

// Read once, by OnCreate, so a source has to be set before LoadFrame to have an effect. Null goes
// back to Toolbox_GetDefaultToolbox.
void CMainFrame::Debug_SetDefaultToolboxSource(MemRef (*source)()) { gDefaultToolboxSource = source; }

// Creation runs at most once. A second call returns the result of the first and does not retry a
// failure. The flag is set before OnCreate so that OnDestroy also cleans up after a creation that
// stopped halfway.
bool CMainFrame::LoadFrame() {
  if (m_bCreationRan) return m_bCreated;
  m_bCreationRan = true;
  return OnCreate() == 0;
}

// Returns 0 on success and -1 on failure. A failure leaves the earlier steps in place: OnDestroy
// undoes them, and it tests each member it needs, so a member may be set only once its object is
// usable.
int CMainFrame::OnCreate() {
  // 2. The picture back end. OpenGL that cannot start leaves the choice as stored: each
  // mesh then draws with the painter, never with the Direct3D stand-in.
  if (gRendererChoice == 2) OS_OpenGL_CreateBackBufferWindow();
  // Made whatever the renderer choice is. OnDestroy disposes of both kinds of back buffer in the
  // same unconditional way.
  DXBackBuffer_Create();

  // 3. The tool bar of tools.
  auto* toolBar = new FGXToolBar(this);
  if (toolBar->OnCreate() != 0) {
    Trace("Failed to create toolbar\n");
    // Deleted by hand because m_pToolBar is not set yet; no other method can come to see a tool
    // bar that failed to build.
    delete toolBar;
    return -1;
  }
  m_pToolBar = toolBar;

  // 4. The status bar has its one pane.
  QStatusBar* status = statusBar();
  if (!status) {
    Trace("Failed to create status bar\n");
    return -1;
  }
  status->setObjectName(QStringLiteral("StatusBar"));
  status->setProperty("barId", kID_StatusBar);
  status->setSizeGripEnabled(true);

  // 5. The tool bar may dock on any side.
  toolBar->setAllowedAreas(Qt::AllToolBarAreas);

  // 6. The other bars, all hidden.
  m_wndFormatBar = new CFormatBar(this);
  m_wndMotionBar = new CMotionBar(this);
  m_wndMfsEditBar = new CMfsEditBar(this);
  m_wndScriptView = new CScriptView(this);

  // 7. The tool bar docks at the left.
  addToolBar(Qt::LeftToolBarArea, toolBar);
  // 8. The format bar docks at the top or bottom, docked at the bottom.
  setDockNestingEnabled(true);
  m_wndFormatBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  addToolBar(Qt::BottomToolBarArea, m_wndFormatBar);
  m_wndFormatBar->hide();

  // 9. The notation palette may dock anywhere; its own flag starts cleared.
  m_wndMfsEditBar->setAllowedAreas(Qt::AllToolBarAreas);
  addToolBar(Qt::BottomToolBarArea, m_wndMfsEditBar);
  m_wndMfsEditBar->resize(200, 40);
  // The bar keeps this flag beside Qt's own visibility. OnToggleNotationPalette changes both
  // together, and they start out agreeing here.
  m_wndMfsEditBar->m_bVisible = false;
  m_wndMfsEditBar->hide();

  // 10. The motion controller floats near the frame's bottom-left corner.
  m_wndMotionBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  addToolBar(Qt::TopToolBarArea, m_wndMotionBar);
  m_wndMotionBar->hide();

  // 11. The script view floats near the top-right corner and never docks.
  m_wndScriptView->setAllowedAreas(Qt::NoDockWidgetArea);
  m_wndScriptView->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                               QDockWidget::DockWidgetFloatable);
  // The dock widget is first given an area so that the main window manages it, and then floated.
  // With no allowed areas, the user cannot dock it again.
  addDockWidget(Qt::RightDockWidgetArea, m_wndScriptView);
  m_wndScriptView->setFloating(true);
  const QRect frame = geometry();
  // With the frame at 0,0 and 1024 wide, right() is 1023; a script view 200 wide then goes to x =
  // 1023 - 27 - 200 = 796 and y = 47.
  m_wndScriptView->move(frame.right() - 27 - m_wndScriptView->width(), frame.top() + 47);
  m_wndScriptView->hide();

  // The frame's accelerator table, under every installed menu set's shortcuts.
  MainFrm_InstallFrameAccelerators();

  // 12.
  m_nTimer1 = startTimer(kTimer1Ms);

  // 13. The clipboard: every change reaches the paste commands.
  if (QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr) {
    connect(clipboard, &QClipboard::dataChanged, this, &CMainFrame::OnDrawClipboard);
    // While this is set, changes arrive by signal and RefreshPasteWithoutViewer does nothing.
    // Without it, the paste commands are brought up to date each time the application is
    // activated.
    m_bInClipboardChain = true;
  }

  // Activation of the application as a whole.
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      // The hidden and suspended states are passed over; only a real change between active and
      // inactive counts. The frame is the connection's context, so the handler goes when the frame
      // does.
      if (state == Qt::ApplicationActive || state == Qt::ApplicationInactive) OnActivateApp(state == Qt::ApplicationActive);
    });

  // 14-15.
  OS_Splash_Show(this, kSplashMode_StartUp);
  m_wndFormatBar->RebuildFontList();

  // 16. The default toolbox; a corrupt or empty one ends the program.
  m_defaultToolbox = gDefaultToolboxSource ? gDefaultToolboxSource() : Toolbox_GetDefaultToolbox();
  Porvane_Assert(m_defaultToolbox != kNullMemRef, 2, "MainFrm: could not load default toolbox");
  MemRef previous = kNullMemRef;
  const int32_t installed = Toolbox_InstallToolbox(m_defaultToolbox, &previous, 0);
  if (installed == kToolboxErr_Corrupt || installed == kToolboxErr_NoTools) {
    Porvane_Assert(false, 2, "MainFrm: Toolbox corrupt or empty on this platform.");
    // Disposed of and cleared at once, so that OnDestroy finds no toolbox of the frame's and skips
    // its check that the installed one is still the same.
    GMem_DisposeHandle(m_defaultToolbox);
    m_defaultToolbox = kNullMemRef;
    QCoreApplication::exit(0);
    return -1;
  }

  // 17. The tool bar builds its buttons from the toolbox, and follows the active tool.
  toolBar->LoadToolboxButtons();
  // The sink is held outside the frame and could be called after the tool bar is gone. The
  // QPointer turns such a call into nothing, and OnDestroy removes the sink as well.
  Port_SetToolboxRefreshSink([bar = QPointer<FGXToolBar>(toolBar)] {
    if (bar) bar->PostRefresh();
  });

  // 18.
  m_bCreated = true;
  // Null when no menu set has put a menu bar in place yet; the help items and the test menu are
  // then not added here.
  m_pMenuBar = qobject_cast<QMenuBar*>(menuWidget());
  if (m_pMenuBar) {
    MainFrm_AddHelpMenuItems(m_pMenuBar);
    MainFrm_AddTestMenu(m_pMenuBar);
  }
#if DRAFTON_DEVELOPER_TOOLS
  // Notation templates that fail to read are shown for inspection.
  MfsTest_RegisterMaker(true);
  m_bRegisteredNotationTest = true;
#endif
  return 0;
}

// The result can be null even for a known bar, as the members are filled only during OnCreate.
QWidget* CMainFrame::Bar(Win_Bar bar) const {
  switch (bar) {
    case Win_Bar::MotionController: return m_wndMotionBar;
    case Win_Bar::Toolbox: return m_pToolBar;
    case Win_Bar::NotationPalette: return m_wndMfsEditBar;
    case Win_Bar::TextPalette: return m_wndFormatBar;
  }
  return nullptr;
}

void CMainFrame::SetStatusText(const QString& text) {
  // QMainWindow::statusBar() makes a bar when there is none, so a text that comes too early would
  // create one outside the order of OnCreate.
  if (!m_bCreated) return;
  if (text.isEmpty())
    statusBar()->clearMessage();
  else
    statusBar()->showMessage(text);
}

// ---- help items

void MainFrm_AddHelpMenuItems(QWidget* menuBar) {
  if (!menuBar) return;
  // The help menu is found by its exact title, taken from the same string table that supplies the
  // text here. If no menu matches, nothing is added.
  const QString title = StringEntry(kHelpTitleTable, 0, kHelpLabelUnits);
  QMenu* help = nullptr;
  for (QAction* action : menuBar->actions())
    if (action->menu() && action->text() == title) {
      help = action->menu();
      break;
    }
  if (!help) return;
  // New items go in front of the menu's first action. Each is inserted before this same action,
  // which keeps them in table order; in an empty menu it is null and insertAction appends.
  QAction* before = help->actions().value(0, nullptr);
  for (int32_t i = 0;; ++i) {
    // Item i takes two entries, the label at 2i and the link at 2i + 1: item 3 reads entries 6 and
    // 7. Its label exists only if the table counts at least 9 slots.
    if (!TableHasEntry(kHelpItemsTable, 2 * i)) break;
    const QString label = StringEntry(kHelpItemsTable, 2 * i, kHelpLabelUnits);
    if (label.isEmpty() || label == QLatin1String(" ")) break;
    // Tested after the label was read, so the log entry is written only when there really is one
    // item too many, not when the table ends exactly at the limit.
    if (i == kHelpItemLimit) {
      Log_AppendEntry("MainFrm", "Log", "Too many menu items added to the help menu: truncating.");
      break;
    }
    auto* item = new QAction(help);
    // A separator uses up its index too. The ids and links of the items after it therefore still
    // match their places in the table.
    if (label == QLatin1String("-")) {
      item->setSeparator(true);
    } else {
      // A leading digit gives the indent and is not shown: "0Topics" becomes "Topics", and
      // "1Topics" becomes "Topics" after five spaces. A label with any other first character is
      // used whole.
      QString text = label;
      if (label.startsWith(QLatin1Char('0')))
        text = label.mid(1);
      else if (label.startsWith(QLatin1Char('1')))
        text = QStringLiteral("     ") + label.mid(1);
      item->setText(text);
      // The id lets OnCommand reach the same function that the triggered connection calls
      // directly, with the same index.
      item->setData(kID_FirstHelpItem + i);
      QObject::connect(item, &QAction::triggered, item, [i] { MainFrm_OnHelpItem(i); });
    }
    help->insertAction(before, item);
  }
}

void MainFrm_AddTestMenu(QWidget* menuBar) {
#if DRAFTON_DEVELOPER_TOOLS
  auto* bar = qobject_cast<QMenuBar*>(menuBar);
  if (!bar) return;
  const QString title = QStringLiteral("&Test");
  QAction* helpMenu = nullptr;
  const QString helpTitle = StringEntry(kHelpTitleTable, 0, kHelpLabelUnits);
  for (QAction* action : bar->actions()) {
    // A test menu that is already there ends the call, so calling this again for the same bar adds
    // nothing.
    if (action->menu() && action->text() == title) return;
    if (action->menu() && (action->text() == helpTitle || action->text() == QLatin1String("&Help"))) helpMenu = action;
  }
  auto* menu = new QMenu(title, bar);
  const struct {
    int32_t id;
    const char* text;
  } items[] = {{kID_NotationTestWindow, "Edit MFS in a &Window"},
               {kID_EditNotationInDialog, "Edit MFS in a Dia&log"},
               {kID_TestDialog, "&Dialog Test"}};
  for (const auto& item : items) {
    QAction* action = menu->addAction(QString::fromUtf8(item.text));
    action->setData(item.id);
    // Copied out of the local table because the handler runs long after this function and its
    // table are gone. The frame is looked up at the click for the same reason.
    const int32_t id = item.id;
    QObject::connect(action, &QAction::triggered, action, [id] {
      if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->OnCommand(id);
    });
  }
  // Goes just before the help menu; when none was found the pointer is null and the menu is
  // appended at the end.
  bar->insertMenu(helpMenu, menu);
#else
  (void)menuBar;
#endif
}

void MainFrm_OnHelpItem(int32_t item) {
  // The link of item 2 is entry 5. The check also covers a table that ends after a label, where
  // the item exists but has no link to open.
  if (item < 0 || item >= kHelpItemLimit || !TableHasEntry(kHelpItemsTable, 2 * item + 1)) return;
  std::u16string link(kHelpLinkUnits, u'\0');
  if (OS_GetStringAsUTF16(kHelpItemsTable, static_cast<uint16_t>(2 * item + 1), link.data(), kHelpLinkUnits) <= 0) return;
  // As every menu command does, with the front sketch current: a link that fails reports
  // it over that sketch.
  const ActiveSketch active(gFrontmostSketch);
  URL_OpenURL(link.c_str());
}

// ---- timers

void CMainFrame::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_nTimer1) {
    OnTimer(m_nTimer1);
    return;
  }
  QMainWindow::timerEvent(event);
}

void CMainFrame::OnTimer(int id) {
  // The test for 0 matters when m_nTimer1 is itself 0, after a failed start or after OnDestroy:
  // the two ids would then be equal.
  if (id != m_nTimer1 || id == 0) {
    Porvane_Assert(false, 1, "CMainFrame::OnTimer called with an unknown event ID.");
    return;
  }
  // The screen saver's state is not offered by this system: it counts as never running.
}

// The stamp is the time the tick began. The result is false for a tick that was skipped and true
// for one that ran, even if idle work is suspended and it did nothing more than measure its time.
bool AnimationTimerProc(OS_Tick stamp) {
  if (gAnimationSkip) {
    gAnimationSkip = false;
    return false;
  }
  // With a front sketch the tick drives the idle work. Without one, only the Preferences item has
  // to follow the Shift key.
  if (!gIdleSuspended) {
    if (gFrontmostSketch)
      OS_RunIdle(0);
    else if (CMainFrame* frame = CMainFrame::GetMainFrame())
      frame->UpdateShiftMenuText();
  }
  OS_Tick end = 0;
  OS_Ticks_Now(&end);
  // At 1,000,000 ticks per second the limit is 20 * 1000 = 20,000 ticks. A tick that took 35,000
  // sets the flag, and the next one returns early, which leaves the event loop time for input.
  if (end - stamp > kAnimationMs * (OS_Ticks_PerSecond() / 1000)) gAnimationSkip = true;
  return true;
}

void MainFrm_StartAnimationTimer() {
  if (!gAnimationTimer) {
    gAnimationTimer = new QTimer(CMainFrame::GetMainFrame());
    gAnimationTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(gAnimationTimer, &QTimer::timeout, gAnimationTimer, [] {
      OS_Tick stamp = 0;
      OS_Ticks_Now(&stamp);
      AnimationTimerProc(stamp);
    });
    // No context object is given, so this runs whoever deletes the timer, the frame as its parent
    // included, and the next start makes a new one.
    QObject::connect(gAnimationTimer, &QObject::destroyed, [] { gAnimationTimer = nullptr; });
  }
  gAnimationTimer->start(kAnimationMs);
}

void MainFrm_KillAnimationTimer() {
  // Stopped but kept, so the next start reuses it. Calling this with no timer, or with one already
  // stopped, does nothing.
  if (gAnimationTimer) gAnimationTimer->stop();
}

bool MainFrm_IsAnimationTimerRunning() { return gAnimationTimer && gAnimationTimer->isActive(); }

// ---- the menu loop

void CMainFrame::childEvent(QChildEvent* event) {
  QMainWindow::childEvent(event);
  if (event->type() != QEvent::ChildAdded) return;
  if (auto* bar = qobject_cast<QMenuBar*>(event->child())) {
    // The newest menu bar replaces the one before it, and WatchMenus then covers the menus it
    // already has.
    m_pMenuBar = bar;
    WatchMenus(bar);
  }
}

void CMainFrame::WatchMenus(QWidget* menu) {
  menu->removeEventFilter(this);
  menu->installEventFilter(this);
  auto* popup = qobject_cast<QMenu*>(menu);
  // The same popup comes through here again whenever an action is added or changed. The property
  // keeps its two signals connected once; a second connection would count each opening twice in
  // m_nOpenMenus.
  if (popup && !popup->property("fgxMenuLoop").toBool()) {
    popup->setProperty("fgxMenuLoop", true);
    connect(popup, &QMenu::aboutToShow, this, [this, popup] { OnMenuAboutToShow(popup); });
    connect(popup, &QMenu::aboutToHide, this, [this, popup] { OnMenuAboutToHide(popup); });
  }
  for (QAction* action : menu->actions())
    if (QMenu* sub = action->menu()) WatchMenus(sub);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Menus that are added later, or attached to an existing action, get watched at that moment. The
  // event is only observed and goes on to the base class.
  if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged) {
    QAction* action = static_cast<QActionEvent*>(event)->action();
    if (QMenu* sub = action ? action->menu() : nullptr) WatchMenus(sub);
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::OnMenuAboutToShow(QMenu* menu) {
  // The count goes up for submenus too: a menu and its open submenu make 2, and only the first
  // enters the loop. When the user moves along the bar the count drops to 0 and returns to 1, but
  // the flag is still set, so the loop is not entered again.
  if (m_nOpenMenus++ == 0 && !gWinInMenuDisplayLoop) {
    OnEnterMenuLoop();
    OnInitMenu(menu);
  }
  OnInitMenuPopup(menu);
}

void CMainFrame::OnMenuAboutToHide(QMenu*) {
  // Kept from going below zero, as a menu may hide whose opening was never counted.
  if (m_nOpenMenus > 0) --m_nOpenMenus;
  if (m_nOpenMenus > 0) return;
  // Moving along the menu bar hides one menu before it shows the next: the loop ends only
  // when no menu opened meanwhile.
  QTimer::singleShot(0, this, [this] {
    // Moving from one menu to the next takes the count from 1 to 0 and back to 1 before this runs,
    // so it sees 1 and leaves the loop alone. The flag is tested because several hides can queue
    // several calls, and OnExitMenuLoop asserts that it runs once per loop.
    if (m_nOpenMenus == 0 && gWinInMenuDisplayLoop) OnExitMenuLoop();
  });
}

void CMainFrame::OnInitMenu(QMenu*) {
  // Read before the states are ended, since the next call may clear the bit. The views are redrawn
  // only if a tool was playing.
  const bool playing = (gModalStates & PlayingTool_Modality) != 0;
  Modal_TerminateAllStatesExcept(kModalKeptByMenus);
  if (playing)
    if (CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument()) document->InvalidateAllViews(false, true, true);
  if (gFrontmostSketch) {
    ActiveSketch active(gFrontmostSketch);
    if (m_pMenuBar) {
      // The Text menu's font item follows the text menus' state.
      ForEachMenuAction(m_pMenuBar, [](QAction* action) {
        if (QMenu* sub = action->menu(); sub && IsFontMenu(sub)) action->setEnabled(gTextMenusEnabled != 0);
      });
    }
    FontTable_UpdateRecentFontsMenu();
    // Registered the first time a menu opens over a sketch and kept until OnDestroy. The menu is
    // brought up to date before this, so nothing is missed by listening only from now on.
    if (!m_pRecentFontsListener) m_pRecentFontsListener = RecentFonts_Listen(this, RecentFontsChanged);
    // Shift held at the opening selects the other menu context, which lasts until OnExitMenuLoop
    // sets it back to 0. It is set before the stale commands are updated so that the update works
    // in that context.
    if (ShiftDown()) UIC_SetMenuContext(1);
    UIC_UpdateStaleCommands();
  } else {
    UpdateShiftMenuText();
  }
  // From here until the loop ends, ticks keep idle work going or let the Preferences text follow
  // Shift while the menu stays open.
  MainFrm_StartAnimationTimer();
}

void CMainFrame::OnInitMenuPopup(QMenu* menu) {
  if (!menu) return;
  MenuSet_RefreshSwatchIcons(menu);
  for (QAction* action : menu->actions()) UpdateCommandUI(action);
  if (!gFrontmostSketch || !gTextMenusEnabled) return;
  ActiveSketch active(gFrontmostSketch);
  MFS_Style style{};
  // Without a common style there is nothing to compare with, and the check marks stay as they are.
  if (!Sketch_MFS_CommonStyle(&style)) return;
  // The style counts fonts from 1 and the items from 0: a value of 3 is font index 2, item 32901.
  // A value of 0 or less gives 0, which matches no font item, so none is checked.
  const int32_t fontItem = style.attr[0] > 0 ? kFontItemBase + style.attr[0] - 1 : 0;
  if (!IsFontMenu(menu)) return;
  for (QAction* action : menu->actions()) {
    const int32_t id = ActionId(action);
    // The items run Bold, Underline, Italic, but the style slots run bold 2, italic 3, underline
    // 4. The last two therefore cross: item 32884 reads slot 3 and item 32883 reads slot 4.
    bool check = false;
    if (id >= kFontMenuFirstCommand && id <= kFontMenuLastCommand)
      check = id == fontItem;
    else if (id == kFirstBold)
      check = style.attr[2] >= 2;
    else if (id == kFirstBold + 2)
      check = style.attr[3] >= 2;
    else if (id == kFirstBold + 1)
      check = style.attr[4] >= 2;
    else
      continue;
    action->setCheckable(true);
    action->setChecked(check);
  }
}

void CMainFrame::UpdateCommandUI(QAction* action) const {
  const int32_t id = ActionId(action);
  // Only the notation commands are handled here; any other action keeps the enabled and checked
  // state it already has.
  const bool notationCommand = (id >= kID_FirstOverbar && id <= kID_LastMFSInsert) || id == kID_SymbolPalette ||
                               id == kID_ToggleNotationPalette;
  if (!notationCommand) return;
  MFS_EditContext* session = FrontEditSession();
  action->setEnabled(session != nullptr);
  if (id >= kID_FirstOverbar && id < kID_FirstMFSInsert) {
    // Checked when the session's overline kind is this item's (2 to 5).
    MFS_Style common{};
    const bool on = session && Sketch_MFS_CommonStyle(&common) && common.attr[kMFSStyle_Overline] == id - kID_FirstOverbar + 2;
    action->setCheckable(true);
    action->setChecked(on);
  } else if (id == kID_ToggleNotationPalette) {
    action->setCheckable(true);
    // During an edit session the mark shows whether the palette is on screen. Without a session it
    // shows the user's last choice, which OnToggleNotationPalette remembers.
    action->setChecked(session && m_wndMfsEditBar ? m_wndMfsEditBar->isVisible() : m_bNotationPaletteWanted);
  }
}

// Paired strictly with OnExitMenuLoop. The callers test the flag first, so either assertion means
// that something else changed it.
void CMainFrame::OnEnterMenuLoop() {
  Porvane_Assert(!gWinInMenuDisplayLoop, 1, "OnEnterMenuLoop() founds breakdown in gWinInMenuDisplayLoop protocol.");
  gWinInMenuDisplayLoop = 1;
}

void CMainFrame::OnExitMenuLoop() {
  Porvane_Assert(gWinInMenuDisplayLoop != 0, 1, "OnExitMenuLoop() founds breakdown in gWinInMenuDisplayLoop protocol.");
  gWinInMenuDisplayLoop = 0;
  if (gFrontmostSketch) UIC_SetMenuContext(0);
  // The click that closed the menu only brings the cursor up to date in the view.
  if (CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument()) document->m_bActivatedWithButtonDown = 1;
  // With the button still down the timer goes on running; the end of a later menu loop or
  // OnDestroy stops it.
  if (!PrimaryButtonDown()) MainFrm_KillAnimationTimer();
}

void CMainFrame::UpdateShiftMenuText() {
  QMenuBar* bar = m_pMenuBar ? m_pMenuBar.data() : qobject_cast<QMenuBar*>(menuWidget());
  if (!bar) return;
  const QString text = StringEntry(1, ShiftDown() ? kShiftPreferencesText : kPreferencesText, kHelpLabelUnits);
  ForEachMenuAction(bar, [&text](QAction* action) {
    if (ActionId(action) != kID_Preferences) return;
    // The shortcut after the tab stays.
    const QString current = action->text();
    const qsizetype tab = current.indexOf(QLatin1Char('\t'));
    const QString next = tab < 0 ? text : text + current.mid(tab);
    // The text is set only when it differs, because this can run on every animation tick and each
    // change sends an ActionChanged event through the frame's event filter.
    if (current != next) action->setText(next);
  });
}

// ---- activation, size, close and destruction

void CMainFrame::OnActivateApp(bool activating) {
  // A back-click dialog keeps its modal state across program switches: coming back, it is
  // the active window again (its hook stays installed meanwhile and lets nothing through
  // while another program is active).
  if (QDialog* dialog = m_mostRecentBackClickDlg.data(); dialog && m_backClickDlgActive && activating &&
                                                         BackClick_InOwnLoop(dialog))
    dialog->activateWindow();
  if (activating) {
    if (gFrontmostSketch) {
      CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
      Porvane_Assert(document != nullptr, 2, "There's a frontmost sketch but no active doc. How can this be?");
      if (document) document->RefreshHoverAtCursor();
    }
    // Another program may have changed the clipboard in the meantime; without the change signal,
    // coming back is the moment to look.
    if (!m_bInClipboardChain) RefreshPasteWithoutViewer();
    return;
  }
  Modal_TerminateAllStatesExcept(kModalKeptByMenus);
  if (!gFrontmostSketch) return;
  ActiveSketch active(gFrontmostSketch);
  int buttonDown = 0;
  // From here on, a mouse action still in progress is finished now, as the release of the button
  // may go to another program and never reach the sketch.
  if (!SketchGetMouseAction(&buttonDown, false)) return;
  CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
  CFGXView* view = document ? document->GetCurrentView() : nullptr;
  if (!view) return;
  const QPoint at = view->viewport()->mapFromGlobal(QCursor::pos());
  // If the button is still down, the view gets the release as an ordinary event. If it is already
  // up, the sketch is told directly, at the cursor's position in sketch coordinates.
  if (PrimaryButtonDown())
    view->OnLButtonUp(kMK_LBUTTON, at.x(), at.y());
  else
    SketchMouseUp(0, view->DeviceToSketchPoint(at.x(), at.y()));
}

void CMainFrame::focusInEvent(QFocusEvent* event) {
  QMainWindow::focusInEvent(event);
  // The bars give the keyboard back by focusing the frame; the keys are the front view's
  // then, or + on a selected parameter would reach nobody.
  CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
  CFGXView* view = document ? document->GetCurrentView() : nullptr;
  // The view must be in this window and visible. Otherwise the focus stays with the frame.
  if (view && view->window() == this && view->isVisible()) view->setFocus(event->reason());
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Only a change between normal, minimized and maximized is of interest, not each change of size.
  if (event->type() == QEvent::WindowStateChange) OnSize();
}

void CMainFrame::OnSize() {
  // The state is recorded only while a document window is active. A minimized frame changes
  // nothing, so the value still tells how it looked before.
  if (!theApp || !m_pMdiArea->activeSubWindow()) return;
  if (isMaximized())
    theApp->m_bMaximizeApplication = 1;
  else if (!isMinimized())
    theApp->m_bMaximizeApplication = 0;
}

// close() runs closeEvent before it returns, and the flag tells it that this is the quit itself.
// It is cleared even if the close was refused, so the next click on the close box starts a new
// quit. The result is false when print preview or an unsaved document kept the frame open.
bool CMainFrame::CloseForQuit() {
  m_bClosingForQuit = true;
  const bool closed = close();
  m_bClosingForQuit = false;
  return closed;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // The close box is the system's close command, which quits through the core; the close
  // of that quit goes through.
  if (!m_bClosingForQuit) {
    event->ignore();
    OnSysCommand(kSC_CLOSE_Command);
    return;
  }
  if (theApp && theApp->m_bInPrintPreview) {
    event->ignore();
    return;
  }
  // Every modified document is asked about first; one that stays open keeps the program.
  if (theApp && !theApp->SaveAllModified()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void CMainFrame::OnSysCommand(int32_t command) {
  if (command != kSC_CLOSE_Command) return;
  if (theApp && theApp->m_bInPrintPreview) return;
  uint16_t local = 0;
  uint16_t slot = 0;
  // The quit command is translated twice, from its universal number to the local one and then to
  // its slot in the menus. If either step fails, nothing is run and the frame stays open.
  if (MapUniversalToLocal_UIC_Command(kQuitUniversalCommand, &local) && UIC_GetAvailableCommandSlot(local, &slot))
    OS_ExecuteMenuCommand(slot);
}

// Only the first call does the work. The listener and the animation timer are dealt with before
// the creation test, because both can exist without LoadFrame having run.
void CMainFrame::OnDestroy() {
  if (m_bDestroyed) return;
  m_bDestroyed = true;
  if (m_pRecentFontsListener) {
    RecentFonts_StopListening(m_pRecentFontsListener);
    m_pRecentFontsListener = nullptr;
  }
  MainFrm_KillAnimationTimer();
  if (!m_bCreationRan) return;
  // Removed before the tools are unloaded and the toolbox is taken out, so that neither step can
  // ask the tool bar to refresh itself.
  if (m_pToolBar) Port_SetToolboxRefreshSink(nullptr);
  ToolFolder_UnloadAll();
  if (m_defaultToolbox) {
    MemRef previous = kNullMemRef;
    // Installing nothing hands back the toolbox that was in place, which has to be the one from
    // OnCreate. The handle is disposed of only after that, when it is no longer the installed one.
    Toolbox_InstallToolbox(kNullMemRef, &previous, 0);
    Porvane_Assert(previous == m_defaultToolbox, 2, "MainFrm: somebody switched the tools!");
    GMem_DisposeHandle(m_defaultToolbox);
    m_defaultToolbox = kNullMemRef;
  }
  if (m_bInClipboardChain) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) disconnect(clipboard, nullptr, this, nullptr);
    m_bInClipboardChain = false;
  }
  if (m_nTimer1) killTimer(m_nTimer1);
  m_nTimer1 = 0;
  // The back buffers were made first and go last.
  OS_OpenGL_DisposeBackBuffer();
  DXBackBuffer_Dispose();
}

// ---- commands

namespace {

constexpr int32_t kFirstCommandItem = 0x9000;
constexpr int32_t kLastCommandItem = 0xAFFF;
constexpr int32_t kFirstTransformItem = 3201;
constexpr int32_t kLastTransformItem = 3456;
constexpr int32_t kLastHelpPrompt = 45119;
constexpr int32_t kRedoAppCommand = 27;
constexpr int32_t kUndoAppCommand = 26;
constexpr int32_t kHelpURL = 1;
constexpr int32_t kMenusHelpURL = 51;
constexpr int32_t kPromptUnits = 256;
// Added to a symbol's code to make the key code the editor takes. The last four entries of
// kInsertCodes are written in the same form.
constexpr int32_t kNotationSymbolInsert = 0x800;

// The notation insert commands 32804-32815 by their offset: the editor's key codes.
constexpr int32_t kInsertCodes[] = {100, 105, 104, 107, 102, 101, 103, 106, 0x800 + 208, 0x800 + 112, 0x800 + 64, 0x800 + 176};
// Ties the table to the id range: a command added to the range without a code stops the build
// instead of reading past the end.
static_assert(sizeof kInsertCodes / sizeof kInsertCodes[0] == kID_LastMFSInsert - kID_FirstMFSInsert + 1);

// The front sketch's notation edit session, or none.
MFS_EditContext* FrontEditSession() {
  return gFrontmostSketch && gFrontmostSketch->editSession ? MFS_Edit_FromHandle(gFrontmostSketch->editSession) : nullptr;
}

}  // namespace

bool CMainFrame::OnCommand(int32_t id) {
  // The result tells whether the command was taken. These ranges are tested first and never reach
  // the document; every other id is offered to the front document before the switch. A command
  // that needs a view or document returns false when there is none.
  if (id >= kID_FirstOverbar && id < kID_FirstMFSInsert) {
    OnMFSOverbar(id);
    return true;
  }
  if (id >= kID_FirstMFSInsert && id <= kID_LastMFSInsert) {
    OnMFSInsertButton(id);
    return true;
  }
  if (id >= kID_FirstSwatch && id < kID_FirstSwatch + kOSColorTableSize) {
    OnColorSwatch(id);
    return true;
  }
  if (id >= kID_FirstHelpItem && id < kID_FirstHelpItem + kHelpItemLimit) {
    MainFrm_OnHelpItem(id - kID_FirstHelpItem);
    return true;
  }
  CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
  // The active document's commands come before the frame's own.
  if (document && document->OnCmdMsg(static_cast<uint32_t>(id))) return true;
  CFGXView* view = document ? document->GetCurrentView() : nullptr;
  switch (id) {
    case kID_ColorButton: OnColorButton(); return true;
    case kID_ViewBackspace:
      if (view) view->OnBackspaceCommand();
      return view != nullptr;
    case kID_EditClear:
      if (view) view->OnEditClear();
      return view != nullptr;
    case kID_EditNotationInSketch:
      if (document) document->OnEditNotationInSketch();
      return document != nullptr;
    case kID_EditUndo:
      // Counts as handled even if there was nothing to undo; the beep is the answer then.
      if (!theApp || !theApp->m_appCommands.ExecuteAppCommand(kUndoAppCommand)) OS_Beep();
      return true;
    case kID_AppAbout:
      if (theApp) theApp->OnAppAbout();
      return theApp != nullptr;
    case kID_FileNew:
      if (theApp) theApp->OnFileNew();
      return theApp != nullptr;
    case kID_FileOpen:
      if (theApp && theApp->DocManager()) theApp->DocManager()->OnFileOpen();
      return theApp != nullptr;
    case kID_FileSave:
      if (document) document->DoFileSave();
      return document != nullptr;
    case kID_FileSaveAs:
    case kID_DocSaveAs:
      if (document) document->OnFileSaveAs();
      return document != nullptr;
    case kID_SaveAsWebPage:
      if (document) document->OnSaveAsWebPage();
      return document != nullptr;
    case kID_FilePrint:
      if (view) view->OnFilePrint();
      return view != nullptr;
    case kID_FilePrintPreview:
      if (view) view->OnFilePrintPreview();
      return view != nullptr;
    case kID_FilePrintSetup:
      if (theApp) theApp->OnFilePrintSetup();
      return theApp != nullptr;
    case kID_SymbolPalette: OnSymbolPalette(); return true;
    case kID_Preferences: OnPreferences(); return true;
    case kID_ToggleNotationPalette: OnToggleNotationPalette(); return true;
    case kID_NotationTestWindow: OnNotationTestWindow(); return true;
    case kID_EditRedo: OnEditRedo(); return true;
    case kID_Help:
    case kID_HelpIndex:
    case kID_HelpFinder: OnHelp(); return true;
    default: return false;
  }
}

QString CMainFrame::GetMessageString(int32_t id) const {
  if (id >= kFirstTransformItem && id <= kLastTransformItem) return StringEntry(4, 139, kPromptUnits);
  if (id >= kFirstCommandItem && id <= kLastCommandItem) {
    // The offset from the first command item is the slot: 0x9005 is slot 5. The slot then gives
    // the command whose number is also its entry in the prompt table. An empty slot or a missing
    // entry gives no prompt.
    const auto slot = static_cast<uint16_t>(id - kFirstCommandItem);
    if (slot >= UIC_GetAvailableCommandCount()) return {};
    const int32_t command = UIC_GetAvailableCommandID(slot);
    return command >= 0 && TableHasEntry(4, command) ? StringEntry(4, command, kPromptUnits) : QString();
  }
  // Covers 0xB000 to 0xB03F, 64 ids that share one prompt. The range begins right after the
  // command items, which end at 0xAFFF.
  if (id >= 0xB000 && id <= kLastHelpPrompt) return StringEntry(kHelpTitleTable, 1, kPromptUnits);
  if (id >= kFirstToolMenuItem && id <= kLastToolMenuItem) {
    // The three commands of the custom-tool menu have their own prompts; every tool one.
    const int32_t offset = id - kFirstToolMenuItem;
    return Win_LoadResourceString(offset < kIDS_ChooseToolPrompt - kIDS_NewToolPrompt ? kIDS_NewToolPrompt + offset
                                                                                        : kIDS_ChooseToolPrompt);
  }
  return {};
}

bool CMainFrame::OnAppCommand(int qtKey) {
  if (!theApp) return false;
  const int32_t command = theApp->m_appCommands.TranslateAppCommand(qtKey);
  if (command < 0) return false;
  // Nothing is run while a nested event loop is active. The key still counts as used: a known
  // command that cannot run beeps and returns true, and only an unknown key returns false.
  const bool ran = CFGXApp::IsOutsideNestedPumpNow() && theApp->m_appCommands.ExecuteAppCommand(command);
  if (!ran) OS_Beep();
  return true;
}

bool CMainFrame::OnHelpInfo(bool onMenuItem) {
  if (!onMenuItem) return false;
  URL_OpenStringTableURL(kMenusHelpURL);
  return true;
}

void CMainFrame::OnPreferences() {
  // As from the menu: the front sketch's own preferences are offered and kept.
  ActiveFrontmostSketch front;
  UIC_Preferences_actionProc(ShiftDown() ? 1 : 0);
}

void CMainFrame::OnEditRedo() {
  if (!theApp || !theApp->m_appCommands.ExecuteAppCommand(kRedoAppCommand)) OS_Beep();
}

void CMainFrame::OnHelp() { URL_OpenStringTableURL(kHelpURL); }

void CMainFrame::OnColorSwatch(int32_t id) {
  if (!gFrontmostSketch) return;
  // The id indexes the colour table directly, so it has to lie in the swatch range. OnCommand has
  // checked that before calling.
  const OS_Color color = OS_GetColorMenuColors()[id - kID_FirstSwatch];
  Sketch_MFS_ApplyColor(color, UIC_GetCurrentStyleCommandBase());
}

void CMainFrame::OnMFSOverbar(int32_t id) {
  if (!FrontEditSession()) {
    Porvane_Assert(false, 1, "CMainFrame::OnMFSOverbar called with no active edit session");
    return;
  }
  OnMFSStyleButton(id);
}

void CMainFrame::OnMFSStyleButton(int32_t id) {
  // The overbar kinds 2 to 5 of 32800 to 32803.
  ActiveSketch active(gFrontmostSketch);
  // Item 32802 gives 32802 - 32800 + 2 = 4, the value that UpdateCommandUI compares when it checks
  // the items.
  Sketch_MFS_ToggleAttribute(kMFSStyle_Overline, static_cast<int16_t>(id - kID_FirstOverbar + 2), ShiftDown() ? 1 : 0);
}

void CMainFrame::OnMFSInsertButton(int32_t id) {
  MFS_EditContext* session = FrontEditSession();
  if (!session) {
    Porvane_Assert(false, 1, "CMainFrame::OnMFSInsertButton called with no active edit session");
    return;
  }
  // Tested before the id is used as an index into kInsertCodes. The command 32806, for instance,
  // has offset 2 and sends code 104.
  if (id < kID_FirstMFSInsert || id > kID_LastMFSInsert) {
    Porvane_Assert(false, 1, "CMfsTest::HandleCommand got an unknown command.");
    return;
  }
  ActiveSketch active(gFrontmostSketch);
  MFS_Edit_HandleSpecialKey(session, kInsertCodes[id - kID_FirstMFSInsert], ShiftDown() ? 1 : 0);
}

// The cast relies on OnNotationTestWindow, which stores nothing but a CMfsWnd in this member.
CMfsWnd* CMainFrame::NotationTestWindow() const { return static_cast<CMfsWnd*>(m_pMfsWnd.data()); }

void CMainFrame::OnNotationTestWindow() {
  if (!m_pMfsWnd) {
    CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
    CFGXView* view = document ? document->GetCurrentView() : nullptr;
    if (!view) return;
    auto window = std::make_unique<CMfsWnd>();
    // If this fails, the unique_ptr deletes the window. Ownership is given up only after the
    // window has its parent.
    if (!window->Create(view->viewport(), QRect(10, 10, 200, 100))) return;
    m_pMfsWnd = window.release();  // the view owns it from here on
  }
  m_pMfsWnd->show();
}

void CMainFrame::OnSymbolPalette() {
  QPoint at = QCursor::pos();
  if (m_wndMfsEditBar && m_wndMfsEditBar->isVisible()) {
    const QWidget* button = m_wndMfsEditBar->SymbolButton();
    at = button->mapToGlobal(QPoint(0, button->height()));
  }
  CSymbolPopup popup(this);
  // The pop-up runs until the user has chosen or dismissed it. A negative code means nothing was
  // chosen.
  const int32_t code = popup.Track(at);
  if (code < 0) return;
  MFS_EditContext* session = FrontEditSession();
  if (!session) return;  // the session ended while the pop-up was open
  ActiveSketch active(gFrontmostSketch);
  MFS_Edit_HandleSpecialKey(session, code + kNotationSymbolInsert, ShiftDown() ? 1 : 0);
}

void CMainFrame::OnColorButton() {
  QMenu* menu = MenuSet_GetColorMenu();
  if (!menu) return;
  QPoint at = QCursor::pos();
  if (m_wndFormatBar && m_wndFormatBar->isVisible()) {
    const QWidget* button = m_wndFormatBar->ColorButton();
    at = button->mapToGlobal(QPoint(0, button->height()));
  }
  MenuSet_RefreshSwatchIcons(menu);
  // The colour of the selection's text is checked; without one the menu's colour becomes
  // the text colour new text gets.
  if (gFrontmostSketch) {
    ActiveSketch active(gFrontmostSketch);
    MFS_Style common{};
    OS_Color shown = 0;
    // Text in several styles may have no common colour, and then no swatch is checked, old marks
    // included.
    const bool hasColor = Sketch_MFS_CommonStyle(&common) && OS_GetStyleColor(&common, &shown);
    const OS_Color* colours = OS_GetColorMenuColors();
    for (QAction* item : menu->actions()) {
      const int32_t id = ActionId(item);
      if (id < kID_FirstSwatch || id >= kID_FirstSwatch + kOSColorTableSize) continue;
      item->setCheckable(true);
      item->setChecked(hasColor && OS_ColorsEqual(colours[id - kID_FirstSwatch], shown));
    }
  }
  // The choice is taken here, not sent as a command of its own.
  std::vector<std::unique_ptr<QSignalBlocker>> quiet;
  // While blocked, the actions send no triggered signal, so a chosen swatch is not carried out a
  // second time through its own handler. The signals are restored as soon as the menu has closed.
  for (QAction* item : menu->actions()) quiet.push_back(std::make_unique<QSignalBlocker>(item));
  QAction* chosen = Port_ExecMenu(menu, at);
  quiet.clear();
  // The front sketch is tested again because it may have gone while the menu was open.
  if (!chosen || !gFrontmostSketch) return;
  const int32_t id = ActionId(chosen);
  OS_Color color = 0;
  bool have = false;
  if (id >= kID_FirstSwatch && id < kID_FirstSwatch + kOSColorTableSize) {
    have = FormatBar_TableColor(id - kID_FirstSwatch, &color);
  } else {
    // Any item outside the swatches leads to the colour chooser, and cancelling it changes
    // nothing.
    have = ChooseTextColorFromMenu(this, &color) != 0;
  }
  if (!have) return;
  ActiveSketch active(gFrontmostSketch);
  MFS_Style style{};
  OS_SetStyleColor(color, &style);
  Sketch_MFS_ApplyStyle(&style, 0, ShiftDown() ? 1 : 0);
}

void CMainFrame::OnToggleNotationPalette() {
  if (!m_wndMfsEditBar) return;
  const bool show = !m_wndMfsEditBar->isVisible();
  m_bNotationPaletteWanted = show;
  m_wndMfsEditBar->m_bVisible = show;
  if (show) {
    // Beside the format bar: in its area when it is docked, below it when it floats.
    if (m_wndFormatBar && m_wndFormatBar->isFloating()) {
      const QRect format = m_wndFormatBar->frameGeometry();
      // The bar is first added to the frame's layout and then made a window of its own. Changing
      // the window flags hides the widget, so the setVisible at the end is needed to bring it
      // back.
      addToolBar(Qt::BottomToolBarArea, m_wndMfsEditBar);
      m_wndMfsEditBar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
      // bottom() is the last row inside the rectangle: a format bar at 100 with a height of 40
      // ends at 139, so the palette starts at 141 and one row stays free.
      m_wndMfsEditBar->move(format.left(), format.bottom() + 2);
    } else {
      addToolBar(m_wndFormatBar ? toolBarArea(m_wndFormatBar) : Qt::BottomToolBarArea, m_wndMfsEditBar);
    }
    // The palette must not take the keyboard from the text being edited when it appears.
    m_wndMfsEditBar->setAttribute(Qt::WA_ShowWithoutActivating, true);
  }
  m_wndMfsEditBar->setVisible(show);
}

// ---- clipboard

void CMainFrame::OnDrawClipboard() { MainFrm_RefreshPasteAvailability(); }

void CMainFrame::RefreshPasteWithoutViewer() {
  if (!m_bInClipboardChain) MainFrm_RefreshPasteAvailability();
}

// ---- dropped files

void CMainFrame::RegisterDropTarget() {
  setAcceptDrops(true);
  m_bDropTargetRegistered = true;
}

namespace {
QStringList DroppedDocumentFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  const QString patterns = Win_LoadResourceString(kIDS_DocumentFilePatterns);
  // Links that are not local files and files of other types are dropped silently; the rest keep
  // the order in which they came.
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (Win_MatchFileFilter(path, patterns)) files << path;
  }
  return files;
}
}  // namespace

bool CMainFrame::DropIsAcceptable(const QMimeData* data) const {
  // A disabled frame or an open modal dialog refuses every drop. Otherwise one document among the
  // dropped files is enough.
  if (!isEnabled() || QApplication::activeModalWidget()) return false;
  return !DroppedDocumentFiles(data).isEmpty();
}

bool CMainFrame::DropFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  activateWindow();
  for (const QString& path : DroppedDocumentFiles(data))
    if (theApp) theApp->OpenDocumentFile(path);
  // True whenever the drop held URLs, even if none was a document or one of them did not open.
  return true;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (DropIsAcceptable(event->mimeData())) {
    // Reported as a copy whatever the source proposed, so a program offering a move does not
    // remove its files afterwards.
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
  // Tested again on each move, as a dialog can open while the drag is over the frame.
  if (DropIsAcceptable(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void CMainFrame::dropEvent(QDropEvent* event) {
  if (DropFiles(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}
