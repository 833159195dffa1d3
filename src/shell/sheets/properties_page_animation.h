// The Animate page of the object properties sheet: the roots of an animation button in a
// list, each with a sentence of how it animates, and for the selected root only the options
// that apply to it (direction, speed, once only, and for a value how it changes, by how much
// and over which domain). Every change is saved at once and applied by the core, which
// decides what applies; the page then shows the core's answer. The selected root flashes in
// the sketch while the page is up.
#pragma once

#include <cstdint>

#include "dialogs/dialog_controls.h"
#include "gobjdefs/gobj.h"
#include "porvane/web.h"
#include "shell/sheets/fgx_prop_page.h"

class CMenuButton;
class SmartEdit;

// Control ids of the Animate page.
enum : int32_t {
  kAnimID_Roots = 1293,
  kAnimID_Direction = 1330,
  kAnimID_DirectionCaption = 1329,
  kAnimID_Speed = 1322,
  kAnimID_SpeedCaption = 1321,
  kAnimID_SpeedEdit = 1323,
  kAnimID_Once = 1133,
  kAnimID_Continuously = 1310,
  kAnimID_Discretely = 1311,
  kAnimID_RandomlyWithin = 1309,
  kAnimID_By = 1312,
  kAnimID_ByEdit = 1313,
  kAnimID_UnitsPer = 1314,
  kAnimID_PerEdit = 1315,
  kAnimID_Domain = 1316,
  kAnimID_DomainLow = 1317,
  kAnimID_DomainTo = 1318,
  kAnimID_DomainHigh = 1319,
  kAnimID_SpeedGroup = 1320,
  kAnimID_ChangeValueGroup = 1324,
  kAnimID_Sec = 1325,
  kAnimID_OnceEvery = 1326,
  kAnimID_UnitsEach = 1327,
  kAnimID_FreePoint = 1328,
  kAnimID_UnitPoint = 1331,
  kAnimID_ByParents = 1332,
  kAnimID_RootsGroup = 1726,
};
// Commands of the speed and direction menus.
constexpr int32_t kAnimSpeedFirstItem = 1000;
constexpr int32_t kAnimDirectionFirstItem = 1010;

class PropAnimationPage : public FGXPropPage {
 public:
  PropAnimationPage(DlgControl* controls, GObj target, FGXPropPageIdMap idMap);
  ~PropAnimationPage() override;

  // The "Change Value" group while the selected root has a domain, else the speed group.
  int32_t GetExtentControl() const override;
  bool ExchangeControls(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;
  bool OnKillActive() override;

  // Saves the page, lets the core apply it to the selected root and shows the result.
  void ApplyAndRefresh();
  // The sentences of the roots, the selection, and the flash of the selected root.
  void RefillRootList();
  // The menus' texts and the controls that apply to the selected root.
  void ShowHideControls();

  CMenuButton* SpeedButton() const { return m_speedButton; }
  CMenuButton* DirectionButton() const { return m_directionButton; }

 private:
  void OnRootChosen(int row);

  WebThread m_roots = kEmptyThread;
  CMenuButton* m_speedButton = nullptr;
  CMenuButton* m_directionButton = nullptr;
  SmartEdit* m_byEdit = nullptr;
  SmartEdit* m_perEdit = nullptr;
  SmartEdit* m_lowEdit = nullptr;
  SmartEdit* m_highEdit = nullptr;
  SmartEdit* m_speedEdit = nullptr;
  int32_t m_shownExtent = 0;
  bool m_refilling = false;
};

// Registers the maker of the Animate page with the properties sheet.
void PropAnimationPage_Register();
