#include "conditionfixture.h"

#include "conditions/conditioneditor.h"
#include "core/changenotifier.h"
#include "platform/tables.h"
#include "platform/database.h"

#include "support/scripteddialogs.h"

using namespace Qt::StringLiterals;

namespace {

class ConditionEditorTest : public ConditionPlan {
protected:
    ConditionEditorTest() : editor(t.db, state) { EXPECT_TRUE(editor.open().ok()); }

    QStringList storedNames() const
    {
        QStringList names;
        // The rows are held here: a range over a member of a temporary would outlive it.
        const Result<RowSet> rows = selectRows(t.sql(), u"SELECT 条件名 FROM 条件 ORDER BY rowid"_s);
        for (const QVariantList& row : rows->rows)
            names << row[0].toString();
        return names;
    }
    // A course condition for 英语 over the first two classes, nothing placed to clash with it.
    ConditionDraft english(const QString& name) const
    {
        ConditionDraft d = draft(ConditionKind::Course, {u"高一1"_s, u"高一2"_s}, u"-1"_s, u"英语"_s);
        d.name = name;
        d.captions[0] = u"0"_s;
        d.captions[6] = u"2"_s;
        d.captions[19] = QString();
        return d;
    }

    // The mid-way question answered by the scripted dialogs, as the window answers it; the marks
    // handed with it are kept.
    ConditionEditor::ExcessQuestion asking()
    {
        return [this](const QString& question, const ConditionCheck::Outcome& marks) {
            markedWhenAsked = marks;
            return static_cast<Dialogs&>(dialogs).askYesNo(question);
        };
    }

    ScriptedDialogs dialogs;
    std::optional<ConditionCheck::Outcome> markedWhenAsked;
    ConditionEditor editor;
};

} // namespace

