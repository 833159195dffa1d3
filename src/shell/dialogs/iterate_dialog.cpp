/*
 * Runs the Iterate dialog over an IterateSheet record whose rules and table layout live in the
 * IterateUI functions; the dialog itself holds no copy of the sheet's values. Menu choices and
 * keys meet in ExecuteCommand, while table clicks go through IterateUI_MouseHandler; both hand the
 * input to the sheet and then run UpdateData. In the other direction DoDataExchange shows the
 * sheet's state on the Iterate button and the prompt and repaints the table. The table is drawn
 * and hit-tested with metrics measured by IterateUI_GetTableSize, and the window grows, but does
 * not shrink, to hold it. Setup order matters: the drawing surface is put in first, then the
 * resize rows, then the fitting, then the placing beside the sketch.
 */
#include "shell/dialogs/iterate_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <array>
#include <string>

#include "porvane/os/os_strings.h"
#include "port/render/drawing_window.h"
#include "port/input/os_cursors.h"
#include "port/system/port_seams.h"
#include "port/render/render_context.h"
#include "port/front_end/front_end_document.h"
#include "shell/views/fgx_view.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/controls/menu_button.h"
#include "shell/controls/mfs_button.h"

namespace {

// Named here because both the template and the resize rows refer to the group box around the
// prompt.
constexpr int32_t kFrameBox = 1304;
constexpr int32_t kMenuTextTable = 3;
constexpr int32_t kMenuTextUnits = 128;
// The table's font number and its two sizes.
constexpr int32_t kTableFont = 1, kTableFontSize = 13, kTableSmallFontSize = 10;

using K = Win_ControlKind;

// The four numbers are x, y, width and height in dialog units. The contents end at x = 285 (7 +
// 278 for the table, 247 + 38 for the Iterate button), which leaves a margin of 7 in the width of
// 292. The Custom entry only reserves a place: OnInitDialog swaps a CIterateTable in for it.
constexpr std::array kControls = {
    Win_TemplateControl{kIterateDlg_Table, K::Custom, u"GObjFields", 7, 7, 278, 72},
    Win_TemplateControl{kFrameBox, K::GroupBox, u"", 7, 82, 278, 40},
    Win_TemplateControl{kIterateDlg_Prompt, K::Static, u"", 13, 91, 266, 27},
    Win_TemplateControl{kIterateDlg_Display, K::PushButton, u"&Display", 7, 129, 70, 14},
    Win_TemplateControl{kIterateDlg_Structure, K::PushButton, u"&Structure", 81, 129, 70, 14},
    Win_TemplateControl{kWinID_Help, K::PushButton, u"&Help", 163, 129, 38, 14},
    Win_TemplateControl{kWinID_Cancel, K::PushButton, u"Cancel", 205, 129, 38, 14},
    Win_TemplateControl{kWinID_OK, K::DefPushButton, u"Iterate", 247, 129, 38, 14},
};
constexpr Win_DialogTemplate kTemplate{251, u"Iterate", 292, 150, kControls};

// The table alone takes up extra height, so what lies below it has to move down with the bottom
// edge. FitTable relies on the table's row: it resizes the window and expects the surface to grow
// by the same amount.
constexpr DialogResizeRow kResizeRows[] = {
    {kIterateDlg_Table, kResize_GrowX | kResize_GrowY, 0},
    {kIterateDlg_Prompt, kResize_GrowX | kResize_MoveY, 0},
    {kIterateDlg_Structure, kResize_CenterX | kResize_MoveY, 0},
    {kIterateDlg_Display, kResize_CenterX | kResize_MoveY, 0},
    {kFrameBox, kResize_GrowX | kResize_MoveY, 0},
    {kWinID_Help, kResize_MoveX | kResize_MoveY, 0},
    {kWinID_Cancel, kResize_MoveX | kResize_MoveY, 0},
    {kWinID_OK, kResize_MoveX | kResize_MoveY, 0},
    {0, 0, 0},
};

// Kept outside the class so that the position outlives one dialog and the next CIterateDlg can
// open at it.
int32_t gHave = 0;
QPoint gPoint;

QString MenuText(int32_t entry) {
  // The buffer is filled with zeros and read back up to the first one, so a short text needs no
  // length. A text that used all 128 units would still end at the string's own terminator. A
  // result of zero or less gives an empty string.
  std::u16string text(kMenuTextUnits, u'\0');
  if (OS_GetStringAsUTF16(kMenuTextTable, static_cast<uint16_t>(entry), text.data(), kMenuTextUnits) <= 0) return {};
  return QString::fromUtf16(text.c_str());
}

const DlgItem& Entry(const IterateSheet* sheet, int32_t control) { return sheet->controls[control]; }
// Bit 0 of the state is the enabling; DoDataExchange reads bit 1 separately for visibility.
bool IsEnabled(const IterateSheet* sheet, int32_t control) { return (Entry(sheet, control).state & 1) != 0; }
int32_t ValueOf(const IterateSheet* sheet, int32_t control) { return static_cast<int32_t>(Entry(sheet, control).Word()); }

// One line of a menu: a heading (command -1) or a command with its state.
struct MenuLine {
  // The entry number handed to MenuText.
  int32_t text;
  int32_t command;
  bool separatorBefore;
};

// The order here is the order in the menu. Lines with command -1 become disabled headings, and the
// text numbers are entries of the string table, so they must stay in step with it.
constexpr std::array kStructureMenu = {
    MenuLine{33, -1, false},
    MenuLine{34, kIterCmd_AddMap, false},
    MenuLine{35, kIterCmd_RemoveMap, false},
    MenuLine{36, -1, true},
    MenuLine{37, kIterCmd_AllImages, false},
    MenuLine{38, kIterCmd_NonPointImages, false},
    MenuLine{39, kIterCmd_ToggleTabulate, true},
    MenuLine{40, -1, true},
    MenuLine{41, kIterCmd_SameLocation, false},
    MenuLine{42, kIterCmd_RandomLocation, false},
};
constexpr std::array kDisplayMenu = {
    MenuLine{43, -1, false},
    MenuLine{44, kIterCmd_MoreIterations, false},
    MenuLine{45, kIterCmd_FewerIterations, false},
    MenuLine{46, -1, true},
    MenuLine{47, kIterCmd_FullOrbit, false},
    MenuLine{48, kIterCmd_FinalOnly, false},
};

// Whether the command's item is enabled and whether it is checked.
void CommandState(const IterateSheet* sheet, int32_t command, bool* enabled, bool* checked) {
  *checked = false;
  // Two commands that share one control are a choice between two values. Comparing "the value is
  // the second choice" with "this is the second command" checks exactly one of them: with
  // kIterCtl_Create at 1, NonPointImages gives true == true and is checked, while AllImages gives
  // true == false and is not.
  switch (command) {
    case kIterCmd_AddMap:
      *enabled = IsEnabled(sheet, kIterCtl_AddMap);
      break;
    case kIterCmd_RemoveMap:
      *enabled = IsEnabled(sheet, kIterCtl_RemoveMap);
      break;
    case kIterCmd_AllImages:
    case kIterCmd_NonPointImages:
      *enabled = IsEnabled(sheet, kIterCtl_Create);
      *checked = (ValueOf(sheet, kIterCtl_Create) == 1) == (command == kIterCmd_NonPointImages);
      break;
    case kIterCmd_ToggleTabulate:
      *enabled = IsEnabled(sheet, kIterCtl_Tabulate);
      *checked = ValueOf(sheet, kIterCtl_Tabulate) == 1;
      break;
    // Here anything other than 0 counts as the random choice, whereas the other pairs test for
    // exactly 1.
    case kIterCmd_SameLocation:
    case kIterCmd_RandomLocation:
      *enabled = IsEnabled(sheet, kIterCtl_Move);
      *checked = (ValueOf(sheet, kIterCtl_Move) != 0) == (command == kIterCmd_RandomLocation);
      break;
    // For the depth entry, extra is the upper limit and spare the lower one, both inclusive. With
    // spare 1, extra 5 and a value of 5, more iterations is disabled (5 < 5 fails) and fewer is
    // enabled (1 < 5).
    case kIterCmd_MoreIterations: {
      const DlgItem& depth = Entry(sheet, kIterCtl_Depth);
      *enabled = IsEnabled(sheet, kIterCtl_Depth) && ValueOf(sheet, kIterCtl_Depth) < depth.extra;
      break;
    }
    case kIterCmd_FewerIterations: {
      const DlgItem& depth = Entry(sheet, kIterCtl_Depth);
      *enabled = IsEnabled(sheet, kIterCtl_Depth) && depth.spare < ValueOf(sheet, kIterCtl_Depth);
      break;
    }
    case kIterCmd_FullOrbit:
    case kIterCmd_FinalOnly:
      *enabled = IsEnabled(sheet, kIterCtl_Display);
      *checked = (ValueOf(sheet, kIterCtl_Display) == 1) == (command == kIterCmd_FinalOnly);
      break;
    // Commands without a menu line of their own, such as kIterCmd_ClearCell, end here.
    default:
      *enabled = false;
      break;
  }
}

// The system colour of a role for the drawing of cells.
QColor SystemColor(QPalette::ColorRole role) { return QApplication::palette().color(QPalette::Active, role); }

// A one-pixel frame: top and left in one colour, bottom and right in the other.
void Draw3dRect(QPainter* painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  painter->fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
  painter->fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
  painter->fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 1, 1), bottomRight);
  painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

}  // namespace

