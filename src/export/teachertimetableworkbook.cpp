/*
 * Turns the stored teacher timetables into one record per named teacher, then lays the records out
 * through WeekBlock as a summary sheet followed by one sheet per teacher. The constructor does all
 * the reading: for each period, every stored row of the teacher is merged day by day into the
 * record's cells. sheets() and drawTeacher only copy texts out of the records. refusal() tells
 * whether the teacher list holds any named entry at all.
 */
#include "export/teachertimetableworkbook.h"

#include "core/helpers.h"
#include "core/sharedstate.h"
#include "export/storedtimetables.h"
#include "export/weekblock.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kNameWidth = 16;
constexpr int kSheetNameWidth = 4;
constexpr int kLessonWidth = 20;

const WeekBlockStyle kStyle{QString(), 1.3};

void setUpSheet(SheetGrid& sheet)
{
    sheet.setCentred(true);
    sheet.setCommonColumnFactor(1.3);
    // Column 1 gets three tenths of the common factor.
    sheet.setColumnFactor(1, 1.3 * 0.3);
}

QString withoutTrailingBlanks(QString text)
{
    // Only trailing spaces are chopped. Cutting a trimmed text to twenty characters can leave a
    // space at the end, for example when the twentieth character of a 25-character lesson is a
    // space.
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

TeacherTimetableWorkbook::TeacherTimetableWorkbook(const ExportSchool& school, const StoredTeacherTimetables& stored)
    : m_school(school)
{
    for (const QString& teacher : school.teachers) {
        if (teacher.trimmed().isEmpty())
            continue;
        Record record;
        // Sheet and summary names carry the name as it reads, with no blanks after it.
        record.name = teacher.trimmed().left(kNameWidth);
        // Rows are taken period by period in stored order, so within one period a later row with
        // text on a day overrides an earlier row's lesson.
        for (int p = 1; p <= school.week.periods; ++p)
            for (const QVariantList* row : stored.rows(teacher, p))
                for (int d = 1; d <= school.week.days; ++d)
                    // An empty field, null or empty text alike, never clears an earlier row's lesson.
                    if (const QString text = Helpers::valueText((*row)[1 + d]).trimmed(); !text.isEmpty())
                        record.cells[p][d] = withoutTrailingBlanks(text.left(kLessonWidth));
        m_records << record;
    }
}

QString TeacherTimetableWorkbook::refusal(const ExportSchool& school)
{
    for (const QString& teacher : school.teachers)
        if (!teacher.trimmed().isEmpty())
            return {};
    // This is reached only when the list is empty or every entry is blank.
    return u"教师数为0，没有可输出的教师课表。请先在【年级 教师 作息】窗口输入教师。"_s;
}

void TeacherTimetableWorkbook::drawTeacher(SheetGrid& sheet, int offset, const Record& record) const
{
    WeekBlock::draw(sheet, offset, m_school, kStyle);
    for (int p = 1; p <= m_school.week.periods; ++p)
        for (int d = 1; d <= m_school.week.days; ++d)
            sheet.setText(offset + 1 + p, d + 2, record.cells[p][d]);
}

QVector<SheetGrid> TeacherTimetableWorkbook::sheets() const
{
    // Each block is periods + 2 rows high. The summary labels a block with the full record name,
    // and a teacher's own sheet takes the first four characters.
    return WeekBlock::summaryAndSheets(
        m_school, {static_cast<int>(m_records.size()), m_school.week.periods + 2, setUpSheet,
                   [&](SheetGrid& sheet, int offset, int entry) { drawTeacher(sheet, offset, m_records[entry]); },
                   [&](int entry) { return m_records[entry].name; },
                   [&](int entry) { return m_records[entry].name.left(kSheetNameWidth); }});
}

Status TeacherTimetableWorkbook::write(const QString& path) const
{
    return writeWorkbook(sheets(), 0, path);
}
