/*
 * Turns each action of the basic-data window into a dialog-guarded call on the BasicData member:
 * the clerk is asked first where needed, then the call runs, then every message its result carries
 * is shown through the shared Dialogs. Results come back as Status, Result<T> or
 * BasicData::Outcome. The two tell overloads and rowOrRefusal show a failure and reduce it to
 * false or -1 for the widgets. The constructor also routes write failures of the three row models
 * to a message box, so failed cell edits are shown too. A successful import or an export ends by
 * opening the workbook through the FileOpener.
 */
#include "basicdata/ui/basicdataactions.h"

#include "core/sharedstate.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"


using namespace Qt::StringLiterals;

namespace {

const QString kImportQuestion =
    u"接下来按EXCEL名单文件的内容进行导入,要求第一列为姓名,手机号放在第二列（列名必须写为“手机号”），其他列内容不作规定 可以没有其他列。姓名内容从第2行开始不能有空行（遇空行则忽略表内空行后的内容，只导入自第2行到空行前一行的内容）,目前文件符合这些要求吗？如符合则继续导入，如不符合则请按要求修改保存后再重新导入!现在导入吗?"_s;

} // namespace

BasicDataActions::BasicDataActions(AppContext ctx, std::unique_ptr<GradeRenaming> renaming)
    : m_ctx(ctx)
    , m_data(ctx.db, ctx.state, &ctx.notifier)
    , m_renaming(std::move(renaming))
{
    // Each model is cast to its RowTableModel base so that one loop can connect the shared
    // writeFailed signal for all three grids.
    for (RowTableModel* model : {static_cast<RowTableModel*>(&m_data.grades()),
                                 static_cast<RowTableModel*>(&m_data.teachers()),
                                 static_cast<RowTableModel*>(&m_data.bellTimes())})
        QObject::connect(model, &RowTableModel::writeFailed, [this](const QString& m) { m_ctx.dialogs.message(m); });
}

void BasicDataActions::tell(const Status& status)
{
    // A successful Status shows nothing; only a failure's text reaches the clerk.
    if (!status)
        m_ctx.dialogs.message(status.error());
}

void BasicDataActions::tell(const QStringList& messages)
{
    for (const QString& m : messages)
        m_ctx.dialogs.message(m);
}

StoredWeek BasicDataActions::load()
{
    const BasicData::Loaded loaded = m_data.load();
    tell(loaded.messages);
    return loaded.week;
}

bool BasicDataActions::save(const WeekInput& input)
{
    // BasicData may put a yes/no question to the clerk in the middle of a save; the callback
    // forwards it to the dialogs and hands back his answer.
    const BasicData::Outcome saved =
        m_data.save(input, [this](const QString& question) { return m_ctx.dialogs.askYesNo(question); });
    tell(saved.messages);
    return saved.done;
}

bool BasicDataActions::clearAll()
{
    // The question comes before anything is touched; No returns false and nothing is cleared.
    if (!m_ctx.dialogs.askYesNo(
            u"本操作将清空本窗内所有数据，一般用于恢复或重启一个排课方案时，确认要清空吗？"_s))
        return false;
    const BasicData::Outcome cleared = m_data.clearAll();
    tell(cleared.messages);
    return cleared.done;
}

bool BasicDataActions::confirmClose()
{
    return m_ctx.dialogs.askYesNo(u"退出前请进行保存操作。现在退出吗？"_s);
}

int BasicDataActions::rowOrRefusal(const Result<int>& row)
{
    // A successful result passes its row through; a refusal shows its text once and becomes -1,
    // which makeCurrent ignores and the widgets read as keep the typed text.
    if (row)
        return *row;
    m_ctx.dialogs.message(row.error());
    return -1;
}

int BasicDataActions::addGrade(const QString& typed)
{
    return rowOrRefusal(m_data.grades().add(typed));
}

void BasicDataActions::addDefaultGrades()
{
    tell(m_data.grades().addDefaults());
}

void BasicDataActions::renameGrade(const QString& grade)
{
    // Without a renaming object this does nothing; the grade widget hides its rename button in
    // that case.
    if (!m_renaming)
        return;
    const QString title = u"年级改名"_s;
    // The two callbacks supply the renaming's dialogs: a text input for the new name and a yes/no
    // question shown over the list of classes, both under the same title.
    const Result<QString> renamed = m_renaming->rename(
        grade, [&](const QString& prompt) { return m_ctx.dialogs.input(prompt, title); },
        [&](const QString& question, const QStringList& classes) {
            return m_ctx.dialogs.askYesNoOverList(question, classes, title);
        });
    // The result holds a single text on success and on refusal alike; an empty text shows no
    // message.
    if (const QString said = renamed ? *renamed : renamed.error(); !said.isEmpty())
        m_ctx.dialogs.message(said);
}

