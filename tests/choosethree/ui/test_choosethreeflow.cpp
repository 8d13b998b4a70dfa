#include "choosethree/ui/choosethreewindow.h"
#include "choosethree/ui/exclusionframe.h"

#include "choosethree/choosethreedivision.h"

#include "yearwindowfixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A year as a clerk meets it, taken through every step of either window in order:
// each step reads what the one before it stored, so a text one writes and the next misreads
// shows up here and nowhere else.
class ChooseThreeFlowTest : public YearWindowFixture {
protected:
    ChooseThreeFlowTest()
    {
        state.startUp(t.folder());
        t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (5, 8, 4, 45)"_s);
        state.ClassCapacity = 45;
        state.CourseNames = QStringList{QString(), u"语文"_s, u"数学"_s, u"英语"_s, u"物理"_s, u"化学"_s,
                                        u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};
        // 设课表 offers every subject either window names.
        for (const QString& c : state.CourseNames.mid(1) + QStringList{u"信息"_s}) {
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u" TEXT"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + c + u"数 NUMERIC"_s);
        }
    }

    void students(const QString& choice, int n)
    {
        for (int i = 0; i < n; ++i) {
            ++m_students;
            t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信) VALUES (?, ?, ?)"_s,
                   {QVariant(QString::number(10000 + m_students)), QVariant(u"生"_s + QString::number(m_students)),
                    QVariant(choice)});
        }
    }
    void year(const QVector<std::pair<QString, int>>& groups)
    {
        for (const auto& [choice, n] : groups)
            students(choice, n);
    }
    // Every student has a home class among the class rows and a class for each chosen subject,
    // each of them a class row that offers that subject, and no class seats more students in a
    // subject than it holds seats.
    void expectEveryStudentPlaced(const char* run)
    {
        SCOPED_TRACE(run);
        QHash<QString, QString> offered;
        for (const ChoiceDivisionRow& r : division())
            offered.insert(r.numberText, r.offered);
        QStringList missing{u"ifnull(导师班, '') = ''"_s};
        QStringList fields{u"导师班"_s, u"选课回信"_s};
        for (const QString& subject : m_subjects) {
            missing << u"(instr(选课回信, '"_s + subject + u"') > 0 AND ifnull("_s + subject + u"班, '') = '')"_s;
            fields << u"ifnull("_s + subject + u"班, '')"_s;
        }
        EXPECT_EQ(t.column(u"SELECT 姓名 FROM 选课回信 WHERE "_s + missing.join(u" OR "_s)), QStringList());
        const QStringList placements = t.column(u"SELECT "_s + fields.join(u" || '|' || "_s) + u" FROM 选课回信"_s);
        const QStringList& subjects = m_subjects;
        for (const QString& p : placements) {
            const QStringList f = p.split(u'|');
            ASSERT_TRUE(offered.contains(f[0])) << p.toStdString();
            for (int s = 0; s < subjects.size(); ++s) {
                if (f[2 + s].isEmpty())
                    continue;
                EXPECT_TRUE(f[1].contains(subjects[s])) << "a class for an unchosen subject: " << p.toStdString();
                ASSERT_TRUE(offered.contains(f[2 + s])) << p.toStdString();
                EXPECT_TRUE(offered.value(f[2 + s]).contains(subjects[s])) << p.toStdString();
            }
        }
        // No class seats more students in a subject than it holds seats.
        QHash<QString, int> seated;
        for (const QString& p : placements) {
            const QStringList f = p.split(u'|');
            for (int s = 0; s < subjects.size(); ++s)
                if (!f[2 + s].isEmpty())
                    ++seated[f[2 + s] + subjects[s]];
        }
        for (const ChoiceDivisionRow& r : division())
            for (const QString& subject : subjects)
                EXPECT_LE(seated.value(r.numberText + subject), std::max(45, r.count.value_or(0)))
                    << r.numberText.toStdString() << subject.toStdString();
    }
    // Before 2.取整班 a row may hold more than a class.
    void expectInvariant(const char* step, int capacity = 45) const
    {
        EXPECT_EQ(ChooseThreeDivision::invariantFaults(division(), m_students, capacity), QStringList()) << step;
    }
    // The whole year in the window of `form`, every question answered Yes.
    void runYear(ChooseThreeForm form)
    {
        ChooseThreeWindow w(ctx, form);
        w.show();
        const ChooseThreeControls& k = w.controls();
        k.countCombinations->click();
        yes(1);
        k.initialise->click();
        expectInvariant("1.初始化", 0);
        k.wholeClasses->click();
        expectInvariant("2.取整班");
        k.oneKeyMerge->click();
        expectInvariant("一键配班");
        const QVector<ChoiceDivisionRow> afterMerges = division();
        const int merged = int(std::count_if(afterMerges.cbegin(), afterMerges.cend(),
                                             [](const ChoiceDivisionRow& r) { return r.isClass() && r.isMerged(); }));
        EXPECT_GT(merged, 0) << "the one-key run merged the small groups";
        finishByHand();
        expectInvariant("by hand");

        dialogs.clear();
        k.seatBalance->click();
        EXPECT_EQ(dialogs.texts(), QStringList()) << "统计学位余缺 takes the merged table as it stands";
        expectInvariant("统计学位余缺");
        for (const ChoiceDivisionRow& r : division()) {
            if (r.isMerged()) {
                EXPECT_EQ(r.offered.count(u'/'), 4) << r.composition.toStdString();
            }
        }

        // Seats lacking in a subject: a reinforcement class supplies them, and the clerk names it.
        const bool lacking = std::any_of(k.balanceBoxes.cbegin(), k.balanceBoxes.cend(),
                                         [](const QLineEdit* box) { return box->text().startsWith(u'-'); });
        ASSERT_TRUE(lacking) << "the fixture leaves 化学 and 生物 short";
        // A subject no seat text names keeps an empty box, which the add refuses: the clerk types 0.
        for (QLineEdit* box : k.balanceBoxes)
            if (box->text().trimmed().isEmpty())
                box->setText(u"0"_s);
        yes(1);
        k.reinforcement->click();
        EXPECT_EQ(t.column(u"SELECT COUNT(*) FROM 选课分班 WHERE 备注 = '加强班'"_s), QStringList{u"1"_s});
        finishByHand();
        expectInvariant("增删加强班");

        // Plan: the six-subject run asks whether to go on after each class it fills whole (eight with
        // this year), the seven-subject run asks nothing.
        yes(form == ChooseThreeForm::Six ? 8 : 0);
        QPushButton* plan = w.findChild<QPushButton*>(u"CmdNewPlan"_s);
        ASSERT_NE(plan, nullptr);
        plan->click();
        dialogs.clear();

        expectEveryStudentPlaced("规划刷新");

        // The exclusion conditions name classes, never bare numbers, and the boards' table holds them.
        w.findChild<QPushButton*>(u"Command8"_s)->click();
        auto* frame = qobject_cast<ExclusionFrame*>(k.exclusionFrame);
        ASSERT_NE(frame, nullptr);
        frame->generateButton()->click();
        ASSERT_FALSE(dialogs.messages().isEmpty());
        const QString done = form == ChooseThreeForm::Six ? u"操作过程完成！"_s : u"走班互斥条件已生成："_s;
        EXPECT_TRUE(dialogs.messages().last().startsWith(done)) << dialogs.texts().join(u'\n').toStdString();
        const QStringList pairs = t.column(u"SELECT 班级1 || '|' || 课程1 || '|' || 班级2 || '|' || 课程2 FROM 走班互斥"_s);
        EXPECT_FALSE(pairs.isEmpty());
        for (const QString& p : pairs) {
            const QStringList f = p.split(u'|');
            EXPECT_TRUE(f[0].startsWith(u"高一"_s) && f[2].startsWith(u"高一"_s)) << p.toStdString();
            EXPECT_NE(f[0] + f[1], f[2] + f[3]) << p.toStdString();
        }
        expectInvariant("生 成");

        // The older run over the same table places everyone again and rebuilds the conditions, named.
        QAction* older = w.findChild<QAction*>(u"Command6"_s);
        ASSERT_NE(older, nullptr);
        older->trigger();
        expectEveryStudentPlaced("规划刷新OLD");
        EXPECT_TRUE(dialogs.messages().last().startsWith(u"走班互斥条件已生成："_s)) << dialogs.texts().join(u'\n').toStdString();
        const QStringList rebuilt = t.column(u"SELECT 班级1 || '|' || 班级2 FROM 走班互斥"_s);
        EXPECT_FALSE(rebuilt.isEmpty());
        for (const QString& p : rebuilt)
            EXPECT_TRUE(p.startsWith(u"高一"_s) && p.section(u'|', 1).startsWith(u"高一"_s)) << p.toStdString();
        expectInvariant("规划刷新OLD");
    }

    int m_students = 0;
    QStringList m_subjects{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};
};

} // namespace

