/*
 * Tests the place pre-fill of a unit plan in three stages. `checkFailure` stops at the first bad
 * row with a message naming it. `firstPass` writes a grade or class into empty place cells.
 * `fixedPass` puts a whole class into the per-subject place columns. Rows are built as
 * `QVariantMap`s by the fixture helpers `movingUnit` and `homeClass`, turned into `PlanRecord`s by
 * `planRecords`, and each pass returns `PlanCellChange` triples of one-based row, column and text
 * that `closingMessage` then counts and summarises.
 */
#include "unitplan/placeprefill.h"

#include "roomfixture.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Column index of the main place field, shortened for the expected change triples below.
constexpr int Place = PlanLayout::Place;

// Returns a copy of `row` with `more`'s entries added; `QMap::insert` of a map replaces the value
// of a key both hold, so a helper's default can be overridden.
QVariantMap with(QVariantMap row, const QVariantMap& more)
{
    row.insert(more);
    return row;
}

// The place column of a subject sits right after that subject's count column: `placeOf(0)` is the
// column after `业物人数`, where the expected `业物地点` changes land.
int placeOf(int subject)
{
    return PlanLayout::academicCountPosition(subject) + 1;
}

TEST(PlacePrefill, TheFirstFailingRowStopsThePrefill)
{
    // A moving unit that passes every check, copied nine times ahead of each case's row.
    const QVariantMap fine = movingUnit(u"高二"_s, u"物走"_s, u"1"_s, 9);
    const QString nameCheck = u"单元名称内容不能为空， 应填写含*走*班号，或者含*行政*班号。例如 物走2、 行政8  请检查 "_s;
    // Each case gives the text `checkFailure` must return for the tenth row; `nullopt` marks a row
    // that passes.
    const struct {
        const char* name;
        QVariantMap row;
        std::optional<QString> message;
    } cases[] = {
        {"EmptyUnitName", {{u"年级"_s, u"高二"_s}, {u"班别"_s, u"5"_s}, {u"单元名称"_s, u"  "_s}}, nameCheck + u"高二5（第 10 行）"_s},
        {"NewRow", {}, nameCheck + u"第 10 行"_s},
        {"TwoInitials", homeClass(u"高二"_s, u"6"_s, u"物化"_s, 40),
         u"常规行政班级的固二栏内容 应填写为三门课首字符。例如 物历地 请检查修改 高二6（行政班6）"_s},
        {"NoInitials", homeClass(u"高二"_s, u"6"_s, QString(), 40),
         u"常规行政班级的固二栏内容 应填写为三门课首字符。例如 物历地 请检查修改 高二6（行政班6）"_s},
        {"NoStudents", homeClass(u"高一"_s, u"3"_s, u"物化生"_s, 0),
         u"常规行政班级的学生数不能为0或空内容；  请检查修改 高一3（行政班3）"_s},
        {"Fine", homeClass(u"高一"_s, u"3"_s, u"物化生"_s, 40), std::nullopt},
    };
    for (const auto& c : cases) {
        // The failing row comes tenth, after nine rows that pass.
        QVector<QVariantMap> rows(9, fine);
        // The trailing empty map is an eleventh row, so a case whose own row passes still fails,
        // on row 11.
        rows << c.row << QVariantMap{};
        // Only the first failing row is reported; `nullopt` would mean every row passed.
        const std::optional<QString> failed = PlacePrefill::checkFailure(planRecords(rows));
        if (c.message)
            EXPECT_EQ(failed, c.message) << c.name;
        else   // then the empty last row is the first to fail
            EXPECT_EQ(failed, nameCheck + u"第 11 行"_s) << c.name;
    }
}

TEST(PlacePrefill, TheFirstPassWritesOnlyEmptyCells)
{
    // Row 1 gets its grade, row 2 already has a place, row 3 (a home class) gets its class name,
    // and row 4 gets only the grade. Row 5 keeps its place, but its physics count of 4 has no
    // place, so that column gets the grade; history with 0 and politics with a place get nothing.
    const QVector<PlanRecord> records = planRecords({
        movingUnit(u"高二"_s, u"物走"_s, u"5"_s, 12),                                               // 1
        with(movingUnit(u"高二"_s, u"物走"_s, u"6"_s, 12), {{u"上课地点"_s, u"高二12"_s}}),        // 2
        homeClass(u"高二"_s, u"5"_s, u"物化生"_s, 40),                                              // 3
        with(homeClass(u"高二"_s, u"7"_s, u"物化生"_s, 40), {{u"走一"_s, u"化走"_s}}),             // 4: both kinds
        with(movingUnit(u"高一"_s, u"化走"_s, u"2"_s, 10),
             {{u"上课地点"_s, u"高一3"_s}, {u"业历人数"_s, 0}, {u"业物人数"_s, 4}, {u"业政人数"_s, 3},
              {u"业政地点"_s, u"高一9"_s}}),                                                        // 5
    });
    // Changes come in row order, and within a row in column order.
    EXPECT_EQ(PlacePrefill::firstPass(records),
              (QVector<PlanCellChange>{{1, Place, u"高二"_s}, {3, Place, u"高二5"_s}, {4, Place, u"高二"_s},
                                   {5, placeOf(0), u"高一"_s}}));
}

