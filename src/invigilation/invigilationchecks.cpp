/*
 * Runs the two 验查 checks over the plan's grade tables without changing them. timeClashes first
 * validates every exam column through collectExams and stops at the first bad date or time. It
 * then takes each name from namesToCheck, gathers the exams whose room cells hold that name
 * through roomsOf, and compares those exams pairwise. ownClassFindings walks every 教师表 teacher,
 * exam column and room row and asks basics.teaches about the room's class. isDate and minutesOf
 * forward to the plan's own parsers, so the checks read dates and times exactly as the rest of the
 * plan code does.
 */
#include "invigilation/invigilationchecks.h"


using namespace Qt::StringLiterals;

namespace InvigilationChecks {

namespace {

// An exam column found by collectExams, with its time parsed once; table points at an element of
// the plan passed in, so an Exam is only usable while that plan's grades stay unchanged.
struct Exam {
    QString grade;
    QString subject;
    ExamTime time;
    int column = 0;
    const GradeTable* table = nullptr;
};

// The exams with a subject, validated; the first malformed one gives its message.
QString collectExams(const InvigilationPlan& plan, QVector<Exam>& exams)
{
    for (const GradeTable& table : plan.grades)
        for (int c = GradeTable::FirstExamColumn; c < table.columnCount(); ++c) {
            // Only columns that isExamColumn accepts are validated or checked at all.
            if (!table.isExamColumn(c))
                continue;
            const QString subject = table.text(GradeTable::SubjectRow, c);
            const QString date = table.text(GradeTable::DateRow, c).trimmed();
            const QString start = table.text(GradeTable::StartRow, c).trimmed();
            const QString end = table.text(GradeTable::EndRow, c).trimmed();
            const QString at = table.grade() + subject;
            if (!isDate(date))
                return at + u" 的 监考日期"_s + date + u"不合法。"_s;
            // For example, a start of "8:5" fits none of the accepted time shapes, gives -1 and
            // stops the whole check with "<grade><subject> 的 开考时间8:5不合法。".
            if (minutesOf(start) < 0)
                return at + u" 的 开考时间"_s + start + u"不合法。"_s;
            if (minutesOf(end) < 0)
                return at + u" 的 终考时间不合法。"_s;
            // A start equal to the end passes; only a start later than the end is refused.
            if (minutesOf(start) > minutesOf(end))
                return at + u" 的 终考时间小于开考时间。"_s;
            exams << Exam{table.grade(), subject, {date, minutesOf(start), minutesOf(end)}, c, &table};
        }
    return {};
}

// The room labels of an exam whose cells hold the name.
QStringList roomsOf(const Exam& exam, const QString& name)
{
    // Room labels come from LabelColumn, such as 第2试室, and cellHolds matches whole names, so 王一
    // does not match a cell holding 王一一.
    const GradeTable& t = *exam.table;
    QStringList rooms;
    for (int r = GradeTable::FirstRoomRow; r < t.rowCount(); ++r)
        if (t.isInvigilationCell(r, exam.column) && cellHolds(t.text(r, exam.column), name))
            rooms << t.text(r, GradeTable::LabelColumn).trimmed();
    return rooms;
}

// Every teacher of 教师表, then every other name standing in a room cell (added by hand).
QStringList namesToCheck(const InvigilationPlan& plan, const InvigilationBasics& basics)
{
    QStringList names;
    for (const InvigilationTeacher& t : basics.teachers)
        names << t.name;
    // Hand-added names come from splitting each invigilation cell on blanks; contains keeps each
    // name once, with the 教师表 names always first.
    for (const GradeTable& t : plan.grades)
        for (int r = GradeTable::FirstRoomRow; r < t.rowCount(); ++r)
            for (int c = GradeTable::FirstExamColumn; c < t.columnCount(); ++c)
                if (t.isInvigilationCell(r, c))
                    for (const QString& name : invigilatorsIn(t.text(r, c)))
                        if (!names.contains(name))
                            names << name;
    return names;
}

} // namespace

bool isDate(const QString& text)
{
    return isExamDate(text);
}

int minutesOf(const QString& text)
{
    return examMinutes(text);
}

QString noTeachersMessage()
{
    return u"没有可监考的教师！"_s;
}

QString ownClassDoneMessage()
{
    return u"已完成全部教师验查，除已提示外，未发现监考本人任课班级。"_s;
}

ClashReport timeClashes(const InvigilationPlan& plan, const InvigilationBasics& basics)
{
    // With no teachers nothing is checked, not even the dates, and the report is not clean.
    if (basics.teachers.isEmpty())
        return {false, noTeachersMessage()};
    QVector<Exam> exams;
    if (const QString fault = collectExams(plan, exams); !fault.isEmpty())
        return {false, fault};
    QStringList clashes;
    for (const QString& name : namesToCheck(plan, basics)) {
        QVector<const Exam*> mine;
        for (const Exam& exam : exams) {
            const QStringList rooms = roomsOf(exam, name);
            // One name in two rooms of the same exam is a clash in itself, reported once with all
            // its rooms joined by 、.
            if (rooms.size() > 1)
                clashes << exam.grade + exam.subject + name + u" 同时监考 "_s + rooms.join(u"、"_s)
                               + u"，发现存在 同日监考时间冲突情况。"_s;
            if (!rooms.isEmpty())
                mine << &exam;
        }
        // mine is in collectExams order; for each later exam j, i scans the earlier ones and stops
        // at the first overlap. For example, exams A 8:00-9:00 and B 9:00-10:00 on one date touch,
        // which counts as a clash, so B gets one line.
        for (qsizetype j = 1; j < mine.size(); ++j)
            for (qsizetype i = 0; i < j; ++i) {
                const Exam& a = *mine[i];
                const Exam& b = *mine[j];
                if (a.time.overlaps(b.time)) {
                    clashes << b.grade + b.subject + name + u" 发现存在 同日监考时间冲突情况。"_s;
                    break;   // one line per exam, whichever earlier exam it meets
                }
            }
    }
    if (!clashes.isEmpty())
        return {false, clashes.join(u'\n')};
    return {true, u"已完成全部教师验查，未发现同日监考时间冲突。"_s};
}

// Unlike timeClashes, only 教师表 teachers are checked, and the subject column is not tested with
// isExamColumn; isInvigilationCell decides each cell. Each matching cell gives its own question,
// so a teacher in two of his own classes yields two findings.
QStringList ownClassFindings(const InvigilationPlan& plan, const InvigilationBasics& basics)
{
    QStringList findings;
    for (const InvigilationTeacher& teacher : basics.teachers)
        for (const GradeTable& table : plan.grades)
            for (int c = GradeTable::FirstExamColumn; c < table.columnCount(); ++c) {
                const QString course = table.text(GradeTable::SubjectRow, c).trimmed();
                for (int r = GradeTable::FirstRoomRow; r < table.rowCount(); ++r) {
                    const QString className = table.text(r, GradeTable::ClassColumn).trimmed();
                    if (table.isInvigilationCell(r, c) && cellHolds(table.text(r, c), teacher.name)
                        && basics.teaches(teacher.name, className))
                        findings << u"发现监考本人任课班级的情况：教师 ="_s + teacher.name + u" 班级名 = "_s + className
                                        + u"课程 = "_s + course + u"，继续验查吗？"_s;
                }
            }
    return findings;
}

} // namespace InvigilationChecks
