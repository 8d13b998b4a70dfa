// The plan's connection knows which table and columns a statement writes however it is spelled,
// since SQLite names them; and the map of every column's kind and every key, pinned.
#include "core/plankinds.h"
#include "platform/failuredetail.h"
#include "platform/schema.h"
#include "kindcases.h"

#include "support/testdb.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using K = ValueKind;

// Every column of a kind, as the program stores it there: a column given another kind, or none,
// is a rule dropped or added where no test of its own would say so.
TEST(ColumnKindMap, EveryKindedColumnIsPinned)
{
    QStringList pinned{u"年级表.年级名 Grade"_s, u"教师表.教师名 Teacher"_s, u"教师表.年级 Grade"_s, u"教师表.手机号 Phone"_s,
                       u"设课表.年级 Grade"_s, u"设课表.班别 ClassLabel"_s, u"课程表.课程名 Course"_s, u"任课表.教师 Teacher"_s,
                       u"任课表.班级名 ClassName"_s, u"任课表.课程 Course"_s, u"任课表.年级 Grade"_s, u"班级表.年级名 Grade"_s,
                       u"班级表.班别 ClassLabel"_s, u"班级表.班主任 Teacher"_s, u"班级课表.班级 ClassName"_s,
                       u"教师课表.教师 Teacher"_s, u"搭班.班级1 ClassName"_s, u"搭班.课程1 Course"_s, u"搭班.班级2 ClassName"_s,
                       u"搭班.课程2 Course"_s, u"联合任教.班级名 ClassName"_s, u"联合任教.课程名 Course"_s, u"学生.年级 Grade"_s,
                       u"学生.行政班号 ClassLabel"_s, u"学生.姓名 Person"_s, u"学生.手机号 Phone"_s, u"选课回信.学号 Number"_s,
                       u"选课回信.班级 ClassName"_s, u"选课回信.姓名 Person"_s, u"选课回信.导师班 ClassName"_s,
                       u"选课回信.回信号码 Phone"_s, u"学生调整.学号 Number"_s, u"学生调整.班级 ClassName"_s,
                       u"学生调整.姓名 Person"_s, u"学生调整.导师班 ClassName"_s, u"学生课表.学号 Number"_s,
                       u"学生课表.姓名 Person"_s, u"学生课表.导师班 ClassName"_s, u"分层计划.年级 Grade"_s,
                       u"分层计划.上课地点 Place"_s, u"选课分班.年级 Grade"_s, u"选课分班.班别 ClassLabel"_s,
                       u"走班互斥.班级1 Place"_s, u"走班互斥.课程1 Course"_s, u"走班互斥.班级2 Place"_s,
                       u"走班互斥.课程2 Course"_s, u"分层班级名单.层名 Level"_s, u"分层班级名单.开课班及人数 ClassCounts"_s};
    for (const QString& day : {u"师一"_s, u"师二"_s, u"师三"_s, u"师四"_s, u"师五"_s, u"师六"_s, u"师日"_s})
        pinned << u"班级课表."_s + day + u" Teacher"_s;
    for (const QString& subject : {u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s, u"信息"_s})
        pinned << u"选课回信."_s + subject + u"班 ClassName"_s;
    for (const QString& initial : {u"物"_s, u"化"_s, u"生"_s, u"历"_s, u"地"_s, u"政"_s, u"信"_s})
        pinned << u"分层计划.业"_s + initial + u"地点 Place"_s;
    const QHash<K, QString> names{{K::Grade, u"Grade"_s},         {K::ClassLabel, u"ClassLabel"_s}, {K::ClassName, u"ClassName"_s},
                                  {K::Teacher, u"Teacher"_s},     {K::Person, u"Person"_s},         {K::Number, u"Number"_s},
                                  {K::Phone, u"Phone"_s},         {K::Course, u"Course"_s},         {K::Place, u"Place"_s},
                                  {K::Level, u"Level"_s},         {K::ClassCounts, u"ClassCounts"_s}};
    QStringList declared;
    for (const ColumnKindDef& d : ColumnKinds::declared())
        if (d.kind != K::Free)
            declared << d.table + u'.' + d.column + u' ' + names.value(d.kind, u"?"_s);
    pinned.sort();
    declared.sort();
    EXPECT_EQ(declared, pinned);

    // A course column of 设课表, added by name, holds the class's teacher; the one after it its hours.
    const QStringList division{u"编号"_s, u"年级"_s, u"班别"_s, u"语文"_s, u"语文数"_s};
    EXPECT_EQ(ColumnKinds::kindOf(u"设课表"_s, u"语文"_s, division), K::Teacher);
    EXPECT_EQ(ColumnKinds::kindOf(u"设课表"_s, u"语文数"_s, division), K::Free);

    QStringList keys;
    for (const KeyDef& key : ColumnKinds::keys())
        keys << key.table + u':' + key.columns.join(u'+') + u':' + key.what;
    EXPECT_EQ(keys, (QStringList{u"年级表:年级名:年级"_s, u"教师表:教师名:教师"_s, u"设课表:年级+班别:班级"_s, u"课程表:课程名:课程"_s,
                                 u"班级表:年级名+班别:班级"_s, u"选课回信:学号:学号"_s}));
}

// One way of spelling a write: the table and a column as it names them, and its words.
struct Spelling {
    const char* name;
    QString (*table)(const QString& name);
    QString (*column)(const QString& name);
    QString insert;   // %1 the table, %2 the columns, %3 the values
    QString update;   // %1 the table, %2 the column
};

QString doubleQuoted(const QString& n)
{
    return u'"' + n + u'"';
}

