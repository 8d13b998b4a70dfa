#include "core/changenotifier.h"
#include "timetable/timetablestorage.h"

#include "support/testdb.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Rows of a query as texts joined by "|", nulls written "~".
QStringList rows(const TestDb& t, const QString& sql, const QVariantList& binds = {})
{
    QStringList out;
    const Result<RowSet> set = selectRows(t.db.connection(), sql, binds);
    EXPECT_TRUE(set.ok()) << set.error().toStdString();
    for (const QVariantList& row : set ? set->rows : QVector<QVariantList>{}) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? u"~"_s : v.toString());
        out << cells.join(u'|');
    }
    return out;
}

class TimetableStorageTest : public ::testing::Test {
protected:
    TestDb t;
    const Week week{5, 2, 1};
    TimetableStorage storage{t.db, &t.notifier, this};

    QStringList teacherCells(const QString& teacher)
    {
        return rows(t, u"SELECT 节序, 周一, 周二, 周三, 周四, 周五 FROM 教师课表 WHERE 教师 = ? ORDER BY 节序, rowid"_s,
                    {teacher});
    }
    QStringList classCells(const QString& cls)
    {
        return rows(t, u"SELECT 节序, 周一, 周二, 师一, 师二 FROM 班级课表 WHERE 班级 = ? ORDER BY 节序, rowid"_s, {cls});
    }
};

TEST_F(TimetableStorageTest, OneLessonWritesItsClassCellAndItsTeacherCellOnly)
{
    QSignalSpy heard(&t.notifier, &ChangeNotifier::changed);
    ASSERT_TRUE(storage.writeLesson(week, u"高一1"_s, week.index(2, 1), {}, Lesson{u"语文"_s, u"张三"_s}).ok());

    // A class or teacher without rows gets one per period, as a whole save leaves them.
    EXPECT_EQ(classCells(u"高一1"_s), (QStringList{u"1||语文||张三"_s, u"2||||"_s}));
    EXPECT_EQ(teacherCells(u"张三"_s), (QStringList{u"1||高一1.语文|||"_s, u"2|||||"_s}));
    ASSERT_EQ(heard.size(), 1);
    const DataChange change = heard.first().first().value<DataChange>();
    EXPECT_EQ(change.classes, QSet<QString>{u"高一1"_s});
    EXPECT_EQ(change.teachers, QSet<QString>{u"张三"_s});
    EXPECT_EQ(change.origin, this);

    // Moving the lesson to another teacher empties the first teacher's cell.
    ASSERT_TRUE(storage.writeLesson(week, u"高一1"_s, week.index(2, 1), Lesson{u"语文"_s, u"张三"_s},
                                    Lesson{u"语文"_s, u"李四"_s})
                    .ok());
    EXPECT_EQ(teacherCells(u"张三"_s).first(), u"1|||||"_s);
    EXPECT_EQ(teacherCells(u"李四"_s).first(), u"1||高一1.语文|||"_s);
    // Removing it empties both sides.
    ASSERT_TRUE(storage.writeLesson(week, u"高一1"_s, week.index(2, 1), Lesson{u"语文"_s, u"李四"_s}, {}).ok());
    EXPECT_EQ(classCells(u"高一1"_s).first(), u"1||||"_s);
    EXPECT_EQ(teacherCells(u"李四"_s).first(), u"1|||||"_s);
}

