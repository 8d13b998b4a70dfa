// What the plan's connection says it wrote since it was last asked (KindChecks::takeWritten), the
// tables every announcement names: each table a committed statement wrote rows to, however it
// wrote them, and none a rolled-back transaction alone wrote.
#include "core/changenotifier.h"
#include "platform/kindchecks.h"

#include "support/testdb.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QStringList sorted(const QSet<QString>& tables)
{
    QStringList out(tables.cbegin(), tables.cend());
    out.sort();
    return out;
}

// A write of the program's own, noted as any other (TestDb::exec leaves its writes unnoted).
void ownWrite(TestDb& t, const QString& sql)
{
    ASSERT_TRUE(execute(t.sql(), sql).ok()) << sql.toStdString();
}

struct Case {
    const char* name;
    std::function<void(TestDb&)> write;
    QStringList written;   // sorted
};

} // namespace

TEST(WrittenTables, EachTableRowsWereCommittedToAndNoneRolledBack)
{
    const Case cases[] = {
        {"an insert committed alone", [](TestDb& t) { ownWrite(t, u"INSERT INTO 年级表 VALUES ('高二')"_s); }, {u"年级表"_s}},
        {"an update and a delete by WHERE in one transaction",
         [](TestDb& t) {
             Transaction tx(t.sql());
             ownWrite(t, u"UPDATE 年级表 SET 年级名 = '高三' WHERE 年级名 = '高一'"_s);
             ownWrite(t, u"DELETE FROM 教师表 WHERE 教师名 = '张三'"_s);
             ASSERT_TRUE(tx.commit());
         },
         {u"年级表"_s, u"教师表"_s}},
        // SQLite empties the table at once, no row passing the hook.
        {"a table emptied by a DELETE without WHERE", [](TestDb& t) { ownWrite(t, u"DELETE FROM 条件"_s); }, {u"条件"_s}},
        {"a transaction rolled back",
         [](TestDb& t) {
             Transaction tx(t.sql());
             ownWrite(t, u"INSERT INTO 年级表 VALUES ('高二')"_s);
             ownWrite(t, u"DELETE FROM 条件"_s);
         },
         {}},
        {"a commit, then a transaction rolled back",
         [](TestDb& t) {
             ownWrite(t, u"INSERT INTO 教师表 (教师名) VALUES ('李四')"_s);
             Transaction tx(t.sql());
             ownWrite(t, u"INSERT INTO 年级表 VALUES ('高二')"_s);
         },
         {u"教师表"_s}},
        {"statements that change no row",
         [](TestDb& t) {
             ownWrite(t, u"UPDATE 年级表 SET 年级名 = '高三' WHERE 0"_s);
             ownWrite(t, u"DELETE FROM 代课信息"_s);
             ownWrite(t, u"SELECT count(*) FROM 条件"_s);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDb t;
        t.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
        t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张三')"_s);
        t.exec(u"INSERT INTO 条件 (条件名, 类型, 范围) VALUES ('会', '教师', '/张三/')"_s);
        c.write(t);
        EXPECT_EQ(sorted(KindChecks::takeWritten(t.sql())), c.written);
        EXPECT_TRUE(KindChecks::takeWritten(t.sql()).isEmpty()) << "taken once";
    }
}

// Each announcement carries the tables written since the last one beside those its writer named;
// the writer's classes and teachers narrow only the tables it named.
TEST(WrittenTables, TheNotifierAnnouncesThemBesideTheNamedOnes)
{
    struct Announced {
        const char* name;
        DataChange change;
        QList<QPair<QStringList, QStringList>> heard;   // each change's tables and classes, sorted
    };
    const Announced cases[] = {
        {"a table the writer left out", DataChange{{u"设课表"_s}, {}, {}, nullptr}, {{{u"条件"_s, u"设课表"_s}, {}}}},
        {"the writer named it", DataChange{{u"条件"_s}, {}, {}, nullptr}, {{{u"条件"_s}, {}}}},
        {"a change of one class", DataChange{{u"班级课表"_s}, {u"高一1"_s}, {}, nullptr},
         {{{u"班级课表"_s}, {u"高一1"_s}}, {{u"条件"_s}, {}}}},
    };
    for (const Announced& c : cases) {
        SCOPED_TRACE(c.name);
        TestDb t;
        QList<QPair<QStringList, QStringList>> heard;
        QObject::connect(&t.notifier, &ChangeNotifier::changed,
                         [&heard](const DataChange& change) { heard.append({sorted(change.tables), sorted(change.classes)}); });
        ownWrite(t, u"INSERT INTO 条件 (条件名, 类型, 范围) VALUES ('会', '教师', '/张三/')"_s);
        t.notifier.announce(c.change);
        EXPECT_EQ(heard, c.heard);
        heard.clear();
        t.notifier.announce(DataChange{{u"设课表"_s}, {}, {}, nullptr});
        EXPECT_EQ(heard, (QList<QPair<QStringList, QStringList>>{{{u"设课表"_s}, {}}})) << "what was announced is not again";
    }
}
