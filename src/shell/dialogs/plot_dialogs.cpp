/*
 * Runs three plotting dialogs that share a row of two fields growing with their content.
 * CPlotDialog keeps a working copy of the record's items as DlgControl entries: LoadEntries fills
 * it, the fields show and change it, and StoreEntries returns numbers and objects to the record.
 * The derived classes create their fields, then call MeasureLayout while the template's sizes
 * still hold, and later GrowToFit, which sizes the window and lays out the row. An object chosen
 * in the sketch arrives through ApplyWith, and the field with the focus, or the number passed,
 * tells what was filled. Typing over an object or deleting it goes through PreTranslateKey.
 */
#include "shell/dialogs/plot_dialogs.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>
#include <array>

#include "graphing/graph_ui.h"
#include "mfs/mfs_duplicate.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_strings.h"
#include "port/front_end/front_end_app.h"
#include "shell/dialogs/dialog_exchange.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/controls/mfs_button.h"
#include "shell/controls/mfs_value_field.h"
#include "shell/app/resource_strings.h"
#include "shell/controls/smart_edit.h"
#include "sketch/sketch.h"
#include "ui/back_track.h"

namespace {

using K = Win_ControlKind;

constexpr int32_t kPanelsTable = 17;
constexpr uint16_t kCancelText = 47, kDoneText = 48;
constexpr int32_t kIDS_RowEnd = 1371, kIDS_RowEndRadians = 1372, kIDS_RowEndDegrees = 1373;
constexpr int32_t kIDS_PlotButton = 1412, kIDS_EditButton = 1413;

// The fields of a row start as wide as their template places and grow with what they show.
constexpr std::array kPointControls = {
    Win_TemplateControl{kPlotID_RowStart, K::Static, u"(", 7, 8, 6, 12, kWinStyle_NoWrap},
    Win_TemplateControl{kPlotID_FirstEdit, K::Edit, u"", 14, 8, 60, 12},
    Win_TemplateControl{kPlotID_FirstNotation, K::Custom, u"MARKED1", 14, 8, 60, 12},
    Win_TemplateControl{kPlotID_RowMiddle, K::Static, u",", 76, 8, 5, 12, kWinStyle_NoWrap},
    Win_TemplateControl{kPlotID_SecondEdit, K::Edit, u"", 83, 8, 60, 12},
    Win_TemplateControl{kPlotID_SecondNotation, K::Custom, u"MARKED2", 83, 8, 60, 12},
    Win_TemplateControl{kPlotID_RowEnd, K::Static, u")", 145, 8, 34, 12, kWinStyle_NoWrap},
    Win_TemplateControl{kPlotID_Rectangular, K::RadioButton, u"&Rectangular", 7, 27, 70, 10, kWinStyle_Group},
    Win_TemplateControl{kPlotID_Polar, K::RadioButton, u"&Polar", 83, 27, 60, 10},
    Win_TemplateControl{kWinID_Help, K::PushButton, u"&Help", 7, 46, 50, 14},
    Win_TemplateControl{kWinID_Cancel, K::PushButton, u"&Done", 75, 46, 50, 14},
    Win_TemplateControl{kPlotID_PlotNow, K::DefPushButton, u"Plo&t", 129, 46, 50, 14},
};
constexpr Win_DialogTemplate kPointTemplate{185, u"Plot Points", 186, 67, kPointControls};

// The edit and the first notation share one place, because a CMfsValueField is given the two as
// one field. The path has a notation but no edit.
constexpr std::array kValueControls = {
    Win_TemplateControl{kPlotID_RowStart, K::Static, u"Plot", 7, 8, 18, 12, kWinStyle_NoWrap},
    Win_TemplateControl{kPlotID_FirstEdit, K::Edit, u"", 27, 8, 50, 12},
    Win_TemplateControl{kPlotID_FirstNotation, K::Custom, u"", 27, 8, 50, 12},
    Win_TemplateControl{kPlotID_RowMiddle, K::Static, u"on", 80, 8, 12, 12, kWinStyle_NoWrap},
    Win_TemplateControl{kPlotID_SecondNotation, K::Custom, u"", 94, 8, 80, 12},
    Win_TemplateControl{kPlotID_Description, K::Custom, u"", 7, 26, 216, 28},
    Win_TemplateControl{kWinID_Help, K::PushButton, u"&Help", 7, 62, 50, 14},
    Win_TemplateControl{kWinID_Cancel, K::PushButton, u"&Cancel", 119, 62, 50, 14},
    Win_TemplateControl{kWinID_OK, K::DefPushButton, u"Plo&t", 173, 62, 50, 14},
};
constexpr Win_DialogTemplate kValueTemplate{306, u"Plot Value", 230, 83, kValueControls};

constexpr std::array kCurveControls = {
    Win_TemplateControl{kPlotID_CurveName, K::Custom, u"", 7, 8, 60, 14},
    Win_TemplateControl{kPlotID_RowStart, K::Static, u"=     (", 68, 8, 23, 14, kWinStyle_NoWrap},
    Win_TemplateControl{kPlotID_FirstNotation, K::Custom, u"", 92, 8, 56, 14},
    Win_TemplateControl{kPlotID_RowMiddle, K::Static, u",", 150, 8, 5, 14, kWinStyle_NoWrap},
    Win_TemplateControl{kPlotID_SecondNotation, K::Custom, u"", 157, 8, 56, 14},
    Win_TemplateControl{kPlotID_RowEnd, K::Static, u")", 215, 8, 8, 14, kWinStyle_NoWrap},
    Win_TemplateControl{kPlotID_CoordinatesBox, K::GroupBox, u"Coordinates", 7, 28, 96, 44},
    Win_TemplateControl{kPlotID_Rectangular, K::RadioButton, u"&Rectangular", 14, 40, 80, 10, kWinStyle_Group},
    Win_TemplateControl{kPlotID_Polar, K::RadioButton, u"&Polar", 14, 54, 80, 10},
    Win_TemplateControl{kPlotID_DomainBox, K::GroupBox, u"&Domain", 109, 28, 114, 44},
    Win_TemplateControl{kPlotID_DomainLow, K::Edit, u"", 116, 46, 30, 12},
    Win_TemplateControl{kPlotID_Between, K::Custom, u"", 149, 45, 38, 14},
    Win_TemplateControl{kPlotID_DomainHigh, K::Edit, u"", 189, 46, 30, 12},
    Win_TemplateControl{kWinID_Help, K::PushButton, u"&Help", 7, 82, 50, 14},
    Win_TemplateControl{kWinID_Cancel, K::PushButton, u"&Cancel", 119, 82, 50, 14},
    Win_TemplateControl{kWinID_OK, K::DefPushButton, u"Plo&t", 173, 82, 50, 14},
};
constexpr Win_DialogTemplate kCurveTemplate{311, u"Plot Curve", 230, 103, kCurveControls};

// One remembered position per dialog.
int32_t gPointHave = 0, gValueHave = 0, gCurveHave = 0;
QPoint gPointAt, gValueAt, gCurveAt;

QString TableString(int32_t table, uint16_t entry) {
  char16_t text[64] = {};
  if (OS_GetStringAsUTF16(table, entry, text, 64) <= 0) return {};
  return QString::fromUtf16(text);
}

void SetButtonText(QWidget* control, const QString& text) {
  // The text is compared first, because the captions are refreshed at each change of an edit and
  // mostly stay the same.
  if (auto* button = qobject_cast<QAbstractButton*>(control); button && button->text() != text) button->setText(text);
}

void SetDefault(QWidget* control, bool isDefault) {
  if (auto* button = qobject_cast<QPushButton*>(control)) button->setDefault(isDefault);
}

void CheckRadio(QWidget* control, bool checked) {
  if (auto* radio = qobject_cast<QAbstractButton*>(control)) {
    // Blocked so that showing the record's form does not look like a change made by the user.
    const QSignalBlocker blocker(radio);
    radio->setChecked(checked);
  }
}

bool IsChecked(const QWidget* control) {
  const auto* radio = qobject_cast<const QAbstractButton*>(control);
  return radio && radio->isChecked();
}

// A copy of the record's notation for a notation button; none for an empty item.
void ShowCopy(CMfsButton* button, const DlgItem& item) {
  if (!button) return;
  const auto tree = static_cast<MemRef>(item.Word());
  // The button gets a duplicate, so the tree in the record stays apart from the one on display. An
  // item without a tree empties the button.
  button->SetMFS(tree ? MFS_DuplicateFullSubexpression(tree) : kNullMemRef);
}

// A row window: one line that widens with its notation.
CMFSGObjWnd* MakeObjectWindow(QWidget* control, DlgControl* entry, int32_t mode) {
  if (!control) return nullptr;
  auto* window = new CMFSGObjWnd(control, entry, mode, 1);
  window->SetWrap(0);
  return window;
}

CMfsButton* MakeNotationButton(QWidget* control) {
  if (!control) return nullptr;
  CMfsButton* button = CMfsButton::FromDlgItem(control);
  // Shown, not chosen: the Tab key passes it by.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Rebuilds the notation from the object the window's entry names, or empties the window when there
// is none.
void ShowObject(CMFSGObjWnd* window) {
  if (!window) return;
  if (window->HasObject())
    window->UpdateFromObject();
  else
    window->SetMFS(kNullMemRef);
}

}  // namespace

// --- CPlotDialog -------------------------------------------------------------------------

CPlotDialog::CPlotDialog(const Win_DialogTemplate& dialogTemplate, void* record, DlgItem* items, int32_t itemCount,
                         CFGXChangeProc changeProc, QWidget* parent)
    : CFGXDialog(dialogTemplate, record, std::move(changeProc), 1, parent),
      m_items(items),
      m_entries(static_cast<size_t>(std::max(itemCount, 0))) {
  // The copy is filled during construction, so the fields that OnInitDialog creates find their
  // entries ready. The fields are given pointers into m_entries, so the vector must keep its size
  // from here on.
  LoadEntries();
}

CPlotDialog::~CPlotDialog() = default;

// An index below zero or past the last item gives null.
DlgControl* CPlotDialog::Entry(int32_t item) {
  return item >= 0 && static_cast<size_t>(item) < m_entries.size() ? &m_entries[static_cast<size_t>(item)] : nullptr;
}

// Overwrites the whole copy from the record, so edits that have not been saved to the record are
// lost from it. Without a record the entries keep their defaults.
void CPlotDialog::LoadEntries() {
  if (!m_items) return;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const DlgItem& item = m_items[i];
    DlgControl& entry = m_entries[i];
    // State, extra and spare carry over as flags, maximum and minimum for items of any type.
    entry.flags = item.state;
    entry.maximum = item.extra;
    entry.minimum = item.spare;
    switch (item.type) {
      case kDlgItem_Number:
        entry.type = kDlgControl_Number;
        entry.value.number = item.Number();
        break;
      case kDlgItem_Object:
        entry.type = kDlgControl_ObjectText;
        entry.value.handle = item.Word();
        break;
      case kDlgItem_Choice:
        entry.type = kDlgControl_Check;
        entry.value.index = static_cast<int32_t>(item.Word());
        break;
      default:
        // Notations and private items are read from the record itself.
        entry.type = kDlgControl_Drawn;
        entry.value.handle = 0;
        break;
    }
  }
}