// The callback DrawTable passes to IterateUI_DrawGObjFields to prepare a field's background before
// its notation is drawn. A framed field gets a filled face and two nested one-pixel frames; r
// shrinks by a pixel on every side after each, so a 40 by 20 field leaves 36 by 16 for the
// notation. Without a window, a rectangle or a painter it draws nothing.
void IterateDlg_DrawGObjField(void* context, const INT_Rect* rect, int framed, int, int highlighted) {
  auto* window = static_cast<OS_DrawingWindow*>(context);
  if (!window || !rect || window->api == kDrawAPI_None) return;
  GdiSession gdi(window);
  QPainter* painter = gdi.GetHDC();
  if (!painter) return;
  QRect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  painter->setClipRect(r);
  const QColor buttonFace = SystemColor(QPalette::Button);
  if (framed) {
    // The tint is packed with red in the lowest byte: 0xFF8040 gives red 0x40, green 0x80 and blue
    // 0xFF.
    const QColor face = highlighted ? QColor(static_cast<int>(MFS_FocusTintColor & 0xFF),
                                             static_cast<int>((MFS_FocusTintColor >> 8) & 0xFF),
                                             static_cast<int>((MFS_FocusTintColor >> 16) & 0xFF))
                                    : buttonFace;
    painter->fillRect(r, face);
    Draw3dRect(painter, r, SystemColor(QPalette::ButtonText), SystemColor(QPalette::Light));
    r.adjust(1, 1, -1, -1);
    Draw3dRect(painter, r, SystemColor(QPalette::Dark), SystemColor(QPalette::Midlight));
    // The painter's background must match the face just filled, or anything drawn with an opaque
    // background would show as a patch in the field.
    painter->setBackground(face);
    r.adjust(1, 1, -1, -1);
  } else {
    painter->setBackground(buttonFace);
    painter->fillRect(r, buttonFace);
  }
  // The notation drawn next stays inside the frame.
  painter->setClipRect(r);
}

