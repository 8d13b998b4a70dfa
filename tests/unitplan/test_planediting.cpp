/*
 * Tests editing of the unit plan. The `PlanEditing` helpers cover count text, row moves, typed
 * sort orders, deleting units with their timetables, clearing a column, finding students and
 * exporting lists. `PlanTableModel` covers sorting, exchanging rows and the checks `setData`
 * applies to teacher, place, student-list and count cells. Each test builds its data through
 * `UnitPlanFixture`, acts through the helpers or the model, then reads stored rows back and counts
 * change notices with `Heard`. Refused edits arrive through the model's `writeFailed` signal,
 * which the tests collect into a list.
 */
#include "unitplan/planediting.h"

#include "choicetables/unitplanstorage.h"
#include "platform/tables.h"
#include "platform/textfile.h"
#include "unitplan/plantablemodel.h"

#include "choicetables/heard.h"
#include "unitplan/unitplanfixture.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The main plan fields of each stored row in key order, one string per row as `storedRows` renders
// them, with `~` for null.
QStringList planRows(const TestDb& t)
{
    return storedRows(t, u"SELECT 编号, 年级, 单元名称, 学生数, 上课地点 FROM 分层计划 ORDER BY 编号"_s);
}

// A field's text in the order the model shows its rows, which after a sort differs from key order.
QStringList shownColumn(const PlanTableModel& model, const QString& field)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.text(r, field);
    return out;
}

} // namespace

TEST(PlanEditing, CountsAreWrittenWithTheBlankOfTheSign)
{
    // A blank stands where a minus sign would, so ` 55` and `-3` take the same width;
    // `deleteQuestion(2)` therefore shows two blanks before the 2.
    EXPECT_EQ(PlanEditing::numberText(55), u" 55"_s);
    EXPECT_EQ(PlanEditing::numberText(0), u" 0"_s);
    EXPECT_EQ(PlanEditing::numberText(-3), u"-3"_s);
    EXPECT_EQ(PlanEditing::studentsCaption(190), u"学生数： 190"_s);
    EXPECT_EQ(PlanEditing::deleteQuestion(2),
              u"确认要删除所选的  2 行吗?(该操作会同步地删除当前相关联的单元课表内容，请慎重！)"_s);
}

