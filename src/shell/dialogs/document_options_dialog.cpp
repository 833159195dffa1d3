/*
 * Shows one list over two sets of data: m_pagesView decides whether a method works on the pages of
 * gFrontmostBook or on the tools behind the DocOpt_ calls. List and button events arrive as
 * commands in OnCommand, which changes the data first and then calls FillList to read the list
 * back from it. FillList ends in UpdateControls, which derives the visible and enabled state from
 * the list and the book. Refills block the widgets' signals so that they do not come back as user
 * commands. A typed name has to pass through CommitName before the view, the selection or the
 * dialog goes away.
 */
#include "shell/dialogs/document_options_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <array>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/file_util.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/document_options.h"
#include "port/input/os_cursors.h"
#include "port/system/port_seams.h"
#include "port/front_end/os_tool_menu.h"
#include "porvane/os/os_balloons.h"
#include "porvane/os/os_books.h"
#include "porvane/os/os_delay.h"
#include "porvane/os/os_script_view.h"
#include "porvane/os/os_strings.h"
#include "porvane/tools/tool_menu.h"
#include "shell/controls/drag_list.h"
#include "shell/controls/menu_button.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kTemplateId = 201;
constexpr int32_t kPagesRadio = 1273;
constexpr int32_t kToolsRadio = 1272;
constexpr int32_t kNameLabel = 1274;
constexpr int32_t kNameEdit = 1154;
constexpr int32_t kList = 1181;
constexpr int32_t kAddButton = 1177;
constexpr int32_t kRemoveButton = 1178;
constexpr int32_t kShowBox = 1159;
constexpr int32_t kLinksGroup = 1202;
constexpr int32_t kLinksText = 1201;
constexpr int32_t kSelectButtons = 1200;
constexpr int32_t kNoToolsText = 1278;
// CMenuButton reports a press under the id of the button it replaces plus this offset, so
// OnCommand waits for this id and not for kAddButton.
constexpr int32_t kAddCommand = kAddButton + kMenuButtonCommandOffset;
constexpr int32_t kFirstToolMenuId = 3000;
// Counted in UTF-16 units, with one unit of the name buffer left for the terminating zero.
constexpr qsizetype kNameChars = kDocPageNameUnits - 1;

// Interface texts of OS table 3.
constexpr int32_t kInterfaceTable = 3;
constexpr uint16_t kOtherDocumentsEntry = 23;
constexpr uint16_t kAllPagesEntry = 24;
constexpr uint16_t kBlankPageEntry = 25;
constexpr uint16_t kDuplicateEntry = 26;
constexpr uint16_t kThisDocumentEntry = 27;

// The text about missing tools covers the same area as the name box and the list, and the Broken
// Links group lies below the bottom row of buttons. Both start hidden; UpdateControls decides what
// shows and sets the dialog's height to match.
constexpr std::array kControls = {
    Win_TemplateControl{kPagesRadio, Win_ControlKind::RadioButton, u"Pages", 7, 7, 50, 10, kWinStyle_Group},
    Win_TemplateControl{kToolsRadio, Win_ControlKind::RadioButton, u"Tools", 62, 7, 50, 10},
    Win_TemplateControl{kNameLabel, Win_ControlKind::Static, u"&Page Name:", 7, 25, 58, 8, kWinStyle_NoWrap},
    Win_TemplateControl{kNameEdit, Win_ControlKind::Edit, u"", 66, 23, 124, 12},
    Win_TemplateControl{kList, Win_ControlKind::ListBox, u"", 7, 40, 183, 100},
    Win_TemplateControl{kNoToolsText, Win_ControlKind::Static,
                        u"This document contains no tools.\n\nTo add a tool:\n\n- Select an entire construction and "
                        u"choose Create New Tool from the Custom Tools menu, or\n\n- Copy Tool from another open "
                        u"document that already contains tools.",
                        7, 25, 183, 115, kWinStyle_Hidden},
    Win_TemplateControl{kAddButton, Win_ControlKind::PushButton, u"&Add Page", 197, 40, 72, 14},
    Win_TemplateControl{kRemoveButton, Win_ControlKind::PushButton, u"&Remove Page", 197, 58, 72, 14},
    Win_TemplateControl{kShowBox, Win_ControlKind::CheckBox, u"&Show Page Tabs", 7, 146, 120, 10},
    Win_TemplateControl{kWinID_Help, Win_ControlKind::PushButton, u"&Help", 7, 162, 50, 14},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 163, 162, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 219, 162, 50, 14},
    Win_TemplateControl{kLinksGroup, Win_ControlKind::GroupBox, u"Broken Links", 7, 182, 262, 36, kWinStyle_Hidden},
    Win_TemplateControl{kLinksText, Win_ControlKind::Static, u"This page contains buttons that link to missing pages.",
                        14, 194, 170, 18, kWinStyle_Hidden},
    Win_TemplateControl{kSelectButtons, Win_ControlKind::PushButton, u"Select &Buttons", 197, 196, 66, 14,
                        kWinStyle_Hidden},
};
constexpr Win_DialogTemplate kTemplate{kTemplateId, u"Document Options", 276, 224, kControls};

