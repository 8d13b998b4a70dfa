/*
 * Tests the micro timetable export, which turns the school settings, the class and teacher
 * timetables and the rows of 学生课表 into a `MicroTimetable`. The tests cover writing it to a text
 * file that must match a golden copy, reading the file back into an equal structure, and refusing
 * malformed line lists. `MicroFixture` adds student rows on top of `TextFixture`'s classes and
 * teachers. Its `build` then gathers everything and hands it to `MicroTimetableFile::build`.
 * `lines` renders a timetable as the text lines that `parse` accepts.
 */
#include "export/microtimetablefile.h"
#include "timetable/studenttimetablestorage.h"

#include "textfixture.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Inserts one 学生课表 row; days beyond the given list become null because `QVariantList::value`
// returns an invalid `QVariant` past the end, so `{物理, null}` fills 周二 through 周日 with NULL.
void studentRow(ExportFixture& f, const QVariant& number, const QString& name, const QString& home, int period,
                const QVariantList& days)
{
    QVariantList binds{number, name, home, period};
    for (int d = 0; d < 7; ++d)
        binds << days.value(d);
    f.db.exec(u"INSERT INTO 学生课表 (学号, 姓名, 导师班, 节序, 周一, 周二, 周三, 周四, 周五, 周六, 周日) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
              binds);
}

// Rows are inserted out of student-number order, with one null and one empty course, so the export
// must cope with ordering and both kinds of blank cell.
struct MicroFixture : TextFixture {
    MicroFixture()
    {
        studentRow(*this, u"S002"_s, u"王小明"_s, u"高一1"_s, 1, {u"物理"_s, QVariant()});
        studentRow(*this, u"S001"_s, u"李小红"_s, u"高一2"_s, 2, {u"历史"_s, u"地理"_s});
        studentRow(*this, u"S002"_s, u"王小明"_s, u"高一1"_s, 2, {u""_s, u"化学"_s});
        studentRow(*this, u"S001"_s, u"李小红"_s, u"高一2"_s, 2, {u"XX"_s, u"YY"_s});   // a later duplicate
    }
    // Calls `read` first, because `classes` and `teachers` are empty optionals until it fills
    // them.
    Result<MicroTimetable> build()
    {
        read();
        const Result<RowSet> students = StudentTimetableStorage(db.db).studentRows();
        EXPECT_TRUE(students.ok());
        return MicroTimetableFile::build(school, u"2024-09-01"_s, *students, *classes, *teachers);
    }
};

} // namespace

TEST(MicroTimetableFile, WritesTheGoldenFile)
{
    MicroFixture f;
    const Result<MicroTimetable> t = f.build();
    ASSERT_TRUE(t.ok()) << qPrintable(t.error());
    const QString path = f.path(u"TxtWB.txt"_s);
    ASSERT_TRUE(MicroTimetableFile::write(path, *t).ok());
    const QByteArray expected = golden(u"micro/expected.txt"_s);
    // `fileBytes` returns an empty array when the golden file cannot be opened, so stop here
    // rather than report a diff against nothing.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(fileBytes(path), expected) << fileBytes(path).toStdString();
}

// The round trip must agree both as structures and as rendered lines; a null course written out
// comes back as empty text in the block at index 1.
TEST(MicroTimetableFile, TheReaderGivesBackWhatTheWriterWrote)
{
    MicroFixture f;
    const Result<MicroTimetable> t = f.build();
    ASSERT_TRUE(t.ok());
    const QString path = f.path(u"TxtWB.txt"_s);
    ASSERT_TRUE(MicroTimetableFile::write(path, *t).ok());
    const Result<MicroTimetable> back = MicroTimetableFile::read(path);
    ASSERT_TRUE(back.ok()) << qPrintable(back.error());
    EXPECT_EQ(*back, *t);
    EXPECT_EQ(MicroTimetableFile::lines(*back), MicroTimetableFile::lines(*t));
    ASSERT_EQ(back->blocks.size(), 6);
    EXPECT_EQ(back->blocks[1].periods.value(0).cells, (QStringList{u"物理"_s, u""_s}));
}

