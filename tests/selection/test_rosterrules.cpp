/*
 * Tests the RosterRules checks that roster rows pass, whether imported from a sheet or typed: the
 * class form with its grade removed, the eleven-digit phone rule, the single name rule, the
 * findings and duplicate lists shown to the clerk, answer parsing, and exact find with stable
 * sort. Rows are built with student() and passed as plain vectors, so each rule is checked without
 * a database. A last test checks RosterImport's message when a sheet holds only titles.
 */
#include "selection/rosterimport.h"
#include "selection/rosterrules.h"

#include "core/namerules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fills only the fields these rules read; id and gender stay default.
RosterStudent student(const QString& grade, const QString& cls, const QString& name, const QString& phone,
                      const QString& remark = {})
{
    RosterStudent s;
    s.grade = grade;
    s.className = cls;
    s.name = name;
    s.phone = phone;
    s.remark = remark;
    return s;
}

TEST(RosterRules, OneClassFormWhateverTheClerkWrites)
{
    struct Case { QString grade, cls, kept; };
    // withoutGrade trims the class and drops a leading grade only when it is the student's own.
    // 高二3 under 高一 and any class without a grade stay as written, and a class that is just the
    // grade stays whole rather than becoming empty.
    for (const Case& c : {Case{u"高一"_s, u"高一3"_s, u"3"_s}, Case{u"高一"_s, u"3"_s, u"3"_s},
                          Case{u"高一"_s, u" 高一12 "_s, u"12"_s}, Case{u"高一"_s, u"高二3"_s, u"高二3"_s},
                          Case{QString(), u"高一3"_s, u"高一3"_s}, Case{u"高一"_s, u"高一"_s, u"高一"_s}})
        EXPECT_EQ(NameRules::withoutGrade(c.cls, c.grade), c.kept) << c.cls.toStdString();

    const QStringList grades{u"高一"_s, u"高二"_s};
    // bareClass removes any grade in the given list and leaves a prefix outside it, like 初一, in
    // place.
    EXPECT_EQ(RosterRules::bareClass(u"高二5"_s, grades), u"5"_s);
    EXPECT_EQ(RosterRules::bareClass(u"初一5"_s, grades), u"初一5"_s);
}

TEST(RosterRules, APhoneNumberIsExactlyElevenDigits)
{
    struct Case { QString phone; bool ok; };
    // Only eleven ASCII digits pass. Ten or twelve digits, a letter, an inner blank, full-width
    // digits and the null string all fail.
    for (const Case& c : {Case{u"13800000001"_s, true}, Case{u"1380000000"_s, false}, Case{u"138000000012"_s, false},
                          Case{u"1380000000a"_s, false}, Case{u"138 0000000"_s, false}, Case{u"１３８００００００００１"_s, false},
                          Case{QString(), false}})
        EXPECT_EQ(RosterRules::isPhoneNumber(c.phone), c.ok) << c.phone.toStdString();
}

TEST(RosterRules, RowProblemsOfAnImportedOrTypedStudent)
{
    EXPECT_FALSE(RosterRules::rowProblem(student(u"高一"_s, u"3"_s, u"张伟"_s, u"13800000001"_s)));
    // A missing phone is no problem for a row; only a phone in a bad form is, and its message
    // quotes the number.
    EXPECT_FALSE(RosterRules::rowProblem(student(u"高一"_s, u"3"_s, u"张伟"_s, QString())));
    EXPECT_TRUE(RosterRules::rowProblem(student(u"高一"_s, u"3"_s, u" "_s, u"13800000001"_s)));
    EXPECT_TRUE(RosterRules::rowProblem(student(u"高一"_s, u"3"_s, u"张/伟"_s, QString())));
    const std::optional<QString> phone = RosterRules::rowProblem(student(u"高一"_s, u"3"_s, u"张伟"_s, u"138000000012"_s));
    ASSERT_TRUE(phone);
    EXPECT_TRUE(phone->contains(u"138000000012"_s));
}

