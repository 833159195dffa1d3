// The edited style is the one record both dialogs share with their caller; the controls are
// only its view. Check boxes are driven by the dialog (a mixed attribute offers the mixed
// state until the box is first clicked), and a typed size is bounded in floating point
// before it becomes a 16-bit attribute, so no size can wrap.
#include "shell/dialogs/font_dialogs.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "dialogs/dialog_sheets.h"
#include "dialogs/preferences_dialog.h"
#include "gobjutil/recent_fonts.h"
#include "mfs/mfs_style.h"
#include "port/dialogs/color_chooser.h"
#include "port/render/drawing_window.h"
#include "port/text/font_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_strings.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/bars/format_bar.h"
#include "shell/sheets/preferences_dialog.h"
#include "shell/app/resource_strings.h"
#include "sketch/sketch.h"

namespace {

using C = Win_TemplateControl;
using K = Win_ControlKind;

constexpr int32_t kFontTemplateId = 180;
constexpr int32_t kTextStylesTemplateId = 312;
constexpr int32_t kTextStylesHelpTopic = 64;
constexpr int32_t kPanelsTable = 17;
constexpr uint16_t kFirstTextKindEntry = 137;
constexpr int32_t kInterfaceTexts = 3;
constexpr uint16_t kExampleEntry = 28;
constexpr int kSeparatorInset = 4;
constexpr int kItemTextIndent = 6;

// The controls of one style, placed dx units to the right.
#define FONT_STYLE_CONTROLS(dx)                                                               \
  C{-1, K::Static, u"&Font:", (dx) + 7, 7, 120, 8},                                           \
      C{kFontDlg_FontList, K::DropList, u"", (dx) + 7, 17, 120, 13},                         \
      C{-1, K::Static, u"&Size:", (dx) + 134, 7, 40, 8},                                      \
      C{kFontDlg_SizeBox, K::ComboEdit, u"", (dx) + 134, 17, 40, 13},                        \
      C{kFontDlg_Bold, K::ThreeStateBox, u"&Bold", (dx) + 7, 37, 60, 10},                     \
      C{kFontDlg_Italic, K::ThreeStateBox, u"&Italic", (dx) + 7, 50, 60, 10},                 \
      C{kFontDlg_Underline, K::ThreeStateBox, u"&Underline", (dx) + 7, 63, 60, 10},           \
      C{-1, K::Static, u"Color:", (dx) + 134, 37, 40, 8},                                     \
      C{kFontDlg_ColorMenu, K::PushButton, u"", (dx) + 134, 47, 11, 14},                      \
      C{kFontDlg_OtherColor, K::PushButton, u"", (dx) + 145, 47, 11, 14},                     \
      C{kFontDlg_SampleFrame, K::GroupBox, u"Sample", (dx) + 7, 78, 167, 36},                 \
      C{kFontDlg_Sample, K::PushButton, u"", (dx) + 13, 90, 155, 19, kWinStyle_Disabled}

// The colour buttons and the sample are plain push buttons in the template;
// CFgxFontDialog::OnInitDialog puts buttons that draw themselves in their places.
constexpr std::array kFontControls = {
    FONT_STYLE_CONTROLS(0),
    C{kWinID_Help, K::PushButton, u"&Help", 7, 121, 50, 14, kWinStyle_Hidden},
    C{kWinID_Cancel, K::PushButton, u"Cancel", 70, 121, 50, 14},
    C{kWinID_OK, K::DefPushButton, u"OK", 124, 121, 50, 14},
};
constexpr Win_DialogTemplate kFontTemplate{kFontTemplateId, u"Text Style", 181, 142, kFontControls};

// The type list ends at 7 + 82 = 89, and the style controls, shifted by 88, begin at 95. They keep
// the ids they have in the other template, which is why the code of CFgxFontDialog serves both
// dialogs.
constexpr std::array kTextStylesControls = {
    C{kTextStyleDlg_TypeList, K::ListBox, u"", 7, 7, 82, 107},
    FONT_STYLE_CONTROLS(88),
    C{-1, K::Static, u"Apply to:", 7, 122, 40, 8},
    C{kPrefID_ThisSketch, K::CheckBox, u"This Sketch", 48, 121, 66, 10},
    C{kPrefID_NewSketches, K::CheckBox, u"New Sketches", 118, 121, 74, 10},
    C{kWinID_Help, K::PushButton, u"&Help", 7, 138, 50, 14, kWinStyle_Hidden},
    C{kWinID_Cancel, K::PushButton, u"Cancel", 158, 138, 50, 14},
    C{kWinID_OK, K::DefPushButton, u"OK", 212, 138, 50, 14},
};
constexpr Win_DialogTemplate kTextStylesTemplate{kTextStylesTemplateId, u"Text Styles", 269, 159,
                                                 kTextStylesControls};
#undef FONT_STYLE_CONTROLS

// Each dialog has its own pair, so moving one does not move the other. The positions last as long
// as the program runs.
int32_t gFontHavePosition = 0;
QPoint gFontPosition;
int32_t gTextStylesHavePosition = 0;
QPoint gTextStylesPosition;

// Any id other than the Text Styles one gets the single-style template.
const Win_DialogTemplate& TemplateOf(int32_t id) {
  return id == kTextStylesTemplateId ? kTextStylesTemplate : kFontTemplate;
}

// Takes the font number as a style stores it, which is one more than the table index that
// FontIndexOf returns: index 4 is font number 5.
QString FaceOf(int32_t fontNumber) { return QString::fromUtf16(FontTable_GetEntry(fontNumber)->faceName); }

// Returns 0 for an empty name, and OnFontChosen takes 0 to mean that there is no such font. Longer
// names are cut to fit a face name with its terminator.
int32_t FontIndexOf(const QString& name) {
  if (name.isEmpty()) return 0;
  const std::u16string face = name.left(kFontFaceUnits - 1).toStdU16String();
  return FontTable_FindFontIndex(face.c_str());
}

// The font list's items: the text 6 pixels in, the empty item a grey line.
class FontNameDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    const QString text = index.data(Qt::DisplayRole).toString();
    // The empty item is the separator that FillFontList puts between the recent fonts and the
    // sorted list. In an item with top 20 and height 16 its line is drawn at y = 28.
    if (text.isEmpty()) {
      const int y = option.rect.top() + option.rect.height() / 2;
      painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
      painter->drawLine(option.rect.left() + kSeparatorInset, y, option.rect.right() - kSeparatorInset, y);
    } else {
      painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
      painter->drawText(option.rect.adjusted(kItemTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        text);
    }
    painter->restore();
  }
};

