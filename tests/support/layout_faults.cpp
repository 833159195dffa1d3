/*
 * Measures a window's visible controls with Qt's font metrics and style sizes and describes layout
 * problems as text. Test_LayoutFaults makes three passes: text that is cut off, controls reaching
 * outside a widget around them, and siblings that overlap. Test_EmptyBands reduces the controls to
 * vertical spans and sweeps down the window for large gaps. Both ignore hidden widgets and those
 * whose parent is itself a control. An empty list means nothing was found.
 */
#include "support/layout_faults.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>

#include "shell/controls/mfs_button.h"

namespace {

// The text as drawn: a single "&" marks the mnemonic and takes no room, "&&" shows one.
QString Shown(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Stepping over the "&" and appending what follows handles both forms: "&Open" becomes "Open"
    // and "A && B" becomes "A & B". A lone "&" at the very end is kept.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

int WidestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// Word wrapping breaks at white space, so the widest word is the least width a wrapped label can
// do with.
int WidestWord(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(word));
  return widest;
}

// Gives reports a readable handle such as QPushButton "OK". Line breaks in the text become spaces,
// and controls of other types get empty quotes.
std::string Name(const QWidget* control) {
  QString text;
  if (const auto* label = qobject_cast<const QLabel*>(control))
    text = label->text();
  else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
    text = button->text();
  else if (const auto* box = qobject_cast<const QGroupBox*>(control))
    text = box->title();
  return std::string(control->metaObject()->className()) + " \"" + Shown(text).simplified().toStdString() + "\"";
}

std::string Size(int need, int have) { return " needs " + std::to_string(need) + ", has " + std::to_string(have); }

// Where the text does not fit, why; empty when it does.
std::string CutText(const QWidget* control) {
  const QFontMetrics metrics(control->font());
  const QStyle* style = control->style();
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    const QString text = Shown(label->text());
    // Rich text is left out because its tags would be measured as if they were drawn.
    if (text.isEmpty() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
      return {};
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    if (!label->wordWrap()) {
      const int width = WidestLine(metrics, text);
      if (width > room.width()) return "width" + Size(width, room.width());
      // One line more than there are line breaks: two lines at 15 pixels need 30.
      const int height = metrics.height() * static_cast<int>(text.count(u'\n') + 1);
      if (height > room.height()) return "height" + Size(height, room.height());
      return {};
    }
    const int word = WidestWord(metrics, text);
    // Tested before the height, because a word too wide for the room is cut however tall the label
    // is.
    if (word > room.width()) return "word width" + Size(word, room.width());
    // The height Qt returns includes the label's margins, so it is compared with the whole label
    // and not with the inner room.
    const int height = label->heightForWidth(label->width());
    if (height > label->height()) return "wrapped height" + Size(height, label->height());
    return {};
  }
  // A notation button draws its expression; its window text is only what dialogs exchange.
  if (dynamic_cast<const CMfsButton*>(control)) return {};
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
    const QString text = Shown(button->text());
    if (text.isEmpty()) return {};
    // The indicator and its spacing, or the margin on both sides, come on top of the text: 40
    // pixels of text with a 13 pixel indicator and 6 of spacing need 59. Button types not listed
    // below are not judged.
    int width = metrics.horizontalAdvance(text);
    if (qobject_cast<const QCheckBox*>(control))
      width += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, control) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, control);
    else if (qobject_cast<const QRadioButton*>(control))
      width += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, control) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, control);
    else if (qobject_cast<const QPushButton*>(control))
      width += 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control);
    else
      return {};
    if (width > button->width()) return "width" + Size(width, button->width());
    if (metrics.height() > button->height()) return "height" + Size(metrics.height(), button->height());
    return {};
  }
  if (const auto* box = qobject_cast<const QGroupBox*>(control)) {
    const QString title = Shown(box->title());
    const int width = metrics.horizontalAdvance(title);
    if (!title.isEmpty() && width > box->width()) return "title width" + Size(width, box->width());
  }
  return {};
}

// The controls that must not cover one another; group boxes frame others by design.
bool IsControl(const QWidget* widget) {
  return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
         qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
         qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
         qobject_cast<const QProgressBar*>(widget);
}

}  // namespace

