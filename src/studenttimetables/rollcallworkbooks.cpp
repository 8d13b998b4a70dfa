/*
 * Writes the roll calls to workbooks: the current slot's rows as one sheet, or the whole week as
 * three sheets (self-study rows, per-student moving-lesson statistics, and every slot). wholeWeek
 * runs RollCall::call for each day and period over one Data, and selfStudy filters its rows.
 * statistics works out from the teaching-unit plan which kinds of moving lesson each placed
 * student has, then finds them in his week. Before an export, complete compares the student
 * timetable's row count with the number of students in the reply records.
 */
#include "studenttimetables/rollcallworkbooks.h"

#include "choicetables/planlayout.h"
#include "choicetables/replystorage.h"
#include "choicetables/unitmembership.h"
#include "choicetables/unitplanstorage.h"
#include "core/helpers.h"
#include "platform/workbook.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace RollCallWorkbooks {

namespace {

QStringList rowTexts(const RollCall::Row& r)
{
    // Grid column order, the same as RollCall::headers().
    return {r.homeClass, r.room, r.lesson, r.teacher, r.names};
}

// A kind of moving lesson that takes the unit's students away from its class.
struct Kind {
    QString label;     // what the lesson text holds
    QString planned;   // the planned place as stored
    bool academic;
};

QVector<Kind> kindsOf(const TimetableUnit& u)
{
    // The moving field yields a kind unless it is empty or contains '无', or the unit's place is
    // its home class.
    QVector<Kind> kinds;
    const QString moving = u.movingField.trimmed();
    if (!moving.isEmpty() && !moving.contains(u'无') && u.place != u.homeClass)
        kinds.append({moving, u.placeStored, false});
    // Each academic subject yields a kind when its place is set, its count is a positive number
    // and the trimmed place differs from the home class. The label is '业' plus the subject's
    // initial, and the planned place keeps the untrimmed text.
    for (int s = 0; s < PlanLayout::AcademicSubjects; ++s) {
        const QString place = u.academicPlaces.value(s);
        const QString where = place.trimmed();
        const QString count = u.academicCounts.value(s);
        if (!where.isEmpty() && !count.isEmpty() && count.toDouble() > 0 && where != u.homeClass)
            kinds.append({u"业"_s + PlanLayout::initials().at(s), place, true});
    }
    return kinds;
}

// The student's row of one kind: each lesson of his week holding the kind's label, where it is
// held, in week order (day by day, period by period), a clash counting each of its lessons.
StatisticsRow statisticsRow(const UnitMembership::Student& student, const Kind& kind, const RollCall::Data& data,
                            int days, int periods)
{
    // places and periods start as "/" and gain "place/" or "day-name+period/" per lesson found, so
    // two lessons give places like "/A/B/" with count 2.
    StatisticsRow out{u"学号"_s + student.number, student.name, student.homeClass, kind.label, kind.planned,
                      u"/"_s, 0, u"/"_s};
    const QStringList dayNames = RollCall::dayNames(days);
    for (int day = 1; day <= days; ++day)
        for (int period = 1; period <= periods; ++period) {
            // lessonsOf trims the number. A period without a row, or a day without a cell, reads
            // as an empty text and counts nothing.
            const QStringList* week = data.lessonsOf(student.number, period);
            const QString cell = week ? week->value(day - 1) : QString();
            QStringList lessons = clashLessons(cell);
            if (lessons.isEmpty())
                lessons << cell;
            for (const QString& lesson : std::as_const(lessons)) {
                // A lesson counts when its text contains the label anywhere.
                if (lesson.isEmpty() || !lesson.contains(kind.label))
                    continue;
                QString place;
                if (kind.academic)
                    place = lesson.mid(3);
                else if (const QString room = RollCall::placeOf(data.timetables(), student.homeClass, lesson, day, period).room;
                         kind.label.contains(u'走') && !room.isEmpty())
                    place = room;
                else
                    place = student.homeClass;
                out.places += place + u'/';
                out.periods += dayNames[day - 1] + QString::number(period) + u'/';
                ++out.count;
            }
        }
    return out;
}

const QStringList& weekHeaders()
{
    static const QStringList headers{u"周次"_s, u"节次"_s, u"导师班"_s, u"教室"_s, u"课程"_s, u"教师"_s, u"学生名单"_s};
    return headers;
}

void writeWeekSheet(WorkbookWriter& writer, const QString& name, const QVector<WeekRow>& rows)
{
    // Row 0 holds weekHeaders; each WeekRow fills one row below it with its day, its period and
    // the five grid texts.
    writer.addSheet(name);
    for (int c = 0; c < weekHeaders().size(); ++c)
        writer.writeText(0, c, weekHeaders()[c]);
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList texts = QStringList{rows[r].day, rows[r].period} + rowTexts(rows[r].row);
        for (int c = 0; c < texts.size(); ++c)
            writer.writeText(r + 1, c, texts[c]);
    }
}

} // namespace

