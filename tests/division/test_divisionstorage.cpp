/*
 * Tests DivisionStorage's writes to the division table and the tables derived from it, using a
 * seeded test database. The Storage fixture seeds one class, 高一1, whose 语文 is taught by 张三 for 5
 * periods. snapshot() turns the columns and rows of five tables into strings, so a refused write
 * can be checked against a copy taken before it. Heard records, in the order they arrive, the
 * notices each write sends. A successful write is expected to send its reshape notices first and
 * then one change. A refused write is expected to leave the snapshot unchanged and send nothing.
 */
#include "division/divisionstorage.h"

#include "platform/tables.h"
#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

// Records what the notifier said, in order: "classes", "courses", "emptied" for the reshapes,
// and "change" for each DataChange (its tables kept).
struct Heard {
    // Each connection uses context as its receiver, so the lambdas are disconnected when this
    // Heard is destroyed and never run on a dead this.
    explicit Heard(ChangeNotifier& n)
    {
        QObject::connect(&n, &ChangeNotifier::classesReshaped, &context, [this] { order << u"classes"_s; });
        QObject::connect(&n, &ChangeNotifier::coursesReshaped, &context, [this] { order << u"courses"_s; });
        QObject::connect(&n, &ChangeNotifier::divisionEmptied, &context, [this] { order << u"emptied"_s; });
        QObject::connect(&n, &ChangeNotifier::changed, &context, [this](const DataChange& c) {
            order << u"change"_s;
            changes << c;
        });
    }
    QObject context;
    QStringList order;
    QVector<DataChange> changes;
};

class Storage : public ::testing::Test {
protected:
    // 张三's phone number is seeded so the tests can see that an existing teacher row keeps its
    // details when teachers are derived again.
    void SetUp() override
    {
        for (const QString& column : {u"语文"_s, u"语文数"_s})
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + column + u" TEXT"_s);
        t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('高一', '1', '张三', '5')"_s);
        t.exec(u"INSERT INTO 课程表 (课程名) VALUES ('语文')"_s);
        t.exec(u"INSERT INTO 任课表 VALUES ('张三', '高一1', '语文', 5, '高一')"_s);
        t.exec(u"INSERT INTO 教师表 (教师名, 年级, 手机号) VALUES ('张三', '高一', '13800000001')"_s);
        t.exec(u"INSERT INTO 年级表 (年级名) VALUES ('高一')"_s);
    }
    // Entry 0 is the 设课表 column list; entries 1 to 5 are 设课表, 课程表, 任课表, 教师表 and 年级表 rows, joined
    // by ';' in rowid order. ifnull keeps a NULL cell from making the whole concatenation NULL.
    // The CAST makes 节数 read the same whether it was stored as integer or real.
    QStringList snapshot() const
    {
        QStringList all;
        all << t.db.columns(u"设课表"_s).join(u',');
        for (const QString& sql :
             {u"SELECT 年级 || 班别 || ':' || ifnull(语文, '-') || '/' || ifnull(语文数, '-') FROM 设课表 ORDER BY rowid"_s,
              u"SELECT 课程名 FROM 课程表 ORDER BY rowid"_s,
              u"SELECT 教师 || ',' || 班级名 || ',' || 课程 || ',' || CAST(节数 AS INTEGER) || ',' || 年级 FROM 任课表 ORDER BY rowid"_s,
              u"SELECT 教师名 || '|' || ifnull(年级, '') || '|' || ifnull(手机号, '') FROM 教师表 ORDER BY rowid"_s,
              u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s})
            all << t.column(sql).join(u';');
        return all;
    }
    TestDb t;
};

} // namespace

