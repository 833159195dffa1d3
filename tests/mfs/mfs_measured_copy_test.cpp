// A tree that takes the measurements of its twin ends up exactly as measuring it would leave
// it, in every node, every hidden case and everything a kind keeps of its measuring; a tree
// that differs anywhere, or holds a kind whose measuring keeps more, is left as it was.
#include <gtest/gtest.h>

#include <string>

#include "mfs/mfs_measured_copy.h"
#include "mfs_fixture.h"
#include "support/mfs_describe.h"

namespace {

using MFSMeasuredCopyTest = MFSTest;

TEST_F(MFSMeasuredCopyTest, ATwinsMeasurementsAreWhatMeasuringGives) {
  for (const char* markup :
       {"<T'3.47 cm'>", "<H<T'3.47'><T' '><T'cm'>>", "<H<T'x'><+<T'y'><T'2'>>><-<T'a'><T'1'>>>",
        "<H<(<T'xy'>><[<T'a'>><{<T'b'>>>", "<H<|<T'x'>><R<T'2'>>>", "<H<!71><SP3#18<T'c'>><0><#>>",
        "<H<?2<T'a'><H<T'b'><+<T'10'><T'3'>>>><T'c'>><T' cm'>>", "<?1<T'only'>>"}) {
    SCOPED_TRACE(markup);
    const MemRef measured = Read(markup), twin = Read(markup), plain = Read(markup);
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
    const MemRef from = Read(c.from), to = Read(c.to);
    ASSERT_NE(from, kNullMemRef);
    ASSERT_NE(to, kNullMemRef);
    Measure(from);
    const std::string before = MFS_DescribeMeasured(to);
    EXPECT_EQ(MFS_TakeMeasurementsOfTwin(to, from), 0);
    EXPECT_EQ(MFS_DescribeMeasured(to), before);
  }
}

}  // namespace
