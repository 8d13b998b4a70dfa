/*
 * Tests UnitTimetableExport in both directions. buildSheet() lays out one block per placed student
 * in a SheetGrid, kPeriods + 5 rows tall, ordered by home class in counting order. Each block
 * carries day and period headings, the unit's lessons, column factors and borders that differ
 * between moving and staying units. Units without a place are named instead of drawn, and a
 * student listed twice in his class refuses the whole sheet. rebuildFromWorkbook() reads a saved
 * grid back into the 学生课表 table; it replaces all the rows or, when any block or write fails,
 * leaves them as they were. students() derives 选课回信 replies from the unit lists, so buildSheet()
 * can be fed from units alone.
 */
#include "studenttimetables/unittimetableexport.h"

#include "studentfixture.h"
#include "support/testdb.h"

#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace StudentFixture;
using Line = SheetGrid::Line;
using Edge = SheetGrid::Edge;

namespace {

// Five days (周一 to 周五) of eight periods each, four of them in the morning.
constexpr int kDays = 5;
constexpr int kPeriods = 8;
// The medium line that closes the morning is drawn below period kMorning.
constexpr int kMorning = 4;

QVariantMap unit(const QString& section, const QString& moving, const QString& place, const QString& list)
{
    return {{u"年级"_s, u"高一"_s}, {u"班别"_s, section}, {u"走一"_s, moving}, {u"上课地点"_s, place}, {u"学生名单"_s, list}};
}

// Every class of the list with 语文 in every slot but 物走 in period 2 of Monday.
StoredClassTimetables week(const QStringList& classes)
{
    QVector<ClassPeriod> rows;
    for (const QString& cls : classes)
        for (int p = 1; p <= kPeriods; ++p)
            rows << ClassPeriod{cls, p, QStringList(kDays, p == 2 ? u"物走"_s : u"语文"_s)};
    return timetables(rows);
}

// The units over 选课回信 of every student they list in his class, numbered from 1001 in the
// units' order.
UnitStudents students(const QVector<QVariantMap>& units, const StoredClassTimetables& stored)
{
    const QVector<TimetableUnit> planned = timetableUnits(plan(units));
    QVector<ReplyRecord> replies;
    // Replies are keyed by home class and name, so a name listed twice in one class yields one
    // reply, while namesakes in two classes yield two.
    QSet<QString> seen;
    for (const TimetableUnit& u : planned)
        for (const QString& name : u.names())
            if (!seen.contains(u.homeClass + u'|' + name)) {
                seen.insert(u.homeClass + u'|' + name);
                // The number is taken before the append, so the first student gets 1001 and, on
                // the next line, id 1.
                replies << ReplyRecord{QString::number(1001 + replies.size()), name, u.homeClass, {}};
                replies.last().id = replies.size();
            }
    return UnitStudents::of(planned, replies, stored, kDays, kPeriods);
}

UnitTimetableExport::BuiltSheet built(const QVector<QVariantMap>& units, const StoredClassTimetables& stored)
{
    const Result<UnitTimetableExport::BuiltSheet> out =
        UnitTimetableExport::buildSheet(students(units, stored), stored, kDays, kPeriods, kMorning);
    // A failed build is recorded as a test failure and an empty sheet is returned, so the calling
    // test can go on.
    EXPECT_TRUE(out.ok()) << out.error().toStdString();
    return out ? *out : UnitTimetableExport::BuiltSheet{};
}

} // namespace

// The sheet counts its units as the clerk counts classes, 高二2 before 高二10 and 高二 before 高三,
// the units of one class in their stored order.
TEST(StudentTimetableSheet, UnitsFollowTheCountingOrderOfTheirHomeClasses)
{
    const auto own = [](const QString& grade, const QString& section, const QString& student) {
        return QVariantMap{{u"年级"_s, grade}, {u"班别"_s, section}, {u"走一"_s, u"无"_s},
                           {u"上课地点"_s, QString(grade + section)}, {u"学生名单"_s, QString(u'/' + student + u'/')}};
    };
    // The stored order is 高三1, 高二10, 高二2 (丙), 高二1, 高二2 (戊); the expected order sorts by class and
    // keeps 丙 before 戊 within 高二2.
    const auto sheet = built({own(u"高三"_s, u"1"_s, u"甲"_s), own(u"高二"_s, u"10"_s, u"乙"_s), own(u"高二"_s, u"2"_s, u"丙"_s),
                              own(u"高二"_s, u"1"_s, u"丁"_s), own(u"高二"_s, u"2"_s, u"戊"_s)},
                             week({u"高二1"_s, u"高二2"_s, u"高二10"_s, u"高三1"_s}));
    ASSERT_EQ(sheet.blocks, 5);
    const SheetGrid& g = sheet.sheet->grid();
    QStringList blocks;
    for (int k = 1; k <= sheet.blocks; ++k)
        blocks << g.text(13 * k, 3) + u' ' + g.text(13 * k, 5);
    EXPECT_EQ(blocks, (QStringList{u"姓名：丁 导师班：高二1"_s, u"姓名：丙 导师班：高二2"_s, u"姓名：戊 导师班：高二2"_s,
                                   u"姓名：乙 导师班：高二10"_s, u"姓名：甲 导师班：高三1"_s}));
}