TEST_F(TimetableStorageTest, AnotherClassesLessonInTheTeachersCellRefusesTheWholeChange)
{
    ASSERT_TRUE(storage.writeLesson(week, u"高一10"_s, week.index(1, 1), {}, Lesson{u"语文"_s, u"张三"_s}).ok());
    ASSERT_TRUE(storage.writeLesson(week, u"高一1"_s, week.index(1, 1), {}, Lesson{u"数学"_s, u"李四"_s}).ok());
    const QStringList classesBefore = rows(t, u"SELECT * FROM 班级课表 ORDER BY rowid"_s);
    const QStringList teachersBefore = rows(t, u"SELECT * FROM 教师课表 ORDER BY rowid"_s);

    // 高一1 gives its Monday lesson to 张三, who teaches 高一10 then.
    const Status s = storage.writeLesson(week, u"高一1"_s, week.index(1, 1), Lesson{u"数学"_s, u"李四"_s},
                                         Lesson{u"语文"_s, u"张三"_s});
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(u"高一10.语文"_s)) << s.error().toStdString();
    EXPECT_TRUE(s.error().contains(u"张三"_s));
    EXPECT_EQ(rows(t, u"SELECT * FROM 班级课表 ORDER BY rowid"_s), classesBefore);
    EXPECT_EQ(rows(t, u"SELECT * FROM 教师课表 ORDER BY rowid"_s), teachersBefore);

    // A note the clerk typed into the cell is in the way just the same.
    t.exec(u"UPDATE 教师课表 SET 周二 = '会议' WHERE 教师 = '张三' AND 节序 = 1"_s);
    EXPECT_FALSE(storage.writeLesson(week, u"高一1"_s, week.index(2, 1), {}, Lesson{u"语文"_s, u"张三"_s}).ok());
}

// A placement writes straight into the rows it wrote last time; whatever happened to those
// rows since (by another window, a whole save, a clear), it lands in the owner's row of the
// period and nowhere else, or is refused when the teacher's cell is taken.
TEST_F(TimetableStorageTest, APlacementFollowsRowsChangedSinceItsLastWrite)
{
    struct Case {
        const char* what;
        QStringList meanwhile;         // run between the first and the second placement
        bool refused;
        QStringList classRows;         // 高一1 afterwards
        QStringList teacherRows;       // 张三 afterwards
        QStringList others;            // every row of another owner afterwards
    };
    const QString others = u"SELECT 班级, 节序, 周一, 周二 FROM 班级课表 WHERE 班级 <> '高一1' UNION ALL "
                           u"SELECT 教师, 节序, 周一, 周二 FROM 教师课表 WHERE 教师 <> '张三' ORDER BY 1, 2"_s;
    const Case cases[] = {
        {"nothing changed", {}, false, {u"1|语文|语文|张三|张三"_s, u"2||||"_s},
         {u"1|高一1.语文|高一1.语文|||"_s, u"2|||||"_s}, {}},
        {"the teacher's cell taken by another class",
         {u"UPDATE 教师课表 SET 周二 = '高一2.数学' WHERE 教师 = '张三' AND 节序 = 1"_s}, true,
         {u"1|语文||张三|"_s, u"2||||"_s}, {u"1|高一1.语文|高一2.数学|||"_s, u"2|||||"_s}, {}},
        {"the class's rows written again",
         {u"DELETE FROM 班级课表"_s, u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('高一1', 1, '语文', '张三')"_s,
          u"INSERT INTO 班级课表 (班级, 节序) VALUES ('高一1', 2)"_s},
         false, {u"1|语文|语文|张三|张三"_s, u"2|~|~|~|~"_s}, {u"1|高一1.语文|高一1.语文|||"_s, u"2|||||"_s}, {}},
        {"the class's and the teacher's rows handed to others under the same numbers",
         {u"UPDATE 班级课表 SET 班级 = '高一2' WHERE 班级 = '高一1'"_s, u"UPDATE 教师课表 SET 教师 = '李四' WHERE 教师 = '张三'"_s},
         false, {u"1||语文||张三"_s, u"2||||"_s}, {u"1||高一1.语文|||"_s, u"2|||||"_s},
         {u"李四|1|高一1.语文|"_s, u"李四|2||"_s, u"高一2|1|语文|"_s, u"高一2|2||"_s}},
    };
    for (const Case& c : cases) {
        TestDb db;
        TimetableStorage store(db.db);
        ASSERT_TRUE(store.writeLesson(week, u"高一1"_s, week.index(1, 1), {}, Lesson{u"语文"_s, u"张三"_s}).ok()) << c.what;
        for (const QString& sql : c.meanwhile)
            db.exec(sql);
        const Status s = store.writeLesson(week, u"高一1"_s, week.index(2, 1), {}, Lesson{u"语文"_s, u"张三"_s});
        EXPECT_EQ(s.ok(), !c.refused) << c.what << ": " << s.error().toStdString();
        EXPECT_EQ(rows(db, u"SELECT 节序, 周一, 周二, 师一, 师二 FROM 班级课表 WHERE 班级 = '高一1' ORDER BY 节序, rowid"_s),
                  c.classRows)
            << c.what;
        EXPECT_EQ(rows(db, u"SELECT 节序, 周一, 周二, 周三, 周四, 周五 FROM 教师课表 WHERE 教师 = '张三' ORDER BY 节序, rowid"_s),
                  c.teacherRows)
            << c.what;
        EXPECT_EQ(rows(db, others), c.others) << c.what;
    }
}

