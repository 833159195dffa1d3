// The main frame's key routing, in the order the keys are offered: a middle press to the
// toolbox, Ctrl and Alt shortcuts of the installed menu set, navigation keys to the core
// (Alt ones before the menus' Alt shortcuts), the editing keys of a focused text field, and
// last the frame's accelerator table. Qt delivers shortcuts before key presses, so a key
// that this routing takes is claimed at its shortcut override and its press then eaten.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

#include "porvane/os_services.h"
#include "port/front_end/menu_set.h"
#include "port/input/os_keys.h"
#include "shell/app/app_command_processor.h"
#include "shell/app/fgx_app.h"
#include "shell/documents/fgx_doc.h"
#include "shell/views/fgx_view.h"
#include "shell/views/main_frame.h"
#include "sketch/sketch.h"
#include "ui/keypress.h"

namespace {

constexpr int32_t kToolboxSpecialKey = 3;

// The frame's own accelerator table, which every menu-set install starts from.
const std::vector<Win_Accelerator>& FrameAccelerators() {
  static const std::vector<Win_Accelerator> table = [] {
    const auto key = [](Qt::KeyboardModifiers modifiers, Qt::Key k) { return QKeyCombination(modifiers, k); };
    std::vector<Win_Accelerator> t = {
        {key(Qt::NoModifier, Qt::Key_Backspace), kID_ViewBackspace},
        {key(Qt::ShiftModifier, Qt::Key_F1), kID_ContextHelp},
        {key(Qt::NoModifier, Qt::Key_Delete), kID_EditClear},
        {key(Qt::ControlModifier, Qt::Key_Y), kID_EditRedo},
        {key(Qt::AltModifier, Qt::Key_Backspace), kID_EditUndo},
        {key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z), kID_EditUndo},
        {key(Qt::ControlModifier, Qt::Key_N), kID_FileNew},
        {key(Qt::ControlModifier, Qt::Key_O), kID_FileOpen},
        {key(Qt::ControlModifier, Qt::Key_S), kID_FileSave},
        {key(Qt::NoModifier, Qt::Key_F1), kID_Help},
        {key(Qt::NoModifier, Qt::Key_F6), kID_NextPane},
        {key(Qt::ShiftModifier, Qt::Key_F6), kID_PrevPane},
        {key(Qt::ControlModifier, Qt::Key_Backslash), kID_StopAllMotions},
        {key(Qt::ControlModifier, Qt::Key_B), kID_Bold},
        {key(Qt::ControlModifier, Qt::Key_I), kID_Italic},
        {key(Qt::ControlModifier, Qt::Key_U), kID_Underline},
        // The size keys are characters: "<" and ">" come with Shift on most keyboards.
        {key(Qt::AltModifier, Qt::Key_Comma), kID_DecreaseSize},
        {key(Qt::AltModifier, Qt::Key_Less), kID_DecreaseSize},
        {key(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Less), kID_DecreaseSize},
        {key(Qt::AltModifier, Qt::Key_Period), kID_IncreaseSize},
        {key(Qt::AltModifier, Qt::Key_Greater), kID_IncreaseSize},
        {key(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Greater), kID_IncreaseSize},
    };
    for (int i = 0; i < 9; ++i)
      t.push_back({key(Qt::ControlModifier, static_cast<Qt::Key>(Qt::Key_1 + i)), static_cast<uint32_t>(3201 + i)});
    return t;
  }();
  return table;
}

bool IsTextField(const QWidget* widget) {
  if (!widget) return false;
  if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
      qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
    return true;
  const auto* combo = qobject_cast<const QComboBox*>(widget);
  return combo && combo->isEditable();
}

// The widget a key goes to: the focus widget of the window Qt offers it to first (at the
// shortcut override that is the frame's window, which hands the key on to its focus
// widget), else the widget offered.
const QWidget* KeyTarget(const QObject* watched) {
  if (const auto* window = qobject_cast<const QWindow*>(watched)) return qobject_cast<const QWidget*>(window->focusObject());
  return qobject_cast<const QWidget*>(watched);
}

// The standard editing keys of a text field with Ctrl: select all, copy, cut, paste, and
// its own undo and redo (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z).
bool IsEditingLetter(int key, bool shift) {
  if (shift) return key == Qt::Key_Z;
  return key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V || key == Qt::Key_Z ||
         key == Qt::Key_Y;
}

bool IsModifierKey(int key) {
  return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

}  // namespace

void MainFrm_InstallFrameAccelerators() {
  MenuSet_SetFrameAccelerators(FrameAccelerators());
  MenuSet_BuildAcceleratorTable();
}

bool CMainFrame::BelongsToFrame(const QObject* object) const {
  const auto* widget = qobject_cast<const QWidget*>(object);
  if (!widget) return object && object == static_cast<const QObject*>(windowHandle());
  // The frame's menus are top-level pop-ups that its menu loop follows.
  if (widget->property("fgxMenuLoop").toBool()) return true;
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w == this) return true;
    // A dialog or property sheet keeps its keys, also one that runs its own loop without
    // being modal so that the sketch behind it takes back-clicks: Ctrl+A in its field
    // selects the field, not the sketch.
    if (w->isWindow() && qobject_cast<const QDialog*>(w)) return false;
  }
  return false;
}