int BasicDataActions::addTeacher(const QString& name, const QString& phone)
{
    const int row = rowOrRefusal(m_data.teachers().add(name, phone));
    // A name already listed adds nothing; the phone typed with it is not dropped unasked.
    if (const QString offer = m_data.teachers().phoneOffer(row, phone); !offer.isEmpty() && m_ctx.dialogs.askYesNo(offer))
        m_data.teachers().storePhone(row, phone);
    return row;
}

void BasicDataActions::addBellTime()
{
    tell(m_data.bellTimes().addPlaceholder());
}

bool BasicDataActions::deleteRows(RowTableModel& model, const QList<int>& rows, const QString& title)
{
    // An empty selection returns false without asking; otherwise the question carries the count,
    // so three selected rows ask about 3.
    if (rows.isEmpty() || !m_ctx.dialogs.askYesNo(BasicData::deleteQuestion(static_cast<int>(rows.size())), title))
        return false;
    const Status s = model.removeGridRows(rows);
    tell(s);
    return s.ok();
}

bool BasicDataActions::deleteAllTeachers()
{
    if (!m_ctx.dialogs.askYesNo(u"本操作将删除当前所有教师的名单，确认继续吗？"_s))
        return false;
    const Status s = m_data.teachers().removeAll();
    tell(s);
    return s.ok();
}

bool BasicDataActions::chooseCrossPlan()
{
    // The filter offers the plan database's file name first and any file second; the same name is
    // the default selection.
    const QString filter = u"排课数据 ("_s + QLatin1StringView(Database::FileName) + u");;所有文件 (*)"_s;
    const QString chosen = m_ctx.dialogs.openFileName(QString(), filter, QLatin1StringView(Database::FileName));
    if (chosen.isEmpty())
        return false;
    const Result<QString> taken = m_data.setCrossPlan(chosen);
    // The text is shown on both paths; only a successful pick returns true.
    m_ctx.dialogs.message(taken ? *taken : taken.error());
    return taken.ok();
}

bool BasicDataActions::releaseCrossPlan()
{
    if (!m_ctx.dialogs.askYesNo(u"解除路径将取消当前系统的跨方案任教限制条件。解除吗？"_s))
        return false;
    // The release hands back no outcome, so a Yes always reports true.
    m_data.releaseCrossPlan();
    return true;
}

void BasicDataActions::importTeachers()
{
    Dialogs& dialogs = m_ctx.dialogs;
    // Declining the format question ends the import with a note and no file dialog.
    if (!dialogs.askYesNo(kImportQuestion)) {
        dialogs.message(u"按照您的选择将暂不进行名单文件的导入,请自行关闭名单文件的EXCEL表!"_s);
        return;
    }
    const QString path = dialogs.openFileName(u"从EXCEL表导入"_s, u"Excel 工作簿 (*.xlsx *.xls)"_s);
    if (path.isEmpty()) {
        dialogs.message(u"没有选择名单文件，未导入任何教师。"_s);
        return;
    }
    // The outcome's messages come first, one box each, then an optional list shown once under its
    // own heading.
    const BasicData::Outcome imported = m_data.importTeachers(path);
    tell(imported.messages);
    if (!imported.list.isEmpty())
        dialogs.listMessage(imported.listHeading, imported.list);
    // Only a completed import opens the workbook; a refused or failed one stops after its
    // messages.
    if (!imported.done)
        return;
    m_ctx.opener.open(path, FileOpener::Origin::Read);
    dialogs.message(u"提示：名单文件的EXCEL表需要手工关闭! \""_s);
}

void BasicDataActions::exportTeachers()
{
    // The suggested name sits in the application folder; no returned path means nothing is
    // written.
    const QString path = m_ctx.dialogs.workbookFileName(u"导出EXCEL"_s, m_ctx.state.AppFolder + u"教师名单.xlsx"_s);
    if (path.isEmpty())
        return;
    const Status s = m_data.exportTeachers(path);
    // A failed export shows its error and leaves the file unopened.
    if (!s) {
        m_ctx.dialogs.message(s.error());
        return;
    }
    m_ctx.opener.open(path);
}
