// CFgxPreview: the print preview of a sketch view. Its tool bar is built from template 237
// (print, next and previous page and zoom in and out as pictures, the scale field, close,
// Print Large Plots and Fit To Page); the pages themselves are the view's print loop drawn into a
// QPrintPreviewWidget. The preview keeps the page count of the sketch's print layout, the
// zoom state (0 out, 1 middle, 2 in) and the first page shown; zoomed out it shows two pages
// side by side when there are several, and its own scroll bar steps through them.
//
// While a preview exists the application's print-preview flag is set (no idle work, the
// main frame's close box does not quit); the flag's earlier value comes back at the close.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "porvane/geometry/int_rect.h"
#include "shell/views/fgx_view.h"

class QCheckBox;
class QGraphicsView;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;
class QScrollBar;
class Win_TemplateDialog;

// The ids of the preview bar's controls.
constexpr int32_t kID_PreviewClose = 58112;
constexpr int32_t kID_PreviewNext = 58114;
constexpr int32_t kID_PreviewPrev = 58115;
constexpr int32_t kID_PreviewPrint = 58116;
constexpr int32_t kID_PreviewZoomIn = 58117;
constexpr int32_t kID_PreviewZoomOut = 58118;
constexpr int32_t kID_PreviewFitToPage = 58119;
constexpr int32_t kID_PreviewScale = 1252;
constexpr int32_t kID_PreviewLargePlots = 1261;

// Scales the field accepts, in percent.
constexpr int32_t kPreviewMinScale = 1;
constexpr int32_t kPreviewMaxScale = 5000;
constexpr int32_t kPreviewDefaultScale = 100;

class CFgxPreview : public QWidget {
  Q_OBJECT

 public:
  // Begins the view's print job for the preview and shows its pages.
  CFgxPreview(CFGXView* view, const CPrintInfo& info, int32_t barTemplate, QWidget* parent);
  ~CFgxPreview() override;
  CFgxPreview(const CFgxPreview&) = delete;
  CFgxPreview& operator=(const CFgxPreview&) = delete;

  // n pages (0: the front sketch's count under the view's page setup); the pages shown and
  // the scroll bar follow.
  void UpdatePageCount(int32_t n);
  int32_t PageCount() const { return m_nPages; }
  int32_t PagesShown() const;
  int32_t ZoomState() const { return m_nZoomState; }
  int32_t CurrentPage() const { return m_nCurrentPage; }
  bool ExtentsDiffer() const { return m_bExtentsDiffer; }

  // The bar's commands; what a control of the bar reports comes here.
  bool OnCommand(int32_t id, int32_t code);
  void OnZoomIn();
  void OnZoomOut();
  // A left click on a page: out, middle, in, and out again.
  void OnPageClick();
  // The same for a click at the point of the pages' viewport: the page clicked becomes the
  // one shown, and the place clicked comes to the middle of the view. Beside the pages,
  // nothing.
  void OnPageClickAt(const QPoint& at);
  void OnFitToPage();
  void OnScaleChanged();
  void OnLargePlots();
  void OnNextPage();
  void OnPrevPage();
  // The scroll bar of the zoomed-out state moved to the page.
  void OnVScroll(int32_t page);
  // Closes the preview (and, for Print, prints afterwards).
  void OnPreviewClose();
  void OnPreviewPrint();

  Win_TemplateDialog* Bar() const { return m_pBar; }
  QPrintPreviewWidget* Pages() const { return m_pPages; }
  QScrollBar* PageScrollBar() const { return m_pScrollBar; }
  QLineEdit* ScaleField() const;
  QCheckBox* LargePlotsBox() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnActivateView();
  void PaintPages(QPrinter* printer);
  void ShowPages();
  void UpdateScrollBar();
  void UpdateButtons();
  void ShowScale();
  void Redraw();
  void End();
  Sketch* FrontSketch() const;
  // The view in which the pages lie.
  QGraphicsView* PageView() const;
  // The first page that still fills the pages shown.
  int32_t LastStartPage() const;

  QPointer<CFGXView> m_pView;
  CPrintInfo m_info;
  Win_TemplateDialog* m_pBar = nullptr;
  QPrintPreviewWidget* m_pPages = nullptr;
  QScrollBar* m_pScrollBar = nullptr;
  int32_t m_savedInPrintPreview = 0;
  INT_Rect m_extents[2] = {};  // the print extents without and with large plots
  bool m_bExtentsDiffer = false;
  int32_t m_nZoomState = 0;
  int32_t m_nCurrentPage = 1;
  int32_t m_nPages = 1;
  bool m_bSettingScale = false;  // the field is being written by the preview itself
  bool m_bEnded = false;
  // Per page: the scale at which it was last laid out (0: not yet).
  std::vector<double> m_pageScales;
};
