// The property sheet base. Pages change only through SetActivePage, so that the page being
// left saves first and can refuse: clicks on the tab bar and the keys that switch pages are
// taken before the tab widget sees them, and a change of tab made any other way is put back
// and retried through SetActivePage.
#include "shell/sheets/fgx_prop_sheet.h"

#include <limits>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_sketch.h"
#include "port/front_end/front_end_app.h"
#include "shell/dialogs/back_click.h"
#include "shell/app/fgx_app.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/views/main_frame.h"
#include "shell/app/resource_strings.h"

namespace {

// The one position all property sheets share.
int32_t gSheetHave = 0;
QPoint gSheetPoint;

// Dialog units of the sheet's frame: margins, the space above the buttons, the buttons.
constexpr int16_t kMargin = 7;
constexpr int16_t kButtonGap = 4;
constexpr int16_t kButtonWidth = 50;
constexpr int16_t kButtonHeight = 14;

constexpr BackClickHost::HookMessages kSheetHookMessages{
    "CFGXPropSheet::HookMouse called for a dialog which isn't supposed to field backclicks.",
    "CFGXPropSheet::HookMouse found hook already present.", "CFGXPropSheet::HookMouse found wrong hook installed."};

}  // namespace

CFGXPropSheet::CFGXPropSheet(int32_t captionId, bool backClicks, void* sheet, bool hasChangeProc,
                             CFGXChangeProc changeProc, QWidget* parent, int32_t firstPage)
    : QDialog(parent ? parent : Win_GetMainWindow()), BackClickHost(this, kSheetHookMessages) {
  Init(Win_LoadResourceString(captionId), backClicks, sheet, hasChangeProc, std::move(changeProc), firstPage);
}

CFGXPropSheet::CFGXPropSheet(const QString& caption, bool backClicks, void* sheet, bool hasChangeProc,
                             CFGXChangeProc changeProc, QWidget* parent, int32_t firstPage)
    : QDialog(parent ? parent : Win_GetMainWindow()), BackClickHost(this, kSheetHookMessages) {
  Init(caption, backClicks, sheet, hasChangeProc, std::move(changeProc), firstPage);
}

void CFGXPropSheet::Init(const QString& caption, bool backClicks, void* sheet, bool hasChangeProc,
                         CFGXChangeProc changeProc, int32_t firstPage) {
  m_backClickEnabled = m_fieldsBackClicks = backClicks;
  m_hasChangeProc = hasChangeProc;
  m_sheet = sheet;
  m_changeProc = std::move(changeProc);
  m_firstPage = firstPage;
  setWindowTitle(caption);
  m_tabs = new QTabWidget(this);
  Win_SetControlId(m_tabs, kWinID_SheetTabs);
  // The tabs are switched with Ctrl+Tab and Ctrl+PgDn; Tab moves through the page and the buttons.
  m_tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
  m_tabs->setFocusPolicy(Qt::NoFocus);
  m_tabs->tabBar()->installEventFilter(this);
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (m_switching || index == m_currentIndex || !m_initialized) return;
    if (m_currentIndex < 0) {
      SetActivePage(index);
      return;
    }
    {
      const QSignalBlocker blocker(m_tabs);
      m_tabs->setCurrentIndex(m_currentIndex);
    }
    SetActivePage(index);
  });
  const auto makeButton = [this](int32_t id, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setAutoDefault(false);
    Win_SetControlId(button, id);
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id, kWinBN_Clicked); });
    button->installEventFilter(this);
    return button;
  };
  m_ok = makeButton(kWinID_OK, QStringLiteral("OK"));
  m_ok->setDefault(true);
  m_cancel = makeButton(kWinID_Cancel, QStringLiteral("Cancel"));
  m_help = makeButton(kWinID_SheetHelp, QStringLiteral("Help"));
  const auto shortcut = [this](QKeyCombination keys, int step) {
    auto* s = new QShortcut(QKeySequence(keys), this);
    connect(s, &QShortcut::activated, this, [this, step] {
      const int count = GetPageCount();
      if (count > 1) SetActivePage((GetActiveIndex() + step + count) % count);
    });
  };
  shortcut(Qt::CTRL | Qt::Key_Tab, +1);
  shortcut(Qt::CTRL | Qt::Key_PageDown, +1);
  shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1);
  shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1);
  shortcut(Qt::CTRL | Qt::Key_PageUp, -1);
}

