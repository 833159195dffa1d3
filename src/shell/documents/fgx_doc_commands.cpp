// The document's command map: the tool bar's tool buttons with their press-and-hold
// palette, the text style and font commands, the selection readout, stopping every motion,
// making a custom tool. Handlers that do core work make the document's front page current
// for the duration and restore the previous current sketch.
//
// The press-and-hold is driven by the events of the press itself and one timer, so the
// event loop never spins: moving off the button releases its pressed look and stops the
// timer, coming back starts a fresh 400 ms, and the palette runs its own loop once the time
// is up.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include "developer_tools.h"
#include "app/selection_commands.h"
#include "labels/label.h"
#include "mfs/mfs_style.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_sketch.h"
#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/selection_cache.h"
#include "port/text/font_table.h"
#include "port/front_end/menu_set.h"
#include "port/front_end/os_tool_menu.h"
#include "scripts/custom_tool.h"
#include "scripts/toolbox.h"
#include "scripts/tools.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/bars/fgx_toolbar.h"
#include "shell/views/main_frame.h"
#include "shell/bars/tool_menu_wnd.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "ui/motion.h"

namespace {

constexpr uint32_t kID_EditCopy = 57634;
constexpr uint32_t kID_ShowSelections = 32821;
constexpr uint32_t kID_StopMotions = 32847;
constexpr uint32_t kID_MakeCustomTool = 32844;
constexpr uint32_t kID_LoadToolObsolete = 32851;
constexpr uint32_t kID_FirstTextStyle = 32881;  // Plain
constexpr uint32_t kID_LastTextStyle = 32893;   // Decrease Size
constexpr uint32_t kID_Plain = 32881;
constexpr uint32_t kID_BoldStyle = 32882;
constexpr uint32_t kID_UnderlineStyle = 32883;
constexpr uint32_t kID_ItalicStyle = 32884;
constexpr uint32_t kID_FirstSize = 32886;  // to 32891
constexpr uint32_t kID_Increase = 32892;
constexpr uint32_t kID_Decrease = 32893;
// One past the text style range, so OnCmdMsg reaches it through the switch and not through
// OnTextStyle.
constexpr uint32_t kID_TextStyleDialog = 32894;
constexpr uint32_t kID_FirstFont = 32900;
constexpr uint32_t kID_LastFont = 33900;
// One below the first font command, so font numbers start at 1: command 32900 is font 1 and 33900
// is font 1001.
constexpr int32_t kFontCommandBase = 32899;
// Indexed by the distance from kID_FirstSize: command 32886 means 9 points, 32888 means 12 and
// 32891 means 24.
constexpr int16_t kSizes[] = {9, 10, 12, 14, 18, 24};
constexpr int kHoldMs = 400;
constexpr int kReadoutLimit = 256;
constexpr int kReadoutObjects = 20;

// Null when there is no main frame or its toolbox bar is not an FGXToolBar, so callers test the
// result.
FGXToolBar* MainToolBar() {
  CMainFrame* frame = CMainFrame::GetMainFrame();
  return frame ? qobject_cast<FGXToolBar*>(frame->Bar(Win_Bar::Toolbox)) : nullptr;
}

// Compares with the toolbox's active entry first, so choosing the tool that is already active does
// not select it a second time.
void SelectToolIfChanged(uint16_t group, uint16_t position) {
  uint16_t activeGroup = 0, activeIndex = 0;
  Toolbox_GetActiveTool(&activeGroup, &activeIndex);
  if (activeGroup != group || activeIndex != position) Toolbox_SelectTool(group, position);
}

// Finds the entry through the tool bar's own table, where SelectToolOfKind asks the toolbox. For
// the marker, a running ink collection is ended before the tool is selected. A tool the bar does
// not know changes nothing more.
void SelectToolBarTool(int32_t tool) {
  if (tool == kToolKind_Marker && (gModalStates & CollectingInkFrontmostSketch_Modality))
    Modal_TerminateState(CollectingInkFrontmostSketch_Modality);
  uint16_t group = 0, index = 0;
  if (FGXToolBar_FindTool(tool, &group, &index)) SelectToolIfChanged(group, index);
}

// The custom-tool entry is selected and the current custom tool made current again; when
// that fails, the first built-in tool.
void ReselectCustomTool(const CurrentCustomTool& current) {
  uint16_t group = 0, index = 0;
  if (Toolbox_FindToolOfKind(kToolKind_Custom, &group, &index)) Toolbox_SelectTool(group, index);
  if (!CustomTool_SetCurrent(current.table, current.index)) Toolbox_SelectFirstFundamentalTool();
}

// Queued, so the command is sent from the event loop and not from inside the caller. OpenPalette
// can thus finish its press and restore the current sketch before the command is carried out. The
// id is captured by value because the caller has returned by then.
void PostToolCommand(int32_t kind) {
  const auto id = static_cast<uint32_t>(kToolCommandBase + kind);
  QMetaObject::invokeMethod(qApp, [id] { Win_SendMenuCommand(id); }, Qt::QueuedConnection);
}

// One press of a drop-down button, from the press to its end.
class ToolPressTracker : public QObject {
 public:
  // The tracker has no parent and belongs to itself: it is made with new, and Finish schedules its
  // deletion. The caller must have checked that the bar holds the command, because m_index is used
  // unchecked from here on.
  ToolPressTracker(FGXToolBar* toolBar, uint32_t id) : m_pToolBar(toolBar), m_id(id) {
    m_tool = static_cast<int32_t>(id) - kToolCommandBase;
    m_index = toolBar->CommandToIndex(id);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { OpenPalette(); });
  }

