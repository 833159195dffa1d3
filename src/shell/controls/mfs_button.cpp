// The notation button and the object window. Measuring always starts from a dirty tree, so
// that a size step left over from an earlier shrink never survives into the next layout; the
// pen where the last paint put the expression is kept in the context, which is where link
// hit tests look for it.
#include "shell/controls/mfs_button.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

#include <algorithm>

#include "dialogs/dialog_controls.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/measure_appearance.h"
#include "graphing/graph_ui.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_soft_wrap.h"
#include "mfs/mfs_template_reflow.h"
#include "port/dialogs/dialog_template.h"
#include "port/text/font_table.h"
#include "port/input/os_cursors.h"
#include "port/render/render_context.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_mfs.h"

namespace {

// Draws a notation tree as the face of a push button, wrapped to the widget's width and shrunk
// towards fitting, and turns mouse events over it into link hovers and activations. Measuring,
// painting and hit testing each open an MfsDCScope, which lends the control's one shared context a
// drawing window, a font and a size. DrawItem leaves behind the pen and size step it used, and
// HitTestLink relies on both, so hit tests follow the last paint. The object window at the end
// builds its tree from a record's object and passes it to the same setters.
constexpr int32_t kNotationInset = 4;
// Three measurements allow two reductions, since the step is not raised after the last one.
constexpr int32_t kShrinkAttempts = 3;

// The notation's coordinates are 16 bits wide. Clamping pins an outlying value to the edge, so
// 40000 becomes 32767, where a bare cast would wrap it round to -25536.
int16_t Clamp16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); }

// Measured width and height of a clean root.
QSize MeasuredSize(MemRef root) {
  // The metrics hold good only after MFS_RecalculateMetrics has run on this root; callers do that
  // first, with a drawing scope open. The overhang counts as width so that a slanted last glyph is
  // not cut off.
  const MFSMetrics& m = MFS_Node(root)->metrics;
  return QSize(m.width + m.overhang, m.ascent + m.descent);
}

// A Qt rectangle as the notation's rectangle (right and bottom exclusive).
INT_Rect NotationRect(const QRect& r) {
  // QRect's right() and bottom() name the last pixel inside, hence the + 1: a rectangle at 10 that
  // is 20 wide has right() 29 and becomes 10 to 30.
  return INT_Rect{Clamp16(r.left()), Clamp16(r.top()), Clamp16(r.right() + 1), Clamp16(r.bottom() + 1)};
}

}  // namespace

OSMfs::OSMfs() : MFSDrawContext{} {
  for (int16_t& a : style.attr) a = 1;
  // Has to come after the loop, which sets this attribute to 1 along with the rest.
  style.attr[kMFSStyle_ScriptLevel] = 0;
  scale = 1.0f;
}

MfsDCScope::MfsDCScope(OSMfs* context, QPainter* dc, int32_t fontNumber, int32_t fontSize)
    : context_(context), dc_(dc) {
  Open(fontNumber, fontSize);
}

// The one-pixel image is there only to give the painter a font and a pixel ratio to measure with.
// If the painter cannot begin on it, dc_ stays null and Open falls back to a default QFont.
MfsDCScope::MfsDCScope(OSMfs* context, const QWidget* widget, int32_t fontNumber, int32_t fontSize)
    : context_(context), image_(1, 1, QImage::Format_ARGB32_Premultiplied), dc_(nullptr) {
  image_.setDevicePixelRatio(widget ? widget->devicePixelRatioF() : 1.0);
  image_.fill(Qt::white);
  painter_ = std::make_unique<QPainter>();
  if (painter_->begin(&image_)) {
    if (widget) painter_->setFont(widget->font());
    dc_ = painter_.get();
  }
  Open(fontNumber, fontSize);
}

