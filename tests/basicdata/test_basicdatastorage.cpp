#include "basicdata/basicdatastorage.h"
#include "basicdata/teachermodel.h"
#include "core/rowtablemodel.h"
#include "platform/planfile.h"
#include "platform/tables.h"

#include "support/heldreader.h"
#include "support/testdb.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Every notice the plan's notifier sent, in order.
struct Notices {
    explicit Notices(ChangeNotifier& notifier)
    {
        QObject::connect(&notifier, &ChangeNotifier::changed, &context, [this](const DataChange& c) { seen << c; });
    }
    QObject context;
    QVector<DataChange> seen;
};

QSet<QString> tables(std::initializer_list<QString> names)
{
    return QSet<QString>(names);
}

class BasicDataStorageTest : public ::testing::Test {
protected:
    BasicDataStorageTest()
    {
        t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 40)"_s);
        t.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
        // 张伟 twice, once with blanks around him, as an older build stored him.
        t.storeAsEarlier(u"INSERT INTO 教师表 (教师名, 年级, 手机号) VALUES ('张伟', '高一', '138'), ('李娜', NULL, NULL), "
                         "(' 张伟 ', '高二', NULL), ('阿明', '高一', NULL)"_s);
        // A class listed twice, as a plan edited elsewhere holds it.
        t.storeAsEarlier(u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES ('高一', '1', '甲'), ('高一', '1', '乙')"_s);
    }
    QStringList names(const Result<QVector<StoredTeacher>>& read)
    {
        EXPECT_TRUE(read.ok()) << read.error().toStdString();
        QStringList out;
        for (const StoredTeacher& teacher : read ? *read : QVector<StoredTeacher>{})
            out << teacher.name.toString();
        return out;
    }

    TestDb t;
    const int origin = 0;   // any object stands for the writer
    BasicDataStorage storage{t.db, &t.notifier, &origin};
};

} // namespace

// Each write of the owner commits once and says so once, naming what it wrote and who wrote it.
TEST_F(BasicDataStorageTest, EachCommittedWriteIsAnnouncedOnceWithItsTables)
{
    const QSet<QString> basicData =
        tables({Tables::Parameters, Tables::Grades, Tables::Teachers, Tables::BellTimes});
    struct Case {
        const char* what;
        std::function<Status()> write;
        QSet<QString> announced;
    };
    const Case cases[] = {
        {"week", [&] { return storage.storeWeek(5, 7, 4, 45); }, basicData},
        {"capacity", [&] { return storage.storeCapacity(50); }, basicData},
        {"limits", [&] { return storage.setInvigilationLimit({1, 2}, 3); }, tables({Tables::Teachers})},
        {"head teacher", [&] { return storage.setHeadTeacher(u"高一2"_s, u"丙"_s); }, tables({Tables::ClassTable})},
        {"head teachers",
         [&] { return storage.rewriteHeadTeachers({QString(), u"高一1"_s}, {QString(), u"丁"_s}, 1); },
         tables({Tables::ClassTable})},
        {"clear", [&] { return storage.clearTeachersGradesAndWeek(); },
         tables({Tables::Teachers, Tables::Grades, Tables::Parameters})},
    };
    for (const Case& c : cases) {
        Notices notices(t.notifier);
        const Status s = c.write();
        ASSERT_TRUE(s.ok()) << c.what << ": " << s.error().toStdString();
        ASSERT_EQ(notices.seen.size(), 1) << c.what;
        EXPECT_EQ(notices.seen[0].tables, c.announced) << c.what;
        EXPECT_EQ(notices.seen[0].origin, &origin) << c.what;
    }
}

// A write that fails leaves the table as it was and tells nobody it changed.
TEST_F(BasicDataStorageTest, AFailedWriteKeepsTheRowsAndAnnouncesNothing)
{
    t.exec(u"CREATE TRIGGER refuse BEFORE UPDATE OF 监考限数 ON 教师表 WHEN NEW.rowid = 3 "
           "BEGIN SELECT RAISE(ABORT, 'no'); END"_s);
    t.exec(u"CREATE TRIGGER refuseWeek BEFORE INSERT ON 参数 BEGIN SELECT RAISE(ABORT, 'no'); END"_s);
    t.exec(u"CREATE TRIGGER refuseClass BEFORE INSERT ON 班级表 WHEN NEW.班别 = '2' BEGIN SELECT RAISE(ABORT, 'no'); END"_s);
    Notices notices(t.notifier);

    const Status limits = storage.setInvigilationLimit({1, 2, 3}, 7);
    EXPECT_FALSE(limits.ok());
    EXPECT_TRUE(limits.error().startsWith(u"监考限数没有保存。"_s)) << limits.error().toStdString();
    EXPECT_EQ(t.column(u"SELECT ifnull(监考限数, '-') FROM 教师表 ORDER BY rowid"_s),
              (QStringList{u"-"_s, u"-"_s, u"-"_s, u"-"_s}));

    EXPECT_FALSE(storage.storeWeek(6, 9, 5, 50).ok());
    EXPECT_EQ(t.column(u"SELECT 每周天数 || '/' || 班容量 FROM 参数"_s), QStringList{u"5/40"_s});

    EXPECT_FALSE(storage.rewriteHeadTeachers({QString(), u"高一2"_s}, {QString(), u"丙"_s}, 1).ok());
    EXPECT_EQ(t.column(u"SELECT 班主任 FROM 班级表 ORDER BY rowid"_s), (QStringList{u"甲"_s, u"乙"_s}));

    EXPECT_TRUE(notices.seen.isEmpty());
}