  static bool Running() { return gRunning != nullptr; }

  // Takes a snapshot of the toolbox before the first Inside call, which needs the active group,
  // the tool's group and the custom tool to choose the hold time.
  void Start() {
    gRunning = this;
    {
      ActiveSketch scope(FrontSketch());
      Toolbox_GetActiveTool(&m_activeGroup, &m_activeIndex);
      m_inGroup = FGXToolBar_FindTool(m_tool, &m_group, &m_position);
      // Remembered at the press, so that a short press on the custom-tool button can bring back
      // this very tool in Finish.
      if (m_tool == kToolKind_Custom) m_hasCustom = CustomTool_GetCurrent(&m_custom) != 0;
    }
    m_buttonRect = m_pToolBar->GetItemRect(m_index);
    // Kept in screen coordinates, because the mouse events are compared by their global position,
    // whichever widget receives them.
    m_buttonRect.moveTopLeft(m_pToolBar->mapToGlobal(m_buttonRect.topLeft()));
    // The filter sits on the application and not on the button, so moves and the release are also
    // seen when they go to another widget.
    qApp->installEventFilter(this);
    Inside(true);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Inside(m_buttonRect.contains(mouse->globalPosition().toPoint()));
        return false;
      }
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Releasing another button neither ends the press nor is swallowed.
        if (mouse->button() != Qt::LeftButton) return false;
        // The release ends the press here; the button must not also click.
        m_result = m_buttonRect.contains(mouse->globalPosition().toPoint());
        Finish();
        return true;
      }
      default: return false;
    }
  }

 private:
  Sketch* FrontSketch() const {
    CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
    return document ? document->GetFrontSketch() : nullptr;
  }

  // Acts only when the state changes. Moves within the button therefore do not restart the timer,
  // and the hold is counted from the moment the cursor entered.
  void Inside(bool inside) {
    if (!inside && m_pressedShown) {
      m_pToolBar->PressButton(m_index, false);
      m_pressedShown = false;
      m_timer.stop();
    } else if (inside && !m_pressedShown) {
      m_pToolBar->PressButton(m_index, true);
      m_pressedShown = true;
      // No waiting when the tool's group is already the active one, or when the custom-tool button
      // has no current tool that a short press could select. The test for kToolbox_None keeps an
      // absent active group from counting as a match.
      const bool atOnce = (m_inGroup && m_activeGroup != kToolbox_None && m_activeGroup == m_group) ||
                          (m_tool == kToolKind_Custom && !m_hasCustom);
      // Even with 0 the palette opens from the event loop, after Inside has returned, and not
      // within this call.
      m_timer.start(atOnce ? 0 : kHoldMs);
    }
  }

  void OpenPalette() {
    // The filter goes before the palette or menu starts its own loop. Otherwise it would take the
    // release of the left button that the palette or menu waits for, and end the press under it.
    qApp->removeEventFilter(this);
    // Tells Finish that this was no short press, so that it does not select the button's own tool
    // over the choice made in the palette.
    m_paletteOpened = true;
    QWidget* main = m_pToolBar->window();
    auto* mainWindow = qobject_cast<QMainWindow*>(main);
    // Docked upright: to the side of the button away from the nearer edge; else below.
    int32_t side = 2;
    // QRect::bottomLeft is the last row inside the rectangle, so one more pixel puts the menu just
    // below the button. The same holds for topRight and the step to the right further down.
    QPoint menuAnchor = m_buttonRect.bottomLeft() + QPoint(0, 1);
    uint32_t alignment = 0;
    if (m_pToolBar->width() < m_pToolBar->height()) {
      const QPoint left = m_pToolBar->mapTo(main, QPoint(0, 0));
      // Compares the bar's left edge with the middle of the window. In a window 1000 wide, a bar
      // at 0 opens to the right (0 < 1000), and a bar at 950 opens to the left (1900 is not below
      // 1000).
      if (2 * left.x() < main->width()) {
        side = 0;
        menuAnchor = m_buttonRect.topRight() + QPoint(1, 0);
      } else {
        side = 1;
        menuAnchor = m_buttonRect.topLeft();
        // The anchor is the button's left edge here, so the menu has to end at it instead of
        // starting there and covering the button.
        alignment = kTrackToolMenu_RightAlign;
      }
    }
    (void)mainWindow;
    // The front page is current while the palette or the menu is up: its choice acts on the
    // front page (Create New Tool records that page's selection).
    ActiveSketch scope(FrontSketch());
    if (m_tool == kToolKind_Custom) {
      const int32_t chosen = OS_TrackToolMenu(menuAnchor.x(), menuAnchor.y(), alignment, main);
      if (main) main->activateWindow();
      if (chosen) {
        m_hasCustom = CustomTool_GetCurrent(&m_custom) != 0;
        m_result = false;
      }
    } else if (m_inGroup) {
      const int32_t position = ToolMenu_TrackSubToolPalette(m_pToolBar, m_group, m_buttonRect.topLeft(), side);
      // A negative position means that nothing was chosen, and the toolbox stays as it was.
      if (position >= 0) {
        m_result = true;
        if (position == 0) {
          // Position 0 stands for the group itself, which is an entry of group 0 at the group's
          // number. For group 3, position 0 selects entry 3 of group 0, while position 2 selects
          // entry 2 of group 3.
          SelectToolIfChanged(0, m_group);
        } else {
          SelectToolIfChanged(m_group, static_cast<uint16_t>(position));
          int32_t kind = 0, active = 0, isGroup = 0, script = 0;
          GetToolInfo(m_group, static_cast<uint16_t>(position), &kind, &active, &isGroup, &script);
          // The chosen tool's kind can differ from the pressed button's, so its own tool command
          // is sent as well; OnToolCommand then gives the bar the matching button image.
          PostToolCommand(kind);
        }
      }
    }
    Finish();
  }

  // Ends the press for both ways out, the release and the palette. Clearing gRunning first makes a
  // second call return at once and lets the next press start.
  void Finish() {
    if (gRunning != this) return;
    gRunning = nullptr;
    qApp->removeEventFilter(this);
    m_timer.stop();
    if (m_result) {
      ActiveSketch scope(FrontSketch());
      // The custom tool goes first because its entry alone is not enough: the tool remembered at
      // the press must also be made current again.
      if (m_tool == kToolKind_Custom && m_hasCustom)
        ReselectCustomTool(m_custom);
      else if (!m_paletteOpened)
        CFGXAppDoc::SelectToolOfKind(m_tool);
    }
    if (m_pressedShown) m_pToolBar->PressButton(m_index, false);
    m_pressedShown = false;
    // Finish runs inside the tracker's own event filter or timer handler, so deleting the object
    // directly would destroy it while its code is still running.
    deleteLater();
  }

  // The one press in progress, or null. OnToolBarDropDown refuses a new press while it is set.
  static inline ToolPressTracker* gRunning = nullptr;
  QPointer<FGXToolBar> m_pToolBar;
  uint32_t m_id;
  int32_t m_tool = 0;
  int32_t m_index = -1;
  QTimer m_timer;
  QRect m_buttonRect;
  uint16_t m_activeGroup = kToolbox_None, m_activeIndex = kToolbox_None;
  uint16_t m_group = 0, m_position = 0;
  bool m_inGroup = false;
  bool m_hasCustom = false;
  CurrentCustomTool m_custom{};
  bool m_pressedShown = false;
  bool m_paletteOpened = false;
  // Whether the press ended in a choice: set by a release over the button or by a choice from the
  // sub-tool palette, and false for a release elsewhere.
  bool m_result = false;
};

}  // namespace

