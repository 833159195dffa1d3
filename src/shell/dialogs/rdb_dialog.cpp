// The remote document browser. An index comes from anywhere on the web, so its items are
// opened under a stricter rule than a document's own links: only http and https addresses
// (or, for an index read from a local folder, documents and indexes named relative to it).
// Documents and indexes open in the program; any other web page goes to the desktop's
// browser only after the user saw its address and agreed; everything else is refused with a
// message.
//
// Opening an item runs the link opener, which may download for a while (with the program's
// idle work running) and may come back here with another collection. So the browser is
// disabled meanwhile, the items are launched from copies of their addresses and names, and a
// collection that arrives during the launch replaces the contents only once it has returned.
#include "shell/dialogs/rdb_dialog.h"

#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QUrl>

#include <algorithm>
#include <string>

#include "books/rdb_collection.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_app.h"
#include "porvane/user_errors.h"
#include "port/dialogs/core_dialogs.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kItemList = 1705;
constexpr int32_t kDescription = 1706;
constexpr int32_t kCancelled = 105;
constexpr uint16_t kKeptModalStates = 6;
constexpr int32_t kYesNo = 12;

constexpr std::array kBrowserControls = {
    Win_TemplateControl{kDescription, Win_ControlKind::Custom, u"", 7, 7, 246, 34},
    Win_TemplateControl{kItemList, Win_ControlKind::ListBox, u"", 7, 46, 246, 124},
    Win_TemplateControl{kWinID_Cancel, Win_ControlKind::PushButton, u"Cancel", 149, 176, 50, 14},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"Open", 203, 176, 50, 14},
};
constexpr Win_DialogTemplate kBrowserTemplate{294, u"Remote Document Browser", 260, 197, kBrowserControls};

int16_t Clamp16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); }

QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

enum class Verdict { Open, Confirm, Refuse };

// How an item of the collection may be opened, given its full address.
Verdict Judge(const RDBCollection& collection, int32_t index, const std::u16string& url) {
  const RDBDocument& item = collection.documents[index];
  const bool other = RDB_LaunchClassOfKind(item.linkKind) == kRDB_LaunchOther;
  const QUrl address(QString::fromStdU16String(url));
  const QString scheme = address.scheme().toLower();
  if (address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
      !address.host().isEmpty())
    return other ? Verdict::Confirm : Verdict::Open;
  // An index read from a local folder may name the documents and indexes beside it.
  const bool relative = QUrl(Text(item.url)).isRelative();
  const bool localIndex = collection.baseURL && QUrl(Text(collection.baseURL)).isLocalFile();
  if (relative && localIndex && !other && address.isLocalFile()) return Verdict::Open;
  return Verdict::Refuse;
}

// The web page goes to the desktop's browser: the user sees the address first, encoded, so
// that no lookalike or direction-changing character can disguise where it leads.
bool ConfirmWebPage(const std::u16string& url) {
  const QString shown = QString::fromLatin1(QUrl(QString::fromStdU16String(url)).toEncoded());
  const QString message =
      QStringLiteral("This item is a web page, not a document. Open it in your web browser?\n\n%1").arg(shown);
  return OS_MessageBox(u"Open Web Page", message.toStdU16String().c_str(), kYesNo, 0, 1) == 1;
}

// The items to launch, copied out of the collection so that nothing the launch does to the
// browser's contents can pull them away.
struct LaunchCopy {
  std::vector<std::u16string> urls;
  std::vector<std::u16string> names;
  std::vector<bool> named;
  std::vector<int32_t> kinds;
  std::vector<RDBDocument> items;
  RDBCollection record{};
  bool withheld = false;  // an item was refused or not confirmed

  void Add(const std::u16string& url, const RDBDocument& item) {
    urls.push_back(url);
    names.emplace_back(item.fileName ? item.fileName : u"");
    named.push_back(item.fileName != nullptr);
    kinds.push_back(item.linkKind);
  }
  // The record over the copies (its addresses are full: no base).
  const RDBCollection* Finish() {
    items.clear();
    for (size_t i = 0; i < urls.size(); ++i)
      items.push_back(RDBDocument{nullptr, nullptr, named[i] ? names[i].data() : nullptr, urls[i].data(), kinds[i]});
    record = RDBCollection{nullptr, static_cast<int32_t>(items.size()), items.data(), nullptr};
    return &record;
  }
};

}  // namespace

void RDBCollectionDisposer::operator()(RDBCollection* collection) const { RDB_DisposeCollection(collection); }

CRDBDialog* gRDBBrowser = nullptr;

// ---------------------------------------------------------------------------------------

