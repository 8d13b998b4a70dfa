/*
 * Tests InvigilationLimits::parse and TeacherLimitModel, a model over 教师表's 监考限数 column built on
 * the test database and its notifier. They cover which typed answers become limits, a grouped
 * assign that writes several rows and announces once, edits that are refused with a signal and
 * store nothing, and an assign the database aborts, which changes no row.
 */
#include "invigilation/invigilationlimits.h"
#include "invigilationfixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(InvigilationLimits, AnswersAsTyped)
{
    struct Case {
        QString answer;
        std::optional<int> value;
    };
    // An empty or blank answer means 100. Only plain ASCII integers from 0 to 100, optionally
    // surrounded by spaces, pass. Leading zeros, full-width digits, exponents, fractions, units,
    // negatives and values over 100 give no value.
    const Case cases[] = {
        {u""_s, 100},  {u"   "_s, 100},          {u"0"_s, 0},          {u"100"_s, 100}, {u" 7 "_s, 7},
        {u"-1"_s, {}}, {u"101"_s, {}},          {u"2.5"_s, {}},       {u"abc"_s, {}},  {u"3次"_s, {}},
        {u"1e2"_s, {}}, {u"０"_s, {}},          {u"0010"_s, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvigilationLimits::parse(c.answer), c.value) << c.answer.toStdString();
}

TEST(InvigilationLimits, WrittenTogetherAndAnnounced)
{
    InvigilationFixture f;
    TeacherLimitModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    ASSERT_EQ(model.rowCount(), 6);
    QSignalSpy announced(&f.t.notifier, &ChangeNotifier::changed);
    // Rows 0 and 2 get 3 in one call. Read by rowid, only those two positions change, the model
    // shows the new value, and the notifier fires once for the whole call.
    ASSERT_TRUE(model.assign({0, 2}, 3).ok());
    EXPECT_EQ(f.t.column(u"select 监考限数 from 教师表 order by rowid"_s),
              (QStringList{u"3"_s, u"5"_s, u"3"_s, u"100"_s, u"1"_s, u"100"_s}));
    EXPECT_EQ(model.index(2, TeacherLimitModel::LimitColumn).data().toString(), u"3"_s);
    EXPECT_EQ(announced.size(), 1);
}

TEST(InvigilationLimits, AnEditThatIsNoLimitIsRefusedAndStoresNothing)
{
    InvigilationFixture f;
    TeacherLimitModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    QSignalSpy refused(&model, &TeacherLimitModel::refused);
    const QModelIndex limit = model.index(1, TeacherLimitModel::LimitColumn);
    // Each refused text leaves 王一凡's stored 5 and emits refused. The message counts rows from 1,
    // so row 1 appears as 第 2 行.
    for (const QString& typed : {u"abc"_s, u"2.5"_s, u"101"_s}) {
        EXPECT_FALSE(model.setData(limit, typed, Qt::EditRole));
        EXPECT_EQ(f.t.column(u"select 监考限数 from 教师表 where 教师名 = '王一凡'"_s), QStringList{u"5"_s});
    }
    EXPECT_EQ(refused.size(), 3);
    EXPECT_EQ(refused.first().first().toString(), u"第 2 行“监考限数”：输入值不合法！"_s);
    // An empty edit is accepted and stored as 100, the same as parse gives for an empty answer.
    EXPECT_TRUE(model.setData(limit, u""_s, Qt::EditRole));
    EXPECT_EQ(f.t.column(u"select 监考限数 from 教师表 where 教师名 = '王一凡'"_s), QStringList{u"100"_s});
    EXPECT_FALSE(model.setData(model.index(1, 0), u"改名"_s, Qt::EditRole)) << "only the limit is edited here";
}

TEST(InvigilationLimits, AFailedWriteLeavesEveryRow)
{
    InvigilationFixture f;
    // The trigger aborts any update of 李四's limit.
    f.t.exec(u"CREATE TRIGGER refuse BEFORE UPDATE OF 监考限数 ON 教师表 WHEN NEW.教师名 = '李四' "
             u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    TeacherLimitModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    // Rows 0 and 3 are assigned together and the write to 李四 aborts. The other teacher's value
    // stays empty, with coalesce showing NULL as '', so the rows are written all together or not
    // at all.
    EXPECT_FALSE(model.assign({0, 3}, 9).ok());
    EXPECT_EQ(f.t.column(u"select coalesce(监考限数, '') from 教师表 where 教师名 in ('王一', '李四') order by rowid"_s),
              (QStringList{u""_s, u"100"_s}));
}