// The labels of the two views: Pages first, Tools second.
struct ViewLabel {
  int32_t id;
  const char16_t* pages;
  const char16_t* tools;
};
// SetViewLabels writes these over the template's texts during initialisation, so a change of
// wording or access key has to be made here to be seen.
constexpr std::array kViewLabels = {
    ViewLabel{kNameLabel, u"&Page Name:", u"&Tool Name:"},
    ViewLabel{kAddButton, u"&Add Page", u"&Copy Tool"},
    ViewLabel{kRemoveButton, u"&Remove Page", u"&Remove Tool"},
    ViewLabel{kShowBox, u"Show Page &Tabs", u"Show &Script View"},
};

QString FromUtf16(const char16_t* text) {
  return QString::fromUtf16(text, static_cast<qsizetype>(std::char_traits<char16_t>::length(text)));
}

QString OSString(uint16_t entry) {
  // Zeroed so that a lookup which writes nothing yields an empty string instead of stray memory.
  char16_t buffer[256] = {};
  OS_GetStringAsUTF16(kInterfaceTable, entry, buffer, 256);
  return FromUtf16(buffer);
}

// Menu texts show an ampersand as itself.
QString MenuText(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

QString PageName(Book* book, int32_t index) {
  char16_t name[kDocPageNameUnits] = {};
  Doc_GetPageName(book, index, name);
  return FromUtf16(name);
}

QString BookTitle(Book* book) {
  char16_t title[256] = {};
  OS_Book_GetTitle(book, title, 256);
  return FromUtf16(title);
}

// Cut to a name's length on a whole character.
std::u16string NameOf(const QString& text) {
  qsizetype units = std::min(text.size(), kNameChars);
  // A cut between the two halves of a surrogate pair would leave a lone high surrogate, so that
  // half goes too. Text within the limit is kept whole, because units then equals its size.
  if (units > 0 && units < text.size() && text.at(units - 1).isHighSurrogate()) --units;
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(units));
}

// What a command of the Add Page menu copies.
struct PageSource {
  Sketch* page;    // none: every page of the book
  Book* book;
  int32_t index;   // -1 for every page
};

}  // namespace

// The list.

CDocOptListBox::~CDocOptListBox() {
  // m_box is a QPointer, so it is null when the list widget was destroyed first. Otherwise the
  // widget outlives this object and must stop sending its events here.
  if (m_box) {
    m_box->removeEventFilter(this);
    m_box->viewport()->removeEventFilter(this);
  }
}

void CDocOptListBox::Attach(QListWidget* box) {
  // Only the first real box is taken. A second call would install the filters and connect the
  // signal again, and one selection change would then send two commands.
  if (!box || m_box) return;
  m_box = box;
  m_drag.Attach(box, [this](int from, int to) {
    m_owner->MoveItem(from, to);
    m_owner->update();
  });
  m_box->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt's own item dragging is turned off because m_drag does the reordering, and MoveItem must
  // change the book or the tools before the list shows a new order.
  m_box->setDragEnabled(false);
  m_box->installEventFilter(this);
  m_box->viewport()->installEventFilter(this);
  m_box->viewport()->setMouseTracking(true);
  // The press that picks an item up selects it, and the arrow keys move the selection; either
  // way the dialog hears of it as of a click (the list's own refills are silent).
  connect(m_box, &QListWidget::currentRowChanged, this, [this] {
    if (m_box) Win_SendCommand(m_box, Win_ControlId(m_box), kWinLBN_SelChange);
  });
}

int CDocOptListBox::ItemFromPoint(QPoint global, bool pastEnd, bool scroll) {
  return DragList_ItemFromPoint(m_box, global, pastEnd, scroll);
}

