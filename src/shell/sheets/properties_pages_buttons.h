// The pages of action buttons in the object properties sheet: Hide/Show, Move, Scroll, Link
// and Presentation (the Animate page has a file of its own). Each exchanges its controls
// with the button's sheet of the record. The Hide/Show page keeps "Select Objects After
// Showing" for the choices that show objects; the Presentation page shows only the controls
// of its present mode; the Link page chooses its target page and button from menus and shows
// them in the document while the user moves through the menus.
#pragma once

#include <cstdint>

#include "dialogs/dialog_controls.h"
#include "gobjdefs/gobj.h"
#include "shell/sheets/fgx_prop_page.h"

class CMenuButton;
class QMenu;
class SmartEdit;
struct Book;

// Control ids of the button pages.
enum : int32_t {
  kPropID_ShowHideShow = 1266,
  kPropID_ShowHideHide = 1267,
  kPropID_ShowHideToggle = 1268,
  kPropID_SelectAfter = 1129,
  kPropID_Fade = 1159,
  kPropID_MoveSpeed = 1130,
  kPropID_MoveFollow = 1266,
  kPropID_MoveInitial = 1267,
  kPropID_ScrollTopLeft = 1145,
  kPropID_ScrollCenter = 1146,
  kPropID_LinkPage = 1203,
  kPropID_LinkURL = 1204,
  kPropID_LinkPageMenu = 1213,
  kPropID_LinkButtonMenu = 1214,
  kPropID_LinkURLText = 1153,
  kPropID_LinkOnePage = 1212,
  kPropID_LinkButtonCaption = 1364,
  kPropID_PresentModeCaption = 1304,
  kPropID_PresentTogether = 1305,
  kPropID_PresentInTurn = 1306,
  kPropID_PresentDeselect = 1160,
  kPropID_PresentStopMotions = 1159,
  kPropID_PresentEraseTraces = 1161,
  kPropID_PresentLastStops = 1266,
  kPropID_PresentFirstStops = 1267,
  kPropID_PresentElapsed = 1268,
  kPropID_PresentSeconds = 1252,
  kPropID_PresentPause = 1253,
  kPropID_PresentStopGroup = 1335,
  kPropID_PresentSecondsUnit = 1336,
  kPropID_PresentPauseGroup = 1333,
  kPropID_PresentPauseUnit = 1334,
  kPropID_PresentSingle = 1337,
};
// The menu item of "(None)" and "(Missing)".
constexpr int32_t kPropLinkNoneItem = 9999;

class PropHideShowButtonPage : public FGXPropPage {
 public:
  PropHideShowButtonPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);

  bool ExchangeControls(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;
  // "Select Objects After Showing" applies to the choices that show objects.
  void UpdateSelectCheckbox();
};

class PropMoveButtonPage : public FGXPropPage {
 public:
  PropMoveButtonPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);

  // The speed entry is a list index shown in a drop-down list.
  bool ExchangeControls(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;
  // Enables both "after starting" choices, whatever the speed.
  void UpdateFollowRadios();
};

// The Scroll page: the base's exchange only.
class PropButtonPage : public FGXPropPage {
 public:
  PropButtonPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);
};

class PropPresentButtonPage : public FGXPropPage {
 public:
  PropPresentButtonPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);

  bool ExchangeControls(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;
  // Shows the "Stop After" group or the pause, as the present mode needs.
  void ArrangeControls();

 private:
  SmartEdit* m_elapsedEdit = nullptr;
  SmartEdit* m_pauseEdit = nullptr;
};

class PropLinkButtonPage : public FGXPropPage {
 public:
  PropLinkButtonPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);
  ~PropLinkButtonPage() override;

  // The chosen page and button go into the record with the controls, and come from it.
  bool ExchangeControls(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;

  void SetUrlMode();
  void SetPageMode();
  // The target button by its number among the eligible buttons of the chosen page (0 none);
  // the button menu button shows its label.
  void SetTargetButton(int32_t number);
  // The menus of the target page and of its buttons.
  void OnMenuLinkToPage();
  void OnMenuLinkToButton();
  // An item of an open menu is highlighted: the page shows in the document, the button is
  // highlighted on its page.
  void OnMenuSelect(int32_t itemId);

  int32_t PageNumber() const { return m_pageNumber; }
  int32_t TargetButton() const { return m_targetButton; }
  CMenuButton* PageMenuButton() const { return m_pageMenu; }
  CMenuButton* ButtonMenuButton() const { return m_buttonMenu; }
  GObj HighlightButton() const { return m_highlightButton; }

 private:
  void HideOnePageControls();
  // Runs the menu over the button with the current item over it.
  int32_t TrackMenu(QMenu& menu, CMenuButton* over, int32_t current, bool* openFlag);
  void EndHighlight();

  int32_t m_pageNumber = 0;
  int32_t m_targetButton = 0;
  bool m_pageMenuOpen = false;
  bool m_buttonMenuOpen = false;
  bool m_exchanging = false;
  GObj m_highlightButton = kNullMemRef;
  CMenuButton* m_pageMenu = nullptr;
  CMenuButton* m_buttonMenu = nullptr;
};

// The book of the frontmost sketch, which holds the button being edited, or none.
Book* PropLink_Book();
// The page's name in the Link page's menus: its sketch name (40 characters) or "Page n".
QString PropLink_PageName(Book* book, int32_t index);

// Registers the makers of the button pages with the properties sheet.
void PropButtonPages_Register();