bool CMainFrame::PreTranslateMessage(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // 2. The menu's animation timer ends with the first message after the menu, button up.
  if (MainFrm_IsAnimationTimerRunning() && !gWinInMenuDisplayLoop && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
    MainFrm_KillAnimationTimer();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::MouseButtonPress) return false;
  if (!m_bCreated || !BelongsToFrame(watched)) return false;
  const bool isKey = type != QEvent::MouseButtonPress;
  auto* key = isKey ? static_cast<QKeyEvent*>(event) : nullptr;
  // An event the widgets leave goes on to their parents: it is routed once, also when it
  // was left alone at first.
  if (isKey && event == m_lastKey.event && type == m_lastKey.type && key->timestamp() == m_lastKey.timestamp &&
      key->key() == m_lastKey.key)
    return m_lastKey.taken;
  const auto leave = [&] {
    if (isKey) {
      m_overrideKey = {};
      m_lastKey = {event, type, key->timestamp(), key->key(), false};
    }
    return false;
  };
  // F1 in one of the frame's open menus opens the menus' help; open menus keep their
  // other keys, and modal windows all of theirs.
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    if (type == QEvent::KeyPress && key && key->key() == Qt::Key_F1) {
      menu->close();
      return OnHelpInfo(true);
    }
    return leave();
  }
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return leave();
  // A pop-up keeps its keys also while it closes: the Escape that closes a box's list
  // reaches the list once the list is no longer the active pop-up.
  if (const auto* widget = qobject_cast<const QWidget*>(watched); widget && widget->window()->windowType() == Qt::Popup)
    return leave();
  // 3.
  if (theApp && theApp->m_bInPrintPreview) return leave();
  // The menu bar in its keyboard mode (a menu closed by Escape leaves its title lit, as
  // Alt does) takes every key, as a menu loop would: the arrows move between its titles
  // rather than nudging the selection.
  if (isKey && qobject_cast<const QMenuBar*>(KeyTarget(watched))) return leave();

  // 4. The middle button over the frame steps the toolbox while it shows.
  if (type == QEvent::MouseButtonPress) {
    const auto* press = static_cast<const QMouseEvent*>(event);
    if (press->button() != Qt::MiddleButton || !OS_IsToolboxVisible()) return false;
    const ActiveSketch active(gFrontmostSketch);
    Keypress_HandleSpecialKey(kToolboxSpecialKey, (press->modifiers() & Qt::ShiftModifier) ? 1 : 0);
    return true;
  }

  // The press of a key routed at its shortcut override is not routed again.
  if (type == QEvent::KeyPress && m_overrideKey.key && key->key() == m_overrideKey.key) {
    const bool taken = m_overrideKey.taken;
    m_overrideKey = {};
    m_lastKey = {event, type, key->timestamp(), key->key(), taken};
    return taken;
  }
  m_overrideKey = {};
  const bool taken = RouteKey(key, KeyTarget(watched));
  m_lastKey = {event, type, key->timestamp(), key->key(), taken};
  if (type == QEvent::ShortcutOverride) {
    m_overrideKey = {nullptr, type, key->timestamp(), key->key(), taken};
    if (taken) key->accept();
  }
  return taken;
}

bool CMainFrame::RouteKey(const QKeyEvent* key, const QWidget* target) {
  const int k = key->key();
  if (IsModifierKey(k) || k == Qt::Key_unknown) return false;
  const Qt::KeyboardModifiers held = key->modifiers();
  const bool ctrl = held & Qt::ControlModifier;
  const bool alt = held & Qt::AltModifier;
  const bool shift = held & Qt::ShiftModifier;
  uint32_t id = 0;
  const bool inTextField = IsTextField(target);

  // A text field of the frame's bars keeps its editing letters: Ctrl+X there cutting the
  // sketch's selection, which the user is not looking at, would lose work, and Ctrl+Z
  // undoing a step of the sketch instead of the typing would act where nobody looks.
  if (inTextField && ctrl && !alt && IsEditingLetter(k, shift)) return false;
  // 5. Ctrl letters of the menu set (with Shift as the set wrote them).
  if (ctrl && !alt && MenuSet_FindCtrlAccelerator(k, shift, &id)) {
    SendCommand(id);
    return true;
  }
  const int32_t virtualKey = Win_VirtualKeyOf(k);
  if (alt && !ctrl) {
    // 7 before 6: the key goes down before its character arrives.
    if (virtualKey && OS_HandleNavigationKey(virtualKey)) return true;
    const QString text = key->text();
    if (!text.isEmpty() && text.at(0).unicode() >= 32 && MenuSet_FindAccelerator(text.at(0).unicode(), &id)) {
      SendCommand(id);
      return true;
    }
  } else if (alt) {
    if (virtualKey && OS_HandleNavigationKey(virtualKey)) return true;
  } else {
    // 8. A text field keeps its editing keys; elsewhere the core may take navigation keys.
    if (inTextField) {
      if (k == Qt::Key_Backspace || k == Qt::Key_Delete) return false;
    } else if (virtualKey && OS_HandleNavigationKey(virtualKey)) {
      return true;
    }
  }
  // 9. The frame's accelerator table with the installed set's shortcuts.
  if (MenuSet_TranslateAccelerator(QKeyCombination(held & ~Qt::KeypadModifier, static_cast<Qt::Key>(k)), &id)) {
    SendCommand(id);
    return true;
  }
  // The keyboard's application keys (Open, Save, Undo, Redo, Copy, ...) are keys of their
  // own that no table holds; a text field keeps them for its own editing.
  if (CAppCommandProcessor::AppCommandOfKey(k) >= 0 && !inTextField) return OnAppCommand(k);
  return false;
}

namespace {
std::function<void(uint32_t)> gCommandObserver;
}

void CMainFrame::Debug_SetCommandObserver(std::function<void(uint32_t)> observer) { gCommandObserver = std::move(observer); }

void CMainFrame::SendCommand(uint32_t id) {
  if (gCommandObserver) gCommandObserver(id);
  Win_SendMenuCommand(id);
}
