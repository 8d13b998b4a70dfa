/*
 * Turns each student's rows of 学生课表 into one short timetable text and gathers those texts into a
 * three-column workbook sheet. readStudents, or either studentList, gives the students in 学号
 * order. build groups the stored rows by 学号 once, asks its callback about each student without
 * rows, and calls message for the rest. message reads each period through byPeriod and shortens
 * each cell with mark, which also collects the moving rooms for the note. The two kinds differ in
 * marks, note, student list and the number and name columns.
 */
#include "studenttimetables/timetablemessages.h"
#include "timetable/lessontext.h"

#include "choicetables/replystorage.h"
#include "choicetables/unitplanstorage.h"
#include "core/helpers.h"
#include "core/periodnumber.h"
#include "export/storedtimetables.h"
#include "platform/workbook.h"
#include "studenttimetables/unitlessons.h"
#include "timetable/studenttimetablestorage.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace TimetableMessages {

namespace {

// Column indexes of a stored 学生课表 row; day d's cell sits at kFirstDay + d − 1.
constexpr int kNumber = StudentTimetableColumns::Number;
constexpr int kName = StudentTimetableColumns::Name;
constexpr int kPeriod = StudentTimetableColumns::Period;
constexpr int kFirstDay = StudentTimetableColumns::FirstDay;
constexpr int kRemark = StudentTimetableColumns::Remark;

// Puts a space before the count, so 12 gives " 12".
QString counted(qint64 n)
{
    return u' ' + QString::number(n);
}

// A blank cell gives "()". FullChoice keeps the untrimmed cell. A cell with "走." gives its first
// two characters and joins movingList once: the list starts as "/" with each entry closed by "/",
// so "/走.201/" is searched for before "走.201/" is appended. Other cells with 业 or 走 stay whole
// once trimmed. The rest keep their first character, so "语文" gives "语".
QString mark(const QVariant& value, Kind kind, QString& movingList)
{
    const QString cell = Helpers::valueText(value);
    const QString trimmed = cell.trimmed();
    if (trimmed.isEmpty())
        return u"()"_s;
    if (kind == Kind::FullChoice)
        return cell;
    if (cell.contains(u"走."_s)) {
        if (!movingList.contains(u'/' + cell + u'/'))
            movingList += cell + u'/';
        return cell.left(2);
    }
    if (cell.contains(u'业') || cell.contains(u'走'))
        return trimmed;
    return trimmed.left(1);
}

// The student's first stored row of each period 1..periods, by 节序; periods without a row
// after the last one that has a row are left off.
QVector<const QVariantList*> byPeriod(const QVector<const QVariantList*>& rows, int periods)
{
    // Sized to periods, and a negative count gives an empty list. A row whose 节序 lies outside
    // 1..periods, or whose period is already filled, is skipped.
    QVector<const QVariantList*> out(std::max(periods, 0), nullptr);
    for (const QVariantList* row : rows) {
        const int p = PeriodNumber::periodOf(row->value(kPeriod));
        if (p >= 1 && p <= periods && !out[p - 1])
            out[p - 1] = row;
    }
    // With rows for periods 1 and 3 of 8, the result has three entries and the middle one is null.
    while (!out.isEmpty() && !out.last())
        out.removeLast();
    return out;
}

} // namespace

QVector<Student> studentList(const QVector<ReplyRecord>& replies, Kind kind)
{
    QVector<Student> out;
    QSet<QString> seen;
    for (const ReplyRecord& r : replies) {
        const QString name = kind == Kind::FullChoice ? QString() : r.name;
        // QChar(0) keeps "12"+"3a" apart from "123"+"a". For FullChoice the name is empty, so only
        // the first reply of each 学号 counts.
        const QString key = r.number + QChar(0) + name;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out << Student{r.number, name};
    }
    // Text comparison, so "10" sorts before "9".
    std::sort(out.begin(), out.end(), [](const Student& a, const Student& b) {
        return a.number != b.number ? a.number < b.number : a.name < b.name;
    });
    return out;
}

QVector<Student> studentList(const UnitStudents& students)
{
    QVector<Student> out;
    for (const UnitMembership::Student& s : students.placedStudents())
        out << Student{s.number, s.name};
    std::sort(out.begin(), out.end(), [](const Student& a, const Student& b) { return a.number < b.number; });
    return out;
}

Result<QVector<Student>> readStudents(const Database& db, Kind kind, int days, int periods)
{
    using Out = Result<QVector<Student>>;
    if (kind == Kind::FullChoice) {
        const Result<QVector<ReplyRecord>> replies = ReplyStorage(db).records();
        return replies ? Out(studentList(*replies, kind)) : Out::failure(replies.error());
    }
    // The first read that fails ends the call with its error.
    const Result<RowSet> plan = UnitPlanStorage(db).table();
    if (!plan)
        return Out::failure(plan.error());
    const Result<StoredClassTimetables> timetables = StoredClassTimetables::read(db);
    if (!timetables)
        return Out::failure(timetables.error());
    const Result<UnitStudents> students = UnitStudents::read(db, timetableUnits(*plan), *timetables, days, periods);
    return students ? Out(studentList(*students)) : Out::failure(students.error());
}