// One rule for students' names wherever they come in: they stand between slashes in the unit
// lists and the replies, so a slash, a control character or a name of hundreds of characters
// would break those lists or the printed pages.
TEST(RosterRules, NamesAreHeldToOneRule)
{
    struct Case {
        QString name;
        QString problem;   // empty: accepted
    };
    // The limit is 20 characters; 21 are refused with the first ten quoted and an ellipsis.
    // Control characters, including U+2028, and invisible format characters such as U+200B and
    // U+202E are each shown as □ in the message. A blank-only name is reported empty.
    const Case cases[]{
        {u"张伟"_s, {}},
        {u"阿依古丽·买买提"_s, {}},
        {QString(20, u'张'), {}},
        {QString(21, u'张'), u"姓名“张张张张张张张张张张…”超过20个字。"_s},
        {u"张/伟"_s, u"姓名“张/伟”中不能有“/”。"_s},
        {u"张\t伟"_s, u"姓名“张□伟”中不能有控制字符（如换行、制表符）。"_s},
        {u"张\u2028伟"_s, u"姓名“张□伟”中不能有控制字符（如换行、制表符）。"_s},
        {u"张\u200B伟"_s, u"姓名“张□伟”中不能有看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出），请删去。"_s},
        {u"\u202E伟张"_s, u"姓名“□伟张”中不能有看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出），请删去。"_s},
        {u" "_s, u"姓名为空。"_s},
    };
    for (const Case& c : cases) {
        const std::optional<QString> problem = RosterRules::nameProblem(c.name);
        EXPECT_EQ(problem.value_or(QString()), c.problem) << c.name.toStdString();
        // rowProblem must give exactly the name's own message for a row whose other fields are
        // fine.
        EXPECT_EQ(RosterRules::rowProblem(student(u"高一"_s, u"3"_s, c.name, QString())), problem)
            << "the roster's rows keep the same rule: " << c.name.toStdString();
    }
}

TEST(RosterRules, DataCheckAsksAboutGradesAndEveryMalformedNumber)
{
    const QVector<RosterStudent> rows{
        student(u"高一"_s, u"3"_s, u"甲"_s, u"13800000001"_s),
        student(QString(), u"3"_s, u"乙"_s, QString()),
        student(u"高一"_s, u"3"_s, u"丙"_s, u"1380000000"_s),
        student(u"高一"_s, u"3"_s, u"丁"_s, u"138000000012"_s),
        student(u"初三"_s, u"3"_s, u"戊"_s, u"1380000000x"_s),
    };
    // Grades come as a slash-delimited list. Findings carry 0-based row indices and come row by
    // row, a row's grade question before its phone question. A missing grade is asked about with
    // an empty quote; a missing phone is not asked about. Row 4 gives two findings: 初三 is unlisted
    // and its phone has a letter.
    const QVector<RosterRules::RowFinding> found = RosterRules::rowFindings(rows, u"/高一/高二/"_s);
    QStringList asked;
    for (const auto& f : found)
        asked << QString::number(f.row) + u':' + f.question;
    EXPECT_EQ(asked, (QStringList{u"1:  不属于系统内合法年级名。继续检查吗？"_s,
                                  u"2:1380000000  不属于合法手机号。继续检查吗？"_s,
                                  u"3:138000000012  不属于合法手机号。继续检查吗？"_s,
                                  u"4:初三  不属于系统内合法年级名。继续检查吗？"_s,
                                  u"4:1380000000x  不属于合法手机号。继续检查吗？"_s}));
}

TEST(RosterRules, DuplicatesNameTheirFirstRowsAndIgnoreMissingNumbers)
{
    const QVector<RosterStudent> rows{
        student(u"高一"_s, u"3"_s, u"王芳"_s, QString()),
        student(u"高一"_s, u"3"_s, u"张伟"_s, u"13800000001"_s),
        student(u"高一"_s, u"4"_s, u"王芳"_s, QString()),
        student(u"高一"_s, u"4"_s, u"李娜"_s, u"13800000001"_s),
        student(u"高一"_s, u"5"_s, u"张伟"_s, u"13800000002"_s),
    };
    // Traced: 王芳 repeats at rows 0 and 2 and 张伟 at rows 1 and 4, so the groups list in order of
    // first appearance with firstRows {0, 1}. For phones, 13800000001 repeats at rows 1 and 3, and
    // the two empty phones form no group.
    const RosterRules::Duplicates names = RosterRules::duplicateNames(rows);
    EXPECT_EQ(names.list(), u"/王芳/张伟/"_s);
    EXPECT_EQ(names.firstRows, (QVector<int>{0, 1}));
    const RosterRules::Duplicates phones = RosterRules::duplicatePhones(rows);
    EXPECT_EQ(phones.list(), u"/13800000001/"_s);
    EXPECT_EQ(phones.firstRows, (QVector<int>{1}));
    // The message opens with the group count and the slash list.
    EXPECT_TRUE(RosterRules::duplicatePhonesMessage(phones).startsWith(u"表内存在 1 组手机号相同的情况：/13800000001/  "_s));
}

