// The owner-drawn lists. Row sizes are measured when the list is filled and kept in the row
// model, so painting and scrolling never measure notation again; a row is as wide as the
// list at least, so that the whole line takes a click.
#include "shell/controls/mfs_list_box.h"

#include <QAbstractListModel>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "port/dialogs/dialog_template.h"
#include "port/render/drawing_window.h"
#include "port/text/mfs_gdi.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_mfs.h"

namespace {

// Keeps a view, a row model and a delegate in step, so that a subclass supplies just the sizes and
// the drawing of its rows. Fill asks MeasureItem for each row's size and hands the sizes to the
// model in one reset; the delegate reads them back for layout and passes painting on to DrawItem,
// which ends in DrawItemContent. m_filling is raised while the code itself moves the selection,
// and currentChanged stays quiet meanwhile. The notation list has to measure its expressions
// before it enters the base Fill, which reads those results.
constexpr int32_t kHitClient = 1;         // the cursor is over the client area
constexpr int32_t kMouseMoveMessage = 0x200;

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536 and
// throw the rectangle to the other side.
int16_t Clamp16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); }

// A dotted rectangle just inside the edges, as a list draws its focus.
void DrawFocusRect(QPainter* dc, const QRect& r, const QColor& color) {
  dc->save();
  dc->setBrush(Qt::NoBrush);
  dc->setPen(QPen(color, 0, Qt::DotLine));
  // A one-pixel outline covers one pixel more than the rectangle's width and height, hence the -1:
  // a 100 by 12 row at 0,0 is outlined through pixel 99,11.
  dc->drawRect(r.adjusted(0, 0, -1, -1));
  dc->restore();
}

}  // namespace

// Empty rows with the size each was measured at.
class OwnerDrawRows final : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  // A valid parent is itself a row, and rows have no children in a flat list.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(sizes.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(sizes.size())) return {};
    if (role == Qt::SizeHintRole) return sizes[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) return QString();
    return {};
  }
  // The reset makes the views drop their current row and selection, so a caller that wants a row
  // selected must set it afterwards.
  void Reset(std::vector<QSize> rows) {
    beginResetModel();
    sizes = std::move(rows);
    endResetModel();
  }
  // Indexed by row. Replace it through Reset, or the view goes on with the old row count.
  std::vector<QSize> sizes;
};

namespace {

class OwnerDrawDelegate final : public QStyledItemDelegate {
 public:
  explicit OwnerDrawDelegate(COwnerDrawListBox* list) : QStyledItemDelegate(list), list_(list) {}
  // Translates the view's state flags into owner-draw ones. They are independent bits, so a row
  // can be selected, focused and disabled at once. The save and restore keep one row's font and
  // pens from reaching the next.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    painter->setFont(list_->font());
    Win_DrawItem item;
    item.ctlType = Win_OwnerDrawType::ListBox;
    item.itemId = index.row();
    item.dc = painter;
    item.rect = option.rect;
    if (option.state & QStyle::State_Selected) item.itemState |= kODS_Selected;
    if (option.state & QStyle::State_HasFocus) item.itemState |= kODS_Focus;
    if (!(option.state & QStyle::State_Enabled)) item.itemState |= kODS_Disabled;
    list_->DrawItem(item);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const QSize size = index.data(Qt::SizeHintRole).toSize();
    // With a viewport 200 wide, a row measured at 80 is laid out at 200 and one measured at 300
    // keeps its 300.
    return QSize(std::max(size.width(), list_->viewport()->width()), size.height());
  }

 private:
  COwnerDrawListBox* list_;
};

}  // namespace