// Choices are left out: the dialogs write the form's word into the record themselves just before
// this call, and the copy could still hold the earlier one. Flags and limits are not written back
// either.
void CPlotDialog::StoreEntries() {
  if (!m_items) return;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    DlgItem& item = m_items[i];
    if (item.type == kDlgItem_Number)
      item.SetNumber(m_entries[i].value.number);
    else if (item.type == kDlgItem_Object)
      item.SetWord(m_entries[i].value.handle);
  }
}

// QWidget::focusWidget names the child that would have the focus when the window is active. A
// field therefore still counts as holding it after the user has clicked in another window to
// choose an object.
bool CPlotDialog::Holds(const QWidget* part) const { return part && part->isVisible() && focusWidget() == part; }

// A field is either its edit or its notation, so both have to be asked.
bool CPlotDialog::FieldHolds(const CMfsValueField* field) const {
  return field && (Holds(field->Edit()) || Holds(field->Notation()));
}

void CPlotDialog::ChangeContext(int32_t context) {
  if (BackTrack_IsActive()) BackTrack_ChangeContext(context);
}

// Must run once the fields exist and before anything has moved, since all later sizes are worked
// out from what it records.
void CPlotDialog::MeasureLayout(int32_t firstRowControl, int32_t fieldA, int32_t fieldB) {
  if (const QWidget* first = controlById(firstRowControl)) m_rowOrigin = first->geometry();
  const QWidget* a = controlById(fieldA);
  const QWidget* b = controlById(fieldB);
  const QSize sizeA = a ? a->size() : QSize();
  const QSize sizeB = b ? b->size() : QSize();
  const QSize fields(sizeA.width() + sizeB.width(), std::max(sizeA.height(), sizeB.height()));
  m_initialClient = size();
  // The fixed part is what remains of the client without the two fields. For a client of 300 by
  // 110 with fields of 100 by 20 each, it is 100 by 90.
  m_fixedClient = m_initialClient - fields;
  // The window's frame is the platform's; its client and window parts are the same here.
  m_fixedWindow = m_fixedClient;
  m_lastSize = size();
  // Until this is set the layout methods return at once, so resize events during construction move
  // nothing.
  m_measured = true;
  // The row's texts sit on the middle of the fields, whatever height the row takes.
  for (const int32_t id : RowOrder())
    if (auto* label = qobject_cast<QLabel*>(controlById(id)))
      label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

// For a part of the dialog whose height varies and is counted through ExtraNeededHeight instead.
void CPlotDialog::ReduceFixedHeight(int32_t height) {
  m_fixedClient.rheight() -= height;
  m_fixedWindow.rheight() -= height;
}

// Turns the sizes the fields ask for into sizes that fit the present window, without letting a
// field fall below its template size. If the fields need 300 and 100 and 200 is available, the
// scale of 0.5 gives 150 and 50. With a template width of 90 the second is raised to 90 and the
// first pays the 40, which leaves 110 and 90.
void CPlotDialog::FitRowSizes(QSize* a, QSize* b, int32_t* rowHeight) const {
  const QRect homeA = const_cast<CPlotDialog*>(this)->FieldHomeRect(0);
  const QRect homeB = const_cast<CPlotDialog*>(this)->FieldHomeRect(1);
  const int32_t totalWidth = a->width() + b->width();
  const int32_t totalHeight = std::max(a->height(), b->height());
  const int32_t availableWidth = std::min(totalWidth, width() - m_fixedClient.width());
  const int32_t availableHeight = std::min(totalHeight, height() - m_fixedClient.height());
  // Two fields of no width would divide by zero, so their scale is 1.
  const double scale = totalWidth > 0 ? static_cast<double>(availableWidth) / totalWidth : 1.0;
  int32_t wa = static_cast<int32_t>(a->width() * scale);
  int32_t wb = static_cast<int32_t>(b->width() * scale);
  int32_t ha = std::min(a->height(), availableHeight);
  int32_t hb = std::min(b->height(), availableHeight);
  // The first field's shortage is taken from the second, whose own minimum is checked afterwards.
  if (wa < homeA.width()) {
    wb -= homeA.width() - wa;
    wa = homeA.width();
  }
  ha = std::max(ha, homeA.height());
  if (wb < homeB.width()) {
    // The first field gives way no further than its own template width. When both are at that
    // limit, their sum may exceed the available width.
    wa = std::max(wa - (homeB.width() - wb), homeA.width());
    wb = homeB.width();
  }
  hb = std::max(hb, homeB.height());
  *a = QSize(wa, ha);
  *b = QSize(wb, hb);
  *rowHeight = availableHeight;
}

void CPlotDialog::LayoutRow() {
  if (!m_measured) return;
  QSize sizes[2] = {FieldNeededSize(0), FieldNeededSize(1)};
  int32_t rowHeight = 0;
  FitRowSizes(&sizes[0], &sizes[1], &rowHeight);
  const int32_t top = m_rowOrigin.top();
  // The growth of the fields passed so far. If the first field widens by 40 and the second by 20,
  // the text between them moves by 40 and the text after them by 60.
  int32_t offset = 0;
  for (const int32_t id : RowOrder()) {
    if (id == kRowFieldA || id == kRowFieldB) {
      const int field = id == kRowFieldA ? 0 : 1;
      // The shift is measured from where the field is now, not from the template, so a second pass
      // with unchanged sizes moves nothing sideways.
      const QRect was = FieldRect(field);
      const QSize size = sizes[field];
      MoveField(field, QRect(QPoint(was.left() + offset, top + (rowHeight - size.height()) / 2), size));
      offset += size.width() - was.width();
      continue;
    }
    QWidget* control = controlById(id);
    if (!control) continue;
    // Centred in the row: a text 20 high in a row 40 high starts 10 below the row's top.
    control->move(control->x() + offset, top + (rowHeight - control->height()) / 2);
  }
  // Lets a derived dialog place what hangs below the row, now that its bottom edge is known.
  AfterRowLayout(top + rowHeight);
}

// Sizes the window to what the fields need now, which can also make it smaller. Callers use it
// after any change to a field's content.
void CPlotDialog::GrowToFit() {
  if (!m_measured) return;
  const QSize a = FieldNeededSize(0), b = FieldNeededSize(1);
  int32_t w = m_fixedWindow.width() + a.width() + b.width();
  int32_t h = m_fixedWindow.height() + std::max(a.height(), b.height()) + ExtraNeededHeight();
  // The upper limit is applied first and the template's size last, so the window does not get
  // smaller than its template.
  w = std::max(std::min(w, kPlotDialogMaxWidth), m_initialClient.width());
  h = std::max(std::min(h, kPlotDialogMaxHeight), m_initialClient.height());
  // The top-left corner stays; the template fixed the size, so the new one is fixed too.
  if (size() != QSize(w, h)) setFixedSize(w, h);
  // Laid out at the size the window has now, whether or not it changed.
  SizeChanged();
}

// May run twice for one resize, from the resize event and from GrowToFit. The last size is updated
// before the layout, so the second run sees no change and the buttons are not moved again.
void CPlotDialog::SizeChanged() {
  if (!m_measured) return;
  const QSize now = size();
  const QPoint change(now.width() - m_lastSize.width(), now.height() - m_lastSize.height());
  m_lastSize = now;
  LayoutRow();
  if (!change.isNull()) OffsetButtons(change);
}

// Does nothing for a button that is missing, disabled or hidden, so Enter cannot trigger a command
// the dialog is holding back.
void CPlotDialog::PressButton(int32_t id) {
  auto* button = qobject_cast<QAbstractButton*>(controlById(id));
  if (button && button->isEnabled() && button->isVisible()) button->click();
}

bool CPlotDialog::OnInitDialog() { return CFGXDialog::OnInitDialog(); }

void CPlotDialog::resizeEvent(QResizeEvent* event) {
  CFGXDialog::resizeEvent(event);
  SizeChanged();
}

bool CPlotDialog::eventFilter(QObject* watched, QEvent* event) {
  // Qt hands a key to the window object before the widget with the focus. Taking it here lets a
  // shown object be replaced or deleted before its field sees the key; returning true keeps the
  // key from going further.
  if (watched == windowHandle() && event->type() == QEvent::KeyPress) {
    Win_ResetFPUControlWord();
    if (PreTranslateKey(static_cast<QKeyEvent*>(event))) return true;
  }
  return CFGXDialog::eventFilter(watched, event);
}

bool CPlotDialog::PreTranslateKey(const QKeyEvent* key) {
  // The keypad flag is dropped so that the keypad's keys count like the main ones.
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && mods == Qt::NoModifier) {
    // Only notation windows are in this list. While a field shows its edit, the edit has the
    // focus, no window matches, and Delete or Backspace edits the text as usual.
    for (CMFSGObjWnd* window : m_objectWindows) {
      if (!Holds(window)) continue;
      window->ClearMFS();
      // The save passes the emptied field on to the record, and the load brings back whatever was
      // made of it there.
      UpdateData(true);
      UpdateData(false);
      // The emptied field gives its room back.
      GrowToFit();
      return true;
    }
  }
  // Shortcuts are not typing. Shift is not in the list, so shifted characters pass.
  if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = key->text();
  // Keys without text, and characters that take two UTF-16 units, are left to the normal handling.
  if (text.size() != 1) return false;
  const char16_t c = text.at(0).unicode();
  // Control characters (Tab, Enter, Escape, Backspace, Delete) are keys, not typing.
  if (c < 0x20 || c == 0x7F) return false;
  return OnTypedChar(c);
}

