// The custom-transform commands: defining from the selection with the name prompt answered
// as a user would, duplicates and names in use, and the edit command's appearance.
#include "transfrm/transform_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "port/front_end/front_end_app.h"
#include "shell/dialogs/name_prompt_dialogs.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "transfrm/custom_transforms.h"

namespace {

// Answers the name prompts to come, one step each, as a user would: the text typed (null
// keeps the proposal) and OK or Cancel. The proposals are kept for the test to read.
struct PromptStep {
  const char16_t* typed;
  bool ok;
};
class Prompts : public QObject {
 public:
  explicit Prompts(std::vector<PromptStep> steps) : steps_(std::move(steps)) {
    // The program's prompts, over a main window as they run in the program.
    previous_ = Win_RegisterPrompts({});
    NamePrompts_Register();
    main_.show();
    previousMain_ = Win_GetMainWindow();
    Win_SetMainWindow(&main_);
    qApp->installEventFilter(this);
  }
  ~Prompts() override {
    qApp->removeEventFilter(this);
    Win_SetMainWindow(previousMain_);
    Win_RegisterPrompts(previous_);
  }
  std::vector<std::u16string> proposed;

  // Each showing of a dialog is answered once, from its own event loop: a prompt shown
  // again, or a new one at a freed one's address, is never mistaken for one answered.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QDialog*>(watched)) {
        const QPointer<QDialog> shown(dialog);
        QTimer::singleShot(0, this, [this, shown] {
          if (shown && shown->isVisible()) Answer(shown);
        });
      }
    return false;
  }

 private:
  void Answer(QDialog* dialog) {
    if (next_ >= steps_.size()) return;
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    proposed.push_back(edit->text().toStdU16String());
    const PromptStep step = steps_[next_++];
    if (step.typed) edit->setText(QString::fromStdU16String(step.typed));
    if (step.ok) dialog->accept();
    else dialog->reject();
  }
  std::vector<PromptStep> steps_;
  size_t next_ = 0;
  Win_Prompts previous_;
  QWidget main_;
  QWidget* previousMain_ = nullptr;
};

std::u16string Name(int32_t index) {
  char16_t name[kCustomTransformNameUnits];
  CustomTransform_GetName(index, name);
  return name;
}

class TransformCommandsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    sketch->header.windowFrame = INT_Rect{0, 0, 400, 300};
    pre = PointAt(10, 10);
    image = Build(TranslateVector_C, {pre, PointAt(0, 0), PointAt(5, 0)});
  }
  void SelectInOrder(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (GObj g : objects) Select(g);
  }
  GObj pre = kNullMemRef, image = kNullMemRef;
};

TEST_F(TransformCommandsTest, DefiningTakesTheSelectedPointsEitherWayRound) {
  // The image picked first: the two are swapped; the proposal is the first free name.
  SelectInOrder({image, pre});
  {
    Prompts prompts({{nullptr, true}});
    UIC_DefineCustomTransform_actionProc(0);
    EXPECT_EQ(prompts.proposed, std::vector<std::u16string>{u"Transform 1"});
  }
  ASSERT_EQ(CustomTransform_Count(sketch), 1);
  const CustomTransform* made = CustomTransform_Data(sketch->customTransforms);
  EXPECT_EQ(made->preImage, pre);
  EXPECT_EQ(made->image, image);

  // Again: asked whether to define a duplicate (no stops it).
  TestReports_SetMessageBoxAnswer(0);
  UIC_DefineCustomTransform_actionProc(0);
  std::vector<Port_MessageBoxRequest> asked = TestReports_TakeMessageBoxes();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].message.find(u"\u201cTransform 1\u201d"), std::u16string::npos);
  EXPECT_EQ(CustomTransform_Count(sketch), 1);

  // Yes: a name in use is refused and the prompt comes again, with what was typed; cancel
  // then stops.
  TestReports_SetMessageBoxAnswer(1);
  {
    Prompts prompts({{u"Transform 1", true}, {nullptr, false}});
    UIC_DefineCustomTransform_actionProc(0);
    ASSERT_EQ(prompts.proposed.size(), 2u);
    EXPECT_EQ(prompts.proposed[1], u"Transform 1");
  }
  TestReports_TakeMessageBoxes();
  EXPECT_EQ(CustomTransform_Count(sketch), 1);
  {
    Prompts prompts({{u"Slide", true}});
    UIC_DefineCustomTransform_actionProc(0);
  }
  TestReports_TakeMessageBoxes();
  ASSERT_EQ(CustomTransform_Count(sketch), 2);
  EXPECT_EQ(Name(1), u"Slide");
}

TEST_F(TransformCommandsTest, TheEditCommandIsEnabledByDefinitionsOfTheFrontmostSketch) {
  Sketch* const front = gFrontmostSketch;
  gFrontmostSketch = sketch;
  uint16_t text = 0, embellishment = 0, action = 0;
  int32_t argument = 0;
  EXPECT_EQ(UIC_CustomTransforms_appProc(0, 0, &text, &embellishment, &action, &argument), 0);
  CustomTransform_AddToSketchList(CustomTransform_New(pre, image, u"Shift"));
  EXPECT_EQ(UIC_CustomTransforms_appProc(0, 0, &text, &embellishment, &action, &argument), 1);
  gFrontmostSketch = front;
}

}  // namespace