// ---- the map

bool CFGXAppDoc::OnCmdMsg(uint32_t id) {
  if (id >= kID_FirstToolCommand && id <= kID_LastToolCommand) {
    OnToolCommand(id);
    return true;
  }
  if (id >= kID_FirstTextStyle && id <= kID_LastTextStyle) {
    OnTextStyle(id);
    return true;
  }
  if (id >= kID_FirstFont && id <= kID_LastFont) {
    OnFont(id);
    return true;
  }
  switch (id) {
    case kID_ShowSelections: OnShowSelections(); return true;
    case kID_StopMotions: OnStopAllMotions(); return true;
    case kID_MakeCustomTool: OnMakeCustomTool(); return true;
    case kID_LoadToolObsolete: OnLoadToolObsolete(); return true;
    case kID_TextStyleDialog: OnTextStyleDialog(); return true;
#if DRAFTON_DEVELOPER_TOOLS
    case kID_EditNotationInDialog: OnEditNotationInDialog(); return true;
    case kID_TestDialog: OnTestDialog(); return true;
#endif
    default: return false;
  }
}

// Covers a different set than OnCmdMsg. Fonts, the selection readout, stopping motions and the
// Text Style dialog return false here and their actions stay untouched, while Edit Copy has a
// state here but no handler there.
bool CFGXAppDoc::OnUpdateCmdUI(uint32_t id, QAction* action) {
  if (id >= kID_FirstToolCommand && id <= kID_LastToolCommand) {
    OnUpdateToolCommand(id, action);
    return true;
  }
  if (id >= kID_FirstTextStyle && id <= kID_LastTextStyle) {
    bool enabled = false, checked = false;
    OnUpdateTextStyle(id, &enabled, &checked);
    action->setEnabled(enabled);
    // Must come before setChecked, since only a checkable action shows a check. An action becomes
    // checkable the first time its style applies and stays so afterwards.
    action->setCheckable(checked || action->isCheckable());
    action->setChecked(checked);
    return true;
  }
  switch (id) {
    case kID_MakeCustomTool: {
      const Sketch* sketch = GetFrontSketch();
      action->setEnabled(sketch && sketch->selectionHead != 0);
      return true;
    }
    case kID_LoadToolObsolete: action->setEnabled(true); return true;
    case kID_EditCopy: action->setEnabled(false); return true;  // no embedded item on this system
    default: return false;
  }
}