// --- CPlotPoint --------------------------------------------------------------------------

namespace {
// The order must run from left to right, since LayoutRow shifts each entry by the growth of the
// fields before it.
constexpr int32_t kPointRow[] = {kPlotID_RowStart, -10, kPlotID_RowMiddle, -11, kPlotID_RowEnd};
}  // namespace

// The items are a member of the record, so a null record is tested before they are reached. With
// null items the dialog opens but exchanges nothing.
CPlotPoint::CPlotPoint(const Win_DialogRequest& request)
    : CPlotDialog(kPointTemplate, request.dialogData,
                  request.dialogData ? static_cast<PlotPointsRecord*>(request.dialogData)->items : nullptr,
                  kPlotPointsItems, Dialog_AdaptChangeProc(request.contentsChanged), request.parent) {}

CPlotPoint::~CPlotPoint() = default;

int32_t CPlotPoint::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gPointHave, &gPointAt);
}

bool CPlotPoint::OnInitDialog() {
  // Both fields come before the base initialisation, because DoDataExchange does no work of its
  // own until they exist.
  m_first = std::make_unique<CMfsValueField>(controlById(kPlotID_FirstEdit), controlById(kPlotID_FirstNotation),
                                             Entry(kPlotPoints_First));
  m_second = std::make_unique<CMfsValueField>(controlById(kPlotID_SecondEdit), controlById(kPlotID_SecondNotation),
                                              Entry(kPlotPoints_Second));
  for (CMfsValueField* field : {m_first.get(), m_second.get()})
    if (CMFSGObjWnd* notation = field->Notation()) {
      notation->SetWrap(0);
      // Listed so that Delete and Backspace can empty the object it shows.
      m_objectWindows.push_back(notation);
    }
  MeasureLayout(kPlotID_RowStart, kPlotID_FirstEdit, kPlotID_SecondEdit);
  CPlotDialog::OnInitDialog();
  UpdateButtons();
  GrowToFit();
  m_first->SetFocus();
  return true;
}

