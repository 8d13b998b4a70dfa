/*
 * Builds the roll call of one weekday and period from the student timetable and the stored class
 * timetables. Data::read loads both tables once. The constructor groups student rows by home class
 * and period for call, and by student number and period for the week statistics. call checks the
 * slot texts, then for each plan class groups that period's students by their lesson cell,
 * splitting clashed cells so a student appears in each lesson's row; makeRow then finds the room
 * and teacher through placeOf. Grid keeps the rows the window shows, sizes the grid around them
 * and reorders them on request.
 */
#include "studenttimetables/rollcall.h"
#include "timetable/lessontext.h"

#include "choicetables/unitnames.h"
#include "choicetables/unitplanstorage.h"
#include "core/classorder.h"
#include "core/helpers.h"
#include "core/periodnumber.h"
#include "studenttimetables/unitlessons.h"
#include "timetable/studenttimetablestorage.h"

#include <QCollator>
#include <QLocale>
#include <QMap>
#include <algorithm>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace RollCall {

namespace {

// Column indexes of a student timetable row: kDays day columns start at kFirstDay.
constexpr int kNumber = StudentTimetableColumns::Number;
constexpr int kName = StudentTimetableColumns::Name;
constexpr int kHomeClass = StudentTimetableColumns::HomeClass;
constexpr int kPeriod = StudentTimetableColumns::Period;
constexpr int kFirstDay = StudentTimetableColumns::FirstDay;
constexpr int kDays = StudentTimetableColumns::Days;

// Appended to a clashing student's name in every roll he is called in; calledName strips exactly
// this text again, so both must use the same suffix.
const QString kClashedName = u"(冲突)"_s;

const QCollator& chinese()
{
    // Built once on first use and then shared, so sorting lessons does not rebuild a collator for
    // every class.
    static const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    return collator;
}

QString withoutBrackets(QString text)
{
    // Removes every '[' and ']' so a bracketed lesson text can match the course as the class
    // timetable stores it.
    return text.remove(u'[').remove(u']');
}

// The teacher of the lesson in that class's timetable row of the period, when the row holds it.
const QVariantList* lessonRow(const StoredClassTimetables& timetables, const QString& className, int period,
                              int day, const QString& course)
{
    const QVariantList* row = timetables.row(className, period);
    // Null when the class has no row for that period, or when its course on that day differs from
    // the trimmed course text.
    return row && StoredClassTimetables::course(*row, day) == course.trimmed() ? row : nullptr;
}

Row makeRow(const Data& data, const QString& homeClass, const QString& lesson, const QStringList& names, int day,
            int period)
{
    // Each name gets a trailing '/', and the count is the number of '/' in the joined list, so N
    // names give N.
    QString list;
    for (const QString& name : names)
        list += name + u'/';
    Row row;
    row.homeClass = homeClass;
    row.names = u' ' + QString::number(list.count(u'/')) + u"人:"_s + list;
    // An empty lesson cell means no lesson in that slot: the row says 无课, the students stay in
    // their home class, and no teacher is looked up.
    if (lesson.isEmpty()) {
        row.lesson = u"无课"_s;
        row.room = homeClass;
        return row;
    }
    row.lesson = lesson;
    // Room and teacher may both come back empty when the lesson has no '.' and the home class
    // timetable does not hold it.
    const Place place = placeOf(data.timetables(), homeClass, lesson, day, period);
    row.room = place.room;
    row.teacher = place.teacher;
    return row;
}

} // namespace

Place placeOf(const StoredClassTimetables& timetables, const QString& homeClass, const QString& lesson, int day,
              int period)
{
    // The home class's own row wins: if it holds the lesson (brackets removed) on that day, the
    // students stay there with that row's teacher.
    if (const QVariantList* home = lessonRow(timetables, homeClass, period, day, withoutBrackets(lesson)))
        return {homeClass, StoredClassTimetables::teacher(*home, day)};
    // Otherwise the text after the first '.' names the room. For "X.Y" the room is Y, and the
    // teacher is taken from Y's row only when Y's course then equals X. A text without '.' gives
    // an empty Place.
    const qsizetype dot = lesson.indexOf(u'.');
    if (dot < 0)
        return {};
    Place out{lesson.mid(dot + 1).trimmed(), {}};
    if (const QVariantList* away = lessonRow(timetables, out.room, period, day, lesson.left(dot)))
        out.teacher = StoredClassTimetables::teacher(*away, day);
    return out;
}