// The drawing call takes a pair of callbacks; the first one does all the framing, so nothing is
// left to do at the end of a field.
void IterateDlg_EndGObjField(void*, const INT_Rect*, int, int, int) {}

// ---------------------------------------------------------------------------------------

CIterateTable::CIterateTable(CIterateDlg* dialog) : m_dialog(dialog) {
  // Without tracking, Qt sends move events only while a button is held, and the hover cursor would
  // not follow the mouse.
  setMouseTracking(true);
  // Qt has to erase the surface before each paint, because DrawTable does not cover every pixel
  // and may skip drawing altogether when the window is growing.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CIterateTable::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  m_dialog->DrawTable(&painter);
}

void CIterateTable::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_dialog->ClickTable(event->position().toPoint());
}

void CIterateTable::mouseMoveEvent(QMouseEvent* event) {
  QCursor cursor;
  // Both conditions are needed: a position the sheet reacts to and a cursor that could be loaded.
  // Otherwise the widget falls back to the cursor it inherits.
  if (m_dialog->HoverTable(event->position().toPoint()) && Win_CursorForResource(kIterateDlg_HoverCursor, &cursor))
    setCursor(cursor);
  else
    unsetCursor();
}

// ---------------------------------------------------------------------------------------

CIterateDlg::CIterateDlg(const Win_DialogRequest& request)
    : CFGXDialog(kTemplate, request.dialogData, Dialog_AdaptChangeProc(request.contentsChanged), 1, request.parent) {}