// Writes the window, font and size into the caller's context, where they stay until the next scope
// opens. Font and size are decided separately, so a control may fix one and take the other from
// the painter.
void MfsDCScope::Open(int32_t fontNumber, int32_t fontSize) {
  OS_Draw_InitDrawingWindowForDC(&window_, dc_);
  context_->window = &window_;
  const QFont font = dc_ ? dc_->font() : QFont();
  if (fontNumber > 0) {
    context_->style.attr[kMFSStyle_Font] = Clamp16(fontNumber);
  } else {
    const QString family = font.family();
    const std::u16string face(family.utf16(), family.utf16() + std::min<qsizetype>(family.size(), kFontFaceUnits - 1));
    // Font numbers run one above the table's index, so index 0 becomes font 1; a fontNumber of 0
    // or less is thus free to mean "take the painter's font".
    context_->style.attr[kMFSStyle_Font] = Clamp16(1 + FontTable_FindFontIndex(face.c_str()));
  }
  if (fontSize > 0) {
    context_->style.attr[kMFSStyle_Size] = Clamp16(fontSize);
  } else {
    const QFontMetrics metrics(font, dc_ ? dc_->device() : nullptr);
    context_->style.attr[kMFSStyle_Size] = static_cast<int16_t>(metrics.height() & 0xFFFF);
  }
}

// The window is disposed before the painter it draws through is ended. The context's window is
// cleared rather than put back to an earlier one, so two scopes on the same context must not be
// nested.
MfsDCScope::~MfsDCScope() {
  OS_Draw_DisposeDrawingWindowForDC(&window_);
  context_->window = nullptr;
  if (painter_ && painter_->isActive()) painter_->end();
}

// ---------------------------------------------------------------------------------------

CMfsButton::CMfsButton(MemRef tree, int framed, QWidget* parent)
    : QPushButton(parent), m_tree(tree), m_framed(framed) {
  MFSLinkHover_Init(&m_hover);
  // A framed field is one the user tabs to; a plain one reads like a label.
  setFocusPolicy(framed ? Qt::StrongFocus : Qt::NoFocus);
  setAutoDefault(false);
}

CMfsButton::~CMfsButton() {
  // The hover goes before the links, since TrackLink gave it links out of that list.
  if (InLinkMode()) MFSLinkHover_Reset(&m_hover);
  HyperMFS_DisposeLinkList(&m_links);
  DisposeTree();
}

void CMfsButton::DisposeTree() {
  if (m_tree) MFS_DisposeSubexpression(m_tree);
  m_tree = kNullMemRef;
}

CMfsButton* CMfsButton::FromDlgItem(QWidget* control) {
  Porvane_Assert(control != nullptr, 2, "CMfsButton creation failed: NULL control specified!");
  Porvane_Assert(control && control->parentWidget(), 2, "CMfsButton creation failed: Couldn't find control window!");
  // Reached with a bad control only if the assertions above return; the caller then gets null and
  // no button is made.
  if (!control || !control->parentWidget()) return nullptr;
  auto* button = new CMfsButton(kNullMemRef, 0, control->parentWidget());
  button->AttachDlgItem(control);
  return button;
}

bool CMfsButton::AttachDlgItem(QWidget* control) {
  // With this set, the mouse handlers pass their events on to QPushButton, which is what produces
  // clicked(). SubclassDlgItem clears it, and the handlers then deal with links alone.
  m_mouseToButton = true;
  return Win_ReplaceControl(control, this);
}

bool CMfsButton::SubclassDlgItem(QWidget* control) {
  m_mouseToButton = false;
  return Win_ReplaceControl(control, this);
}

bool CMfsButton::SetMFS(MemRef tree) {
  // Setting the tree that is already held must not dispose it, or the control would keep a freed
  // tree. The repaint below still happens, so a caller that changed the tree in place can pass it
  // again to show the change.
  if (tree != m_tree) {
    DisposeTree();
    m_tree = tree;
  }
  update();
  return m_tree != kNullMemRef;
}

void CMfsButton::SetMFSWithLinks(MemRef tree, HyperMFSLink* links) {
  // The order matters: the hover lets go first, as it may still refer to a link in the list
  // disposed next.
  MFSLinkHover_Reset(&m_hover);
  HyperMFS_DisposeLinkList(&m_links);
  // Leaves m_tree null when the tree changes, so the SetMFS call below has nothing further to
  // dispose and simply takes the new one.
  if (tree != m_tree) DisposeTree();
  m_links = links;
  setEnabled(links != nullptr);
  // Without tracking, Qt reports mouse moves only while a button is held, and links would not
  // light up under a free mouse.
  if (links) setMouseTracking(true);
  SetMFS(tree);
}