TEST(PlacePrefill, TheFixedPassGivesWholeClassesTheirRoom)
{
    const QString history = u"业历人数"_s;
    const QString politics = u"业政人数"_s;
    const QVector<PlanRecord> records = planRecords({
        with(movingUnit(u"高二"_s, u"物走"_s, u"5"_s, 9), {{history, 3}, {politics, 12}}),               // 1
        with(movingUnit(u"高二"_s, u"化走"_s, u"5"_s, 9), {{politics, 5}, {u"业政地点"_s, u"高二"_s}}),  // 2
        with(homeClass(u"高二"_s, u"5"_s, u"物化生"_s, 40), {{history, 30}, {politics, 2}}),            // 3
        with(movingUnit(u"高二"_s, u"物走"_s, u"6"_s, 9), {{politics, 4}, {u"业政地点"_s, u"高二9"_s}}), // 4
        with(movingUnit(u"高二"_s, u"化走"_s, u"6"_s, 9), {{politics, 0}}),                              // 5
        with(movingUnit(u"高二"_s, u"生走"_s, u"7"_s, 9), {{politics, 6}, {u"业政地点"_s, u"高二7"_s}}), // 6
        with(movingUnit(QString(), u"生走"_s, u"8"_s, 9), {{politics, 6}}),                              // 7: no grade
    });
    // Rows are grouped by grade and class; row 7 without a grade joins no class and stays
    // unchanged.
    const PlacePrefill::FixedPass pass = PlacePrefill::fixedPass(records);
    // Class 高二5: 业政 in all three rows (the grade placeholder replaced), 业历 missing in row 2.
    // Class 高二6: a count of 0 is no group. Class 高二7 holds its room already.
    EXPECT_EQ(pass.changes, (QVector<PlanCellChange>{{1, placeOf(5), u"高二5"_s},
                                                 {2, placeOf(5), u"高二5"_s},
                                                 {3, placeOf(5), u"高二5"_s}}));
    // The stream output lists any kept place when the expectation fails.
    EXPECT_TRUE(pass.kept.isEmpty()) << pass.kept.join(u' ').toStdString();
}

TEST(PlacePrefill, TheFixedPassKeepsCompletedPlacesAndNamesThem)
{
    QVector<QVariantMap> rows;
    // Row 1's `业物地点` already names a class, so it is left as written and reported in `kept` as
    // unit name, field and place; row 2 of the same class still gets `高二5`.
    rows << with(movingUnit(u"高二"_s, u"物走"_s, u"5"_s, 9), {{u"业物人数"_s, 3}, {u"业物地点"_s, u"高二6"_s}})
         << with(movingUnit(u"高二"_s, u"化走"_s, u"5"_s, 9), {{u"业物人数"_s, 2}});
    const PlacePrefill::FixedPass pass = PlacePrefill::fixedPass(planRecords(rows));
    EXPECT_EQ(pass.changes, (QVector<PlanCellChange>{PlanCellChange{2, placeOf(0), u"高二5"_s}}));
    EXPECT_EQ(pass.kept, QStringList{u"物走5（业物地点 高二6）"_s});
    // The first pass's grade and the fixed pass's class in one cell count once.
    const QVector<PlanCellChange> written{{2, placeOf(0), u"高二"_s}, {1, Place, u"高二"_s}, pass.changes.first()};
    const QString closing = PlacePrefill::closingMessage(written, pass.kept);
    EXPECT_TRUE(closing.contains(u"共写入 2 个单元格"_s)) << closing.toStdString();
    EXPECT_TRUE(closing.contains(u"物走5（业物地点 高二6）"_s)) << closing.toStdString();
    // With nothing kept, the message leaves out the part about unchanged places.
    EXPECT_FALSE(PlacePrefill::closingMessage({}, {}).contains(u"未改写"_s));
}

TEST(PlacePrefill, TheFixedPassReachesEveryClass)
{
    QVector<QVariantMap> rows;
    // Sixty home classes, each with an information-technology count, so no class beyond the first
    // few is skipped.
    for (int c = 1; c <= 60; ++c)
        rows << with(homeClass(u"高二"_s, QString::number(c), u"物化生"_s, 40), {{u"业信人数"_s, 40}});
    const PlacePrefill::FixedPass pass = PlacePrefill::fixedPass(planRecords(rows));
    ASSERT_EQ(pass.changes.size(), 60);
    // The last change is row 60, written at `placeOf(6)`, the column after the seventh subject
    // count.
    EXPECT_EQ(pass.changes.last(), (PlanCellChange{60, placeOf(6), u"高二60"_s}));
}

} // namespace