int32_t CIterateDlg::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gHave, &gPoint);
}

QWidget* CIterateDlg::Table() const { return m_table; }

// Tries four places around the visible part of the sketch's objects and moves to the first that
// fits on the screen without touching them. The dialog stays where it is if there is no visible
// view, nothing is drawn, there is no overlap to begin with, or none of the places works.
void CIterateDlg::KeepClearOfTheSketch() {
  // The user maps pre-images by clicking points of the sketch while the dialog is up: it
  // stands beside the sketch's objects rather than over them, when the screen has room.
  const Win_FrontEndDocument* document = gFrontmostSketch ? Win_DocumentOf(gFrontmostSketch) : nullptr;
  CFGXView* view = nullptr;
  // The first view is the fallback; the document's current view replaces it when the loop reaches
  // it.
  for (int32_t i = 0; document && i < document->ViewCount(); ++i)
    if (!view || document->IsCurrentView(document->ViewAt(i))) view = document->ViewAt(i);
  Sketch* sketch = view && view->isVisible() ? view->GetSketch() : nullptr;
  if (!sketch) return;
  INT_Rect shown = kEmptyRect;
  {
    // The bounds are computed for the active sketch, so this one is made active, and only for the
    // length of this block.
    const ActiveSketch active(sketch);
    Sketch_ComputeContentBounds(0, 0, 1, &shown);
  }
  if (EmptyRect_UTIL(&shown)) return;
  const Win_Rect device = view->SketchToDeviceRect(shown);
  // Objects scrolled out of the viewport do not count. The cut is made in viewport coordinates,
  // before the move to global ones in which the dialog's frame is given.
  QRect objects = QRect(QPoint(device.left, device.top), QPoint(device.right, device.bottom))
                      .intersected(view->viewport()->rect());
  if (objects.isEmpty()) return;
  objects.moveTopLeft(view->viewport()->mapToGlobal(objects.topLeft()));
  const QRect place = frameGeometry();
  if (!place.intersects(objects)) return;
  const QScreen* screen = view->screen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const int gap = MapDialogRect(0, 0, 7, 7).width();
  const QPoint candidates[] = {
      {objects.right() + 1 + gap, place.top()},        // beside them, to the right
      {objects.left() - gap - place.width(), place.top()},  // to the left
      {place.left(), objects.bottom() + 1 + gap},      // under them
      {place.left(), objects.top() - gap - place.height()},  // over them
  };
  for (const QPoint& at : candidates) {
    QRect moved(at, place.size());
    // Pulls the candidate back onto the screen; the inner max keeps the upper limit from falling
    // below the lower one, which std::clamp requires, when the dialog is larger than the room. On
    // a screen from 0 to 1023 a dialog 300 wide may start at 724 at most, so a candidate at 812
    // becomes 724. That can push it back over the objects, hence the test that follows.
    moved.moveLeft(std::clamp(moved.left(), room.left(), std::max(room.left(), room.right() + 1 - moved.width())));
    moved.moveTop(std::clamp(moved.top(), room.top(), std::max(room.top(), room.bottom() + 1 - moved.height())));
    if (!moved.intersects(objects) && room.contains(moved)) {
      // Moves by the difference between the two frame positions, so the window's frame lands where
      // it was tested.
      move(pos() + moved.topLeft() - place.topLeft());
      return;
    }
  }
}

