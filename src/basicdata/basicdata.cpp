#include "basicdata/basicdata.h"

#include "basicdata/crossplan.h"
#include "basicdata/teacherworkbook.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "platform/workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {

const QString kImportQuestion =
    u"接下来按EXCEL名单文件的内容进行导入,要求第一列为姓名,手机号放在第二列（列名必须写为“手机号”），其他列内容不作规定 可以没有其他列。姓名内容从第2行开始不能有空行（遇空行则忽略表内空行后的内容，只导入自第2行到空行前一行的内容）,目前文件符合这些要求吗？如符合则继续导入，如不符合则请按要求修改保存后再重新导入!现在导入吗?"_s;

// A count as the old runtime printed it: the sign's place kept as a blank before the digits.
QString signedCount(int n)
{
    return u' ' + QString::number(n);
}

} // namespace

BasicData::BasicData(AppContext ctx)
    : m_ctx(ctx)
    , m_grades(ctx.db)
    , m_teachers(ctx.db)
    , m_bellTimes(ctx.db)
{
    m_grades.setObjectName(u"AdoNJ"_s);
    m_teachers.setObjectName(u"AdoJS"_s);
    m_bellTimes.setObjectName(u"AdcTIME"_s);
    for (RowTableModel* model : {static_cast<RowTableModel*>(&m_grades), static_cast<RowTableModel*>(&m_teachers),
                                 static_cast<RowTableModel*>(&m_bellTimes)})
        QObject::connect(model, &RowTableModel::writeFailed, [this](const QString& m) { m_ctx.dialogs.message(m); });
}

QString BasicData::deleteQuestion(int count)
{
    return u"确认要删除所选的 "_s + signedCount(count) + u" 行吗?"_s;
}

void BasicData::tell(const Status& status)
{
    if (!status)
        m_ctx.dialogs.message(status.error());
}

StoredWeek BasicData::load()
{
    QStringList failures;
    for (RowTableModel* model : {static_cast<RowTableModel*>(&m_grades), static_cast<RowTableModel*>(&m_teachers),
                                 static_cast<RowTableModel*>(&m_bellTimes)})
        if (const Status s = model->reload(); !s)
            failures << model->table() + u"："_s + s.error();
    Result<StoredWeek> stored = WeekParameters::load(m_ctx.db, m_ctx.state);
    if (!stored)
        failures << u"参数："_s + stored.error();
    m_readFailure = failures.join(u'\n');
    if (!m_readFailure.isEmpty())
        m_ctx.dialogs.message(u"本窗口的数据没能全部读出：\n"_s + m_readFailure
                              + u"\n为免以空白的内容代替原有数据，本窗口的数据不能保存。"_s);
    if (stored && !stored->refusal.isEmpty())
        m_ctx.dialogs.message(stored->refusal);
    return stored ? stored.value() : StoredWeek();
}

bool BasicData::save(const WeekInput& input)
{
    if (!m_readFailure.isEmpty()) {
        m_ctx.dialogs.message(u"本窗口数据没有保存：打开时没能读出原有数据。\n"_s + m_readFailure);
        return false;
    }
    const Result<WeekValues> values = WeekParameters::check(input);
    if (!values) {
        m_ctx.dialogs.message(values.error());
        return false;
    }
    if (values->withWeek && !m_ctx.dialogs.askYesNo(WeekParameters::confirmation(*values)))
        return false;
    if (const Status s = WeekParameters::store(m_ctx.db, *values); !s) {
        m_ctx.dialogs.message(u"本窗口数据没有保存："_s + s.error());
        return false;
    }
    SharedState& state = m_ctx.state;
    WeekParameters::apply(*values, state);
    m_grades.reload();
    StateLoader::loadGrades(m_ctx.db, state);
    m_teachers.reload();
    m_teachers.publish(state);
    m_bellTimes.clearFilter();
    m_bellTimes.reload();
    StateLoader::loadBellTimes(m_ctx.db, state);
    if (!state.CrossPlanDbPath.isEmpty())
        m_ctx.dialogs.message(u"已将 "_s + QDir::toNativeSeparators(state.CrossPlanDbPath)
                              + u"保存作为做为跨方案任教的文件依据。"_s);
    m_ctx.dialogs.message(u"本窗口数据已保存。"_s);
    return true;
}

void BasicData::resetListsInState()
{
    SharedState& s = m_ctx.state;
    s.TeacherCount = 0;
    s.TeacherNames.clear();
    s.TeacherList.clear();
    s.GradeCount = 0;
    s.GradeNames.clear();
    s.GradeList.clear();
}

bool BasicData::clearAll()
{
    if (!m_ctx.dialogs.askYesNo(
            u"本操作将清空本窗内所有数据，一般用于恢复或重启一个排课方案时，确认要清空吗？"_s))
        return false;
    QSqlDatabase conn = m_ctx.db.connection();
    {
        Transaction tx(conn);
        const bool done = execute(conn, u"DELETE FROM 教师表"_s) && execute(conn, u"DELETE FROM 年级表"_s)
            && execute(conn, u"DELETE FROM 参数"_s) && tx.commit();
        if (!done) {
            m_ctx.dialogs.message(u"清空过程出现错误。"_s);
            return false;
        }
    }
    m_teachers.reload();
    m_grades.reload();
    SharedState& s = m_ctx.state;
    s.PeriodsPerDay = 0;
    s.DaysPerWeek = 0;
    s.MorningPeriods = 0;
    resetListsInState();
    m_ctx.dialogs.message(u"已完成清空！"_s);
    return true;
}

