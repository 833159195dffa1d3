// Every write into a control here runs with the control's signals blocked: the dialog must not
// take its own filling (or a refused value written back) for a change the user made.
#include "shell/dialogs/dialog_exchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cstring>
#include <vector>

#include "mfs/mfs_duplicate.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/text/number_text.h"
#include "port/dialogs/dialog_template.h"
#include "shell/dialogs/fgx_dialog.h"
#include "shell/controls/mfs_button.h"
#include "shell/app/resource_strings.h"
#include "shell/controls/smart_edit.h"

namespace {

// Size of a number's text buffer with its terminator, so at most 39 units of a typed number are
// parsed.
constexpr int32_t kNumberTextUnits = 40;
constexpr const char* kTextBlockTag = "FGXPropPage::ExchangeControls";

QString FromUnits(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// The text a control shows, as the window text of its kind.
QString ControlText(const QWidget* control) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
  return {};
}

// A combo box that is not editable, or a control of another kind, is left as it is.
void SetControlText(QWidget* control, const QString& text) {
  const QSignalBlocker blocker(control);
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    edit->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(control))
    label->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(control))
    button->setText(text);
  else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
    combo->setEditText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(control))
    group->setTitle(text);
}

// At most units UTF-16 units of the text, never ending inside a surrogate pair.
qsizetype CutLength(const QString& text, qsizetype units) {
  // A count below zero gives 0. In a five-unit text whose units 3 and 4 form a pair, a limit of 4
  // would end on the high half, so 3 is returned.
  qsizetype n = std::clamp<qsizetype>(units, 0, text.size());
  if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate()) --n;
  return n;
}

void ShowValueNeeded(const QString& message) {
  // The caption is kept in a local because utf16() points into the string, which has to live until
  // the call returns.
  const QString caption = Win_LoadResourceString(kIDS_ValueNeeded);
  OS_ErrorDialog(reinterpret_cast<const char16_t*>(caption.utf16()),
                 reinterpret_cast<const char16_t*>(message.utf16()), 0, 0, 1, 1);
}

// The text as an unsigned decimal number, as the integer fields read it: digits alone after
// leading blanks, within 32 bits.
bool ReadUnsigned(const QString& text, int64_t* value) {
  qsizetype i = 0;
  while (i < text.size() && text.at(i) == u' ') ++i;
  // Empty or blank text is not a number. A sign, a decimal point or a trailing blank also fails,
  // in the loop below.
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
    // Testing after each digit keeps v far below the 64-bit limit however long the text is.
    // 4294967295 passes and 4294967296 is refused.
    if (v > 0xFFFFFFFFLL) return false;
  }
  *value = v;
  return true;
}

// The message's two %d, the first by low and the second by high.
QString FormatRange(QString text, int32_t low, int32_t high) {
  // The search resumes behind the number just inserted. With 1 and 100, "%d to %d" becomes "1 to
  // %d" and then "1 to 100". If a marker is missing, the rest of the text stays as it is.
  qsizetype at = 0;
  for (const int32_t value : {low, high}) {
    at = text.indexOf(QStringLiteral("%d"), at);
    if (at < 0) break;
    const QString number = QString::number(value);
    text.replace(at, 2, number);
    at += number.size();
  }
  return text;
}

// Shows the 32 bits as unsigned, matching what ReadUnsigned accepts: -1 appears as 4294967295.
QString UnsignedText(int32_t value) { return QString::number(static_cast<uint32_t>(value)); }