// The same year in both forms: in the seven-subject one 信息 takes the place of 地理 in three
// of the groups.
TEST_F(ChooseThreeFlowTest, SixSubjectsFromTheChoicesToTheExclusionConditions)
{
    year({{u"/物理/化学/生物/"_s, 100}, {u"/物理/化学/地理/"_s, 50}, {u"/历史/地理/政治/"_s, 70},
          {u"/物理/生物/地理/"_s, 30}, {u"/化学/生物/政治/"_s, 20}, {u"/物理/历史/地理/"_s, 14},
          {u"/生物/历史/政治/"_s, 12}, {u"/物理/化学/政治/"_s, 9}});
    runYear(ChooseThreeForm::Six);
}

TEST_F(ChooseThreeFlowTest, SevenSubjectsFromTheChoicesToTheExclusionConditions)
{
    m_subjects << u"信息"_s;
    year({{u"/物理/化学/生物/"_s, 100}, {u"/物理/化学/信息/"_s, 50}, {u"/历史/地理/政治/"_s, 70},
          {u"/物理/生物/信息/"_s, 30}, {u"/化学/生物/政治/"_s, 20}, {u"/历史/地理/信息/"_s, 14},
          {u"/生物/历史/政治/"_s, 12}, {u"/物理/化学/政治/"_s, 9}});
    runYear(ChooseThreeForm::Seven);
}