// The default stands for the underline box, so only the three style boxes may be passed.
int32_t AttributeOfBox(int32_t id) {
  switch (id) {
    case kFontDlg_Bold: return kMFSStyle_Weight;
    case kFontDlg_Italic: return kMFSStyle_Slant;
    default: return kMFSStyle_Underline;
  }
}

// A style with what is mixed filled in, so that the sample can be drawn.
MFS_Style SampleStyle(const MFS_Style& style) {
  MFS_Style shown = style;
  if (shown.attr[kMFSStyle_Font] <= 0) shown.attr[kMFSStyle_Font] = 1;
  if (shown.attr[kMFSStyle_Size] <= 0) shown.attr[kMFSStyle_Size] = 12;
  for (const int32_t i : {kMFSStyle_Weight, kMFSStyle_Slant, kMFSStyle_Underline, kMFSStyle_Overline, kMFSStyle_Width})
    if (shown.attr[i] <= 0) shown.attr[i] = 1;
  return shown;
}

}  // namespace

// ---- CFgxFontDialog

CFgxFontDialog::CFgxFontDialog(const Win_DialogRequest& request)
    : CFgxFontDialog(request.dialogData, request.parent, kFontTemplateId) {}

// No change procedure and no back-clicks are passed on, so ContentsChanged does nothing in these
// dialogs and UpdateData(true) simply writes the controls into the style.
CFgxFontDialog::CFgxFontDialog(void* contents, QWidget* parent, int32_t templateId)
    : CFGXDialog(TemplateOf(templateId), contents, {}, 0, parent) {
  if (auto* fonts = qobject_cast<QComboBox*>(controlById(kFontDlg_FontList))) {
    fonts->setItemDelegate(new FontNameDelegate(fonts));
  }
  // A size typed and confirmed with Enter must not become a list item, and a completer would turn
  // a typed 1 into some longer size from the list.
  if (auto* sizes = qobject_cast<QComboBox*>(controlById(kFontDlg_SizeBox))) {
    sizes->setInsertPolicy(QComboBox::NoInsert);
    sizes->setCompleter(nullptr);
  }
}