// Empty text is accepted and leaves the entry alone. With a range of 1 to 100, typing 250 shows
// the message, puts 100 in both the edit and the entry, and still fails, so the user sees the
// corrected value. Typing "abc" also fails, but the entry keeps its value and the edit shows that
// again.
bool ReadIntegerEdit(QLineEdit* edit, DlgControl* entry, DataExchange& dx) {
  const QString text = edit->text();
  int64_t number = 0;
  const bool translated = ReadUnsigned(text, &number);
  bool result = true;
  if (!text.isEmpty() && (!translated || number < entry->minimum || number > entry->maximum)) {
    ShowValueNeeded(FormatRange(Win_LoadResourceString(kIDS_TypeValueBetween), entry->minimum, entry->maximum));
    if (translated) {
      const QSignalBlocker blocker(edit);
      edit->setText(UnsignedText(number < entry->minimum ? entry->minimum : entry->maximum));
    }
    dx.Fail(edit);
    result = false;
  }
  if (translated) {
    // Clamping happens in 64 bits before the narrowing, since a parsed number can be as large as
    // 4294967295.
    entry->value.index = static_cast<int32_t>(std::clamp<int64_t>(number, entry->minimum, entry->maximum));
  } else if (!text.isEmpty()) {
    const QSignalBlocker blocker(edit);
    edit->setText(UnsignedText(entry->value.index));
  }
  return result;
}

// Parses into a local, so the entry changes only on success. An empty field passes unchanged
// unless a value is required. Otherwise the entry's number is put back as text and selected, ready
// to be typed over, before the message appears.
bool ReadNumberEdit(QLineEdit* edit, DlgControl* entry, bool valueRequired, DataExchange& dx) {
  const QString text = edit->text();
  const std::u16string units = text.left(CutLength(text, kNumberTextUnits - 1)).toStdU16String();
  double value = 0;
  if (SmartEdit_ParseText(units, &value, nullptr)) {
    entry->value.number = value;
    return true;
  }
  if (units.empty() && !valueRequired) return true;
  char16_t old[kNumberTextUnits] = {};
  NumToExpressionString(old, kNumberTextUnits, &entry->value.number, 1);
  {
    const QSignalBlocker blocker(edit);
    edit->setText(QString::fromUtf16(old));
  }
  edit->selectAll();
  ShowValueNeeded(Win_LoadResourceString(kIDS_TypeValidNumber));
  dx.Fail(edit);
  return false;
}

// The characters of a text block: up to its terminator or its end.
std::u16string BlockText(MemRef block) {
  // A null handle reads as empty text. The scan is bounded by the block's size, so a block without
  // a terminator ends at its last whole unit.
  if (!block) return {};
  const auto* units = GMem_Ptr<const char16_t>(block);
  const size_t capacity = GMem_GetHandleSize(block) / sizeof(char16_t);
  size_t n = 0;
  while (n < capacity && units[n]) ++n;
  return std::u16string(units, n);
}

bool ReadTextBlock(QWidget* control, DlgControl* entry) {
  const std::u16string text = ControlText(control).toStdU16String();
  const MemRef old = entry->value.handle;
  // Unchanged text keeps its block and allocates nothing. Without a block, empty text counts as
  // unchanged and the handle stays null; clearing an existing text, however, replaces its block by
  // one holding just the terminator.
  if (old ? BlockText(old) == text : text.empty()) return true;
  // The new block is allocated before the old one is disposed of, so a failed allocation leaves
  // the entry with its old text. Three characters take (3 + 1) * 2 = 8 bytes.
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t)), 0, kTextBlockTag, 0);
  if (!block) return false;
  auto* units = GMem_Ptr<char16_t>(block);
  std::copy(text.begin(), text.end(), units);
  units[text.size()] = 0;
  if (old) GMem_DisposeHandle(old);
  entry->value.handle = block;
  return true;
}

}  // namespace