TEST(StudentTimetableSheet, BlocksStandEveryPPlusFiveRowsWithTheirHeaderAndLines)
{
    const auto sheet = built({unit(u"1"_s, u"物走"_s, u"高一3"_s, u"/张三/"_s), unit(u"2"_s, u"无"_s, u"高一2"_s, u"/李四/"_s)},
                             week({u"高一1"_s, u"高一2"_s, u"高一3"_s}));
    // Block 1 starts at row 13 and block 2 at row 26. Each block has a heading row, a 学号 row, a
    // row of day names, eight period rows and then a note row.
    ASSERT_EQ(sheet.blocks, 2);
    const SheetGrid& g = sheet.sheet->grid();
    EXPECT_EQ(g.text(13, 3), u"姓名：张三"_s);
    EXPECT_EQ(g.text(13, 5), u"导师班：高一1"_s);
    EXPECT_EQ(g.text(14, 3), u"学号:1001"_s);
    EXPECT_EQ(g.text(26, 3), u"姓名：李四"_s);
    EXPECT_EQ(g.text(27, 3), u"学号:1002"_s);
    // Row 15 holds the days in columns 3 to 7 with the corner cell empty; from row 16 on, column 2
    // numbers the periods.
    EXPECT_EQ(g.text(15, 2), QString());
    EXPECT_EQ(g.text(15, 3), u"周一"_s);
    EXPECT_EQ(g.text(15, 7), u"周五"_s);
    EXPECT_EQ(g.text(16, 2), u"1"_s);
    EXPECT_EQ(g.text(23, 2), u"8"_s);
    // Row 17 is period 2 and column 3 is 周一; in block 2 the same slot is row 30.
    EXPECT_EQ(g.text(17, 3), u"物走.高一3"_s);   // the moving unit's course in its place
    EXPECT_EQ(g.text(30, 3), QString());         // a moving course is no lesson of a regular unit
    EXPECT_EQ(g.text(29, 4), u"语文"_s);
    EXPECT_EQ(g.text(24, 3), QString());   // the note row stays empty
    // Columns 1 and 2 are scaled to 0.3 and 0.6 of the 1.3 factor that the day columns use.
    EXPECT_DOUBLE_EQ(g.columnFactor(1), 1.3 * 0.3);
    EXPECT_DOUBLE_EQ(g.columnFactor(2), 1.3 * 0.6);
    EXPECT_DOUBLE_EQ(g.columnFactor(6), 1.3);

    // Moving: a medium outline, medium under the day names and under period M, thin inside.
    EXPECT_EQ(g.line(15, 2, Edge::Top), Line::Medium);
    EXPECT_EQ(g.line(23, 7, Edge::Right), Line::Medium);
    EXPECT_EQ(g.line(23, 4, Edge::Bottom), Line::Medium);
    EXPECT_EQ(g.line(15, 4, Edge::Bottom), Line::Medium);
    EXPECT_EQ(g.line(15 + kMorning, 4, Edge::Bottom), Line::Medium);
    EXPECT_EQ(g.line(17, 4, Edge::Bottom), Line::Thin);
    EXPECT_EQ(g.line(17, 4, Edge::Right), Line::Thin);
    EXPECT_EQ(g.line(13, 3, Edge::Bottom), Line::None);
    // Staying: thin all round, medium only under period M.
    EXPECT_EQ(g.line(28, 2, Edge::Top), Line::Thin);
    EXPECT_EQ(g.line(36, 7, Edge::Right), Line::Thin);
    EXPECT_EQ(g.line(28, 4, Edge::Bottom), Line::Thin);
    EXPECT_EQ(g.line(28 + kMorning, 4, Edge::Bottom), Line::Medium);
}