void CDocOptListBox::BeginDrag(int source) { m_drag.Begin(source); }

bool CDocOptListBox::eventFilter(QObject* watched, QEvent* event) {
  // The drag helper sees the events first; what it consumes reaches neither the code below nor the
  // list.
  if (m_drag.Filter(watched, event)) return true;
  if (!m_box || watched != m_box->viewport()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      // The press selects the item, as a click does, and picks it up.
      const int index = m_drag.PressedRow(event);
      // No row was pressed, so the list handles the event itself.
      if (index < 0) return false;
      // Selecting comes before the drag starts: the row change sends kWinLBN_SelChange, so the
      // dialog has already switched to the item when it is picked up.
      if (m_box->currentRow() != index) m_box->setCurrentRow(index);
      BeginDrag(index);
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      // The presses are taken for dragging, so the list never sees a double click of its own.
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      const int index = ItemFromPoint(mouse->globalPosition().toPoint(), false, false);
      // A double click on the empty area is swallowed without a command, so it does not act on the
      // row that happens to be selected.
      if (index < 0) return true;
      if (m_box->currentRow() != index) m_box->setCurrentRow(index);
      Win_SendCommand(m_box, Win_ControlId(m_box), kWinLBN_DblClk);
      return true;
    }
    default:
      return false;
  }
}

// The dialog.

CDocOptions::CDocOptions(const Win_DialogRequest& request)
    : CFGXDialog(kTemplate, request.dialogData, {}, request.flag, request.parent), m_list(this) {
  // If the control is missing or of another type, the cast gives null and Attach does nothing.
  // Box() then stays null, which FillList, UpdateControls, Selection and CommitName check for.
  m_list.Attach(qobject_cast<QListWidget*>(controlById(kList)));
}

CDocOptions::~CDocOptions() = default;

bool CDocOptions::OnInitDialog() {
  CFGXDialog::OnInitDialog();
  const auto* view = static_cast<const DialogControl*>(Sheet());
  // The view comes from the value of the sheet's control: index 0, or no sheet at all, opens the
  // pages, and another index opens the tools.
  m_pagesView = !view || view->value.index == 0;
  if (auto* radio = qobject_cast<QAbstractButton*>(controlById(m_pagesView ? kPagesRadio : kToolsRadio)))
    radio->setChecked(true);
  const int initial = std::max(Book_GetActivePageIndex(gFrontmostBook), 0);
  if (!m_pagesView) m_savedToolSel = initial;
  // The menu button has to exist before SetViewLabels and UpdateControls run, since they set its
  // text and enabled state through m_addButton. Otherwise the text would go to the template's
  // button.
  m_addButton = new CMenuButton(0, this);
  m_addButton->AttachDlgItem(controlById(kAddButton));
  SetViewLabels();
  FillList(initial);
  UpdateControls();
  return true;
}

void CDocOptions::SetViewLabels() {
  for (const ViewLabel& label : kViewLabels) {
    const QString text = FromUtf16(m_pagesView ? label.pages : label.tools);
    QWidget* control = label.id == kAddButton && m_addButton ? m_addButton : controlById(label.id);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    else if (auto* text_label = qobject_cast<QLabel*>(control)) text_label->setText(text);
  }
}

// The number of items in the data, not in the list widget. The two differ between a change and the
// FillList after it.
int CDocOptions::Count() const {
  if (m_pagesView) return gFrontmostBook ? Book_NumSketches(gFrontmostBook) : 0;
  return DocOpt_GetNumScripts();
}

int CDocOptions::Selection() const {
  QListWidget* box = m_list.Box();
  return box ? box->currentRow() : -1;
}