Result<Data> Data::read(const Database& db)
{
    // Reads the student rows before the class timetables and returns the first failure, so nothing
    // is grouped unless both reads succeed.
    const Result<RowSet> students = StudentTimetableStorage(db).studentRows();
    if (!students)
        return Result<Data>::failure(students.error());
    Result<StoredClassTimetables> timetables = StoredClassTimetables::read(db);
    if (!timetables)
        return Result<Data>::failure(timetables.error());
    return Data(*students, std::move(timetables.value()));
}

Data::Data(const RowSet& studentRows, StoredClassTimetables timetables)
    : m_timetables(std::move(timetables)), m_rowCount(studentRows.rows.size())
{
    for (const QVariantList& row : studentRows.rows) {
        const int period = PeriodNumber::periodOf(row.value(kPeriod));
        // Rows whose period is not positive go into neither index.
        if (period <= 0)
            continue;
        Student student{valueText(row.value(kName)), {}};
        for (int d = 0; d < kDays; ++d)
            student.lessons << valueText(row.value(kFirstDay + d)).trimmed();
        QHash<int, QStringList>& weekOf = m_byNumber[valueText(row.value(kNumber)).trimmed()];
        // Only the first row of a number and period is kept for lessonsOf; later duplicates still
        // join the class roll below.
        if (!weekOf.contains(period))
            weekOf.insert(period, student.lessons);
        // Home class keys are trimmed here, so students() must be given a trimmed class name. Each
        // class's students keep the table's row order.
        m_byClass[valueText(row.value(kHomeClass)).trimmed()][period] << student;
    }
}

const QStringList* Data::lessonsOf(const QString& number, int period) const
{
    const auto student = m_byNumber.constFind(number.trimmed());
    if (student == m_byNumber.cend())
        return nullptr;
    const auto found = student->constFind(period);
    // The pointer points into this Data's index and is valid only while this Data lives.
    return found == student->cend() ? nullptr : &*found;
}

const QVector<Data::Student>* Data::students(const QString& homeClass, int period) const
{
    const auto cls = m_byClass.constFind(homeClass);
    if (cls == m_byClass.cend())
        return nullptr;
    const auto found = cls->constFind(period);
    return found == cls->cend() ? nullptr : &*found;
}

QStringList planClasses(const RowSet& planTable)
{
    // A missing field gives index -1, and row.value(-1) yields an empty value rather than failing.
    const int grade = planTable.fieldIndex(u"年级"_s);
    const int section = planTable.fieldIndex(u"班别"_s);
    QStringList out;
    for (const QVariantList& row : planTable.rows) {
        const QString name = UnitNames::homeClass(valueText(row.value(grade)), valueText(row.value(section)));
        // The first of any duplicate class names is kept; ClassOrder then fixes the final order.
        if (!out.contains(name))
            out << name;
    }
    ClassOrder::sort(out);
    return out;
}

Classes loadClasses(const Database& db)
{
    // The checks run in order: student rows readable, not empty, plan readable, plan naming a
    // class. The first failing check's text becomes the message, and names stays empty.
    const Result<RowSet> students = StudentTimetableStorage(db).studentRows();
    if (!students)
        return {{}, students.error()};
    if (students->rows.isEmpty())
        return {{}, u"提示：学生课表中没有导师班数据！"_s};
    const Result<RowSet> plan = UnitPlanStorage(db).table();
    if (!plan)
        return {{}, plan.error()};
    const QStringList classes = planClasses(*plan);
    if (classes.isEmpty())
        return {{}, u"当前系统尚未进行走班计划，请先进行走班计划操作！"_s + planStepsAdvice()};
    return {classes, {}};
}

QStringList dayNames(int days)
{
    QStringList out;
    // days is clamped to 0..kDays, so a larger count lists each weekday once and a negative count
    // lists none.
    for (int d = 0; d < std::clamp(days, 0, kDays); ++d)
        out << u'周' + LessonText::dayName(d + 1);
    return out;
}

QStringList periodNames(int periods)
{
    QStringList out;
    // Empty when periods is below 1.
    for (int p = 1; p <= periods; ++p)
        out << QString::number(p);
    return out;
}

QString clashingName(const QString& name)
{
    return name + kClashedName;
}

QString calledName(const QString& entry)
{
    // Strips one trailing 冲突 marker; any other entry comes back unchanged.
    return entry.endsWith(kClashedName) ? entry.chopped(kClashedName.size()) : entry;
}

