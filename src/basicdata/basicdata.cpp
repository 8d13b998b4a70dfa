/*
 * Drives the basic-data window's work over three grid models and a BasicDataStorage on the same
 * database. A load reads the grids and the stored week and keeps in m_readFailure whatever could
 * not be read. While that text is non-empty, save refuses. Saves and clears write through the
 * storage and then read the grids again; a failed reread blocks later saves in the same way.
 */
#include "basicdata/basicdata.h"

#include "basicdata/crossplan.h"
#include "basicdata/teacherworkbook.h"
#include "core/sharedstate.h"
#include "core/changenotifier.h"
#include "platform/database.h"
#include "platform/listworkbook.h"
#include "platform/workbook.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// A count as the program's messages write it: the sign's place kept as a blank before the digits.
QString signedCount(int n)
{
    // For 2 it gives " 2", so the delete question shows two blanks before the digit.
    return u' ' + QString::number(n);
}

} // namespace

// The storage hands the models their row sources, which works only while m_storage is declared
// above the models, since members are initialized in declaration order. Passing this as origin
// marks the storage's notices as coming from this object.
BasicData::BasicData(Database& db, const SharedState& state, ChangeNotifier* notifier)
    : m_db(db)
    , m_state(state)
    , m_notifier(notifier)
    , m_storage(db, notifier, this)
    , m_grades(m_storage.gradeRows())
    , m_teachers(m_storage.teacherRows())
    , m_bellTimes(m_storage.bellTimeRows())
{
    m_grades.setObjectName(u"AdoNJ"_s);
    m_teachers.setObjectName(u"AdoJS"_s);
    m_bellTimes.setObjectName(u"AdcTIME"_s);
}

QString BasicData::deleteQuestion(int count)
{
    return u"确认要删除所选的 "_s + signedCount(count) + u" 行吗?"_s;
}

QStringList BasicData::readGrids()
{
    QStringList failures;
    // Each grid is reloaded even when one before it failed, so one call names every unreadable
    // table. An empty list means all three were read.
    for (RowTableModel* model : {static_cast<RowTableModel*>(&m_grades), static_cast<RowTableModel*>(&m_teachers),
                                 static_cast<RowTableModel*>(&m_bellTimes)})
        if (const Status s = model->reload(); !s)
            failures << model->table() + u"："_s + s.error();
    return failures;
}

// A grid that cannot be read back after a write would show what is no longer stored: the clerk is
// told, and the window saves nothing more, as when it opened unread.
QStringList BasicData::rereadAfterWrite()
{
    const QStringList failures = readGrids();
    if (failures.isEmpty())
        return {};
    // Kept in m_readFailure so that save refuses from now on; a successful reread leaves the field
    // as it was.
    m_readFailure = failures.join(u'\n');
    return {u"本窗口的数据没能重新读出：\n"_s + m_readFailure
            + u"\n为免以空白的内容代替原有数据，本窗口的数据不能再保存。"_s};
}

BasicData::Loaded BasicData::load()
{
    Loaded loaded;
    QStringList failures = readGrids();
    Result<StoredWeek> stored = WeekParameters::load(m_storage);
    if (!stored)
        failures << u"参数："_s + stored.error();
    // Overwritten on every load, so only a load that reads everything lets save run again.
    m_readFailure = failures.join(u'\n');
    if (!m_readFailure.isEmpty())
        loaded.messages << u"本窗口的数据没能全部读出：\n"_s + m_readFailure
                               + u"\n为免以空白的内容代替原有数据，本窗口的数据不能保存。"_s;
    // When the week could not be read, loaded.week stays default.
    if (stored && !stored->refusal.isEmpty())
        loaded.messages << stored->refusal;
    if (stored)
        loaded.week = stored.value();
    return loaded;
}