// On a save the fields write into the entries and StoreEntries passes these to the record. On a
// load the entries are refreshed first, since the change procedure may have rewritten the
// coordinates.
void CPlotPoint::DoDataExchange(DataExchange& dx) {
  CFGXDialog::DoDataExchange(dx);
  DlgItem* items = Items();
  if (!items || !m_first || !m_second) return;
  if (dx.save) {
    // In this record 1 means rectangular and any other word polar, the reverse of the mode in
    // CPlotCurve.
    items[kPlotPoints_Mode].SetWord(IsChecked(controlById(kPlotID_Rectangular)) ? 1 : 0);
    m_first->GetValue(dx);
    m_second->GetValue(dx);
    StoreEntries();
    return;
  }
  LoadEntries();
  m_polar = items[kPlotPoints_Mode].Word() != 1;
  CheckRadio(controlById(kPlotID_Polar), m_polar);
  CheckRadio(controlById(kPlotID_Rectangular), !m_polar);
  int32_t end = kIDS_RowEnd;
  // The text that closes the row also names the angle's unit in the polar form: one string for
  // radians, another for the other units.
  if (m_polar) end = Sketch_GetAngleUnit() == kAngleUnit_Radians ? kIDS_RowEndRadians : kIDS_RowEndDegrees;
  if (auto* label = qobject_cast<QLabel*>(controlById(kPlotID_RowEnd))) label->setText(Win_LoadResourceString(end));
  m_first->SyncDisplay();
  m_second->SyncDisplay();
}