// Each case edits the good lines by exact text, for example ",3,2,2," in the header or a line
// starting "2,"; if the writer's format drifts so an edit no longer matches, the case stays valid
// and its `EXPECT_FALSE` fails, flagging the stale case.
TEST(MicroTimetableFile, TheReaderRefusesBrokenFiles)
{
    MicroFixture f;
    const Result<MicroTimetable> t = f.build();
    ASSERT_TRUE(t.ok());
    const QStringList good = MicroTimetableFile::lines(*t);
    const struct {
        const char* what;
        QStringList lines;
    } cases[] = {
        {"no end", good.mid(0, good.size() - 1)},
        {"a period line with a slash too many",
         QStringList(good).replaceInStrings(u"/1/语文//"_s, u"/1/语/文//"_s)},
        {"a period line before any block", good.mid(0, 5) + QStringList{u"/1/a/b/"_s, u"[结束]"_s}},
        {"a student without a home class", good.mid(0, 7) + QStringList{u"[结束]"_s}},
        {"another marker", QStringList(good).replaceInStrings(u"专用格式"_s, u"格式"_s)},
        {"a line after the end", good + QStringList{u"[班级]高一9"_s}},
        {"days past any week", QStringList(good).replaceInStrings(u",3,2,2,"_s, u",3,2147483647,2,"_s)},
        {"no days", QStringList(good).replaceInStrings(u",3,2,2,"_s, u",3,0,2,"_s)},
        {"periods below one", QStringList(good).replaceInStrings(u",3,2,2,"_s, u",-3,2,2,"_s)},
        {"more morning periods than periods", QStringList(good).replaceInStrings(u",3,2,2,"_s, u",3,2,5,"_s)},
        {"a negative class count", QStringList(good).replaceInStrings(QRegularExpression(u"^2,"_s), u"-2,"_s)},
        {"a period number past the day", QStringList(good).replaceInStrings(u"/1/语文//"_s, u"/4/语文//"_s)},
        {"a negative period number", QStringList(good).replaceInStrings(u"/1/语文//"_s, u"/-1/语文//"_s)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(MicroTimetableFile::parse(c.lines).ok()) << c.what;
}

// Each half uses its own fixture because the offending row stays in the database for the fixture's
// lifetime.
TEST(MicroTimetableFile, ACellHoldingASlashOrAStudentWithoutANumberRefusesTheWholeFile)
{
    {
        MicroFixture f;
        // A slash inside a course makes the whole export fail, and the error starts with the class
        // and the day and period of the bad cell.
        f.classRow(u"高一2"_s, 2, {u"语/数"_s});
        const Result<MicroTimetable> t = f.build();
        ASSERT_FALSE(t.ok());
        EXPECT_TRUE(t.error().startsWith(u"班级 高一2 星期一第2节"_s)) << qPrintable(t.error());
        EXPECT_TRUE(t.error().contains(u"语/数"_s));
    }
    {
        MicroFixture f;
        studentRow(f, QVariant(), u"无号"_s, u"高一1"_s, 1, {u"物理"_s});
        const Result<MicroTimetable> t = f.build();
        ASSERT_FALSE(t.ok());
        EXPECT_EQ(t.error(), u"由于学生课表中 无号（高一1）的行学号为空，导出微型课表中断！"_s);
    }
}

// With an empty `RowSet` of students, index 5 is still the first class block, the same five-line
// header that "a period line before any block" keeps.
TEST(MicroTimetableFile, WithoutStudentTimetablesTheClassesAndTeachersAreStillWritten)
{
    TextFixture f;
    f.read();
    const Result<MicroTimetable> t = MicroTimetableFile::build(f.school, u"d"_s, RowSet{}, *f.classes, *f.teachers);
    ASSERT_TRUE(t.ok());
    const QStringList lines = MicroTimetableFile::lines(*t);
    EXPECT_EQ(lines.value(5), u"[班级]高一1"_s);
    EXPECT_TRUE(lines.contains(u"[教师]张三"_s));
    EXPECT_EQ(lines.last(), u"[结束]"_s);
}
