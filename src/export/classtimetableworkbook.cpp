/*
 * Builds the class timetable workbook. sheets() hands WeekBlock::summaryAndSheets the class count,
 * a block height of periods plus four rows, the shared column setup and a drawer per class, and
 * write() passes the result to writeWorkbook.
 */
#include "export/classtimetableworkbook.h"

#include "export/storedtimetables.h"
#include "export/weekblock.h"

using namespace Qt::StringLiterals;

namespace {

// Column 1 is narrowed to 0.3 of the common width and column 2 widened to 1.5 of it, both scaled
// by the same 1.25 factor as the rest.
void setUpSheet(SheetGrid& sheet)
{
    sheet.setCentred(true);
    sheet.setCommonColumnFactor(1.25);
    sheet.setColumnFactor(1, 1.25 * 0.3);
    sheet.setColumnFactor(2, 1.25 * 1.5);
}

const WeekBlockStyle kStyle{u"节"_s, 2.5, 18, 18, 18, 14, 16};

constexpr double kLessonFont = 24;

} // namespace

QString ClassTimetableWorkbook::refusal(const ExportSchool& school)
{
    return school.classes.isEmpty() ? u"当前班级数为0，请到排课窗口确认后再重新导出。"_s : QString();
}

// Draws the empty week block first, then fills it: period p, day d goes to row offset + 1 + p and
// column d + 2. A period with no stored row for the class stays blank.
void ClassTimetableWorkbook::drawClass(SheetGrid& sheet, int offset, const QString& name) const
{
    WeekBlock::draw(sheet, offset, m_school, kStyle);
    for (int p = 1; p <= m_school.week.periods; ++p) {
        const QVariantList* row = m_stored.row(name, p);
        if (!row)
            continue;
        for (int d = 1; d <= m_school.week.days; ++d) {
            sheet.setText(offset + 1 + p, d + 2, StoredClassTimetables::course(*row, d));
            sheet.setFontSize(offset + 1 + p, d + 2, kLessonFont);
        }
    }
}

QVector<SheetGrid> ClassTimetableWorkbook::sheets() const
{
    const QStringList& classes = m_school.classes;
    // The same lambda serves as both of the last two arguments, so each class's name is used
    // twice.
    const auto name = [&](int entry) { return classes[entry]; };
    return WeekBlock::summaryAndSheets(
        m_school, {static_cast<int>(classes.size()), m_school.week.periods + 4, setUpSheet,
                   [&](SheetGrid& sheet, int offset, int entry) { drawClass(sheet, offset, classes[entry]); }, name,
                   name});
}

Status ClassTimetableWorkbook::write(const QString& path) const
{
    return writeWorkbook(sheets(), 0, path);
}