// Only stores the values; the next drawing scope picks them up, and no repaint is asked for here.
void CMfsButton::SetFontNumberAndSize(int32_t fontNumber, int32_t size) {
  m_fontNumber = fontNumber;
  m_fontSize = size;
}

void CMfsButton::SetHighlightColor(OS_Color color) {
  m_highlightColor = color;
  // The default colour is already a valid one, so this flag, not the colour's value, tells
  // DrawItem whether to fill.
  m_hasHighlightBrush = true;
}

// Needs an open drawing scope, because wrapping measures with m_context. The root is passed by
// address since wrapping may replace it, so a copy of m_tree taken earlier must not be used
// afterwards.
void CMfsButton::Reflow() {
  if (!m_tree) return;
  if (!m_wrap) {
    StackNode_SetSoftWrap(&m_tree, 0, 0);
    return;
  }
  // The 8 is the inset of 4 on each side. The width is the widget's own, not that of the item
  // being drawn, so an item rectangle of another width does not change the wrapping.
  const int32_t margin = width() - 8;
  UtilMFS_ReflowToMaximumMargin(&m_tree, &m_context, margin);
  // A wrapped line may still end a little past the margin (its last glyph's overhang, a
  // space that the wrap keeps); an expression wrapped to fit would then be drawn a size
  // smaller. It is wrapped once more, narrower by what stood out.
  MFS_MarkSubtreeMetricsDirty(m_tree);
  MFS_RecalculateMetrics(m_tree, &m_context);
  const int32_t excess = MeasuredSize(m_tree).width() - margin;
  // With a margin of 192 and a measured width of 197, the excess is 5 and the second wrap aims at
  // 187. It is skipped when nothing sticks out, or when the excess would leave no margin at all.
  if (excess > 0 && margin - excess > 0) UtilMFS_ReflowToMaximumMargin(&m_tree, &m_context, margin - excess);
}

// The tree is wrapped to the present width first, so the answer depends on how wide the control is
// now. The 8 added matches DrawItem's insets: a tree measuring 92 by 22 asks for 100 by 30, and in
// that rectangle the area left for it is 92 by 22 again.
QSize CMfsButton::GetNeededSize() {
  if (!m_tree) return QSize(8, 8);
  MfsDCScope scope(&m_context, this, m_fontNumber, m_fontSize);
  Reflow();
  MFS_MarkSubtreeMetricsDirty(m_tree);
  MFS_RecalculateMetrics(m_tree, &m_context);
  return MeasuredSize(m_tree) + QSize(8, 8);
}