std::vector<std::string> Test_EmptyBands(const QWidget* window) {
  // What each visible control shows, as a span of the window's height: a static text only
  // the lines its text takes, placed by its alignment.
  std::vector<std::pair<int, int>> spans;
  for (const QWidget* widget : window->findChildren<QWidget*>()) {
    // isVisibleTo asks whether the widget would show if the window did, so the window itself need
    // not be on screen.
    if (!widget->isVisibleTo(window) || (widget->parentWidget() && IsControl(widget->parentWidget()))) continue;
    if (!IsControl(widget) && !qobject_cast<const QGroupBox*>(widget)) continue;
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty()) {
      const QRect room = label->contentsRect();
      const QFontMetrics metrics(label->font());
      const int lines = label->wordWrap() ? label->heightForWidth(room.width())
                                          : metrics.height() * static_cast<int>(Shown(label->text()).count(u'\n') + 1);
      // At least one line, but never more than the label's room, so cut text does not stretch the
      // span.
      const int height = std::min(room.height(), std::max(lines, metrics.height()));
      int top = room.top();
      if (label->alignment() & Qt::AlignVCenter) top += (room.height() - height) / 2;
      // QRect's bottom is the last row inside, hence the + 1: in a room of rows 0 to 99, text 20
      // high starts at 80.
      if (label->alignment() & Qt::AlignBottom) top = room.bottom() + 1 - height;
      shown = QRect(label->mapTo(window, QPoint(room.left(), top)), QSize(room.width(), height));
    }
    // Spans are half-open, so stacked controls that touch leave a gap of 0. A group box counts
    // with its full height, so blank room inside it is not reported.
    spans.emplace_back(shown.top(), shown.bottom() + 1);
  }
  // The sweep below relies on spans ordered by their top.
  std::sort(spans.begin(), spans.end());
  // A gap of exactly three text lines still passes; one pixel more is reported.
  const int tallest = 3 * QFontMetrics(window->font()).height();
  std::vector<std::string> bands;
  int reached = 0;
  const auto note = [&](int from, int to) {
    if (to - from > tallest)
      bands.push_back("nothing from y " + std::to_string(from) + " to " + std::to_string(to) + " (" +
                      std::to_string(to - from) + " pixels)");
  };
  for (const auto& [top, bottom] : spans) {
    note(reached, top);
    // The maximum matters when a tall span encloses later ones: after 0-100 and 10-30 the sweep
    // stands at 100, so a span starting at 150 leaves a gap of 50, not 120.
    reached = std::max(reached, bottom);
  }
  // Checks the room below the last control as well.
  note(reached, window->height());
  return bands;
}

std::vector<std::string> Test_LayoutFaults(const QWidget* window) {
  std::vector<std::string> faults;
  std::vector<const QWidget*> controls;
  for (const QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(window)) continue;
    // The parts of compound controls (a combo box's edit, a spin box's buttons) are theirs.
    if (widget->parentWidget() && IsControl(widget->parentWidget())) continue;
    if (const std::string cut = CutText(widget); !cut.empty()) faults.push_back(Name(widget) + ": " + cut);
    // Group boxes have their title checked above but take no part in the two passes that follow.
    if (IsControl(widget)) controls.push_back(widget);
  }
  // A control shows whole only inside every window around it, up to a scrolled view, whose
  // content is meant to run past its edges.
  for (const QWidget* control : controls) {
    // Held in the coordinates of the widget being tested, and shifted by that widget's position
    // before moving outwards: (10, 10) inside a box at (5, 20) becomes (15, 30).
    QRect at = control->geometry();
    for (const QWidget* around = control->parentWidget(); around && around != window->parentWidget();
         around = around->parentWidget()) {
      // Tested before the containment check, so the viewport itself cannot raise a fault.
      if (const auto* area = qobject_cast<const QAbstractScrollArea*>(around->parentWidget());
          area && area->viewport() == around)
        break;
      if (!around->rect().contains(at)) {
        faults.push_back(Name(control) + " lies partly outside " + around->metaObject()->className());
        // One report per control is enough; the widgets further out are not tried.
        break;
      }
      at.translate(around->pos());
      if (around == window) break;
    }
  }
  // Geometries can be compared only under a common parent, as they are relative to it. Starting j
  // after i reports a pair once and never sets a control against itself. Controls that merely
  // touch do not intersect.
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j)
      if (controls[i]->parentWidget() == controls[j]->parentWidget() &&
          controls[i]->geometry().intersects(controls[j]->geometry()))
        faults.push_back(Name(controls[i]) + " overlaps " + Name(controls[j]));
  return faults;
}
