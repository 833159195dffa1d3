// CMfsTest, the developers' notation test dialog: one notation expression edited in a
// session of the core's notation editor, shown either as notation or as the diagram of its
// node tree with one node highlighted. It is opened on an expression, on a node of one (the
// whole expression is edited and the node highlighted), or on nothing (the selected
// caption's notation, else a sample).
//
// The dialog never edits a tree it was handed: a caption, a running session or a reader
// that is still building the tree keeps its own, and the dialog edits a copy of it.
#pragma once

#include <QString>

#include "mfs/mfs_context.h"
#include "mfs/mfs_edit.h"
#include "port/render/drawing_window.h"
#include "shell/dialogs/fgx_dialog.h"

// Template 206.
constexpr int32_t kIDD_MfsTest = 206;
constexpr int32_t kIDC_MfsTestExpression = 1225;
constexpr int32_t kIDC_MfsTestOwnerDrawn = 1226;
constexpr int32_t kIDC_MfsTestGobble = 1227;
constexpr int32_t kIDC_MfsTestGraph = 1228;
constexpr int32_t kIDC_MfsTestLeft = 1229;
constexpr int32_t kIDC_MfsTestRight = 1230;
constexpr int32_t kIDC_MfsTestRender = 1231;
constexpr int32_t kIDC_MfsTestRange = 1232;
constexpr int32_t kIDC_MfsTestLeftUp = 1233;
constexpr int32_t kIDC_MfsTestLeftDown = 1234;
constexpr int32_t kIDC_MfsTestRightUp = 1235;
constexpr int32_t kIDC_MfsTestRightDown = 1236;
constexpr int32_t kIDC_MfsTestArea = 1238;
// Commands the dialog answers while it is open.
constexpr int32_t kID_MfsTestFraction = 32804;
constexpr int32_t kID_MfsTestItalic = 32791;
constexpr int32_t kID_MfsTestPlainWeight = 1248;

class CMfsTest : public CFGXDialog {
 public:
  // On a copy of the expression (a root).
  CMfsTest(MemRef root, QWidget* parent);
  // On nothing: the selected caption's notation or a sample.
  explicit CMfsTest(QWidget* parent);
  // On a copy of the whole expression the node belongs to, the node highlighted; the
  // message is kept with the dialog.
  CMfsTest(MemRef node, const char16_t* message, QWidget* parent);
  ~CMfsTest() override;

  bool OnCommand(int32_t id, int32_t code) override;

  // The redraw after every command: white, then the expression (the dialog's range made the
  // session's selection) or the diagram.
  void Redraw();

  MFS_EditContext* Session() const { return m_pSession; }
  // The edited copy's node that stands for the one the dialog was opened on, or none.
  MemRef HighlightedNode() const { return m_node; }
  bool InExpressionMode() const { return m_bExpressionMode; }
  int32_t RangeLeft() const { return m_selLeft; }
  int32_t RangeRight() const { return m_selRight; }
  const QString& Message() const { return m_message; }
  // What the drawing area shows.
  const QImage& AreaImage() const { return m_drawWnd.offWorld; }
  QWidget* Area() const;

  // The integer an edit holds: a leading signed number, 0 for anything else.
  static int32_t ParseRangeValue(const QString& text);

 protected:
  bool OnInitDialog() override;
  void StopIdleTimer() override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeExpression(MemRef root, MemRef node);
  static void ResetStyle(MFS_Style* style);
  void FitAreaImage();
  // The session's keys while the drawing area has the focus: true when taken.
  bool HandleAreaKey(QKeyEvent* key);
  void SetRangeEdit(int32_t id, int32_t value);
  int32_t RangeEdit(int32_t id) const;
  // The press point in the drawing area's coordinates, or false outside it.
  bool AreaPoint(const QPoint& dialogPoint, INT_Point* point) const;

  bool m_bExpressionMode = true;
  int32_t m_selLeft = 0;
  int32_t m_selRight = 0;
  MFS_EditContext* m_pSession = nullptr;
  OS_DrawingWindow m_drawWnd;
  MFSDrawContext m_context{};
  MemRef m_root = kNullMemRef;  // the dialog's own copy until the session takes it
  MemRef m_node = kNullMemRef;
  QString m_message;
  INT_Rect m_area{};
  MFS_EditTrackerHead* m_pTracker = nullptr;
  bool m_hooked = false;
};

// Makes the dialog (install) or nothing (not install) the one that inspects a notation
// template that failed to read.
void MfsTest_RegisterMaker(bool install);
