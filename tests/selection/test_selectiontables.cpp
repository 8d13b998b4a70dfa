/*
 * Tests the schema of the 学生 roster and the 选课回信 reply table: the column order that other code
 * counts on, and the rebuild Database::open performs when it meets an earlier layout. declared()
 * reads the column list from Schema, and rowsOf() prints query rows as text. Each test compares
 * the live database against them.
 */
#include "platform/database.h"
#include "platform/schema.h"

#include "support/testdb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList declared(const QString& table)
{
    QStringList names;
    for (const ColumnDef& c : Schema::table(table)->columns)
        names << c.name;
    return names;
}

QStringList rowsOf(const Database& db, const QString& sql)
{
    QStringList out;
    const Result<RowSet> set = selectRows(db.connection(), sql);
    EXPECT_TRUE(set.ok()) << set.error().toStdString();
    for (const QVariantList& row : set ? set->rows : QVector<QVariantList>{}) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? u"~"_s : v.toString());
        out << cells.join(u'|');
    }
    return out;
}

TEST(SelectionTables, FieldsStandWhereTheRosterAndTheReplyTableCountThem)
{
    TestDb t;
    EXPECT_EQ(t.db.columns(u"学生"_s),
              (QStringList{u"编号"_s, u"年级"_s, u"行政班号"_s, u"姓名"_s, u"性别"_s, u"手机号"_s, u"备注"_s}));
    const QStringList replies = t.db.columns(u"选课回信"_s);
    // Positions checked below: 班级 and 姓名 at 1 and 2, 导师班 at 4, the seven subject classes at 5 to
    // 11, 语文分 at 15, the subject scores at 18 to 24, and 语教 at 25. At 28 to 34 stand fields
    // starting with each subject's first character, ending with 信教.
    ASSERT_EQ(replies.size(), 41);  // the fixed positions, the free fields and the reply's sender
    EXPECT_EQ(replies.mid(1, 2), (QStringList{u"班级"_s, u"姓名"_s}));
    EXPECT_EQ(replies[4], u"导师班"_s);
    const QStringList subjects{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s, u"信息"_s};
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(replies[4 + k], subjects[k - 1] + u"班"_s);
        EXPECT_EQ(replies[17 + k], subjects[k - 1] + u"分"_s);
        EXPECT_EQ(replies[27 + k].left(1), subjects[k - 1].left(1));
    }
    EXPECT_EQ(replies[15], u"语文分"_s);
    EXPECT_EQ(replies[25], u"语教"_s);
    EXPECT_EQ(replies[34], u"信教"_s);
    // The live order must also equal the Schema declaration itself.
    EXPECT_EQ(replies, declared(u"选课回信"_s));
}

// A plan of the earlier layout: 学生 without key or gender, 选课回信 in another order.
TEST(SelectionTables, AnEarlierLayoutIsRebuiltKeepingEveryRow)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/dbLumo.db"_s;
    // The old 学生 has no 编号 or 性别, and the old 选课回信 holds a subset of fields in another order.
    writeRawDatabase(path, {
        u"CREATE TABLE 学生 (年级 TEXT, 行政班号 TEXT, 姓名 TEXT, 手机号 TEXT, 备注 TEXT)"_s,
        u"INSERT INTO 学生 VALUES ('高一', '3', '张伟', '13800000001', '已收XK/物理/'), ('高一', '4', '李娜', NULL, NULL)"_s,
        u"CREATE TABLE 选课回信 (学号 TEXT, 姓名 TEXT, 班级 TEXT, 导师班 TEXT, 选课回信 TEXT, 标记 TEXT, 语文分 REAL, 信教 TEXT)"_s,
        u"INSERT INTO 选课回信 VALUES ('1001', '张伟', '高一3', '高一1', '/物理/化学/历史/', 'Y', 2.5, '王老师')"_s,
    });
    Database db;
    const Status opened = db.open(path);
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    EXPECT_EQ(db.columns(u"学生"_s), declared(u"学生"_s));
    EXPECT_EQ(db.columns(u"选课回信"_s), declared(u"选课回信"_s));
    // After open, 学生 gains 编号 numbered 1 and 2 in stored order and 性别 as NULL. 选课回信 values are
    // carried over by column name, not by position.
    EXPECT_EQ(rowsOf(db, u"SELECT * FROM 学生 ORDER BY 编号"_s),
              (QStringList{u"1|高一|3|张伟|~|13800000001|已收XK/物理/"_s, u"2|高一|4|李娜|~|~|~"_s}));
    EXPECT_EQ(rowsOf(db, u"SELECT 学号, 班级, 姓名, 选课回信, 导师班, 标记, 语文分, 信教 FROM 选课回信"_s),
              (QStringList{u"1001|高一3|张伟|/物理/化学/历史/|高一1|Y|2.5|王老师"_s}));

    // The database keeps numbering new students after the ones it found.
    ASSERT_TRUE(execute(db.connection(), u"INSERT INTO 学生 (姓名) VALUES ('王芳')"_s).ok());
    // Numbering continues after the two rows carried over, so the new student gets 3.
    EXPECT_EQ(rowsOf(db, u"SELECT 编号 FROM 学生 WHERE 姓名 = '王芳'"_s), QStringList{u"3"_s});
}

} // namespace
