#include "sms/noticecomposer.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class NoticeComposerTest : public testing::Test {
protected:
    void SetUp() override
    {
        state.DaysPerWeek = 5;
        state.PeriodsPerDay = 8;
    }
    void teachers(const QStringList& names)
    {
        state.TeacherCount = static_cast<int>(names.size());
        state.TeacherNames = QStringList{QString()} + names;
    }
    QList<Draft> drafts(const QString& kind) const { return store.rowsOfKind(kind).value(); }

    TestDb t;
    SharedState state;
    DraftStorage store{t.db, &t.notifier};
    NoticeComposer composer{t.db, store};
};

// A teacher without a lesson yet (a timetable partly built) gets no blank draft: he is listed.
TEST_F(NoticeComposerTest, OneTimetableNoticePerTeacherWithLessonsUnderTheTitleAskedAfterReading)
{
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二) VALUES ('张三', 1, '初一3.数学', ''), ('张三', 2, '', '初一4.数学')"_s);
    teachers({u"张三"_s, u"李四"_s});
    int asked = 0;
    const auto outcome = composer.timetableNotices(state, [&] {
        ++asked;
        // The timetables are read and nothing is added before the title is known.
        EXPECT_TRUE(drafts(u"课表"_s).isEmpty());
        return u"第三周"_s;
    });
    ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(outcome->added, 1);
    EXPECT_EQ(outcome->withoutLessons, QStringList{u"李四"_s});
    EXPECT_TRUE(outcome->tooLong.isEmpty());
    const QList<Draft> rows = drafts(u"课表"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].recipient, u"张三"_s);
    EXPECT_EQ(rows[0].text, u"一1A二2B A=初一3.数学B=初一4.数学"_s);
    EXPECT_EQ(rows[0].title, u"第三周"_s);
    EXPECT_EQ(NoticeComposer::timetableSummary(*outcome),
              u"已添加 1 条课表短信。以下 1 名教师在教师课表中还没有课，没有为其生成课表短信（排课后可再次导入）："_s);

    // A second run adds a second draft and touches none of the first.
    ASSERT_TRUE(composer.timetableNotices(state, [] { return QString(); }).ok());
    ASSERT_EQ(drafts(u"课表"_s).size(), 2);
    EXPECT_EQ(drafts(u"课表"_s)[0].title, u"第三周"_s);
    EXPECT_EQ(drafts(u"课表"_s)[1].title, QString());
    EXPECT_EQ(NoticeComposer::timetableSummary({3, {}, {}}), u"已添加 3 条课表短信。"_s);
}

// Before any timetable was built (or with no teacher) there is nothing to tell: the run says the
// timetable is empty, asks for no title and adds no blank drafts.
TEST_F(NoticeComposerTest, AnEmptyTimetableIsRefusedAndAddsNothing)
{
    for (const bool withTeachers : {false, true}) {
        if (withTeachers) {
            teachers({u"张三"_s, u"李四"_s});
            // Rows of periods whose cells hold no lesson, as a cleared timetable leaves them.
            t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二) VALUES ('张三', 1, '', ' '), ('李四', 1, NULL, '')"_s);
        }
        int asked = 0;
        const auto outcome = composer.timetableNotices(state, [&] { return ++asked, QString(); });
        ASSERT_FALSE(outcome.ok()) << withTeachers;
        EXPECT_TRUE(outcome.error().contains(u"课表为空"_s)) << outcome.error().toStdString();
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(drafts(u"课表"_s).isEmpty());
    }
}

TEST_F(NoticeComposerTest, ANoticeTooLongForOneMessageIsNamed)
{
    for (int p = 1; p <= 8; ++p)
        t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二, 周三, 周四, 周五) VALUES ('张三', ?, ?, ?, ?, ?, ?)"_s,
               {p, QString(u"初一1.课"_s + QString::number(p)), QString(u"初一2.课"_s + QString::number(p)), u"初一3.数学"_s,
                u"初一3.数学"_s, u"初一3.数学"_s});
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一) VALUES ('李四', 1, '初一3.数学')"_s);
    teachers({u"张三"_s, u"李四"_s});
    const auto outcome = composer.timetableNotices(state, [] { return u"t"_s; });
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome->tooLong, QStringList{u"张三"_s});
    EXPECT_EQ(NoticeComposer::longWarning(outcome->tooLong),
              u"以下 1 条短信连同收信人姓名超过 70 个字，转批量发送时每条将分成几条短信发出：张三"_s);
}

TEST_F(NoticeComposerTest, OneSwapNoticePerCustomTimetable)
{
    t.runScript(u"sms/custom-timetables.sql"_s);
    const auto outcome = composer.swapNotices(state);
    ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
    const QList<Draft> rows = drafts(u"调课"_s);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(outcome->added, 3);
    // A name stored with a blank after it is the same timetable.
    EXPECT_EQ(rows[0].title, u"代课"_s);
    EXPECT_EQ(rows[0].text, u"二3A4B A=初二1.英语/初二2.英语B=初二1.英语"_s);
    EXPECT_EQ(rows[1].title, u"周三调课"_s);
    EXPECT_EQ(rows[1].text, u"三2A5B A=初一3.数学B=初一5.数学"_s);
    EXPECT_EQ(rows[2].title, u"班级换课"_s);
    EXPECT_EQ(rows[2].text, u" "_s);
    for (const Draft& d : rows) {
        EXPECT_TRUE(d.recipient.isNull());
        EXPECT_TRUE(d.phone.isNull());
    }
    EXPECT_TRUE(drafts(u"课表"_s).isEmpty());
}

// Nothing to import is said, not passed over in silence.
TEST_F(NoticeComposerTest, NoCustomTimetableAddsNothingAndSaysSo)
{
    const auto outcome = composer.swapNotices(state);
    ASSERT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.error().contains(u"自定课表中还没有课表"_s));
    EXPECT_TRUE(drafts(u"调课"_s).isEmpty());
}

} // namespace

namespace {

// Timetables that cannot be read give no drafts of blank notices: the run stops with the reason
// before asking for a title.
TEST_F(NoticeComposerTest, AnUnreadableTimetableAddsNothing)
{
    teachers({u"张三"_s});
    t.exec(u"DROP TABLE 教师课表"_s);
    int asked = 0;
    const auto outcome = composer.timetableNotices(state, [&] { return ++asked, QString(); });
    EXPECT_FALSE(outcome.ok());
    EXPECT_FALSE(outcome.error().isEmpty());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(drafts(u"课表"_s).isEmpty());
}

} // namespace
