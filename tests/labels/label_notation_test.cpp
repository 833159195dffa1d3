// Label texts as notation: subscripts, italic and upright runs, symbols from names in
// braces and the command key of a button's own label; the in-place expansion of names.
#include <gtest/gtest.h>

#include <string>

#include "labels/label_notation.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_text_node.h"
#include "gobjdefs/action_kind.h"
#include "gobjdefs/genus_table.h"
#include "labels/label.h"
#include "support/kinds_fixture.h"
#include "support/mfs_describe.h"
#include "support/string_table_double.h"

namespace {

std::string Notation(const std::u16string& text, int italic, char16_t* key = nullptr) {
  const MemRef root = text.empty() ? BuildTextWithPossibleSymbols(text.data(), 0, kNullMemRef, key, italic)
                                   : Label_BuildSubscriptedLabelMFS(text.data(), text.data() + text.size() - 1,
                                                                    kNullMemRef, key, italic);
  if (!root) return "(none)";
  const std::string described = MFS_Describe(root);
  MFS_DisposeSubexpression(root);
  return described;
}

class LabelNotationTest : public KindsTest {};

struct NotationCase {
  const char16_t* text;
  int italic;
  const char* tree;
};

TEST_F(LabelNotationTest, SubscriptsSymbolsAndRunsOfItalicAndUprightText) {
  const NotationCase cases[] = {
      {u"A[1]", 0, "sub('A' '1')"},
      {u"A[]", 0, "'A[]'"},  // an empty pair is no subscript
      {u"[1]", 0, "'[1]'"},  // nothing before the bracket
      {u"AB[1]C", 0, "[sub('AB' '1') 'C']"},
      {u"x[a[2]]", 0, "sub('x' sub('a' '2'))"},
      {u"A[1]'", 0, "[sub('A' '1') ''']"},
      {u"", 0, "0"},
      // Letters lean, digits and Greek capitals stand; constant-format characters take
      // the format of what follows them.
      {u"m[1]", 1, "sub(i('m') '1')"},
      {u"AB'", 1, "i('AB'')"},
      {u"2x", 1, "'2x'"},
      {u"x+y", 1, "[i('x') '+' i('y')]"},
      {u"x+1", 1, "[i('x') '+1']"},
      {u"{alpha}1", 1, "i('alpha1')"},
      {u"{Delta}x", 1, "'Deltax'"},
      {u"x{alpha}y", 1, "i('xalphay')"},
      {u"{nosuch}", 1, "['{' i('nosuch') '}']"},
      {u"&Go", 1, "i('&Go')"},  // command keys are looked for only when asked
  };
  for (const NotationCase& c : cases) {
    const std::u16string text = c.text;
    EXPECT_EQ(Notation(text, c.italic), c.tree) << "italic " << c.italic;
  }
}

TEST_F(LabelNotationTest, AnAmpersandNamesTheCommandKeyAndADoubledOneShowsItself) {
  char16_t key = 0;
  EXPECT_EQ(Notation(u"&Go", 1, &key), "[iu('G') i('o')]");
  EXPECT_EQ(key, u'G');
  key = 0;
  EXPECT_EQ(Notation(u"A&&B", 0, &key), "'A&B'");
  EXPECT_EQ(key, 0);
  key = 0;
  EXPECT_EQ(Notation(u"&-&x", 0, &key), "['&-' u('x')]");  // "-" is never a key
  EXPECT_EQ(key, u'x');
  key = 0;
  EXPECT_EQ(Notation(u"a&", 0, &key), "'a&'");  // a last "&" is text
}

TEST_F(LabelNotationTest, AButtonsOwnLabelGivesItsKeyAndOtherLabelsNone) {
  const GObj button = FreeObject(ActionKind, Action_Genus);
  ASSERT_EQ(Label_SetUserLabelString(button, u"&Go", 0), 0);
  Label_ManufactureLabelMFS(button);
  ASSERT_NE(GObj_Deref(button)->label.labelMFS, kNullMemRef);
  EXPECT_EQ(MFS_Describe(GObj_Deref(button)->label.labelMFS), "[u('G') 'o']");  // buttons show no italics
  EXPECT_EQ(Action_GetCommandKey(button), u'G');
  ASSERT_EQ(Label_SetUserLabelString(button, u"Go", 0), 0);
  Label_ManufactureLabelMFS(button);
  EXPECT_EQ(Action_GetCommandKey(button), 0);

  const GObj point = PointAt(0, 0);
  ASSERT_EQ(Label_SetUserLabelString(point, u"&P", 0), 0);
  const MemRef copy = Label_DuplicateLabelMFS(point);  // made first, then copied
  ASSERT_NE(copy, kNullMemRef);
  EXPECT_EQ(MFS_Describe(copy), "i('&P')");
  EXPECT_NE(copy, GObj_Deref(point)->label.labelMFS);
  MFS_DisposeSubexpression(copy);
}

TEST_F(LabelNotationTest, StoredLabelsOfAnyLengthAndNestingBuildWithoutDeepRecursion) {
  // 10,000 nested subscripts: past the deepest level the rest is plain text.
  std::u16string nested;
  for (int i = 0; i < 10000; ++i) nested += u"x[";
  nested += u"1";
  for (int i = 0; i < 10000; ++i) nested += u"]";
  const MemRef root =
      Label_BuildSubscriptedLabelMFS(nested.data(), nested.data() + nested.size() - 1, kNullMemRef, nullptr, 1);
  ASSERT_NE(root, kNullMemRef);
  int32_t depth = 0;
  for (MemRef n = root; MFS_Node(n)->kind == kMFSKind_Subscript; n = MFS_Node(MFS_Node(n)->firstChild)->nextSibling)
    ++depth;
  EXPECT_EQ(depth, kLabelMaxSubscriptDepth);
  MFS_DisposeSubexpression(root);

  // A label as long as a document may hold, of repeated subscripts.
  std::u16string repeated;
  while (repeated.size() + 4 <= 32767) repeated += u"A[1]";
  const MemRef flat =
      Label_BuildSubscriptedLabelMFS(repeated.data(), repeated.data() + repeated.size() - 1, kNullMemRef, nullptr, 1);
  ASSERT_NE(flat, kNullMemRef);
  MFS_DisposeSubexpression(flat);
}

TEST_F(LabelNotationTest, NamesAreExpandedInPlaceWhenTheResultFits) {
  char16_t text[32] = u"x{alpha}y{Omega}";
  EXPECT_EQ(Label_ExpandSymbolNames(text, 32), 1);
  EXPECT_EQ(std::u16string(text), u"x\u03B1y\u03A9");
  char16_t none[32] = u"{nosuch}";
  EXPECT_EQ(Label_ExpandSymbolNames(none, 32), 0);
  char16_t empty[4] = u"";
  EXPECT_EQ(Label_ExpandSymbolNames(empty, 4), 0);

  // An expansion longer than its name, into a buffer too small for the result.
  SubstituteStringEntries table(kLabel_StringTable);
  table.Set(1, "abcdefghij");
  char16_t small[10] = u"{alpha}";
  EXPECT_EQ(Label_ExpandSymbolNames(small, 10), 0);
  EXPECT_EQ(std::u16string(small), u"{alpha}");
}

}  // namespace
