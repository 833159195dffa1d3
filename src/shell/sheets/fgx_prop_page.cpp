#include "shell/sheets/fgx_prop_page.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "dialogs/dialog_debug_log.h"
#include "porvane/url_params.h"
#include "shell/dialogs/back_click.h"
#include "shell/dialogs/dialog_exchange.h"
#include "shell/dialogs/fgx_dialog.h"
#include "shell/sheets/fgx_prop_sheet.h"
#include "shell/views/main_frame.h"
#include "shell/controls/smart_edit.h"

int32_t gLastExchangedSheet = 0;

namespace {

// The page kind whose title the log holds last: a page is logged when another one is exchanged.
int32_t gLastLoggedPageKind = -1;
constexpr qsizetype kLoggedTitleChars = 19;
// Room between the page's extent control and the edge of the sheet's tab area.
constexpr int kExtentMargin = 14;

}  // namespace

FGXPropPage::FGXPropPage(const Win_DialogTemplate& pageTemplate, int32_t extentControlId, DlgControl* entries,
                         void* target, FGXPropPageIdMap idMap, int32_t pageKind, int32_t controlCount)
    : m_pageKind(pageKind),
      m_controlCount(controlCount),
      m_entries(entries),
      m_target(target),
      m_idMap(idMap),
      m_extentControlId(extentControlId),
      m_templateId(pageTemplate.id) {
  if (pageTemplate.caption) m_title = QString::fromUtf16(pageTemplate.caption);
  m_templateSize = Win_MapDialogRect(this, 0, 0, pageTemplate.w, pageTemplate.h).size();
  resize(m_templateSize);
  BuildControls(this, pageTemplate.controls);
}

FGXPropPage::FGXPropPage(const Win_DialogTemplate& pageTemplate)
    : FGXPropPage(pageTemplate, 0, nullptr, nullptr, nullptr, 0, 0) {}

FGXPropPage::~FGXPropPage() {
  // Focus changes while the children go must not reach a page that is gone.
  for (QWidget* child : findChildren<QWidget*>()) child->removeEventFilter(this);
}

CFGXPropSheet* FGXPropPage::Sheet() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* sheet = dynamic_cast<CFGXPropSheet*>(w)) return sheet;
  return nullptr;
}

void FGXPropPage::ShowHelp() {
  if (const int32_t topic = GetHelpTopic()) URL_OpenStringTableURL(static_cast<uint16_t>(topic));
}

SmartEdit* FGXPropPage::AttachSmartEdit(int32_t id, const char16_t* allowedChars, bool escapeLeaves) {
  QWidget* control = controlById(id);
  if (!control) return nullptr;
  auto edit = std::make_unique<SmartEdit>(nullptr, allowedChars, escapeLeaves);
  // Once in its place the edit is a child of the window, which owns it.
  return edit->AttachControl(control) ? edit.release() : nullptr;
}

bool FGXPropPage::ExchangeControls(DataExchange& dx) {
  if (m_pageKind != gLastLoggedPageKind) {
    const QByteArray title = m_title.left(kLoggedTitleChars).toUtf8();
    DialogDebugLog(-1, kDlgLog_Page, title.constData());
    gLastLoggedPageKind = m_pageKind;
  }
  gLastExchangedSheet = m_pageKind;
  bool result = true;
  for (int32_t i = 0; i < m_controlCount && m_entries && m_idMap; ++i) {
    const int32_t id = m_idMap(m_pageKind, i);
    if (id != 0 && !Dialog_ExchangeControl(this, id, &m_entries[i], !dx.save, true, dx)) result = false;
  }
  return result;
}

void FGXPropPage::DoDataExchange(DataExchange& dx) {
  if (!ExchangeControls(dx)) dx.Fail();
  if (!dx.save) return;
  CFGXPropSheet* sheet = Sheet();
  if (sheet && sheet->HasChangeProc() && sheet->CallChangeProc()) {
    // The page shows what the core recomputed before the sheet goes on.
    DataExchange reload = dx;
    reload.save = false;
    ExchangeControls(reload);
  }
}

bool FGXPropPage::UpdateData(bool save) {
  if (m_inUpdateData) return true;
  m_inUpdateData = true;
  DataExchange dx{save};
  DoDataExchange(dx);
  m_inUpdateData = false;
  if (dx.failed && dx.focusOnFail) dx.focusOnFail->setFocus();
  return !dx.failed;
}

bool FGXPropPage::OnSetActive() {
  UpdateData(false);
  if (GetExtentControl()) GrowSheet(+1);
  return true;
}

bool FGXPropPage::OnKillActive() {
  if (!UpdateData(true)) return false;
  if (GetExtentControl() && m_grown) GrowSheet(-1);
  return true;
}

QWidget* FGXPropPage::ExtentWidget() const {
  const int32_t id = GetExtentControl();
  if (id != kUnnamedControlId) return controlById(id);
  // The unnamed controls share one id: the first of them stands for the page's extent.
  for (QWidget* control : Controls())
    if (Win_ControlId(control) < 0) return control;
  return nullptr;
}