BasicData::Outcome BasicData::save(const WeekInput& input, const ConfirmWeek& confirm)
{
    if (!m_readFailure.isEmpty())
        return {false, {u"本窗口数据没有保存：打开时没能读出原有数据。\n"_s + m_readFailure}};
    const Result<WeekValues> values = WeekParameters::check(input);
    if (!values)
        return {false, {values.error()}};
    // A No returns a default Outcome, not done and with no message, before anything is written.
    if (values->withWeek && !confirm(WeekParameters::confirmation(*values)))
        return {};
    // The grids announced each edit as it was made; the week's notice names the four tables
    // once more, so every open window reloads after the save.
    if (const Status s = WeekParameters::store(m_storage, *values); !s)
        return {false, {u"本窗口数据没有保存："_s + s.error()}};
    m_bellTimes.clearFilter();
    // Counted as done even when the reread fails, because the write has committed; the reread's
    // warning then comes first.
    Outcome saved{true, rereadAfterWrite()};
    if (!m_state.CrossPlanDbPath.isEmpty())
        saved.messages << u"已将 "_s + QDir::toNativeSeparators(m_state.CrossPlanDbPath)
                              + u"保存作为做为跨方案任教的文件依据。"_s;
    saved.messages << u"本窗口数据已保存。"_s;
    return saved;
}

BasicData::Outcome BasicData::clearAll()
{
    if (!m_storage.clearTeachersGradesAndWeek())
        return {false, {u"清空过程出现错误。"_s}};
    Outcome cleared{true, rereadAfterWrite()};
    cleared.messages << u"已完成清空！"_s;
    return cleared;
}

Result<QString> BasicData::setCrossPlan(const QString& chosen)
{
    // When the database reports no path, the shared state's path stands for this plan's own file
    // in the check.
    const QString own = m_db.path().isEmpty() ? m_state.DatabasePath : m_db.path();
    const Result<QString> path = CrossPlan::check(chosen, own);
    if (!path)
        return path;
    if (m_notifier)
        m_notifier->announceCrossPlan(*path);
    return QString(u"已将 "_s + QDir::toNativeSeparators(*path) + u"做为跨方案任教的文件依据。"_s);
}

void BasicData::releaseCrossPlan()
{
    if (m_notifier)
        m_notifier->announceCrossPlan(QString());
}

BasicData::Outcome BasicData::importTeachers(const QString& path)
{
    const Result<WorkbookData> book = WorkbookReader::read(path);
    if (!book)
        return {false, {book.error() + u"\n未导入任何教师。"_s}};
    if (book->sheets.isEmpty())
        return {false, {u"名单文件中没有工作表，未导入任何教师。"_s}};
    // The names already in the grid are passed in so that stored names are set apart. A single
    // fault refuses the whole list, and the faults go under their heading with no message.
    const TeacherWorkbook::ImportList list = TeacherWorkbook::readList(book->active(), m_teachers.names());
    if (!list.faults.isEmpty())
        return {false, {}, TeacherWorkbook::faultHeading(int(list.faults.size())), list.faults};
    QVector<QVariantMap> rows;
    for (const TeacherWorkbook::Teacher& t : list.teachers) {
        QVariantMap row{{u"教师名"_s, t.name}};
        if (!t.phone.isEmpty())
            row.insert(u"手机号"_s, t.phone);
        rows.push_back(row);
    }
    // When every name is already stored, nothing is inserted, yet the import is still done and
    // reports the known names.
    if (!rows.isEmpty()) {
        if (const auto ids = m_teachers.insertRows(rows); !ids)
            return {false, {ids.error() + u"\n未导入任何教师。"_s}};
    }
    Outcome imported{true, {}};
    if (list.blankRow > 0)
        imported.messages << u"完成导入。结束在空行:第 "_s + signedCount(list.blankRow) + u" 行。"_s;
    if (list.beyondLimit > 0)
        imported.messages << u"名单只读取到第 "_s + QString::number(TeacherWorkbook::LastRow) + u" 行，其后还有 "_s
                                 + QString::number(list.beyondLimit) + u" 个姓名没有导入。"_s;
    if (!list.known.isEmpty()) {
        imported.listHeading = TeacherWorkbook::knownHeading(int(list.known.size()));
        imported.list = list.known;
    }
    return imported;
}

Status BasicData::exportTeachers(const QString& path) const
{
    QVector<QVariantList> rows;
    // Rows and columns follow the grid, and the same field list heads the workbook.
    for (int r = 0; r < m_teachers.rowCount(); ++r) {
        QVariantList row;
        for (const QString& field : m_teachers.fields())
            row << m_teachers.value(r, field);
        rows << row;
    }
    return ListWorkbook::write(path, m_teachers.fields(), rows);
}
