// A tree that takes the measurements of its twin ends up exactly as measuring it would leave
// it, in every node, every hidden case and everything a kind keeps of its measuring; a tree
// that differs anywhere, or holds a kind whose measuring keeps more, is left as it was. A
// tree that takes only the parts it shares, then is measured, is as measured whole.
#include <gtest/gtest.h>

#include <string>

#include "mfs/mfs_measured_copy.h"
#include "mfs_fixture.h"
#include "support/mfs_describe.h"

namespace {

class MFSMeasuredCopyTest : public MFSTest {
 protected:
  // Markup read whole, without a warning.
  MemRef ReadWhole(const char* markup) {
    int32_t result = -1;
    const MemRef tree = Read(markup, &result);
    EXPECT_EQ(result, 0) << markup;
    if (tree) {
      EXPECT_EQ(Write(tree), markup) << "the whole markup is read";
    }
    return tree;
  }
};

TEST_F(MFSMeasuredCopyTest, ATwinsMeasurementsAreWhatMeasuringGives) {
  for (const char* markup :
       {"<T'3.47 cm'>", "<H<T'3.47'><T' '><T'cm'>>", "<H<T'x'><+<T'y'><T'2'>><-<T'a'><T'1'>>>",
        "<H<(<T'xy'>><[<T'a'>><{<T'b'>>>", "<H<|<T'x'>><R<T'2'>>>", "<H<!71><SP3#18<T'c'>><0><#>>",
        "<H<?2<T'a'><H<T'b'><+<T'10'><T'3'>>><T'c'>><T' cm'>>", "<?1<T'only'>>"}) {
    SCOPED_TRACE(markup);
    const MemRef measured = ReadWhole(markup), twin = ReadWhole(markup), plain = ReadWhole(markup);
    ASSERT_NE(measured, kNullMemRef);
    Measure(measured);
    Measure(plain);
    ASSERT_EQ(MFS_TakeMeasurementsOfTwin(twin, measured), 1);
    EXPECT_EQ(MFS_DescribeMeasured(twin), MFS_DescribeMeasured(plain));
    EXPECT_EQ(Write(twin), Write(plain)) << "the notation itself is untouched";
  }
}

TEST_F(MFSMeasuredCopyTest, ATreeThatDiffersOrKeepsMoreIsLeftAlone) {
  struct Case {
    const char* to;
    const char* from;
  };
  for (const Case& c : {Case{"<T'3.47'>", "<T'3.48'>"}, Case{"<H<T'a'><T'b'>>", "<H<T'a'>>"},
                        Case{"<H<T'a'>>", "<H<T'a'><T'b'>>"}, Case{"<(<T'x'>>", "<[<T'x'>>"},
                        Case{"<SP3#18<T'c'>>", "<SP3#12<T'c'>>"}, Case{"<!71>", "<!72>"},
                        Case{"<?1<T'a'><T'b'>>", "<?2<T'a'><T'b'>>"}, Case{"<?1<T'a'><T'b'>>", "<?1<T'a'><T'c'>>"},
                        Case{"</<T'a'><T'b'>>", "</<T'a'><T'b'>>"},
                        Case{"<VL<T'aa'><T'b'>>", "<VL<T'aa'><T'b'>>"}}) {
    SCOPED_TRACE(std::string(c.to) + " from " + c.from);
    const MemRef from = ReadWhole(c.from), to = ReadWhole(c.to);
    ASSERT_NE(from, kNullMemRef);
    ASSERT_NE(to, kNullMemRef);
    Measure(from);
    const std::string before = MFS_DescribeMeasured(to);
    EXPECT_EQ(MFS_TakeMeasurementsOfTwin(to, from), 0);
    EXPECT_EQ(MFS_DescribeMeasured(to), before);
  }
}

TEST_F(MFSMeasuredCopyTest, PartsTakenFromATreeThatDiffersMeasureAsTheWhole) {
  struct Case {
    const char* to;
    const char* from;
    int32_t parts;  // subtrees taken
  };
  for (const Case& c : {Case{"<H<H<T'7.45'>><T' cm'>>", "<H<H<T'7.48'>><T' cm'>>", 1},
                        Case{"<H<T'x'><+<T'y'><T'2'>><T'z'>>", "<H<T'x'><+<T'y'><T'3'>><T'w'>>", 2},
                        Case{"<SP3#18<H<T'1'><T'a'>>>", "<SP3#18<H<T'2'><T'a'>>>", 1},
                        Case{"<SP3#18<H<T'1'><T'a'>>>", "<SP3#12<H<T'2'><T'a'>>>", 0},
                        Case{"<H<(<H<T'x'><!71>>><T'a'>>", "<H<(<H<T'x'><!72>>><T'a'>>", 2},
                        Case{"<H<?1<T'a'><T'b'>><T'c'>>", "<H<?2<T'a'><T'b'>><T'c'>>", 1},
                        Case{"<H<T'a'><T'b'><T'c'>>", "<H<T'a'><T'c'>>", 1}, Case{"<T'1'>", "<T'2'>", 0},
                        Case{"</<T'a'><T'b'>>", "</<T'a'><T'c'>>", 0}}) {
    SCOPED_TRACE(std::string(c.to) + " from " + c.from);
    const MemRef from = ReadWhole(c.from), to = ReadWhole(c.to), plain = ReadWhole(c.to);
    ASSERT_NE(from, kNullMemRef);
    ASSERT_NE(to, kNullMemRef);
    Measure(from);
    EXPECT_EQ(MFS_TakeMeasurementsOfTwinParts(to, from), c.parts);
    Measure(to);
    Measure(plain);
    EXPECT_EQ(MFS_DescribeMeasured(to), MFS_DescribeMeasured(plain));
  }
}

}  // namespace
