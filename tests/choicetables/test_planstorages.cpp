/*
 * Tests how the plan tables are read and written: UnitPlanStorage over 分层计划, RequirementStorage
 * over 开课要求, ExclusionStorage over 走班互斥, and the raw table view of ChoiceDivisionStorage. The
 * fixture stores three units. Its tests read counts, names and lists from them and show that
 * rewriteList lands only when the caller commits its own Transaction, and that it sends no notice.
 * Exclusion replacements are checked for order, for the 互斥 mark, and for all-or-nothing failure.
 * Dropped tables must come back as errors, not as empty results.
 */
#include "choicetables/choicedivisionstorage.h"
#include "choicetables/exclusionstorage.h"
#include "choicetables/requirementstorage.h"
#include "choicetables/unitplanstorage.h"
#include "platform/failuredetail.h"

#include "heard.h"

using namespace Qt::StringLiterals;

namespace {

class UnitPlanStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In the first unit, 学生数 is '2人', read as the count 2, and its 单元描述 counts as moving.
        t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元名称, 单元描述, 上课地点, 固二, 学生数, 学生名单) "
               "VALUES ('高一', '1', '甲', '/物/化/生走', '101', '物化', '2人', '/张三/李四/')"_s);
        // No 单元名称 or 学生数 here, so the name reads as empty and the count as 0.
        t.exec(u"INSERT INTO 分层计划 (年级, 班别, 学生名单) VALUES ('高一', '2', '/王五/')"_s);
        // Shares 班别 1 with the first row; its description ending in 无走 is read as not moving.
        t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元描述, 学生名单) VALUES ('高一', '1', '/历/无走', '/赵六/')"_s);
    }
    TestDb t;
    UnitPlanStorage storage{t.db};
};

TEST_F(UnitPlanStorageTest, UnitsAreReadWithTheirListsAndLeadingCounts)
{
    const Result<QVector<PlanUnit>> units = storage.units();
    ASSERT_TRUE(units.ok());
    ASSERT_EQ(units->size(), 3);
    const PlanUnit& first = units->at(0);
    EXPECT_EQ(first.className(), u"高一1"_s);
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(first.name, u"甲"_s);
    EXPECT_EQ(first.list, u"/张三/李四/"_s) << "the list is read as stored";
    EXPECT_EQ(units->at(1).name, QString());
    EXPECT_TRUE(first.moving());
    EXPECT_EQ(units->at(1).count, 0) << "an empty 学生数 counts none";
    EXPECT_FALSE(units->at(2).moving());
}

TEST_F(UnitPlanStorageTest, TheViewsGetWholeRowsOrTheNoticesSummary)
{
    // table() returns every column of 分层计划, in the order the database reports them.
    const Result<RowSet> all = storage.table();
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all->fields, t.db.columns(u"分层计划"_s));
    EXPECT_EQ(all->rows.size(), 3);

    // The summary has a fixed list of six columns; 授课教师 and 自习配置 stay unset in the fixture.
    const Result<RowSet> summary = storage.summary();
    ASSERT_TRUE(summary.ok());
    EXPECT_EQ(summary->fields,
              (QStringList{u"班别"_s, u"单元名称"_s, u"单元描述"_s, u"学生名单"_s, u"授课教师"_s, u"自习配置"_s}));
    ASSERT_EQ(summary->rows.size(), 3);
    // Column 3 of the summary is 学生名单.
    EXPECT_EQ(summary->rows[0].value(3).toString(), u"/张三/李四/"_s);
}