TEST_F(ConditionEditorTest, AddWritesAtOnceAndRefusesEmptyBlankAndDuplicateNames)
{
    const auto first = editor.add(english(u"  英语限  "_s), asking());
    EXPECT_EQ(first.newRow, 0);
    EXPECT_EQ(first.closeQuestion, u"英语限 条件已添加,注意新增条件只有在关闭本窗口之后再进行排课时才有效! 现在关闭本窗口吗? "_s);
    EXPECT_TRUE(dialogs.asked().isEmpty()) << "nothing broken, nothing asked";
    // Stored without waiting for the window to close: name trimmed, limits of the week only.
    const RowSet row = selectRows(t.sql(), u"SELECT 条件名, 类型, 课名, 范围, 条件值1, 条件值7, 条件值20, 条件值21, 条件值84 FROM 条件"_s).value();
    ASSERT_EQ(row.rows.size(), 1);
    EXPECT_EQ(row.rows[0], (QVariantList{u"英语限"_s, u"课程"_s, u"英语"_s, u"/高一1/高一2/"_s, 0.0, 2.0, 0.0, -1.0, -1.0}));

    struct Case { const char* name; const char* message; };
    const Case refusals[] = {{"", "条件名尚未编写！"}, {"   ", "条件名尚未编写！"}, {"英语限", "不能和已有的条件同名。"}};
    for (const Case& c : refusals) {
        const auto reply = editor.add(english(QString::fromUtf8(c.name)), asking());
        EXPECT_EQ(reply.message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(reply.newRow, -1);
        EXPECT_TRUE(reply.closeQuestion.isEmpty());
    }
    EXPECT_EQ(storedNames(), QStringList{u"英语限"_s});
}

TEST_F(ConditionEditorTest, AddAsksBeforeAddingAConditionTheTimetablesAlreadyBreak)
{
    ConditionDraft d = draft(ConditionKind::Course, {u"高一1"_s, u"高一2"_s, u"高一3"_s}, u"2"_s, u"数学"_s);
    d.name = u"数学限"_s;
    dialogs.answerNo();
    const auto stopped = editor.add(d, asking());
    // The cells the question speaks of are marked as it is put: Monday's first period, where all
    // three classes have 数学 against a limit of 2.
    ASSERT_TRUE(markedWhenAsked.has_value());
    EXPECT_TRUE(markedWhenAsked->cells[0].exceeded);
    EXPECT_EQ(markedWhenAsked->cells[0].tag, u"已排：/高一1/高一2/高一3/"_s);
    EXPECT_FALSE(markedWhenAsked->cells[1].exceeded);
    EXPECT_TRUE(stopped.marks->cells[0].exceeded);       // left red for the user to inspect
    EXPECT_TRUE(stopped.message.isEmpty());
    EXPECT_TRUE(dialogs.lastText().endsWith(u"继续添加新条件吗？(重要：若添加则须记住要自行修改已排方案里相应的班级课表)"_s));
    EXPECT_TRUE(storedNames().isEmpty());

    dialogs.answerYes();
    const auto added = editor.add(d, asking());
    EXPECT_FALSE(added.marks->cells[0].exceeded);        // colours reset once the user goes on
    EXPECT_EQ(added.marks->cells[0].tag, u"已排：/高一1/高一2/高一3/"_s);
    EXPECT_FALSE(added.closeQuestion.isEmpty());
    EXPECT_EQ(storedNames(), QStringList{u"数学限"_s});
}

TEST_F(ConditionEditorTest, ShowLoadsTheRowIntoTheEditorLists)
{
    t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1, 条件值2) VALUES ('会', '教师', '', '/张三/王五/', 0, 2)"_s);
    t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1) VALUES ('数', '其他', '数学', '/高一3/高一1/', NULL)"_s);
    ASSERT_TRUE(editor.model()->reload(ConditionStorage(t.db)).ok());
    const QStringList teachers{u"张三"_s, u"张"_s, u"李四"_s, u"王五"_s};

    EXPECT_EQ(editor.show(2, 0, editor.courseItems(), editor.classItems(), teachers).message,
              u"使条件表内高亮显示一行,才能进行回显!"_s);
    const auto meeting = editor.show(1, 0, editor.courseItems(), editor.classItems(), teachers);
    EXPECT_EQ(meeting.kind, ConditionKind::Teacher);
    EXPECT_EQ(meeting.range, (QVector<int>{0, 3}));      // "张" is only part of a listed name
    EXPECT_EQ(meeting.captions.mid(0, 3), (QStringList{u"0"_s, u"2"_s, u"-1"_s}));
    EXPECT_EQ(meeting.message,
              u"已将选取的名为 会  的条件内容回显到上方条件设置区。可供查看或修改，若对其内进行修改，则修改后须点击[保存]。对回显的条件可点击[回显后条件检查] 检验排课方案是否满足该排课条件。"_s);

    const auto course = editor.show(1, 1, editor.courseItems(), editor.classItems(), teachers);
    EXPECT_EQ(course.kind, ConditionKind::Course);       // an unknown kind reads as a course condition
    EXPECT_EQ(course.course, 1);
    EXPECT_EQ(course.range, (QVector<int>{0, 2}));       // list order
    EXPECT_EQ(course.captions[0], u"0"_s);                // a null limit is saved back as 0: it shows 0

    const auto none = editor.show(1, -1, editor.courseItems(), editor.classItems(), teachers);
    EXPECT_FALSE(none.loaded);
    EXPECT_EQ(none.captions, QStringList(editor.week().cells(), u"0"_s));   // cleared to what a save stores
    EXPECT_TRUE(none.message.startsWith(u"已将选取的名为   的条件"_s));
}