// The class board writes 班级表 back whole when it closes: a head teacher an older build took
// (王-霞) and the class it listed twice go back as they were, while the head teacher changed is
// written; the plan is never stranded by what it already held.
TEST_F(BasicDataStorageTest, RewritingHeadTeachersKeepsWhatAnOlderBuildStored)
{
    t.storeAsEarlier(u"UPDATE 班级表 SET 班主任 = '王-霞' WHERE 班主任 = '乙'"_s);
    t.exec(u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES ('高一', '2', '丙')"_s);
    ASSERT_TRUE(storage.rewriteHeadTeachers({QString(), u"高一2"_s}, {QString(), u"丁"_s}, 1).ok());
    EXPECT_EQ(t.column(u"SELECT 年级名 || 班别 || 班主任 FROM 班级表 ORDER BY rowid"_s),
              (QStringList{u"高一2丁"_s, u"高一1甲"_s, u"高一1王-霞"_s}));
    // A head teacher changed into one outside the kind is refused, the table as it was.
    EXPECT_FALSE(storage.rewriteHeadTeachers({QString(), u"高一2"_s}, {QString(), u"丁-一"_s}, 1).ok());
    EXPECT_EQ(t.column(u"SELECT 年级名 || 班别 || 班主任 FROM 班级表 ORDER BY rowid"_s),
              (QStringList{u"高一2丁"_s, u"高一1甲"_s, u"高一1王-霞"_s}));
}

TEST_F(BasicDataStorageTest, TeachersReadInTheOrderAsked)
{
    using Order = BasicDataStorage::TeacherOrder;
    EXPECT_EQ(names(storage.teachers()), (QStringList{u"张伟"_s, u"李娜"_s, u" 张伟 "_s, u"阿明"_s}));
    // As the database compares texts: code points, a blank before any letter.
    EXPECT_EQ(names(storage.teachers(Order::ByName)), (QStringList{u" 张伟 "_s, u"张伟"_s, u"李娜"_s, u"阿明"_s}));
    // A teacher without a grade first, then by grade, stored order within one.
    EXPECT_EQ(names(storage.teachers(Order::ByGrade)), (QStringList{u"李娜"_s, u"张伟"_s, u"阿明"_s, u" 张伟 "_s}));
    // The name matched with the blanks around it dropped, on either side.
    EXPECT_EQ(names(storage.teachersNamed(u"张伟  "_s)), (QStringList{u"张伟"_s, u" 张伟 "_s}));

    const Result<QVector<StoredTeacher>> all = storage.teachers();
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all->at(0).phone.toString(), u"138"_s);
    EXPECT_TRUE(all->at(1).grade.isNull());
    EXPECT_TRUE(all->at(1).phone.isNull());
    ASSERT_TRUE(storage.setInvigilationLimit({all->at(3).rowId}, 0).ok());
    EXPECT_EQ(storage.teachers()->at(3).invigilationLimit.toInt(), 0);
    EXPECT_TRUE(storage.teachers()->at(2).invigilationLimit.isNull());
}

// The week's row: the first one stored, nothing when there is none, and a table that cannot be
// read is a failure, never an empty week.
TEST_F(BasicDataStorageTest, ParametersAreTheFirstRowOrNothing)
{
    t.exec(u"INSERT INTO 参数 VALUES (6, 9, 5, 50)"_s);
    const Result<QVariantList> first = storage.parameters();
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->size(), 4);
    EXPECT_EQ(first->value(0).toInt(), 5);
    EXPECT_EQ(first->value(3).toInt(), 40);

    ASSERT_TRUE(storage.storeCapacity(30).ok());
    EXPECT_EQ(t.column(u"SELECT 班容量 FROM 参数 ORDER BY rowid"_s), (QStringList{u"30"_s, u"50"_s}));
    ASSERT_TRUE(storage.storeWeek(6, 9, 5, 55).ok());
    EXPECT_EQ(t.column(u"SELECT 每周天数 || ',' || 每天节数 || ',' || 上午节数 || ',' || 班容量 FROM 参数"_s),
              QStringList{u"6,9,5,55"_s});

    t.exec(u"DELETE FROM 参数"_s);
    ASSERT_TRUE(storage.parameters().ok());
    EXPECT_TRUE(storage.parameters()->isEmpty());

    t.exec(u"ALTER TABLE 参数 RENAME TO 参数旧"_s);
    EXPECT_FALSE(storage.parameters().ok());
}