// Rows learned when a pass starts, or read and made whole at a first placement, take the lesson
// in the owner's first row of the period; an owner without a row of that period gets one for
// each period it lacks, and rows that changed hands after they were learned are never written.
TEST_F(TimetableStorageTest, PlacementsOnLearnedRowsLandInTheFirstRowOfTheirPeriod)
{
    struct Case {
        const char* what;
        QStringList before;            // stored before the rows are learned
        QStringList meanwhile;         // run after learning, before the placement
        QStringList classRows;         // 高一1 afterwards
        QStringList teacherRows;       // 张三 afterwards
        QStringList others;            // every row of another owner afterwards
    };
    const QString others = u"SELECT 班级, 节序, 周一, 周二 FROM 班级课表 WHERE 班级 <> '高一1' UNION ALL "
                           u"SELECT 教师, 节序, 周一, 周二 FROM 教师课表 WHERE 教师 <> '张三' ORDER BY 1, 2"_s;
    const Case cases[] = {
        {"no rows at all", {}, {}, {u"1||语文||张三"_s, u"2||||"_s}, {u"1||高一1.语文|||"_s, u"2|||||"_s}, {}},
        {"rows of the second period only",
         {u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('高一1', 2, '数学', '李四')"_s,
          u"INSERT INTO 教师课表 (教师, 节序, 周一) VALUES ('张三', 2, '高一3.语文')"_s},
         {}, {u"1||语文||张三"_s, u"2|数学|~|李四|~"_s}, {u"1||高一1.语文|||"_s, u"2|高一3.语文|~|~|~|~"_s}, {}},
        {"two rows of the first period",
         {u"INSERT INTO 班级课表 (班级, 节序) VALUES ('高一1', 1)"_s, u"INSERT INTO 班级课表 (班级, 节序) VALUES ('高一1', 1)"_s,
          u"INSERT INTO 教师课表 (教师, 节序) VALUES ('张三', 1)"_s, u"INSERT INTO 教师课表 (教师, 节序) VALUES ('张三', 1)"_s},
         {}, {u"1|~|语文|~|张三"_s, u"1|~|~|~|~"_s}, {u"1|~|高一1.语文|~|~|~"_s, u"1|~|~|~|~|~"_s}, {}},
        {"learned rows handed to others before the placement",
         {u"INSERT INTO 班级课表 (班级, 节序) VALUES ('高一1', 1)"_s, u"INSERT INTO 教师课表 (教师, 节序) VALUES ('张三', 1)"_s},
         {u"UPDATE 班级课表 SET 班级 = '高一2' WHERE 班级 = '高一1'"_s, u"UPDATE 教师课表 SET 教师 = '李四' WHERE 教师 = '张三'"_s},
         {u"1||语文||张三"_s, u"2||||"_s}, {u"1||高一1.语文|||"_s, u"2|||||"_s},
         {u"李四|1|~|~"_s, u"高一2|1|~|~"_s}},
    };
    for (const Case& c : cases) {
        TestDb db;
        TimetableStorage store(db.db);
        for (const QString& sql : c.before)
            db.exec(sql);
        store.learnRows(u"高一1"_s, {u"张三"_s, u"李四"_s});
        for (const QString& sql : c.meanwhile)
            db.exec(sql);
        const Status s = store.writeLesson(week, u"高一1"_s, week.index(2, 1), {}, Lesson{u"语文"_s, u"张三"_s});
        EXPECT_TRUE(s.ok()) << c.what << ": " << s.error().toStdString();
        EXPECT_EQ(rows(db, u"SELECT 节序, 周一, 周二, 师一, 师二 FROM 班级课表 WHERE 班级 = '高一1' ORDER BY 节序, rowid"_s),
                  c.classRows)
            << c.what;
        EXPECT_EQ(rows(db, u"SELECT 节序, 周一, 周二, 周三, 周四, 周五 FROM 教师课表 WHERE 教师 = '张三' ORDER BY 节序, rowid"_s),
                  c.teacherRows)
            << c.what;
        EXPECT_EQ(rows(db, others), c.others) << c.what;
    }
}