CFgxFontDialog::~CFgxFontDialog() = default;

// Here the dialog's record is the style itself. It is the caller's own object, and RedrawSample
// writes to it while the dialog is open, so after a Cancel it can differ from what was passed in.
MFS_Style* CFgxFontDialog::GetStyle() { return static_cast<MFS_Style*>(Sheet()); }

int32_t CFgxFontDialog::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gFontHavePosition, &gFontPosition);
}

bool CFgxFontDialog::OnInitDialog() {
  // The base sets the window title from the caption during its own initialisation, so the caption
  // has to be there first.
  SetCaption(GetCaption());
  // The colour buttons exist before the first load, which draws them.
  m_colorButton = new CColorMenuButton(this, false);
  // If the button cannot take the control's place it is dropped, and the null pointer makes
  // OnColorMenu return at once.
  if (!m_colorButton->AttachDlgItem(controlById(kFontDlg_ColorMenu))) {
    delete m_colorButton;
    m_colorButton = nullptr;
  } else {
    m_colorButton->commandTarget = [this](int32_t id) {
      // The button can report under its own id or under that id plus the offset; OnCommand accepts
      // the same two.
      if (id == kFontDlg_ColorMenu || id == kFontDlg_ColorMenu + kMenuButtonCommandOffset) OnColorMenu();
    };
  }
  m_otherColorButton = new COwnerDrawButton(this);
  if (ReplaceControl(controlById(kFontDlg_OtherColor), m_otherColorButton)) {
    m_otherColorButton->draw = [this](QPainter& painter) {
      // Asked for again at each drawing, because in the Text Styles dialog the current style
      // changes with the chosen kind.
      const MFS_Style* style = GetStyle();
      const QRect item = m_otherColorButton->rect();
      FormatBar_DrawSwatchButton(&painter, item.adjusted(-2, 0, 0, 0), item, m_otherColorButton->isEnabled(), style);
    };
  }
  m_sample = new COwnerDrawButton(this);
  if (ReplaceControl(controlById(kFontDlg_Sample), m_sample)) m_sample->draw = [this](QPainter& painter) { DrawSample(painter); };
  // Disabled, so the sample takes neither the focus nor clicks; it is there only to be looked at.
  m_sample->setEnabled(false);
  return CFGXDialog::OnInitDialog();
}

void CFgxFontDialog::DoDataExchange(DataExchange& dx) {
  CFGXDialog::DoDataExchange(dx);
  MFS_Style* style = GetStyle();
  // Without a style there is nothing to exchange, and that does not count as a failed validation.
  if (!style) return;
  if (dx.save)
    SaveControls(style, &dx);
  else
    LoadControls(*style);
}

