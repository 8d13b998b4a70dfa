/*
 * Fuzzes the condition text file import: seeds in GB18030 with CRLF, in UTF-8 with LF and with a
 * byte-order mark are mutated with separator, number and type tokens. Each input is written to a
 * file and imported into an emptied 条件 table. The check then holds the import to its rules: a
 * refused import leaves the table as it was, rows grow by exactly the reported count, and each
 * stored row has a name without '*' or line breaks, a type of 课程 or 教师, and null or finite limits.
 */
#include "conditions/conditionstorage.h"
#include "conditions/conditiontextfile.h"
#include "platform/textfile.h"

#include "support/fuzzing.h"
#include "support/testdb.h"

#include <QFile>

#include <cmath>

using namespace Qt::StringLiterals;

// Fuzz harness of the conditions text file import: off unless LUMO_FUZZ=1 (see README.md).
TEST(FuzzReaders, ConditionsTextFile)
{
    if (!Fuzzing::enabled())
        GTEST_SKIP() << "set LUMO_FUZZ=1 to run";
    TestDb t;
    const ConditionStorage storage(t.db);
    // The third line carries 84 limits of 1, as many as a 7-by-12 week has cells.
    const QStringList lines{u"*课间*课程*语文*/高一1/高一2/*0*-1*2*1.5**"_s, u"*行政会*教师**/张三/李四/*-1*-1*0*"_s,
                            u"*早读*课程*英语*/高二3/*"_s + QStringList(84, u"1"_s).join(u'*') + u'*'};
    const QByteArrayList seeds{TextFile::encodeGb18030(lines.join(u"\r\n"_s) + u"\r\n"_s),
                               (lines.join(u"\n"_s)).toUtf8(), QByteArray("\xEF\xBB\xBF") + lines.first().toUtf8()};
    const QByteArrayList tokens{"*", "**", "\r\n", "\r", "\n", "inf", "nan", "-1e308", "1e999", "0x10",
                                TextFile::encodeGb18030(u"课程"_s), TextFile::encodeGb18030(u"教师"_s), "\xEF\xBB\xBF"};
    const QString path = t.folder() + u"条件.txt"_s;
    const auto count = [&] { return selectRows(t.sql(), u"SELECT count(*) FROM 条件"_s)->rows[0][0].toLongLong(); };

    QString fault;
    const Fuzzing::Report report = Fuzzing::run(
        "conditions", seeds, tokens,
        [&](const QByteArray& input, bool& accepted) -> QString {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
                return u"could not write the input"_s;
            file.close();
            // Emptying the table first makes `before` zero, so any row left afterwards comes from
            // this input alone.
            t.exec(u"DELETE FROM 条件"_s);
            const qint64 before = count();
            const Result<ConditionTextFile::ImportReport> done = ConditionTextFile::importFrom(storage, path);
            // Counts as accepted only when the import succeeded and stored at least one row.
            accepted = done.ok() && done->added > 0;
            if (!done)
                return count() == before ? QString() : u"a refused import changed the table"_s;
            if (count() != before + done->added)
                return u"added rows and the count differ"_s;
            const Result<QVector<StoredCondition>> rows = storage.loadAll();
            if (!rows)
                return rows.error();
            for (const StoredCondition& c : *rows) {
                const QString name = c.name.toString();
                if (name.contains(u'*') || name.contains(u'\n') || name.contains(u'\r'))
                    return u"a name the file cannot carry was stored"_s;
                if (c.type.toString() != u"课程"_s && c.type.toString() != u"教师"_s)
                    return u"a row of another type was stored"_s;
                // Null limits pass; any other limit must convert to a finite double, so a stored
                // infinity or NaN fails.
                for (const QVariant& limit : c.limits)
                    if (!limit.isNull() && !std::isfinite(limit.toDouble()))
                        return u"a limit that is no number was stored"_s;
            }
            return {};
        },
        fault);
    EXPECT_TRUE(fault.isEmpty()) << qPrintable(fault);
    EXPECT_GT(report.runs, 0);
}
