#include "scheduling/wholeschoolbatch.h"

#include "core/helpers.h"
#include "core/namerules.h"
#include "platform/failuredetail.h"
#include "timetable/lessontext.h"
#include "timetable/teacherbookings.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

int lessonsOnDay(const WholeSchoolBoard& board, int row, int day, const QString& course)
{
    int count = 0;
    for (int p = 1; p <= board.week().periods; ++p)
        count += board.cell(row, board.slotColumn(board.week().index(day, p))).course == course;
    return count;
}

// Draws free cells for unit n of the current row until it has no lesson left or no cell fits.
// The row rule of both fills: a course whose lessons fit the week gets at most one a day; a
// course with more lessons than days prefers the days still without it.
void fillUnit(WholeSchoolBoard& board, int n, RandomSource& random)
{
    board.chooseUnit(n);
    const int row = board.currentRow();
    const Week& week = board.week();
    const QString course = board.units()[n].course;
    const double set = Helpers::leadingNumber(board.units()[n].setText);
    while (board.units()[n].remaining > 0) {
        QVector<int> all = board.freeSlots();
        std::sort(all.begin(), all.end(), [&](int a, int b) { return board.slotColumn(a) < board.slotColumn(b); });
        QVector<int> candidates;
        for (int slot : all)
            if (lessonsOnDay(board, row, week.dayOf(slot), course) == 0)
                candidates << slot;
        if (candidates.isEmpty() && set > week.days)
            candidates = all;
        if (candidates.isEmpty())
            return;
        const int j = std::min(int(candidates.size() * random.next()), int(candidates.size()) - 1);
        if (board.rightClickCell(row, board.slotColumn(candidates[j])) != PlacementChange::Placed)
            return;
    }
}

void noteLeftOver(const WholeSchoolBoard& board, WholeSchoolBatch::FillOutcome& into)
{
    for (const CourseLabel& u : board.units())
        if (u.remaining > 0)
            into.leftOver << board.rowName(board.currentRow()) + u' ' + u.course + u' '
                                 + ClassBoard::numberText(u.remaining) + u" 节"_s;
    if (const QString missing = board.teacherMissing(); !missing.isEmpty())
        into.teacherMissing << missing;
}

void fillUnits(WholeSchoolBoard& board, RandomSource& random)
{
    for (int n = 0; n < board.units().size(); ++n)
        if (board.units()[n].remaining > 0)
            fillUnit(board, n, random);
}

// On failure the row's placements are given up unless `keepUnsaved`.
bool saveCurrent(WholeSchoolBoard& board, BatchPacer& pacer, QString& failure, bool keepUnsaved = false)
{
    const QString name = board.rowName(board.currentRow());
    if (Status s = board.saveRow(); !s) {
        failure = name + u"："_s + s.error();
        if (!keepUnsaved)
            board.discardRow();
        return false;
    }
    pacer.saved(name);
    return true;
}

const QString kUnsaved = u"当前班级的排课尚未保存，请先保存后再进行批量操作。"_s;

QString joinedMessage(const QString& head, const QStringList& lines, const QString& none)
{
    return lines.isEmpty() ? none : head + u'\n' + lines.join(u'\n');
}

// A failure's words with more words after them: a database driver's text attached to the
// failure stays at the end, where the dialog takes it off as the detail, so nothing the clerk
// must read goes under it.
QString followedBy(const QString& failure, const QString& more)
{
    const auto [sentence, detail] = FailureDetail::split(failure);
    return FailureDetail::attach(sentence + more, detail);
}

} // namespace