// Plot is enabled and the default button once both coordinates have a value; until then the
// closing button is the default. That button reads Cancel until a point has been plotted and Done
// from then on.
void CPlotPoint::UpdateButtons() {
  DlgItem* items = Items();
  const bool canPlot = m_first && m_second && m_first->HasValue() && m_second->HasValue();
  QWidget* plot = controlById(kPlotID_PlotNow);
  QWidget* done = controlById(kWinID_Cancel);
  if (plot) {
    plot->setEnabled(canPlot);
    SetDefault(plot, canPlot);
    const bool editing = items && items[kPlotPoints_Editing].Word() != 0;
    SetButtonText(plot, Win_LoadResourceString(editing ? kIDS_EditButton : kIDS_PlotButton));
  }
  SetDefault(done, !canPlot);
  SetButtonText(done, TableString(kPanelsTable, m_plotted ? kDoneText : kCancelText));
}

// Uses the same test as UpdateButtons, so Enter presses the button that is marked as default. With
// a coordinate missing, Enter closes the dialog.
int32_t CPlotPoint::GetDefID() const {
  return m_first && m_second && m_first->HasValue() && m_second->HasValue() ? kPlotID_PlotNow : kWinID_Cancel;
}

// Plots one point and makes the dialog ready for the next without closing it.
void CPlotPoint::OnPlotNow() {
  DlgItem* items = Items();
  if (!items || !m_first || !m_second) return;
  // Raised before the save, so that the request and the coordinates reach the record's handler
  // together. It has to be 0 again after the exchange, or the next save would repeat the request.
  items[kPlotPoints_PlotNow].SetWord(1);
  UpdateData(true);
  m_plotted = true;
  UpdateData(false);
  Porvane_Assert(items[kPlotPoints_PlotNow].Word() == 0, 1,
                 "CPlotPoint::OnPlotNow found the PlotNow field wasn't cleared properly");
  // Both fields are emptied, the window shrinks back to fit them, and the focus returns to the
  // first coordinate.
  m_first->Clear();
  m_second->Clear();
  GrowToFit();
  UpdateButtons();
  m_first->SetFocus();
}

bool CPlotPoint::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked && (id == kPlotID_Rectangular || id == kPlotID_Polar)) {
    // The change procedure converts the coordinates to the other form.
    UpdateData(true);
    UpdateData(false);
    UpdateButtons();
    return true;
  }
  if (code == kWinEN_Change && (id == kPlotID_FirstEdit || id == kPlotID_SecondEdit)) {
    UpdateButtons();
    return CFGXDialog::OnCommand(id, code);
  }
  if (code == kWinBN_Clicked && id == kPlotID_PlotNow) {
    OnPlotNow();
    return true;
  }
  return CFGXDialog::OnCommand(id, code);
}

void CPlotPoint::ContentsChanged() { UpdateButtons(); }

void CPlotPoint::OnControlFocus(int32_t code, QWidget* control) {
  CFGXDialog::OnControlFocus(code, control);
  // Tells the sketch's picking which coordinate a click would fill; -1 stands for neither.
  int32_t context = -1;
  if (FieldHolds(m_first.get()))
    context = kPlotPoints_FirstObject;
  else if (FieldHolds(m_second.get()))
    context = kPlotPoints_SecondObject;
  ChangeContext(context);
  // The focus tint of the field changes.
  for (CMfsValueField* field : {m_first.get(), m_second.get()})
    if (field && control && (control == field->Edit() || control == field->Notation())) control->update();
}

// The argument is not used: the field that holds the focus is the one that was filled. After the
// first coordinate the focus goes to the second; after the second it goes to Plot, or back to the
// first if that is still empty.
void CPlotPoint::ApplyWith(int32_t) {
  if (!m_first || !m_second) return;
  // The click's chooser wrote the object into the record.
  LoadEntries();
  if (FieldHolds(m_first.get())) {
    m_second->SetFocus();
    m_first->SyncDisplay();
    UpdateButtons();
  } else if (FieldHolds(m_second.get())) {
    m_second->SyncDisplay();
    // Must come before the focus moves to Plot, because Qt gives no focus to a disabled widget and
    // the new value may be what enables it.
    UpdateButtons();
    if (m_first->HasValue()) {
      if (QWidget* plot = controlById(kPlotID_PlotNow)) plot->setFocus();
    } else {
      m_first->SetFocus();
    }
  } else {
    return;
  }
  GrowToFit();
}

