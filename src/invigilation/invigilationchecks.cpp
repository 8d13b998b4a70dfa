#include "invigilation/invigilationchecks.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace InvigilationChecks {

namespace {

struct Exam {
    QString grade;
    QString subject;
    QString date;
    int start = 0;
    int end = 0;
    int column = 0;
    const GradeTable* table = nullptr;
};

// The exams with a subject, validated; the first malformed one gives its message.
QString collectExams(const InvigilationPlan& plan, QVector<Exam>& exams)
{
    for (const GradeTable& table : plan.grades)
        for (int c = GradeTable::FirstExamColumn; c < table.columnCount(); ++c) {
            if (!table.isExamColumn(c))
                continue;
            const QString subject = table.text(GradeTable::SubjectRow, c);
            const QString date = table.text(GradeTable::DateRow, c).trimmed();
            const QString start = table.text(GradeTable::StartRow, c).trimmed();
            const QString end = table.text(GradeTable::EndRow, c).trimmed();
            const QString at = table.grade() + subject;
            if (!isDate(date))
                return at + u" 的 监考日期"_s + date + u"不合法。"_s;
            if (minutesOf(start) < 0)
                return at + u" 的 开考时间"_s + start + u"不合法。"_s;
            if (minutesOf(end) < 0)
                return at + u" 的 终考时间不合法。"_s;
            if (minutesOf(start) > minutesOf(end))
                return at + u" 的 终考时间小于开考时间。"_s;
            exams << Exam{table.grade(), subject, date, minutesOf(start), minutesOf(end), c, &table};
        }
    return {};
}

bool invigilates(const Exam& exam, const QString& name)
{
    const GradeTable& t = *exam.table;
    for (int r = GradeTable::FirstRoomRow; r < t.rowCount(); ++r)
        if (t.isInvigilationCell(r, exam.column) && cellHolds(t.text(r, exam.column), name))
            return true;
    return false;
}

} // namespace

bool isDate(const QString& text)
{
    static const QRegularExpression pattern(u"^\\d{4}/(\\d{2}/\\d{2}|\\d/\\d{2}|\\d{2}/\\d)$"_s);
    return pattern.match(text).hasMatch();
}

int minutesOf(const QString& text)
{
    static const QRegularExpression pattern(u"^(\\d{2}:\\d{2}|\\d{2}:\\d|\\d:\\d{2})$"_s);
    if (!pattern.match(text).hasMatch())
        return -1;
    return text.section(u':', 0, 0).toInt() * 60 + text.section(u':', 1, 1).toInt();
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
    if (basics.teachers.isEmpty())
        return {false, noTeachersMessage()};
    QVector<Exam> exams;
    if (const QString fault = collectExams(plan, exams); !fault.isEmpty())
        return {false, fault};
    for (const InvigilationTeacher& teacher : basics.teachers) {
        QVector<const Exam*> mine;
        for (const Exam& exam : exams)
            if (invigilates(exam, teacher.name))
                mine << &exam;
        for (qsizetype j = 1; j < mine.size(); ++j)
            for (qsizetype i = 0; i < j; ++i) {
                const Exam& a = *mine[i];
                const Exam& b = *mine[j];
                if (a.date == b.date && !(a.end < b.start || b.end < a.start))
                    return {false, b.grade + b.subject + teacher.name + u" 发现存在 同日监考时间冲突情况。"_s};
            }
    }
    return {true, u"已完成全部教师验查，未发现同日监考时间冲突。"_s};
}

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
                        && basics.teaches(teacher.name, className, course))
                        findings << u"发现监考本人任课班级的情况：教师 ="_s + teacher.name + u" 班级名 = "_s + className
                                        + u"课程 = "_s + course + u"，继续验查吗？"_s;
                }
            }
    return findings;
}

} // namespace InvigilationChecks
