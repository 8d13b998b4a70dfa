// Speed of the external class-division import: a workbook of 2999 students in 60 classes read
// whole, checked, turned into units and written over the choice table and the plan.
#include "platform/database.h"
#include "platform/workbook.h"
#include "unitplan/divisionworkbook.h"
#include "unitplan/forcedimport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStudents = 2999;
constexpr int kClasses = 60;

// Aborts the run with the status's error text whenever a step fails.
void must(const Status& s)
{
    if (!s)
        qFatal("%s", qPrintable(s.error()));
}

// Each class keeps 物理 and 化学 and moves one of 生物, 地理, 政治 and 信息.
QString writeDivisionWorkbook(const QString& path)
{
    WorkbookWriter book;
    book.addSheet(u"分班"_s);
    const QStringList headers = DivisionWorkbook::headers();
    for (int c = 0; c < headers.size(); ++c)
        book.writeText(0, c, headers[c]);
    // The gender heading goes in column 11, next to the division headings.
    book.writeText(0, 11, u"性别"_s);
    // Student s marks the column at index s % 4 as their moving subject.
    constexpr int movingColumns[]{5, 7, 8, 9};
    for (int s = 0; s < kStudents; ++s) {
        const int row = s + 1;
        book.writeNumber(row, 0, 2025000 + s);
        book.writeText(row, 1, u"学生"_s + QString::number(s + 1));
        // The students are spread over the twelve 高一 classes of their current year.
        book.writeText(row, 2, u"高一"_s + QString::number(s % 12 + 1));
        book.writeNumber(row, 3, 1);
        book.writeNumber(row, 4, 1);
        book.writeNumber(row, movingColumns[s % 4], 1);
        // The division class is s % 60 + 1. Classes 1 to 59 get 50 students each and class 60 gets
        // 49, which makes 2999 in all.
        book.writeNumber(row, 10, s % kClasses + 1);
        book.writeText(row, 11, s % 2 ? u"男"_s : u"女"_s);
    }
    must(book.save(path));
    return path;
}

void BM_DivisionImport(benchmark::State& state)
{
    QTemporaryDir dir;
    Database db;
    must(db.open(dir.path() + u'/' + QLatin1StringView(Database::FileName)));
    const QString path = writeDivisionWorkbook(dir.path() + u"/division.xlsx"_s);
    for (auto _ : state) {
        // The file is read again in every iteration, so the timing includes reading the workbook.
        Result<WorkbookData> book = WorkbookReader::read(path);
        // A non-empty refusal means the headings were not accepted.
        if (!book || !DivisionWorkbook::headerRefusal(book->active()).isEmpty())
            qFatal("the workbook does not read back");
        const Result<QVector<DivisionWorkbook::Student>> students = DivisionWorkbook::students(book->active());
        if (!students)
            qFatal("%s", qPrintable(students.error()));
        const DivisionWorkbook::Division division = DivisionWorkbook::division(*students, u"高二"_s, true);
        // Every iteration writes over the same database, replacing what the last one stored.
        must(ForcedImport::replace(db, nullptr, division, nullptr));
        benchmark::DoNotOptimize(division.units.size());
    }
}
BENCHMARK(BM_DivisionImport)->Unit(benchmark::kMillisecond);

} // namespace