COwnerDrawListBox::COwnerDrawListBox(QWidget* parent) : QListView(parent), m_rows(new OwnerDrawRows(this)) {
  // Also creates the selection model that CurrentSelection reads.
  setModel(m_rows);
  setItemDelegate(new OwnerDrawDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Uniform sizes would let the view apply one row's size to all of them.
  setUniformItemSizes(false);
  // A resize lays the rows out again, which asks sizeHint for widths that fit the new viewport.
  setResizeMode(QListView::Adjust);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves arrive only while a button is down and GetItemCursor would not be
  // asked on a plain hover.
  setMouseTracking(true);
  connect(this, &QListView::doubleClicked, this,
          [this] { Win_SendCommand(this, Win_ControlId(this), kWinLBN_DblClk); });
}

COwnerDrawListBox::~COwnerDrawListBox() = default;

bool COwnerDrawListBox::AttachDlgItem(QWidget* control) { return Win_ReplaceControl(control, this); }

// A negative or zero count leaves an empty list with nothing selected.
void COwnerDrawListBox::Fill(int32_t count) {
  m_filling = true;
  std::vector<QSize> sizes;
  sizes.reserve(static_cast<size_t>(std::max(0, count)));
  for (int32_t n = 0; n < count; ++n) {
    Win_MeasureItem item;
    item.ctlType = Win_OwnerDrawType::ListBox;
    item.itemId = n;
    MeasureItem(item);
    sizes.emplace_back(item.itemWidth, item.itemHeight);
  }
  m_rows->Reset(std::move(sizes));
  // Comes after the reset, which would discard it, and while m_filling is still set, so that no
  // selection change is sent.
  if (count > 0) setCurrentIndex(m_rows->index(0));
  m_filling = false;
}

void COwnerDrawListBox::DrawItemContent(const Win_DrawItem&) {}

void COwnerDrawListBox::GetItemSize(Win_MeasureItem& item) {
  item.itemWidth = 100;
  item.itemHeight = 12;
}

bool COwnerDrawListBox::GetItemCursor(int32_t, int32_t) { return false; }

// The order matters: the background fill would erase anything drawn earlier, and the content goes
// over the focus rectangle.
void COwnerDrawListBox::DrawItem(const Win_DrawItem& item) {
  const QPalette& colors = palette();
  const bool selected = (item.itemState & kODS_Selected) != 0;
  item.dc->fillRect(item.rect, colors.color(selected ? QPalette::Highlight : QPalette::Base));
  if (item.itemState & kODS_Focus)
    DrawFocusRect(item.dc, item.rect, colors.color(selected ? QPalette::HighlightedText : QPalette::Text));
  // An itemId of -1 stands for no row: background and focus are still drawn, but the subclass is
  // not asked for content.
  if (item.itemId != -1) DrawItemContent(item);
}

void COwnerDrawListBox::MeasureItem(Win_MeasureItem& item) { GetItemSize(item); }

int32_t COwnerDrawListBox::Count() const { return static_cast<int32_t>(m_rows->sizes.size()); }

// Reads the selection and not the current index, which can stay on a row after clearSelection.
int32_t COwnerDrawListBox::CurrentSelection() const {
  const QModelIndexList rows = selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// A row out of range, such as -1, clears the selection. Neither way sends a notification.
void COwnerDrawListBox::SetCurrentSelection(int32_t row) {
  m_filling = true;
  if (row >= 0 && row < Count())
    setCurrentIndex(m_rows->index(row));
  else
    clearSelection();
  m_filling = false;
}

QSize COwnerDrawListBox::RowSize(int32_t row) const {
  return row >= 0 && row < Count() ? m_rows->sizes[static_cast<size_t>(row)] : QSize();
}

void COwnerDrawListBox::mouseMoveEvent(QMouseEvent* event) {
  // On true the cursor the subclass has just set must stay, so it is left alone.
  if (!GetItemCursor(kHitClient, kMouseMoveMessage)) viewport()->unsetCursor();
  QListView::mouseMoveEvent(event);
}

void COwnerDrawListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QListView::currentChanged(current, previous);
  // Only the user's choice is a notification; the list's own fills and sets are not.
  if (!m_filling && current.isValid()) Win_SendCommand(this, Win_ControlId(this), kWinLBN_SelChange);
}

// ---------------------------------------------------------------------------------------

void CMFSListBox::Fill(int32_t count) {
  m_itemSizes.assign(static_cast<size_t>(std::max(0, count)), {0, 0});
  if (count > 0) {
    // A one-pixel image is enough, as it only gives the painter the list's pixel ratio and font to
    // measure with.
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    QPainter dc(&image);
    dc.setFont(font());
    OS_DrawingWindow window;
    MFSDrawContext context{};
    MFS_OS_InitContextForDC(&context, &window, &dc, nullptr, 0);
    MFSDrawContext measuring = context;
    MFS_OS_BeginMeasuring(&measuring);
    MFS_OS_RealizeFontStyle(&measuring);
    for (int32_t n = 0; n < count; ++n) MeasureExpression(&context, n, m_itemSizes[static_cast<size_t>(n)]);
    // Closed in reverse order of opening, while the painter and the window that the context refers
    // to still exist.
    MFS_OS_EndMeasuring(&measuring);
    MFS_OS_ReleaseContextForDC(&context);
  }
  // Last, because the base asks GetItemSize for each row and that reads m_itemSizes.
  COwnerDrawListBox::Fill(count);
}

void CMFSListBox::DrawItemContent(const Win_DrawItem& item) {
  OS_DrawingWindow window;
  MFSDrawContext context{};
  MFS_OS_InitContextForDC(&context, &window, item.dc, nullptr, 0);
  const QRect inner = item.rect.adjusted(2, 2, -2, -2);
  // QRect's right and bottom name the last pixel inside, so 1 is added to get the edge past it: a
  // row 100 wide at 0 gives left 2 and right 98.
  const INT_Rect rect{Clamp16(inner.left()), Clamp16(inner.top()), Clamp16(inner.right() + 1),
                      Clamp16(inner.bottom() + 1)};
  // Text must not paint a background box over the selection highlight.
  item.dc->setBackgroundMode(Qt::TransparentMode);
  DrawExpression(&context, item.itemId, rect);
  MFS_OS_ReleaseContextForDC(&context);
}

void CMFSListBox::GetItemSize(Win_MeasureItem& item) {
  // An unknown row leaves the item as the caller passed it.
  if (item.itemId < 0 || item.itemId >= static_cast<int32_t>(m_itemSizes.size())) return;
  const std::array<int16_t, 2>& size = m_itemSizes[static_cast<size_t>(item.itemId)];
  item.itemWidth = size[0] + 2;
  item.itemHeight = size[1] + 2;
}