TEST_F(TimetableStorageTest, AClassNamedLikeAnotherWithADotNeverTouchesItsEntries)
{
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二) VALUES ('张三', 1, '1.1.语文', '1.语文')"_s);
    const Result<QHash<QString, TeacherTimetable>> cleared = storage.clearClass(week, u"1"_s);
    ASSERT_TRUE(cleared.ok()) << cleared.error().toStdString();
    EXPECT_EQ(teacherCells(u"张三"_s), QStringList{u"1|1.1.语文||~|~|~"_s});
}

// The teachers holding a class's entries are found by the entries' beginning, on any day: every
// one of them loses the class's cells, and a class whose name only begins alike keeps its own.
TEST_F(TimetableStorageTest, ClearingAClassFindsEveryTeacherHoldingItsEntries)
{
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二, 周三, 周四, 周五) VALUES "
           "('张三', 1, '高一1.语文', '高一10.数学', '高一1', '高一2.语文', '高一1/'), "
           "('李四', 2, NULL, '', '高一11.语文', '会议', '高一1.体育')"_s);
    const Result<QHash<QString, TeacherTimetable>> cleared = storage.clearClass(week, u"高一1"_s);
    ASSERT_TRUE(cleared.ok()) << cleared.error().toStdString();
    EXPECT_EQ(teacherCells(u"张三"_s), QStringList{u"1||高一10.数学|高一1|高一2.语文|高一1/"_s});
    EXPECT_EQ(teacherCells(u"李四"_s), QStringList{u"2|~||高一11.语文|会议|"_s});
}

TEST_F(TimetableStorageTest, WholeClassSaveKeepsWhatTheKeepRuleKeeps)
{
    // 李四 teaches 语文 of 高一1 jointly: his copy of Monday period 1 must survive a save.
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二) VALUES ('李四', 1, '高一1.语文', '高一1.语文')"_s);
    ClassTimetable week1{QVector<Lesson>(week.slotCount())};
    week1.cells[week.index(1, 1)] = Lesson{u"语文"_s, u"张三"_s};
    auto keep = [](const QString& teacher, Slot slot, const QString& text) {
        return teacher == u"李四"_s && slot == Slot{1, 1} && text == u"高一1.语文"_s;
    };
    ASSERT_TRUE(storage.writeClass(week, u"高一1"_s, week1, {u"张三"_s}, keep).ok());
    EXPECT_EQ(teacherCells(u"李四"_s), QStringList{u"1|高一1.语文||~|~|~"_s});
    EXPECT_EQ(teacherCells(u"张三"_s).first(), u"1|高一1.语文||||"_s);
}

