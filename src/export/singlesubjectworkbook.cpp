/*
 * Builds the two sheets of a one-subject export from the stored class timetables, using the
 * horizontal master frame with one block per class. A lesson is taken when its course field,
 * trimmed, begins with the subject. sheets() builds the course sheet and the assignment sheet and
 * returns both, and write() passes that list to writeWorkbook.
 */
#include "export/singlesubjectworkbook.h"

#include "core/helpers.h"
#include "core/namerules.h"
#include "export/masterframe.h"
#include "export/storedtimetables.h"

using namespace Qt::StringLiterals;

QString SingleSubjectWorkbook::refusal(const QString& subject)
{
    // Only the length is checked: a subject longer than the course-name limit is refused, and any
    // shorter one passes, the empty subject included.
    return NameRules::length(subject) > NameRules::maxLength(ValueKind::Course) ? u"科目名称不合法。"_s : QString();
}

bool SingleSubjectWorkbook::matches(const QVariant& course, const QString& subject)
{
    // An empty subject matches nothing, so an empty prefix can never select every lesson. A null
    // course field is rejected before its text is read.
    return !course.isNull() && !subject.isEmpty() && Helpers::valueText(course).trimmed().startsWith(subject);
}

QVector<SheetGrid> SingleSubjectWorkbook::sheets() const
{
    const Week& week = m_school.week;
    const QStringList& classes = m_school.classes;
    const int count = static_cast<int>(classes.size());
    const QString subject = m_subject;

    SheetGrid courses = MasterFrame::horizontal(u"单科课表--"_s + subject, week, count, 0.6, 1.1);
    MasterFrame::fillHorizontal(courses, week, classes, m_stored, [&](const QVariantList& row, int day) {
        // On the course sheet a lesson of this subject shows its trimmed course, and any other
        // lesson shows empty text.
        return matches(StoredClassTimetables::courseField(row, day), subject) ? StoredClassTimetables::course(row, day)
                                                                              : QString();
    }, false);
    SheetGrid assignments = MasterFrame::horizontal(u"单科课表--"_s + subject + u"任课"_s, week, count, 0.8, 2.2);
    MasterFrame::fillHorizontal(assignments, week, classes, m_stored,
                                [&](const QVariantList& row, int day) -> std::optional<QString> {
        // The assignment filler returns an optional, so a lesson of another subject gives no value
        // at all rather than an empty text.
        if (!matches(StoredClassTimetables::courseField(row, day), subject))
            return std::nullopt;
        return MasterFrame::courseAndTeacherText(row, day);
    }, true);
    // The assignment sheet goes in front, though it is built second.
    return {assignments, courses};
}

Status SingleSubjectWorkbook::write(const QString& path) const
{
    return writeWorkbook(sheets(), 0, path);
}