TEST_F(ConditionEditorTest, SaveRewritesTheRowAndRefusesWhatAddRefuses)
{
    editor.add(english(u"甲"_s), asking());
    editor.add(english(u"乙"_s), asking());
    dialogs.clear();

    struct Case { int highlighted; const char* name; const char* message; };
    const Case refusals[] = {{2, "乙2", "条件表内未选中一行条件。"}, {1, "  ", "条件名尚未编写！"},
                             {1, "甲", "不能和已有的条件同名。"}};
    for (const Case& c : refusals) {
        EXPECT_EQ(editor.save(c.highlighted, 1, english(QString::fromUtf8(c.name))), QString::fromUtf8(c.message));
    }

    ConditionDraft changed = draft(ConditionKind::Teacher, {u"李四"_s}, u"1"_s);
    changed.name = u"乙改"_s;
    EXPECT_EQ(editor.save(1, 1, changed), QString());
    const RowSet row = selectRows(t.sql(), u"SELECT 条件名, 类型, 课名, 范围, 条件值20 FROM 条件 ORDER BY rowid"_s).value();
    EXPECT_EQ(row.rows[1], (QVariantList{u"乙改"_s, u"教师"_s, QString(), u"/李四/"_s, 1.0}));
    EXPECT_EQ(editor.save(1, 1, changed), QString());   // its own name is no duplicate
    EXPECT_EQ(storedNames(), (QStringList{u"甲"_s, u"乙改"_s}));
}

// A condition gone from 条件 under the editor (another window deleted it, a clear emptied the
// table) is never saved in silence: what the clerk has above is stored as a new condition, and
// the message names the one gone and the one stored.
TEST_F(ConditionEditorTest, ASaveOfAConditionStoredNoMoreStoresItAsNewAndSaysSo)
{
    struct Case {
        const char* how;
        bool heard;        // the editor followed the delete
        int highlighted;   // what the window then hands the save
        int row;
    };
    const Case cases[] = {{"deleted unheard: the stale row still highlighted", false, 1, 1},
                          {"deleted and heard: the list read again, nothing highlighted", true, 0, -1}};
    const DataChange conditions{{Tables::Conditions}, {}, {}, nullptr};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        t.exec(u"DELETE FROM 条件"_s);
        editor.follow(conditions);
        editor.add(english(u"甲"_s), asking());
        editor.add(english(u"乙"_s), asking());
        ASSERT_TRUE(editor.show(1, 1, editor.courseItems(), editor.classItems(), editor.teacherItems()).loaded);
        t.exec(u"DELETE FROM 条件 WHERE 条件名 = '乙'"_s);
        if (c.heard) {
            const ConditionEditor::FollowReply reply = editor.follow(conditions);
            EXPECT_TRUE(reply.conditions);
            EXPECT_EQ(reply.shownRow, -1);
        }
        EXPECT_EQ(editor.save(c.highlighted, c.row, english(u"乙改"_s)),
                  u"条件表内已没有条件“乙”（已被删除或清空），已将上方的条件作为新条件“乙改”保存。"_s);
        EXPECT_EQ(storedNames(), (QStringList{u"甲"_s, u"乙改"_s}));
    }
}

// Another window deleted a row before the one shown: the list read again finds the shown
// condition where it now is, and the save rewrites it there.
TEST_F(ConditionEditorTest, TheShownConditionIsFoundWhereTheListNowHasIt)
{
    editor.add(english(u"甲"_s), asking());
    editor.add(english(u"乙"_s), asking());
    ASSERT_TRUE(editor.show(1, 1, editor.courseItems(), editor.classItems(), editor.teacherItems()).loaded);
    t.exec(u"DELETE FROM 条件 WHERE 条件名 = '甲'"_s);
    const ConditionEditor::FollowReply reply = editor.follow(DataChange{{Tables::Conditions}, {}, {}, nullptr});
    EXPECT_EQ(reply.shownRow, 0);
    EXPECT_EQ(editor.save(1, reply.shownRow, english(u"乙改"_s)), QString());
    EXPECT_EQ(storedNames(), QStringList{u"乙改"_s});
}

TEST_F(ConditionEditorTest, DeleteRemovesTheHighlightedRows)
{
    for (const QString& name : {u"甲"_s, u"乙"_s, u"丙"_s}) {
        editor.add(english(name), asking());
    }
    EXPECT_EQ(editor.remove({}), QString());
    EXPECT_EQ(storedNames().size(), 3);
    EXPECT_EQ(editor.remove({0, 2}), QString());
    EXPECT_EQ(storedNames(), QStringList{u"乙"_s});
    EXPECT_EQ(editor.model()->rowCount(), 1);
}

