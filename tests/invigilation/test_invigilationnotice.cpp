/*
 * Tests InvigilationNotice. text builds one teacher's message: a greeting, then for each room cell
 * holding his whole name, its room, address, class, subject, date and times, in grade order and
 * then exam order. notices keeps the teachers who get any text, and lengthWarning flags texts too
 * long for TerminalFrames, counting the name put in front. writeDrafts stores a batch under a
 * title in DraftStorage's 草稿箱, either beside earlier drafts or replacing the earlier 监考 drafts of
 * that title in one write.
 */
#include "invigilation/invigilationnotice.h"
#include "sms/draftstorage.h"
#include "sms/terminalframes.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// 高一 with two rooms and 25 exams (the last beyond column 20), 高二 with one room and one exam.
InvigilationPlan plan()
{
    // 语文, 数学 and 科3 to 科25 make 25 exams in columns 3 to 27. Only columns 3, 4 and 27 get times,
    // and 王一 in column 27 checks that the last exam is still read.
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
    // 王一's text joins his 高一 语文 room 2, which has no address and so shows two spaces, then 高一 科25
    // room 1 at 东楼101, then 高二 语文, with each part running straight on. 王 and 赵六 hold no whole name
    // in any cell and get an empty string.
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

TEST(InvigilationNotice, NamesOutsideTheRoomsAndExamsAreNotNoticed)
{
    InvigilationPlan p = plan();
    p.grades[0].setText(6, 3, u"赵六"_s);    // the blank row after the rooms
    p.grades[0].setText(4, 28, u"赵六"_s);   // a column without a subject
    // 高二 has one room, in row 4, and one exam, in column 3, so row 5 column 4 is outside on both
    // counts. 李四's text must equal the one from an unchanged plan.
    p.grades[1].setText(5, 4, u"李四"_s);
    EXPECT_EQ(InvigilationNotice::text(p, u"赵六"_s), QString());
    EXPECT_EQ(InvigilationNotice::text(p, u"李四"_s), InvigilationNotice::text(plan(), u"李四"_s));
}

TEST(InvigilationNotice, OneNoticePerTeacherWhoInvigilatesAndAWarningWhenTooLong)
{
    // 赵六 has no text and is left out; the others keep the order of the given names.
    const QVector<InvigilationNotice::Notice> notices =
        InvigilationNotice::notices(plan(), {u"赵六"_s, u"李四"_s, u"王一"_s});
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].teacher, u"李四"_s);
    EXPECT_EQ(notices[1].teacher, u"王一"_s);
    // 王一, with three exams, is over the limit and 李四, with one, is within it; these asserts make
    // the warning checks below meaningful.
    ASSERT_GT(notices[1].text.size(), TerminalFrames::UnicodeLimit);
    ASSERT_LE(notices[0].text.size(), TerminalFrames::UnicodeLimit);
    const QString warning = InvigilationNotice::lengthWarning(notices);
    // The warning names each teacher who is too long, with that text's length followed by 字.
    EXPECT_TRUE(warning.contains(u"王一（"_s + QString::number(notices[1].text.size()) + u"字）"_s))
        << warning.toStdString();
    EXPECT_FALSE(warning.contains(u"李四"_s));
    EXPECT_TRUE(InvigilationNotice::lengthWarning({notices[0]}).isEmpty());
}

TEST(InvigilationNotice, TheWarningCountsTheNameTheQueuePutsInFront)
{
    // The notice alone fits; with the two characters of 王一 in front, 69 do not.
    const auto notice = [](int length) {
        // leftJustified pads the greeting with 考 up to the requested total length.
        return InvigilationNotice::Notice{u"王一"_s, u"王一老师请监考："_s.leftJustified(length, u'考')};
    };
    EXPECT_TRUE(InvigilationNotice::lengthWarning({notice(68)}).isEmpty());
    EXPECT_TRUE(InvigilationNotice::lengthWarning({notice(69)}).contains(u"王一（69字）"_s));
}