// ---- tools

void CFGXAppDoc::SelectToolOfKind(int32_t tool) {
  if (tool == kToolKind_Script) return;
  uint16_t group = 0, index = 0;
  if (!Toolbox_FindToolOfKind(tool, &group, &index)) return;
  SelectToolIfChanged(group, index);
  // Selecting the entry does not by itself settle which custom tool is used, so the current one is
  // set again. When that fails, the first built-in tool takes over; when there is no current
  // custom tool, the entry just stays selected.
  if (tool == kToolKind_Custom) {
    CurrentCustomTool current{};
    if (CustomTool_GetCurrent(&current) && !CustomTool_SetCurrent(current.table, current.index))
      Toolbox_SelectFirstFundamentalTool();
  }
}

void CFGXAppDoc::OnToolCommand(uint32_t id) {
  const int32_t tool = static_cast<int32_t>(id) - kToolCommandBase;
  if (FGXToolBar* bar = MainToolBar()) bar->SetToolButtonImage(tool);
  ActiveSketch scope(GetFrontSketch());
  SelectToolOfKind(tool);
  // Usually finds the entry that was selected a line earlier and then changes nothing, but it also
  // ends ink collection for the marker.
  SelectToolBarTool(tool);
}

void CFGXAppDoc::OnUpdateToolCommand(uint32_t id, QAction* action) const {
  int32_t tool = static_cast<int32_t>(id) - kToolCommandBase;
  // A custom tool runs as a script tool, so its button is checked while the current kind is the
  // script kind.
  if (tool == kToolKind_Custom) tool = kToolKind_Script;
  action->setCheckable(true);
  action->setChecked(tool == gCurrentToolKind);
  // Only ever enables: an action whose tool the bar does not have keeps the state it came with.
  if (FGXToolBar_FindTool(tool, nullptr, nullptr)) action->setEnabled(true);
}