TEST_F(BasicDataStorageTest, AHeadTeacherGoesToEveryRowOfItsClassOrToANewOne)
{
    ASSERT_TRUE(storage.setHeadTeacher(u"高一1"_s, u"丙"_s).ok());
    ASSERT_TRUE(storage.setHeadTeacher(u"高二10"_s, QString()).ok());
    const Result<RowSet> rows = selectRows(t.sql(), u"SELECT 年级名, 班别, 班主任 FROM 班级表 ORDER BY rowid"_s);
    ASSERT_TRUE(rows.ok());
    QStringList texts;
    for (const QVariantList& row : rows->rows)
        texts << row[0].toString() + u'|' + row[1].toString() + u'|'
                + (row[2].isNull() ? u"<null>"_s : row[2].toString());
    // An emptied name is stored as an empty text, never as null.
    EXPECT_EQ(texts, (QStringList{u"高一|1|丙"_s, u"高一|1|丙"_s, u"高二|10|"_s}));
}

// A new class row is split where the grade rule ends the grade, characters counted as the clerk
// counts them: a grade of two characters beyond the basic plane keeps both.
// The class board rewrites 班级表 each time it closes. While another program holds the file, a
// rewrite that changes nothing must not commit: the commit's short fold would owe the clerk the
// words of a journal he was already told of, shown on their own after merely closing a window.
TEST_F(BasicDataStorageTest, RewritingHeadTeachersAsStoredCommitsNothing)
{
    HeldReader reader(t.db.path());
    const QStringList names{QString(), u"高一1"_s, u"高一2"_s};
    const struct {
        const char* what;
        QStringList heads;
        QStringList rows;   // 班级表 after the rewrite
        bool written;
    } cases[] = {
        {"two rows of one class become one", {QString(), u"甲"_s, QString()}, {u"高一|1|甲"_s, u"高一|2|"_s}, true},
        {"the same again", {QString(), u"甲"_s, QString()}, {u"高一|1|甲"_s, u"高一|2|"_s}, false},
        {"a head teacher changed", {QString(), u"甲"_s, u"丙"_s}, {u"高一|1|甲"_s, u"高一|2|丙"_s}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Notices notices(t.notifier);
        ASSERT_TRUE(storage.rewriteHeadTeachers(names, c.heads, 2).ok());
        EXPECT_EQ(t.column(u"SELECT 年级名 || '|' || 班别 || '|' || ifnull(班主任, '-') FROM 班级表 ORDER BY rowid"_s), c.rows);
        EXPECT_EQ(notices.seen.size(), c.written ? 1 : 0);
        EXPECT_EQ(t.db.fileState().takeForMessage().isEmpty(), !c.written);
    }
}

TEST_F(BasicDataStorageTest, ANewClassRowKeepsItsWholeGrade)
{
    ASSERT_TRUE(storage.setHeadTeacher(u"𠀀𠀁3"_s, u"丁"_s).ok());
    ASSERT_TRUE(storage.rewriteHeadTeachers({QString(), u"𠀂𠀃12"_s}, {QString(), u"戊"_s}, 1).ok());
    const Result<RowSet> rows =
        selectRows(t.sql(), u"SELECT 年级名, 班别 FROM 班级表 WHERE 班主任 IN ('丁', '戊') ORDER BY 班主任"_s);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->rows.size(), 2);
    EXPECT_EQ(rows->rows[0], (QVariantList{u"𠀀𠀁"_s, u"3"_s}));
    EXPECT_EQ(rows->rows[1], (QVariantList{u"𠀂𠀃"_s, u"12"_s}));
}