Status writeCurrentPeriod(const QVector<RollCall::Row>& rows, const QString& dayText, const QString& periodText,
                          const QString& path)
{
    WorkbookWriter writer;
    writer.addSheet(dayText + u'第' + periodText + u'节');
    CellFormat format;
    format.hAlign = CellFormat::HAlign::Left;
    format.vAlign = CellFormat::VAlign::Center;
    const auto writeRow = [&](int r, const QStringList& texts) {
        for (int c = 0; c < texts.size(); ++c)
            writer.writeText(r, c, texts[c], format);
    };
    writeRow(0, RollCall::headers());
    for (int r = 0; r < rows.size(); ++r)
        writeRow(r + 1, rowTexts(rows[r]));
    // Columns are zero-based: column 2 holds the lesson and column 4 the names.
    writer.setColumnWidth(2, 2, 1.5 * WorkbookStandard::ColumnWidth);
    writer.setColumnWidth(4, 4, 20 * WorkbookStandard::ColumnWidth);
    return writer.save(path);
}

bool complete(qsizetype timetableRows, const QVector<ReplyRecord>& replies, int periods)
{
    // Only replies that UnitMembership::isStudent accepts are counted.
    qsizetype named = 0;
    if (timetableRows > 0)
        for (const ReplyRecord& r : replies)
            named += UnitMembership::isStudent(r) ? 1 : 0;
    // Complete means one timetable row per student and period, so 40 students and 8 periods need
    // 320 rows. With no rows, named stays 0, and an empty table counts as complete.
    return timetableRows == named * periods;
}

Week wholeWeek(const RollCall::Data& data, const QStringList& classes, int days, int periods)
{
    Week week;
    for (const QString& day : RollCall::dayNames(days)) {
        for (const QString& period : RollCall::periodNames(periods)) {
            const Result<QVector<RollCall::Row>> rows = RollCall::call(data, classes, day, period, periods);
            // Stops at the first refusal, keeping its text along with any rows gathered before it.
            if (!rows) {
                week.refusal = rows.error();
                return week;
            }
            for (const RollCall::Row& row : *rows)
                week.rows.append({day, period, row});
        }
    }
    return week;
}

QVector<StatisticsRow> statistics(const UnitStudents& students, const RollCall::Data& data, int days, int periods)
{
    QVector<StatisticsRow> out;
    // One row per placed student and kind of his unit; a student whose unit yields no kind gets no
    // row.
    for (const UnitMembership::Student& student : students.placedStudents())
        for (const Kind& kind : kindsOf(students.units[students.membership.unitOf(student.number)]))
            out << statisticsRow(student, kind, data, days, periods);
    return out;
}

Result<QVector<StatisticsRow>> statistics(const Database& db, const RollCall::Data& data, int days, int periods)
{
    // Reads the plan before the students, and passes either failure on unchanged.
    const Result<RowSet> plan = UnitPlanStorage(db).table();
    if (!plan)
        return Result<QVector<StatisticsRow>>::failure(plan.error());
    const Result<UnitStudents> students =
        UnitStudents::read(db, timetableUnits(*plan), data.timetables(), days, periods);
    if (!students)
        return Result<QVector<StatisticsRow>>::failure(students.error());
    return statistics(*students, data, days, periods);
}

QVector<WeekRow> selfStudy(const QVector<WeekRow>& week)
{
    QVector<WeekRow> out;
    for (const WeekRow& w : week)
        if (w.row.lesson.contains(u"自习"_s))
            out << w;
    return out;
}

Status writeWholeWeek(const QVector<WeekRow>& week, const QVector<StatisticsRow>& statistics, const QString& path)
{
    // The tabs read as the sheets were added, each in front of the last: 自习统计表 first and in front.
    WorkbookWriter writer;
    writeWeekSheet(writer, u"自习统计表"_s, selfStudy(week));

    writer.addSheet(u"学生走班统计表"_s);
    // Column 5 stays blank, both in the header and in every row.
    const QStringList headers{u"学号"_s, u"姓名"_s, u"导师班"_s, u"课程"_s, u"走班规划"_s, QString(),
                              u"排课班级"_s, u"节数"_s, u"节次"_s};
    for (int c = 0; c < headers.size(); ++c)
        writer.writeText(0, c, headers[c]);
    for (int r = 0; r < statistics.size(); ++r) {
        const StatisticsRow& s = statistics[r];
        const QStringList texts{s.number, s.name, s.homeClass, s.kind, s.planned};
        for (int c = 0; c < texts.size(); ++c)
            writer.writeText(r + 1, c, texts[c]);
        writer.writeText(r + 1, 6, s.places);
        // The count goes in as a number cell; every other column is written as text.
        writer.writeNumber(r + 1, 7, s.count);
        writer.writeText(r + 1, 8, s.periods);
    }
    writer.setColumnWidth(6, 6, 3 * WorkbookStandard::ColumnWidth);
    writer.setColumnWidth(8, 8, 3 * WorkbookStandard::ColumnWidth);

    writeWeekSheet(writer, u"全周总考勤表"_s, week);
    // Makes the first sheet added the active one when the workbook opens.
    writer.setActiveSheet(0);
    return writer.save(path);
}

QString completenessQuestion()
{
    return u"当前系统内学生数与学生课表数据行数不相符，须检查选课回信表内的学生数，或者检查学生课表[最后一个学生的最后一行记录行是否缺行]。忽略问题继续进行导出操作吗？"_s;
}

QString closingMessage()
{
    return u"祝贺您已完成全周学生考勤表以及汇总成单页的总考勤表和学生走班统计表导出!"_s;
}

QString closingOverFindingsMessage()
{
    return u"全周学生考勤表和学生走班统计表已导出，但导出前查出的问题尚未解决，学生无法照此上课。请调整班级课表、重新导出固二走一课表后再导出考勤表。"_s;
}

} // namespace RollCallWorkbooks
