#include "core/periodnumber.h"

#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

struct PeriodCase {
    QVariant stored;
    int period;         // 0: the row names no period
    int kept = -1;      // the period once the column holds it, where that differs
};

const PeriodCase kCases[] = {
    {u"3"_s, 3},
    {3, 3},
    {3.0, 3},
    {u" 3 "_s, 3},
    {u"\t3"_s, 3},
    {u"3.0"_s, 3},
    {u"03"_s, 3},
    {u"+3"_s, 3},
    {u"1000"_s, 1000},
    {u"3.5"_s, 0},
    {3.5, 0},
    {u"2.5"_s, 0},   // rounding would lay it over period 2
    {u"3abc"_s, 0},
    {u"第3节"_s, 0},
    {u"3 4"_s, 0},
    {u"1e3"_s, 0, 1000},   // the column's integer affinity keeps it as 1000
    {u"0"_s, 0},
    {u"-2"_s, 0},
    {u"1001"_s, 0},
    {u"99999999999"_s, 0},   // must not wrap into an int
    {u"待编"_s, 0},
    {u""_s, 0},
    {u"  "_s, 0},
    {QVariant(), 0},
};

} // namespace

TEST(PeriodNumber, OnlyAWholeNumberFromOneNamesAPeriod)
{
    for (const PeriodCase& c : kCases)
        EXPECT_EQ(PeriodNumber::periodOf(c.stored), c.period) << c.stored.toString().toStdString();
}

// A value read back from the timetable column, after the column has turned it into whatever it
// keeps (" 3" and "3.0" become 3, "3abc" stays a text), names the period the written one names.
TEST(PeriodNumber, TheStoredFormNamesTheSamePeriodAsTheWrittenOne)
{
    TestDb t;
    for (const PeriodCase& c : kCases)
        t.exec(u"INSERT INTO 教师课表 (教师, 节序) VALUES ('张三', ?)"_s, {c.stored});
    const Result<RowSet> rows = selectRows(t.sql(), u"SELECT 节序 FROM 教师课表 ORDER BY rowid"_s);
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    ASSERT_EQ(rows->rows.size(), static_cast<qsizetype>(std::size(kCases)));
    for (qsizetype i = 0; i < rows->rows.size(); ++i) {
        const PeriodCase& c = kCases[i];
        const QVariant& kept = rows->rows[i].value(0);
        EXPECT_EQ(PeriodNumber::periodOf(kept), c.kept < 0 ? c.period : c.kept)
            << c.stored.toString().toStdString() << " kept as " << kept.toString().toStdString();
    }
}