CFGXPropSheet::~CFGXPropSheet() {
  if (HoldsMouseHook()) HookMouse(false);
  const CMainFrame* frame = MainFrm_BackClickFrame();
  if (m_registered && frame && frame->m_mostRecentBackClickDlg == this) {
    Porvane_Assert(m_fieldsBackClicks, 1, "~CFGXPropSheet: there was no reason to disable the dialog's parent window.");
    ReleaseBackClicks();
  }
  StopIdleTimer();
  // The pages go first: their fields must not reach a sheet that is half gone.
  for (int i = GetPageCount() - 1; i >= 0; --i) delete GetPage(i);
}

void CFGXPropSheet::AddSectionPage(FGXPropPage* page, int32_t helpTopic) {
  if (!page) return;
  m_switching = true;
  const int index = m_tabs->addTab(page, page->Title());
  m_switching = false;
  page->SetHelpTopic(helpTopic);
  if (!m_initialized) return;
  LayOut();
  ChainTabOrder();
  // Pages built again after a back-click: the first one comes up.
  if (m_currentIndex < 0) {
    m_switching = true;
    m_tabs->setCurrentIndex(index);
    m_switching = false;
    m_currentIndex = index;
    page->OnSetActive();
  }
}

void CFGXPropSheet::RemovePage(int index) {
  FGXPropPage* page = GetPage(index);
  if (!page) return;
  const bool active = index == m_currentIndex;
  if (active) page->UndoGrowth();
  m_switching = true;
  m_tabs->removeTab(index);
  m_switching = false;
  if (active) {
    // No page is active until one is chosen or added: taking pages off exchanges nothing,
    // so the page last exchanged stays the one the user left.
    m_currentIndex = -1;
  } else if (index < m_currentIndex) {
    --m_currentIndex;
  }
  delete page;
}

int CFGXPropSheet::GetPageCount() const { return m_tabs->count(); }

FGXPropPage* CFGXPropSheet::GetPage(int index) const { return dynamic_cast<FGXPropPage*>(m_tabs->widget(index)); }

FGXPropPage* CFGXPropSheet::GetActivePage() const { return GetPage(m_currentIndex); }

int CFGXPropSheet::GetActiveIndex() const { return m_currentIndex; }

QPushButton* CFGXPropSheet::Button(int32_t id) const {
  switch (id) {
    case kWinID_OK:
      return m_ok;
    case kWinID_Cancel:
      return m_cancel;
    case kWinID_SheetHelp:
    case kWinID_Help:
      return m_help;
    default:
      return nullptr;
  }
}