// The grids hold no SQL: they edit through the rows the owner hands out, and a listener that
// reads the grid on the notice finds the write already in it.
TEST_F(BasicDataStorageTest, GridEditsAreAnnouncedOnceFromTheGridAfterItTookThemIn)
{
    RowTableModel grid(storage.teacherRows());
    ASSERT_TRUE(grid.reload().ok());
    ASSERT_EQ(grid.rowCount(), 4);
    const int nameColumn = static_cast<int>(grid.fields().indexOf(u"教师名"_s));

    QVector<QSet<QString>> announced;
    QStringList namesSeen;
    QObject context;
    QObject::connect(&t.notifier, &ChangeNotifier::changed, &context, [&](const DataChange& change) {
        EXPECT_EQ(change.origin, &grid);
        announced << change.tables;
        QStringList now;
        for (int r = 0; r < grid.rowCount(); ++r)
            now << grid.text(r, u"教师名"_s);
        namesSeen << now.join(u'/');
    });

    ASSERT_TRUE(grid.setData(grid.index(1, nameColumn), u"李敏"_s));
    const Result<QVector<qint64>> added =
        grid.insertRows({QVariantMap{{u"教师名"_s, u"王芳"_s}}, QVariantMap{{u"教师名"_s, u"赵敏"_s}}});
    ASSERT_TRUE(added.ok()) << added.error().toStdString();
    EXPECT_EQ(added->size(), 2);
    ASSERT_TRUE(grid.removeGridRows({0, 2}).ok());
    ASSERT_TRUE(grid.removeAll().ok());

    EXPECT_EQ(announced, QVector<QSet<QString>>(4, tables({Tables::Teachers})));
    EXPECT_EQ(namesSeen, (QStringList{u"张伟/李敏/ 张伟 /阿明"_s, u"张伟/李敏/ 张伟 /阿明/王芳/赵敏"_s,
                                      u"李敏/阿明/王芳/赵敏"_s, QString()}));
    EXPECT_TRUE(t.column(u"SELECT 教师名 FROM 教师表"_s).isEmpty());
}

// The teacher grid names its rows by the name it shows: a row renamed or deleted underneath is
// neither written nor deleted (a deletion of several rows stops whole), and nothing is announced.
TEST_F(BasicDataStorageTest, AGridWriteOnARowChangedUnderneathChangesNothing)
{
    struct Case {
        const char* change;
        QString sql;
    };
    const Case cases[] = {
        {"renamed", u"UPDATE 教师表 SET 教师名 = '李娜娜' WHERE 教师名 = '李娜'"_s},
        {"deleted", u"DELETE FROM 教师表 WHERE 教师名 = '李娜'"_s},
    };
    const QString refusal = u"该行已被其他操作改动或删除（教师表），没有写入任何内容，请核对后重新操作。"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TestDb fresh;
        fresh.exec(u"INSERT INTO 教师表 (教师名, 手机号) VALUES ('张伟', '138'), ('李娜', NULL), ('阿明', NULL)"_s);
        TeacherModel grid(BasicDataStorage(fresh.db, &fresh.notifier).teacherRows());
        ASSERT_TRUE(grid.reload().ok());
        fresh.exec(c.sql);
        const QStringList before = fresh.column(u"SELECT 教师名 || '|' || ifnull(手机号, '') FROM 教师表 ORDER BY rowid"_s);
        Notices notices(fresh.notifier);
        QStringList failures;
        QObject::connect(&grid, &RowTableModel::writeFailed, [&](const QString& m) { failures << m; });

        EXPECT_FALSE(grid.setData(grid.index(1, static_cast<int>(grid.fields().indexOf(u"手机号"_s))), u"139"_s));
        EXPECT_EQ(failures, QStringList{refusal});
        const Status removed = grid.removeGridRows({0, 1});
        ASSERT_FALSE(removed.ok());
        EXPECT_EQ(removed.error(), refusal);
        EXPECT_EQ(fresh.column(u"SELECT 教师名 || '|' || ifnull(手机号, '') FROM 教师表 ORDER BY rowid"_s), before);
        EXPECT_TRUE(notices.seen.isEmpty());
    }
}

// A grid write that fails keeps the cell as stored and says why; nothing is announced.
TEST_F(BasicDataStorageTest, AGridWriteThatFailsIsNotAnnounced)
{
    RowTableModel grid(storage.gradeRows());
    ASSERT_TRUE(grid.reload().ok());
    t.exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON 年级表 BEGIN SELECT RAISE(ABORT, 'disk says no'); END"_s);
    Notices notices(t.notifier);
    QStringList failures;
    QObject::connect(&grid, &RowTableModel::writeFailed, [&](const QString& m) { failures << m; });

    EXPECT_FALSE(grid.setData(grid.index(0, 0), u"高二"_s));
    EXPECT_EQ(grid.text(0, u"年级名"_s), u"高一"_s);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(u"disk says no"_s)) << failures[0].toStdString();
    const Result<QVector<qint64>> unknown = grid.insertRows({QVariantMap{{u"年级"_s, u"高二"_s}}});
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error(), u"写入数据失败：没有字段“年级”。"_s);
    EXPECT_TRUE(notices.seen.isEmpty());
    EXPECT_EQ(t.column(u"SELECT 年级名 FROM 年级表"_s), QStringList{u"高一"_s});
}