// A whole-class save (the whole-school row and the class-mode 保存) meets the same guard as a single
// placement: a teacher's cell holding another class's lesson, or a note, refuses the whole week.
TEST_F(TimetableStorageTest, WholeClassSaveRefusesATeacherCellHeldByAnotherClass)
{
    struct Case {
        const char16_t* held;       // 张三's Tuesday period 1 as another window left it
        bool refused;
    } const cases[] = {{u"高一2.地理", true}, {u"会议", true}, {u"高一1.历史", false}, {u"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.held).toStdString());
        t.exec(u"DELETE FROM 班级课表"_s);
        t.exec(u"DELETE FROM 教师课表"_s);
        // 高一2's week holds the lesson its teacher's cell names (a class week naming him while
        // his cell holds something else would refuse every case).
        if (QString::fromUtf16(c.held) == u"高一2.地理"_s)
            t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周二, 师二) VALUES ('高一2', 1, '地理', '张三')"_s);
        t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二) VALUES ('张三', 1, '', ?), ('张三', 2, '', '')"_s,
               {QString::fromUtf16(c.held)});
        const QStringList classesBefore = rows(t, u"SELECT * FROM 班级课表 ORDER BY rowid"_s);
        const QStringList teachersBefore = rows(t, u"SELECT * FROM 教师课表 ORDER BY rowid"_s);

        ClassTimetable week1{QVector<Lesson>(week.slotCount())};
        week1.cells[week.index(1, 2)] = Lesson{u"地理"_s, u"张三"_s};
        week1.cells[week.index(2, 1)] = Lesson{u"地理"_s, u"张三"_s};
        const Result<QHash<QString, TeacherTimetable>> s =
            storage.writeClass(week, u"高一1"_s, week1, {u"张三"_s}, {});
        if (!c.refused) {
            ASSERT_TRUE(s.ok()) << s.error().toStdString();
            EXPECT_EQ(teacherCells(u"张三"_s).first(), u"1||高一1.地理|~|~|~"_s);
            continue;
        }
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error(), u"保存失败：张三 在周二第1节已有“"_s + QString::fromUtf16(c.held)
                                 + u"”，不能再排 高一1 的地理课。"_s);
        EXPECT_EQ(rows(t, u"SELECT * FROM 班级课表 ORDER BY rowid"_s), classesBefore);
        EXPECT_EQ(rows(t, u"SELECT * FROM 教师课表 ORDER BY rowid"_s), teachersBefore);
    }
}

// A teacher's week is rewritten whole; a lesson another window saved into it meanwhile (standing
// in its class's timetable too) is neither replaced nor dropped unless the writer moves it itself.
TEST_F(TimetableStorageTest, TeacherWeekSaveNeverOverwritesALessonItDoesNotMove)
{
    const int tuesday1 = week.index(2, 1);
    struct Case {
        const char* name;
        QString next;                                      // 张三's new Tuesday period 1
        QVector<TimetableStorage::ClassCellWrite> writes;  // class cells the writer changes
        QString refusal;                                   // empty: the save goes through
    } const cases[] = {
        {"replaced", u"高一1.地理"_s, {{u"高一1"_s, tuesday1, Lesson{u"地理"_s, u"张三"_s}}},
         u"保存失败：张三 在周二第1节已有“高一2.地理”，不能再排 高一1 的地理课。"_s},
        {"dropped", u""_s, {},
         u"保存失败：张三 在周二第1节已有“高一2.地理”，该课由其他窗口保存，本窗口不能撤下。"_s},
        {"moved by the writer", u""_s, {{u"高一2"_s, tuesday1, Lesson{}}}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.exec(u"DELETE FROM 班级课表"_s);
        t.exec(u"DELETE FROM 教师课表"_s);
        ASSERT_TRUE(storage.writeLesson(week, u"高一2"_s, tuesday1, {}, Lesson{u"地理"_s, u"张三"_s}).ok());
        const QStringList classesBefore = rows(t, u"SELECT * FROM 班级课表 ORDER BY rowid"_s);
        const QStringList teachersBefore = rows(t, u"SELECT * FROM 教师课表 ORDER BY rowid"_s);

        TeacherTimetable mine{QVector<QString>(week.slotCount())};
        mine.cells[tuesday1] = c.next;
        const Status s = storage.writeTeacher(week, u"张三"_s, mine, c.writes);
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(s.ok()) << s.error().toStdString();
            EXPECT_EQ(teacherCells(u"张三"_s).first(), u"1|||||"_s);
            EXPECT_EQ(classCells(u"高一2"_s).first(), u"1||||"_s);
            continue;
        }
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error(), c.refusal);
        EXPECT_EQ(rows(t, u"SELECT * FROM 班级课表 ORDER BY rowid"_s), classesBefore);
        EXPECT_EQ(rows(t, u"SELECT * FROM 教师课表 ORDER BY rowid"_s), teachersBefore);
    }
    // A note or an entry no class timetable backs any more is the teacher's own to replace.
    t.exec(u"UPDATE 班级课表 SET 周二 = '', 师二 = '' WHERE 班级 = '高一2'"_s);
    t.exec(u"UPDATE 教师课表 SET 周二 = '高一2.地理', 周三 = '会议' WHERE 教师 = '张三' AND 节序 = 1"_s);
    TeacherTimetable mine{QVector<QString>(week.slotCount())};
    mine.cells[tuesday1] = u"高一1.地理"_s;
    ASSERT_TRUE(storage.writeTeacher(week, u"张三"_s, mine, {{u"高一1"_s, tuesday1, Lesson{u"地理"_s, u"张三"_s}}}).ok());
    EXPECT_EQ(teacherCells(u"张三"_s).first(), u"1||高一1.地理|||"_s);
}

