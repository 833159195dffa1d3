// The text style dialogs. CFgxFontDialog ("Text Style") edits one notation style: font,
// size, bold, italic, underline and colour, with a live sample; an attribute of 0 is mixed
// (or inherited) and stays so until the user sets it. CFgxTextStyleDialog ("Text Styles")
// edits the six default text styles of the preferences, one per kind of text chosen in a
// list, and shows the preferences' apply-to choice.
//
// The dialogs write the style they were given while they run (each redraw of the sample,
// each colour, each change of kind), not only on OK: callers that must survive a Cancel hand
// them a copy. A size is accepted only in 1..1638 points.
#pragma once

#include <QString>

#include <cstdint>

#include "shell/dialogs/fgx_dialog.h"

class CColorMenuButton;
class COwnerDrawButton;
class QListWidget;
struct DlgPrefTextSheetRecord;
struct MFS_Style;

constexpr int32_t kFontDlg_FontList = 1121;
constexpr int32_t kFontDlg_SizeBox = 1122;
constexpr int32_t kFontDlg_Bold = 1123;
constexpr int32_t kFontDlg_Italic = 1124;
constexpr int32_t kFontDlg_Underline = 1125;
constexpr int32_t kFontDlg_ColorMenu = 1248;
constexpr int32_t kFontDlg_OtherColor = 1249;
constexpr int32_t kFontDlg_Sample = 1266;
constexpr int32_t kFontDlg_SampleFrame = 1251;
constexpr int32_t kTextStyleDlg_TypeList = 1293;
// The largest size a style holds, in points.
constexpr int32_t kFontDlg_MaxPoints = 1638;

class CFgxFontDialog : public CFGXDialog {
 public:
  // The core's request: the record is the style to edit.
  explicit CFgxFontDialog(const Win_DialogRequest& request);
  CFgxFontDialog(void* contents, QWidget* parent, int32_t templateId);
  ~CFgxFontDialog() override;

  void DoDataExchange(DataExchange& dx) override;
  int32_t SavedPosition(bool store, QPoint* point) override;
  bool OnCommand(int32_t id, int32_t code) override;

  // The style being edited.
  virtual MFS_Style* GetStyle();
  // The caption to show instead of the template's, or none.
  virtual QString GetCaption() const { return {}; }

  // The font names (the font table sorted, the recently used fonts at the top, then an
  // empty separator item); the selection kept by its text.
  void FillFontList();
  void LoadControls(const MFS_Style& style);
  // Stores the controls into the style; with an exchange a size that is not a number or is
  // outside 1..1638 is reported and fails it, without one it leaves the size alone.
  void SaveControls(MFS_Style* style, DataExchange* dx);
  // Lays the colour over the edited style (nothing else changes) and redraws.
  void SetColor(OS_Color color);
  void OnColorMenu();
  void OnOtherColor();
  // The sample follows the controls: they are stored into the style first.
  void RedrawSample();

  CColorMenuButton* ColorButton() const { return m_colorButton; }
  COwnerDrawButton* OtherColorButton() const { return m_otherColorButton; }
  COwnerDrawButton* Sample() const { return m_sample; }
  const QString& LastFontName() const { return m_lastFontName; }

 protected:
  bool OnInitDialog() override;

 private:
  void OnCheckboxClicked(int32_t id);
  void OnFontChosen();
  void OnSizeTyped();
  void DrawSample(QPainter& painter);
  // The sample, its frame and what lies under them make room for the sample's line at the
  // style's size, and give it back down to the template's height.
  void FitSample();

  CColorMenuButton* m_colorButton = nullptr;
  COwnerDrawButton* m_otherColorButton = nullptr;
  COwnerDrawButton* m_sample = nullptr;
  int m_sampleTemplateHeight = 0;
  QString m_lastFontName;
  bool m_inSizeTyped = false;
};

class CFgxTextStyleDialog : public CFgxFontDialog {
 public:
  // The contents are the preferences' Text page copy (DlgPref_GetTextStyleDialogContents);
  // the page's apply-to boxes follow the dialog's.
  CFgxTextStyleDialog(DlgPrefTextSheetRecord* contents, QWidget* owningPage, int32_t templateId = 312);

  MFS_Style* GetStyle() override;
  int32_t SavedPosition(bool store, QPoint* point) override;
  bool OnCommand(int32_t id, int32_t code) override;

  int32_t TextType() const { return m_textType; }
  QListWidget* TypeList() const { return m_typeList; }

 protected:
  bool OnInitDialog() override;

 private:
  void OnKindChosen(int row);

  QListWidget* m_typeList = nullptr;
  QWidget* m_owningPage = nullptr;
  int32_t m_textType = 0;
};

// Registers the text style dialog for OS_InvokeDialog (type 6).
void FontDialogs_Register();