// Typing a character on a field that shows an object replaces the object with a typed value
// starting with that character. A field already showing its edit is passed over, and the key takes
// its normal way.
bool CPlotPoint::OnTypedChar(char16_t character) {
  for (CMfsValueField* field : {m_first.get(), m_second.get()}) {
    if (!field || !FieldHolds(field) || !field->ShowsObject()) continue;
    field->Clear();
    GrowToFit();
    field->BeginTyping(SmartEdit::FilterChar(character));
    UpdateButtons();
    return true;
  }
  return false;
}

// Enter is directed through GetDefID instead of the base class, so the choice of button follows
// the current values.
void CPlotPoint::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
    PressButton(GetDefID());
    return;
  }
  CPlotDialog::keyPressEvent(event);
}

QSize CPlotPoint::FieldNeededSize(int field) { return Field(field) ? Field(field)->GetNeededSize() : QSize(); }

QRect CPlotPoint::FieldHomeRect(int field) { return Field(field) ? Field(field)->HomeRect() : QRect(); }

QRect CPlotPoint::FieldRect(int field) {
  QRect rect;
  if (Field(field)) Field(field)->GetRectInParent(&rect);
  return rect;
}

void CPlotPoint::MoveField(int field, const QRect& rect) {
  if (Field(field)) Field(field)->MoveTo(rect);
}

std::span<const int32_t> CPlotPoint::RowOrder() const { return kPointRow; }

// Help stays at the left and moves only down; the other two buttons keep their distance from the
// bottom right corner.
void CPlotPoint::OffsetButtons(QPoint change) {
  OffsetControl(kWinID_Help, QPoint(0, change.y()));
  OffsetControl(kPlotID_PlotNow, change);
  OffsetControl(kWinID_Cancel, change);
}

// --- CPlotValue --------------------------------------------------------------------------

namespace {
constexpr int32_t kValueRow[] = {kPlotID_RowStart, -10, kPlotID_RowMiddle, -11};
}  // namespace

// Here the record is itself the array of items, so a null record becomes null items without a
// test.
CPlotValue::CPlotValue(const Win_DialogRequest& request)
    : CPlotDialog(kValueTemplate, request.dialogData, static_cast<DlgItem*>(request.dialogData), kPlotValueItems,
                  Dialog_AdaptChangeProc(request.contentsChanged), request.parent) {}

CPlotValue::~CPlotValue() = default;

int32_t CPlotValue::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gValueHave, &gValueAt);
}

bool CPlotValue::OnInitDialog() {
  m_value = std::make_unique<CMfsValueField>(controlById(kPlotID_FirstEdit), controlById(kPlotID_FirstNotation),
                                             Entry(kPlotValue_Value));
  if (CMFSGObjWnd* notation = m_value->Notation()) {
    notation->SetWrap(0);
    m_objectWindows.push_back(notation);
  }
  m_value->SyncDisplay();
  m_path = MakeObjectWindow(controlById(kPlotID_SecondNotation), Entry(kPlotValue_Path), kGObjWnd_Name);
  if (m_path) m_objectWindows.push_back(m_path);
  m_description = MakeNotationButton(controlById(kPlotID_Description));
  // The path's notation serves as the second field, and the call reaches the override below, which
  // also measures the description.
  MeasureLayout(kPlotID_RowStart, kPlotID_FirstEdit, kPlotID_SecondNotation);
  CPlotDialog::OnInitDialog();
  GrowToFit();
  m_value->SetFocus();
  return true;
}

void CPlotValue::MeasureLayout(int32_t firstRowControl, int32_t fieldA, int32_t fieldB) {
  CPlotDialog::MeasureLayout(firstRowControl, fieldA, fieldB);
  const QWidget* description = controlById(kPlotID_Description);
  if (!description) return;
  m_descriptionRect = description->geometry();
  m_initialClientRect = rect();
  const QWidget* a = controlById(fieldA);
  const QWidget* b = controlById(fieldB);
  const int32_t rowHeight = std::max(a ? a->height() : 0, b ? b->height() : 0);
  // The distance from the row to the description, kept when the row grows. In template units it is
  // 26 - (8 + 12) = 6. Taking the description out as well leaves a fixed height of 83 - 12 - 28 =
  // 43.
  m_descriptionGap = m_descriptionRect.top() - (RowOrigin().top() + rowHeight);
  // The description grows with its notation: its height is not a fixed part.
  ReduceFixedHeight(m_descriptionRect.height());
}

// Two conditions have to hold: the core's verdict in the state of the record's own item, and a
// value that can be read from the field at this moment.
void CPlotValue::UpdatePlotButton() {
  DlgItem* items = Items();
  const bool verdict = items && (items[kPlotValue_Self].state & kDlgItemState_Enabled) != 0;
  EnableControl(kWinID_OK, verdict && m_value && m_value->HasValue());
}

void CPlotValue::DoDataExchange(DataExchange& dx) {
  CFGXDialog::DoDataExchange(dx);
  DlgItem* items = Items();
  if (!items || !m_value) return;
  if (dx.save) {
    m_value->GetValue(dx);
    if (m_path) m_path->ExchangeData(dx);
    StoreEntries();
    return;
  }
  LoadEntries();
  ShowObject(m_path);
  ShowCopy(m_description, items[kPlotValue_Explanation]);
  UpdatePlotButton();
  // The description may have changed with the load, so the window is fitted again after each one.
  GrowToFit();
}

bool CPlotValue::OnCommand(int32_t id, int32_t code) {
  if (code == kWinEN_Change && id == kPlotID_FirstEdit) UpdatePlotButton();
  return CFGXDialog::OnCommand(id, code);
}

void CPlotValue::ContentsChanged() {
  CFGXDialog::ContentsChanged();
  // The core may keep its verdict while the text stops being a number.
  UpdatePlotButton();
}