TEST_F(Storage, TeachingClassesArriveWithTheirColumnsAssignmentsTeachersAndGrades)
{
    Heard heard(t.notifier);
    const DivisionStorage storage(t.db, &t.notifier);
    // The second class has blanks around its grade and label, and a 物理 lesson with no teacher.
    const Status s = storage.addTeachingClasses(
        {TeachingClass{u"高一"_s, u"走1"_s, {{u"物理"_s, u"王五"_s, 3}, {u"语文"_s, u"张三"_s, 2}}},
         TeachingClass{u" 高二"_s, u"走2 "_s, {{u"物理"_s, QString(), 3}}}});
    ASSERT_TRUE(s.ok()) << s.error().toStdString();

    const QStringList now = snapshot();
    // The missing course's pair of columns comes after the ones there, and 课程表 follows them.
    EXPECT_EQ(now[0], u"编号,年级,班别,语文,语文数,物理,物理数"_s);
    // The new class rows show the trimmed 高二走2. Its untaught 物理 cell is stored empty rather than
    // NULL, so it reads ":/3" and not "-".
    EXPECT_EQ(t.column(u"SELECT 年级 || 班别 || ':' || ifnull(语文, '-') || '/' || ifnull(CAST(语文数 AS INTEGER), '-') || "
                       "':' || ifnull(物理, '-') || '/' || ifnull(CAST(物理数 AS INTEGER), '-') FROM 设课表 ORDER BY rowid"_s),
              (QStringList{u"高一1:张三/5:-/-"_s, u"高一走1:张三/2:王五/3"_s, u"高二走2:-/-:/3"_s}));
    EXPECT_EQ(now[2], u"语文;物理"_s);
    // A lesson without a teacher is set up but gives no assignment, as the check and save derives them.
    EXPECT_EQ(now[3], u"张三,高一1,语文,5,高一;王五,高一走1,物理,3,高一;张三,高一走1,语文,2,高一"_s);
    // Only the new teacher and the new grade are added; 张三 keeps his row.
    EXPECT_EQ(now[4], u"张三|高一|13800000001;王五|高一|"_s);
    EXPECT_EQ(now[5], u"高一;高二"_s);

    // One notice for the one transaction, after both reshapes.
    EXPECT_EQ(heard.order, (QStringList{u"classes"_s, u"courses"_s, u"change"_s}));
    ASSERT_EQ(heard.changes.size(), 1);
    // The single change must name every table the transaction wrote to.
    for (const QString& table : {Tables::Division, Tables::Assignments, Tables::Courses, Tables::Teachers, Tables::Grades})
        EXPECT_TRUE(heard.changes[0].touches(table)) << table.toStdString();
}

TEST_F(Storage, TeachingClassesAreAllRefusedWhenOneCannotBeTaken)
{
    struct Case {
        const char* why;
        QVector<TeachingClass> classes;
    };
    // The first case pairs a good class with a copy of 高一1, so the good one must not be stored
    // either. Each other case has one flaw a batch must be refused for.
    const QVector<Case> cases{
        {"a class the table already has", {{u"高一"_s, u"走1"_s, {{u"物理"_s, u"王五"_s, 3}}}, {u"高一"_s, u"1"_s, {}}}},
        {"the same class twice", {{u"高一"_s, u"走1"_s, {}}, {u"高一"_s, u"走1"_s, {}}}},
        {"a teacher name too long", {{u"高一"_s, u"走1"_s, {{u"物理"_s, u"王五赵六钱七"_s, 3}}}}},
        {"a course name the columns cannot take", {{u"高一"_s, u"走1"_s, {{u"物理化学"_s, u"王五"_s, 3}}}}},
        {"a course twice in a class", {{u"高一"_s, u"走1"_s, {{u"物理"_s, u"王五"_s, 3}, {u"物理"_s, u"赵六"_s, 2}}}}},
        {"no class label", {{u"高一"_s, u" "_s, {{u"物理"_s, u"王五"_s, 3}}}}},
        {"negative periods", {{u"高一"_s, u"走1"_s, {{u"物理"_s, u"王五"_s, -1}}}}},
    };
    // Every case is compared against one snapshot, so a partial write left by any case would also
    // fail every case after it.
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        // A fresh Heard per case, so one case's notices are not counted against the next.
        Heard heard(t.notifier);
        const Status s = DivisionStorage(t.db, &t.notifier).addTeachingClasses(c.classes);
        EXPECT_FALSE(s.ok()) << c.why;
        EXPECT_FALSE(s.error().isEmpty()) << c.why;
        EXPECT_EQ(snapshot(), before) << c.why;
        EXPECT_TRUE(heard.order.isEmpty()) << c.why;
    }
}

