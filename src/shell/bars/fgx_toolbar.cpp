// The toolbox bar. The core changes the active tool from anywhere (a key, a command, a
// tool's end); it only asks for a refresh, which runs once the current event is done.
#include "shell/bars/fgx_toolbar.h"

#include <QAction>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QToolButton>

#include "porvane/uicommnd/available_commands.h"
#include "scripts/toolbox.h"
#include "scripts/tools.h"
#include "shell/documents/fgx_doc.h"
#include "shell/bars/frame_bars.h"

namespace {
constexpr int32_t kFirstIcon = 1453;
constexpr int32_t kFirstDisabledIcon = 1550;
constexpr int32_t kHighContrastStrip = 156;
// Each tool kind takes two neighbouring images, the plain one at 2 * kind - 2 and the drop-down
// one at 2 * kind - 1, so 34 images cover kinds 1 to 17.
constexpr int32_t kImageCount = 34;
constexpr QSize kButtonSize(47, 47);
constexpr QSize kImageSize(40, 40);
constexpr int32_t kToolboxFamily = 9;  // the show/hide toolbox command

struct ToolInfo {
  int32_t kind = 0;
  int32_t isActive = 0;
  int32_t isGroup = 0;
  int32_t script = 0;
};
// Group 0 is the bar itself, one entry per button; a group number above 0 is the position of a
// group's entry in group 0. Positions count from 1.
ToolInfo InfoAt(uint16_t group, uint16_t index) {
  ToolInfo info;
  GetToolInfo(group, index, &info.kind, &info.isActive, &info.isGroup, &info.script);
  return info;
}
}  // namespace

FGXToolBar::FGXToolBar(QWidget* parent) : CImageListToolBar(QStringLiteral("Toolbox"), parent) {
  setObjectName(QStringLiteral("ToolBar"));
  setProperty("barId", kID_ToolBar);
  // Showing or hiding the bar changes the text of the show/hide toolbox command.
  connect(this, &QToolBar::visibilityChanged, this, [] { UIC_MarkFamilyStale(kToolboxFamily); });
}

FGXToolBar::~FGXToolBar() = default;

int FGXToolBar::OnCreate() {
  return LoadImages(kFirstIcon, kFirstDisabledIcon, 0, kHighContrastStrip, nullptr, kImageCount, kButtonSize,
                    kImageSize)
             ? 0
             : -1;
}

// Rebuilds the bar from group 0 of the toolbox; without a toolbox it ends up with no buttons.
// Toolbox positions count from 1 and buttons from 0, hence i - 1 throughout.
void FGXToolBar::LoadToolboxButtons() {
  const int32_t n = gToolbox ? Toolbox_NumToolsInGroup(0) : 0;
  SetButtons(nullptr, n);
  for (int32_t i = 1; i <= n; ++i) {
    ToolInfo info = InfoAt(0, static_cast<uint16_t>(i));
    const bool dropDown = info.isGroup != 0;
    // A group's button starts out as the first tool in that group, taking both its command and its
    // image from it.
    if (dropDown) info.kind = InfoAt(static_cast<uint16_t>(i), 1).kind;
    const int32_t kind = info.kind;
    // For kind 3 the drop-down form uses image 5 and the plain form image 4.
    if (dropDown || kind == kToolKind_Custom)
      SetButtonInfo(i - 1, static_cast<uint32_t>(kToolCommandBase + kind), kTBStyle_DropDown, 2 * kind - 1);
    else
      SetButtonInfo(i - 1, static_cast<uint32_t>(kToolCommandBase + kind), kTBStyle_Button, 2 * kind - 2);
    if (QAction* action = GetButtonAction(i - 1)) action->setCheckable(true);
  }
  UpdateButtonStates();
}

// Finds the group and the position within it of a tool that sits behind a drop-down button. False
// means there is no toolbox, the kind is not in it, or the tool has a plain button of its own. The
// outputs may be null and are set reliably only on true.
bool FGXToolBar_FindTool(int32_t kind, uint16_t* group, uint16_t* index) {
  uint16_t g = 0;
  uint16_t i = 0;
  if (!gToolbox || !Toolbox_FindToolOfKind(kind, &g, &i)) return false;
  // The search can stop at the group's own entry in group 0; the entry's position is then the
  // group number, and its members are searched for the kind.
  if (g == 0) {
    if (!InfoAt(0, i).isGroup) return false;
    if (group) *group = i;
    const int32_t count = Toolbox_NumToolsInGroup(i);
    for (int32_t j = 1; j <= count; ++j)
      if (InfoAt(i, static_cast<uint16_t>(j)).kind == kind) {
        if (index) *index = static_cast<uint16_t>(j);
        return true;
      }
    return false;
  }
  if (group) *group = g;
  if (index) *index = i;
  return true;
}

