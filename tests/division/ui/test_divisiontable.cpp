#include "core/stateloader.h"
#include "division/planstatesource.h"
#include "division/divisiontable.h"
#include "division/divisiontablemodel.h"

#include "divisiontablefixture.h"

using namespace Qt::StringLiterals;

namespace {

class DivisionTableTest : public DivisionFixture {
protected:
    // Changes one cell through the grid's model, as a typed or picked value arrives.
    bool edit(const QString& className, const QString& field, const QString& text)
    {
        DivisionTableModel model(
            t.db, state, [this](const QString& q) { return dialogs.askYesNo(q, QString()); }, nullptr, &t.notifier);
        QObject::connect(&model, &DivisionTableModel::editRefused, [this](const QString& m) { dialogs.message(m); });
        const int column = static_cast<int>(model.fields().indexOf(field));
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.text(r, 1).trimmed() + model.text(r, 2).trimmed() == className)
                return model.setData(model.index(r, column), text);
        ADD_FAILURE() << "no class " << className.toStdString();
        return false;
    }
    QString assignment(const QString& className, const QString& course)
    {
        return value(u"SELECT 教师 FROM 任课表 WHERE 班级名 = ? AND 课程 = ?"_s, {className, course});
    }
};

TEST_F(DivisionTableTest, TeacherChangeWithoutPlacedLessonsAsksNothing)
{
    EXPECT_TRUE(edit(u"高一2"_s, u"语文"_s, u"王五"_s));
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(cell(u"高一2"_s, u"语文"_s), u"王五"_s);
    EXPECT_EQ(assignment(u"高一2"_s, u"语文"_s), u"王五"_s);
    // Other classes' assignment of the same course stays.
    EXPECT_EQ(assignment(u"高一1"_s, u"语文"_s), u"张三"_s);
}

TEST_F(DivisionTableTest, NoKeepsTheOldTeacherAndEveryPlacedLesson)
{
    dialogs.answerNo();
    EXPECT_FALSE(edit(u"高一1"_s, u"语文"_s, u"王五"_s));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().first().text,
              u"班级课表和教师课表中已排有 高一1 的 语文 课，更改任课教师将删去这些已排的课节，现在更改吗？"_s);
    EXPECT_EQ(cell(u"高一1"_s, u"语文"_s), u"张三"_s);
    EXPECT_EQ(value(u"SELECT 周一 FROM 班级课表 WHERE 班级 = '高一1'"_s), u"语文"_s);
    EXPECT_EQ(value(u"SELECT 周一 FROM 教师课表 WHERE 教师 = '张三'"_s), u"高一1.语文"_s);
    EXPECT_EQ(assignment(u"高一1"_s, u"语文"_s), u"张三"_s);
}

TEST_F(DivisionTableTest, YesTakesTheCoursesLessonsOutAndPassesTheAssignmentOn)
{
    dialogs.answerYes();
    EXPECT_TRUE(edit(u"高一1"_s, u"语文"_s, u"王五"_s));
    EXPECT_EQ(cell(u"高一1"_s, u"语文"_s), u"王五"_s);
    const QString classRow = u"SELECT 周一 || '|' || 师一 || '|' || 周二 || '|' || 周三 || '|' || 师三 FROM 班级课表 WHERE 班级 = ?"_s;
    EXPECT_EQ(value(classRow, {u"高一1"_s}), u"||数学||"_s);
    EXPECT_EQ(value(u"SELECT 周一 || '|' || 周三 FROM 教师课表 WHERE 教师 = '张三'"_s), u"|"_s);
    // Another class's lessons of the same course and the other course's lessons stay.
    EXPECT_EQ(value(u"SELECT 周一 FROM 班级课表 WHERE 班级 = '高一11'"_s), u"语文"_s);
    EXPECT_EQ(value(u"SELECT 周二 FROM 教师课表 WHERE 教师 = '李四'"_s), u"高一1.数学"_s);
    EXPECT_EQ(assignment(u"高一1"_s, u"语文"_s), u"王五"_s);
}

