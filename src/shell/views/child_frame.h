// CChildFrame: the window of a document inside the main window's MDI area. It holds one
// CFgxSplitter with the document's view and its page tabs, routes its close box to the
// core's close command, builds its title from the document's title, its window number and
// the current page, remembers whether documents open maximised, and keeps the book's window
// size in step with its own.
//
// CFgxSplitter: the pane of the frame's view and the page tabs, which sit at the left end
// of the view's horizontal scroll-bar row. One view per frame: the dynamic split is never
// reached here.
#pragma once

#include <QMdiSubWindow>
#include <QWidget>

class CFGXAppDoc;
class CFGXView;
class QTabBar;

// System commands of a frame.
constexpr int32_t kSC_NEXTWINDOW = 0xF040;
constexpr int32_t kSC_PREVWINDOW = 0xF050;
constexpr int32_t kSC_CLOSE = 0xF060;

class CFgxSplitter : public QWidget {
  Q_OBJECT

 public:
  // The width of the divider between the tabs and the scroll bar, and of the collapsed tab
  // area that is only the divider.
  static constexpr int32_t kDividerWidth = 7;

  explicit CFgxSplitter(QWidget* parent = nullptr);

  // The splitter that holds the view, or none.
  static CFgxSplitter* SplitterOf(const QWidget* view);
  // Puts the view in the pane; its horizontal bar row gets the tab area.
  void SetView(CFGXView* view);
  CFGXView* View() const { return m_pView; }

  // Page-tab services. A tab shows "&" in the page name as itself.
  void AddPageTab(const QString& text);
  // Gives the tab new text; a shown tab area widens or narrows to its tabs again.
  void SetPageTabText(int32_t index, const QString& text);
  void DeleteAllTabs();
  // Selects the tab (none for -1) without switching the page.
  void SelectTab(int32_t index);
  // Shows the tab area as wide as its tabs (within the pane), or collapses it to the divider.
  void ShowPageTabs(bool show);
  // (Re)makes the tab font from the status-bar font and the scroll-bar height; the row of
  // the horizontal scroll bar grows to the tabs' height.
  void SetTabFont();
  // Places the tab area and its divider at the left of the scroll-bar row: none while the
  // book has fewer than two pages, and never so wide that less than 50 pixels of bar remain.
  void RecalcLayout();
  QTabBar* TabBar() const { return m_pTabBar; }
  // The tab's text as it was given.
  QString TabText(int32_t index) const;
  int32_t TabWidth() const { return m_tabWidth; }
  bool TrackingTabs() const { return m_bTrackingTabs; }

  // The divider's drag, x in the splitter's coordinates: the area follows the mouse (at
  // least 7, and 20 short of the pane's width); a release below half of what the first tab
  // needs collapses it, a release below that need widens it to the need.
  void OnLButtonDown(int32_t x);
  void OnMouseMove(int32_t x);
  void OnLButtonUp();

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnTabSelChange(int index);
  // The width of the pane (column 0).
  int32_t PaneWidth() const;
  // The view's horizontal scroll bar gets the row height.
  void ApplyRowHeight();
  // The right edge of the tab, with the first tab's left edge at 0.
  int32_t TabRight(int32_t index) const;

  CFGXView* m_pView = nullptr;
  QWidget* m_pTabArea;  // the tab bar and the divider, in the view's bar row
  QTabBar* m_pTabBar;
  QWidget* m_pDivider;
  int32_t m_tabWidth = kDividerWidth;
  int32_t m_rowHeight = 0;  // the scroll-bar row, as tall as the tabs need
  bool m_bTrackingTabs = false;
  bool m_bFilling = false;
};

class QMdiArea;
class QMenu;

class CChildFrame : public QMdiSubWindow {
  Q_OBJECT

 public:
  // A frame for the document with a splitter and one view in it.
  explicit CChildFrame(CFGXAppDoc* document, QWidget* parent = nullptr);
  ~CChildFrame() override;

  // The frame that holds the widget, or none.
  static CChildFrame* FrameOf(const QWidget* widget);

  CFGXAppDoc* GetActiveDocument() const { return m_pDocument; }
  CFGXView* GetView() const;
  CFgxSplitter& Splitter() { return *m_wndSplitter; }
  // The document is going away first.
  void DetachDocument() { m_pDocument = nullptr; }

  // The framework's count of this document's frames: 0 for a lone frame, else 1, 2, ...
  int32_t WindowNumber() const;
  QString BuildTitle() const;
  void UpdateTitle();
  // The client size less the scroll bars, in sketch units, becomes the book's window size
  // (limited to the 16-bit range).
  void UpdateBookWindowSize();
  // Shows the frame maximised when documents open maximised and no frame, or a maximised
  // one, is active; otherwise as it is, within the document area.
  void ActivateFrame();
  // The Window menu's arrangements. Both leave every frame restored, inside the document
  // area and large enough to work in; later documents open restored.
  static void CascadeFrames(QMdiArea* area);
  static void TileFrames(QMdiArea* area);
  // Lists the open windows at the end of the Window menu, below a separator, in the order
  // they were opened: numbered, the front one checked; choosing one brings that window to
  // the front (restored when it was minimised). The list of an earlier opening goes first.
  static void ListFramesInMenu(QMenu* menu, QMdiArea* area);

  // A system command of the frame's window menu.
  void OnSysCommand(int32_t command);
  void OnMDIActivate(bool activate);
  // Closes the frame as the close command does (the document closes with its last frame).
  void CloseByCommand();
  // Removes the frame without asking (the document is closing).
  void DestroyFrame();

  // The view has sized the frame to the book's stored window size once.
  bool SizedToBook() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  CFGXAppDoc* m_pDocument;
  CFgxSplitter* m_wndSplitter;
  bool m_bDestroying = false;

  // Moves and shrinks a restored frame into the document area.
  void KeepInArea();
};
