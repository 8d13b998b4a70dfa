#include "scheduling/syncgroups.h"

#include "boardfixture.h"

using namespace Qt::StringLiterals;

namespace {

ClassCoursePair row(const QString& a, const QString& b)
{
    // "高一1物理" style units split as class (3 characters) and course.
    return {a.left(3), a.mid(3), b.left(3), b.mid(3)};
}

QStringList texts(const QVector<ClassCoursePair>& rows)
{
    QStringList out;
    for (const SyncGroups::Group& g : SyncGroups::build(rows))
        out << SyncGroups::groupText(g);
    return out;
}

TEST(SyncGroups, ConnectedUnitsFormOneGroupWhateverTheRowOrder)
{
    struct Case {
        QVector<ClassCoursePair> rows;
        QStringList groups;
    };
    const QVector<Case> cases{
        {{row(u"高一1物理"_s, u"高一2物理"_s), row(u"高一2物理"_s, u"高一3化学"_s)}, {u"-高一1物理-高一2物理-高一3化学-"_s}},
        // a-b, c-d, b-c: one group, not the two overlapping ones a forward scan gives.
        {{row(u"高一1物理"_s, u"高一2物理"_s), row(u"高一3化学"_s, u"高一4化学"_s), row(u"高一2物理"_s, u"高一3化学"_s)},
         {u"-高一1物理-高一2物理-高一3化学-高一4化学-"_s}},
        {{row(u"高一1物理"_s, u"高一2物理"_s), row(u"高一1物理"_s, u"高一2物理"_s)}, {u"-高一1物理-高一2物理-"_s}},
        {{row(u"高一1物理"_s, u"高一2非走课互斥"_s), {u"高一1"_s, QString(), u"高一2"_s, u"化学"_s}}, {}},
        {{row(u"高一1物理"_s, u"高一2物理"_s), row(u"高一5生物"_s, u"高一6生物"_s)},
         {u"-高一1物理-高一2物理-"_s, u"-高一5生物-高一6生物-"_s}},
        // A row marked apart links nothing: its lessons never share a slot.
        {{row(u"高一1物理"_s, u"高一2物理"_s), {u"高一2"_s, u"物理"_s, u"高一3"_s, u"化学"_s, true}},
         {u"-高一1物理-高一2物理-"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(c.rows), c.groups);
}

TEST(SyncGroups, MoreThanTwentyGroupsAreAllListed)
{
    QVector<ClassCoursePair> rows;
    for (int i = 0; i < 25; ++i)
        rows << ClassCoursePair{u"A"_s + QString::number(i), u"物理"_s, u"B"_s + QString::number(i), u"物理"_s};
    EXPECT_EQ(SyncGroups::build(rows).size(), 25);
}

TEST(SyncGroups, DetailLinesAndClipboardText)
{
    const QVector<SyncGroups::Group> groups =
        SyncGroups::build({{u"高一1"_s, u"物理"_s, u"高一2"_s, u"物理拓展"_s}});
    ASSERT_EQ(groups.size(), 1);
    const QVector<Assignment> assignments{{u"甲"_s, u"高一1"_s, u"物理"_s, 4, {}},
                                          {u"乙"_s, u"高一2"_s, u"物理拓展"_s, 2, {}}};
    // A course longer than two characters is found too.
    EXPECT_EQ(SyncGroups::detailLine(groups[0], assignments), u"/高一1物理:甲:4/高一2物理拓展:乙:2/"_s);
    EXPECT_EQ(SyncGroups::detailLine(groups[0], {}), u"/"_s);
    EXPECT_EQ(SyncGroups::clipboardText({u"-a-b-"_s, u"-c-d-"_s}), u"-a-b-\r\n-c-d-\r\n"_s);
    EXPECT_EQ(SyncGroups::clipboardText({}), QString());
}

TEST(SyncGroups, CheckReportsBreachesInBothDirections)
{
    BoardFixture f;
    const QString insert = u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三) VALUES (?, ?, ?, ?, ?)"_s;
    for (int p = 1; p <= 4; ++p) {
        f.t.exec(insert, {u"高一1"_s, p, p == 1 ? u"物理"_s : u"语文"_s, p == 3 ? u"物理"_s : u"数学"_s,
                          p == 2 ? u"物理"_s : QVariant()});
        f.t.exec(insert, {u"高一2"_s, p, p == 1 ? u"物理"_s : u"英语"_s, p == 4 ? u"物理"_s : u"数学"_s,
                          u"物理"_s});
    }
    f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一1', '物理', '高一2', '物理'), "
             u"('高一1', '物理', '高一3', '非走课互斥')"_s);
    const Result<QStringList> q = SyncGroups::check(f.t.db, Week{5, 4, 2});
    ASSERT_TRUE(q.ok()) << q.error().toStdString();
    // 周一 1 and 周三 2 agree; 周二 3 breaks it one way and 周二 4 the other way; the null
    // cells of 高一1 on 周三, beside 高一2's 物理, are not compared.
    EXPECT_EQ(*q, (QStringList{u"高一1物理-高一2物理  周二第3节"_s, u"高一1物理-高一2物理  周二第4节"_s}));
}

// A row marked apart is broken where both lessons meet, and only there.
TEST(SyncGroups, CheckReportsARowMarkedApartWhereItsLessonsMeet)
{
    BoardFixture f;
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二) VALUES ('高一8', 1, '物理', '物理'), ('高一9', 1, '生物', '化学'), "
             u"('高一8', 2, '语文', '物理'), ('高一9', 2, '生物', NULL)"_s);
    f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2, 类型) VALUES ('高一8', '物理', '高一9', '生物', '互斥')"_s);
    const Result<QStringList> q = SyncGroups::check(f.t.db, Week{5, 4, 2});
    ASSERT_TRUE(q.ok()) << q.error().toStdString();
    EXPECT_EQ(*q, QStringList{u"高一8物理-高一9生物  周一第1节  互斥的两节同时上课"_s});
}

TEST(SyncGroups, EachRowIsNamedByItsKind)
{
    const struct {
        ClassCoursePair row;
        QString kind;
    } cases[] = {
        {{u"高一8"_s, u"物理"_s, u"高一9"_s, u"生物"_s, true}, u"互斥"_s},
        {{u"高一8"_s, u"物理"_s, u"高一9"_s, u"物理"_s}, u"同步"_s},
        {{u"走班A"_s, u"走物理"_s, u"高一1"_s, u"非走课互斥"_s}, u"非走课互斥"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SyncGroups::kindText(c.row), c.kind);
        EXPECT_EQ(SyncGroups::isCheckedRow(c.row), c.kind == u"同步"_s) << c.kind.toStdString();
    }
}

TEST(SyncGroups, OnlyNonMovingRowsGiveNoBreach)
{
    BoardFixture f;
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一) VALUES ('高一1', 1, '物理'), ('高一3', 1, '语文')"_s);
    f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一1', '物理', '高一3', '非走课互斥')"_s);
    const Result<QStringList> q = SyncGroups::check(f.t.db, Week{5, 4, 2});
    ASSERT_TRUE(q.ok());
    EXPECT_TRUE(q->isEmpty());
}

} // namespace
