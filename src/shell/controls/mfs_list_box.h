// Lists whose rows a subclass draws: COwnerDrawListBox draws each row's background, selection
// and focus and leaves the content, the row's size and the cursor to its subclass;
// CMFSListBox's rows are notation expressions of different sizes, measured once when the list
// is filled (the remote document browser's item list derives from it).
//
// The rows hold no data of their own: a fill makes count empty rows and remembers the size
// each one was measured at; painting asks the subclass to draw row n into its rectangle. The
// arrows, Home and End move the selection; a change of the selection by the user and a double
// click reach the template window's OnCommand as a list box's notifications.
#pragma once

#include <QListView>

#include <array>
#include <cstdint>
#include <vector>

#include "port/front_end/owner_drawn_item.h"

struct INT_Rect;
struct MFSDrawContext;
class OwnerDrawRows;

class COwnerDrawListBox : public QListView {
 public:
  explicit COwnerDrawListBox(QWidget* parent = nullptr);
  ~COwnerDrawListBox() override;

  // Takes the place of the template control (see Win_ReplaceControl).
  bool AttachDlgItem(QWidget* control);

  // Empties the list, makes count rows, each measured through MeasureItem, and selects row 0.
  virtual void Fill(int32_t count);
  // One row's content; nothing here.
  virtual void DrawItemContent(const Win_DrawItem& item);
  // One row's size; 100 by 12 here.
  virtual void GetItemSize(Win_MeasureItem& item);
  // Sets a cursor of the subclass's choice over the list and answers true, or answers false
  // (the list's own cursor then stays); false here.
  virtual bool GetItemCursor(int32_t hitTest, int32_t mouseMessage);

  // The row's background (the highlight when selected), its focus rectangle, then its content.
  virtual void DrawItem(const Win_DrawItem& item);
  virtual void MeasureItem(Win_MeasureItem& item);

  int32_t Count() const;
  // The selected row, -1 when none.
  int32_t CurrentSelection() const;
  void SetCurrentSelection(int32_t row);
  // The size row n was measured at.
  QSize RowSize(int32_t row) const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  OwnerDrawRows* m_rows;
  bool m_filling = false;
};

class CMFSListBox : public COwnerDrawListBox {
 public:
  using COwnerDrawListBox::COwnerDrawListBox;

  // Measures every expression once (MeasureExpression), then fills.
  void Fill(int32_t count) override;
  // The expression inside the row inset by 2.
  void DrawItemContent(const Win_DrawItem& item) override;
  // The measured size + 2 each way.
  void GetItemSize(Win_MeasureItem& item) override;

  // The subclass's expressions: drawn into the rectangle, and measured (width, height).
  virtual void DrawExpression(MFSDrawContext* context, int32_t index, const INT_Rect& rect) = 0;
  virtual void MeasureExpression(MFSDrawContext* context, int32_t index, std::array<int16_t, 2>& size) = 0;

  const std::vector<std::array<int16_t, 2>>& ItemSizes() const { return m_itemSizes; }

 private:
  std::vector<std::array<int16_t, 2>> m_itemSizes;
};
