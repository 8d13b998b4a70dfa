/*
 * Assembles the four master sheets from the shared MasterFrame layouts and writes them as one
 * workbook; a static check tells whether teachers and classes were entered first.
 */
#include "export/mastertimetableworkbook.h"

#include "basicdata/basicdatastorage.h"
#include "export/masterframe.h"
#include "platform/database.h"

using namespace Qt::StringLiterals;

QVector<SheetGrid> MasterTimetableWorkbook::sheets() const
{
    const Week& week = m_school.week;
    const QStringList& classes = m_school.classes;
    const int count = static_cast<int>(classes.size());

    // The factors size cells for their text: 2.2 standard rows for the course-and-teacher sheets
    // against 1.1 and 1.2 for the course-only ones.
    SheetGrid courses = MasterFrame::horizontal(u"总课程表"_s, week, count, 0.6, 1.1);
    MasterFrame::fillHorizontal(courses, week, classes, m_stored, MasterFrame::courseText, false);
    SheetGrid assignments = MasterFrame::horizontal(u"总任课表"_s, week, count, 0.8, 2.2);
    MasterFrame::fillHorizontal(assignments, week, classes, m_stored, MasterFrame::courseAndTeacherText, true);
    SheetGrid verticalCourses = MasterFrame::vertical(u"纵式总表"_s, week, count, 0.7, 1.2);
    MasterFrame::fillVertical(verticalCourses, week, classes, m_stored, MasterFrame::courseText, false, false);
    SheetGrid verticalAssignments = MasterFrame::vertical(u"纵式总任课表"_s, week, count, 0.9, 2.2);
    MasterFrame::fillVertical(verticalAssignments, week, classes, m_stored, MasterFrame::courseAndTeacherText,
                              true, true);
    // The list order is the tab order, the vertical assignment sheet first.
    return {verticalAssignments, verticalCourses, assignments, courses};
}

Status MasterTimetableWorkbook::write(const QString& path) const
{
    return writeWorkbook(sheets(), 0, path);
}

QString MasterTimetableWorkbook::enteredListsRefusal(const Database& db, int classCount)
{
    // The teacher list is read from the database while the class count comes from the caller; a
    // failed read is reported before either emptiness check.
    const Result<QStringList> teachers = BasicDataStorage(db).storedTeacherNames();
    if (!teachers)
        return u"读取教师表失败："_s + teachers.error();
    if (teachers->isEmpty())
        return u"请先确认教师列表输入是否完成?"_s;
    if (classCount == 0)
        return u"请先确认班级输入是否完成?"_s;
    return {};
}