Result<QVector<Row>> call(const Data& data, const QStringList& classes, const QString& dayText,
                          const QString& periodText, int periods)
{
    using R = Result<QVector<Row>>;
    // Because of this check order, an empty slot is refused before a bad day, a bad period or
    // missing data.
    if (dayText.isEmpty() || periodText.isEmpty())
        return R::failure(u"未选取课节！"_s);
    // The day is looked up among all kDays names, not only the window's first D. The third name
    // gives day 3; an unknown name gives indexOf -1, hence day 0 and the refusal.
    const int day = static_cast<int>(dayNames(kDays).indexOf(dayText.trimmed())) + 1;
    if (day <= 0)
        return R::failure(u"选取课节的星期错误！"_s);
    bool whole = false;
    // toInt must consume the whole trimmed text, so "2a" is refused, as are 0 and periods + 1.
    const int period = periodText.trimmed().toInt(&whole);
    if (!whole || period < 1 || period > periods)
        return R::failure(u"选取课节的节序错误！"_s);
    // hasStudents counts rows read, so data with rows but no usable period passes this check and
    // simply yields no rows.
    if (!data.hasStudents())
        return R::failure(u"还没有学生课表数据！"_s);

    QVector<Row> rows;
    const QCollator& collator = chinese();
    for (const QString& homeClass : classes) {
        const QVector<Data::Student>* students = data.students(homeClass, period);
        // A class with no students in that period contributes no row.
        if (!students)
            continue;
        QMap<QString, QStringList> byLesson;
        for (const Data::Student& s : *students) {
            // day is at most kDays here and every Student holds kDays lessons, so the index is in
            // range.
            const QString& cell = s.lessons[day - 1];
            const QStringList clashing = clashLessons(cell);
            // A cell that is no clash, including an empty one, groups the student under the cell
            // text itself; the empty key becomes the 无课 row.
            if (clashing.isEmpty())
                byLesson[cell] << s.name;
            // Wanted in two places, the student is called in each roll that wants him, marked,
            // so each teacher sees why he may be absent.
            for (const QString& lesson : clashing)
                byLesson[lesson] << clashingName(s.name);
        }
        // QMap keys come in code-point order, so they are re-sorted with the Chinese collator
        // before each class's rows are made.
        QStringList lessons = byLesson.keys();
        std::sort(lessons.begin(), lessons.end(),
                  [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        for (const QString& lesson : lessons)
            rows << makeRow(data, homeClass, lesson, byLesson.value(lesson), day, period);
    }
    return rows;
}

QStringList headers()
{
    return {u"导师班"_s, u"教室"_s, u"课程"_s, u"教师"_s, u"学生名单"_s};
}

void Grid::fill(QVector<Row> rows, int classCount, const QString& dayText, const QString& periodText)
{
    m_rows = std::move(rows);
    // A new fill clears the stale mark and records the slot that holds() compares against.
    m_stale = false;
    m_day = dayText;
    m_period = periodText;
    // Example: 3 classes give 9 grid rows, the header plus 8. Ten filled rows exceed 8, so the
    // count grows to 11 and all ten fit under the header.
    m_rowCount = 2 * classCount + 3;
    while (m_rows.size() > m_rowCount - 1)
        m_rowCount += 2;
}

QString Grid::moveToEnd(const Selection& s)
{
    // A single cell selects nothing to move.
    if (s.anchorRow == s.endRow && s.anchorColumn == s.endColumn)
        return u"无需移后！"_s;
    // A selection dragged up or to the left reaches the last column as well.
    if (s.anchorRow != s.endRow && std::max(s.anchorColumn, s.endColumn) != 5)
        return u"必须选中整行！"_s;
    // The selection is cut at the last filled row. One that starts below it, or above row 1,
    // changes nothing and returns an empty text.
    const int last = static_cast<int>(m_rows.size());
    const int top = std::min(s.anchorRow, s.endRow);
    const int bottom = std::min(std::max(s.anchorRow, s.endRow), last);
    if (top < 1 || top > bottom)
        return {};
    // Rows top..bottom (1-based) go after the rest, keeping their order: with A B C D E and rows 2
    // to 3 selected, the result is A D E B C.
    std::rotate(m_rows.begin() + (top - 1), m_rows.begin() + bottom, m_rows.end());
    return {};
}

} // namespace RollCall
