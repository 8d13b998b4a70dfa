#include "invigilation/invigilationnotice.h"
#include "sms/draftstore.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 高一 with two rooms and 25 exams (the last beyond column 20), 高二 with one room and one exam.
InvigilationPlan plan()
{
    QStringList courses{u"语文"_s, u"数学"_s};
    for (int k = 3; k <= 25; ++k)
        courses << u"科"_s + QString::number(k);
    InvigilationPlan p;
    p.grades << GradeTable(u"高一"_s, {u"高一1班"_s, u"高一2班"_s}, courses)
             << GradeTable(u"高二"_s, {u"高二1班"_s}, {u"语文"_s});
    GradeTable& one = p.grades[0];
    one.setText(4, 1, u"东楼101"_s);
    for (int c : {3, 4, 27}) {
        one.setText(1, c, u"2015/06/08"_s);
        one.setText(2, c, u"08:00"_s);
        one.setText(3, c, u"10:00"_s);
    }
    one.setText(4, 3, u"王一凡"_s);
    one.setText(5, 3, u"李四 王一"_s);
    one.setText(4, 27, u"王一"_s);
    GradeTable& two = p.grades[1];
    two.setText(1, 3, u"2015/06/09"_s);
    two.setText(2, 3, u"14:30"_s);
    two.setText(3, 3, u"16:30"_s);
    two.setText(4, 3, u"王一"_s);
    return p;
}

} // namespace

TEST(InvigilationNotice, WholeNamesEveryExamInOrder)
{
    const InvigilationPlan p = plan();
    struct Case {
        QString teacher;
        QString text;
    };
    const Case cases[] = {
        {u"王一"_s, u"王一老师请监考： 第2试室  高一2班 语文2015/06/08/08:00-10:00"
                    u"第1试室 东楼101 高一1班 科252015/06/08/08:00-10:00"
                    u"第1试室  高二1班 语文2015/06/09/14:30-16:30"_s},
        {u"王一凡"_s, u"王一凡老师请监考： 第1试室 东楼101 高一1班 语文2015/06/08/08:00-10:00"_s},
        {u"李四"_s, u"李四老师请监考： 第2试室  高一2班 语文2015/06/08/08:00-10:00"_s},
        {u"王"_s, QString()},
        {u"赵六"_s, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InvigilationNotice::text(p, c.teacher), c.text) << c.teacher.toStdString();
}

TEST(InvigilationNotice, OneNoticePerTeacherWhoInvigilatesAndAWarningWhenTooLong)
{
    const QVector<InvigilationNotice::Notice> notices =
        InvigilationNotice::notices(plan(), {u"赵六"_s, u"李四"_s, u"王一"_s});
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].teacher, u"李四"_s);
    EXPECT_EQ(notices[1].teacher, u"王一"_s);
    ASSERT_GT(notices[1].text.size(), InvigilationNotice::SmsLengthLimit);
    ASSERT_LE(notices[0].text.size(), InvigilationNotice::SmsLengthLimit);
    const QString warning = InvigilationNotice::lengthWarning(notices);
    EXPECT_TRUE(warning.contains(u"王一（"_s + QString::number(notices[1].text.size()) + u"字）"_s))
        << warning.toStdString();
    EXPECT_FALSE(warning.contains(u"李四"_s));
    EXPECT_TRUE(InvigilationNotice::lengthWarning({notices[0]}).isEmpty());
}

TEST(InvigilationNotice, DraftsOfABatchReplaceTheTitleOnlyOnceWritten)
{
    TestDb t;
    DraftStore store(t.sql(), &t.notifier);
    const QVector<InvigilationNotice::Notice> first{{u"王一"_s, u"王一老师请监考： A"_s}, {u"李四"_s, u"李四老师请监考： B"_s}};
    const QVector<InvigilationNotice::Notice> second{{u"王一"_s, u"王一老师请监考： C"_s}};
    const QString rows = u"select 类型 || '|' || 标题 || '|' || 收信人 || '|' || 内容 || '|' || coalesce(手机号, '-') "
                         u"from 草稿箱 order by rowid"_s;
    ASSERT_TRUE(InvigilationNotice::writeDrafts(store, first, u"期中"_s, {}).ok());
    ASSERT_TRUE(InvigilationNotice::writeDrafts(store, second, u"期中"_s, {}).ok()) << "kept";
    EXPECT_EQ(t.column(rows).size(), 3);

    QList<qint64> old;
    const Result<QList<Draft>> titled = store.rowsTitled(u"期中"_s);
    ASSERT_TRUE(titled.ok());
    for (const Draft& d : *titled)
        old << d.rowId;
    t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 草稿箱 WHEN NEW.内容 = 'bad' BEGIN SELECT RAISE(ABORT, 'no'); END"_s);
    EXPECT_FALSE(InvigilationNotice::writeDrafts(store, {{u"王一"_s, u"bad"_s}}, u"期中"_s, old).ok());
    EXPECT_EQ(t.column(rows).size(), 3) << "a failed batch leaves the old one";

    ASSERT_TRUE(InvigilationNotice::writeDrafts(store, second, u"期中"_s, old).ok());
    EXPECT_EQ(t.column(rows), QStringList{u"监考|期中|王一|王一老师请监考： C|-"_s});
}