bool CIterateDlg::OnInitDialog() {
  // The table's surface takes the template's place before the first exchange invalidates it.
  if (QWidget* place = controlById(kIterateDlg_Table)) {
    auto* table = new CIterateTable(this);
    // The pointer is kept only if the replacement succeeded; otherwise the new widget is deleted
    // here and m_table stays null, which the other methods check for.
    if (ReplaceControl(place, table))
      m_table = table;
    else
      delete table;
  }
  const bool result = CFGXDialog::OnInitDialog();
  // Must come before FitTable, whose resize reaches the table through these rows.
  // KeepClearOfTheSketch comes after both because it needs the final size.
  SetResizeTable(kResizeRows, false);
  FitTable();
  KeepClearOfTheSketch();
  // Turns a template button into a menu button. It returns null when the control cannot be
  // attached, after deleting the unused object.
  auto attach = [this](int32_t id) -> CMenuButton* {
    auto* button = new CMenuButton(0, nullptr);
    if (button->AttachDlgItem(controlById(id))) return button;
    delete button;
    return nullptr;
  };
  m_display = attach(kIterateDlg_Display);
  m_structure = attach(kIterateDlg_Structure);
  return result;
}

void CIterateDlg::DoDataExchange(DataExchange& dx) {
  CFGXDialog::DoDataExchange(dx);
  IterateSheet* sheet = Record();
  if (!sheet) return;
  // Entries 1 and 9 are the only ones with controls: the Iterate button shows the first's
  // enabling, the prompt the second's text. Neither has anything to read back.
  sheet->controls[kIterCtl_Prompt].state |= kDlgItemState_Enabled;
  if (dx.save) return;
  auto* ok = qobject_cast<QPushButton*>(controlById(kWinID_OK));
  const bool canIterate = IsEnabled(sheet, kIterCtl_Iterate);
  if (ok) {
    ok->setEnabled(canIterate);
    // Visibility and enabling are separate bits: a state of 3 shows a usable button, 2 a greyed
    // one, and 0 hides it.
    ok->setVisible((sheet->controls[kIterCtl_Iterate].state & 2) != 0);
  }
  if (auto* prompt = qobject_cast<QLabel*>(controlById(kIterateDlg_Prompt))) {
    const auto* text = static_cast<const char16_t*>(sheet->controls[kIterCtl_Prompt].Address());
    prompt->setText(text ? QString::fromUtf16(text) : QString());
  }
  if (canIterate && ok) {
    // Enter should press Iterate as soon as iterating is possible, so Cancel gives up the default
    // first. While it is not possible the defaults are left as they are.
    if (auto* cancel = qobject_cast<QPushButton*>(controlById(kWinID_Cancel))) cancel->setDefault(false);
    ok->setDefault(true);
  }
  if (m_table) m_table->update();
}