TEST(PlanEditing, ARowMovesOnlyWhereItHasANeighbour)
{
    using PlanEditing::Direction;
    struct Case {
        int current, rows;
        Direction direction;
        int expected;
    };
    // `neighbourOf` returns the adjacent row, or -1 when nothing is selected (-1) or the move
    // leaves 0..rows-1: row 2 of 3 moving down would reach 3, so -1.
    const Case cases[]{{0, 3, Direction::Up, -1},  {0, 3, Direction::Down, 1}, {2, 3, Direction::Down, -1},
                       {2, 3, Direction::Up, 1},   {-1, 3, Direction::Up, -1}, {0, 1, Direction::Down, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(PlanEditing::neighbourOf(c.current, c.rows, c.direction), c.expected) << c.current << '/' << c.rows;
}

TEST(PlanEditing, ATypedOrderIsAcceptedOnlyAsPlanFields)
{
    const QStringList fields = PlanLayout::fields();
    // Accepted orders are normalised: blanks around commas dropped, `desc` upper-cased, and `ASC`
    // dropped as the default.
    const std::pair<QString, QString> accepted[]{{u"走一, 年级 DESC"_s, u"走一,年级 DESC"_s},
                                                 {u"年级,班别"_s, u"年级,班别"_s},
                                                 {u"学生数 desc"_s, u"学生数 DESC"_s},
                                                 {u" 班别 ASC "_s, u"班别"_s}};
    for (const auto& [typed, order] : accepted) {
        const Result<QString> r = PlanEditing::typedOrder(typed, fields);
        ASSERT_TRUE(r.ok()) << typed.toStdString();
        EXPECT_EQ(r.value(), order);
    }
    // Refused: a semicolon, a full-width comma, a trailing comma, the unknown field `班号`, a second
    // word after `DESC`, and `rowid`.
    for (const QString& typed : {u"年级; drop table x"_s, u"年级，班别"_s, u"年级,"_s, u"班号"_s, u"年级 DESC 班别"_s,
                                 u"rowid"_s, u"年级 DESC; DELETE FROM 分层计划"_s}) {
        const Result<QString> r = PlanEditing::typedOrder(typed, fields);
        EXPECT_FALSE(r.ok()) << typed.toStdString();
        EXPECT_TRUE(r.error().contains(u"计划表未改变顺序"_s));
    }
}

TEST(PlanEditing, DeletingUnitsTakesOnlyTheTimetablesNoRemainingUnitCarries)
{
    UnitPlanFixture f;
    // `firstOf1` and `secondOf2` are both named `物走5`, one in each grade, sharing one timetable
    // name.
    const qint64 firstOf1 = f.addMovingUnit(u"高一"_s, u"5"_s, u"物走"_s, 20);
    const qint64 secondOf2 = f.addMovingUnit(u"高二"_s, u"5"_s, u"物走"_s, 12);
    const qint64 chemistry = f.addMovingUnit(u"高二"_s, u"3"_s, u"化走"_s, 8);
    const qint64 unnamed = f.addUnit({{u"年级"_s, u"高二"_s}, {u"单元名称"_s, u"  "_s}});
    f.addUnitTimetable(u"物走5"_s, 8);
    f.addUnitTimetable(u"化走3"_s, 8);
    // Two timetable rows with an empty name; `timetableNames` shows them as `:2`.
    f.addUnitTimetable(QString(u""_s), 2);
    const auto timetableNames = [&] {
        return f.t.column(u"SELECT 名称 || ':' || COUNT(*) FROM 单元课表 GROUP BY 名称 ORDER BY 名称"_s);
    };

    Heard heard(f.t);
    // 高一 keeps a 物走5: its timetable stays while any unit carries the name.
    ASSERT_TRUE(PlanEditing::deleteUnits(f.t.db, &f.t.notifier, {secondOf2}, &f).ok());
    EXPECT_EQ(f.t.column(u"SELECT 编号 FROM 分层计划 ORDER BY 编号"_s),
              (QStringList{QString::number(firstOf1), QString::number(chemistry), QString::number(unnamed)}));
    EXPECT_EQ(timetableNames(), (QStringList{u":2"_s, u"化走3:8"_s, u"物走5:8"_s}));

    // A unit without a name never takes the unnamed timetables with it.
    ASSERT_TRUE(PlanEditing::deleteUnits(f.t.db, &f.t.notifier, {unnamed}, &f).ok());
    EXPECT_EQ(timetableNames(), (QStringList{u":2"_s, u"化走3:8"_s, u"物走5:8"_s}));

    // With these two gone, no unit carries `物走5` or `化走3`, so both timetables go; the unnamed rows
    // stay.
    ASSERT_TRUE(PlanEditing::deleteUnits(f.t.db, &f.t.notifier, {chemistry, firstOf1}, &f).ok());
    EXPECT_TRUE(f.t.column(u"SELECT 编号 FROM 分层计划"_s).isEmpty());
    EXPECT_EQ(timetableNames(), QStringList{u":2"_s});

    // One notice per `deleteUnits` call; the last names both tables and the origin passed in.
    ASSERT_EQ(heard.notices().size(), 3);
    const DataChange last = heard.notices().last();
    EXPECT_TRUE(last.touches(Tables::UnitPlan));
    EXPECT_TRUE(last.touches(Tables::UnitTimetable));
    EXPECT_EQ(last.origin, &f);
}

TEST(PlanEditing, AFailedDeletionLeavesThePlanAsItWas)
{
    UnitPlanFixture f;
    const qint64 unit = f.addMovingUnit(u"高二"_s, u"5"_s, u"物走"_s, 12);
    const QStringList before = planRows(f.t);
    // Dropping the timetable table makes deletion fail after the plan could have changed;
    // unchanged plan rows and no notice show the whole step is undone.
    f.t.exec(u"DROP TABLE 单元课表"_s);
    Heard heard(f.t);
    EXPECT_FALSE(PlanEditing::deleteUnits(f.t.db, &f.t.notifier, {unit}, &f).ok());
    EXPECT_EQ(planRows(f.t), before);
    EXPECT_TRUE(heard.notices().isEmpty());
}

TEST(PlanEditing, EmptyingAColumnClearsEveryRowButNeverTheKey)
{
    UnitPlanFixture f;
    f.addUnit({{u"年级"_s, u"高二"_s}, {u"上课地点"_s, u"高二5"_s}});
    f.addUnit({{u"年级"_s, u"高二"_s}, {u"上课地点"_s, u"高二6"_s}});
    Heard heard(f.t);
    ASSERT_TRUE(PlanEditing::clearColumn(f.t.db, &f.t.notifier, u"上课地点"_s, &f).ok());
    // `column` renders null as `<null>`; both rows are cleared by one write and one notice.
    EXPECT_EQ(f.t.column(u"SELECT 上课地点 FROM 分层计划"_s), (QStringList{u"<null>"_s, u"<null>"_s}));
    EXPECT_EQ(heard.notices().size(), 1);
    // The key, `rowid` and the unknown `班号` are refused with no change and no further notice.
    for (const QString& field : {u"编号"_s, u"rowid"_s, u"班号"_s}) {
        EXPECT_FALSE(PlanEditing::clearColumn(f.t.db, &f.t.notifier, field, &f).ok()) << field.toStdString();
    }
    EXPECT_EQ(f.t.column(u"SELECT 编号 FROM 分层计划 ORDER BY 编号"_s), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(heard.notices().size(), 1);
}

TEST(PlanEditing, TheTotalIsWideAndZeroForAnEmptyPlan)
{
    UnitPlanFixture f;
    const UnitPlanStorage plan(f.t.db);
    EXPECT_EQ(plan.studentTotal().value(), 0);
    f.addUnit({{u"年级"_s, u"高二"_s}});
    // A row with a null `学生数` adds nothing to the total.
    EXPECT_EQ(plan.studentTotal().value(), 0) << "a plan without counts";
    f.addMovingUnit(u"高二"_s, u"1"_s, u"物走"_s, 150);
    f.addMovingUnit(u"高二"_s, u"2"_s, u"化走"_s, 40);
    EXPECT_EQ(plan.studentTotal().value(), 190);
    f.addMovingUnit(u"高三"_s, u"1"_s, u"物走"_s, 40000);
    EXPECT_EQ(plan.studentTotal().value(), 40190) << "beyond a 16-bit total";
}

TEST(PlanTableModel, ExchangedRowsKeepTheirKeysAndNullsAndStayInPlace)
{
    UnitPlanFixture f;
    f.addUnit({{u"年级"_s, u"高二"_s}, {u"单元名称"_s, u"物走5"_s}, {u"学生数"_s, 12}, {u"业物人数"_s, 5}});
    f.addUnit({{u"年级"_s, u"高一"_s}, {u"单元名称"_s, u"化走3"_s}});
    PlanTableModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    // Grades sort as the clerk's Chinese collation has them: 高二 (er) before 高一 (yi).
    ASSERT_TRUE(model.sortBy(u"年级"_s).ok());
    ASSERT_EQ(shownColumn(model, u"单元名称"_s), (QStringList{u"物走5"_s, u"化走3"_s}));

    Heard heard(f.t);
    // The two stored rows swap their fields while `编号` stays with its row; nulls move as nulls,
    // shown as `~` below.
    ASSERT_TRUE(model.exchangeRows(0, 1, PlanLayout::Grade).ok());
    EXPECT_EQ(shownColumn(model, u"单元名称"_s), (QStringList{u"化走3"_s, u"物走5"_s})) << "no re-sort after a move";
    EXPECT_EQ(storedRows(f.t, u"SELECT 编号, 年级, 单元名称, 学生数, 业物人数, 上课地点 FROM 分层计划 ORDER BY 编号"_s),
              (QStringList{u"1|高一|化走3|~|~|~"_s, u"2|高二|物走5|12|5|~"_s}));
    // Display row 0 now shows key 1, which holds the moved `化走3` content.
    EXPECT_EQ(model.rowId(0), 1) << "each row keeps its key";
    EXPECT_EQ(heard.notices().size(), 1);
}

TEST(PlanTableModel, SortsCompareNumbersAsNumbersAndHonourDescending)
{
    UnitPlanFixture f;
    f.addMovingUnit(u"高一"_s, u"1"_s, u"物走"_s, 9);
    f.addMovingUnit(u"高二"_s, u"2"_s, u"化走"_s, 10);
    f.addMovingUnit(u"高一"_s, u"3"_s, u"生走"_s, 45);
    f.addUnit({{u"年级"_s, u"高一"_s}, {u"单元名称"_s, u"空"_s}});
    PlanTableModel model(f.t.db, &f.t.notifier);
    // The null count sorts first, and numbers compare as numbers, so 9 comes before 10 and 45.
    ASSERT_TRUE(model.sortBy(u"学生数"_s).ok());
    EXPECT_EQ(shownColumn(model, u"单元名称"_s), (QStringList{u"空"_s, u"物走1"_s, u"化走2"_s, u"生走3"_s}));
    // `高一` rows come first under `DESC`, ordered 45, 9, null by count; then the single `高二` row.
    ASSERT_TRUE(model.sortBy(u"年级 DESC,学生数 DESC"_s).ok());
    EXPECT_EQ(shownColumn(model, u"单元名称"_s), (QStringList{u"生走3"_s, u"物走1"_s, u"空"_s, u"化走2"_s}));
    // With the order cleared, a reload shows rows in key order again.
    model.clearOrder();
    ASSERT_TRUE(model.reload().ok());
    EXPECT_EQ(shownColumn(model, u"单元名称"_s), (QStringList{u"物走1"_s, u"化走2"_s, u"生走3"_s, u"空"_s}));
}

// 授课教师 takes a teacher as the division grid takes him, and 上课地点 (and each 业X地点) a
// place, a class or a room of its own: what shows nothing, letters drawn as another's, enclosed, superscript or full-width forms,
// a dash and a total's word are refused naming the character; the room planning's host marks and
// the pre-fill's grade alone are taken.
TEST(PlanTableModel, TeachersAndPlacesTakeWhatTheDivisionGridTakes)
{
    UnitPlanFixture f;
    f.addMovingUnit(u"高二"_s, u"5"_s, u"物走"_s, 12);
    PlanTableModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    QStringList refusals;
    QObject::connect(&model, &RowTableModel::writeFailed, [&](const QString& m) { refusals << m; });
    struct Case {
        QString text;
        QString teacher;   // what the refusal names in 授课教师
        // For full-width forms the teacher refusal names the code point, while a place refusal
        // says full-width in general.
        QString place;     // and in a place, where a grade and label name full-width forms so
    };
    const Case refused[] = {
        {u"王\u200B霞"_s, u"看不见的格式字符"_s, u"看不见的格式字符"_s},
        {u"王霞\u202E"_s, u"看不见的格式字符"_s, u"看不见的格式字符"_s},
        {u"王霞\U000E0041"_s, u"看不见的格式字符"_s, u"看不见的格式字符"_s},
        {u"王\uE000霞"_s, u"私用区字符"_s, u"私用区字符"_s},
        {u"\u0410nna"_s, u"西里尔"_s, u"西里尔"_s},
        {u"Ａnna"_s, u"“Ａ”（U+FF21）"_s, u"全角的数字或字母"_s},
        {u"李明²"_s, u"“²”（U+00B2）"_s, u"“²”（U+00B2）"_s},
        {u"王-霞"_s, u"“-”（U+002D）"_s, u"“-”（U+002D）"_s},
        {u"高一①"_s, u"“①”（U+2460）"_s, u"“①”（U+2460）"_s},
        {u"高一１"_s, u"“１”（U+FF11）"_s, u"全角的数字或字母"_s},
        {u"合计"_s, u"是合计的字样"_s, u"是合计的字样"_s},
    };
    const QStringList fields{u"授课教师"_s, u"上课地点"_s, u"业化地点"_s};
    for (const QString& field : fields) {
        for (const Case& c : refused) {
            SCOPED_TRACE(QString(field + u" "_s + c.text).toStdString());
            refusals.clear();
            EXPECT_FALSE(model.setData(model.index(0, int(model.fields().indexOf(field))), c.text));
            ASSERT_EQ(refusals.size(), 1);
            // Each refusal opens with the row number and the field, then repeats the field before
            // quoting the text.
            EXPECT_TRUE(refusals.first().startsWith(u"第 1 行“"_s + field + u"”："_s + field + u"“"_s)) << refusals.first().toStdString();
            EXPECT_TRUE(refusals.first().contains(field == u"授课教师"_s ? c.teacher : c.place)) << refusals.first().toStdString();
        }
    }
    // Every refused write left the row's three fields null.
    EXPECT_EQ(storedRows(f.t, u"SELECT 授课教师, 上课地点, 业化地点 FROM 分层计划"_s), QStringList{u"~|~|~"_s});
    const std::pair<QString, QString> taken[] = {
        {u"授课教师"_s, u"王霞"_s}, {u"授课教师"_s, u"+12物"_s}, {u"授课教师"_s, u"王霞+12物+8化"_s},
        {u"上课地点"_s, u"高二"_s}, {u"上课地点"_s, u"高二12"_s}, {u"业化地点"_s, u"高二5"_s},
        // A room of its own is a place too, whatever its length after two characters.
        {u"上课地点"_s, u"实验楼301"_s}, {u"业化地点"_s, u"物理实验室"_s},
    };
    for (const auto& [field, text] : taken) {
        refusals.clear();
        EXPECT_TRUE(model.setData(model.index(0, int(model.fields().indexOf(field))), text)) << refusals.join(u'\n').toStdString();
    }
    // Only the last value taken in each field remains stored.
    EXPECT_EQ(storedRows(f.t, u"SELECT 授课教师, 上课地点, 业化地点 FROM 分层计划"_s),
              QStringList{u"王霞+12物+8化|实验楼301|物理实验室"_s});
}

// The 学生名单 cell reads a list as the clerk wrote it: a column one name a line (its padding
// blanks folded), Excel's quotes taken off, "、" "，" "；" between names, a single line split at
// blanks. Stored with 学生数 its count of names, or refused whole naming each name that cannot be
// stored and why, and then nothing changes.
TEST(PlanTableModel, TheStudentListCellStoresAListAsWrittenOrNamesWhatItRefuses)
{
    UnitPlanFixture f;
    // Unit `物走1` of `高二1` starts with `张三` and 50; a `化走1` unit in the same class already lists
    // `周七`.
    const qint64 unit = f.addMovingUnit(u"高二"_s, u"1"_s, u"物走"_s, 50, u"/张三/"_s);
    f.addMovingUnit(u"高二"_s, u"1"_s, u"化走"_s, 20, u"/周七/"_s);
    QStringList column;
    // Thirty-one replies `生1` to `生31` in `高二1`, with numbers 101 to 131.
    for (int i = 1; i <= 31; ++i) {
        column << u"生"_s + QString::number(i);
        f.t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES (?, ?, '高二1')"_s, {100 + i, column.last()});
    }
    // `王五` belongs to `高二2`, so listing him in a `高二1` unit is refused.
    f.t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES ('1', '张三', '高二1'), ('2', '李四', '高二1'), "
             u"('3', '林强', '高二1'), ('4', 'Anna Li', '高二1'), ('5', '王霞', '高二1'), ('6', '周七', '高二1'), "
             u"('7', '王五', '高二2')"_s);
    PlanTableModel model(f.t.db, &f.t.notifier);
    QStringList refusals;
    QObject::connect(&model, &RowTableModel::writeFailed, [&](const QString& m) { refusals << m; });
    const QString stored = u"SELECT 学生名单, 学生数 FROM 分层计划 WHERE 编号 = "_s + QString::number(unit);
    const QString kept = u"/张三/|50"_s;

    struct Case {
        QString typed;
        QString stored;       // 学生名单|学生数 afterwards
        QStringList named;    // the lines of the refusal, when it refuses
    };
    const QString at = u"（高二1 物走1）："_s;
    // The last case, blanks and a lone slash, is taken: it stores a null list and leaves `学生数` at
    // 50.
    const Case cases[] = {
        {column.join(u"\r\n"_s) + u"\r\n"_s, u"/"_s + column.join(u'/') + u"/|31"_s, {}},
        // A column of a workbook that pads names to one width.
        {u"王　霞\r\n张  三\r\nAnna\u3000\u3000Li\r\n林 强\r\n"_s, u"/王霞/张三/Anna Li/林强/|4"_s, {}},
        // One cell copied with its line breaks, which Excel sends between quotes.
        {u"\"张三\n李四\n林强\"\r\n"_s, u"/张三/李四/林强/|3"_s, {}},
        {u"张三、李四，林强；王霞"_s, u"/张三/李四/林强/王霞/|4"_s, {}},
        {u"张三 李四\u3000林强/Anna Li"_s, u"/张三/李四/林强/Anna Li/|4"_s, {}},
        {u"张三\n王\u200B霞"_s, kept,
         {u"姓名“王□霞”中不能有看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出），请删去。"_s}},
        {u"张三\n\u0410nna Li"_s, kept,
         {u"姓名“\u0410nna Li”中拉丁字母与西里尔（俄文）字母“\u0410”混在一起：这样的名称看起来与全用拉丁字母写的相同，"
          u"却被当作另一个。请切换到英文输入状态，用同一种文字重新输入。"_s}},
        {u"张三\n李四\n张三"_s, kept, {u"张三"_s + at + u"在这份名单中列了 2 次，一名学生只能列一次"_s}},
        {u"张三\n周七"_s, kept, {u"周七（高二1）：物走1、化走1（这些走班单元的学生名单都列有该学生，一名学生只能在其中一个单元）"_s}},
        {u"张三\n王五\n王小明"_s, kept,
         {u"王五"_s + at + u"选课回信中该姓名的学生在 高二2，不是本班的学生"_s, u"王小明"_s + at + u"选课回信中没有这名学生"_s}},
        {u" \r\n\u3000/"_s, u"~|50"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each case starts from the same stored list and count, reloaded so the model sees them.
        f.t.exec(u"UPDATE 分层计划 SET 学生名单 = '/张三/', 学生数 = 50 WHERE 编号 = ?"_s, {unit});
        ASSERT_TRUE(model.reload().ok());
        refusals.clear();
        // A case expects success exactly when its stored result differs from `kept`; refused cases
        // all expect `kept`.
        const bool taken = c.stored != kept;
        EXPECT_EQ(model.setData(model.index(0, PlanLayout::StudentList), c.typed), taken);
        EXPECT_EQ(storedRows(f.t, stored), QStringList{c.stored});
        if (taken) {
            EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'\n').toStdString();
            // The part after `|` is the stored count, which the grid must show after the write.
            EXPECT_EQ(model.text(0, u"学生数"_s), c.stored.section(u'|', 1)) << "the grid shows the count stored";
            continue;
        }
        ASSERT_EQ(refusals.size(), 1);
        // The refusal counts the names it cannot store, then gives one line per name after a
        // newline.
        EXPECT_EQ(refusals.first(), u"第 1 行“学生名单”：名单中有 "_s + QString::number(c.named.size())
                                        + u" 处不能存入（与选课回信中 高二1 的学生和本班其他单元的名单核对），名单没有存入：\n"_s
                                        + c.named.join(u'\n'));
    }
}

// The cell asks for the unit's class before it checks a list: a row added singly (年级 "待定"),
// a row with its 年级 or its 班别 alone, and a class neither 分工表 nor 选课回信 has. A class of
// 分工表 without students yet is a class: its list is checked against 选课回信.
TEST(PlanTableModel, TheStudentListCellAsksForAWholeClassFirst)
{
    UnitPlanFixture f;
    f.t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES ('1', '张三', '高二1')"_s);
    f.t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高二', '3')"_s);
    // `newRow` sets the grade to `待定`, as the first expected message states.
    f.addUnit(PlanEditing::newRow());
    f.addUnit({{u"年级"_s, u"高二"_s}});
    f.addUnit({{u"班别"_s, u"1"_s}});
    f.addUnit({{u"年级"_s, u"高二"_s}, {u"班别"_s, u"9"_s}});
    // `高二3` appears in `设课表` but has no replies, so `张三` of `高二1` is refused as another class's
    // student.
    f.addUnit({{u"年级"_s, u"高二"_s}, {u"班别"_s, u"3"_s}, {u"单元名称"_s, u"物走3"_s}});
    PlanTableModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    QStringList refusals;
    QObject::connect(&model, &RowTableModel::writeFailed, [&](const QString& m) { refusals << m; });
    const QString missing = u"）。名单要与选课回信中本班的学生核对：请先在这一行填好本班的年级（如 高二）和班别（如 1）。名单没有存入。"_s;
    const QString expected[] = {
        u"第 1 行“学生名单”：这一行还没有完整的年级和班别（年级为“待定”，班别为空"_s + missing,
        u"第 2 行“学生名单”：这一行还没有完整的年级和班别（年级为“高二”，班别为空"_s + missing,
        u"第 3 行“学生名单”：这一行还没有完整的年级和班别（年级为空，班别为“1”"_s + missing,
        u"第 4 行“学生名单”：这一行的年级和班别“高二9”不是本方案的班级：开班设课的分工表和选课回信的导师班中都没有这个班。"
        u"名单要与选课回信中本班的学生核对：请先改正这一行的年级和班别。名单没有存入。"_s,
        u"第 5 行“学生名单”：名单中有 1 处不能存入（与选课回信中 高二3 的学生和本班其他单元的名单核对），名单没有存入：\n"
        u"张三（高二3 物走3）：选课回信中该姓名的学生在 高二1，不是本班的学生"_s,
    };
    for (int row = 0; row < 5; ++row) {
        refusals.clear();
        EXPECT_FALSE(model.setData(model.index(row, PlanLayout::StudentList), u"张三"_s));
        EXPECT_EQ(refusals, QStringList{expected[row]});
    }
    // No row gained a list.
    EXPECT_EQ(storedRows(f.t, u"SELECT COUNT(*) FROM 分层计划 WHERE 学生名单 IS NOT NULL"_s), QStringList{u"0"_s});
}

TEST(PlanTableModel, ATypedCountMustBeAWholeNumber)
{
    UnitPlanFixture f;
    f.addMovingUnit(u"高一"_s, u"1"_s, u"物走"_s, 9);
    PlanTableModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    QStringList refusals;
    QObject::connect(&model, &RowTableModel::writeFailed, [&](const QString& m) { refusals << m; });
    const int count = model.fields().indexOf(u"学生数"_s);
    // `十二` is refused; `12` is taken and stored with SQLite type integer, as checked below.
    EXPECT_FALSE(model.setData(model.index(0, count), u"十二"_s));
    EXPECT_TRUE(model.setData(model.index(0, count), u"12"_s));
    EXPECT_EQ(refusals, QStringList{u"第 1 行“学生数”：学生数 须填写整数。"_s});
    EXPECT_FALSE(model.flags(model.index(0, PlanLayout::Key)) & Qt::ItemIsEditable) << "the key is the database's";
    EXPECT_TRUE(model.flags(model.index(0, PlanLayout::Grade)) & Qt::ItemIsEditable);
    EXPECT_EQ(storedRows(f.t, u"SELECT 学生数, typeof(学生数) FROM 分层计划"_s), QStringList{u"12|integer"_s});
}

TEST(PlanEditing, StudentsAreFoundWholeAndUnitsByTheirMovingSubject)
{
    UnitPlanFixture f;
    // `甲乙丙` is one listed name, so `甲` is found only in row 1 and `甲乙` nowhere.
    f.addMovingUnit(u"高一"_s, u"1"_s, u"物走"_s, 2, u"/甲乙丙/丁/"_s);
    f.addMovingUnit(u"高一"_s, u"2"_s, u"化走"_s, 2, u"/甲/乙/"_s);
    f.addMovingUnit(u"高二"_s, u"1"_s, u"物走"_s, 2);
    f.addUnit({{u"年级"_s, u"高二"_s}, {u"单元名称"_s, u"行政班3"_s}});
    // Pieces read as the plan reads them: one ending in a full-width blank, one in a compatibility
    // form, a list without its leading "/".
    f.addMovingUnit(u"高二"_s, u"2"_s, u"生走"_s, 2, u"戊　/赵\uF9D1/"_s);
    PlanTableModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    EXPECT_EQ(PlanEditing::findStudent(model, u"戊"_s), 4);
    // The trailing blank is ignored, and the compatibility form in row 4's list matches the plain
    // character typed.
    EXPECT_EQ(PlanEditing::findStudent(model, u"赵六 "_s), 4);
    EXPECT_EQ(PlanEditing::findStudent(model, u"甲"_s), 1);
    EXPECT_EQ(PlanEditing::findStudent(model, u"丁"_s), 0);
    EXPECT_EQ(PlanEditing::findStudent(model, u"甲乙"_s), std::nullopt);
    EXPECT_EQ(PlanEditing::findStudent(model, QString()), std::nullopt);
    // Rows 0 and 2 are the `物走` units; the `行政班3` row and the others name other subjects.
    EXPECT_EQ(PlanEditing::rowsMovingIn(model, u"物走"_s), (QList<int>{0, 2}));
    EXPECT_EQ(PlanEditing::rowsMovingIn(model, u"政走"_s), QList<int>{});
    EXPECT_EQ(PlanEditing::listedNames(u"/甲/乙/"_s), (QStringList{u"甲"_s, u"乙"_s}));
    // Empty pieces between slashes are dropped, so a lone slash lists no names.
    EXPECT_EQ(PlanEditing::listedNames(u"/"_s), QStringList{});
}

TEST(PlanEditing, TheRequirementExportEndsWithAnEmptyLineAndSaysWhenItCannotWrite)
{
    QTemporaryDir dir;
    struct Case {
        QStringList lines;
        QByteArray file;
        QString clipboard;
    };
    // With no lines, the file holds one line break and the clipboard text is empty. With two
    // lines, the file is GB18030 with CRLF endings and an extra empty line, which the clipboard
    // text leaves out.
    const Case cases[]{{{}, "\r\n", {}},
                       {{u"高二1/物走/"_s, u"高二2:物理"_s},
                        TextFile::encodeGb18030(u"高二1/物走/\r\n高二2:物理\r\n\r\n"_s),
                        u"高二1/物走/\r\n高二2:物理\r\n"_s}};
    for (const Case& c : cases) {
        const Result<QString> path = PlanEditing::writeExport(dir.path(), c.lines);
        ASSERT_TRUE(path.ok()) << path.error().toStdString();
        EXPECT_EQ(path.value(), dir.filePath(u"名单.txt"_s));
        QFile file(path.value());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.file);
        EXPECT_EQ(PlanEditing::exportedText(c.lines), c.clipboard);
    }
    // A missing folder fails with a message naming the file.
    const Result<QString> refused = PlanEditing::writeExport(dir.filePath(u"没有这个文件夹"_s), {u"甲"_s});
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(u"名单.txt"_s));
}