// A cell the week may change (his lesson of 高一2 for another of 高一2) does not end the check:
// a lesson of 高一3 dropped later in the week still refuses the save.
TEST_F(TimetableStorageTest, TeacherWeekSaveChecksEveryCellPastOneItMayChange)
{
    const int tuesday1 = week.index(2, 1);
    const int wednesday1 = week.index(3, 1);
    ASSERT_TRUE(storage.writeLesson(week, u"高一2"_s, tuesday1, {}, Lesson{u"地理"_s, u"张三"_s}).ok());
    ASSERT_TRUE(storage.writeLesson(week, u"高一3"_s, wednesday1, {}, Lesson{u"历史"_s, u"张三"_s}).ok());
    const QStringList teachersBefore = rows(t, u"SELECT * FROM 教师课表 ORDER BY rowid"_s);

    TeacherTimetable mine{QVector<QString>(week.slotCount())};
    mine.cells[tuesday1] = u"高一2.生物"_s;
    const Status s = storage.writeTeacher(week, u"张三"_s, mine, {});
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error(), u"保存失败：张三 在周三第1节已有“高一3.历史”，该课由其他窗口保存，本窗口不能撤下。"_s);
    EXPECT_EQ(rows(t, u"SELECT * FROM 教师课表 ORDER BY rowid"_s), teachersBefore);
}

} // namespace

TEST_F(TimetableStorageTest, TeachersAreBroughtInLineWithEachClassInTurn)
{
    // 高一1: 语文 by 张三 on Monday and Tuesday of period 1. 张三 lacks Tuesday, 王五 holds a
    // Wednesday lesson 高一1 no longer has, 孙八 a joint copy of Monday's, 李四 a 高一2 lesson.
    t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 师一, 师二, 师三) VALUES ('高一1', 1, '语文', '语文', '', '张三', '张三', '')"_s);
    t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('高一1', 2, '', '')"_s);
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一) VALUES ('张三', 1, '高一1.语文')"_s);
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周三) VALUES ('王五', 1, '高一1.英语')"_s);
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一) VALUES ('孙八', 1, '高一1.语文')"_s);
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周二) VALUES ('李四', 1, '高一2.数学')"_s);

    const Status s = storage.alignTeachersWithClasses(
        week, {{u"高一1"_s, {u"张三"_s, u"赵六"_s}}, {u"高二1"_s, {u"钱七"_s}}});

    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_EQ(teacherCells(u"张三"_s), (QStringList{u"1|高一1.语文|高一1.语文|~|~|~"_s, u"2|||||"_s}));
    EXPECT_EQ(teacherCells(u"王五"_s), (QStringList{u"1|~|~||~|~"_s}));
    EXPECT_EQ(teacherCells(u"孙八"_s), (QStringList{u"1|高一1.语文|~|~|~|~"_s}));
    EXPECT_EQ(teacherCells(u"李四"_s), (QStringList{u"1|~|高一2.数学|~|~|~"_s}));
    // A teacher of the class without a lesson yet gets his rows; a class without rows is left alone.
    EXPECT_EQ(teacherCells(u"赵六"_s), (QStringList{u"1|||||"_s, u"2|||||"_s}));
    EXPECT_TRUE(teacherCells(u"钱七"_s).isEmpty());
}