// Returns as soon as the tracker has started; the rest of the press is handled by later events. A
// command without a button on the bar is ignored.
void CFGXAppDoc::OnToolBarDropDown(uint32_t id) {
  FGXToolBar* bar = MainToolBar();
  if (!bar || bar->CommandToIndex(id) < 0 || ToolPressTracker::Running()) return;
  (new ToolPressTracker(bar, id))->Start();
}

// ---- the selection readout

QString Doc_SelectionReadout(Sketch* sketch) {
  QString text;
  if (!sketch) return text;
  const ActiveSketch active(sketch);
  int listed = 0;
  // One more than the limit, for the terminating zero.
  char16_t label[kReadoutLimit + 1];
  // The chain ends at 0 or at the unlinked mark; neither may be passed to GObj_Deref.
  for (GObj g = sketch->selectionHead; g != 0 && g != kGObjUnlinked && listed < kReadoutObjects;
       g = GObj_Deref(g)->nextSelected, ++listed) {
    Label_GetLabelString(g, 0, label, kReadoutLimit + 1, 1);
    text += QString::fromUtf16(label) + QStringLiteral(", ");
  }
  if (listed == kReadoutObjects) text += QStringLiteral("...");
  // The cut comes last and can take the dots with it: 20 labels of 15 characters make 340 with
  // their separators, of which the first 256 remain.
  return text.left(kReadoutLimit);
}

void CFGXAppDoc::OnShowSelections() {
  if (CMainFrame* frame = CMainFrame::GetMainFrame()) frame->SetStatusText(Doc_SelectionReadout(GetFrontSketch()));
}

// ---- motions and custom tools

void CFGXAppDoc::OnStopAllMotions() {
  // The stop action works on the current sketch, so each open book's front sketch is activated in
  // turn. The one that was current before is put back once all books are done.
  Sketch* previous = gSketch;
  OS_ForEachOpenBook(
      [](void*, Sketch* frontSketch) {
        Sketch_activate(frontSketch, nullptr);
        UIC_StopGlobalSketchMotions_actionProc(0);
      },
      nullptr);
  Sketch_activate(previous, nullptr);
}

void CFGXAppDoc::OnMakeCustomTool() {
  ActiveSketch scope(GetFrontSketch());
  CustomTool_MakeNewTool();
}

void CFGXAppDoc::OnLoadToolObsolete() {
  if (theApp) theApp->DoMessageBox(QStringLiteral("This command is obsolete."), kMB_OK, 0);
}

// ---- text styles and fonts