TEST_F(DivisionTableTest, SecondChangeComparesWithTheValueBeforeIt)
{
    dialogs.answerYes();
    ASSERT_TRUE(edit(u"高一1"_s, u"语文"_s, u"王五"_s));
    // The assignment now names 王五 and must follow again.
    EXPECT_TRUE(edit(u"高一1"_s, u"语文"_s, u"孙八"_s));
    EXPECT_EQ(assignment(u"高一1"_s, u"语文"_s), u"孙八"_s);
}

TEST_F(DivisionTableTest, EmptiedCellDropsTheAssignmentRow)
{
    dialogs.answerYes();
    EXPECT_TRUE(edit(u"高一1"_s, u"数学"_s, u""_s));
    EXPECT_EQ(cell(u"高一1"_s, u"数学"_s), u""_s);
    EXPECT_EQ(assignment(u"高一1"_s, u"数学"_s), u"<none>"_s);
    EXPECT_EQ(assignment(u"高一11"_s, u"数学"_s), u"李四"_s);
    // 周六 lies beyond the five-day week and is not visited.
    EXPECT_EQ(value(u"SELECT 周二 || '|' || 周六 FROM 教师课表 WHERE 教师 = '李四'"_s), u"|高一1.数学"_s);
}

// With nobody to ask (a batch, no window) a teacher change never removes placed lessons, and a
// refusal reaches whoever listens instead of a dialog.
TEST_F(DivisionTableTest, WithoutAQuestionTheModelKeepsPlacedLessonsAndReportsRefusals)
{
    DivisionTableModel model(t.db, state, {});
    QStringList refused;
    QObject::connect(&model, &DivisionTableModel::editRefused, [&](const QString& m) { refused << m; });
    int row = -1;
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.text(r, 1).trimmed() + model.text(r, 2).trimmed() == u"高一1"_s)
            row = r;
    ASSERT_GE(row, 0);
    const auto column = [&](const QString& field) { return static_cast<int>(model.fields().indexOf(field)); };

    EXPECT_FALSE(model.setData(model.index(row, column(u"语文"_s)), u"王五"_s));
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(cell(u"高一1"_s, u"语文"_s), u"张三"_s);
    EXPECT_EQ(value(u"SELECT 周一 FROM 班级课表 WHERE 班级 = '高一1'"_s), u"语文"_s);

    EXPECT_FALSE(model.setData(model.index(row, column(u"语文数"_s)), u"五节"_s));
    EXPECT_EQ(refused, QStringList{u"第 1 行（高一1）“语文数”：节数“五节”不合要求：节数必须是不小于0的数字。"_s});
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(DivisionTableTest, ValuesAColumnCannotHoldAreRefused)
{
    struct Case { const char* field; const char* text; const char* message; };
    const Case cases[] = {
        {"语文", "欧阳明月子", "第 2 行（高一2）“语文”：任课教师名不能超过4个字。"},
        {"语文数", "五节", "第 2 行（高一2）“语文数”：节数“五节”不合要求：节数必须是不小于0的数字。"},
        {"数学数", "-2", "第 2 行（高一2）“数学数”：节数“-2”不合要求：节数必须是不小于0的数字。"},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        const QString field = QString::fromUtf8(c.field);
        const QString before = cell(u"高一2"_s, field);
        EXPECT_FALSE(edit(u"高一2"_s, field, QString::fromUtf8(c.text))) << c.field;
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.message)}) << c.field;
        EXPECT_EQ(cell(u"高一2"_s, field), before) << c.field;
    }
    // A number is stored as one; an emptied hours cell reads as nothing.
    EXPECT_TRUE(edit(u"高一2"_s, u"语文数"_s, u"7"_s));
    EXPECT_EQ(value(u"SELECT typeof(语文数) || 语文数 FROM 设课表 WHERE 班别 = '2'"_s), u"integer7"_s);
    EXPECT_TRUE(edit(u"高一2"_s, u"语文数"_s, u""_s));
    EXPECT_EQ(value(u"SELECT typeof(语文数) FROM 设课表 WHERE 班别 = '2'"_s), u"null"_s);
}

