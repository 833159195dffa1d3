// Controls that show one notation expression where a button would show its caption: the
// notation button (CMfsButton) and the object window (CMFSGObjWnd), which builds its notation
// from the sketch object that a control record of a dialog sheet names.
//
// The notation button lays its expression out to its width, shrinks it by up to two script
// levels when it does not fit and draws it centred; a framed one looks like an edit box and
// shows the focus. When it holds links and a link actor, the links under the mouse light up
// and a press released over the same link hands that link to the actor.
//
// A dialog makes these controls while it initialises and puts them in the place of controls
// of its template (FromDlgItem, AttachDlgItem, SubclassDlgItem); they live as children of the
// dialog, which may delete them earlier. They own their notation tree and links; they never
// own the link actor or the control record.
#pragma once

#include <QImage>
#include <QPushButton>

#include <cstdint>
#include <memory>

#include "mfs/hyper_mfs_link.h"
#include "mfs/mfs_context.h"
#include "port/render/drawing_window.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"
#include "port/front_end/owner_drawn_item.h"
#include "ui/object_description.h"

struct DataExchange;
struct DialogControl;

// The tint of a focused notation field (red 255, green 208, blue 208).
constexpr OS_Color MFS_FocusTintColor = 0xD0D0FF;

// The notation drawing context of a control: the drawing window of the current drawing
// scope, the running style, the pen (y on the baseline) and the scale. It is made with every
// style attribute 1 and the size step (the script level) 0; a drawing scope sets the font and
// the size each time it opens.
struct OSMfs : MFSDrawContext {
  OSMfs();
};

// One drawing scope of a notation control: a drawing window over a painter, stored in the
// control's context for the scope, with the running style's font number and size taken from
// the control's fields when they are above 0, else from the painter's font (its face's font
// number, its height in pixels). The measuring form paints on a small image of the widget's
// font and pixel ratio, so that measuring needs no paint event.
class MfsDCScope {
 public:
  MfsDCScope(OSMfs* context, QPainter* dc, int32_t fontNumber, int32_t fontSize);
  MfsDCScope(OSMfs* context, const QWidget* widget, int32_t fontNumber, int32_t fontSize);
  ~MfsDCScope();
  MfsDCScope(const MfsDCScope&) = delete;
  MfsDCScope& operator=(const MfsDCScope&) = delete;

  QPainter* DC() const { return dc_; }

 private:
  void Open(int32_t fontNumber, int32_t fontSize);

  OSMfs* context_;
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  QPainter* dc_;
  OS_DrawingWindow window_;
};

// Where a notation control hands a clicked link (the Object page of the properties sheet).
class CHyperMfsLinkActor {
 public:
  virtual ~CHyperMfsLinkActor() = default;
  virtual void ActOnLink(HyperMFSLink* link) = 0;
};

class CMfsButton : public QPushButton {
 public:
  // Takes the tree (or none); framed draws the control as an edit box that shows the focus.
  // The control is not placed in a dialog yet.
  explicit CMfsButton(MemRef tree = kNullMemRef, int framed = 0, QWidget* parent = nullptr);
  ~CMfsButton() override;
  CMfsButton(const CMfsButton&) = delete;
  CMfsButton& operator=(const CMfsButton&) = delete;

  // A new unframed button without a tree in the place of the template control (owned by the
  // control's parent). A null control and a control that is not in a window are fatal.
  static CMfsButton* FromDlgItem(QWidget* control);
  // Takes the place of the control: a click still reaches the dialog as the control's.
  bool AttachDlgItem(QWidget* control);
  // Takes the place of the control and keeps the mouse to itself: a click never reaches the
  // dialog (link windows).
  bool SubclassDlgItem(QWidget* control);

  // Disposes the previous tree and takes this one (none clears); repaints. Whether a tree
  // is set now. The links are left as they are.
  bool SetMFS(MemRef tree);
  // Ends the hover, disposes the previous links and tree and takes both; the control is
  // enabled exactly when links were given.
  void SetMFSWithLinks(MemRef tree, HyperMFSLink* links);
  // Drawing defaults; -1 takes them from the control's font.
  void SetFontNumberAndSize(int32_t fontNumber, int32_t size);
  // The focused fill of a framed control.
  void SetHighlightColor(OS_Color color);
  void SetWrap(int wrap) { m_wrap = wrap; }
  void SetLinkActor(CHyperMfsLinkActor* actor) { m_linkActor = actor; }

  // The size that shows the whole expression at the current size step with 4 pixels round it;
  // (8, 8) without a tree.
  virtual QSize GetNeededSize();
  // Draws the control into the item's painter and rectangle.
  virtual void DrawItem(const Win_DrawItem& item);

  // The link under the point (the cursor when none) in link mode, else none.
  HyperMFSLink* HitTestLink(const QPoint* point);

  MemRef Tree() const { return m_tree; }
  HyperMFSLink* Links() const { return m_links; }
  bool InLinkMode() const { return m_links && m_linkActor; }
  const MFSLinkHover& Hover() const { return m_hover; }
  OS_Color HighlightColor() const { return m_highlightColor; }
  bool HasHighlightBrush() const { return m_hasHighlightBrush; }
  int Framed() const { return m_framed; }
  const OSMfs& Context() const { return m_context; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Wraps the tree to the client width less 8, or unwraps it; keeps the new root.
  void Reflow();
  // The hover follows the link under the mouse; the link released on after a press on it.
  HyperMFSLink* TrackLink(HyperMFSLink* link, bool pressed);
  void DisposeTree();

  OSMfs m_context;
  MemRef m_tree = kNullMemRef;
  HyperMFSLink* m_links = nullptr;
  CHyperMfsLinkActor* m_linkActor = nullptr;
  MFSLinkHover m_hover{};
  OS_Color m_highlightColor = 0xFFFFFF;
  bool m_hasHighlightBrush = false;
  int m_framed;
  int m_wrap = 1;
  int32_t m_fontNumber = -1;
  int32_t m_fontSize = -1;
  bool m_mouseToButton = true;
  int16_t m_drawnStep = 0;  // the size step of the last drawing
};

// Modes of the object window.
constexpr int32_t kGObjWnd_Name = 0;
constexpr int32_t kGObjWnd_Description = 1;  // any other value as well
constexpr int32_t kGObjWnd_FunctionAppearance = 2;

class CMFSGObjWnd : public CMfsButton {
 public:
  // Takes the place of the template control (none: a window of its own) and remembers the
  // rectangle it had; the object is the control record's value (its handle), none for a null
  // record or 0. Highlight MFS_FocusTintColor, font number 1, size 13.
  CMFSGObjWnd(QWidget* control, DialogControl* objectControl, int32_t mode, int framed);

  // The notation of the object for the mode; nothing without an object.
  void UpdateFromObject();
  // Empties the record's object and the shown notation.
  void ClearMFS();
  bool HasObject() const;
  QRect GetHomeRect() const { return m_homeRect; }
  // Nothing to exchange: the plot dialogs call it as they do for a value field.
  void ExchangeData(DataExchange& dx);
  // At least the home rectangle's size.
  QSize GetNeededSize() override;

  DialogControl* ObjectControl() const { return m_objectControl; }
  // The record that names the object moved (a sheet switched to another object).
  void SetObjectControl(DialogControl* objectControl) { m_objectControl = objectControl; }

 private:
  QRect m_homeRect;
  DialogControl* m_objectControl;
  int32_t m_mode;
};
