#include "export/mastertimetableworkbook.h"

#include "export/masterframe.h"

using namespace Qt::StringLiterals;

QVector<SheetGrid> MasterTimetableWorkbook::sheets() const
{
    const Week& week = m_school.week;
    const QStringList& classes = m_school.classes;
    const int count = static_cast<int>(classes.size());

    SheetGrid courses = MasterFrame::horizontal(u"总课程表"_s, week, count, 0.6, 1.1);
    MasterFrame::fillHorizontal(courses, week, classes, m_stored, MasterFrame::courseText, false);
    SheetGrid assignments = MasterFrame::horizontal(u"总任课表"_s, week, count, 0.8, 2.2);
    MasterFrame::fillHorizontal(assignments, week, classes, m_stored, MasterFrame::courseAndTeacherText, true);
    SheetGrid verticalCourses = MasterFrame::vertical(u"纵式总表"_s, week, count, 0.7, 1.2);
    MasterFrame::fillVertical(verticalCourses, week, classes, m_stored, MasterFrame::courseText, false, false);
    SheetGrid verticalAssignments = MasterFrame::vertical(u"纵式总任课表"_s, week, count, 0.9, 2.2);
    MasterFrame::fillVertical(verticalAssignments, week, classes, m_stored, MasterFrame::courseAndTeacherText,
                              true, true);
    return {verticalAssignments, verticalCourses, assignments, courses};
}

Status MasterTimetableWorkbook::write(const QString& path) const
{
    return writeWorkbook(sheets(), 0, path);
}
