// The Object, Label and Value pages of the object properties sheet. The Object page shows
// the object's construction with links and menus of its parents and children, any of which
// switches the sheet to that object; the Label page turns brace names into symbols as they
// are typed and hands the label to the core at once; the Value page shows the core's four
// "Display With" modes on three buttons.
#pragma once

#include <QString>

#include <cstdint>

#include "dialogs/dialog_controls.h"
#include "gobjdefs/gobj.h"
#include "porvane/web.h"
#include "shell/sheets/fgx_prop_page.h"
#include "shell/controls/mfs_button.h"

class CMenuButton;
class CMFSGObjWnd;
class QAction;
class QMenu;
class SmartEdit;

// Control ids of the three pages.
enum : int32_t {
  kPropID_Parents = 1015,
  kPropID_Children = 1016,
  kPropID_Hidden = 1066,
  kPropID_Description = 1071,
  kPropID_ArrowSelectable = 1159,
  kPropID_LabelText = 1064,
  kPropID_ShowLabel = 1065,
  kPropID_LabelContext = 1100,
  kPropID_Precision = 1078,
  kPropID_DisplayOriginal = 1266,
  kPropID_DisplayNoName = 1267,
  kPropID_DisplayLabel = 1268,
  kPropID_ParamValue = 1252,
  kPropID_ParamGroup = 1290,
  kPropID_ParamCaption = 1291,
  kPropID_ParamUnit = 1289,
  kPropID_ParamEditBox = 1715,
};
// Items of the relatives menus.
constexpr int32_t kPropRelativeFirstItem = 4096;

class PropObjectPage : public FGXPropPage, public CHyperMfsLinkActor {
 public:
  PropObjectPage(DlgControl* controls, FGXPropPageIdMap idMap);
  ~PropObjectPage() override;

  bool ExchangeControls(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;
  void ActOnLink(HyperMFSLink* link) override;

  // Drops the menu of the button's relatives; a choice switches the sheet to it.
  void TrackRelativesMenu(int32_t buttonId);
  // A menu item is highlighted (or, with highlighted false, none is): its relative flashes
  // in the sketch; the title item ends the flash.
  void OnMenuSelect(int32_t itemId, bool highlighted);
  // Switches the whole sheet to the object, this page showing.
  void ShowPropertiesOf(GObj object);
  // The page's entries are the record's new Object array (none: nothing is exchanged).
  void Retarget(DlgControl* controls);

  CMFSGObjWnd* Description() const { return m_description; }
  CMenuButton* ParentsButton() const { return m_parents; }
  CMenuButton* ChildrenButton() const { return m_children; }

 private:
  CMFSGObjWnd* m_description = nullptr;
  CMenuButton* m_parents = nullptr;
  CMenuButton* m_children = nullptr;
};

class PropLabelPage : public FGXPropPage {
 public:
  PropLabelPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);

  void DoDataExchange(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;

 private:
  bool m_loading = false;
  bool m_editing = false;
};

class PropMeasurePage : public FGXPropPage {
 public:
  PropMeasurePage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);

  // The "Display With" modes are mapped to the buttons around the exchange itself, so that
  // the core's change procedure and a reload see the core's own values.
  bool ExchangeControls(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;

  SmartEdit* ValueEdit() const { return m_valueEdit; }

 private:
  void ShowOriginalNameAppearance();
  GObj m_gobj;
  SmartEdit* m_valueEdit = nullptr;
};

// The pages of the Label and Value sheets are made by kind.
void PropPages_Register();