QString message(const QVector<const QVariantList*>& rows, int days, int periods, int morning, Kind kind)
{
    QStringList dayTexts(days);
    QString movingList = u"/"_s;
    const QVector<const QVariantList*> week = byPeriod(rows, periods);
    // The loop runs only as far as byPeriod kept. With morning 2, day 1 cells 语文, 走.201 and a
    // blank give "语", "走.", "/", "()", that is "语走./()".
    for (int p = 1; p <= week.size(); ++p) {
        // A period without a row reads as a free one, so every later lesson keeps its place.
        for (int d = 1; d <= days; ++d)
            dayTexts[d - 1] += mark(week[p - 1] ? week[p - 1]->value(kFirstDay + d - 1) : QVariant(), kind, movingList);
        // A student whose rows stop before the morning-th period gets no slash.
        if (p == morning)
            for (QString& text : dayTexts)
                text += u'/';
    }
    QString out;
    for (int d = 1; d <= days; ++d)
        out += LessonText::dayName(d) + dayTexts[d - 1];
    // The note comes from the last stored row, not from the row of the last period.
    const QString lastRemark = rows.isEmpty() ? QString() : Helpers::valueText(rows.last()->value(kRemark));
    if (kind == Kind::FullChoice)
        return out + u"注;"_s + lastRemark;
    // '|' is removed before the note is judged. A movingList longer than its opening "/" holds a
    // room, so a blank remark with one room gives "注:/走.201/".
    const QString remark = QString(lastRemark).remove(u'|').trimmed();
    if (!remark.isEmpty() || movingList.size() > 1)
        out += u"注:"_s + remark + movingList;
    return out;
}

Sheet build(const QVector<Student>& students, const RowSet& studentTable, int days, int periods, int morning,
            Kind kind, const std::function<bool(const QString& question)>& goOn)
{
    // These are pointers into studentTable's rows, kept in stored order under the cell's text, so
    // studentTable must outlive this call's use of them.
    QHash<QString, QVector<const QVariantList*>> rowsOf;
    for (const QVariantList& row : studentTable.rows)
        rowsOf[Helpers::valueText(row.value(kNumber))] << &row;
    Sheet sheet;
    sheet.rows.reserve(students.size());
    for (const Student& s : students) {
        // Only UnitScheme trims the 学号 before looking it up; the table's keys stay untrimmed.
        const QString number = kind == Kind::UnitScheme ? s.number.trimmed() : s.number;
        const auto found = rowsOf.constFind(number);
        if (found == rowsOf.cend()) {
            // Declining stops at once: the rows built so far stay, and later students are not
            // looked at.
            if (!goOn(missingQuestion(number))) {
                sheet.stopped = true;
                return sheet;
            }
            sheet.passedOver << number;
            continue;
        }
        const QVector<const QVariantList*>& rows = *found;
        SheetRow row;
        row.text = message(rows, days, periods, morning, kind);
        // UnitScheme takes the name from the first stored row. FullChoice takes it from the last,
        // and writes Helpers::leadingNumber of that row's 学号 with up to 15 significant digits
        // after a space.
        if (kind == Kind::UnitScheme) {
            row.number = u"N."_s + number;
            row.name = Helpers::valueText(rows.first()->value(kName));
        } else {
            const double value = Helpers::leadingNumber(Helpers::valueText(rows.last()->value(kNumber)));
            row.number = u' ' + QString::number(value, 'g', 15);
            row.name = Helpers::valueText(rows.last()->value(kName));
        }
        sheet.rows << row;
    }
    return sheet;
}

Status writeWorkbook(const Sheet& sheet, Kind kind, const QString& path)
{
    WorkbookWriter writer;
    writer.addSheet(u"全面走班学生课表短信"_s);
    CellFormat centred;
    centred.hAlign = CellFormat::HAlign::Center;
    CellFormat messageFormat = centred;
    // Column C is left-aligned only for a finished sheet; a stopped one keeps the centred format.
    if (!sheet.stopped)
        messageFormat.hAlign = CellFormat::HAlign::Left;
    const auto writeRow = [&](int row, const QString& a, const QString& b, const QString& c) {
        writer.writeText(row, 0, a, centred);
        writer.writeText(row, 1, b, centred);
        writer.writeText(row, 2, c, messageFormat);
    };
    writeRow(0, u"学号"_s, u"姓名"_s, u"课表短信"_s);
    for (int k = 0; k < sheet.rows.size(); ++k)
        writeRow(k + 1, sheet.rows[k].number, sheet.rows[k].name, sheet.rows[k].text);
    constexpr double kWidened = 1.3 * WorkbookStandard::ColumnWidth;
    writer.setColumnWidth(0, 2, kWidened);
    const bool widenNumbers = !sheet.stopped && kind == Kind::UnitScheme;
    // The number column is 24 wide for a finished UnitScheme sheet; otherwise it is 0.3 of the
    // widened width.
    writer.setColumnWidth(0, 0, widenNumbers ? 24.0 : 0.3 * kWidened);
    return writer.save(path);
}

QString emptyTableMessage()
{
    return u"当前学生课表数据库记录为零，请先输出学生课表。"_s + exportEntryAdvice();
}

QString countQuestion(qint64 rows)
{
    return u"当前学生课表记录为："_s + counted(rows) + u" 行,现在开始输出短信表吗？"_s;
}

QString groupingFailedMessage()
{
    return u"按学号分组出现问题。"_s;
}

QString numberCountMessage(qsizetype students)
{
    return u"学号数："_s + counted(students);
}

QString missingQuestion(const QString& number)
{
    return u"提示：学生课表中没找到学号 "_s + number + u"继续吗？"_s;
}

QString closingMessage(qsizetype passedOver)
{
    const QString note = u"注：凡是含“业”学业课和含“走”走班课，均用两字，其余课程压缩为一字。"_s;
    // With no one passed over the plain completion text is given; otherwise the count is named.
    if (passedOver == 0)
        return u"除有提示外，已完成全部学生课表短信导出！"_s + note;
    return u"学生课表短信已导出，但有"_s + counted(passedOver)
        + u" 名学生在学生课表中没有课表（学号见前面的提示），没有导出其短信。"_s + note;
}

} // namespace TimetableMessages
