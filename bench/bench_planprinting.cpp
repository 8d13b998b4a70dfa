// Speed of the plan window's planning table printed to PDF for 3000 students (79 pages) and of
// the plan backup of 3000 units by 40 fields written as a workbook.
#include "platform/ui/pdfoutput.h"
#include "unitplan/planbackups.h"
#include "unitplan/planningtableprint.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The record count drawn to the PDF; the page counter is derived from it.
constexpr int kStudents = 3000;
constexpr int kUnits = 3000;
constexpr int kFields = 40;

// Aborts the benchmark with the status's error text on any failure.
void must(const Status& s)
{
    if (!s)
        qFatal("%s", qPrintable(s.error()));
}

// Fills the record slots 0 to 12: student number, name, three subjects chosen from seven in
// rotation, eight class names from 高二1 to 高二17, two subjects and a moving label. For i = 0 this
// gives 物/化/生, and slot 3 gets 高二4.
QVector<PlanningTablePrint::Record> students()
{
    const QStringList subjects{u"物"_s, u"化"_s, u"生"_s, u"历"_s, u"地"_s, u"政"_s, u"信"_s};
    QVector<PlanningTablePrint::Record> out;
    for (int i = 0; i < kStudents; ++i) {
        PlanningTablePrint::Record r;
        r[0] = QString::number(20260000 + i);
        r[1] = u"学生"_s + QString::number(i);
        r[2] = subjects[i % 7] + u'/' + subjects[(i + 1) % 7] + u'/' + subjects[(i + 2) % 7];
        for (int c = 3; c <= 10; ++c)
            r[c] = u"高二"_s + QString::number((i + c) % 17 + 1);
        r[11] = subjects[i % 7] + u'/' + subjects[(i + 1) % 7];
        r[12] = subjects[(i + 2) % 7] + u"走"_s + QString::number(i % 17 + 1);
        out << r;
    }
    return out;
}

void BM_PlanningTableToPdf(benchmark::State& st)
{
    const QVector<PlanningTablePrint::Record> records = students();
    QTemporaryDir dir;
    for (auto _ : st) {
        PdfOutput pdf(dir.filePath(u"走班规划表.pdf"_s), PlanningTablePrint::jobName());
        const Result<PageSurface*> surface = pdf.beginDocument(PageOrientation::Portrait);
        if (!surface)
            qFatal("%s", qPrintable(surface.error()));
        // Draws the records on the surface, then ends the document and finishes the output, in
        // that order.
        PlanningTablePrint::draw(*surface.value(), records);
        must(pdf.endDocument());
        must(pdf.finish());
    }
    st.counters["pages"] = PlanningTablePrint::pageCount(kStudents);
}
BENCHMARK(BM_PlanningTableToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlanBackupWorkbook(benchmark::State& st)
{
    PlanBackups::Table table;
    for (int f = 0; f < kFields; ++f)
        table.fields << u"字段"_s + QString::number(f);
    for (int r = 0; r < kUnits; ++r) {
        QVariantList row;
        for (int f = 0; f < kFields; ++f)
            row << (f % 4 == 0 ? QVariant(r * kFields + f) : f % 9 == 0 ? QVariant() : QVariant(u"高二"_s + QString::number(f)));
        table.rows << row;
    }
    QTemporaryDir dir;
    for (auto _ : st)
        must(PlanBackups::writePlan(table, dir.filePath(u"走班单元计划表.xlsx"_s)));
}
BENCHMARK(BM_PlanBackupWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