bool CFGXPropSheet::SetActivePage(int index) {
  FGXPropPage* next = GetPage(index);
  if (!next) return false;
  if (index == m_currentIndex) return true;
  if (FGXPropPage* leaving = GetActivePage(); leaving && !leaving->OnKillActive()) return false;
  const bool focusWasOnPage = !QApplication::focusWidget() || !QApplication::focusWidget()->isVisible() ||
                              (GetActivePage() && GetActivePage()->isAncestorOf(QApplication::focusWidget()));
  m_switching = true;
  m_tabs->setCurrentIndex(index);
  m_switching = false;
  m_currentIndex = index;
  next->OnSetActive();
  if (focusWasOnPage || !QApplication::focusWidget() || !QApplication::focusWidget()->isVisible())
    for (QWidget* control : next->Controls())
      if ((control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && !control->isHidden()) {
        control->setFocus(Qt::TabFocusReason);
        break;
      }
  return true;
}

int32_t CFGXPropSheet::CallChangeProc() {
  if (!m_hasChangeProc) return 0;
  Porvane_Assert(static_cast<bool>(m_changeProc), 1,
                 "CFGXDialog::UpdateData was asked to send changes without a valid change proc.");
  const int32_t changed = m_changeProc ? m_changeProc(m_sheet) : 0;
  // The core may have been given work: it gets its idle time inside the sheet's loop.
  if (theApp) theApp->m_idleTimer.Wake();
  return changed;
}

bool CFGXPropSheet::UpdateData(bool save) {
  if (m_inUpdateData) return true;
  m_inUpdateData = true;
  int32_t changed = 0;
  if (save) changed = CallChangeProc();
  m_inUpdateData = false;
  // The sheet holds no controls of its own: a reload is the active page's.
  if (changed || !save)
    if (FGXPropPage* page = GetActivePage()) page->UpdateData(false);
  return true;
}

int32_t CFGXPropSheet::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gSheetHave, &gSheetPoint);
}

void CFGXPropSheet::UpdatePages(bool) {
  Porvane_Assert(false, 1, "CFGXPropSheet subclass shouldn't call the superclass implementation of UpdatePages.");
}

void CFGXPropSheet::StopIdleTimer() {
  if (m_stopped || !m_initialized) return;
  m_stopped = true;
  QPoint at = pos();
  SavedPosition(true, &at);
}

int CFGXPropSheet::DoModal() {
  if (!MayRunModal()) return kIDCANCEL;
  if (!m_initialized) OnInitDialog();
  return RunModal() == QDialog::Accepted ? kIDOK : kIDCANCEL;
}

int CFGXPropSheet::exec() { return DoModal() == kIDOK ? QDialog::Accepted : QDialog::Rejected; }

bool CFGXPropSheet::OnInitDialog() {
  m_initialized = true;
  RegisterBackClicks();
  m_inUpdateData = false;
  winId();
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
  LayOut();
  ChainTabOrder();
  QPoint at;
  if (!SavedPosition(false, &at)) {
    Dialog_DefaultPosition(this, &at);
    SavedPosition(true, &at);
  }
  Dialog_MoveOnScreen(this, at.x(), at.y());
  const int first = (m_firstPage >= 0 && m_firstPage < GetPageCount()) ? m_firstPage : 0;
  if (GetPageCount() > 0) {
    m_switching = true;
    m_tabs->setCurrentIndex(first);
    m_switching = false;
    m_currentIndex = first;
    GetPage(first)->OnSetActive();
  }
  return true;
}

void CFGXPropSheet::LayOut() {
  const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_tabs);
  // The page area is as tall as the shortest page needs: each page grows the sheet to its
  // extent control when it comes up and gives the growth back when it goes, so that no page
  // shows a band of nothing under its controls.
  QSize page(0, 0);
  int least = std::numeric_limits<int>::max();
  for (int i = 0; i < GetPageCount(); ++i) {
    page = page.expandedTo(GetPage(i)->TemplateSize());
    least = std::min(least, GetPage(i)->NeededHeight(frameWidth));
  }
  if (GetPageCount() > 0) page.setHeight(std::min(page.height(), least));
  const QRect margin = Win_MapDialogRect(this, kMargin, kMargin, kButtonWidth, kButtonHeight);
  const QRect gap = Win_MapDialogRect(this, kButtonGap, kButtonGap, 0, 0);
  const QSize tabs(page.width() + 2 * frameWidth, page.height() + m_tabs->tabBar()->sizeHint().height() + 2 * frameWidth);
  m_tabs->setGeometry(QRect(margin.topLeft(), tabs));
  const int buttonsTop = m_tabs->geometry().bottom() + 1 + margin.y();
  const int width = margin.x() + tabs.width() + margin.x();
  // With no Apply button, OK takes Help's place at the right and Help goes to the left:
  // the row reads Help, Cancel, OK.
  int x = width - margin.x();
  for (QPushButton* button : {m_ok, m_cancel, m_help}) {
    x -= margin.width();
    button->setGeometry(x, buttonsTop, margin.width(), margin.height());
    x -= gap.x();
  }
  setFixedSize(width, buttonsTop + margin.height() + margin.y());
}