void CPlotValue::OnControlFocus(int32_t code, QWidget* control) {
  CFGXDialog::OnControlFocus(code, control);
  int32_t context = -1;
  if (FieldHolds(m_value.get()))
    context = 2;
  else if (Holds(m_path))
    context = 4;
  ChangeContext(context);
  if (control && m_value && (control == m_value->Edit() || control == m_value->Notation() || control == m_path))
    control->update();
}

// The argument tells what was chosen. A value sends the focus on to the path; a path sends it to
// OK if that is enabled, and otherwise back to the value.
void CPlotValue::ApplyWith(int32_t value) {
  if (!m_value) return;
  LoadEntries();
  if (value == 2) {
    // A value was chosen.
    m_value->SyncDisplay();
    UpdateData(false);
    if (m_path) m_path->setFocus();
  } else if (value == 3) {
    // A path was chosen.
    UpdateData(false);
    // Read after the reload, which has renewed the state of OK for the new path.
    if (m_value->HasValue() && controlById(kWinID_OK) && controlById(kWinID_OK)->isEnabled())
      controlById(kWinID_OK)->setFocus();
    else
      m_value->SetFocus();
  } else {
    return;
  }
  GrowToFit();
}

bool CPlotValue::OnTypedChar(char16_t character) {
  if (!m_value || !FieldHolds(m_value.get()) || !m_value->ShowsObject()) return false;
  // Cleared and laid out first, so that typing starts in an empty field of its normal size.
  m_value->Clear();
  GrowToFit();
  m_value->BeginTyping(SmartEdit::FilterChar(character));
  return true;
}

// Field 0 is the value and field 1 the path; the four field methods here keep to that numbering.
QSize CPlotValue::FieldNeededSize(int field) {
  if (field == 0) return m_value ? m_value->GetNeededSize() : QSize();
  return m_path ? m_path->GetNeededSize() : QSize();
}

QRect CPlotValue::FieldHomeRect(int field) {
  if (field == 0) return m_value ? m_value->HomeRect() : QRect();
  return m_path ? m_path->GetHomeRect() : QRect();
}

QRect CPlotValue::FieldRect(int field) {
  QRect rect;
  if (field == 0 && m_value) m_value->GetRectInParent(&rect);
  if (field == 1 && m_path) rect = m_path->geometry();
  return rect;
}

void CPlotValue::MoveField(int field, const QRect& rect) {
  if (field == 0 && m_value) m_value->MoveTo(rect);
  if (field == 1 && m_path) {
    m_path->setGeometry(rect);
    m_path->update();
  }
}

std::span<const int32_t> CPlotValue::RowOrder() const { return kValueRow; }

// Gives back at least the height that MeasureLayout took out of the fixed part, and more when the
// explanation needs it.
int32_t CPlotValue::ExtraNeededHeight() {
  if (!m_description) return 0;
  return std::max(m_description->GetNeededSize().height(), m_descriptionRect.height());
}

void CPlotValue::AfterRowLayout(int32_t rowBottom) {
  if (!m_description) return;
  // Below the row, as wide as the client allows with the template's right margin.
  const int32_t rightMargin = m_initialClientRect.right() - m_descriptionRect.right();
  const int32_t left = m_descriptionRect.left();
  // QRect::right is the last pixel inside, hence the 1 here and in the width below. A client 400
  // wide with a left edge and right margin of 10 ends at 389 and gives a width of 380.
  const int32_t right = width() - 1 - rightMargin;
  // The width is set first with a provisional height, because the height is asked for afterwards
  // at the width the notation will really have.
  m_description->setGeometry(left, rowBottom + m_descriptionGap, std::max(right - left + 1, 8), 8);
  const int32_t height = std::max(m_description->GetNeededSize().height(), m_descriptionRect.height());
  m_description->resize(m_description->width(), height);
}

void CPlotValue::OffsetButtons(QPoint change) {
  OffsetControl(kWinID_Help, QPoint(0, change.y()));
  OffsetControl(kWinID_OK, change);
  OffsetControl(kWinID_Cancel, change);
  update();
}

// --- CPlotCurve --------------------------------------------------------------------------

namespace {
constexpr int32_t kCurveRow[] = {kPlotID_CurveName, kPlotID_RowStart, -10, kPlotID_RowMiddle, -11, kPlotID_RowEnd};
}  // namespace

CPlotCurve::CPlotCurve(const Win_DialogRequest& request)
    : CPlotDialog(kCurveTemplate, request.dialogData,
                  request.dialogData ? static_cast<PlotCurveRecord*>(request.dialogData)->items : nullptr,
                  kPlotCurveItems, Dialog_AdaptChangeProc(request.contentsChanged), request.parent) {}

CPlotCurve::~CPlotCurve() = default;

int32_t CPlotCurve::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gCurveHave, &gCurveAt);
}

bool CPlotCurve::OnInitDialog() {
  // Each window is tied to its entry, so the function picked for x or y can be read from the copy
  // as soon as LoadEntries has run.
  m_x = MakeObjectWindow(controlById(kPlotID_FirstNotation), Entry(kPlotCurve_XFunction), kGObjWnd_FunctionAppearance);
  m_y = MakeObjectWindow(controlById(kPlotID_SecondNotation), Entry(kPlotCurve_YFunction),
                         kGObjWnd_FunctionAppearance);
  for (CMFSGObjWnd* window : {m_x, m_y})
    if (window) m_objectWindows.push_back(window);
  m_low = AttachSmartEdit(kPlotID_DomainLow, nullptr, false);
  m_between = MakeNotationButton(controlById(kPlotID_Between));
  m_name = MakeNotationButton(controlById(kPlotID_CurveName));
  // The name reads on one line, smaller rather than wrapped.
  if (m_name) m_name->SetWrap(0);
  m_high = AttachSmartEdit(kPlotID_DomainHigh, nullptr, false);
  // The curve's name begins the row, so its top is the line from which the row is laid out.
  MeasureLayout(kPlotID_CurveName, kPlotID_FirstNotation, kPlotID_SecondNotation);
  CPlotDialog::OnInitDialog();
  GrowToFit();
  if (m_x) m_x->setFocus();
  return true;
}