// Runs in three steps: collect the entry's controls, move the value by the entry's type, then
// apply the visible and enabled flags. The flags are applied in both directions and also after a
// refused value.
bool Dialog_ExchangeControl(QWidget* window, int32_t id, DlgControl* entry, bool toControl, bool valueRequired,
                            DataExchange& dx) {
  if (id == 0 || !window || !entry) return true;
  QWidget* control = Win_ControlById(window, id);
  if (!control) return true;
  // The controls of the entry: every button of a radio group, else the one. A text whose id
  // follows the group's first control is no button of it and keeps its own state.
  std::vector<QWidget*> controls{control};
  // A radio group uses consecutive ids and maximum is its last index: with first id 100 and
  // maximum 2, the ids 100, 101 and 102 are looked up.
  if (entry->type == kDlgControl_RadioGroup)
    for (int32_t i = 1; i <= entry->maximum; ++i)
      if (auto* button = qobject_cast<QAbstractButton*>(Win_ControlById(window, id + i))) controls.push_back(button);
  // isEnabledTo leaves out the window's own state, so a window disabled as a whole can still be
  // read. One enabled button is enough for a group to be read.
  if (!toControl && std::none_of(controls.begin(), controls.end(),
                                 [window](const QWidget* w) { return w->isEnabledTo(window); }))
    return true;

  bool result = true;
  switch (entry->type) {
    case kDlgControl_RadioGroup: {
      const auto button = [window, id](int32_t i) {
        return qobject_cast<QAbstractButton*>(Win_ControlById(window, id + i));
      };
      if (toControl) {
        // With exclusivity lifted the group can show no button checked.
        QButtonGroup* group = button(0) ? button(0)->group() : nullptr;
        // The previous setting is remembered so that a group that was not exclusive stays so.
        const bool exclusive = group && group->exclusive();
        if (exclusive) group->setExclusive(false);
        // An index outside 0 to maximum, such as -1, matches no button and leaves the whole group
        // unchecked.
        for (int32_t i = 0; i <= entry->maximum; ++i)
          if (QAbstractButton* b = button(i)) {
            const QSignalBlocker blocker(b);
            b->setChecked(i == entry->value.index);
          }
        if (exclusive) group->setExclusive(true);
      } else {
        // If no button is checked, the entry keeps its index.
        for (int32_t i = 0; i <= entry->maximum; ++i)
          if (const QAbstractButton* b = button(i); b && b->isChecked()) {
            entry->value.index = i;
            break;
          }
      }
      break;
    }
    case kDlgControl_Check: {
      auto* box = qobject_cast<QCheckBox*>(control);
      auto* radio = qobject_cast<QRadioButton*>(control);
      // Push buttons and drawn buttons hold no state to read.
      if (toControl) {
        const QSignalBlocker blocker(control);
        // The value 2 shows as partially checked on a three-state box and as checked on a plain
        // one.
        if (box)
          box->setCheckState(entry->value.index == 2 && box->isTristate() ? Qt::PartiallyChecked
                             : entry->value.index                       ? Qt::Checked
                                                                        : Qt::Unchecked);
        else if (radio)
          radio->setChecked(entry->value.index != 0);
      } else if (box) {
        // A partially checked box reads as 1, the same as a checked one.
        entry->value.index = box->checkState() != Qt::Unchecked ? 1 : 0;
      } else if (radio) {
        entry->value.index = radio->isChecked() ? 1 : 0;
      }
      break;
    }
    case kDlgControl_List:
    case kDlgControl_Combo: {
      // In both Qt classes the index -1 means no current item, so an empty choice passes through
      // in either direction.
      const QSignalBlocker blocker(control);
      if (auto* list = qobject_cast<QListWidget*>(control)) {
        if (toControl)
          list->setCurrentRow(entry->value.index);
        else
          entry->value.index = list->currentRow();
      } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (toControl)
          combo->setCurrentIndex(entry->value.index);
        else
          entry->value.index = combo->currentIndex();
      }
      break;
    }
    // No value is exchanged for these kinds; they only receive the flags below.
    case kDlgControl_Drawn:
    case kDlgControl_ColorButton:
    case kDlgControl_StyleButton:
    case kDlgControl_PageOwned:
      break;
    case kDlgControl_StaticText:
      if (toControl) SetControlText(control, FromUnits(entry->value.text));
      break;
    case kDlgControl_Integer:
      if (auto* slider = qobject_cast<QSlider*>(control)) {
        if (toControl) {
          const QSignalBlocker blocker(slider);
          // The range goes first because a slider clamps its value to the range it has at that
          // moment: a new one, running from 0 to 99, would turn 150 into 99.
          slider->setRange(entry->minimum, entry->maximum);
          slider->setValue(entry->value.index);
        } else {
          entry->value.index = slider->value();
        }
      } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (toControl)
          SetControlText(edit, UnsignedText(entry->value.index));
        else
          result = ReadIntegerEdit(edit, entry, dx);
      }
      break;
    case kDlgControl_Number: {
      auto* smart = dynamic_cast<SmartEdit*>(control);
      auto* edit = qobject_cast<QLineEdit*>(control);
      // A SmartEdit does its own parsing and refusing through ExchangeValue, so valueRequired
      // matters only for a plain line edit.
      if (smart) {
        if (toControl) {
          const QSignalBlocker blocker(smart);
          smart->SetVal(entry->value.number);
        } else {
          // A refused text leaves the entry as it was.
          double value = entry->value.number;
          result = smart->ExchangeValue(&value, &dx);
          if (result) entry->value.number = value;
        }
      } else if (!edit) {
        Porvane_Assert(false, 1, "Dialog_ExchangeControl found an edit control that's not CEdit.");
      } else if (toControl) {
        char16_t text[kNumberTextUnits] = {};
        NumToExpressionString(text, kNumberTextUnits, &entry->value.number, 1);
        SetControlText(edit, QString::fromUtf16(text));
      } else {
        result = ReadNumberEdit(edit, entry, valueRequired, dx);
      }
      break;
    }
    // A null handle is passed on as a null reference and is not duplicated. Reading leaves the
    // entry untouched.
    case kDlgControl_Notation:
      // The button shows a copy: the tree stays the record's.
      if (auto* button = dynamic_cast<CMfsButton*>(control); button && toControl)
        button->SetMFS(entry->value.handle ? MFS_DuplicateFullSubexpression(entry->value.handle) : kNullMemRef);
      break;
    case kDlgControl_TextBuffer:
      if (toControl) {
        SetControlText(control, FromUnits(entry->value.buffer));
      } else if (!qobject_cast<QLabel*>(control) && entry->value.buffer && entry->maximum > 0) {
        // The buffer holds maximum units with its terminator.
        const QString text = ControlText(control);
        // With a maximum of 8, at most 7 units are copied and the terminator lands at index 7 or
        // before. Longer text is cut without failing the exchange.
        const qsizetype n = CutLength(text, entry->maximum - 1);
        std::memcpy(entry->value.buffer, text.utf16(), static_cast<size_t>(n) * sizeof(char16_t));
        entry->value.buffer[n] = 0;
      }
      break;
    // Asserts and moves no text, yet the flags below still apply and the result stays true.
    case kDlgControl_ObjectText:
      Porvane_Assert(false, 1, "Dialog_ExchangeControl cannot display gobj text until it knows about math formatting.");
      break;
    case kDlgControl_TextBlock:
      if (toControl) {
        SetControlText(control, QString::fromStdU16String(BlockText(entry->value.handle)));
      } else if (!ReadTextBlock(control, entry)) {
        dx.Fail(control);
        result = false;
      }
      break;
    default:
      Porvane_Assert(false, 2, "Dialog_ExchangeControl doesn't know how to handle this control.");
      // An unknown type returns at once, so its control's flags are not applied.
      return false;
  }
  // Reading a disabled control has already returned above, so only an exchange towards the control
  // can enable it again here.
  for (QWidget* w : controls) {
    w->setVisible((entry->flags & kDlgControlFlag_Visible) != 0);
    w->setEnabled((entry->flags & kDlgControlFlag_Enabled) != 0);
  }
  return result;
}
