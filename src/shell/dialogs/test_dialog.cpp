// The self-test dialog. The web test makes a web current only for as long as it lives: the
// web that was current before (the current sketch's) is current again afterwards.
#include "shell/dialogs/test_dialog.h"

#include <QLineEdit>
#include <QSlider>

#include "porvane/dynarray.h"
#include "porvane/os/os_front_end.h"
#include "porvane/stream.h"
#include "porvane/web.h"
#include "shell/documents/fgx_doc.h"

namespace {

using K = Win_ControlKind;
constexpr Win_TemplateControl kControls[] = {
    {kWinID_OK, K::DefPushButton, u"OK", 163, 7, 50, 14},
    {kWinID_Cancel, K::PushButton, u"Cancel", 163, 24, 50, 14},
    {kIDC_TestDlgWeb, K::PushButton, u"&Web", 7, 7, 50, 14},
    {kIDC_TestDlgDynArray, K::PushButton, u"&DynArray", 7, 24, 50, 14},
    {kIDC_TestDlgStreams, K::PushButton, u"&Streams", 7, 41, 50, 14},
    {kIDC_TestDlgResult, K::Edit, u"", 63, 7, 94, 14, kWinStyle_ReadOnly},
    {kIDC_TestDlgSlider, K::Slider, u"Slider1", 63, 27, 94, 16},
    {kIDC_TestDlgStatic, K::Static, u"Static", 63, 46, 40, 8},
    {-1, K::Static, u"Static", 110, 46, 40, 8},
    {kIDC_TestDlgTab, K::Custom, u"Tab1", 7, 60, 206, 40},
};
constexpr Win_DialogTemplate kTemplate = {kIDD_TestDlg, u"Test", 220, 107, kControls};

// With a tick interval of 1, this range gives the slider six positions, each with its own tick.
constexpr int kSliderMin = 1;
constexpr int kSliderMax = 6;

}  // namespace

CTestDlg::CTestDlg(QWidget* parent) : Win_TemplateDialog(kTemplate, parent) {}

// Null when the control is missing or is not a QSlider, so callers test the result.
QSlider* CTestDlg::Slider() const { return qobject_cast<QSlider*>(controlById(kIDC_TestDlgSlider)); }

QString CTestDlg::ResultText() const {
  const auto* edit = qobject_cast<const QLineEdit*>(controlById(kIDC_TestDlgResult));
  return edit ? edit->text() : QString();
}

void CTestDlg::showEvent(QShowEvent* event) {
  // Qt sends a show event each time the dialog is shown again; the flag keeps a later one from
  // resetting a slider the user has moved. Setup comes before the base call, so the slider is
  // ready when that runs.
  if (!m_initialized) OnInitDialog();
  Win_TemplateDialog::showEvent(event);
}

void CTestDlg::OnInitDialog() {
  m_initialized = true;
  if (QSlider* slider = Slider()) {
    slider->setRange(kSliderMin, kSliderMax);
    slider->setTickInterval(1);
    slider->setTickPosition(QSlider::TicksBelow);
    // QSlider bounds the value to the range set above: a stored 9 shows as 6, and a stored 0 as 1.
    slider->setValue(TestDlg_GetSliderValue());
  }
}

void CTestDlg::OnOK() {
  Win_TemplateDialog::OnOK();
  // The slider still exists after the base call, since ending a dialog does not destroy its
  // controls. This is the only place the class stores the value.
  if (QSlider* slider = Slider()) TestDlg_SetSliderValue(slider->value());
}

void CTestDlg::ShowResult(const QString& text) {
  // Read-only bars typing, not setText.
  if (auto* edit = qobject_cast<QLineEdit*>(controlById(kIDC_TestDlgResult))) edit->setText(text);
}

bool CTestDlg::OnCommand(int32_t id, int32_t code) {
  if (code == kWinBN_Clicked) {
    switch (id) {
      case kIDC_TestDlgWeb: {
        MemRef web = kNullMemRef;
        // On failure no web has been made current, so there is nothing to restore, and the result
        // field keeps its earlier text.
        if (!Web_Allocate(&web, 0)) return true;
        // Web_DisposeActiveWeb takes no argument and acts on the current web, so the new web must
        // be current first. Restoring the previous one before the disposal would dispose of that
        // one instead.
        const MemRef previous = Web_SetActiveWeb(web);
        Web_DisposeActiveWeb();
        Web_SetActiveWeb(previous);
        ShowResult(QStringLiteral("Web allocated and disposed"));
        return true;
      }
      case kIDC_TestDlgDynArray:
        ShowResult(DynArray_DEBUG_UnitTest() ? QStringLiteral("Dynarray test succeeded")
                                             : QStringLiteral("Dynarray test failed"));
        return true;
      case kIDC_TestDlgStreams: {
        int32_t failed = 0;
        // The condition is evaluated before either text is built, so the failure text sees the
        // number the test stored: 3 gives "Stream test failed test #3."
        ShowResult(Streams_DEBUG_RunSelfTest(&failed) ? QStringLiteral("Stream test succeeded.")
                                                      : QStringLiteral("Stream test failed test #%1.").arg(failed));
        return true;
      }
      default:
        break;
    }
  }
  return Win_TemplateDialog::OnCommand(id, code);
}

void CFGXAppDoc::OnTestDialog() {
  // The dialog lives on the stack, and exec returns only when it has ended. The result is not
  // needed, as OnOK has already stored the slider's value.
  CTestDlg dialog(nullptr);
  dialog.exec();
}
