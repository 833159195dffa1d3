// The main frame's bars beside the tool bar, in the least form the frame needs: each is a
// real bar with its id that the frame creates hidden, docks or floats, and shows and hides
// through the bar services. Their controls come with the bars themselves; until then the
// format bar holds only its font box and the notation palette only its symbol button.
#pragma once

#include <QToolBar>
#include <cstdint>

class QComboBox;
class QToolButton;

constexpr int32_t kID_ToolBar = 59392;
constexpr int32_t kID_StatusBar = 59393;
constexpr int32_t kID_FormatBar = 59396;
constexpr int32_t kID_NotationPalette = 59397;
constexpr int32_t kID_MotionBar = 59398;
constexpr int32_t kID_ColorButtonCommand = 32792;

// The text format bar.
class CFormatBar : public QToolBar {
  Q_OBJECT

 public:
  explicit CFormatBar(QWidget* parent = nullptr);
  // Refills the font box from the font table, the previously chosen font chosen again.
  void FillFontList();
  QComboBox* FontBox() const { return m_pFontBox; }
  // The colour button, whose drop-down is the colour menu.
  QToolButton* ColorButton() const { return m_pColorButton; }

 private:
  QComboBox* m_pFontBox;
  QToolButton* m_pColorButton;
};
