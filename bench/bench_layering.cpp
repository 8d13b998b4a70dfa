// Speed of the layering window's two heavy steps on a school of 2000 students: the level import
// (the workbook read, checked, matched and written in one transaction) and the level statistics
// over 150 classes (the students read, the nine rows built and written).
#include "choicetables/levelrosterstorage.h"
#include "choicetables/replystorage.h"
#include "layering/levelimport.h"
#include "layering/levelstatistics.h"
#include "platform/database.h"
#include "platform/workbook.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStudents = 2000;
constexpr int kClasses = 150;

QString className(int i)
{
    return u"高一"_s + QString::number(i % kClasses + 1);
}

QString level(int i, int subject)
{
    return QString(QChar(u'A' + (i / (subject + 1)) % 3));
}

void fillStudents(const Database& db)
{
    Transaction tx(db.connection());
    for (int i = 0; i < kStudents; ++i)
        (void)execute(db.connection(),
                      u"INSERT INTO 选课回信 (姓名, 学号, 导师班, 语文层, 数学层, 英语层) VALUES (?, ?, ?, ?, ?, ?)"_s,
                      {QString(u"学生"_s + QString::number(i)), QString::number(100000 + i), className(i), level(i, 0), level(i, 1),
                       level(i, 2)});
    tx.commit();
}

QString writeResultBook(const QString& folder)
{
    WorkbookWriter book;
    book.addSheet(u"分层"_s);
    book.writeText(0, 0, u"姓名"_s);
    book.writeText(0, 1, u"学号"_s);
    book.writeText(0, 2, u"分层结果"_s);
    for (int i = 0; i < kStudents; ++i) {
        book.writeText(i + 1, 0, u"学生"_s + QString::number(i));
        book.writeText(i + 1, 1, QString::number(100000 + i));
        book.writeText(i + 1, 2, QString(u"/"_s + level(i + 1, 0) + u'/' + level(i + 1, 1) + u'/' + level(i + 1, 2) + u'/'));
    }
    const QString path = folder + u"/分层结果.xlsx"_s;
    (void)book.save(path);
    return path;
}

void ImportLevelsOfTwoThousandStudents(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeResultBook(dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dbDir;
        Database db;
        (void)db.open(dbDir.filePath(u"dbLumo.db"_s));
        fillStudents(db);
        state.ResumeTiming();
        const Result<WorkbookData> book = WorkbookReader::read(path);
        if (!book)
            state.SkipWithError("workbook unreadable");
        const LevelImport::Check check = LevelImport::check(book->active());
        const auto students = ReplyLevels::students(db.connection());
        const LevelImport::Plan plan = LevelImport::match(check.rows, students.value());
        if (plan.writes.size() != kStudents || !ReplyLevels::write(db.connection(), plan.writes, nullptr, nullptr))
            state.SkipWithError("import failed");
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
}
BENCHMARK(ImportLevelsOfTwoThousandStudents)->Unit(benchmark::kMillisecond)->Iterations(5);

void LevelStatisticsOverHundredFiftyClasses(benchmark::State& state)
{
    QStringList classes;
    for (int i = 0; i < kClasses; ++i)
        classes << className(i);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dbDir;
        Database db;
        (void)db.open(dbDir.filePath(u"dbLumo.db"_s));
        fillStudents(db);
        state.ResumeTiming();
        const auto counts = ReplyLevels::counts(db.connection());
        const auto students = ReplyLevels::students(db.connection());
        const LevelStatistics::Rows rows = LevelStatistics::build(students.value(), classes, 50);
        if (!counts || !LevelRosterStorage(db.connection()).append(rows.rows))
            state.SkipWithError("statistics failed");
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
}
BENCHMARK(LevelStatisticsOverHundredFiftyClasses)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
