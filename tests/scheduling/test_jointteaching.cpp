/*
 * Exercises JointTeachingStorage: adding a second teacher with its refusals and its question, the
 * notice a stored row sends, removal with its trimming of conditions and teacher cells, and
 * copying joint lessons into teacher timetables. The fixture stores 甲 as the assigned 数学 teacher
 * of 高一1 with a trailing blank, so every check that names 甲 tests whether the blank is ignored.
 */
#include "scheduling/jointteachingstorage.h"

#include "boardfixture.h"

using namespace Qt::StringLiterals;

namespace {

class JointTeachingTest : public ::testing::Test {
protected:
    JointTeachingTest()
    {
        // A teacher as an older build stored him, with a blank after him.
        f.t.storeAsEarlier(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数) VALUES ('甲 ', '高一1', '数学', 5)"_s);
    }
    // A stored row yields an empty error, which the tests compare against QString().
    QString addError(const JointTeachingStorage::Choice& c) { return JointTeachingStorage::add(f.t.db, c).error(); }
    // Adds a teacher-type condition with no course, named as the joint-teaching rows name their
    // conditions.
    void condition(const QString& name, const QString& range)
    {
        f.t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围) VALUES (?, '教师', '', ?)"_s, {name, range});
    }
    BoardFixture f;
    const Week week{5, 4, 2};
};

TEST_F(JointTeachingTest, AddingRefusesMissingChoicesTheAssignedTeacherAndASecondRow)
{
    EXPECT_EQ(addError({u"高一1"_s, QString(), u"乙"_s}), u"须先选定 班级 课程 教师。"_s);
    // 甲 is refused even though he is stored as '甲 ' with a blank.
    EXPECT_EQ(addError({u"高一1"_s, u"数学"_s, u"甲"_s}), u"甲已担任本 高一1数学 的任教，不能做为联合任教！"_s);
    const Result<QString> q = JointTeachingStorage::prepareAdd(f.t.db, {u"高一1"_s, u"数学"_s, u"乙"_s});
    ASSERT_TRUE(q.ok());
    // prepareAdd only builds the question, and the add on the next line is what stores the row.
    EXPECT_EQ(*q, u"添加联合任教后，该教师的其他班课表将避开高一1数学课的节次， 确定 乙 做为第二教师联合任教高一1班的数学课吗？"_s);
    EXPECT_EQ(addError({u"高一1"_s, u"数学"_s, u"乙"_s}), QString());
    EXPECT_EQ(addError({u"高一1"_s, u"数学"_s, u"丙"_s}), u"高一1 数学 课已有联合任教，不能再次添加！"_s);
    // 高一2 语文 has no assigned teacher, so 已任 is left empty rather than refused.
    EXPECT_EQ(addError({u"高一2"_s, u"语文"_s, u"丙"_s}), QString());   // no assigned teacher
    EXPECT_EQ(f.rows(u"SELECT 班级名, 课程名, 已任, 联合任教 FROM 联合任教"_s),
              (QStringList{u"高一1|数学|甲|乙"_s, u"高一2|语文||丙"_s}));
    // Adding a joint teacher creates no conditions.
    EXPECT_EQ(f.rows(u"SELECT count(*) FROM 条件"_s), QStringList{u"0"_s});
}

// The boards of other windows read joint teachers from the notice of a stored row only.
TEST_F(JointTeachingTest, AStoredRowIsAnnouncedAndARefusedOneIsNot)
{
    QVector<DataChange> heard;
    QObject::connect(&f.t.notifier, &ChangeNotifier::changed, [&heard](const DataChange& c) { heard << c; });
    EXPECT_FALSE(JointTeachingStorage::add(f.t.db, {u"高一1"_s, u"数学"_s, u"甲"_s}, &f.t.notifier).ok());
    // A refused add sends no notice, so other boards never read a row that was not stored.
    EXPECT_TRUE(heard.isEmpty());
    ASSERT_TRUE(JointTeachingStorage::add(f.t.db, {u"高一1"_s, u"数学"_s, u"乙"_s}, &f.t.notifier).ok());
    ASSERT_EQ(heard.size(), 1);
    EXPECT_TRUE(heard[0].touches(Tables::JointTeaching));
}