void CMfsButton::DrawItem(const Win_DrawItem& item) {
  const QRect rect = item.rect;
  const QRect area = rect.adjusted(kNotationInset, kNotationInset, -kNotationInset, -kNotationInset);
  MfsDCScope scope(&m_context, item.dc, m_fontNumber, m_fontSize);
  int16_t& sizeStep = m_context.style.attr[kMFSStyle_ScriptLevel];
  // The step is a reference into the shared context and the loop below raises it. Without the
  // saved value each paint would start from the last one's reduced size and the expression would
  // keep shrinking.
  const int16_t savedStep = sizeStep;
  QSize measured;
  if (m_tree) {
    Reflow();
    for (int attempt = 0; attempt < kShrinkAttempts; ++attempt) {
      MFS_MarkSubtreeMetricsDirty(m_tree);
      MFS_RecalculateMetrics(m_tree, &m_context);
      measured = MeasuredSize(m_tree);
      // Both dimensions have to fit. The break leaves step, metrics and measured in agreement, and
      // the centring and rendering below depend on that.
      if (measured.width() <= area.width() && measured.height() <= area.height()) break;
      // One script level smaller and measure again; after the last try the tree is drawn at
      // the step it was measured at, so that its glyphs fill the places laid out for them.
      if (attempt + 1 < kShrinkAttempts) ++sizeStep;
    }
  }

  QPainter* dc = item.dc;
  if (!m_framed) {
    dc->fillRect(rect, palette().brush(QPalette::Window));
  } else {
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect;
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    // initFrom has already set the focus bit from the widget's real focus. The item's state
    // overrides it, so the frame agrees with the fill and the selection box that follow.
    if (item.itemState & kODS_Focus)
      frame.state |= QStyle::State_HasFocus;
    else
      frame.state &= ~QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, dc, this);
    if (item.itemState & kODS_Focus) {
      // Inset by one pixel so that the fill leaves the outermost line of the frame standing.
      if (m_hasHighlightBrush) dc->fillRect(rect.adjusted(1, 1, -1, -1), Win_QColorFromCOLORREF(m_highlightColor));
      if (measured.width() > 0) {
        // Makes the box 2 pixels wider than the expression on either side: with a rectangle of 200
        // and a measured width of 100, dx is 48 and the box runs from 48 to 152.
        const int32_t dx = (rect.width() - measured.width()) / 2 - 2;
        const INT_Rect box = NotationRect(rect.adjusted(dx, 3, -dx, -3));
        MFS_OS_BeginRendering(&m_context);
        MFS_OS_FillSelectionRect(&m_context, &box);
        MFS_OS_EndRendering(&m_context);
      }
    }
  }

  if (m_tree) {
    const MFSMetrics& m = MFS_Node(m_tree)->metrics;
    const int32_t height = m.ascent + m.descent;
    // The pen sits on the baseline, so the ascent is added to the centred top: an area from 4 that
    // is 22 high, with ascent 10 and descent 4, puts it at 4 + 4 + 10 = 18.
    m_context.penY = Clamp16(area.top() + (area.height() - height) / 2 + m.ascent);
    // An expression still too wide after the last reduction starts at the left edge, so its
    // beginning stays visible and only its end runs over.
    m_context.penX = Clamp16(measured.width() <= area.width() ? area.left() + (area.width() - measured.width()) / 2
                                                              : area.left());
    MFS_Render(m_tree, &m_context, nullptr);
  }
  // Kept for HitTestLink before the step is put back; the restore itself has to wait until
  // MFS_Render has used the reduced step.
  m_drawnStep = sizeStep;
  sizeStep = savedStep;
}

void CMfsButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // When no font number or size is set, the drawing scope reads them from this painter's font.
  painter.setFont(font());
  Win_DrawItem item;
  item.ctlType = Win_OwnerDrawType::Button;
  item.dc = &painter;
  item.rect = rect();
  if (hasFocus()) item.itemState |= kODS_Focus;
  if (!isEnabled()) item.itemState |= kODS_Disabled;
  if (isDown()) item.itemState |= kODS_Selected;
  DrawItem(item);
}

HyperMFSLink* CMfsButton::HitTestLink(const QPoint* point) {
  const QPoint at = point ? *point : mapFromGlobal(QCursor::pos());
  if (!m_tree || !InLinkMode()) return nullptr;
  MfsDCScope scope(&m_context, this, m_fontNumber, m_fontSize);
  HyperMFS_UpdateMappedHyperlinks(m_tree, &m_links);
  // At the size the expression was drawn at, should a changed link make it measure again.
  OSMfs context = m_context;
  // The step is changed on a copy, so m_context keeps its normal one for the next paint. The copy
  // also brings along the last paint's pen and the window of the scope above, and so must not
  // outlive that scope.
  context.style.attr[kMFSStyle_ScriptLevel] = m_drawnStep;
  return FindBalloonUnderMouse(m_tree, context, INT_Point{Clamp16(at.x()), Clamp16(at.y())}, m_links);
}

HyperMFSLink* CMfsButton::TrackLink(HyperMFSLink* link, bool pressed) {
  if (!InLinkMode()) return nullptr;
  // The hover sets the hand cursor on its target: this control while it tracks.
  QWidget* const previousTarget = Win_GetCursorTarget();
  Win_SetCursorTarget(this);
  HyperMFSLink* activated = nullptr;
  const bool changed = MFSLinkHover_Track(link, pressed ? 1 : 0, &m_hover, &activated) != 0;
  // The cursor target is shared with other code, so the earlier one is put back as soon as the
  // hover has run.
  Win_SetCursorTarget(previousTarget);
  if (changed) update();
  return activated;
}

void CMfsButton::mousePressEvent(QMouseEvent* event) {
  if (InLinkMode() && event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    TrackLink(HitTestLink(&at), true);
  }
  // When the base is not called the event stays accepted, as Qt delivers it, so the parent does
  // not receive the press.
  if (m_mouseToButton) QPushButton::mousePressEvent(event);
}