TEST(ConditionEditorStep, StepsStopBeforeTheFirstAndPastTheLastRow)
{
    struct Case { int current, count, delta, next; };
    const Case cases[] = {{0, 3, -1, -1}, {-1, 3, -1, -1}, {-1, 3, 1, 0}, {2, 3, 1, 3}, {3, 3, 1, 3}, {0, 0, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ConditionEditor::stepRow(c.current, c.count, c.delta), c.next);
}

TEST_F(ConditionPlan, OpeningNamesANamelessFirstRowOnly)
{
    t.exec(u"INSERT INTO 条件 (类型, 课名, 范围) VALUES ('教师', '', '/张三/')"_s);
    t.exec(u"INSERT INTO 条件 (类型, 课名, 范围) VALUES ('教师', '', '/李四/')"_s);
    ConditionEditor editor(t.db, state);
    ASSERT_TRUE(editor.open().ok());
    const RowSet rows = selectRows(t.sql(), u"SELECT 条件名 FROM 条件 ORDER BY rowid"_s).value();
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(rows.rows[0][0], QVariant(u"第一个条件"_s));
    EXPECT_TRUE(rows.rows[1][0].isNull());
    EXPECT_EQ(editor.model()->rows().first().name, QVariant(u"第一个条件"_s));
}

TEST_F(ConditionEditorTest, NamesTheTextFileCannotCarryAreRefusedAtAddAndSave)
{
    const QString refusal = u"条件名不能含有“*”、换行或回车，请修改。"_s;
    for (const QString& name : {u"英语*限"_s, u"*"_s, u"英语\n限"_s, u"英语\r限"_s, u"限\r\n"_s}) {
        dialogs.clear();
        const auto reply = editor.add(english(name), asking());
        EXPECT_EQ(reply.message, refusal) << name.toStdString();
        EXPECT_EQ(reply.newRow, -1);
        EXPECT_TRUE(dialogs.asked().isEmpty()) << name.toStdString();
    }
    EXPECT_TRUE(storedNames().isEmpty());

    ASSERT_EQ(editor.add(english(u"甲"_s), asking()).newRow, 0);
    for (const QString& name : {u"甲*"_s, u"甲\n乙"_s}) {
        EXPECT_EQ(editor.save(1, 0, english(name)), refusal) << name.toStdString();
    }
    EXPECT_EQ(storedNames(), QStringList{u"甲"_s});
}

// The class list the ranges are picked from reads in the order people count, whatever order the
// division keeps.
TEST_F(ConditionEditorTest, ClassesAreListedInCountingOrder)
{
    state.ClassNames = {QString(), u"高二2"_s, u"高二10"_s, u"高二1"_s, u"高一3"_s};
    state.ClassCount = 4;
    ConditionEditor reopened(t.db, state);
    ASSERT_TRUE(reopened.open().ok());
    EXPECT_EQ(reopened.classItems(), (QStringList{u"高一3"_s, u"高二1"_s, u"高二2"_s, u"高二10"_s}));
}

// Another window deletes a class and a teacher and renames another while the editor is open, and
// its notice has not reached the editor yet: 新增 and 保存 read what is stored now and refuse a
// range naming what the plan no longer has; a name the clerk added by hand is his to keep.
TEST_F(ConditionEditorTest, AddAndSaveRefuseARangeNamingWhatThePlanNoLongerHas)
{
    state.ClassNames = {QString(), u"高一1"_s, u"高一2"_s};   // 高一3 deleted in 分工表
    state.ClassCount = 2;
    t.exec(u"DELETE FROM 教师表 WHERE 教师名 = '李四'"_s);
    t.exec(u"UPDATE 教师表 SET 教师名 = '王五X' WHERE 教师名 = '王五'"_s);
    struct Case {
        const char* what;
        ConditionKind kind;
        QStringList range;
        QString refusal;   // empty: added
    };
    const Case cases[] = {
        {"deleted class", ConditionKind::Course, {u"高一1"_s, u"高一3"_s},
         u"班级 高一3 已不在分工表中（其他窗口已删除或改名），条件没有保存。请在范围列表中重新选择后再操作。"_s},
        {"deleted and renamed teachers", ConditionKind::Teacher, {u"王五"_s, u"张三"_s, u"李四"_s},
         u"教师 王五、李四 已不在教师表中（其他窗口已删除或改名），条件没有保存。请在范围列表中重新选择后再操作。"_s},
        {"renamed teacher under his new name, one added by hand", ConditionKind::Teacher, {u"王五X"_s, u"赵六"_s}, {}},
        {"classes still there", ConditionKind::Course, {u"高一1"_s, u"高一2"_s}, {}},
    };
    int added = 0;
    for (const Case& c : cases) {
        ConditionDraft d = draft(c.kind, c.range, u"-1"_s, c.kind == ConditionKind::Course ? std::optional(u"英语"_s) : std::nullopt);
        d.name = QString::fromUtf8(c.what);
        const auto reply = editor.add(d, asking());
        EXPECT_EQ(reply.message, c.refusal) << c.what;
        added += c.refusal.isEmpty();
        EXPECT_EQ(storedNames().size(), added) << c.what;
    }
    // 保存 over a stored row refuses alike and leaves the row as it was.
    ConditionDraft d = draft(ConditionKind::Teacher, {u"李四"_s}, u"0"_s);
    d.name = u"renamed teacher under his new name, one added by hand"_s;
    EXPECT_EQ(editor.save(1, 0, d), u"教师 李四 已不在教师表中（其他窗口已删除或改名），条件没有保存。请在范围列表中重新选择后再操作。"_s);
    EXPECT_EQ(selectRows(t.sql(), u"SELECT 范围 FROM 条件 ORDER BY rowid"_s)->rows.first().first().toString(),
              u"/王五X/赵六/"_s);
}

// The editor follows the tables it shows: the lists and the timetables its checks count are
// read again when another window's write is announced.
TEST_F(ConditionEditorTest, FollowsTheListsAndTheTimetablesAsAnnounced)
{
    ConditionDraft zhang = draft(ConditionKind::Teacher, {u"张三"_s}, u"-1"_s);
    zhang.captions[0] = u"0"_s;   // Monday period 1, where 张三 teaches 高一1 数学
    ASSERT_TRUE(editor.check(zhang, ConditionCheck::Mode::BeforeAdd).marks->exceeded);

    t.exec(u"DELETE FROM 教师课表 WHERE 教师 = '张三'"_s);
    t.exec(u"UPDATE 教师表 SET 教师名 = '王五X' WHERE 教师名 = '王五'"_s);
    state.ClassNames = {QString(), u"高一1"_s, u"高一3"_s};
    state.ClassCount = 2;
    const auto reply = editor.follow(DataChange{{Tables::TeacherTimetable, Tables::Teachers, Tables::Division}, {}, {}, nullptr});
    EXPECT_TRUE(reply.failure.isEmpty()) << reply.failure.toStdString();
    EXPECT_TRUE(reply.classes);
    EXPECT_TRUE(reply.teachers);
    EXPECT_FALSE(reply.week);
    EXPECT_EQ(editor.classItems(), (QStringList{u"高一1"_s, u"高一3"_s}));
    EXPECT_TRUE(editor.teacherItems().contains(u"王五X"_s));
    EXPECT_FALSE(editor.teacherItems().contains(u"王五"_s));
    EXPECT_TRUE(editor.offered(u"王五"_s)) << "offered once, so a save naming him is refused";
    EXPECT_FALSE(editor.check(zhang, ConditionCheck::Mode::BeforeAdd).marks->exceeded);
}

// A plan replaced whole (一键清空's fresh file, 一键恢复) is a connection of its own: an editor
// kept open across it stores its next condition in the plan open now, not in the connection
// closed under it.
TEST_F(ConditionEditorTest, AddsToThePlanOpenNowAfterItsFileIsOpenedAgain)
{
    const QString path = t.db.path();
    t.db.close();
    ASSERT_TRUE(t.db.open(path).ok());

    const auto added = editor.add(english(u"英语限"_s), asking());
    EXPECT_EQ(added.message, QString());
    EXPECT_EQ(added.newRow, 0);
    EXPECT_EQ(storedNames(), QStringList{u"英语限"_s});
}