TEST_F(DivisionTableTest, NamesTypedIntoCellsFollowTheNameRule)
{
    struct Case { const char* field; QString text; QString says; };   // says empty: taken
    const Case cases[] = {
        {"班别", u"1.1"_s, u"班别“1.1”中含有“.”"_s},
        {"班别", u"1/2"_s, u"班别“1/2”中含有“/”"_s},
        {"班别", u"1+"_s, u"班别“1+”中含有“+”"_s},
        {"班别", u"1\a"_s, u"控制字符"_s},
        {"班别", u"１"_s, u"班别“１”中有全角的数字或字母"_s},
        {"班别", u"2\uFE0F"_s, u"班别“2□”中含有看不见的格式字符"_s},
        {"年级", u"初"_s, u"年级名“初”只有一个字"_s},
        {"班别", QString(10000, u'1'), u"超过3个字"_s},
        {"年级", u"高."_s, u"年级名“高.”中含有“.”"_s},
        {"年级", u"高一年"_s, u"年级名“高一年”超过2个字"_s},
        {"语文", u"张/李"_s, u"教师名“张/李”中含有“/”"_s},
        {"语文", u"王\n五"_s, u"控制字符"_s},
        {"语文", u"王\u200B霞"_s, u"教师名“王□霞”中含有看不见的格式字符"_s},
        {"班别", u"2\uFEFF"_s, u"班别“2□”中含有看不见的格式字符"_s},
        {"数学", u"张.三"_s, u"教师名“张.三”中含有“.”"_s},
        {"语文", QString(5000, u'张'), u"任课教师名不能超过4个字。"_s},
        {"语文", u"合计"_s, u"任课教师名“合计”是合计的字样"_s},
        {"班别", u"总计"_s, u"班别“总计”是合计的字样"_s},
        {"语文", u"𠮷𠮷𠮷𠮷"_s, {}},   // four characters as the clerk counts them
        {"班别", u"2𠮷"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        dialogs.clear();
        const QString field = QString::fromUtf8(c.field);
        const QString before = cell(u"高一2"_s, field);
        const qint64 key = keyOf(u"高一2"_s);
        const bool taken = edit(u"高一2"_s, field, c.text);
        if (c.says.isEmpty()) {
            EXPECT_TRUE(taken) << qPrintable(dialogs.messages().join(u'\n'));
            t.exec(u"UPDATE 设课表 SET "_s + field + u" = ? WHERE 编号 = ?"_s, {before, key});
            StateLoader::reloadClasses(PlanStateSource(t.db), state);
            continue;
        }
        EXPECT_FALSE(taken);
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages().first().contains(c.says)) << qPrintable(dialogs.messages().first());
        EXPECT_EQ(cell(u"高一2"_s, field), before);
    }
}

// Blanks at the ends of a typed grade, label or teacher go, as at every door: the cell stores
// the name it checked.
TEST_F(DivisionTableTest, TypedNamesAreStoredTrimmed)
{
    EXPECT_TRUE(edit(u"高一2"_s, u"班别"_s, u"\u30003\u00A0"_s));
    EXPECT_EQ(cell(u"高一3"_s, u"班别"_s), u"3"_s);
    EXPECT_TRUE(edit(u"高一3"_s, u"语文"_s, u"王霞\u3000"_s));
    EXPECT_EQ(cell(u"高一3"_s, u"语文"_s), u"王霞"_s);
}

