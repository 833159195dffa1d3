// "Remote Document Browser": a collection index's description at the top, its items below
// (each an icon for its kind and its description, drawn as notation), and Open. Open hands
// each chosen item to the link opener: documents open in windows of their own and close the
// browser; a collection index chosen alone replaces the browser's contents, so the user walks
// from collection to collection in one browser. Only one browser is up at a time.
#pragma once

#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

#include "shell/dialogs/fgx_dialog.h"
#include "shell/controls/mfs_list_box.h"

class QPlainTextEdit;
struct RDBCollection;

struct RDBCollectionDisposer {
  void operator()(RDBCollection* collection) const;
};
// A collection record of the core with its contents, disposed of with it.
using RDBCollectionHolder = std::unique_ptr<RDBCollection, RDBCollectionDisposer>;

// The browser's item list: the rows are the collection's items, drawn and measured by the core.
class RDBItemList : public CMFSListBox {
 public:
  explicit RDBItemList(QWidget* parent = nullptr);
  // The collection shown (not owned); none shows nothing.
  void SetCollection(const RDBCollection* collection) { m_collection = collection; }

  void DrawExpression(MFSDrawContext* context, int32_t index, const INT_Rect& rect) override;
  void MeasureExpression(MFSDrawContext* context, int32_t index, std::array<int16_t, 2>& size) override;

 private:
  const RDBCollection* m_collection = nullptr;
};

class CRDBDialog : public CAnimationFriendlyDialog {
 public:
  // Takes the collection (none is an empty one).
  explicit CRDBDialog(RDBCollectionHolder collection, QWidget* parent = nullptr);
  ~CRDBDialog() override;

  // Shows the new collection in place of the current one. While Open is launching items the
  // current one stays in use and the new one is shown when the launch returns.
  void SetCollection(RDBCollectionHolder collection);
  // The description, the items (the first selected) and Open from the collection.
  void Refresh();
  // Open is enabled when the selection can be opened.
  void UpdateOpenButton();
  // The selected rows, in list order.
  std::vector<int32_t> GetSelectedItems() const;

  const RDBCollection* Collection() const { return m_collection.get(); }
  RDBItemList* ItemList() const { return m_itemList; }
  bool IsLaunching() const { return m_launching; }

  bool OnCommand(int32_t id, int32_t code) override;

 protected:
  bool OnInitDialog() override;
  // Open or a double click: opens the selection; the dialog ends when every item opened.
  void OnOK() override;

 private:
  RDBCollectionHolder m_collection;
  RDBCollectionHolder m_pending;  // arrived during a launch
  bool m_launching = false;
  QPointer<RDBItemList> m_itemList;
  QPointer<QPlainTextEdit> m_description;
};

// The browser that is up, or none.
extern CRDBDialog* gRDBBrowser;

// Shows the collection, which it takes: in the browser that is up (105), or in a new modal
// browser (0 when it ended with Open, else 105).
int32_t RDBDialog_ShowBrowser(RDBCollectionHolder collection);
// Gives the link opener this browser.
void RDBDialog_Register();