const Spelling kSpellings[] = {
    {"double quotes", doubleQuoted, doubleQuoted, u"INSERT INTO %1 (%2) VALUES (%3)"_s, u"UPDATE %1 SET %2 = ?"_s},
    {"brackets in lower case", [](const QString& n) -> QString { return u'[' + n + u']'; }, [](const QString& n) -> QString { return u'[' + n + u']'; },
     u"insert into %1 (%2) values (%3)"_s, u"update %1 set %2 = ?"_s},
    {"backticks with comments", [](const QString& n) -> QString { return u'`' + n + u'`'; }, [](const QString& n) -> QString { return u'`' + n + u'`'; },
     u"INSERT /* 改 */ INTO %1(%2) -- 一行\nVALUES(%3)"_s, u"UPDATE/**/%1/**/SET/**/%2=?"_s},
    {"bare over lines", [](const QString& n) -> QString { return n; }, [](const QString& n) -> QString { return n; },
     u"Insert\n  Into %1\n (%2)\nValues (%3)"_s, u"Update\t%1\tSet\t%2\t=\t?"_s},
    {"schema named and a row value", [](const QString& n) -> QString { return u"main."_s + doubleQuoted(n); }, doubleQuoted,
     u"INSERT OR ABORT INTO %1 (%2) SELECT %3"_s, u"UPDATE %1 SET (%2) = (?) WHERE 1"_s},
};

void PrintTo(const Spelling& spelling, std::ostream* os)
{
    *os << spelling.name;
}

class SpelledWrites : public KindTableTest, public ::testing::WithParamInterface<Spelling> {
protected:
    // The row as insert() writes it, spelled the parameter's way.
    Status spelledInsert(const QString& table, const QString& column, const QString& value) const
    {
        const Spelling& s = GetParam();
        QStringList names, marks;
        QVariantList values;
        for (const auto& [c, k] : kinded(table)) {
            names << s.column(c);
            marks << u"?"_s;
            values << (c == column ? value : caseOf(k).fine);
        }
        return execute(t.sql(), s.insert.arg(s.table(table), names.join(u", "_s), marks.join(u", "_s)), values);
    }
    Status spelledUpdate(const QString& table, const QString& column, const QString& value) const
    {
        const Spelling& s = GetParam();
        return execute(t.sql(), s.update.arg(s.table(table), s.column(column)), {value});
    }
};

// Each kinded column, a course column of 设课表 added by name among them: a value outside its kind,
// and a total's word as a name, refused by INSERT and by UPDATE however the statement spells the
// table and the column, naming the field, the character and its code point, the table as it was.
TEST_P(SpelledWrites, EveryKindedColumnRefusesWhatItsKindDoesNotHold)
{
    ASSERT_TRUE(execute(t.sql(), u"ALTER TABLE 设课表 ADD COLUMN 语文 VARCHAR(4)"_s).ok());
    ASSERT_TRUE(execute(t.sql(), u"ALTER TABLE 设课表 ADD COLUMN 语文数 NUMERIC"_s).ok());
    EXPECT_EQ(ColumnKinds::kindOf(u"设课表"_s, u"语文"_s, t.db.columns(u"设课表"_s)), ValueKind::Teacher);
    int checked = 0;
    for (const TableDef& table : Schema::tables()) {
        for (const auto& [column, kind] : kinded(table.name)) {
            SCOPED_TRACE(QString(table.name + u'.' + column).toStdString());
            const KindCase& c = caseOf(kind);
            t.exec(u"DELETE FROM "_s + quoted(table.name));
            const Status refused = spelledInsert(table.name, column, c.outside);
            ASSERT_FALSE(refused.ok());
            const QString said = FailureDetail::split(refused.error()).first;
            EXPECT_TRUE(said.contains(c.named)) << said.toStdString();
            EXPECT_TRUE(said.contains(ColumnKinds::fieldOf(table.name, column, kind))) << said.toStdString();
            EXPECT_FALSE(said.contains(u"数据库信息"_s)) << said.toStdString();
            EXPECT_TRUE(rows(table.name).isEmpty());

            ASSERT_TRUE(spelledInsert(table.name, column, c.fine).ok());
            const QStringList before = rows(table.name);
            const Status changed = spelledUpdate(table.name, column, c.outside);
            ASSERT_FALSE(changed.ok());
            EXPECT_TRUE(FailureDetail::split(changed.error()).first.contains(c.named)) << changed.error().toStdString();
            if (ColumnKinds::isName(kind)) {
                const Status total = spelledUpdate(table.name, column, u"合计"_s);
                ASSERT_FALSE(total.ok());
                EXPECT_TRUE(FailureDetail::split(total.error()).first.contains(u"合计的字样"_s));
            }
            EXPECT_EQ(rows(table.name), before);
            ++checked;
        }
    }
    // The map's own kinded columns and the course column added above were all walked.
    EXPECT_GT(checked, 40);
}

// Each key takes no second row, however the statement spells it.
TEST_P(SpelledWrites, EveryKeyRefusesASecondRow)
{
    for (const KeyDef& key : ColumnKinds::keys()) {
        SCOPED_TRACE(key.table.toStdString());
        ASSERT_TRUE(insert(key.table, QString(), QString()).ok());
        const QStringList one = rows(key.table);
        const Status twice = spelledInsert(key.table, QString(), QString());
        ASSERT_FALSE(twice.ok());
        EXPECT_TRUE(FailureDetail::split(twice.error()).first.contains(u"不能列出两次"_s)) << twice.error().toStdString();
        EXPECT_EQ(rows(key.table), one);
    }
}

INSTANTIATE_TEST_SUITE_P(AsSQLiteReadsThem, SpelledWrites, ::testing::ValuesIn(kSpellings),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

} // namespace