void CFGXAppDoc::OnTextStyle(uint32_t id) {
  UIC_UpdateStaleCommands();
  MFS_Style common{};
  {
    ActiveSketch scope(gFrontmostSketch);
    // Without a front sketch, or without a text target that yields a common style, the command
    // does nothing.
    if (!gFrontmostSketch || !Sketch_MFS_CommonStyle(&common)) return;
  }
  // Starts at zero, and each case fills in only the attributes it changes.
  MFS_Style style{};
  int32_t step = 0;
  auto toggle = [&](int32_t attribute) {
    const int16_t value = common.attr[attribute];
    // The attribute is 1 for off and 2 for on, so 3 minus the value swaps them: 1 gives 2, and 2
    // gives 1. Without a positive common value the style is switched on.
    style.attr[attribute] = static_cast<int16_t>(value <= 0 ? 2 : 3 - value);
  };
  switch (id) {
    case kID_Plain:
      style.attr[kMFSStyle_Weight] = style.attr[kMFSStyle_Slant] = style.attr[kMFSStyle_Underline] = 1;
      break;
    case kID_BoldStyle: toggle(kMFSStyle_Weight); break;
    case kID_ItalicStyle: toggle(kMFSStyle_Slant); break;
    case kID_UnderlineStyle: toggle(kMFSStyle_Underline); break;
    case kID_Increase: step = 1; break;
    case kID_Decrease: step = -1; break;
    default:
      // The array's length bounds the index, so a command in the range without a size leaves the
      // style at zero.
      if (id >= kID_FirstSize && id < kID_FirstSize + std::size(kSizes)) style.attr[kMFSStyle_Size] = kSizes[id - kID_FirstSize];
      break;
  }
  ActiveSketch scope(gFrontmostSketch);
  Sketch_MFS_ApplyStyle(&style, step, UIC_GetCurrentStyleCommandBase());
  SketchInvalidateMouseAt();
  OS_Draw_UpdateDirtyRect(1);
}

void CFGXAppDoc::OnUpdateTextStyle(uint32_t id, bool* enabled, bool* checked) const {
  MFS_Style common{};
  bool has = false;
  if (gFrontmostSketch) {
    ActiveSketch scope(gFrontmostSketch);
    has = Sketch_MFS_CommonStyle(&common) != 0;
  }
  *enabled = has;
  *checked = false;
  // Both results are already false here, so a missing text target disables the command and clears
  // its check.
  if (!has) return;
  const int16_t* a = common.attr;
  switch (id) {
    case kID_Plain:
      *checked = a[kMFSStyle_Weight] == 1 && a[kMFSStyle_Slant] == 1 && a[kMFSStyle_Underline] == 1;
      break;
    case kID_BoldStyle: *checked = a[kMFSStyle_Weight] == 2; break;
    case kID_UnderlineStyle: *checked = a[kMFSStyle_Underline] == 2; break;
    case kID_ItalicStyle: *checked = a[kMFSStyle_Slant] == 2; break;
    default:
      // Increase and Decrease also arrive here but lie past the six sizes, so they are never
      // checked.
      if (id >= kID_FirstSize && id < kID_FirstSize + std::size(kSizes))
        *checked = a[kMFSStyle_Size] == kSizes[id - kID_FirstSize];
      break;
  }
}

void CFGXAppDoc::OnTextStyleDialog() {
  ActiveSketch scope(GetFrontSketch());
  UIC_TextStyle_actionProc(0);
}

void CFGXAppDoc::OnFont(uint32_t id) {
  const int32_t n = static_cast<int32_t>(id) - kFontCommandBase;
  MFS_Style style{};
  // The style's font attribute is one above the font number: command 32900 gives font 1 and
  // attribute 2. The recent-font list below gets the plain number.
  style.attr[kMFSStyle_Font] = static_cast<int16_t>(n + 1);
  ActiveSketch scope(GetFrontSketch());
  Sketch_MFS_ApplyStyle(&style, 0, UIC_GetCurrentStyleCommandBase());
  FontTable_NoteRecentFont(n);
}