TEST_F(UnitPlanStorageTest, AListRewriteRidesOnTheCallersTransaction)
{
    // The second unit (高一2, list /王五/).
    const qint64 id = storage.units()->at(1).id;
    Heard heard(t);
    {
        Transaction tx(t.sql());
        ASSERT_TRUE(storage.rewriteList(id, u"/王五/钱七/"_s, 2).ok());
    }
    EXPECT_EQ(storage.units()->at(1).list, u"/王五/"_s);
    {
        Transaction tx(t.sql());
        ASSERT_TRUE(storage.rewriteList(id, u"/王五/钱七/"_s, 2).ok());
        ASSERT_TRUE(tx.commit());
    }
    // The new 学生数 is stored as the plain number '2'; the untouched third row's Null 学生数 prints as
    // '~'.
    EXPECT_EQ(storedRows(t, u"SELECT 学生名单, 学生数 FROM 分层计划 ORDER BY rowid"_s),
              (QStringList{u"/张三/李四/|2人"_s, u"/王五/钱七/|2"_s, u"/赵六/|~"_s}));
    // Neither rewrite sent a notice, not even the committed one.
    EXPECT_TRUE(heard.notices().isEmpty()) << "the caller announces the whole write";
}

TEST(ChoiceTableReads, RequirementsAndExclusionsKeepStoredOrderAndReadNullsAsEmpty)
{
    TestDb t;
    t.exec(u"INSERT INTO 开课要求 (开课) VALUES ('物理走班2个')"_s);
    t.exec(u"INSERT INTO 开课要求 (开课) VALUES (NULL)"_s);
    t.exec(u"INSERT INTO 开课要求 (开课) VALUES ('化学走班1个')"_s);
    // Rows keep their stored order, and the Null 开课 comes back as an empty string, not dropped.
    EXPECT_EQ(*RequirementStorage(t.db).courses(), (QStringList{u"物理走班2个"_s, QString(), u"化学走班1个"_s}));

    t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一2', '物理', '高一1', '化学')"_s);
    // The Null 课程2 is read as empty text (last field of the second expected row).
    t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一1', '生物', '高一3', NULL)"_s);
    const Result<QVector<ExclusionRow>> rows = ExclusionStorage(t.db).rows();
    ASSERT_TRUE(rows.ok());
    QStringList texts;
    for (const ExclusionRow& r : *rows)
        texts << QStringList{r.class1, r.course1, r.class2, r.course2}.join(u'|');
    EXPECT_EQ(texts, (QStringList{u"高一2|物理|高一1|化学"_s, u"高一1|生物|高一3|"_s}));

    t.exec(u"INSERT INTO 选课分班 (选课组成, 人数) VALUES ('物化生', '45')"_s);
    const Result<RowSet> division = ChoiceDivisionStorage(t.db).table();
    ASSERT_TRUE(division.ok());
    EXPECT_EQ(division->fields, t.db.columns(u"选课分班"_s));
    ASSERT_EQ(division->rows.size(), 1);
    EXPECT_EQ(division->rows[0].value(division->fieldIndex(u"人数"_s)).toString(), u"45"_s);
}

// Only the mark "互斥" makes a row one kept apart; a row without it (written before the mark
// existed, or typed otherwise) keeps the unmarked meaning. A write stores the mark on its rows only.
TEST(ChoiceTableReads, ExclusionRowsKeepTheirApartMark)
{
    TestDb t;
    // ' 互斥 ' with spaces still counts as the mark. '同步' does not, and neither does a Null 类型 whose
    // 课程2 merely contains 互斥.
    t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2, 类型) VALUES ('高一8', '物理', '高一9', '生物', '互斥'), "
           u"('高一8', '化学', '高一9', '化学', ' 互斥 '), ('高一8', '生物', '高一9', '物理', '同步'), "
           u"('高一1', '走物理', '高一2', '非走课互斥', NULL)"_s);
    const auto marks = [&t] {
        QVector<bool> out;
        const Result<QVector<ExclusionRow>> rows = ExclusionStorage(t.db).rows();
        EXPECT_TRUE(rows.ok());
        for (const ExclusionRow& r : rows ? *rows : QVector<ExclusionRow>{})
            out << r.apart;
        return out;
    };
    EXPECT_EQ(marks(), (QVector<bool>{true, true, false, false}));

    // The second row leaves apart at its default, which is stored as Null (shown as '-').
    ASSERT_TRUE(ExclusionStorage(t.db)
                    .replaceRows({{u"高一3"_s, u"语文"_s, u"高一5"_s, u"物理"_s, true},
                                  {u"高一3"_s, u"物理"_s, u"高一4"_s, u"物理"_s}})
                    .ok());
    EXPECT_EQ(t.column(u"SELECT ifnull(类型, '-') FROM 走班互斥 ORDER BY rowid"_s), (QStringList{u"互斥"_s, u"-"_s}));
    EXPECT_EQ(marks(), (QVector<bool>{true, false}));
}