TEST(StudentTimetableSheet, EveryUnitIsExportedAndUnplacedOnesAreNamed)
{
    QVector<QVariantMap> units;
    QStringList classes;
    // There are 101 classes, each with one placed student.
    for (int i = 1; i <= 101; ++i) {
        units << unit(QString::number(i), u"无"_s, u"高一"_s + QString::number(i), u"/生"_s + QString::number(i) + u'/');
        classes << u"高一"_s + QString::number(i);
    }
    // Unit 102 has no place, so it gets no block.
    units << unit(u"102"_s, u"无"_s, QString(), u"/甲/乙/"_s);
    const auto sheet = built(units, week(classes));
    EXPECT_EQ(sheet.blocks, 101);
    // Block 101's heading at row 1313 belongs to 生101, so 高一101 sorts after 高一99 rather than right
    // after 高一10.
    EXPECT_EQ(sheet.sheet->grid().text(101 * (kPeriods + 5), 3), u"姓名：生101"_s);   // classes in counting order
    // The unplaced unit is named with its plan row, 102, and its two students, and the same text
    // appears in notes().
    EXPECT_EQ(sheet.unplacedUnits, QStringList{u"高一102（第 102 行） 2 人"_s});
    EXPECT_TRUE(sheet.notes().contains(u"高一102（第 102 行） 2 人"_s));
}

namespace {

// A saved sheet of two students and the database its rebuild writes.
struct RoundTrip {
    TestDb db;
    QTemporaryDir dir;
    // These are the two students of the layout test, 张三 in the moving 物走 unit and 李四 staying;
    // tests edit this grid in place before calling rebuild().
    UnitTimetableExport::BuiltSheet sheet = built(
        {unit(u"1"_s, u"物走"_s, u"高一3"_s, u"/张三/"_s), unit(u"2"_s, u"无"_s, u"高一2"_s, u"/李四/"_s)},
        week({u"高一1"_s, u"高一2"_s, u"高一3"_s}));
    QString path = dir.filePath(u"学生课表.xlsx"_s);

    // The constructor inserts a row that no sheet holds, so whether it survives shows whether a
    // rebuild replaced the table.
    RoundTrip() { db.exec(u"INSERT INTO 学生课表 (学号, 姓名, 节序, 周一) VALUES ('9', '旧生', 1, '旧课')"_s); }
    SheetGrid& grid() { return sheet.sheet->grid(); }
    // Saves the grid as a one-sheet workbook with sheet 0 active, then rebuilds the table in db
    // from that file, reading sheet.blocks blocks.
    Status rebuild()
    {
        const Status written = writeWorkbook({grid()}, 0, path);
        EXPECT_TRUE(written.ok()) << written.error().toStdString();
        return UnitTimetableExport::rebuildFromWorkbook(db.db, &db.notifier, path, sheet.blocks, kDays, kPeriods);
    }
    // The query orders by rowid, so the tests can check the order in which the blocks were
    // inserted.
    QStringList names() const { return db.column(u"SELECT 姓名 FROM 学生课表 ORDER BY rowid"_s); }
};

} // namespace

TEST(StudentTimetableRebuild, TheSavedSheetReplacesTheTableWithItsCorrections)
{
    RoundTrip t;
    t.grid().setText(18, 4, u"体育"_s);          // 张三, period 3, Tuesday, typed by the clerk
    t.grid().setText(26, 5, u"高一2"_s);         // 李四's "导师班：" deleted
    t.grid().setNumber(29 + 1, 2, 2);             // a period number Excel holds as a number
    int notices = 0;
    // Counts the change notices that name 学生课表; the rebuild must send exactly one.
    QObject::connect(&t.db.notifier, &ChangeNotifier::changed, [&](const DataChange& c) {
        notices += c.tables.contains(u"学生课表"_s);
    });
    ASSERT_TRUE(t.rebuild().ok());
    EXPECT_EQ(notices, 1);
    // 旧生 is gone, and each student has eight rows, with 张三's block first.
    EXPECT_EQ(t.names(), QStringList(kPeriods, u"张三"_s) + QStringList(kPeriods, u"李四"_s));
    // Row 18 is period 3 of block 1, and column 4 is 周二.
    EXPECT_EQ(t.db.column(u"SELECT 周二 FROM 学生课表 WHERE 姓名 = '张三' AND 节序 = 3"_s), QStringList{u"体育"_s});
    EXPECT_EQ(t.db.column(u"SELECT 周一 FROM 学生课表 WHERE 姓名 = '张三' AND 节序 = 2"_s), QStringList{u"物走.高一3"_s});
    // The heading's home class is read whether or not "导师班：" precedes it.
    EXPECT_EQ(t.db.column(u"SELECT DISTINCT 学号 || '|' || 导师班 FROM 学生课表 ORDER BY rowid"_s),
              (QStringList{u"1001|高一1"_s, u"1002|高一2"_s}));
    EXPECT_EQ(t.db.column(u"SELECT group_concat(节序) FROM 学生课表 WHERE 姓名 = '李四'"_s),
              QStringList{u"1,2,3,4,5,6,7,8"_s});
    // The numeric cell at row 30 is stored as an integer, just like the period numbers typed as
    // text.
    EXPECT_EQ(t.db.column(u"SELECT typeof(节序) FROM 学生课表 LIMIT 1"_s), QStringList{u"integer"_s});
    // With kDays = 5, the weekend columns stay empty.
    EXPECT_EQ(t.db.column(u"SELECT COUNT(*) FROM 学生课表 WHERE COALESCE(周六, '') <> '' OR COALESCE(周日, '') <> ''"_s),
              QStringList{u"0"_s});
}

