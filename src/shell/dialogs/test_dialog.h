// CTestDlg, the developers' self-test dialog: three buttons run self-tests of the
// portability framework and show their result, and a slider keeps its position between
// openings when the dialog is closed with OK.
#pragma once

#include "port/dialogs/dialog_template.h"

class QSlider;

constexpr int32_t kIDD_TestDlg = 132;
constexpr int32_t kIDC_TestDlgWeb = 1003;
constexpr int32_t kIDC_TestDlgResult = 1004;
constexpr int32_t kIDC_TestDlgSlider = 1006;
constexpr int32_t kIDC_TestDlgStatic = 1007;
constexpr int32_t kIDC_TestDlgDynArray = 1008;
constexpr int32_t kIDC_TestDlgStreams = 1009;
constexpr int32_t kIDC_TestDlgTab = 1270;

class CTestDlg : public Win_TemplateDialog {
 public:
  explicit CTestDlg(QWidget* parent = nullptr);

  bool OnCommand(int32_t id, int32_t code) override;
  QSlider* Slider() const;
  QString ResultText() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void OnOK() override;

 private:
  void OnInitDialog();
  void ShowResult(const QString& text);

  bool m_initialized = false;
};
