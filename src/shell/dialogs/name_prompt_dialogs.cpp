/*
 * Builds three small modal prompts from constant templates and hands the platform one callback for
 * each of them. A callback gives the dialog the caller's text, runs it with exec and copies the
 * text back if it was accepted, so a cancelled prompt leaves the caller's string as it came. The
 * tool name prompt moves its text in OnInitDialog and OnOK; the other two move theirs in
 * DoDataExchange. Those two also judge the text at initialisation and again at each change notice
 * from the edit, and enable or disable OK accordingly.
 */
#include "shell/dialogs/name_prompt_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <memory>

#include "porvane/os/os_script_view.h"

namespace {

constexpr int32_t kToolNameEdit = 1059;
constexpr int32_t kPromptLabel = 1060;
constexpr int32_t kShowScriptViewBox = 1362;
constexpr int32_t kPromptEdit = 1442;
constexpr int32_t kMostTextUnits = 256;  // what the name checks read of the edit

constexpr std::array kToolNameControls = {
    Win_TemplateControl{kPromptLabel, Win_ControlKind::Static, u"Tool Name:", 7, 9, 180, 8},
    Win_TemplateControl{kToolNameEdit, Win_ControlKind::Edit, u"", 7, 20, 186, 12},
    Win_TemplateControl{kShowScriptViewBox, Win_ControlKind::CheckBox, u"&Show Script View", 7, 37, 120, 10},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 89, 54, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 143, 54, 50, 14},
};
constexpr Win_DialogTemplate kToolNameTemplate{152, u"New Tool", 200, 75, kToolNameControls};

constexpr std::array kTransformNameControls = {
    Win_TemplateControl{kPromptLabel, Win_ControlKind::Static, u"Custom Transform Name:", 7, 9, 180, 8},
    Win_TemplateControl{kPromptEdit, Win_ControlKind::Edit, u"", 7, 20, 186, 12},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"Help", 7, 40, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 89, 40, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 143, 40, 50, 14},
};
constexpr Win_DialogTemplate kTransformNameTemplate{288, u"Define Custom Transform", 200, 61, kTransformNameControls};

constexpr std::array kLessonKeyControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static,
                        u"A lesson access code names a collection of Drafton documents on a networked server.", 7, 7,
                        246, 18},
    Win_TemplateControl{kPromptLabel, Win_ControlKind::Static, u"Lesson Access Code:", 7, 31, 246, 8},
    Win_TemplateControl{kPromptEdit, Win_ControlKind::Edit, u"", 7, 42, 246, 12},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"Help", 7, 62, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 80, 62, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"Open from Network", 136, 62, 117, 14},
};
constexpr Win_DialogTemplate kLessonKeyTemplate{301, u"Drafton Lessons", 260, 83, kLessonKeyControls};

constexpr std::array kSharingKeyControls = {
    Win_TemplateControl{-1, Win_ControlKind::Static,
                        u"A sharing access code names a collection of Drafton documents published in Drafton Sharing.",
                        7, 7, 246, 18},
    Win_TemplateControl{kPromptLabel, Win_ControlKind::Static, u"Sharing Access Code:", 7, 31, 246, 8},
    Win_TemplateControl{kPromptEdit, Win_ControlKind::Edit, u"", 7, 42, 246, 12},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"Help", 7, 62, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 80, 62, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"Open from Drafton Sharing", 136, 62, 117, 14},
};
constexpr Win_DialogTemplate kSharingKeyTemplate{314, u"Drafton Sharing", 260, 83, kSharingKeyControls};

// Null when the dialog has no control with this id or when the control is not a line edit, so
// callers test the result before using it.
QLineEdit* Edit(const Win_TemplateDialog* dialog, int32_t id) { return qobject_cast<QLineEdit*>(dialog->controlById(id)); }

// Only the space character counts as blank here: a tab makes the text not blank, and empty text is
// blank because the loop does not run. Text beyond the first 256 units is not looked at, so 256
// spaces followed by a letter are still blank.
bool IsBlank(const QString& text) {
  for (const QChar c : text.left(kMostTextUnits))
    if (c != u' ') return false;
  return true;
}

// A key is typed or pasted, never a control character (a tab or a line break pasted with it).
void DropControlCharacters(QLineEdit* edit) {
  QString text = edit->text();
  const qsizetype before = text.size();
  text.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
  // Text with nothing to remove is left alone, which keeps its selection and undo history. If the
  // setText below raises another change notice, that pass ends here too.
  if (text.size() == before) return;
  // QLineEdit::setText puts the cursor at the end, so its place is worked out beforehand, moved
  // back by the number of characters dropped. With a tab pasted into "ab\tc" and the cursor at 4,
  // the text shrinks from 4 units to 3 and the cursor goes to 3. The lower limit of 0 covers a
  // cursor that stood before more removed characters than its own position.
  const int cursor = edit->cursorPosition() - static_cast<int>(before - text.size());
  edit->setText(text);
  edit->setCursorPosition(std::max(0, cursor));
}

}  // namespace

CNameDialog::CNameDialog(QWidget* parent) : CAnimationFriendlyDialog(kToolNameTemplate, parent) {}

bool CNameDialog::OnInitDialog() {
  CAnimationFriendlyDialog::OnInitDialog();
  // The proposed name is selected as a whole, so the first typed character replaces it.
  if (QLineEdit* edit = Edit(this, kToolNameEdit)) {
    edit->setText(m_name);
    edit->selectAll();
    edit->setFocus();
  }
  if (auto* box = qobject_cast<QCheckBox*>(controlById(kShowScriptViewBox)))
    box->setChecked(OS_ScriptViewIsVisible() != 0);
  return true;
}