void CFGXPropSheet::ChainTabOrder() {
  // Each page's controls in template order, then the buttons from left to right.
  QWidget* last = nullptr;
  const auto chain = [&last](QWidget* w) {
    if (!w || w->focusPolicy() == Qt::NoFocus) return;
    if (last) QWidget::setTabOrder(last, w);
    last = w;
  };
  for (int i = 0; i < GetPageCount(); ++i)
    for (QWidget* control : GetPage(i)->Controls()) chain(control);
  chain(m_help);
  chain(m_cancel);
  chain(m_ok);
}

bool CFGXPropSheet::OnCommand(int32_t id, int32_t code) {
  if (code != kWinBN_Clicked) return false;
  switch (id) {
    case kWinID_OK:
      OnOK();
      return true;
    case kWinID_Cancel:
      OnCancel();
      return true;
    case kWinID_SheetHelp:
    case kWinID_Help:
      if (FGXPropPage* page = GetActivePage()) page->ShowHelp();
      return true;
    default:
      return false;
  }
}

void CFGXPropSheet::OnOK() {
  // The page on view saves first; a refused value keeps the sheet open on it.
  if (FGXPropPage* page = GetActivePage(); page && !page->OnKillActive()) return;
  for (int i = 0; i < GetPageCount(); ++i) GetPage(i)->OnOK();
  QDialog::accept();
}

void CFGXPropSheet::OnCancel() {
  for (int i = 0; i < GetPageCount(); ++i) GetPage(i)->OnCancel();
  QDialog::reject();
}

void CFGXPropSheet::accept() { OnOK(); }

void CFGXPropSheet::reject() { OnCancel(); }

void CFGXPropSheet::showEvent(QShowEvent* event) {
  if (!m_initialized) OnInitDialog();
  QDialog::showEvent(event);
  if (theApp) theApp->m_idleTimer.Wake();
}

void CFGXPropSheet::done(int result) {
  StopIdleTimer();
  QDialog::done(result);
}

bool CFGXPropSheet::event(QEvent* event) {
  FollowActivation(event);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        if (FGXPropPage* page = GetActivePage()) {
          page->SetDismissing(true);
          page->ShowHelp();
        }
        return true;
      }
      break;
    default:
      break;
  }
  return QDialog::event(event);
}

bool CFGXPropSheet::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == windowHandle()) {
    PreTranslateMessage(event);
  } else if (watched == m_tabs->tabBar()) {
    // A click on another tab asks the page on view to let go first.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const int index = m_tabs->tabBar()->tabAt(mouse->position().toPoint());
      if (mouse->button() == Qt::LeftButton && index >= 0) SetActivePage(index);
      return true;
    }
    if (type == QEvent::Wheel) return true;
  } else if (type == QEvent::MouseButtonPress && (watched == m_cancel || watched == m_help)) {
    // Pressing Cancel or Help is a dismissal: the field being left does not check its text.
    if (FGXPropPage* page = GetActivePage()) page->SetDismissing(true);
  }
  return QDialog::eventFilter(watched, event);
}

void CFGXPropSheet::PreTranslateMessage(QEvent* event) {
  FGXPropPage* page = GetActivePage();
  if (!page) return;
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_F1) page->SetDismissing(true);
  } else if (event->type() == QEvent::MouseButtonPress) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QWidget* under = childAt(at);
    if (under && under->parentWidget() == this) {
      const int32_t id = Win_ControlId(under);
      if (id == kWinID_Cancel || id == kWinID_SheetHelp || id == kWinID_Help) page->SetDismissing(true);
    }
  }
}