TEST(RosterRules, OnlyAListedNumberChooses)
{
    using K = RosterRules::SortKey;
    // Only a listed number maps to a choice. Absent, empty, 0, 4, a padded 1 and 1.0 give nothing
    // for both the sort key and the find mode.
    EXPECT_EQ(RosterRules::sortKeyFromAnswer(u"2"_s), K::Phone);
    for (const std::optional<QString>& a : {std::optional<QString>(), std::optional<QString>(u""_s),
                                            std::optional<QString>(u"0"_s), std::optional<QString>(u"4"_s),
                                            std::optional<QString>(u" 1"_s), std::optional<QString>(u"1.0"_s)}) {
        EXPECT_FALSE(RosterRules::sortKeyFromAnswer(a));
        EXPECT_FALSE(RosterRules::findModeFromAnswer(a));
    }
}

TEST(RosterRules, FindIsExactAndSortIsStable)
{
    QVector<RosterStudent> rows{
        student(u"高一"_s, u"3"_s, u"张伟"_s, u"13800000002"_s, u"b"_s),
        student(u"高一"_s, u"3"_s, u"张伟明"_s, u"13800000001"_s, u"a"_s),
        student(u"高一"_s, u"4"_s, u"李娜"_s, u"13800000002"_s, u"a"_s),
    };
    using F = RosterRules::FindMode;
    // NameEquals is exact, so 张伟 does not find 张伟明, while NameContains finds both. Indices come
    // back in row order.
    EXPECT_EQ(RosterRules::find(rows, F::NameEquals, u"张伟"_s), QVector<int>{0});
    EXPECT_EQ(RosterRules::find(rows, F::NameContains, u"张伟"_s), (QVector<int>{0, 1}));
    EXPECT_EQ(RosterRules::find(rows, F::PhoneEquals, u"13800000002"_s), (QVector<int>{0, 2}));

    // The remarks are b, a, a: sorting puts 张伟明 before 李娜, as they stood, and 张伟 last. The phone
    // sort then keeps 李娜 ahead of 张伟, whose numbers are equal, because of that earlier order.
    RosterRules::sort(rows, RosterRules::SortKey::Remark);
    EXPECT_EQ(rows[0].name, u"张伟明"_s);
    EXPECT_EQ(rows[1].name, u"李娜"_s);
    RosterRules::sort(rows, RosterRules::SortKey::Phone);
    EXPECT_EQ(rows[0].name, u"张伟明"_s);
    EXPECT_EQ(rows[1].name, u"李娜"_s);   // equal numbers keep the order they had
}

} // namespace

// A sheet with titles and no student says so, not "rows 2 to 1 will be imported".
TEST(RosterImport, AnEmptySheetIsToldEmpty)
{
    SheetData data;
    data.rows = {{u"年级"_s, u"行政班号"_s, u"姓名"_s}};
    // Only the first three mapped fields get columns, numbered from 1; the rest are -1. The title
    // row alone yields no students, and endRow is reported as nothing to import rather than as an
    // empty range.
    const RosterImport::Prepared prepared =
        RosterImport::prepare(ImportSheet(data), ColumnMapping{RosterImport::mappedFields(), {1, 2, 3, -1, -1, -1}});
    EXPECT_TRUE(prepared.students.isEmpty());
    EXPECT_EQ(RosterImport::endRowMessage(prepared.endRow),
              u"EXCEL表第 2 行的第1列或第2列为空值：表内没有学生可以导入，学生表未改动。"_s);
}