// The table already holds 高一1, so 150 more make 151 and are refused. 149 more make exactly 150 and
// are accepted.
TEST_F(Storage, TeachingClassesBeyondTheTablesLimitAreRefused)
{
    QVector<TeachingClass> many;
    for (int i = 1; i <= 150; ++i)
        many.push_back({u"高二"_s, QString::number(i), {}});
    const QStringList before = snapshot();
    EXPECT_FALSE(DivisionStorage(t.db).addTeachingClasses(many).ok());
    EXPECT_EQ(snapshot(), before);
    many.removeLast();
    EXPECT_TRUE(DivisionStorage(t.db).addTeachingClasses(many).ok());
    EXPECT_EQ(t.column(u"SELECT COUNT(*) FROM 设课表"_s), QStringList{u"150"_s});
}

// The restore's bulk replace: whatever course columns and rows were there give way, and the
// derived tables follow the new rows only. (The restore gives every name in its one form: a name
// with a blank before it is refused by the plan's connection.)
TEST_F(Storage, ReplaceDivisionLaysTheCoursesAndDerivesAssignmentsAndCourses)
{
    const DivisionStorage storage(t.db);
    {
        // The leading blank in " 李四" is refused. The transaction leaves scope uncommitted, so
        // nothing it did reaches the rows below.
        Transaction refused(t.sql());
        EXPECT_FALSE(storage.replaceDivision({u"数学"_s}, {{u"高二"_s, u"2"_s, u" 李四"_s, 4}}).ok());
    }
    Transaction tx(t.sql());
    // Each row gives grade, label, then teacher and periods for each course in the order listed.
    // 高二1 has an empty 英语 teacher and 0 periods.
    const Status s = storage.replaceDivision(
        {u"数学"_s, u"英语"_s},
        {{u"高二"_s, u"1"_s, u"李四"_s, 4, u""_s, 0}, {u"高二"_s, u"2"_s, u"李四"_s, 4, u"钱七"_s, 3}});
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    ASSERT_TRUE(tx.commit());

    EXPECT_EQ(t.db.columns(u"设课表"_s), (QStringList{u"编号"_s, u"年级"_s, u"班别"_s, u"数学"_s, u"数学数"_s, u"英语"_s, u"英语数"_s}));
    // The empty 英语 teacher of 高二1 is stored as an empty string, so the concatenation ends in ':'
    // rather than being NULL.
    EXPECT_EQ(t.column(u"SELECT 年级 || 班别 || ':' || 数学 || '/' || 数学数 || ':' || 英语 FROM 设课表 ORDER BY rowid"_s),
              (QStringList{u"高二1:李四/4:"_s, u"高二2:李四/4:钱七"_s}));
    EXPECT_EQ(t.column(u"SELECT 课程名 FROM 课程表 ORDER BY rowid"_s), (QStringList{u"数学"_s, u"英语"_s}));
    // The old 张三 row is gone; an empty teacher gives none.
    EXPECT_EQ(t.column(u"SELECT 教师 || ',' || 班级名 || ',' || 课程 || ',' || CAST(节数 AS INTEGER) FROM 任课表 ORDER BY rowid"_s),
              (QStringList{u"李四,高二1,数学,4"_s, u"李四,高二2,数学,4"_s, u"钱七,高二2,英语,3"_s}));
}

