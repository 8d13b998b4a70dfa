/*
 * Lays out the teacher workload list as a single sheet: a heading row, then one row per
 * TeacherLoad with its number, name, set and placed lesson lists, and their totals.
 */
#include "export/teacherworkloadworkbook.h"

using namespace Qt::StringLiterals;

QString TeacherWorkloadWorkbook::listText(const QStringList& lines)
{
    QString text;
    // Starting at 1 leaves out the list's heading line, so a list of zero or one line gives empty
    // text.
    for (qsizetype i = 1; i < lines.size(); ++i)
        text += lines[i] + u"\r\n"_s;
    return text;
}

QVector<SheetGrid> TeacherWorkloadWorkbook::sheets() const
{
    const int rows = static_cast<int>(m_loads.size()) + 1;
    SheetGrid sheet(u"教师工作量列表"_s, rows, 6);
    sheet.setCentred(true);
    for (int c = 3; c <= 7; ++c)
        sheet.setColumnFactor(c, 2.8);
    const QStringList headings{u"序号"_s, u"教师"_s, u"设定工作量"_s, u"合计"_s, u"已排工作量"_s, u"合计"_s};
    for (int c = 1; c <= 6; ++c)
        sheet.setText(1, c, headings[c - 1]);
    for (int i = 0; i < m_loads.size(); ++i) {
        const TeacherLoad& load = m_loads[i];
        const int r = i + 2;
        sheet.setNumber(r, 1, i + 1);
        sheet.setText(r, 2, load.teacher);
        // A teacher whose load failed keeps only the number and name. The four load cells stay
        // empty but are still boxed below.
        if (!load.failure.isEmpty())
            continue;
        sheet.setText(r, 3, listText(load.setLines));
        sheet.setNumber(r, 4, load.setTotal);
        sheet.setText(r, 5, listText(load.placedLines));
        sheet.setNumber(r, 6, load.placedTotal);
    }
    // The boxes are drawn last, over all rows including the heading row.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 6; ++c)
            sheet.box(r, c, SheetGrid::Line::Thin);
    return {sheet};
}

Status TeacherWorkloadWorkbook::write(const QString& path) const
{
    return writeWorkbook(sheets(), 0, path);
}
