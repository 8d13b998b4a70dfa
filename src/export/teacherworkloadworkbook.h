#pragma once

#include "export/sheetgrid.h"
#include "scheduling/teacherload.h"

// The sheet "教师工作量列表": one row per teacher of the list with his set and placed lessons,
// each as the lines of the timetable query (heading left out) and as a total.
class TeacherWorkloadWorkbook {
public:
    explicit TeacherWorkloadWorkbook(const QVector<TeacherLoad>& loads) : m_loads(loads) {}

    QVector<SheetGrid> sheets() const;
    Status write(const QString& path) const;
    // The lines of a list after its heading, each followed by CR LF.
    static QString listText(const QStringList& lines);

private:
    const QVector<TeacherLoad>& m_loads;
};
