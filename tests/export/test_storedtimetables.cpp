#include "export/storedtimetables.h"
#include "core/periodnumber.h"

#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

// A stored 节序 as an older or hand-edited file may hold it, and the period it names (0: none).
const struct {
    QVariant stored;
    int period;
} kPeriods[] = {
    {u"3"_s, 3}, {u" 3 "_s, 3}, {u"3.0"_s, 3}, {3.0, 3}, {u"3.5"_s, 0}, {u"3abc"_s, 0},
    {1001, 0},   {u"1001"_s, 0}, {5000, 0},     {u"5000"_s, 0}, {QVariant(), 0},
};

RowSet classRows(const QVariant& period)
{
    RowSet rows;
    rows.fields = QStringList{u"班级"_s, u"节序"_s};
    QVariantList row{u"高一1"_s, period, u"语文"_s};
    row.resize(16);
    row[9] = u"张三"_s;
    rows.rows << row;
    return rows;
}

RowSet teacherRows(const QVariant& period)
{
    RowSet rows;
    rows.fields = QStringList{u"教师"_s, u"节序"_s};
    QVariantList row{u"张三"_s, period, u"高一1.语文"_s};
    row.resize(9);
    rows.rows << row;
    return rows;
}

} // namespace

// Every export, the micro timetable file and the roll call find a row by the period its 节序
// names as PeriodNumber::periodOf reads it: "3.0" is period 3, while 1001 and 5000 name none.
TEST(StoredTimetables, ARowStandsForThePeriodItsPeriodNumberNames)
{
    for (const auto& c : kPeriods) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        ASSERT_EQ(PeriodNumber::periodOf(c.stored), c.period);
        const StoredClassTimetables classes(classRows(c.stored));
        const StoredTeacherTimetables teachers(teacherRows(c.stored));
        for (const int asked : {3, 1001, 5000}) {
            const QVariantList* row = classes.row(u"高一1"_s, asked);
            EXPECT_EQ(row != nullptr, asked == c.period) << asked;
            if (row) {
                EXPECT_EQ(StoredClassTimetables::course(*row, 1), u"语文"_s);
                EXPECT_EQ(StoredClassTimetables::teacher(*row, 1), u"张三"_s);
            }
            EXPECT_EQ(teachers.rows(u"张三"_s, asked).size(), asked == c.period ? 1 : 0) << asked;
        }
    }
}