// The rows go in several to a statement: every row lands, in order, however many there are; a
// row the checks refuse fails the whole write, and the caller's transaction leaves the old rows.
TEST(ChoiceTableReads, ExclusionRowsAreReplacedWholeOrNotAtAll)
{
    TestDb t;
    // Row i runs from 高一(i+1) to 高一(i+2), and every even row is marked apart.
    const auto rowsOf = [](int count) {
        QVector<ExclusionRow> rows;
        for (int i = 0; i < count; ++i)
            rows.append({u"高一"_s + QString::number(i + 1), u"物理"_s, u"高一"_s + QString::number(i + 2), u"化学"_s, i % 2 == 0});
        return rows;
    };
    // The sizes run from empty to 135, and each round replaces the rows of the round before.
    for (const int count : {0, 1, 7, 64, 135}) {
        SCOPED_TRACE(count);
        const QVector<ExclusionRow> rows = rowsOf(count);
        Transaction tx(t.sql());
        ASSERT_TRUE(ExclusionStorage(t.db).replaceRows(rows).ok());
        // replaceRows writes inside the caller's transaction, so nothing stays unless it is
        // committed.
        ASSERT_TRUE(tx.commit().ok());
        const Result<QVector<ExclusionRow>> stored = ExclusionStorage(t.db).rows();
        ASSERT_TRUE(stored.ok());
        ASSERT_EQ(stored->size(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(stored->at(i).class1 == rows[i].class1 && stored->at(i).class2 == rows[i].class2
                        && stored->at(i).apart == rows[i].apart)
                << i;
    }

    const QStringList before = t.column(u"SELECT 班级1 || 课程1 FROM 走班互斥"_s);
    // The bad row sits first, at 63 or 64, or last of 70, so refusals are tried at the start, the
    // end and the middle of the rows.
    for (const int bad : {0, 63, 64, 69}) {
        SCOPED_TRACE(bad);
        QVector<ExclusionRow> rows = rowsOf(70);
        // A '-' in a class name is refused; the first part of the error names U+002D.
        rows[bad].class2 = u"高一-1"_s;
        // Left uncommitted, so any rows written before the refusal are rolled back.
        Transaction tx(t.sql());
        const Status refused = ExclusionStorage(t.db).replaceRows(rows);
        ASSERT_FALSE(refused.ok());
        EXPECT_TRUE(FailureDetail::split(refused.error()).first.contains(u"U+002D"_s)) << refused.error().toStdString();
    }
    EXPECT_EQ(t.column(u"SELECT 班级1 || 课程1 FROM 走班互斥"_s), before);
    // Still the 135 rows of the last successful round.
    EXPECT_EQ(before.size(), 135);
}

TEST(ChoiceTableReads, AnUnreadableTableIsReportedNotTakenForEmpty)
{
    TestDb t;
    // With both tables gone, each read must fail with an error that names its table.
    t.exec(u"DROP TABLE 走班互斥"_s);
    t.exec(u"DROP TABLE 分层计划"_s);
    const Result<QVector<ExclusionRow>> rows = ExclusionStorage(t.db).rows();
    ASSERT_FALSE(rows.ok());
    EXPECT_TRUE(rows.error().startsWith(u"读取走班互斥失败："_s)) << rows.error().toStdString();
    const Result<QVector<PlanUnit>> units = UnitPlanStorage(t.db).units();
    ASSERT_FALSE(units.ok());
    EXPECT_TRUE(units.error().startsWith(u"读取分层计划失败："_s)) << units.error().toStdString();
}

} // namespace