void CDocOptions::FillList(int selection) {
  QListWidget* box = m_list.Box();
  auto* edit = qobject_cast<QLineEdit*>(controlById(kNameEdit));
  if (!box || !edit) return;
  const int count = Count();
  // The current row must be read before the list is cleared. After the last of three items is
  // removed, FillList(-1) finds row 2 and a count of 2, so it selects row 1. An empty list ends
  // with -1, which clears the name box.
  if (selection < 0) selection = box->currentRow();
  if (selection < 0) selection = 0;
  if (selection >= count) selection = count - 1;
  {
    // Without the blockers, clearing and selecting would send kWinLBN_SelChange in the middle of
    // the refill and switch pages, and filling the name box could be taken for typing, which
    // renames a tool.
    const QSignalBlocker quietBox(box);
    const QSignalBlocker quietEdit(edit);
    box->clear();
    for (int i = 0; i < count; ++i) {
      QString text;
      if (m_pagesView) {
        text = PageName(gFrontmostBook, i);
      } else {
        char16_t name[kDocPageNameUnits] = {};
        DocOpt_GetIndexedScriptName(i, name, kDocPageNameUnits);
        text = FromUtf16(name);
      }
      box->addItem(text);
      if (i == selection) edit->setText(text);
    }
    if (selection < 0) edit->clear();
    else box->setCurrentRow(selection);
  }
  m_curSel = selection;
  // The blocked signal would have made this switch through OnCommand, so it is made here to keep
  // the document window on the selected page.
  if (m_pagesView && selection >= 0) Book_SwitchToPage(gFrontmostBook, selection, 0);
  UpdateControls();
}

void CDocOptions::UpdateControls() {
  QListWidget* box = m_list.Box();
  if (!box) return;
  const int count = box->count();
  const int selection = box->currentRow();
  Book* book = gFrontmostBook;
  // A blank page can be added at any time, but a tool can only be copied when there is one to
  // offer.
  if (m_addButton) m_addButton->setEnabled(m_pagesView || ToolMenu_AnyToolsAvailable(kToolMenu_Copy));
  // The page list stays visible even when empty; an empty tool list gives way to the explanatory
  // text. The two are never shown together.
  const bool listShown = m_pagesView || count > 0;
  for (const int32_t id : {kList, kNameEdit, kNameLabel})
    if (QWidget* control = controlById(id)) control->setVisible(listShown);
  if (QWidget* noTools = controlById(kNoToolsText)) noTools->setVisible(!listShown);
  // The last page cannot be removed.
  EnableControl(kRemoveButton, m_pagesView ? (count >= 2 && selection >= 0) : (count >= 1 && selection >= 0));
  if (auto* show = qobject_cast<QAbstractButton*>(controlById(kShowBox))) {
    // The box is set to match the current state here, which must not count as a click by the user.
    const QSignalBlocker quiet(show);
    if (m_pagesView) {
      show->setEnabled(count >= 2);
      show->setChecked(book && Book_GetShowTabs(book) != 0);
    } else {
      show->setEnabled(true);
      show->setChecked(OS_ScriptViewIsVisible() != 0);
    }
  }
  if (auto* edit = qobject_cast<QLineEdit*>(controlById(kNameEdit))) {
    // The list item is the reference: a typed name that has not been committed is replaced by the
    // item's text. Equal text is left alone, because setText would move the cursor to the end.
    const QString text = selection >= 0 ? box->item(selection)->text() : QString();
    if (edit->text() != text) {
      const QSignalBlocker quiet(edit);
      edit->setText(text);
    }
  }
  // The links are counted on the active page, so a page switch must come before this call. The
  // final 0 only asks for the count; the Select Buttons command passes 1 to the same function.
  Sketch* page = book ? Book_Sketch(book, std::max(Book_GetActivePageIndex(book), 0)) : nullptr;
  const bool broken = m_pagesView && page && Doc_CountBrokenLinkButtons(book, page, 0) > 0;
  for (const int32_t id : {kLinksGroup, kLinksText, kSelectButtons})
    if (QWidget* control = controlById(id)) control->setVisible(broken);
  EnableControl(kSelectButtons, broken);
  if (QWidget* group = controlById(kLinksGroup)) {
    const QRect g = group->geometry();
    // QRect::bottom() is the last row inside the rectangle, hence the 1; the 12 is a margin below
    // the group. For a group at y 300 with height 60, the dialog is 359 + 1 + 12 = 372 high with
    // broken links, and 300 without, which cuts the group off.
    const int bottom = broken ? g.bottom() + 1 + 12 : g.top();
    // The client area's height; the frame keeps width and position. The dialog has a fixed
    // size, so the fixed height is what changes.
    if (height() != bottom) setFixedHeight(bottom);
  }
  m_curSel = selection;
}

void CDocOptions::MoveItem(int from, int to) {
  // The data is reordered first, because FillList reads the names back from it and then selects
  // the moved item at its new place.
  if (m_pagesView) Doc_ChangeSketchOrder(gFrontmostBook, from, to);
  else DocOpt_ChangeIndexedScriptOrder(from, to);
  FillList(to);
  UpdateControls();
}

