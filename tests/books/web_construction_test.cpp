// The construction table of the web export: every relation has a row, rows of one relation
// are told apart by kind and parent count, and what no row takes falls back to "Unknown".
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "books/web_construction.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "support/kinds_fixture.h"

namespace {

class WebConstructionTest : public KindsTest {
 protected:
  // The name of the row an object of the kind, relation and parent count takes. The object
  // is a free one dressed up for the lookup and put back afterwards.
  std::string NameFor(int32_t kind, int32_t relation, int32_t parents) {
    const GObj g = FreeObject(kind, kind == PictureKind ? ImportedPicture_Genus : Point_Genus);
    GObjRecord* rec = GObj_Deref(g);
    std::vector<GObj> cells;
    for (int32_t i = 0; i < parents; ++i) cells.push_back(PointAt(10.0 * i, 0));
    WebThread thread = kEmptyThread;
    for (GObj c : cells) Web_AddCellToThread(&thread, c);
    std::swap(rec->parents, thread);
    rec->relation = relation;
    const std::string name = WebExport_FindConstructionRow(g)->name;
    rec = GObj_Deref(g);
    rec->relation = Free_C;
    std::swap(rec->parents, thread);
    Web_DisposeThread(&thread);
    return name;
  }
};

TEST_F(WebConstructionTest, EveryRelationHasARowAndTheTableIsInOrder) {
  WebExport_CheckConstructionTable();
  int32_t count = 0;
  const WebConstructionRow* rows = WebExport_ConstructionRows(&count);
  ASSERT_EQ(count, 128);
  std::set<int32_t> ids;
  for (int32_t i = 0; i < count; ++i) ids.insert(rows[i].id);
  for (int32_t r = 0; r < kConstraintCount; ++r) EXPECT_TRUE(ids.count(r)) << r;
  EXPECT_STREQ(rows[count - 1].name, "Unknown");
  EXPECT_EQ(rows[count - 1].flags, 2049u);
}

TEST_F(WebConstructionTest, RowsOfOneRelationAreToldApartAndTheRestFallsBack) {
  struct Case {
    int32_t kind, relation, parents;
    const char* name;
  };
  const Case cases[] = {
      {PointKind, Free_C, 0, "Free"},
      {PictureKind, Free_C, 0, "PictureFree"},
      {PointKind, DistanceM_C, 2, "MeasurementDistance"},
      {PointKind, gLineDistanceM_C, 2, "MeasurementDistance"},
      {PointKind, InterLCA_C, 2, "Intersection1"},
      {PointKind, InterCCA_C, 2, "Intersection1"},
      {PointKind, InterLCB_C, 2, "Intersection2"},
      {PointKind, InterCCB_C, 2, "Intersection2"},
      {PointKind, ArcAngle3PointsMeasure_C, 1, "MeasurementArcAngle"},
      {PointKind, ArcAngle3PointsMeasure_C, 4, "MeasurementArcOnCircleAngle"},
      {PointKind, ArcLengthM_C, 3, "MeasurementArcOnCircleLength"},
      {PointKind, Colorization_C, 2, "ColorizeUnivariate"},
      {PointKind, Colorization_C, 4, "ColorizeTrivariate"},
      {PointKind, Colorization_C, 3, "Unknown"},
      {PointKind, ParametricPolarCurvePlot_C, 3, "ParametricPolarCurvePlot"},
      {PointKind, kConstraintCount, 0, "Unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameFor(c.kind, c.relation, c.parents), c.name) << c.relation;
}

}  // namespace