TEST(StudentTimetableRebuild, AnyFailureKeepsTheOldTable)
{
    struct Case {
        const char* what;
        std::function<void(RoundTrip&)> spoil;
        QString where;   // what the message must name
    };
    // Row 31 = 26 + 2 + 3 is period 3 of block 2, and the message names the block's first row, 26.
    // The missing name is reported at block 1's row, 13.
    const QVector<Case> cases{
        {"a period number that is no number", [](RoundTrip& t) { t.grid().setText(26 + 2 + 3, 2, u"x"_s); }, u"第 26 行"_s},
        {"a block without its name", [](RoundTrip& t) { t.grid().setText(13, 3, u"姓名："_s); }, u"第 13 行"_s},
        {"a write failing half-way",
         [](RoundTrip& t) {
             // The trigger aborts only 李四's inserts, which come after 张三's rows have gone in, so
             // the old table surviving shows that the rewrite is all or nothing.
             t.db.exec(u"CREATE TRIGGER 拒绝 BEFORE INSERT ON 学生课表 WHEN NEW.姓名 = '李四' "
                       "BEGIN SELECT RAISE(ABORT, '拒绝'); END"_s);
         },
         u"拒绝"_s},
    };
    for (const Case& c : cases) {
        RoundTrip t;
        c.spoil(t);
        const Status s = t.rebuild();
        ASSERT_FALSE(s.ok()) << c.what;
        EXPECT_TRUE(s.error().contains(c.where)) << c.what << ": " << s.error().toStdString();
        EXPECT_EQ(t.names(), QStringList{u"旧生"_s}) << c.what;
    }
}

// The sheet gives each student one week: a student his class's lists name twice (two units, or
// one list twice) refuses the whole sheet, naming him, whoever built the units.
TEST(StudentTimetableSheet, AStudentListedTwiceInHisClassRefusesTheSheet)
{
    const struct {
        const char* what;
        QVector<QVariantMap> units;
        QString named;
    } cases[] = {
        {"two units", {unit(u"1"_s, u"物走"_s, u"高一3"_s, u"/张三/"_s), unit(u"1"_s, u"无"_s, u"高一1"_s, u"/李四/张三/"_s)},
         u"张三（高一1）：第 1 行、第 2 行"_s},
        {"one list twice", {unit(u"2"_s, u"无"_s, u"高一2"_s, u"/李四/ 李四 /"_s)}, u"李四（高一2）：第 1 行、第 1 行"_s},
    };
    // students() gives a duplicated name a single reply, so the refusal comes from buildSheet()
    // itself.
    for (const auto& c : cases) {
        const StoredClassTimetables stored = week({u"高一1"_s, u"高一2"_s, u"高一3"_s});
        const Result<UnitTimetableExport::BuiltSheet> out =
            UnitTimetableExport::buildSheet(students(c.units, stored), stored, kDays, kPeriods, kMorning);
        ASSERT_FALSE(out.ok()) << c.what;
        // The error's last line names the student, his class and the plan rows, followed by a
        // fixed explanation.
        EXPECT_TRUE(out.error().endsWith(u'\n' + c.named + u"（这些走班单元的学生名单都列有该学生，一名学生只能在其中一个单元）"_s))
            << c.what << ' ' << out.error().toStdString();
    }
    // The same name in the lists of two classes is two students.
    EXPECT_EQ(built({unit(u"1"_s, u"无"_s, u"高一1"_s, u"/李四/"_s), unit(u"2"_s, u"无"_s, u"高一2"_s, u"/李四/"_s)},
                    week({u"高一1"_s, u"高一2"_s}))
                  .blocks,
              2);
}
