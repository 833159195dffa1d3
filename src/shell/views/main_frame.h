// CMainFrame: the program's main window. Its central widget is the MDI area that holds the
// documents' child frames; around it sit the bars (the tool bar, the status bar with its one
// pane, the text format bar, the motion controller, the notation palette and the script
// view). It installs the default toolbox for its lifetime, follows the clipboard so that the
// paste commands know what it holds, keeps the core animating while one of its menus is
// open, and opens the document files dropped on it.
//
// Creation is two steps, as for every frame: the constructor builds nothing that can fail,
// LoadFrame runs the creation steps and fails the frame when one of them fails.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "porvane/memory/gmem.h"
#include "porvane/os/os_ticks.h"
#include "port/front_end/front_end_app.h"

class CFGXDialog;
class CFormatBar;
class CMfsEditBar;
class CMfsWnd;
class CMotionBar;
class CScriptView;
class QMdiArea;
class QAction;
class QMenu;
class QMenuBar;
class QKeyEvent;
class QMimeData;
struct Listener;

// Menu item ids the frame knows.
constexpr int32_t kID_ColorButton = 32792;
constexpr int32_t kID_FirstOverbar = 32800;  // to 32803
constexpr int32_t kID_FirstMFSInsert = 32804;  // to 32815
constexpr int32_t kID_LastMFSInsert = 32815;
constexpr int32_t kID_SymbolPalette = 32819;
constexpr int32_t kID_Preferences = 32858;
constexpr int32_t kID_FirstSwatch = 32859;  // to 32874
constexpr int32_t kID_NotationTestWindow = 33904;
constexpr int32_t kID_EditNotationInDialog = 33907;
constexpr int32_t kID_TestDialog = 32784;
constexpr int32_t kID_EditNotationInSketch = 33908;
constexpr int32_t kID_ToggleNotationPalette = 33910;
constexpr int32_t kID_FirstHelpItem = 45056;
constexpr int32_t kHelpItemLimit = 64;
constexpr int32_t kID_EditRedo = 57644;
constexpr int32_t kID_Help = 57670;
constexpr int32_t kID_HelpIndex = 57667;
constexpr int32_t kID_HelpFinder = 57671;
// Commands of the frame's accelerator table that other windows carry out.
constexpr int32_t kID_ViewBackspace = 33911;
constexpr int32_t kID_ContextHelp = 57669;
constexpr int32_t kID_EditClear = 57632;
constexpr int32_t kID_EditUndo = 57643;
constexpr int32_t kID_AppAbout = 57664;
constexpr int32_t kID_FileNew = 57600;
constexpr int32_t kID_FileOpen = 57601;
constexpr int32_t kID_FileSave = 57603;
constexpr int32_t kID_FileSaveAs = 57604;
constexpr int32_t kID_FilePrintSetup = 57606;
constexpr int32_t kID_FilePrint = 57607;
constexpr int32_t kID_FilePrintPreview = 57609;
constexpr int32_t kID_DocSaveAs = 33901;
constexpr int32_t kID_SaveAsWebPage = 33903;
constexpr int32_t kID_NextPane = 57680;
constexpr int32_t kID_PrevPane = 57681;
constexpr int32_t kID_StopAllMotions = 32847;
constexpr int32_t kID_Bold = 32882;
constexpr int32_t kID_Underline = 32883;
constexpr int32_t kID_Italic = 32884;
constexpr int32_t kID_IncreaseSize = 32892;
constexpr int32_t kID_DecreaseSize = 32893;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;

  // The application's main window, or none.
  static CMainFrame* GetMainFrame();

  // Runs the creation steps once; false when the frame could not be created.
  bool LoadFrame();
  // The creation steps: 0, or -1 when one failed (after its trace line).
  int OnCreate();
  bool IsCreated() const { return m_bCreated; }

  QMdiArea* MdiArea() const { return m_pMdiArea; }
  // The bar, or none while it does not exist (the tool bar comes with its own window).
  QWidget* Bar(Win_Bar bar) const;
  CFormatBar* FormatBar() const { return m_wndFormatBar; }
  CMfsEditBar* NotationPalette() const { return m_wndMfsEditBar; }
  CMotionBar* MotionBar() const { return m_wndMotionBar; }
  CScriptView* ScriptView() const { return m_wndScriptView; }
  MemRef DefaultToolbox() const { return m_defaultToolbox; }

  // Once the frame is created, the text of the status bar's pane ("" clears it).
  void SetStatusText(const QString& text);

  // Timer 1 (the housekeeping timer); other ids warn.
  void OnTimer(int id);
  int Timer1Id() const { return m_nTimer1; }
  // The application became active or inactive.
  void OnActivateApp(bool active);
  // The frame was maximised, restored or minimised.
  void OnSize();

  // The menu loop, called as the frame's menus open and close.
  void OnInitMenu(QMenu* menu);
  void OnInitMenuPopup(QMenu* menu);
  // The enabled and checked state of one of the frame's own items (the notation commands).
  void UpdateCommandUI(QAction* action) const;
  void OnEnterMenuLoop();
  void OnExitMenuLoop();
  // The Preferences items show their Shift variant while Shift is down.
  void UpdateShiftMenuText();

  // The system's close command: runs the Quit command (none while print preview is open).
  void OnSysCommand(int32_t command);
  // The close that ends the program once the core asked to quit; whether the frame closed.
  bool CloseForQuit();

  // The key routing of every event the application sees before it is delivered: true when
  // the frame took it.
  bool PreTranslateMessage(QObject* watched, QEvent* event);
  // Whether the object is the frame or inside it.
  bool BelongsToFrame(const QObject* object) const;

  // The frame's own commands (menu items that are not installed commands), and those of
  // its active view that the frame's accelerator table gives: true when carried out.
  bool OnCommand(int32_t id);
  // The colour drop-down of the format bar's colour button.
  void OnColorButton();
  // The status-bar prompt of a menu item; empty when the frame has none for it.
  QString GetMessageString(int32_t id) const;
  // An application key (Open, Save, Undo, Help, ...): false when it is none, so that the
  // key is handled as usual; otherwise it runs or beeps, and is handled.
  bool OnAppCommand(int qtKey);
  // Help asked for with F1: on a menu item, the menus' help page; true when opened.
  bool OnHelpInfo(bool onMenuItem);
  void OnPreferences();
  void OnEditRedo();
  void OnHelp();
  void OnColorSwatch(int32_t id);
  void OnMFSInsertButton(int32_t id);
  // Toggles the overbar kind of 32800-32803 in the edit session.
  void OnMFSOverbar(int32_t id);
  void OnMFSStyleButton(int32_t id);
  // The symbol pop-up under the palette's symbol button; the chosen symbol is inserted.
  void OnSymbolPalette();
  // Shows the notation palette when hidden and hides it when shown.
  void OnToggleNotationPalette();
  // Creates the notation edit window once, in the active document's current view, and shows it.
  void OnNotationTestWindow();
  CMfsWnd* NotationTestWindow() const;
  bool NotationPaletteWanted() const { return m_bNotationPaletteWanted; }

  // The clipboard changed: the paste commands learn what it holds.
  void OnDrawClipboard();
  bool InClipboardViewerChain() const { return m_bInClipboardChain; }
  // The paste commands' refresh for a frame that does not follow the clipboard.
  void RefreshPasteWithoutViewer();

  // The drop target: files are taken while the frame is enabled and one of them matches the
  // document patterns; a drop opens every matching local file in list order.
  void RegisterDropTarget();
  bool DropIsAcceptable(const QMimeData* data) const;
  bool DropFiles(const QMimeData* data);

  // The back-click dialog that registered with the frame, and whether it holds the mouse
  // hook as the active window.
  QPointer<QDialog> m_mostRecentBackClickDlg;  // a CFGXDialog or a CFGXPropSheet
  int32_t m_backClickDlgActive = 0;

  // Tests: the default toolbox comes from this source (none restores the built-in one).
  static void Debug_SetDefaultToolboxSource(MemRef (*source)());
  // Tests: hears every menu command the key routing sends (none stops).
  static void Debug_SetCommandObserver(std::function<void(uint32_t id)> observer);

 protected:
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Follows the opening and closing of the menu (and of the menus under it).
  void WatchMenus(QWidget* menu);
  void OnMenuAboutToShow(QMenu* menu);
  void OnMenuAboutToHide(QMenu* menu);
  void OnDestroy();
  // The key's routing for the widget it goes to; true when taken.
  bool RouteKey(const QKeyEvent* key, const QWidget* target);
  void SendCommand(uint32_t id);

  QMdiArea* m_pMdiArea;
  CMotionBar* m_wndMotionBar = nullptr;
  CFormatBar* m_wndFormatBar = nullptr;
  CMfsEditBar* m_wndMfsEditBar = nullptr;
  bool m_bRegisteredNotationTest = false;
  QPointer<QWidget> m_pMfsWnd;  // the CMfsWnd, a child of the view it was made in, which owns it
  CScriptView* m_wndScriptView = nullptr;
  QWidget* m_pToolBar = nullptr;  // comes with the tool bar's own window
  MemRef m_defaultToolbox = kNullMemRef;
  int m_nTimer1 = 0;
  bool m_bInClipboardChain = false;
  bool m_bCreated = false;
  bool m_bCreationRan = false;
  bool m_bDestroyed = false;
  bool m_bClosingForQuit = false;
  bool m_bDropTargetRegistered = false;
  Listener* m_pRecentFontsListener = nullptr;
  int m_nOpenMenus = 0;
  bool m_bNotationPaletteWanted = false;
  // The key event routed last, and the shortcut override whose press follows.
  struct RoutedKey {
    const QEvent* event = nullptr;
    int type = 0;
    unsigned long long timestamp = 0;
    int key = 0;
    bool taken = false;
  };
  RoutedKey m_lastKey;
  RoutedKey m_overrideKey;
  QPointer<QMenuBar> m_pMenuBar;  // the frame's menu, kept for the help items
};

// Inserts the help items before the help menu's own items.
void MainFrm_AddHelpMenuItems(QWidget* menuBar);
// Developer builds: the Test menu (the notation edit window, the notation test dialog and
// the self-test dialog) before the Help menu, once; nothing otherwise.
void MainFrm_AddTestMenu(QWidget* menuBar);
// Opens the link of help item n.
void MainFrm_OnHelpItem(int32_t item);

// The 20 ms timer that keeps the core animating while a menu is open. The tick proc runs
// with the tick stamped on its timer message; it skips the tick after one that ended more
// than 20 ms after its stamp. Whether this tick did its work.
bool AnimationTimerProc(OS_Tick stamp);
void MainFrm_StartAnimationTimer();
void MainFrm_KillAnimationTimer();
bool MainFrm_IsAnimationTimerRunning();

// The frame's own accelerator table becomes the one every menu-set install starts from.
void MainFrm_InstallFrameAccelerators();