void CNameDialog::OnOK() {
  // The name is taken over before the base class handles OK, so m_name is current when exec
  // returns to the callback.
  if (const QLineEdit* edit = Edit(this, kToolNameEdit)) m_name = edit->text();
  CAnimationFriendlyDialog::OnOK();
}

bool CNameDialog::OnCommand(int32_t id, int32_t code) {
  if (id == kShowScriptViewBox && code == kWinBN_Clicked) {
    // The view shows or hides now, whatever the prompt ends with.
    if (const auto* box = qobject_cast<QCheckBox*>(controlById(kShowScriptViewBox)))
      OS_ShowScriptView(box->isChecked() ? 1 : 0);
    return true;
  }
  return CAnimationFriendlyDialog::OnCommand(id, code);
}

CCustToolDialog::CCustToolDialog(QWidget* parent) : CFGXDialog(kTransformNameTemplate, parent) {}

bool CCustToolDialog::OnInitDialog() {
  CFGXDialog::OnInitDialog();
  if (QLineEdit* edit = Edit(this, kPromptEdit)) {
    // Setting the text it already has tells nothing: the first state is set here.
    EnableControl(kWinID_OK, !IsBlank(edit->text()));
    edit->selectAll();
    edit->setFocus();
  }
  return true;
}

// One method serves both directions: a save reads the edit into m_name, a load writes m_name into
// the edit. Without the edit m_name keeps its value.
void CCustToolDialog::DoDataExchange(DataExchange& dx) {
  QLineEdit* edit = Edit(this, kPromptEdit);
  if (!edit) return;
  if (dx.save) m_name = edit->text();
  else edit->setText(m_name);
}

bool CCustToolDialog::OnCommand(int32_t id, int32_t code) {
  if (id == kPromptEdit && code == kWinEN_Change) {
    if (const QLineEdit* edit = Edit(this, kPromptEdit)) EnableControl(kWinID_OK, !IsBlank(edit->text()));
    return true;
  }
  return CFGXDialog::OnCommand(id, code);
}

// The template is picked from the service parameter, because the base class is constructed before
// m_service has a value.
CTarveskDialog::CTarveskDialog(int32_t service, const QString& key, int32_t capacity, int32_t helpTopic,
                               QWidget* parent)
    : CFGXDialog(service ? kSharingKeyTemplate : kLessonKeyTemplate, parent),
      m_key(key),
      m_service(service),
      m_capacity(capacity) {
  SetHelpTopic(helpTopic);
}

bool CTarveskDialog::OnInitDialog() {
  CFGXDialog::OnInitDialog();
  // Runs after the base initialisation, so that OK is judged by the text the edit starts with and
  // not just after the first change.
  UpdateOKButton();
  if (QLineEdit* edit = Edit(this, kPromptEdit)) {
    edit->selectAll();
    edit->setFocus();
  }
  return true;
}

// The capacity includes one unit beyond the longest key: with a capacity of 10, keys of 1 to 9
// units enable OK and a key of 10 does not. A missing edit counts as an empty key and leaves OK
// disabled.
void CTarveskDialog::UpdateOKButton() {
  const QLineEdit* edit = Edit(this, kPromptEdit);
  const QString key = edit ? edit->text() : QString();
  EnableControl(kWinID_OK, !IsBlank(key) && key.size() < m_capacity);
}

void CTarveskDialog::DoDataExchange(DataExchange& dx) {
  QLineEdit* edit = Edit(this, kPromptEdit);
  if (!edit) return;
  if (dx.save) m_key = edit->text();
  else edit->setText(m_key);
}

bool CTarveskDialog::OnCommand(int32_t id, int32_t code) {
  if (id == kPromptEdit && code == kWinEN_Change) {
    // Cleaning comes before the check, so the length and blank tests see the key that will be
    // saved. A key of 9 units pasted with a tab still fits a capacity of 10.
    if (QLineEdit* edit = Edit(this, kPromptEdit)) DropControlCharacters(edit);
    UpdateOKButton();
    return true;
  }
  return CFGXDialog::OnCommand(id, code);
}

// The callbacks capture nothing and build their dialog on the stack, so no state passes from one
// prompt to the next except through the caller's string.
void NamePrompts_Register() {
  Win_Prompts prompts;
  prompts.newToolName = [](QString& name) {
    CNameDialog dialog;
    // Set before exec, because OnInitDialog reads m_name into the edit while the dialog starts.
    dialog.m_name = name;
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    if (confirmed) name = dialog.m_name;
    return confirmed;
  };
  prompts.customTransformName = [](QString& name, int32_t helpTopic) {
    CCustToolDialog dialog;
    dialog.m_name = name;
    dialog.SetHelpTopic(helpTopic);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    if (confirmed) name = dialog.m_name;
    return confirmed;
  };
  // The key and the capacity go in through the constructor, since the first check of OK already
  // needs both.
  prompts.accessKey = [](int32_t service, QString& key, int32_t capacity, int32_t helpTopic) {
    CTarveskDialog dialog(service, key, capacity, helpTopic);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    if (confirmed) key = dialog.m_key;
    return confirmed;
  };
  Win_RegisterPrompts(std::move(prompts));
}