void CDocOptions::CommitName() {
  // Updating the texts or the core can lead back here, for example when the name box loses the
  // focus. The flag ends such a nested call and also stops OnCommand from writing a tool name
  // meanwhile.
  if (m_busy) return;
  QListWidget* box = m_list.Box();
  auto* edit = qobject_cast<QLineEdit*>(controlById(kNameEdit));
  const int selection = box ? box->currentRow() : -1;
  if (!edit || selection < 0) return;
  m_busy = 1;
  const std::u16string name = NameOf(edit->text());
  QString shown;
  if (m_pagesView) {
    Doc_SetPageName(gFrontmostBook, selection, name.c_str());
    // The name is read back after it is stored, so that the list and the box show what the core
    // kept even if it differs from what was typed.
    shown = PageName(gFrontmostBook, selection);
  } else {
    DocOpt_SetIndexedScriptName(selection, name.c_str());
    char16_t stored[kDocPageNameUnits] = {};
    DocOpt_GetIndexedScriptName(selection, stored, kDocPageNameUnits);
    shown = FromUtf16(stored);
  }
  {
    const QSignalBlocker quietBox(box);
    box->item(selection)->setText(shown);
    box->setCurrentRow(selection);
  }
  if (edit->text() != shown) {
    const QSignalBlocker quiet(edit);
    edit->setText(shown);
  }
  m_busy = 0;
}

void CDocOptions::SwitchView(bool pages) {
  if (pages == m_pagesView) return;
  // This must run before m_pagesView changes, since CommitName uses that flag to pick its target.
  // Afterwards a typed page name would go to the tool with the same index.
  CommitName();
  // The tool selection is saved while the list still holds the tools. Pages need no such copy,
  // because the book knows its active page.
  if (!m_pagesView) m_savedToolSel = std::max(Selection(), 0);
  m_pagesView = pages;
  SetViewLabels();
  FillList(pages ? std::max(Book_GetActivePageIndex(gFrontmostBook), 0) : m_savedToolSel);
  update();
}

void CDocOptions::OnOK() {
  // A name typed and confirmed with Enter is kept as if the box had lost the focus.
  CommitName();
  CFGXDialog::OnOK();
}

void CDocOptions::NameCopiedPage(Book* sourceBook, Sketch*, int32_t sourceIndex) {
  Book* book = gFrontmostBook;
  const int32_t last = book ? Book_NumSketches(book) - 1 : -1;
  if (last < 0 || !sourceBook) return;
  // A name that came along with the copy is kept.
  if (Sketch_GetName(Book_Sketch(book, last))) return;
  // "Circles.fgx" with three pages gives "Circles:2" for the page at index 1, and plain "Circles"
  // if it has a single page. "Notes.final" keeps its ending, which is longer than three
  // characters.
  QString name = BookTitle(sourceBook);
  // Without an extension of up to three characters, such as ".fgx".
  if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0 && name.size() - dot - 1 <= 3) name.truncate(dot);
  if (Book_NumSketches(sourceBook) > 1) {
    const QString number = QStringLiteral(":%1").arg(sourceIndex + 1);
    // The number is added whole or not at all; otherwise NameOf could cut off digits and leave the
    // number of another page.
    if (name.size() + number.size() <= kNameChars) name += number;
  }
  Doc_SetPageName(book, last, NameOf(name).c_str());
}

namespace {

struct OtherBooks {
  Book* front;
  std::vector<Book*> books;
};

void CollectOtherBook(void* data, Sketch* frontSketch) {
  auto* others = static_cast<OtherBooks*>(data);
  // Called once for an open document window through its front sketch. The frontmost book is left
  // out because its pages have their own section in the menu, and a window without a sketch is
  // passed over.
  Book* book = frontSketch ? frontSketch->book : nullptr;
  if (book && book != others->front) others->books.push_back(book);
}

// Adds an item for each page of the book to the menu, with the map entries of their ids.
void AppendPages(QMenu* menu, Book* book, std::vector<PageSource>& map) {
  for (int32_t i = 0; i < Book_NumSketches(book); ++i) {
    QAction* item = menu->addAction(MenuText(PageName(book, i)));
    // The id is the map's size before the push, so it equals the index of the cell added next. The
    // two lines must stay in this order.
    item->setData(static_cast<int>(map.size()));
    map.push_back({Book_Sketch(book, i), book, i});
  }
}

}  // namespace