bool BasicData::confirmClose()
{
    return m_ctx.dialogs.askYesNo(u"退出前请进行保存操作。现在退出吗？"_s);
}

int BasicData::rowOrRefusal(const Result<int>& row)
{
    if (row)
        return *row;
    m_ctx.dialogs.message(row.error());
    return -1;
}

int BasicData::addGrade(const QString& typed)
{
    return rowOrRefusal(m_grades.add(typed));
}

void BasicData::addDefaultGrades()
{
    tell(m_grades.addDefaults());
}

int BasicData::addTeacher(const QString& name, const QString& phone)
{
    return rowOrRefusal(m_teachers.add(name, phone));
}

void BasicData::addBellTime()
{
    tell(m_bellTimes.addPlaceholder());
}

bool BasicData::deleteRows(RowTableModel& model, const QList<int>& rows, const QString& title)
{
    if (rows.isEmpty() || !m_ctx.dialogs.askYesNo(deleteQuestion(static_cast<int>(rows.size())), title))
        return false;
    const Status s = model.removeGridRows(rows);
    tell(s);
    return s.ok();
}

bool BasicData::deleteAllTeachers()
{
    if (!m_ctx.dialogs.askYesNo(u"本操作将删除当前所有教师的名单，确认继续吗？"_s))
        return false;
    const Status s = m_teachers.removeAll();
    tell(s);
    return s.ok();
}

bool BasicData::chooseCrossPlan()
{
    const QString filter = u"排课数据 ("_s + QLatin1StringView(Database::FileName) + u");;所有文件 (*)"_s;
    const QString chosen = m_ctx.dialogs.openFileName(QString(), filter, QLatin1StringView(Database::FileName));
    if (chosen.isEmpty())
        return false;
    const QString own = m_ctx.db.path().isEmpty() ? m_ctx.state.DatabasePath : m_ctx.db.path();
    const Result<QString> path = CrossPlan::check(chosen, own);
    if (!path) {
        m_ctx.dialogs.message(path.error());
        return false;
    }
    m_ctx.state.CrossPlanDbPath = *path;
    m_ctx.dialogs.message(u"已将 "_s + QDir::toNativeSeparators(*path) + u"做为跨方案任教的文件依据。"_s);
    return true;
}

bool BasicData::releaseCrossPlan()
{
    if (!m_ctx.dialogs.askYesNo(u"解除路径将取消当前系统的跨方案任教限制条件。解除吗？"_s))
        return false;
    m_ctx.state.CrossPlanDbPath.clear();
    return true;
}

void BasicData::importTeachers()
{
    Dialogs& dialogs = m_ctx.dialogs;
    if (!dialogs.askYesNo(kImportQuestion)) {
        dialogs.message(u"按照您的选择将暂不进行名单文件的导入,请自行关闭名单文件的EXCEL表!"_s);
        return;
    }
    const QString path = dialogs.openFileName(u"从EXCEL表导入"_s, u"Excel 工作簿 (*.xlsx *.xls)"_s);
    if (path.isEmpty()) {
        dialogs.message(u"没有选择名单文件，未导入任何教师。"_s);
        return;
    }
    const Result<WorkbookData> book = WorkbookReader::read(path);
    if (!book) {
        dialogs.message(book.error() + u"\n未导入任何教师。"_s);
        return;
    }
    if (book->sheets.isEmpty()) {
        dialogs.message(u"名单文件中没有工作表，未导入任何教师。"_s);
        return;
    }
    const TeacherWorkbook::ImportList list = TeacherWorkbook::readList(book->active(), m_teachers.names());
    QVector<QVariantMap> rows;
    for (const TeacherWorkbook::Teacher& t : list.teachers) {
        QVariantMap row{{u"教师名"_s, t.name}};
        if (!t.phone.isEmpty())
            row.insert(u"手机号"_s, t.phone);
        rows.push_back(row);
    }
    if (!rows.isEmpty()) {
        if (const auto ids = m_teachers.insertRows(rows); !ids) {
            dialogs.message(ids.error() + u"\n未导入任何教师。"_s);
            return;
        }
    }
    if (list.blankRow > 0)
        dialogs.message(u"完成导入。结束在空行:第 "_s + signedCount(list.blankRow) + u" 行。"_s);
    if (list.beyondLimit > 0)
        dialogs.message(u"名单只读取到第 "_s + QString::number(TeacherWorkbook::LastRow) + u" 行，其后还有 "_s
                        + QString::number(list.beyondLimit) + u" 个姓名没有导入。"_s);
    if (!list.skipped.isEmpty())
        dialogs.message(u"以下各行没有导入：\n"_s + list.skipped.join(u'\n'));
    m_ctx.opener.open(path);
    dialogs.message(u"提示：名单文件的EXCEL表需要手工关闭! \""_s);
}

void BasicData::exportTeachers()
{
    QString path = m_ctx.dialogs.saveFileName(u"导出EXCEL"_s, u"Excel 工作簿 (*.xlsx)"_s,
                                              m_ctx.state.WorkFolder + u"教师名单.xlsx"_s);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().compare(u"xlsx"_s, Qt::CaseInsensitive) != 0)
        path += u".xlsx"_s;
    QVector<QVariantList> rows;
    for (int r = 0; r < m_teachers.rowCount(); ++r) {
        QVariantList row;
        for (const QString& field : m_teachers.fields())
            row << m_teachers.value(r, field);
        rows << row;
    }
    const Status s = TeacherWorkbook::writeList(path, m_teachers.fields(), rows);
    if (!s) {
        m_ctx.dialogs.message(s.error());
        return;
    }
    m_ctx.opener.open(path);
}
