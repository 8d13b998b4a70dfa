/*
 * Compares the subjects a step is about to write against the course names taken from 设课表's column
 * pairs, and builds the refusal that names both lists. check is the only call here that reads the
 * database, through the stored columns.
 */
#include "division/coursenamecheck.h"

#include "division/divisionstorage.h"
#include "division/divisiontable.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace CourseNameCheck {

QStringList courses(const QStringList& divisionColumns)
{
    QStringList out;
    // Steps by two from FirstCourseColumn, taking the teacher column of each pair and skipping its
    // hours column. Columns …语文, 语文数, 数学, 数学数 give 语文, 数学.
    for (int c = DivisionTable::FirstCourseColumn; c < divisionColumns.size(); c += 2)
        out << divisionColumns[c];
    return out;
}

QStringList missing(const QStringList& subjects, const QStringList& courses)
{
    const QSet<QString> known(courses.cbegin(), courses.cend());
    QStringList out;
    for (const QString& subject : subjects) {
        const QString name = subject.trimmed();
        // Subjects are trimmed before the lookup. A repeat is dropped by a linear search of out,
        // which keeps the order in which subjects were first seen.
        if (!name.isEmpty() && !known.contains(name) && !out.contains(name))
            out << name;
    }
    return out;
}

QString refusal(const QStringList& subjects, const QStringList& courses)
{
    const QStringList absent = missing(subjects, courses);
    if (absent.isEmpty())
        return {};
    return u"设课表中没有这些科目的课程："_s + absent.join(u'、') + u"。设课表现有的课程："_s
           + (courses.isEmpty() ? u"（无）"_s : courses.join(u'、'))
           + u"。选课科目须与设课表的课程名完全一致，请先在【开班设课分工表】内改正课程名后再操作。"_s;
}

QStringList rowCourses(const QVector<ExclusionRow>& rows)
{
    QStringList out;
    QSet<QString> seen;
    for (const ExclusionRow& r : rows)
        for (const QString& course : {r.course1, r.course2})
            if (!seen.contains(course)) {
                seen.insert(course);
                out << course;
            }
    return out;
}

Status check(const Database& db, const QStringList& subjects, const QString& unchanged)
{
    const QString text = refusal(subjects, courses(DivisionStorage(db).columns()));
    // unchanged is appended only to a refusal; a pass carries no text.
    return text.isEmpty() ? Status{} : Status::failure(text + unchanged);
}

} // namespace CourseNameCheck