// A teacher typed in a form the doors fold, into a cell that had a teacher, is the ordinary one in
// 设课表 and in 任课表 alike: one teacher, as 教师表 lists him.
TEST_F(DivisionTableTest, ATeacherTypedInAnotherFormIsStoredInItsFormInBothTables)
{
    const std::pair<QString, QString> cases[] = {
        {u"\uF9E1刚"_s, u"李刚"_s},           // compatibility ideograph of 李
        {u"Jose\u0301"_s, u"José"_s},         // the accent apart
        {u"\u2FBC明"_s, u"高明"_s},           // Kangxi radical ⾼
        {u"\U0001D400nna"_s, u"Anna"_s},      // mathematical 𝐀
        {u"张\u2EA0"_s, u"张民"_s},            // CJK radical ⺠
        {u"热\u0387古丽"_s, u"热·古丽"_s},     // Greek ano teleia
        {u" 王五\u3000"_s, u"王五"_s},
    };
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed.toStdString());
        dialogs.clear();
        EXPECT_TRUE(edit(u"高一2"_s, u"语文"_s, typed)) << qPrintable(dialogs.messages().join(u'\n'));
        EXPECT_EQ(cell(u"高一2"_s, u"语文"_s), stored);
        EXPECT_EQ(assignment(u"高一2"_s, u"语文"_s), stored);
        // Typed again in its other form, it is no change.
        EXPECT_TRUE(edit(u"高一2"_s, u"语文"_s, typed));
        EXPECT_EQ(assignment(u"高一2"_s, u"语文"_s), stored);
    }
}

// A refusal names the row, its class and the column: the grid's selection has moved on by then.
TEST_F(DivisionTableTest, ARefusalNamesTheRowAndTheColumn)
{
    EXPECT_FALSE(edit(u"高一2"_s, u"语文数"_s, u"五节"_s));
    EXPECT_EQ(dialogs.messages(), QStringList{u"第 2 行（高一2）“语文数”：节数“五节”不合要求：节数必须是不小于0的数字。"_s});
    dialogs.clear();
    EXPECT_FALSE(edit(u"高一11"_s, u"数学"_s, u"李-四"_s));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(u"第 3 行（高一11）“数学”：教师名“李-四”"_s)) << qPrintable(dialogs.messages().first());
}

// A grade or label typed so that two rows name one class is refused naming both rows, as the
// division workbook refuses a class given twice; the table stays as it was.
TEST_F(DivisionTableTest, AClassTypedAsAnotherRowsClassIsRefusedNamingBothRows)
{
    struct Case { const char* className; const char* field; QString text; QString says; };
    const Case cases[] = {
        {"高一1", "班别", u"11"_s, u"第 1 行改为班级“高一11”后，与第 3 行的班级相同"_s},
        {"高一1", "班别", u" 11　"_s, u"第 1 行改为班级“高一11”后，与第 3 行的班级相同"_s},
        {"高二1", "年级", u"高一"_s, u"第 4 行改为班级“高一1”后，与第 1 行的班级相同"_s},
    };
    const QStringList before = column(u"SELECT 年级 || '|' || 班别 FROM 设课表 ORDER BY rowid"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        dialogs.clear();
        EXPECT_FALSE(edit(QString::fromUtf8(c.className), QString::fromUtf8(c.field), c.text));
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages().first().contains(c.says)) << qPrintable(dialogs.messages().first());
    }
    EXPECT_EQ(column(u"SELECT 年级 || '|' || 班别 FROM 设课表 ORDER BY rowid"_s), before);
    // A class no other row names is written.
    EXPECT_TRUE(edit(u"高一1"_s, u"班别"_s, u"12"_s));
    EXPECT_EQ(cell(u"高一12"_s, u"语文"_s), u"张三"_s);
}

TEST_F(DivisionTableTest, RenamingAClassRebuildsTheClassList)
{
    EXPECT_TRUE(edit(u"高一2"_s, u"班别"_s, u"3"_s));
    EXPECT_EQ(state.ClassList, u"/高一1/高一3/高一11/高二1/"_s);
    EXPECT_EQ(state.ClassNames.value(2), u"高一3"_s);
}

} // namespace
