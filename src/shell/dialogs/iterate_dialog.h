// "Iterate": the dialog in which the user builds an iteration. The mapping table (each
// pre-image with its images, one column per map) is the core's: the core measures it, draws
// its cells and answers the mouse over it, and carries out the menus' and keys' commands.
// The dialog is the window around it: the table's drawing surface, which grows the dialog
// once when the table does not fit; the Display and Structure menu buttons whose menus show
// the core's options; the keys that edit the table; the pointing cursor over cells that can
// be clicked; and the frame and focus tint of each cell. While it is open the user clicks
// images in the sketch (back-clicks).
#pragma once

#include <QWidget>

#include "iterate/iterate_ui.h"
#include "shell/dialogs/fgx_dialog.h"

class CMenuButton;
class CIterateDlg;
class QMenu;

// Control ids of the dialog.
constexpr int32_t kIterateDlg_Table = 1302;
constexpr int32_t kIterateDlg_Prompt = 1298;
constexpr int32_t kIterateDlg_Display = 1300;
constexpr int32_t kIterateDlg_Structure = 1299;
// The menu items' ids: 1000 + the command.
constexpr int32_t kIterateDlg_FirstMenuItem = 1000;
// The cursor picture shown over a cell that a click focuses.
constexpr int32_t kIterateDlg_HoverCursor = 149;

// The table's drawing surface (in the place of control 1302): paints through the dialog and
// passes presses and moves to it.
class CIterateTable : public QWidget {
 public:
  explicit CIterateTable(CIterateDlg* dialog);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  CIterateDlg* m_dialog;
};

class CIterateDlg : public CFGXDialog {
 public:
  explicit CIterateDlg(const Win_DialogRequest& request);
  int32_t SavedPosition(bool store, QPoint* point) override;
  bool OnCommand(int32_t id, int32_t code) override;

  // Grows the dialog, without moving it, by what the table lacks in its surface; true when
  // it had to.
  bool FitTable();
  // Moves the dialog off the front sketch's objects, beside them on the screen, when it
  // opened over them and the screen has room.
  void KeepClearOfTheSketch();
  // A menu or key command for the core, then the exchange with the record.
  virtual void ExecuteCommand(int32_t command);
  // Fills a menu as the Display (kIterateDlg_Display) or Structure menu shows it.
  void FillMenu(QMenu* menu, int32_t buttonId);

  // The table surface's events, in its own coordinates.
  void DrawTable(QPainter* painter);
  void ClickTable(QPoint at);
  // Whether the point lies over a cell that a click focuses.
  bool HoverTable(QPoint at);

  IterateSheet* Record() const { return static_cast<IterateSheet*>(Sheet()); }
  QWidget* Table() const;
  CMenuButton* DisplayButton() const { return m_display; }
  CMenuButton* StructureButton() const { return m_structure; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The command a key gives, or -1.
  static int32_t KeyCommand(const QKeyEvent* key);
  void TrackMenu(int32_t buttonId);
  // Brings the table's measures up to date; its size in pixels.
  QSize MeasureTable();

  // Children of the dialog, which deletes them with it.
  CMenuButton* m_display = nullptr;
  CMenuButton* m_structure = nullptr;
  CIterateTable* m_table = nullptr;
};

// The core's painter of one cell: the cell's face and, for a cell that can be clicked, a
// sunken two-pixel frame (tinted when it has the focus); the notation that the core draws
// next is clipped to the inside. The window is an OS_DrawingWindow.
void IterateDlg_DrawGObjField(void* window, const INT_Rect* rect, int framed, int clipped, int highlighted);
// Called after each cell; nothing to do.
void IterateDlg_EndGObjField(void* window, const INT_Rect* rect, int framed, int clipped, int highlighted);

// Registers the dialog for OS_InvokeDialog.
void IterateDlg_Register();