TEST_F(Storage, ReplaceDivisionFailingHalfWayLeavesTheTablesToTheCallersRollback)
{
    const QStringList before = snapshot();
    {
        // replaceDivision is left half done here, and the rollback on leaving this block must
        // restore the original columns and rows.
        Transaction tx(t.sql());
        // The old columns are dropped before a course that cannot be a column is met.
        EXPECT_FALSE(DivisionStorage(t.db).replaceDivision({u"数学"_s, u"英\"语"_s}, {{u"高二"_s, u"1"_s, u"李四"_s, 4}}).ok());
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Storage, RefreshDerivesTeachersInOneAnnouncedTransaction)
{
    // 赵六 is a teacher 教师表 lacks, and 旧师 is a teacher who teaches nothing; both are added before
    // the refresh.
    t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('高一', '2', '赵六', '4')"_s);
    t.exec(u"INSERT INTO 教师表 (教师名, 年级) VALUES ('旧师', '高三')"_s);
    Heard heard(t.notifier);
    ASSERT_TRUE(DivisionStorage(t.db, &t.notifier).refreshAssignments().ok());
    // Teachers in the order first met, details kept, the one who teaches nothing gone.
    EXPECT_EQ(snapshot()[4], u"张三|高一|13800000001;赵六||"_s);
    EXPECT_EQ(heard.order, QStringList{u"change"_s});
    ASSERT_EQ(heard.changes.size(), 1);
    EXPECT_TRUE(heard.changes[0].touches(Tables::Teachers));
    EXPECT_TRUE(heard.changes[0].touches(Tables::Assignments));
}

TEST_F(Storage, AnnouncementsCarryTheOriginAndTheReshapesComeFirst)
{
    Heard heard(t.notifier);
    // Only the address of writer matters; it comes back as the change's origin.
    const int writer = 0;
    const DivisionStorage storage(t.db, &t.notifier, &writer);
    ASSERT_TRUE(storage.writeColumn(u"语文数"_s, {{1, 6}}).ok());
    EXPECT_EQ(heard.order, QStringList{u"change"_s});
    ASSERT_EQ(heard.changes.size(), 1);
    EXPECT_EQ(heard.changes[0].origin, &writer);
    EXPECT_TRUE(heard.changes[0].touches(Tables::Division));

    heard.order.clear();
    // The reshapes are sent in the order given, then one change after all of them.
    storage.announce({DivisionStorage::Reshape::Courses, DivisionStorage::Reshape::Classes, DivisionStorage::Reshape::Emptied});
    EXPECT_EQ(heard.order, (QStringList{u"courses"_s, u"classes"_s, u"emptied"_s, u"change"_s}));

    heard.changes.clear();
    // A cell notice carries just the class and teacher named and does not mark 课程表 as touched.
    storage.announceCell({u"高一1"_s}, {u"张三"_s});
    ASSERT_EQ(heard.changes.size(), 1);
    EXPECT_EQ(heard.changes[0].classes, QSet<QString>{u"高一1"_s});
    EXPECT_EQ(heard.changes[0].teachers, QSet<QString>{u"张三"_s});
    EXPECT_FALSE(heard.changes[0].touches(Tables::Courses));
}

TEST_F(Storage, AFailedColumnWriteIsNeitherKeptNorAnnounced)
{
    Heard heard(t.notifier);
    // One write names a column that does not exist and the other a name with a quote. Neither
    // sends a notice, and the seeded 5 stays in 语文数.
    EXPECT_FALSE(DivisionStorage(t.db, &t.notifier).writeColumn(u"没有的列"_s, {{1, 6}}).ok());
    EXPECT_FALSE(DivisionStorage(t.db, &t.notifier).writeColumn(u"语\"文"_s, {{1, 6}}).ok());
    EXPECT_TRUE(heard.order.isEmpty());
    EXPECT_EQ(t.column(u"SELECT 语文数 FROM 设课表"_s), QStringList{u"5"_s});
}