namespace WholeSchoolBatch {

QString FillOutcome::message() const
{
    // A run of every row that failed leads with what became of the timetables, then the cause.
    if (undone)
        return (partlyKept ? u"保存失败，全校各班已停止：其他窗口保存时已一并写入的班级保留，此后排入的课已全部撤销，"
                             u"这些班级的课表与排课前相同。\n"_s
                           : u"保存失败，全校各班已停止：本次排入的课已全部撤销，各班课表与排课前相同。\n"_s)
            + failure;
    // A run refused before it began says why alone; after a refused save nothing is said of the
    // lessons still to place, as the run did not finish.
    if (!failure.isEmpty() && unsavedRow.isEmpty())
        return failure;
    // What became of the clerk's row leads; the refusal follows, its driver's text last.
    if (!failure.isEmpty())
        return unsavedRow + u" 的排课尚未保存，仍留在当前行：可调整后再保存，或关闭窗口时放弃。\n保存失败，自动排课已停止："_s
            + failure;
    const QString text = stopped ? u"自动排课已停止。"_s : QString();
    // A course without its teacher was not placed either: it is named as the boards name it.
    return text + joinedMessage(u"以下班级课程尚有课时未能排入："_s, leftOver + teacherMissing,
                                u"各班待排课时均已排入。"_s);
}

FillOutcome fillRow(WholeSchoolBoard& board, RandomSource& random, BatchPacer& pacer)
{
    FillOutcome out;
    const int row = board.currentRow();
    if (row < 0) {
        out.failure = u"请先点击班级名，选定要排课的班级。"_s;
        return out;
    }
    board.selectRow(row);
    fillUnits(board, random);
    if (!saveCurrent(board, pacer, out.failure, true)) {
        out.unsavedRow = board.rowName(row);
        return out;
    }
    board.selectRow(row);
    noteLeftOver(board, out);
    return out;
}

namespace {

// One clerk's action over many rows: the rows' saves are savepoints of one write batch.
class OneTransaction {
public:
    explicit OneTransaction(WholeSchoolBoard& board) : m_board(board), m_batch(board.database().connection())
    {
        m_board.setSavesJoinBatch(true);
    }
    ~OneTransaction() { m_board.setSavesJoinBatch(false); }
    Status commit()
    {
        m_board.setSavesJoinBatch(false);
        return m_batch.commit();
    }
    // Undoes every row saved so far; the board shows what is stored again.
    void undo()
    {
        m_board.setSavesJoinBatch(false);
        m_batch.rollback();
        static_cast<void>(m_board.reloadTimetables());
    }
    bool committedEarly() const { return m_batch.committedEarly(); }

private:
    WholeSchoolBoard& m_board;
    WriteBatch m_batch;
};

} // namespace

FillOutcome fillAll(WholeSchoolBoard& board, RandomSource& random, BatchPacer& pacer)
{
    FillOutcome out;
    if (board.hasUnsaved()) {
        out.failure = kUnsaved;
        return out;
    }
    OneTransaction run(board);
    const auto undone = [&](const QString& failure) {
        run.undo();
        out.undone = true;
        out.partlyKept = run.committedEarly();
        out.failure = failure;
        out.leftOver.clear();
        out.teacherMissing.clear();
        pacer.progress(board.rowCount(), board.rowCount());
        board.selectRow(0);
        return out;
    };
    for (int r = 0; r < board.rowCount(); ++r) {
        pacer.progress(r, board.rowCount());
        board.selectRow(r);
        fillUnits(board, random);
        QString failure;
        if (!saveCurrent(board, pacer, failure))
            return undone(failure);
        board.selectRow(r);
        noteLeftOver(board, out);
        // A stop ends the run after the row it came in: what was placed is valid and kept.
        if (!pacer.proceed()) {
            out.stopped = true;
            break;
        }
    }
    if (Status s = run.commit(); !s)
        return undone(s.error());
    pacer.progress(board.rowCount(), board.rowCount());
    board.selectRow(0);
    return out;
}

QString refusal(const SlotBatch& batch, const Week& week, bool doubles)
{
    if (batch.course.isEmpty())
        return u"必须选择一门课程。"_s;
    if (batch.rows.isEmpty())
        return u"必须选择班级。"_s;
    if (!doubles)
        return batch.marks.size() == 1 ? QString() : u"没有正确选取节次！"_s;
    if (batch.marks.size() != 2)
        return u"所选节次不是连续的两个节次。"_s;
    Slot a = week.slotAt(batch.marks[0]);
    Slot b = week.slotAt(batch.marks[1]);
    if (b.day < a.day || (b.day == a.day && b.period < a.period))
        std::swap(a, b);
    return a.day == b.day && b.period == a.period + 1 ? QString() : u"所选节次不是连续的两个节次。"_s;
}

Result<QString> placeSlots(WholeSchoolBoard& board, const SlotBatch& batch, bool doubles, BatchPacer& pacer)
{
    if (QString refused = refusal(batch, board.week(), doubles); !refused.isEmpty())
        return Result<QString>::failure(refused);
    if (board.hasUnsaved())
        return Result<QString>::failure(kUnsaved);
    QVector<int> wanted = batch.marks;
    std::sort(wanted.begin(), wanted.end(), [&](int a, int b) { return board.slotColumn(a) < board.slotColumn(b); });
    QStringList served;
    QString failure;
    for (int row : batch.rows) {
        if (!board.selectRow(row))
            continue;
        for (int n = 0; n < board.units().size(); ++n) {
            if (!board.units()[n].caption().contains(u'/' + batch.course + u'/'))
                continue;
            board.chooseUnit(n);
            const QVector<int> free = board.freeSlots();
            const bool fits = board.units()[n].remaining >= wanted.size()
                              && std::all_of(wanted.cbegin(), wanted.cend(), [&](int s) { return free.contains(s); });
            if (!fits)
                continue;
            bool placed = true;
            for (int s : wanted)
                placed = placed && board.rightClickCell(row, board.slotColumn(s)) == PlacementChange::Placed;
            // The first lesson may close the second slot (a condition's cap): then neither stays.
            if (!placed) {
                board.discardRow();
                continue;
            }
            if (!saveCurrent(board, pacer, failure))
                return Result<QString>::failure(u"保存失败："_s + failure);
            served << board.rowName(row);
            break;
        }
    }
    QString text = (doubles ? u"已按要求完成以下所列的连堂课排课操作："_s : u"已按要求完成以下所列的统一课排课操作："_s)
        + (served.isEmpty() ? u"0个班级"_s : served.join(u'/') + u'/') + u"。"_s;
    if (served.size() < batch.rows.size())
        text += u"若尚有部分未进行排课的原因可能是受条件限制、指定节次已有排课、待排课程节数不够等。"_s;
    return text;
}

QString sourceCourses(const WholeSchoolBoard& board, int sourceRow)
{
    QString list = u"/"_s;
    for (int c = 0; c < board.columnCount(); ++c) {
        const QString course = board.cell(sourceRow, c).course;
        if (!course.isEmpty() && !list.contains(u'/' + course + u'/'))
            list += course + u'/';
    }
    return list;
}

QString CopyOutcome::message() const
{
    QString text = failure.isEmpty() ? u"抄排完成。"_s : u"保存失败，抄排已停止："_s + failure + u'\n';
    if (leftOut.isEmpty())
        return text;
    return followedBy(text, u"\n以下课节未能抄入（目标班该节受条件限制、教师已有课或该课节数已排满）：\n"_s + leftOut.join(u'\n'));
}

CopyOutcome copyRow(WholeSchoolBoard& board, int sourceRow, const QString& targets, const QString& courses,
                    BatchPacer& pacer)
{
    CopyOutcome out;
    if (board.hasUnsaved()) {
        out.failure = kUnsaved;
        return out;
    }
    QStringList chosen = courses.split(u'/');
    chosen = chosen.size() >= 2 ? chosen.mid(1, chosen.size() - 2) : QStringList();
    QVector<Lesson> source;
    for (int c = 0; c < board.columnCount(); ++c)
        source << board.cell(sourceRow, c);
    for (int row = 0; row < board.rowCount(); ++row) {
        const QString name = board.rowName(row);
        if (!targets.contains(u'/' + name + u'/'))
            continue;
        pacer.progress(row, board.rowCount());
        board.selectRow(row);
        for (const QString& course : chosen) {
            for (int n = 0; n < board.units().size(); ++n) {
                if (!board.units()[n].caption().contains(u'/' + course.trimmed() + u'/'))
                    continue;
                board.chooseUnit(n);
                // Day by day, period by period, as the clerk reads a week.
                for (int c = 0; c < board.columnCount(); ++c) {
                    if (source[c].course.trimmed() != course || TeacherBookings::classFilled(board.cell(row, c)))
                        continue;
                    if (board.rightClickCell(row, c) != PlacementChange::Placed)
                        out.leftOut << name + u' ' + LessonText::slotName(board.week().slotAt(board.columnSlot(c))) + u' ' + course;
                }
            }
        }
        if (!saveCurrent(board, pacer, out.failure))
            return out;
        out.saved << name;
    }
    return out;
}

int proposedSheet(const WorkbookData& book)
{
    for (int i = 0; i < book.sheets.size(); ++i)
        if (book.sheets[i].name == u"总任课表"_s)
            return i;
    return book.activeSheet;
}

Result<int> rangeNumber(const QString& answer, bool column)
{
    // The largest sheet a workbook can hold: 1,048,576 rows by 16,384 columns (XFD).
    const int limit = column ? 16384 : 1048576;
    const QString typed = answer.trimmed();
    int value = 0;
    // Seven digits at most, so the value below never overflows; full-width digits count, as a
    // Chinese input method types them.
    bool whole = !typed.isEmpty() && typed.size() <= 7;
    for (qsizetype i = 0; whole && i < typed.size(); ++i) {
        const QChar ch = typed[i];
        const int digit = ch.category() == QChar::Number_DecimalDigit ? ch.digitValue() : -1;
        whole = digit >= 0;
        value = value * 10 + std::max(digit, 0);
    }
    if (whole && value >= 1 && value <= limit)
        return value;
    const QString what = column ? u"列号"_s : u"行号"_s;
    return Result<int>::failure(u"你输入的“"_s + typed + u"”不是有效的"_s + what + u"："_s + what + u"须是1到"_s
                                + QString::number(limit) + u"之间的整数。导入已取消，课表没有改动。"_s);
}

QString rangeRefusal(const ImportRange& range, const Week& week)
{
    for (const auto& [value, column] : {std::pair{range.firstRow, false}, {range.lastRow, false},
                                        {range.firstColumn, true}, {range.lastColumn, true}})
        if (const Result<int> checked = rangeNumber(QString::number(value), column); !checked)
            return checked.error();
    const int width = range.lastColumn - range.firstColumn + 1;
    if (width == week.slotCount())
        return {};
    return u"你指定的课表列数"_s + QString::number(width) + u" 与当前系统的上课一周总节数 "_s
        + QString::number(week.slotCount()) + u" 不符。"_s;
}

QStringList rowFaults(const WholeSchoolBoard& board, const SheetData& given, const ImportRange& range)
{
    const SheetData sheet = NameRules::ordinaryCells(given);
    QStringList faults;
    QHash<QString, int> firstRows;
    const int last = std::min(range.lastRow, int(sheet.rows.size()));
    for (int i = std::max(1, range.firstRow); i <= last; ++i) {
        const QString name = sheet.cell(i - 1, 0).trimmed();
        const QString where = u"第"_s + QString::number(i) + u"行 "_s;
        QString typed = sheet.textRefusal(i - 1, 0);
        if (typed.isEmpty())
            typed = sheet.textRefusal(i - 1, range.firstColumn - 1, range.lastColumn - 1);
        if (!typed.isEmpty()) {
            faults << where + typed;
            continue;
        }
        if (name.isEmpty()) {
            bool empty = true;
            for (int c = range.firstColumn; empty && c <= range.lastColumn; ++c)
                empty = sheet.cell(i - 1, c - 1).trimmed().isEmpty();
            if (!empty)
                faults << where + u"写有课程，但班级名为空"_s;
            continue;
        }
        const QString shown = where + NameRules::shown(name);
        if (board.rowOf(name) < 0)
            faults << shown + u"：当前系统中没有这个班级"_s;
        else if (const auto first = firstRows.constFind(name); first != firstRows.cend())
            faults << shown + u"：与第"_s + QString::number(*first) + u"行是同一个班级"_s;
        else
            firstRows.insert(name, i);
    }
    return faults;
}

QString rowFaultHeading(int faults)
{
    return u"总课表中有 "_s + QString::number(faults)
        + u" 行的班级名不能对应当前系统的班级，整个课表没有导入，课表未作改动。请修改总课表或所指定的行号后再导入："_s;
}

QString ImportOutcome::message() const
{
    if (!faultyRows.isEmpty())
        return rowFaultHeading(int(faultyRows.size())) + u'\n' + faultyRows.join(u'\n');
    QString text = stopped ? u"导入已停止。"_s : u"已完成保存。"_s;
    if (!failure.isEmpty())
        text = u"保存失败，导入已停止："_s + failure;
    QString more;
    if (!leftOut.isEmpty())
        more += u"\n以下课节与当前分工表或排课条件不符，未保存：\n"_s + leftOut.join(u'\n');
    return followedBy(text, more);
}

ImportOutcome importSheet(WholeSchoolBoard& board, const SheetData& given, const ImportRange& range,
                          BatchPacer& pacer)
{
    // A class or course drawn in another form (a radical, a compatibility ideograph) is read as
    // its ordinary name, as at every other door.
    const SheetData sheet = NameRules::ordinaryCells(given);
    ImportOutcome out;
    if (board.hasUnsaved()) {
        out.failure = kUnsaved;
        return out;
    }
    out.faultyRows = rowFaults(board, sheet, range);
    if (!out.faultyRows.isEmpty())
        return out;
    const Week week = board.week();
    const int last = std::min(range.lastRow, int(sheet.rows.size()));
    for (int i = std::max(1, range.firstRow); i <= last; ++i) {
        pacer.progress(i - range.firstRow, last - range.firstRow + 1);
        const QString name = sheet.cell(i - 1, 0).trimmed();
        const int row = board.rowOf(name);
        if (row < 0)
            continue;   // a row empty in every cell (rowFaults refused any other)
        board.selectRow(row);
        QVector<Lesson> courses(week.slotCount());
        // A cell leads with its course, as the master timetable's lesson cells do.
        for (int c = 0; c < board.columnCount(); ++c)
            courses[board.columnSlot(c)].course =
                NameRules::leading(ValueKind::Course, NameRules::trimmed(sheet.cell(i - 1, range.firstColumn - 1 + c))).head;
        board.setRowCourses(courses);
        for (int c = 0; c < board.columnCount(); ++c) {
            const QString course = board.cell(row, c).course;
            if (course.isEmpty())
                continue;
            board.leftClickCell(row, c);
            const bool related = board.painting().perSlot.value(board.columnSlot(c)).state == SlotState::Related
                                 && board.selectedUnit() >= 0 && board.units()[board.selectedUnit()].course == course;
            const QString where = name + u' ' + LessonText::slotName(week.slotAt(board.columnSlot(c))) + u' ' + course;
            if (!related) {
                board.dropCell(c);
                out.leftOut << where;
                continue;
            }
            // Taken out and placed again from the unit: the unit's teacher, and only where the
            // shared rules let that teacher teach.
            board.rightClickCell(row, c);
            if (board.rightClickCell(row, c) != PlacementChange::Placed)
                out.leftOut << where;
        }
        if (!saveCurrent(board, pacer, out.failure))
            return out;
        out.saved << name;
        if (!pacer.proceed()) {
            out.stopped = true;
            return out;
        }
    }
    return out;
}

} // namespace WholeSchoolBatch
