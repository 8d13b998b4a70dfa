#pragma once

#include "export/exportschool.h"
#include "platform/database.h"
#include "platform/result.h"

#include <QDate>
#include <QStringList>
#include <QVector>

class StoredClassTimetables;
class StoredTeacherTimetables;

// The micro timetable file "TxtWB.txt" in the data folder, which the serial transfer sends to
// the workstation and the student print window reads: the date, a marker line, the week's
// parameters, then a block per student, class and teacher, each with one line per period that
// has a row, and "[结束]". GB18030, CRLF, no empty lines. This is the one writer and reader of
// the format.
struct MicroTimetable {
    enum class Kind { Student, Class, Teacher };
    struct Period {
        int period = 0;
        QStringList cells;   // day 1 on, as written: a null field is a single blank
        bool operator==(const Period&) const = default;
    };
    struct Block {
        Kind kind = Kind::Class;
        QString number;      // students only
        QString name;
        QString homeClass;   // students only
        QVector<Period> periods;
        bool operator==(const Block&) const = default;
    };

    QString date;
    int classes = 0;
    int teachers = 0;
    int periods = 0;
    int days = 0;
    int morning = 0;
    QVector<Block> blocks;   // students, then classes, then teachers
    bool operator==(const MicroTimetable&) const = default;
};

namespace MicroTimetableFile {

inline constexpr char16_t FileName[] = u"TxtWB.txt";

QStringList lines(const MicroTimetable& timetable);
// The lines of one block as the file holds them: its heading lines, then its period lines.
QStringList blockLines(const MicroTimetable::Block& block);
Result<MicroTimetable> parse(const QStringList& lines);
// Written whole through a temporary file, or not at all.
Status write(const QString& path, const MicroTimetable& timetable);
Result<MicroTimetable> read(const QString& path);
// The student blocks as rows of 学生课表's shape (学号, 姓名, 导师班, 节序, 周一…周日), one per period
// line, cells trimmed, so the weeks a file holds are checked as the stored table is.
RowSet studentRows(const MicroTimetable& timetable);

// The file's content from the stored timetables: students from 学生课表 (rows as
// TimetableStorage::studentRows gives them), then the classes and teachers of the lists. A
// student without a number, or a cell holding "/" or a line break (the reader on the other side
// has no escape for it), refuses the whole file with a message naming it.
// Line 1: the day as a Chinese machine writes it ("2026/12/14"), whatever the locale, since the
// file is sent on to workstations that may read it.
QString dateText(const QDate& day);

Result<MicroTimetable> build(const ExportSchool& school, const QString& date, const RowSet& students,
                             const StoredClassTimetables& classes, const StoredTeacherTimetables& teachers);

} // namespace MicroTimetableFile