// Makes a group's button stand for the given tool. The command changes with the image, so the
// button's id then names this tool; tools with a plain button are left alone.
void FGXToolBar::SetToolButtonImage(int32_t kind) {
  uint16_t group = 0;
  if (!FGXToolBar_FindTool(kind, &group, nullptr)) return;
  SetButtonInfo(group - 1, static_cast<uint32_t>(kToolCommandBase + kind), kTBStyle_DropDown, 2 * kind - 1);
  if (QAction* action = GetButtonAction(group - 1)) action->setCheckable(true);
}

// The call is queued by method name, so OnRefresh must stay invokable through Qt's meta-object
// under exactly that name.
void FGXToolBar::PostRefresh() { QMetaObject::invokeMethod(this, "OnRefresh", Qt::QueuedConnection); }

void FGXToolBar::OnRefresh() {
  // This comes before the state update, which reads the button ids that this call may change.
  SetToolButtonImage(gCurrentToolKind);
  UpdateButtonStates();
  update();
}

void FGXToolBar::UpdateButtonStates() {
  CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
  for (int32_t i = 0; i < GetButtonCount(); ++i) {
    QAction* action = GetButtonAction(i);
    const uint32_t id = GetItemID(i);
    if (!action || id < kID_FirstToolCommand || id > kID_LastToolCommand) continue;
    // A command with a handler is enabled unless its update handler says otherwise, and
    // only a document handles the tool commands.
    action->setEnabled(document != nullptr);
    // Runs after the default above, so the document has the last word on the action's state.
    if (document) document->OnUpdateToolCommand(id, action);
  }
}

void FGXToolBar::GetSizes(QSize* buttonSize, QSize* imageSize) const {
  if (buttonSize) *buttonSize = ButtonSize();
  if (imageSize) *imageSize = ImageSize();
}

// Paints one tool's button at a given place with any painter. Returns 1 only when the branch
// without a style drew a picture, otherwise 0.
int FGXToolBar::DrawToolButton(QPainter* dc, int32_t kind, int left, int top, bool pressed) {
  const QSize button = ButtonSize();
  const QSize image = ImageSize();
  const QRect rect(QPoint(left, top), button);
  // Centres the image: a 47 pixel button and a 40 pixel image leave 7 / 2 = 3 pixels at the left
  // and top, and 4 at the right and bottom.
  const QPoint at(left + (button.width() - image.width()) / 2, top + (button.height() - image.height()) / 2);
  const QPixmap picture = GetCurrentImageList().Image(2 * kind - 2);
  if (QStyle* theme = ThemeData().Theme()) {
    QStyleOptionToolButton option;
    option.initFrom(this);
    option.rect = rect;
    option.state = QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_Raised;
    if (pressed) option.state |= QStyle::State_On | QStyle::State_Sunken;
    theme->drawPrimitive(QStyle::PE_PanelButtonTool, &option, dc, this);
    if (!picture.isNull()) dc->drawPixmap(at, picture);
    return 0;
  }
  // Without a style: a plain push button, sunk when pressed.
  dc->fillRect(rect, palette().button());
  // Light top and left edges with dark bottom and right ones look raised; swapping the two colours
  // makes the button look sunk.
  dc->setPen(pressed ? palette().dark().color() : palette().light().color());
  dc->drawLine(rect.topLeft(), rect.topRight());
  dc->drawLine(rect.topLeft(), rect.bottomLeft());
  dc->setPen(pressed ? palette().light().color() : palette().dark().color());
  dc->drawLine(rect.bottomLeft(), rect.bottomRight());
  dc->drawLine(rect.topRight(), rect.bottomRight());
  if (!picture.isNull()) dc->drawPixmap(at, picture);
  return picture.isNull() ? 0 : 1;
}

bool FGXToolBar::OnDropDown(int32_t index) {
  CFGXAppDoc* document = CFGXAppDoc::GetFrontDocument();
  if (document) document->OnToolBarDropDown(GetItemID(index));
  return true;
}