RDBItemList::RDBItemList(QWidget* parent) : CMFSListBox(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void RDBItemList::DrawExpression(MFSDrawContext* context, int32_t index, const INT_Rect& rect) {
  RDB_DrawItem(m_collection, index, context, &rect, 1.0f);
}

void RDBItemList::MeasureExpression(MFSDrawContext* context, int32_t index, std::array<int16_t, 2>& size) {
  const INT_Point measured = RDB_MeasureItem(m_collection, index, context);
  size = {Clamp16(measured.x), Clamp16(measured.y)};
}

// ---------------------------------------------------------------------------------------

CRDBDialog::CRDBDialog(RDBCollectionHolder collection, QWidget* parent)
    : CAnimationFriendlyDialog(kBrowserTemplate, parent), m_collection(std::move(collection)) {}

CRDBDialog::~CRDBDialog() {
  if (gRDBBrowser == this) gRDBBrowser = nullptr;
}

bool CRDBDialog::OnInitDialog() {
  CAnimationFriendlyDialog::OnInitDialog();
  auto list = std::make_unique<RDBItemList>();
  if (list->AttachDlgItem(controlById(kItemList))) {
    m_itemList = list.release();
    // A click with Ctrl on a selected row changes the selection but not the current row.
    connect(m_itemList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateOpenButton(); });
  }
  auto description = std::make_unique<QPlainTextEdit>();
  description->setReadOnly(true);
  description->setFocusPolicy(Qt::NoFocus);
  if (ReplaceControl(controlById(kDescription), description.get())) m_description = description.release();
  Refresh();
  if (m_itemList) m_itemList->setFocus();
  return true;
}

void CRDBDialog::SetCollection(RDBCollectionHolder collection) {
  if (m_launching) {
    // The items being launched come from the current collection: it stays until they return.
    m_pending = std::move(collection);
    return;
  }
  if (m_itemList) m_itemList->SetCollection(nullptr);
  m_collection = std::move(collection);
  Refresh();
}

void CRDBDialog::Refresh() {
  const RDBCollection* collection = m_collection.get();
  if (m_description) m_description->setPlainText(collection ? Text(collection->description) : QString());
  if (m_itemList) {
    m_itemList->SetCollection(collection);
    m_itemList->Fill(collection ? collection->documentCount : 0);
  }
  UpdateOpenButton();
}

std::vector<int32_t> CRDBDialog::GetSelectedItems() const {
  std::vector<int32_t> rows;
  if (!m_itemList) return rows;
  for (const QModelIndex& index : m_itemList->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void CRDBDialog::UpdateOpenButton() {
  const std::vector<int32_t> selected = GetSelectedItems();
  const bool can = !m_launching && m_collection &&
                   RDB_CanLaunchItems(m_collection.get(), selected.data(), static_cast<int32_t>(selected.size()));
  if (QWidget* open = controlById(kWinID_OK)) open->setEnabled(can);
}

bool CRDBDialog::OnCommand(int32_t id, int32_t code) {
  if (id == kItemList) {
    if (code == kWinLBN_SelChange) UpdateOpenButton();
    else if (code == kWinLBN_DblClk) OnOK();
    return true;
  }
  return CAnimationFriendlyDialog::OnCommand(id, code);
}

void CRDBDialog::OnOK() {
  if (m_launching || !m_collection) return;
  const RDBCollection& collection = *m_collection;
  const std::vector<int32_t> selected = GetSelectedItems();
  const auto count = static_cast<int32_t>(selected.size());
  if (!RDB_CanLaunchItems(&collection, selected.data(), count)) return;

  m_launching = true;
  setEnabled(false);
  LaunchCopy launch;
  for (const int32_t index : selected) {
    const RDBDocument& item = collection.documents[index];
    // Collections are opened only alone: one among others is passed over.
    if (count > 1 && RDB_LaunchClassOfKind(item.linkKind) == kRDB_LaunchIndex) continue;
    char16_t* allocated = nullptr;
    const char16_t* full = RDB_GetFullyQualifiedUrl(&collection, index, &allocated);
    const std::u16string url(full ? full : u"");
    if (allocated) Porv_free(allocated);
    switch (Judge(collection, index, url)) {
      case Verdict::Open: launch.Add(url, item); break;
      case Verdict::Confirm:
        if (ConfirmWebPage(url)) launch.Add(url, item);
        else launch.withheld = true;
        break;
      case Verdict::Refuse:
        SoftError_ReportUserError(kRDBErr_Refused, 0);
        launch.withheld = true;
        break;
    }
  }
  const RDBCollection* record = launch.Finish();
  bool opened = false;
  if (record->documentCount > 0) {
    std::vector<int32_t> order(static_cast<size_t>(record->documentCount));
    for (int32_t i = 0; i < record->documentCount; ++i) order[static_cast<size_t>(i)] = i;
    ActiveSketch frontmost(gFrontmostSketch);
    opened = RDB_LaunchItems(record, order.data(), record->documentCount) != 0;
  }
  m_launching = false;
  setEnabled(true);
  if (m_pending) {
    // A collection opened meanwhile: the browser goes on with it.
    SetCollection(std::move(m_pending));
    if (m_itemList) m_itemList->setFocus();
    return;
  }
  UpdateOpenButton();
  if (opened && !launch.withheld) {
    Win_TemplateDialog::OnOK();
    return;
  }
  if (m_itemList) m_itemList->setFocus();
}

// ---------------------------------------------------------------------------------------

int32_t RDBDialog_ShowBrowser(RDBCollectionHolder collection) {
  if (gRDBBrowser) {
    gRDBBrowser->SetCollection(std::move(collection));
    return kCancelled;
  }
  Modal_TerminateAllStatesExcept(kKeptModalStates);
  CRDBDialog dialog(std::move(collection));
  gRDBBrowser = &dialog;
  const int result = dialog.exec();
  gRDBBrowser = nullptr;
  return result == QDialog::Accepted ? 0 : kCancelled;
}

void RDBDialog_Register() {
  Win_RegisterCollectionBrowser(
      [](RDBCollection* taken) { return RDBDialog_ShowBrowser(RDBCollectionHolder(taken)); });
}