void CMfsButton::mouseReleaseEvent(QMouseEvent* event) {
  if (InLinkMode() && event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    // On a release, buttons() no longer includes the button just let go, so this normally passes
    // false, and TrackLink reports a link only if the hover finds one activated.
    if (HyperMFSLink* link = TrackLink(HitTestLink(&at), (event->buttons() & Qt::LeftButton) != 0)) {
      // The highlight is cleared before the actor runs, so the hover no longer holds on to a link
      // if the actor gives this control new ones.
      MFSLinkHover_Reset(&m_hover);
      update();
      m_linkActor->ActOnLink(link);
    }
  }
  if (m_mouseToButton) QPushButton::mouseReleaseEvent(event);
}

void CMfsButton::mouseMoveEvent(QMouseEvent* event) {
  // Only the hover of a free mouse: while the button is held the press owns the link.
  if (InLinkMode() && !(event->buttons() & Qt::LeftButton)) {
    const QPoint at = event->position().toPoint();
    TrackLink(HitTestLink(&at), false);
  }
  if (m_mouseToButton) QPushButton::mouseMoveEvent(event);
}

void CMfsButton::focusInEvent(QFocusEvent* event) {
  QPushButton::focusInEvent(event);
  // The sunken frame's focus look, the tint and the selection box all depend on the focus, so a
  // change of focus needs a full repaint.
  update();
}

void CMfsButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  update();
}

// ---------------------------------------------------------------------------------------

CMFSGObjWnd::CMFSGObjWnd(QWidget* control, DialogControl* objectControl, int32_t mode, int framed)
    : CMfsButton(kNullMemRef, framed, nullptr), m_objectControl(objectControl), m_mode(mode) {
  // Read before AttachDlgItem gives the control's place away. A control without a parent has no
  // position to remember, so only its size is kept, at the origin.
  if (control) m_homeRect = control->parentWidget() ? control->geometry() : control->rect();
  SetHighlightColor(MFS_FocusTintColor);
  // Both values are above 0, so drawing scopes take neither from the widget's font.
  SetFontNumberAndSize(1, 13);
  if (control) AttachDlgItem(control);
}

bool CMFSGObjWnd::HasObject() const { return m_objectControl && m_objectControl->value.handle != 0; }

void CMFSGObjWnd::UpdateFromObject() {
  // Without an object the previous notation stays on show; emptying it is left to ClearMFS.
  if (!HasObject()) return;
  const GObj object = m_objectControl->value.handle;
  if (m_mode == kGObjWnd_Name) {
    // Unit measures have a readable name or label of their own; other objects go through the
    // general name builder. Either way SetMFS takes over the new tree and disposes the one before
    // it.
    const MemRef tree = Genus_IsA(GObj_Deref(object)->genus, UniMeasure_Genus)
                            ? Unimeasure_GetReadableNameOrLabel(object, kNullMemRef)
                            : GObjMFS_GetNameAsMFS(object, kNullMemRef, 0, 0);
    SetMFS(tree);
  } else if (m_mode == kGObjWnd_FunctionAppearance) {
    SetMFS(PlotCurveDialogUI_GetParametricFunctionAppearance(object));
  } else {
    HyperMFSLink* links = nullptr;
    const MemRef tree = GetObjectConstructionDescriptionAsMFS(object, &links, 0, 0);
    // The description comes with its links, and the setter also enables or disables the control by
    // them; the other two modes leave links and enabled state untouched.
    SetMFSWithLinks(tree, links);
  }
}

void CMFSGObjWnd::ClearMFS() {
  // This writes to the dialog's own record, so whatever else reads that record sees the object
  // gone as well.
  if (m_objectControl) m_objectControl->value.handle = 0;
  SetMFS(kNullMemRef);
}

void CMFSGObjWnd::ExchangeData(DataExchange&) {}

// Width and height are raised separately: a need of 120 by 18 against a home of 100 by 24 gives
// 120 by 24.
QSize CMFSGObjWnd::GetNeededSize() { return CMfsButton::GetNeededSize().expandedTo(m_homeRect.size()); }