QRect FGXPropPage::ExtentRect() const {
  const QWidget* extent = GetExtentControl() ? ExtentWidget() : nullptr;
  if (!extent) return {};
  // A control inside a group box shows whole with the box's frame around it.
  // A hidden extent control (a value page's parameter group under a length) needs no room.
  QRect shown;
  if (extent->isVisibleTo(this)) {
    shown = extent->geometry();
    for (const QGroupBox* box : findChildren<QGroupBox*>())
      if (box->parentWidget() == extent->parentWidget() && box->geometry().contains(shown)) shown |= box->geometry();
    shown = QRect(extent->parentWidget()->mapTo(this, shown.topLeft()), shown.size());
  }
  // A page may show controls under its extent control (a marker's strokes under its style
  // group): the sheet reaches down to the lowest of them, so that none lies under its buttons.
  for (const QWidget* control : Controls())
    if (control->isVisibleTo(this) && control->parentWidget()) {
      const QRect at(control->parentWidget()->mapTo(this, control->pos()), control->size());
      if (shown.isNull())
        shown = at;
      else
        shown.setBottom(std::max(shown.bottom(), at.bottom()));
    }
  return shown;
}

int FGXPropPage::NeededHeight(int frameWidth) const {
  const QRect extent = ExtentRect();
  if (extent.isNull()) return m_templateSize.height();
  // The height at which growing would add nothing: the extent's bottom edge the margin
  // above the tab control's bottom.
  return std::min(m_templateSize.height(), extent.bottom() + 1 + kExtentMargin - frameWidth);
}

void FGXPropPage::UndoGrowth() {
  if (m_grown) GrowSheet(-1);
}

void FGXPropPage::RegrowSheet() {
  if (m_grown) GrowSheet(-1);
  const CFGXPropSheet* sheet = Sheet();
  if (sheet && sheet->GetActivePage() == this && GetExtentControl()) GrowSheet(+1);
}

void FGXPropPage::GrowSheet(int sign) {
  CFGXPropSheet* sheet = Sheet();
  QTabWidget* tabs = sheet ? sheet->TabControl() : nullptr;
  if (!tabs) return;
  if (sign > 0) {
    // Growing twice would measure the second time inside the first growth and lose it.
    if (m_grown) return;
    // Before the sheet shows, its tabs have not placed their pages yet: the page measures
    // once they have.
    if (!sheet->isVisible()) {
      QTimer::singleShot(0, this, [this] { RegrowSheet(); });
      return;
    }
    const QRect extent = ExtentRect();
    if (extent.isNull()) return;
    const QRect extentRect(mapToGlobal(extent.topLeft()), extent.size());
    const QRect tabRect(tabs->mapToGlobal(QPoint(0, 0)), tabs->size());
    m_growthHeight = std::max(0, extentRect.bottom() - tabRect.bottom() + kExtentMargin);
    m_growthWidth = std::max(0, extentRect.right() - tabRect.right() + kExtentMargin);
    m_grown = m_growthWidth != 0 || m_growthHeight != 0;
    if (!m_grown) return;
  } else {
    m_grown = false;
  }
  const QSize growth(sign * m_growthWidth, sign * m_growthHeight);
  sheet->setFixedSize(sheet->size() + growth);
  tabs->resize(tabs->size() + growth);
  for (const int32_t id : {kWinID_OK, kWinID_Cancel, kWinID_SheetHelp})
    if (QPushButton* button = sheet->Button(id)) button->move(button->pos() + QPoint(growth.width(), growth.height()));
  sheet->update();
}

void FGXPropPage::OnOK() {
  CFGXPropSheet* sheet = Sheet();
  const CMainFrame* frame = MainFrm_BackClickFrame();
  if (sheet && sheet->HoldsMouseHook() && frame && frame->m_mostRecentBackClickDlg) sheet->ReleaseBackClicks();
}

void FGXPropPage::OnCancel() {
  m_dismissing = true;
  CFGXPropSheet* sheet = Sheet();
  const CMainFrame* frame = MainFrm_BackClickFrame();
  if (sheet && sheet->HoldsMouseHook() && frame && frame->m_mostRecentBackClickDlg) sheet->ReleaseBackClicks();
}

bool FGXPropPage::OnCommand(int32_t id, int32_t code) {
  if (qobject_cast<QComboBox*>(controlById(id))) {
    if (code == kWinCBN_DropDown) gComboListOpen = true;
    if (code == kWinCBN_CloseUp) gComboListOpen = false;
  }
  if (id == kWinID_Help && code == kWinBN_Clicked) {
    ShowHelp();
    return true;
  }
  return false;
}

bool FGXPropPage::eventFilter(QObject* watched, QEvent* event) {
  NotifyFocus(watched, event);
  return QWidget::eventFilter(watched, event);
}

void FGXPropPage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && !event->modifiers()) {
    ShowHelp();
    return;
  }
  QWidget::keyPressEvent(event);
}
