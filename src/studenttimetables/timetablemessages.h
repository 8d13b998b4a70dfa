#pragma once

#include "platform/database.h"
#include "platform/result.h"
#include "studenttimetables/unitstudents.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

struct ReplyRecord;

// 固二走一短信 and its plainer variant 全面走班短信: one short timetable text per student of
// 选课回信, built from the student's rows of 学生课表, and the sheet "全面走班学生课表短信".
namespace TimetableMessages {

enum class Kind {
    UnitScheme,    // 固二走一短信: marks shortened, moving rooms listed in the note
    FullChoice,    // 全面走班短信: every lesson whole, the remark always noted
};

struct Student {
    QString number;   // 学号
    QString name;     // 姓名
};
// The students in 学号 order (then 姓名): one per distinct pair of 学号 and 姓名, or per distinct
// 学号 for the variant.
QVector<Student> studentList(const QVector<ReplyRecord>& replies, Kind kind);
// 固二走一短信's students: each student the units give a week (UnitStudents), in 学号 order.
QVector<Student> studentList(const UnitStudents& students);
// The students of the kind's texts as the tables stand: the units' for 固二走一短信, 选课回信's for
// the variant.
Result<QVector<Student>> readStudents(const Database& db, Kind kind, int days, int periods);

// The text of one student's rows of 学生课表 (学号, 姓名, 导师班, 节序, 周一…周日, 备注, in stored
// order), each read at the period its 节序 names (the first stored row of a period counts):
// periods 1 to P make the day texts, as far as the last period with a row, one without a row
// reading as free; "/" after the M-th; the note of the last stored row after them.
QString message(const QVector<const QVariantList*>& rows, int days, int periods, int morning, Kind kind);

// A row of the sheet under its header.
struct SheetRow {
    QString number;   // column A
    QString name;     // column B
    QString text;     // column C
};
struct Sheet {
    QVector<SheetRow> rows;
    QStringList passedOver;   // the numbers of the students without rows the clerk let pass
    bool stopped = false;     // the clerk stopped at a student without rows
};
// Builds every student's row from 学生课表 read once (its rows in stored order). A student without
// rows asks `goOn` with the question's text; true passes him over (no row, not even a blank
// one), false stops the sheet where it stands.
Sheet build(const QVector<Student>& students, const RowSet& studentTable, int days, int periods, int morning,
            Kind kind, const std::function<bool(const QString& question)>& goOn);

// Writes the sheet "全面走班学生课表短信" whole; a stopped sheet keeps its first formatting.
Status writeWorkbook(const Sheet& sheet, Kind kind, const QString& path);

QString emptyTableMessage();
QString countQuestion(qint64 rows);
QString groupingFailedMessage();
QString numberCountMessage(qsizetype students);
QString missingQuestion(const QString& number);
// Names how many students were passed over, when any were.
QString closingMessage(qsizetype passedOver);

} // namespace TimetableMessages