// A period of a class in two rows is found, whatever form its 节序 takes; the same period of two
// classes, or of a teacher twice, is no such period.
TEST_F(TimetableStorageTest, APeriodStoredTwiceInAClassIsFoundWithEachRow)
{
    t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一) VALUES ('高一1', 1, '语文'), ('高一2', 1, '数学'), "
           "('高一1', 2, '英语')"_s);
    t.exec(u"INSERT INTO 教师课表 (教师, 节序) VALUES ('张三', 1), ('张三', 1)"_s);
    ASSERT_TRUE(storage.periodsStoredTwice().value().isEmpty());

    t.storeAsEarlier(u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES (' 高一1', '2', '数学 ', '李四')"_s);
    const Result<QVector<TimetableStorage::PeriodRows>> twice = storage.periodsStoredTwice();
    ASSERT_TRUE(twice.ok()) << twice.error().toStdString();
    ASSERT_EQ(twice->size(), 1);
    const TimetableStorage::PeriodRows& p = twice->first();
    EXPECT_EQ(p.className, u"高一1"_s);
    EXPECT_EQ(p.period, 2);
    ASSERT_EQ(p.rows.size(), 2);
    EXPECT_EQ(p.lesson(0, 1), (Lesson{u"英语"_s, u""_s}));
    EXPECT_EQ(p.lesson(1, 1), (Lesson{u"数学"_s, u"李四"_s}));
    EXPECT_TRUE(p.lesson(1, 2).isFree());
}

// Keeping one row of a period deletes the others and brings the teachers' weeks along: a lesson
// only the deleted row gave leaves its teacher's cell, the kept row's lesson fills a free cell,
// a cell holding anything else stays. Rows changed since they were read refuse the keep whole.
TEST_F(TimetableStorageTest, KeepingOneRowOfAPeriodDeletesTheOthersAndTheTeachersFollow)
{
    // 高一1 period 2: row A (语文 张三 Mon, 数学 李四 Tue), row B (英语 王五 Mon, 数学 李四 Tue).
    t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 师一, 师二) VALUES "
           "('高一1', 1, '', '', '', ''), ('高一1', 2, '语文', '数学', '张三', '李四'), "
           "('高一1', 2, '英语', '数学', '王五', '李四')"_s);
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二) VALUES ('张三', 2, '高一1.语文', ''), "
           "('王五', 2, '高一1.英语', '会议'), ('李四', 2, '', '高一1.数学')"_s);
    const QVector<TimetableStorage::PeriodRows> twice = storage.periodsStoredTwice().value();
    ASSERT_EQ(twice.size(), 1);

    // A row another window changed meanwhile: nothing is deleted.
    t.exec(u"UPDATE 班级课表 SET 周三 = '物理' WHERE rowid = 3"_s);
    const QStringList before = rows(t, u"SELECT rowid, * FROM 班级课表 ORDER BY rowid"_s);
    const Status stale = storage.keepPeriodRows(week, twice, {1});
    ASSERT_FALSE(stale.ok());
    EXPECT_TRUE(stale.error().contains(u"高一1 第 2 节的各行已被其他操作改动"_s)) << stale.error().toStdString();
    EXPECT_EQ(rows(t, u"SELECT rowid, * FROM 班级课表 ORDER BY rowid"_s), before);

    t.exec(u"UPDATE 班级课表 SET 周三 = NULL WHERE rowid = 3"_s);
    QSignalSpy heard(&t.notifier, &ChangeNotifier::changed);
    const Status unchosen = storage.keepPeriodRows(week, twice, {-1});
    ASSERT_FALSE(unchosen.ok());
    EXPECT_TRUE(unchosen.error().contains(u"没有选定保留的一行"_s)) << unchosen.error().toStdString();
    const Status kept = storage.keepPeriodRows(week, twice, {1});
    ASSERT_TRUE(kept.ok()) << kept.error().toStdString();

    EXPECT_EQ(classCells(u"高一1"_s), (QStringList{u"1||||"_s, u"2|英语|数学|王五|李四"_s}));
    EXPECT_EQ(teacherCells(u"张三"_s), (QStringList{u"2|||~|~|~"_s}));
    EXPECT_EQ(teacherCells(u"王五"_s), (QStringList{u"2|高一1.英语|会议|~|~|~"_s}));
    EXPECT_EQ(teacherCells(u"李四"_s), (QStringList{u"2||高一1.数学|~|~|~"_s}));
    ASSERT_EQ(heard.size(), 1);
    const DataChange change = heard.first().first().value<DataChange>();
    EXPECT_EQ(change.classes, QSet<QString>{u"高一1"_s});
    EXPECT_EQ(change.teachers, (QSet<QString>{u"张三"_s, u"王五"_s, u"李四"_s}));
    EXPECT_TRUE(storage.periodsStoredTwice().value().isEmpty());
}