// Lays the list out as recent fonts, a separator and then all fonts by name. With three recent
// fonts they take rows 0 to 2, the separator is row 3 and the sorted names start at row 4.
void CFgxFontDialog::FillFontList() {
  auto* fonts = qobject_cast<QComboBox*>(controlById(kFontDlg_FontList));
  if (!fonts) return;
  const QSignalBlocker quiet(fonts);
  // The choice is kept by name, since rows shift when the recent fonts change. The separator's
  // empty text counts as no choice.
  const QString remembered = fonts->currentIndex() >= 0 ? fonts->currentText() : QString();
  fonts->clear();
  QStringList names;
  // Index 0 is left out, being the value that OnFontChosen treats as no font; the + 1 turns an
  // index into a font number.
  for (int32_t index = 1; index < FontTable_GetSize(); ++index) names.append(FaceOf(index + 1));
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    // Names that differ only in case are ordered by an exact comparison, so the order is the same
    // at each filling.
    return order != 0 ? order < 0 : a < b;
  });
  fonts->addItems(names);
  int row = 0;
  const int32_t recent = std::min(RecentFonts_GetCount(), kRecentFontsMax);
  // The row advances only for entries that exist, so a missing one leaves no gap.
  for (int32_t i = 0; i < recent; ++i)
    if (const RecentFontEntry* entry = RecentFonts_GetSortedEntry(i)) fonts->insertItem(row++, QString::fromUtf16(entry->name));
  if (row > 0) fonts->insertItem(row, QString());
  // findText returns the first match, so a font that is also a recent one is selected in the upper
  // part of the list.
  fonts->setCurrentIndex(remembered.isEmpty() ? -1 : fonts->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Signals are blocked on each control while it is set, so showing a style does not look like a
// choice made by the user.
void CFgxFontDialog::LoadControls(const MFS_Style& style) {
  auto* fonts = qobject_cast<QComboBox*>(controlById(kFontDlg_FontList));
  auto* sizes = qobject_cast<QComboBox*>(controlById(kFontDlg_SizeBox));
  if (fonts) {
    // Filled on the first load only; afterwards OnFontChosen refills it when the recent fonts
    // change.
    if (fonts->count() == 0) FillFontList();
    const QSignalBlocker quiet(fonts);
    // A mixed font, or one that is not in the list, leaves nothing selected, and m_lastFontName
    // keeps the name it had.
    int index = -1;
    if (style.attr[kMFSStyle_Font] > 0) {
      index = fonts->findText(FaceOf(style.attr[kMFSStyle_Font]), Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (index >= 0) m_lastFontName = fonts->itemText(index);
    }
    fonts->setCurrentIndex(index);
  }
  if (sizes) {
    const QSignalBlocker quiet(sizes);
    sizes->clear();
    sizes->setEditText(QString());
    const int32_t size = style.attr[kMFSStyle_Size] > 0 ? style.attr[kMFSStyle_Size] : 0;
    int selected = -1;
    // This relies on kFontSizes being in ascending order. If 12 and 14 are neighbours there, a
    // style of 13 points gets its own item between them, while 12 selects the standard item and
    // adds nothing. The test of selected stops the size from being added again before each later
    // standard size.
    for (const int32_t standard : kFontSizes) {
      if (size > 0 && selected < 0 && standard > size) {
        // A size of its own stands before the first larger standard size.
        sizes->addItem(QString::number(size));
        selected = sizes->count() - 1;
      }
      sizes->addItem(QString::number(standard));
      if (standard == size) selected = sizes->count() - 1;
    }
    // Larger than all the standard sizes: it goes at the end.
    if (size > 0 && selected < 0) {
      sizes->addItem(QString::number(size));
      selected = sizes->count() - 1;
    }
    sizes->setCurrentIndex(selected);
    // A mixed size leaves the field empty, and SaveControls reads an empty field as leave the size
    // alone.
    if (selected >= 0) sizes->setEditText(QString::number(size));
  }
  for (const int32_t id : {kFontDlg_Bold, kFontDlg_Italic, kFontDlg_Underline}) {
    auto* box = qobject_cast<QCheckBox*>(controlById(id));
    if (!box) continue;
    // In these attributes 0 is mixed, 1 is off and 2 is on. SaveControls writes 1 and 2 back but
    // never 0.
    const int16_t value = style.attr[AttributeOfBox(id)];
    const QSignalBlocker quiet(box);
    switch (value) {
      case 0: box->setCheckState(Qt::PartiallyChecked); break;
      case 1: box->setCheckState(Qt::Unchecked); break;
      case 2: box->setCheckState(Qt::Checked); break;
      default:
        Porvane_Assert(false, 1, "CFgxFontDialog::SetCheckboxFromStyle doesn't know how to set this attribute.");
        break;
    }
  }
  if (m_otherColorButton) m_otherColorButton->update();
  // Comes after the controls because the sample's height follows the size and font of the style
  // now shown.
  FitSample();
  if (m_sample) m_sample->update();
}

// Writes only what the controls state definitely; whatever is mixed or empty leaves its attribute
// as it was. With an exchange a bad size is reported and fails it; with null, as RedrawSample
// calls it, the old size is silently kept.
void CFgxFontDialog::SaveControls(MFS_Style* style, DataExchange* dx) {
  if (!style) return;
  auto* fonts = qobject_cast<QComboBox*>(controlById(kFontDlg_FontList));
  // No selection, or the separator, leaves the font alone, so a mixed font survives OK untouched.
  // The + 1 turns the table index into a font number.
  if (fonts && fonts->currentIndex() >= 0 && !fonts->currentText().isEmpty())
    style->attr[kMFSStyle_Font] = static_cast<int16_t>(FontIndexOf(fonts->currentText()) + 1);
  for (const int32_t id : {kFontDlg_Bold, kFontDlg_Italic, kFontDlg_Underline}) {
    const auto* box = qobject_cast<QCheckBox*>(controlById(id));
    // A box still in its mixed state has not been decided by the user, so its attribute stays 0.
    if (!box || box->checkState() == Qt::PartiallyChecked) continue;
    style->attr[AttributeOfBox(id)] = box->checkState() == Qt::Checked ? 2 : 1;
  }
  const auto* sizes = qobject_cast<QComboBox*>(controlById(kFontDlg_SizeBox));
  // An empty size is valid: it is how a mixed size is shown and kept.
  if (!sizes || sizes->currentText().trimmed().isEmpty()) return;
  float value = 0;
  // The number check has already shown its message and failed the exchange when there is one.
  if (!ExchangeFloatExpression(kFontDlg_SizeBox, &value, dx)) return;
  // Bounded before it is narrowed: a size outside the range is refused, never wrapped.
  const double points = std::trunc(static_cast<double>(value));
  // 12.7 has been cut to 12 and is taken, while 0.5 has become 0 and is refused. A value that is
  // not a number fails both comparisons and is refused as well.
  if (points >= 1 && points <= kFontDlg_MaxPoints) {
    style->attr[kMFSStyle_Size] = static_cast<int16_t>(points);
    return;
  }
  if (!dx) return;
  const QString message = Win_LoadResourceString(kIDS_SizeOutOfRange);
  OS_MessageBoxForWindow(reinterpret_cast<const char16_t*>(windowTitle().utf16()),
                         reinterpret_cast<const char16_t*>(message.utf16()), 1, 0, 1, this);
  // UpdateData moves the focus to the size box once the exchange is over.
  dx->Fail(controlById(kFontDlg_SizeBox));
}

// Saving comes first, because both the fitting and the drawing read the style and not the
// controls. The null exchange keeps this quiet, so no message box appears while the user is still
// choosing.
void CFgxFontDialog::RedrawSample() {
  SaveControls(GetStyle(), nullptr);
  FitSample();
  if (m_sample) m_sample->update();
}

// Makes the sample as tall as its font needs but never lower than the template made it, and moves
// what lies below by the same amount. From a height of 30, a font 46 high wants 48, so grow is 18;
// going back to a small font gives -18 and restores the layout.
void CFgxFontDialog::FitSample() {
  QWidget* frame = controlById(kFontDlg_SampleFrame);
  const MFS_Style* style = GetStyle();
  if (!m_sample || !frame || !style) return;
  // Taken once, before the first fitting; later the button's height is a fitted one and would no
  // longer serve as the lower limit.
  if (m_sampleTemplateHeight == 0) m_sampleTemplateHeight = m_sample->height();
  const MFS_Style shown = SampleStyle(*style);
  const int wanted = std::max(m_sampleTemplateHeight, QFontMetrics(MakeMFSFont(&shown, nullptr)).height() + 2);
  const int grow = wanted - m_sample->height();
  if (grow == 0) return;
  // Read before the frame is resized, so that controls are judged by the old layout.
  const int below = frame->geometry().bottom();
  // Only direct children that start beneath the frame move, such as the buttons. The type list of
  // the other dialog starts higher up and stays where it is.
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (control->geometry().top() > below) control->move(control->x(), control->y() + grow);
  frame->resize(frame->width(), frame->height() + grow);
  m_sample->resize(m_sample->width(), wanted);
  // The size is fixed anew at each fitting, so the user cannot resize the dialog but the dialog
  // can still resize itself.
  setFixedSize(width(), height() + grow);
}

void CFgxFontDialog::DrawSample(QPainter& painter) {
  const QRect area = m_sample->rect();
  painter.fillRect(area, Qt::white);
  const MFS_Style* style = GetStyle();
  if (!style) return;
  const MFS_Style shown = SampleStyle(*style);
  painter.setFont(MakeMFSFont(&shown, nullptr));
  OS_Color color = 0;
  // The colour comes from the real style and not from the filled-in copy, which supplies only the
  // font. Where the style yields no colour, the text is black on the white ground.
  painter.setPen(OS_GetStyleColor(style, &color) ? Win_QColorFromCOLORREF(color) : QColor(Qt::black));
  painter.setBackgroundMode(Qt::TransparentMode);
  char16_t text[64] = {};
  OS_GetStringAsUTF16(kInterfaceTexts, kExampleEntry, text, 64);
  painter.setClipRect(area);
  painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromUtf16(text));
}

// Codes not dealt with here, such as focus changes and combo lists opening, must still reach the
// base, which keeps track of them.
bool CFgxFontDialog::OnCommand(int32_t id, int32_t code) {
  switch (id) {
    case kFontDlg_Bold:
    case kFontDlg_Italic:
    case kFontDlg_Underline:
      if (code == kWinBN_Clicked) {
        OnCheckboxClicked(id);
        return true;
      }
      break;
    case kFontDlg_FontList:
      if (code == kWinCBN_SelChange) {
        OnFontChosen();
        return true;
      }
      break;
    case kFontDlg_SizeBox:
      if (code == kWinCBN_SelChange) {
        OnFontChosen();
        return true;
      }
      // Typing only trims the text and does not redraw the sample. The typed size reaches the
      // style at the next RedrawSample or UpdateData(true).
      if (code == kWinCBN_EditChange) {
        OnSizeTyped();
        return true;
      }
      break;
    case kFontDlg_ColorMenu:
    case kFontDlg_ColorMenu + kMenuButtonCommandOffset:
      if (code == kWinBN_Clicked) {
        OnColorMenu();
        return true;
      }
      break;
    case kFontDlg_OtherColor:
      if (code == kWinBN_Clicked) {
        OnOtherColor();
        return true;
      }
      break;
    default: break;
  }
  return CFGXDialog::OnCommand(id, code);
}

void CFgxFontDialog::OnCheckboxClicked(int32_t id) {
  auto* box = qobject_cast<QCheckBox*>(controlById(id));
  MFS_Style* style = GetStyle();
  if (!box || !style) {
    Porvane_Assert(false, 1, "CFgxFontDialog::OnCheckboxClicked cannot handle this control.");
    return;
  }
  // The template box has already moved on one step of its own cycle (unchecked, checked,
  // mixed); the state before the click decides.
  const Qt::CheckState after = box->checkState();
  // Steps the box's own cycle back by one: a box now unchecked was mixed before the click.
  const Qt::CheckState before = after == Qt::Checked     ? Qt::Unchecked
                                : after == Qt::Unchecked ? Qt::PartiallyChecked
                                                         : Qt::Checked;
  Qt::CheckState next = Qt::Unchecked;
  // The attribute is 0 only until a click has been saved. A mixed box goes to unchecked at the
  // first click, and RedrawSample stores 1; from then on the other branch switches between checked
  // and unchecked, and mixed cannot come back. A second click thus gives checked and stores 2.
  if (style->attr[AttributeOfBox(id)] == 0)
    next = before == Qt::Unchecked ? Qt::Checked : before == Qt::Checked ? Qt::PartiallyChecked : Qt::Unchecked;
  else
    next = before == Qt::Checked ? Qt::Unchecked : Qt::Checked;
  {
    // Keeps the correction from being reported as one more change of the box.
    const QSignalBlocker quiet(box);
    box->setCheckState(next);
  }
  RedrawSample();
}

// Also runs when a size is picked from the list, so it has to cope with a font selection that has
// not changed.
void CFgxFontDialog::OnFontChosen() {
  auto* fonts = qobject_cast<QComboBox*>(controlById(kFontDlg_FontList));
  if (fonts) {
    const QString name = fonts->currentIndex() >= 0 ? fonts->currentText() : QString();
    const int32_t index = FontIndexOf(name);
    if (index == 0) {
      // The separator, or a face the table lacks: the last font chosen comes back.
      const QSignalBlocker quiet(fonts);
      fonts->setCurrentIndex(fonts->findText(m_lastFontName, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
      // The font is noted before the refill, so that the rebuilt list already has it among the
      // recent ones. FillFontList then selects it again by name, as its row may have moved.
      FontTable_NoteRecentFont(index);
      FillFontList();
      m_lastFontName = name;
    }
  }
  RedrawSample();
}

// Cuts the text at the first character that is not a digit: "12a3" becomes "12", and "12.5" also
// becomes "12".
void CFgxFontDialog::OnSizeTyped() {
  if (m_inSizeTyped) return;
  auto* sizes = qobject_cast<QComboBox*>(controlById(kFontDlg_SizeBox));
  QLineEdit* edit = sizes ? sizes->lineEdit() : nullptr;
  if (!edit) return;
  const QString text = edit->text();
  qsizetype digits = 0;
  while (digits < text.size() && text.at(digits) >= u'0' && text.at(digits) <= u'9') ++digits;
  if (digits == text.size()) return;
  // setText reports another edit change, which comes back here through OnCommand; the flag makes
  // that inner call return at once.
  m_inSizeTyped = true;
  edit->setText(text.left(digits));
  m_inSizeTyped = false;
}

void CFgxFontDialog::SetColor(OS_Color color) {
  MFS_Style* style = GetStyle();
  if (!style) return;
  // The overlay starts with every attribute at 0 and is then given the colour alone, so it brings
  // no font, size or box setting of its own.
  MFS_Style colour;
  MFS_Style_SetAllAttributes(&colour, 0);
  OS_SetStyleColor(color, &colour);
  MFS_Style_Overlay(style, &colour);
  RedrawSample();
  if (m_otherColorButton) m_otherColorButton->update();
}

// Gives the menu the present colour to start from, and changes the style only if the user ends up
// choosing one.
void CFgxFontDialog::OnColorMenu() {
  const MFS_Style* style = GetStyle();
  if (!style || !m_colorButton) return;
  OS_Color current = 0;
  // Without a colour of its own, text is drawn in the current sketch's contrast colour.
  if (!(style->attr[kMFSStyle_Red] > 0 && OS_GetStyleColor(style, &current))) {
    OS_DrawingWindow* window = nullptr;
    // Falls back to 0 when there is no current sketch or no drawing window to ask.
    current = gSketch && OS_GetActiveSketchContext(&window) && window ? window->contrastColor : 0;
  }
  OS_Color color = current;
  const int32_t chosen = FormatBar_TrackColorMenu(m_colorButton, true, current, &color);
  // An answer of 2 leads on to the colour chooser, and cancelling that leaves the style alone. An
  // answer of 0 changes nothing; any other takes the colour that the menu left in color.
  if (chosen == 2 && !RunChooseColorDialog(this, &color)) return;
  if (chosen != 0) SetColor(color);
}

void CFgxFontDialog::OnOtherColor() {
  OS_Color color = 0;
  // The style is touched only when the chooser reports a choice.
  if (ChooseOtherTextColor(this, GetStyle(), &color)) SetColor(color);
}

// ---- CFgxTextStyleDialog

CFgxTextStyleDialog::CFgxTextStyleDialog(DlgPrefTextSheetRecord* contents, QWidget* owningPage, int32_t templateId)
    : CFgxFontDialog(contents, owningPage, templateId), m_owningPage(owningPage) {}

// The record here holds one style for each kind of text, and this returns that of the selected
// kind, so the inherited loading, saving and drawing follow m_textType. An index out of range
// gives null, which those methods take as nothing to do.
MFS_Style* CFgxTextStyleDialog::GetStyle() {
  auto* contents = static_cast<DlgPrefTextSheetRecord*>(Sheet());
  if (!contents || m_textType < 0 || m_textType >= kTextTypeStyleCount) return nullptr;
  return &contents->styles[m_textType];
}

int32_t CFgxTextStyleDialog::SavedPosition(bool store, QPoint* point) {
  return Dialog_ExchangeSavedPosition(store, point, &gTextStylesHavePosition, &gTextStylesPosition);
}

bool CFgxTextStyleDialog::OnInitDialog() {
  // The inherited part runs first and already loads the style of m_textType; the list is only made
  // to show that same kind afterwards.
  CFgxFontDialog::OnInitDialog();
  SetHelpTopic(kTextStylesHelpTopic);
  m_typeList = qobject_cast<QListWidget*>(controlById(kTextStyleDlg_TypeList));
  if (m_typeList) {
    const QSignalBlocker quiet(m_typeList);
    for (int32_t kind = 0; kind < kTextTypeStyleCount; ++kind) {
      char16_t name[64] = {};
      // The names stand one after another in the string table, in the order of the styles array:
      // kind 0 reads entry 137 and kind 3 entry 140.
      OS_GetStringAsUTF16(kPanelsTable, static_cast<uint16_t>(kFirstTextKindEntry + kind), name, 64);
      m_typeList->addItem(QString::fromUtf16(name));
    }
    m_typeList->setCurrentRow(m_textType);
    // Connected after the starting row is set, so that filling the list does not count as choosing
    // a kind.
    connect(m_typeList, &QListWidget::currentRowChanged, this, [this](int row) { OnKindChosen(row); });
  }
  // The page that opened the dialog decides the starting scope; without a page the last scope
  // chosen is used.
  PrefDlg_SetApplyScope(this, m_owningPage ? PrefDlg_GetApplyScope(m_owningPage) : gPrefApplyScope);
  return true;
}

// The order matters: the controls are saved while m_textType still names the old kind, then the
// index changes, then the new kind is loaded. Changing the index first would write the old kind's
// settings into the new one. Row -1, which the list reports when it has no current row, is
// ignored.
void CFgxTextStyleDialog::OnKindChosen(int row) {
  if (row < 0 || row >= kTextTypeStyleCount || row == m_textType) return;
  if (!UpdateData(true)) {
    // A size that cannot be kept stays on its own kind, to be mended there.
    const QSignalBlocker quiet(m_typeList);
    m_typeList->setCurrentRow(m_textType);
    return;
  }
  m_textType = row;
  UpdateData(false);
}

bool CFgxTextStyleDialog::OnCommand(int32_t id, int32_t code) {
  if (id == kTextStyleDlg_TypeList) return true;  // followed through the list's current row
  if ((id == kPrefID_ThisSketch || id == kPrefID_NewSketches) && code == kWinBN_Clicked) {
    // The click is settled in this dialog's boxes first, and the resulting scope is then read
    // back, remembered for the next dialog and copied to the owning page, so the three agree.
    PrefDlg_OnApplyScopeClicked(this, id);
    gPrefApplyScope = PrefDlg_GetApplyScope(this);
    if (m_owningPage) PrefDlg_SetApplyScope(m_owningPage, gPrefApplyScope);
    return true;
  }
  return CFgxFontDialog::OnCommand(id, code);
}

// The maker builds the dialog from a request, for which CFgxFontDialog has a constructor;
// CFgxTextStyleDialog is built from its record and owning page instead.
void FontDialogs_Register() { Dialog_RegisterMaker<CFgxFontDialog>(kDialogKind_FontStyle); }