QSize CIterateDlg::MeasureTable() {
  IterateSheet* sheet = Record();
  if (!sheet || !sheet->UI()) return {};
  // A one-pixel image is enough, since only measuring happens on it. It takes the dialog's pixel
  // ratio and font so that the result agrees with what DrawTable later draws on the surface.
  QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatioF());
  QPainter painter(&image);
  painter.setFont(font());
  OS_DrawingWindow window;
  OS_Draw_InitDrawingWindowForDC(&window, &painter);
  int32_t width = 0, height = 0;
  IterateUI_GetTableSize(sheet, &window, kTableFont, kTableFontSize, kTableSmallFontSize, &width, &height);
  // The drawing window wraps the local painter, so it is disposed of before the painter goes out
  // of scope.
  OS_Draw_DisposeDrawingWindowForDC(&window);
  return {width, height};
}

// Returns true if the window had to grow. A measured 420 by 100 on a surface of 400 by 120 gives
// dw = 20 and dh = 0, so only the width changes. An empty QSize from MeasureTable is -1 by -1 and
// therefore never causes growth.
bool CIterateDlg::FitTable() {
  if (!m_table) return false;
  const QSize table = MeasureTable();
  const int dw = std::max(0, table.width() - m_table->width());
  const int dh = std::max(0, table.height() - m_table->height());
  if (dw == 0 && dh == 0) return false;
  // The resize table grows the surface with the window.
  resize(width() + dw, height() + dh);
  return true;
}

void CIterateDlg::DrawTable(QPainter* painter) {
  IterateSheet* sheet = Record();
  if (!sheet || !sheet->UI() || !m_table) return;
  painter->setFont(font());
  OS_DrawingWindow window;
  OS_Draw_InitDrawingWindowForDC(&window, painter);
  int32_t width = 0, height = 0;
  // Measured again with this painter's window at every paint, so that the fields are laid out for
  // the device they are drawn on.
  IterateUI_GetTableSize(sheet, &window, kTableFont, kTableFontSize, kTableSmallFontSize, &width, &height);
  // A table that outgrew its surface is drawn after the dialog has grown.
  if (!FitTable())
    IterateUI_DrawGObjFields(sheet, &window, 0, 0, IterateDlg_DrawGObjField, IterateDlg_EndGObjField);
  OS_Draw_DisposeDrawingWindowForDC(&window);
}

void CIterateDlg::ClickTable(QPoint at) {
  IterateSheet* sheet = Record();
  if (!sheet || !sheet->UI()) return;
  // Hit testing uses the layout from the last measurement; this makes one if a click arrives while
  // there is no valid one.
  if (!sheet->UI()->metricsValid) MeasureTable();
  const INT_Point point{static_cast<INT_Coord>(at.x()), static_cast<INT_Coord>(at.y())};
  // The 1 marks a real click, where HoverTable passes 0 to ask only whether the point is live. The
  // exchange runs only if the handler reports that it took the click.
  if (IterateUI_MouseHandler(sheet, point, 1, 0, 0)) UpdateData(true);
}

bool CIterateDlg::HoverTable(QPoint at) {
  IterateSheet* sheet = Record();
  if (!sheet || !sheet->UI()) return false;
  if (!sheet->UI()->metricsValid) MeasureTable();
  const INT_Point point{static_cast<INT_Coord>(at.x()), static_cast<INT_Coord>(at.y())};
  return IterateUI_MouseHandler(sheet, point, 0, 0, 0) != 0;
}

// The common end of the menu and key paths. The exchange follows every command, whatever the
// command did.
void CIterateDlg::ExecuteCommand(int32_t command) {
  IterateSheet* sheet = Record();
  if (!sheet) return;
  IterateUI_ExecuteDialogCommand(sheet, command);
  UpdateData(true);
}