void CDocOptions::AddPageMenu() {
  if (!m_pagesView) {
    CopyToolMenu();
    return;
  }
  // The menu shows page names read from the book, so a name still being typed has to be stored
  // first.
  CommitName();
  Book* book = gFrontmostBook;
  if (!book || !m_addButton) return;
  QMenu menu(this);
  // The title is the button's text as the button shows it, its access key marked.
  menu.addAction(m_addButton->text().left(kNameChars))->setEnabled(false);
  menu.addSeparator();
  // Map cells are indexed by command id; 0 is no choice and 1 the blank page.
  std::vector<PageSource> map(2, PageSource{nullptr, nullptr, -1});
  map.reserve(50);
  menu.addAction(OSString(kBlankPageEntry))->setData(1);
  QMenu* duplicate = menu.addMenu(OSString(kDuplicateEntry));
  duplicate->addAction(OSString(kThisDocumentEntry))->setEnabled(false);
  // Ids run on across the submenus. With three pages here they are 2 to 4; another book with one
  // page then gets 5, and one with two pages gets 6 and 7, and 8 for all its pages.
  AppendPages(duplicate, book, map);
  OtherBooks others{book, {}};
  OS_ForEachOpenBook(CollectOtherBook, &others);
  for (size_t n = 0; n < others.books.size(); ++n) {
    Book* other = others.books[n];
    if (n == 0) {
      duplicate->addSeparator();
      duplicate->addAction(OSString(kOtherDocumentsEntry))->setEnabled(false);
    }
    const QString title = MenuText(BookTitle(other));
    if (Book_NumSketches(other) == 1) {
      duplicate->addAction(title)->setData(static_cast<int>(map.size()));
      map.push_back({Book_Sketch(other, 0), other, 0});
    } else {
      QMenu* pages = duplicate->addMenu(title);
      AppendPages(pages, other, map);
      pages->addSeparator();
      pages->addAction(OSString(kAllPagesEntry))->setData(static_cast<int>(map.size()));
      map.push_back({nullptr, other, -1});
    }
  }
  const QAction* chosen = Port_ExecMenu(&menu, m_addButton->mapToGlobal(QPoint(0, 0)));
  // A dismissed menu gives 0, and so does an action without data, such as a heading. The range
  // check below therefore protects the lookup in the map.
  const int command = chosen ? chosen->data().toInt() : 0;
  if (command <= 0 || command >= static_cast<int>(map.size())) return;
  if (command == 1) {
    Sketch* page = nullptr;
    Book_NewComponent(book, &page, kBookComponent_Page, book->document, 1);
    OS_Book_RebuildPageTabs(book);
    FillList(Book_NumSketches(book) - 1);
    return;
  }
  const PageSource source = map[static_cast<size_t>(command)];
  MemRef tracker = kNullMemRef;
  OS_CommenceUserDelayTracking(kUserDelay_Copying, 0, 0, &tracker);
  // NameCopiedPage works on the book's last page, so it must run straight after its own copy and
  // before the next one. Pages copied within the same book are not named after it.
  const auto copyOne = [&](Sketch* page, int32_t index) {
    const int32_t result = Doc_DuplicatePage(book, page, 0, book->document);
    if (!File_ErrorIsFatal(result) && source.book != book) NameCopiedPage(source.book, page, index);
  };
  if (source.page) {
    copyOne(source.page, source.index);
  } else {
    // The source's pages as they were when chosen: the book cannot be the frontmost one.
    const int32_t n = Book_NumSketches(source.book);
    for (int32_t i = 0; i < n; ++i) copyOne(Book_Sketch(source.book, i), i);
  }
  // Closes the tracking opened before the copying, after one page or all of them. The tabs are
  // then rebuilt once for the whole batch.
  OS_FinishUserDelayTracking(tracker);
  OS_Book_RebuildPageTabs(book);
  FillList(Book_NumSketches(book) - 1);
}

