/*
 * Tests SubstitutionStorage against the fixture database. save stores only records not already
 * held and reports how many it skipped, and names with quotes are stored as typed. addBlank keeps
 * at most one unfinished placeholder row. The rows() it hands to a RowTableModel write through the
 * grid, with one change notice per write and the grid as origin.
 */
#include "core/rowtablemodel.h"
#include "platform/tables.h"
#include "substitution/substitutionstorage.h"

#include "substitutionfixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QVector<SubstitutionRecord> kTwo{
    {u"2026年03月02日"_s, u"李四"_s, u"张三"_s, u"周一第1节 高一1.语文"_s},
    {u"2026年03月02日"_s, u"李四"_s, u"张三"_s, u"周二第3节 高一1.语文"_s},
};

TEST(SubstitutionStorage, ASecondSaveStoresNothingTwiceAndSaysSo)
{
    SubstitutionFixture f;
    int notices = 0;
    // Counts the notices that touch the records table, to show that a save storing nothing
    // announces nothing.
    QObject::connect(&f.t.notifier, &ChangeNotifier::changed, [&](const DataChange& c) {
        notices += c.touches(u"代课信息"_s) ? 1 : 0;
    });
    const SubstitutionStorage records(f.t.db, &f.t.notifier);
    const auto first = records.save(kTwo);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    EXPECT_EQ(first.value(), u"已保存 2 条代课记录。"_s);

    // The same lessons again, one of them on another day, and one handed to another substitute.
    QVector<SubstitutionRecord> again = kTwo;
    // The date is part of a record's identity, so this one counts as new. The appended record
    // differs by substitute and is also new, which leaves only kTwo[0] as a duplicate.
    again[1].date = u"2026年03月09日"_s;
    again << SubstitutionRecord{u"2026年03月02日"_s, u"王五"_s, u"张三"_s, u"周一第1节 高一1.语文"_s};
    const auto second = records.save(again);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value(), u"已保存 2 条代课记录。另有 1 条与已存记录相同，未重复保存。"_s);
    EXPECT_EQ(f.records(), (QStringList{u"2026年03月02日|李四|张三|周一第1节 高一1.语文"_s,
                                        u"2026年03月02日|李四|张三|周二第3节 高一1.语文"_s,
                                        u"2026年03月09日|李四|张三|周二第3节 高一1.语文"_s,
                                        u"2026年03月02日|王五|张三|周一第1节 高一1.语文"_s}));
    // Both records are already held: nothing is stored and two are skipped.
    EXPECT_EQ(records.save(kTwo).value(), u"已保存 0 条代课记录。另有 2 条与已存记录相同，未重复保存。"_s);
    // Two notices for three saves, because the save that stored nothing announced nothing.
    EXPECT_EQ(notices, 2);
}

TEST(SubstitutionStorage, NamesWithQuotesAreStoredAsTyped)
{
    SubstitutionFixture f;
    const SubstitutionRecord odd{u"d"_s, u"O'Neil"_s, u"x' OR '1'='1"_s, u"周一第1节 a.b"_s};
    ASSERT_TRUE(SubstitutionStorage(f.t.db).save({odd}).ok());
    // Compared as typed, quotes included, the same record is found and skipped.
    EXPECT_EQ(SubstitutionStorage(f.t.db).save({odd}).value(),
              u"已保存 0 条代课记录。另有 1 条与已存记录相同，未重复保存。"_s);
    EXPECT_EQ(f.records(), QStringList{u"d|O'Neil|x' OR '1'='1|周一第1节 a.b"_s});
}

TEST(SubstitutionStorage, OneUnfinishedRowAtATime)
{
    SubstitutionFixture f;
    const SubstitutionStorage records(f.t.db);
    // The blank row gets the placeholder in the substitute column and nothing in the other
    // columns.
    ASSERT_TRUE(records.addBlank().ok());
    const Status again = records.addBlank();
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(again.error(), u"请先完成待编 行内容的输入 后，再行添加。"_s);
    EXPECT_EQ(f.records(), QStringList{u"|待编||"_s});

    // Filled in, or written with blanks round it, the row no longer waits.
    f.t.exec(u"UPDATE 代课信息 SET 代课人 = ' 待编 '"_s);
    // Only an exact placeholder blocks, so this add succeeds and leaves a padded row and a new
    // exact placeholder.
    ASSERT_TRUE(records.addBlank().ok());
    // Renames only the exact placeholder row, which frees addBlank once more.
    f.t.exec(u"UPDATE 代课信息 SET 代课人 = '李四' WHERE 代课人 = '待编'"_s);
    ASSERT_TRUE(records.addBlank().ok());
    EXPECT_EQ(f.t.column(u"SELECT 代课人 FROM 代课信息 ORDER BY rowid"_s),
              (QStringList{u" 待编 "_s, u"李四"_s, u"待编"_s}));
}

// The records grid edits through the rows the owner hands out: an edit or a deletion in the grid
// is one notice of 代课信息, coming from the grid, so the window can tell its own edits apart.
TEST(SubstitutionStorage, TheGridsWritesAreAnnouncedOnceFromTheGrid)
{
    SubstitutionFixture f;
    // The rows are inserted straight into the table before the listener is connected, so they add
    // no notices.
    for (const QString& who : {u"甲"_s, u"乙"_s})
        f.t.exec(u"INSERT INTO 代课信息 (代课人) VALUES (?)"_s, {who});
    RowTableModel grid(SubstitutionStorage(f.t.db, &f.t.notifier).rows());
    ASSERT_TRUE(grid.reload().ok());
    QVector<DataChange> notices;
    QObject::connect(&f.t.notifier, &ChangeNotifier::changed, [&](const DataChange& c) { notices << c; });

    ASSERT_TRUE(grid.setData(grid.index(0, static_cast<int>(grid.fields().indexOf(u"代课人"_s))), u"丙"_s));
    ASSERT_TRUE(grid.removeGridRows({1}).ok());
    EXPECT_EQ(f.t.column(u"SELECT 代课人 FROM 代课信息"_s), QStringList{u"丙"_s});
    // One notice for the edit and one for the deletion.
    ASSERT_EQ(notices.size(), 2);
    for (const DataChange& c : notices) {
        EXPECT_EQ(c.tables, QSet<QString>{Tables::Substitutions});
        EXPECT_EQ(c.origin, &grid);
    }
}

} // namespace