TEST(InvigilationNotice, DraftsOfABatchReplaceTheTitleOnlyOnceWritten)
{
    TestDb t;
    DraftStorage store(t.db, &t.notifier);
    // Two batches under one title: two drafts, then one.
    const QVector<InvigilationNotice::Notice> first{{u"王一"_s, u"王一老师请监考： A"_s}, {u"李四"_s, u"李四老师请监考： B"_s}};
    const QVector<InvigilationNotice::Notice> second{{u"王一"_s, u"王一老师请监考： C"_s}};
    const QString rows = u"select 类型 || '|' || 标题 || '|' || 收信人 || '|' || 内容 || '|' || coalesce(手机号, '-') "
                         u"from 草稿箱 order by rowid"_s;
    ASSERT_TRUE(InvigilationNotice::writeDrafts(store, first, u"期中"_s, {}).ok());
    // With an empty fourth argument the second batch is written beside the first, giving three
    // rows.
    ASSERT_TRUE(InvigilationNotice::writeDrafts(store, second, u"期中"_s, {}).ok()) << "kept";
    EXPECT_EQ(t.column(rows).size(), 3);

    // titleTaken reports that 期中 already has drafts. Result keeps a read error apart from a plain
    // false.
    const Result<bool> titled = InvigilationNotice::titleTaken(store, u"期中"_s);
    ASSERT_TRUE(titled.ok());
    EXPECT_TRUE(*titled);
    // The trigger aborts inserting any draft whose content is "bad".
    t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 草稿箱 WHEN NEW.内容 = 'bad' BEGIN SELECT RAISE(ABORT, 'no'); END"_s);
    EXPECT_FALSE(InvigilationNotice::writeDrafts(store, {{u"王一"_s, u"bad"_s}}, u"期中"_s, true).ok());
    EXPECT_EQ(t.column(rows).size(), 3) << "a failed batch leaves the old one";

    // Replacing now succeeds. Only the second batch remains, with type 监考, the title, the
    // recipient, the text and no phone number (shown as '-' through coalesce).
    ASSERT_TRUE(InvigilationNotice::writeDrafts(store, second, u"期中"_s, true).ok());
    EXPECT_EQ(t.column(rows), QStringList{u"监考|期中|王一|王一老师请监考： C|-"_s});
}

TEST(InvigilationNotice, AReplacedBatchIsOneWriteAnnouncedOnceAndSparesOtherKinds)
{
    TestDb t;
    DraftStorage store(t.db, &t.notifier);
    const QString rows = u"select 类型 || '|' || 内容 from 草稿箱 order by rowid"_s;
    ASSERT_TRUE(InvigilationNotice::writeDrafts(store, {{u"王一"_s, u"A"_s}}, u"期中"_s, false).ok());
    // A 课表 draft with the same title and recipient, written directly, to show that replacement
    // spares other kinds.
    t.exec(u"insert into 草稿箱 (类型, 标题, 收信人, 内容) values ('课表', '期中', '王一', 'K')"_s);
    const QStringList before{u"监考|A"_s, u"课表|K"_s};

    // The old rows cannot go: the new ones must not stay beside them.
    t.exec(u"CREATE TRIGGER keep BEFORE DELETE ON 草稿箱 BEGIN SELECT RAISE(ABORT, 'no'); END"_s);
    // Deleting the old drafts aborts, so the whole call fails and B is not inserted either; the
    // table matches before.
    EXPECT_FALSE(InvigilationNotice::writeDrafts(store, {{u"王一"_s, u"B"_s}}, u"期中"_s, true).ok());
    EXPECT_EQ(t.column(rows), before);
    t.exec(u"DROP TRIGGER keep"_s);

    int announced = 0;
    QObject::connect(&t.notifier, &ChangeNotifier::changed, [&announced] { ++announced; });
    // With the trigger dropped, the replacing write removes only the 监考 drafts of this title,
    // keeps 课表's K first, appends B and C, and announces one change.
    ASSERT_TRUE(InvigilationNotice::writeDrafts(store, {{u"王一"_s, u"B"_s}, {u"李四"_s, u"C"_s}}, u"期中"_s, true).ok());
    EXPECT_EQ(t.column(rows), (QStringList{u"课表|K"_s, u"监考|B"_s, u"监考|C"_s}));
    EXPECT_EQ(announced, 1);
}