// Both functions are required and a missing window counts as no function. A domain edit that could
// not be attached does not block the plot.
void CPlotCurve::UpdatePlotButton() {
  const bool functions = m_x && m_y && m_x->HasObject() && m_y->HasObject();
  const bool domain = (!m_low || m_low->HasValidNumber()) && (!m_high || m_high->HasValidNumber());
  EnableControl(kWinID_OK, functions && domain);
}

void CPlotCurve::DoDataExchange(DataExchange& dx) {
  CFGXDialog::DoDataExchange(dx);
  DlgItem* items = Items();
  if (!items) return;
  // The entries are refreshed before the loop below shows the domain from them.
  if (!dx.save) LoadEntries();
  if (dx.save) {
    // Here 1 means polar, the reverse of the mode in CPlotPoint.
    items[kPlotCurve_Mode].SetWord(IsChecked(controlById(kPlotID_Polar)) ? 1 : 0);
    for (CMFSGObjWnd* window : {m_x, m_y})
      if (window) window->ExchangeData(dx);
  }
  // A limit that is refused marks the exchange as failed, and the loop still goes on to the other
  // limit.
  for (const auto& [id, item] : {std::pair{kPlotID_DomainLow, kPlotCurve_Low}, {kPlotID_DomainHigh, kPlotCurve_High}})
    if (!Dialog_ExchangeControl(this, id, Entry(item), !dx.save, true, dx)) dx.failed = true;
  if (dx.save) {
    StoreEntries();
    return;
  }
  m_polar = items[kPlotCurve_Mode].Word() == 1;
  CheckRadio(controlById(kPlotID_Polar), m_polar);
  CheckRadio(controlById(kPlotID_Rectangular), !m_polar);
  ShowObject(m_x);
  ShowObject(m_y);
  ShowCopy(m_between, items[kPlotCurve_Between]);
  ShowCopy(m_name, items[kPlotCurve_Caption]);
  // Comes last, because it judges the functions and the domain as they are now shown.
  UpdatePlotButton();
}

bool CPlotCurve::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked && (id == kPlotID_Rectangular || id == kPlotID_Polar)) {
    // The change procedure rebuilds the name for the new form.
    UpdateData(true);
    UpdateData(false);
    GrowToFit();
    return true;
  }
  if (code == kWinEN_Change && (id == kPlotID_DomainLow || id == kPlotID_DomainHigh)) UpdatePlotButton();
  return CFGXDialog::OnCommand(id, code);
}

// The state of OK is renewed by UpdatePlotButton at each load and each domain edit, so it does not
// depend on this call.
void CPlotCurve::ContentsChanged() {}

void CPlotCurve::OnControlFocus(int32_t code, QWidget* control) {
  CFGXDialog::OnControlFocus(code, control);
  int32_t context = -1;
  if (Holds(m_x))
    context = kPlotCurve_XFunction;
  else if (Holds(m_y))
    context = kPlotCurve_YFunction;
  ChangeContext(context);
}

void CPlotCurve::ApplyWith(int32_t) {
  LoadEntries();
  // The focus is read once, before the exchange and the focus changes below. Without a focused
  // function window nothing is shown.
  CMFSGObjWnd* focused = Holds(m_x) ? m_x : Holds(m_y) ? m_y : nullptr;
  if (!focused) return;
  CMFSGObjWnd* other = focused == m_x ? m_y : m_x;
  ShowObject(focused);
  UpdateData(false);
  QWidget* ok = controlById(kWinID_OK);
  // OK gets the focus when the other function is present and the domain is valid. Otherwise it
  // goes to the other function, even if that is already filled.
  if (other && other->HasObject() && ok && ok->isEnabled())
    ok->setFocus();
  else if (other)
    other->setFocus();
  GrowToFit();
}

QSize CPlotCurve::FieldNeededSize(int field) { return Function(field) ? Function(field)->GetNeededSize() : QSize(); }

QRect CPlotCurve::FieldHomeRect(int field) { return Function(field) ? Function(field)->GetHomeRect() : QRect(); }

QRect CPlotCurve::FieldRect(int field) { return Function(field) ? Function(field)->geometry() : QRect(); }

void CPlotCurve::MoveField(int field, const QRect& rect) {
  if (CMFSGObjWnd* window = Function(field)) {
    window->setGeometry(rect);
    window->update();
  }
}

std::span<const int32_t> CPlotCurve::RowOrder() const { return kCurveRow; }

// Everything below the row moves down as the row gets taller, but the two groups stay at the left.
// OK and Cancel also follow the right edge.
void CPlotCurve::OffsetButtons(QPoint change) {
  for (const int32_t id : {kWinID_Help, kPlotID_Rectangular, kPlotID_Polar, kPlotID_DomainLow, kPlotID_DomainHigh,
                           kPlotID_Between, kPlotID_CoordinatesBox, kPlotID_DomainBox})
    OffsetControl(id, QPoint(0, change.y()));
  OffsetControl(kWinID_OK, change);
  OffsetControl(kWinID_Cancel, change);
  update();
}

// Ties each dialog class to its type number, so that a request for that type creates it.
void PlotDialogs_Register() {
  Dialog_RegisterMaker<CPlotPoint>(kPlotPointsDialogType);
  Dialog_RegisterMaker<CPlotValue>(kPlotValueDialogType);
  Dialog_RegisterMaker<CPlotCurve>(kPlotCurveDialogType);
}