void CIterateDlg::FillMenu(QMenu* menu, int32_t buttonId) {
  IterateSheet* sheet = Record();
  if (!menu || !sheet) return;
  const auto fill = [&](const auto& lines) {
    for (const MenuLine& line : lines) {
      if (line.separatorBefore) menu->addSeparator();
      QAction* action = menu->addAction(MenuText(line.text));
      // Headings carry no data, so TrackMenu could not turn one into a command even if it were
      // returned.
      if (line.command < 0) {
        action->setEnabled(false);
        continue;
      }
      bool enabled = false, checked = false;
      CommandState(sheet, line.command, &enabled, &checked);
      // The offset is taken off again in TrackMenu: command 3 is stored as the base plus 3 and
      // comes back as 3.
      action->setData(kIterateDlg_FirstMenuItem + line.command);
      action->setEnabled(enabled);
      // Only the checked lines are made checkable, so the others show no empty check box.
      action->setCheckable(checked);
      action->setChecked(checked);
    }
  };
  if (buttonId == kIterateDlg_Display)
    fill(kDisplayMenu);
  else
    fill(kStructureMenu);
}

void CIterateDlg::TrackMenu(int32_t buttonId) {
  QWidget* button = controlById(buttonId);
  if (!button) return;
  // Built anew each time the button is pressed, so the enabling and check marks reflect the sheet
  // at that moment.
  QMenu menu(this);
  FillMenu(&menu, buttonId);
  QAction* chosen = Port_ExecMenu(&menu, button->mapToGlobal(QPoint(0, 0)));
  if (!chosen) return;
  bool ok = false;
  const int32_t command = chosen->data().toInt(&ok) - kIterateDlg_FirstMenuItem;
  // An action without a number fails ok; the range test then admits only numbers from 0 up to the
  // last command, kIterCmd_ClearCell.
  if (ok && command >= 0 && command <= kIterCmd_ClearCell) ExecuteCommand(command);
}

bool CIterateDlg::OnCommand(int32_t id, int32_t code) {
  // The menu buttons report with their own id plus an offset, which is removed to find the button
  // to open the menu at.
  if (id == kIterateDlg_Display + kMenuButtonCommandOffset || id == kIterateDlg_Structure + kMenuButtonCommandOffset) {
    TrackMenu(id - kMenuButtonCommandOffset);
    return true;
  }
  return CFGXDialog::OnCommand(id, code);
}

// Returns the table command for a key, or -1 for a key the dialog does not claim; 0 and above are
// commands.
int32_t CIterateDlg::KeyCommand(const QKeyEvent* key) {
  const bool keypad = (key->modifiers() & Qt::KeypadModifier) != 0;
  switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
      return kIterCmd_ClearCell;
    case Qt::Key_Left:
      return kIterCmd_NextMap;
    case Qt::Key_Up:
      return kIterCmd_PreviousRow;
    case Qt::Key_Right:
      return kIterCmd_PreviousMap;
    case Qt::Key_Down:
      return kIterCmd_NextRow;
    default:
      break;
  }
  if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) return kIterCmd_AddMap;
  const QString text = key->text();
  // Ctrl+A can also arrive as the control character 1 in the event's text.
  if (text == u"\x01") return kIterCmd_AddMap;
  // The text is compared first so that plus works wherever the keyboard layout puts it; the key
  // code covers keypad events.
  if (text == u"+" || (keypad && key->key() == Qt::Key_Plus)) return kIterCmd_MoreIterations;
  if (text == u"-" || (keypad && key->key() == Qt::Key_Minus)) return kIterCmd_FewerIterations;
  return -1;
}

bool CIterateDlg::eventFilter(QObject* watched, QEvent* event) {
  // Keys reach the window before any control: the table's keys are the dialog's own.
  if (watched == windowHandle() && event->type() == QEvent::KeyPress) {
    // The cast relies on the event type tested just above.
    const int32_t command = KeyCommand(static_cast<QKeyEvent*>(event));
    if (command >= 0) {
      ExecuteCommand(command);
      // Returning true stops the event here, so a focused button does not also act on an arrow
      // key, for example. Unclaimed keys go on to the base class.
      return true;
    }
  }
  return CFGXDialog::eventFilter(watched, event);
}

// Has to run before a request of kIterateDialogType can be answered with a CIterateDlg.
void IterateDlg_Register() { Dialog_RegisterMaker<CIterateDlg>(kIterateDialogType); }