void CDocOptions::CopyToolMenu() {
  if (!m_addButton) return;
  void* menu = OS_BalloonMenu_Create();
  QMenu* shown = Port_MenuOf(menu);
  // The same request goes to the build, the action and the final ToolMenu_Done, so it has to live
  // until the end of the method.
  ToolMenuRequest request{kToolMenu_Copy, kNullMemRef, 0};
  if (!shown || !ToolMenu_BuildMenu(menu, &request, kFirstToolMenuId)) {
    OS_BalloonMenu_Dispose(menu);
    return;
  }
  auto* title = new QAction(m_addButton->text().left(kNameChars), shown);
  title->setEnabled(false);
  // The heading goes in front of the first tool; in an empty menu the null position appends it.
  shown->insertAction(shown->actions().isEmpty() ? nullptr : shown->actions().front(), title);
  const QAction* chosen = Port_ExecMenu(shown, m_addButton->mapToGlobal(QPoint(0, 0)));
  // The item number is taken before the menu is disposed of, because the chosen action belongs to
  // that menu.
  const int32_t item = chosen ? chosen->data().toInt() : 0;
  OS_BalloonMenu_Dispose(menu);
  if (item && ToolMenu_DoAction(item, &request, gFrontmostBook, 0)) DocOpt_AppendNewScript();
  ToolMenu_Done(&request);
  m_busy = 1;
  // The large index is clamped to the last item, which is where a newly copied tool appears: with
  // four tools it becomes 3, with none -1.
  FillList(9999);
  m_busy = 0;
}

bool CDocOptions::OnCommand(int32_t id, int32_t code) {
  switch (id) {
    case kList:
      if (code == kWinLBN_SelChange) {
        const int selection = Selection();
        // The page is switched before UpdateControls, which counts broken links on the active
        // page.
        if (m_pagesView && selection >= 0) Book_SwitchToPage(gFrontmostBook, selection, 0);
        UpdateControls();
        return true;
      }
      if (code == kWinLBN_DblClk) {
        // A double click on a page accepts the dialog with that page in front; on a tool it does
        // nothing more.
        if (m_pagesView) OnOK();
        return true;
      }
      break;
    case kNameEdit:
      if (code == kWinEN_Change) {
        const int selection = Selection();
        // A tool's name is stored with every change of the text, while a page's name waits for
        // CommitName. With m_busy set, the change comes from the program and is ignored.
        if (!m_pagesView && selection >= 0 && !m_busy) {
          auto* edit = qobject_cast<QLineEdit*>(controlById(kNameEdit));
          DocOpt_SetIndexedScriptName(selection, NameOf(edit->text()).c_str());
        }
        return true;
      }
      if (code == kWinEN_KillFocus) {
        CommitName();
        return true;
      }
      break;
    case kPagesRadio:
    case kToolsRadio:
      if (code == kWinBN_Clicked) {
        SwitchView(id == kPagesRadio);
        return true;
      }
      break;
    case kRemoveButton:
      if (code == kWinBN_Clicked) {
        const int selection = Selection();
        if (selection < 0) return true;
        if (m_pagesView) {
          // The count is checked again here, so that the last page stays even if the command
          // arrives while the button is disabled.
          if (Book_NumSketches(gFrontmostBook) < 2) return true;
          Doc_DeletePage(gFrontmostBook, selection);
          OS_Book_RebuildPageTabs(gFrontmostBook);
        } else {
          DocOpt_DeleteIndexedScript(selection);
        }
        // The list still has its old rows at this point, so -1 keeps the position and selects the
        // item that moved up into it.
        FillList(-1);
        return true;
      }
      break;
    case kShowBox:
      if (code == kWinBN_Clicked) {
        const auto* box = qobject_cast<QAbstractButton*>(controlById(kShowBox));
        const bool checked = box && box->isChecked();
        if (m_pagesView) {
          // The flag is written first, so that the rebuild of the tabs finds the new value.
          gFrontmostBook->showTabs = checked ? 1 : 0;
          OS_Book_RebuildPageTabs(gFrontmostBook);
        } else {
          OS_ShowScriptView(checked ? 1 : 0);
        }
        return true;
      }
      break;
    case kSelectButtons:
      if (code == kWinBN_Clicked) {
        Book* book = gFrontmostBook;
        if (Sketch* page = Book_Sketch(book, std::max(Book_GetActivePageIndex(book), 0)))
          Doc_CountBrokenLinkButtons(book, page, 1);
        FillList(-1);
        return true;
      }
      break;
    // Unlike the other buttons, this one is handled without looking at the code. AddPageMenu
    // itself turns to the tool menu in the Tools view.
    case kAddCommand:
      AddPageMenu();
      return true;
    default:
      break;
  }
  return CFGXDialog::OnCommand(id, code);
}

void DocOptionsDialog_Register() { Dialog_RegisterMaker<CDocOptions>(kDialogKind_DocOptions); }