// 李四's lesson of 高一1 stands in 高一1's week while his own week lacks it (a teacher timetable
// never restored, a file edited by hand): every write that would give him another class then is
// refused, and every reader of his week sees him busy.
class ClassWeekBookingTest : public TimetableStorageTest {
protected:
    ClassWeekBookingTest()
    {
        t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 师一, 师二) VALUES ('高一1', 1, '', '数学', '', '李四')"_s);
    }
    const int cell = week.index(2, 1);
    const QString refused = u"保存失败：李四 在周二第1节已有“高一1.数学”，不能再排 高一2 的数学课。"_s;
};

TEST_F(ClassWeekBookingTest, EveryWriteRefusesTheTeacherAnotherClassHolds)
{
    const Lesson lesson{u"数学"_s, u"李四"_s};
    EXPECT_EQ(storage.writeLesson(week, u"高一2"_s, cell, {}, lesson).error(), refused);

    ClassTimetable classWeek{QVector<Lesson>(week.slotCount())};
    classWeek.cells[cell] = lesson;
    EXPECT_EQ(storage.writeClass(week, u"高一2"_s, classWeek, {u"李四"_s}, {}).error(), refused);

    TeacherTimetable teacherWeek{QVector<QString>(week.slotCount())};
    teacherWeek.cells[cell] = u"高一2.数学"_s;
    EXPECT_EQ(storage.writeTeacher(week, u"李四"_s, teacherWeek, {{u"高一2"_s, cell, lesson}}).error(), refused);

    const Result<QVector<TimetableStorage::CellCopy>> copied =
        storage.copyIntoTeacherCells(week, {{u"李四"_s, Slot{2, 1}, u"高一2.数学"_s, {}}});
    ASSERT_TRUE(copied.ok());
    ASSERT_EQ(copied->size(), 1);
    EXPECT_EQ(copied->first().held, u"高一1.数学"_s);

    EXPECT_TRUE(classCells(u"高一2"_s).isEmpty());
    EXPECT_EQ(rows(t, u"SELECT count(*) FROM 教师课表 WHERE 周二 <> ''"_s), QStringList{u"0"_s});

    // His own class's lesson there is his to replace.
    EXPECT_TRUE(storage.writeLesson(week, u"高一1"_s, cell, {u"数学"_s, u"李四"_s}, {u"英语"_s, u"李四"_s}).ok());
}

TEST_F(ClassWeekBookingTest, HisWeekShowsTheClassesLessonsWhereItHoldsNothing)
{
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二) VALUES ('李四', 1, '开会', '')"_s);
    for (const auto& read : {storage.readTeachers(week), storage.readTeachers(week, {u"李四"_s})}) {
        ASSERT_TRUE(read.ok());
        const TeacherTimetable t = read->value(u"李四"_s);
        ASSERT_EQ(t.cells.size(), week.slotCount());
        EXPECT_EQ(t.cells[week.index(1, 1)], u"开会"_s);
        EXPECT_EQ(t.cells[cell], u"高一1.数学"_s);
    }
    EXPECT_FALSE(storage.readTeachers(week, {u"张三"_s})->contains(u"李四"_s));
}
