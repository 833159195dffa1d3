// FGXToolBar: the main tool bar, the toolbox bar. One button for each top-level entry of the
// installed toolbox; a button of a group shows the group's current tool and drops its
// sub-tool palette when pressed and held, and the custom-tool button drops the menu of
// custom tools. Each tool kind k has two pictures: 2k-2 plain and 2k-1 with a drop-down
// mark. The button of kind k sends command 34007 + k.
#pragma once

#include <cstdint>

#include "shell/bars/image_list_toolbar.h"

class QPainter;

constexpr uint32_t kID_FirstToolCommand = 34008;  // tool kind 1
constexpr uint32_t kID_LastToolCommand = 34024;   // tool kind 17
constexpr int32_t kToolCommandBase = 34007;
constexpr int32_t kToolKind_Custom = 14;
constexpr int32_t kToolKind_Script = 16;
constexpr int32_t kToolKind_Marker = 17;

class FGXToolBar : public CImageListToolBar {
  Q_OBJECT

 public:
  explicit FGXToolBar(QWidget* parent = nullptr);
  ~FGXToolBar() override;

  // Loads the 34 pictures: 0, or -1 when they cannot be loaded.
  int OnCreate();
  // Rebuilds every button from the installed toolbox.
  void LoadToolboxButtons();
  // The button of the group that holds the kind shows that kind; other kinds change nothing.
  void SetToolButtonImage(int32_t kind);
  // Asks for a refresh once the current event is done: the button of the current tool's
  // group shows it and the bar repaints.
  void PostRefresh();
  // Draws one button of the bar's button size at (left, top) with the kind's plain picture.
  int DrawToolButton(QPainter* dc, int32_t kind, int left, int top, bool pressed);
  void GetSizes(QSize* buttonSize, QSize* imageSize) const;
  // The enabled and checked states of the tool buttons (the front document's update
  // handlers; without a document nothing is enabled).
  void UpdateButtonStates();

 protected:
  bool OnDropDown(int32_t index) override;

 private:
  Q_INVOKABLE void OnRefresh();
};

// Where the kind lies inside a toolbox group: the group's top-level position and the tool's
// index in it. False for a kind not in the toolbox or a top-level tool (the group is still
// written when the kind is the tool of a top-level entry). Either out may be null.
bool FGXToolBar_FindTool(int32_t kind, uint16_t* group, uint16_t* index);