TEST_F(JointTeachingTest, DeletingShortensItsConditionsAndEmptiesTheJointCells)
{
    ASSERT_TRUE(JointTeachingStorage::add(f.t.db, {u"高一1"_s, u"数学"_s, u"乙"_s}).ok());
    condition(u"联合任教/高一1.数学/"_s, u"/甲/乙/"_s);
    condition(u"联合任教/高一2.数学/高一1.数学/"_s, u"/甲/乙/"_s);
    condition(u"联合任教/高一1.数学/高一2.数学/"_s, u"/甲/乙/"_s);
    condition(u"联合任教/高一1.数学/"_s, u"/乙/甲/"_s);
    // Of these five, only the rows shown after removal survive: the one listing 高一2 first loses
    // its 高一1 entry, while the reversed range /乙/甲/ and the 周一 name are kept.
    condition(u"周一/高一1.数学/"_s, u"/甲/乙/"_s);
    f.teacherRow(u"乙"_s, 1, {u"高一1.数学"_s, u"高一1.数学2"_s, u"高一2.数学"_s});
    f.teacherRow(u"丙"_s, 1, {u"高一1.数学"_s});
    const auto rows = JointTeachingStorage::rows(f.t.db);
    ASSERT_TRUE(rows.ok() && rows->size() == 1);
    EXPECT_EQ(JointTeachingStorage::deleteQuestion(1), u"确认要删除所选的 1 行吗?"_s);
    const Status s = JointTeachingStorage::remove(f.t.db, week, {rows->first().rowId});
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_EQ(f.rows(u"SELECT 条件名, 范围 FROM 条件 ORDER BY rowid"_s),
              (QStringList{u"联合任教/高一2.数学//|/甲/乙/"_s, u"联合任教/高一1.数学/|/乙/甲/"_s,
                           u"周一/高一1.数学/|/甲/乙/"_s}));
    EXPECT_EQ(f.rows(u"SELECT 教师, 周一, 周二, 周三 FROM 教师课表 ORDER BY rowid"_s),
              (QStringList{u"乙|||高一2.数学"_s, u"丙|高一1.数学|~|~"_s}));
    EXPECT_EQ(f.rows(u"SELECT count(*) FROM 联合任教"_s), QStringList{u"0"_s});
}

TEST_F(JointTeachingTest, CopyWritesFreeCellsAndListsClashesInsteadOfOverwriting)
{
    ASSERT_TRUE(JointTeachingStorage::add(f.t.db, {u"高一1"_s, u"数学"_s, u"乙"_s}).ok());
    // 高一2 has no class timetable rows, so 丁 gets nothing copied.
    ASSERT_TRUE(JointTeachingStorage::add(f.t.db, {u"高一2"_s, u"数学"_s, u"丁"_s}).ok());   // never saved
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二) VALUES ('高一1', 1, '数学', '数学'), "
             u"('高一1', 2, '语文', '数学')"_s);
    f.teacherRow(u"乙"_s, 1, {QString(), u"高一3.英语"_s});
    f.teacherRow(u"乙"_s, 2, {});
    // The second run reports the same single clash and changes nothing more, so copying twice adds
    // no duplicates.
    for (int run = 0; run < 2; ++run) {
        const Result<QStringList> clashes = JointTeachingStorage::copyIntoTeacherTimetables(f.t.db, week);
        ASSERT_TRUE(clashes.ok()) << clashes.error().toStdString();
        EXPECT_EQ(*clashes, QStringList{u"乙 周二第 1节已有 高一3.英语，未抄录 高一1.数学"_s});
    }
    EXPECT_EQ(f.rows(u"SELECT 教师, 节序, 周一, 周二 FROM 教师课表 ORDER BY rowid"_s),
              (QStringList{u"乙|1|高一1.数学|高一3.英语"_s, u"乙|2|~|高一1.数学"_s}));

    // A joint teacher without rows gets one row per period holding only the joint lessons.
    f.t.exec(u"DELETE FROM 教师课表"_s);
    ASSERT_TRUE(JointTeachingStorage::copyIntoTeacherTimetables(f.t.db, week).ok());
    // With no rows left, 乙 gets a row for each of the week's four periods, holding only 高一1's
    // Monday and Tuesday 数学 lessons.
    EXPECT_EQ(f.rows(u"SELECT 教师, 节序, 周一, 周二 FROM 教师课表 ORDER BY rowid"_s),
              (QStringList{u"乙|1|高一1.数学|高一1.数学"_s, u"乙|2||高一1.数学"_s, u"乙|3||"_s,
                           u"乙|4||"_s}));
}

} // namespace
