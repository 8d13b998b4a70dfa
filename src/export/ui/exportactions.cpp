/*
 * Implements the workbook exports of ExportActions. Each public action runs its checks and asks
 * for a path through Dialogs, then hands writeFrom a reader of the stored data and a function that
 * builds the workbook from what was read. writeFrom reads first, builds the workbook only when the
 * read succeeded, writes it and opens it with the FileOpener. Each failure is shown with a hint
 * and ends the action. The school's layout is taken from the shared state with ExportSchool::from,
 * and the two master actions share writeMaster, differing only in the check before it.
 */
#include "export/ui/exportactions.h"

#include "core/sharedstate.h"
#include "export/classtimetableworkbook.h"
#include "export/exportschool.h"
#include "export/mastertimetableworkbook.h"
#include "export/singlesubjectworkbook.h"
#include "export/storedtimetables.h"
#include "export/teachertimetableworkbook.h"
#include "export/teacherworkloadworkbook.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "scheduling/teacherload.h"


using namespace Qt::StringLiterals;

namespace {

const QString kMasterPrompt =
    u"提示：版本1 和 版本2 的总课表内容完全相同。只是为了适应你的主机所安装的EXCEL 的兼容性，由于兼容性问题若版本1不能导出请使用版本2进行导出，反之请使用版本1进行导出。若都不能导出则联络售后服务（传送一键备份文件）进行远程人工导出。"_s;

// A name the clerk typed, made fit for a file name.
QString fileNameOf(QString name)
{
    // Each character in the list and each control character below 0x20 becomes an underscore, one
    // for one, so the length is kept; "初一/二" becomes "初一_二".
    for (QChar& ch : name)
        if (u"\\/:*?\"<>|"_s.contains(ch) || ch.unicode() < 0x20)
            ch = u'_';
    return name;
}

} // namespace

QString ExportActions::askWorkbookPath(const QString& title, const QString& fileName)
{
    // Only the proposed name is cleaned. AppFolder is joined as it stands, so it must already end
    // in a separator for the proposal to land inside it.
    return m_ctx.dialogs.workbookFileName(title, m_ctx.state.AppFolder + fileNameOf(fileName) + u".xlsx"_s);
}

bool ExportActions::refused(const QString& refusal)
{
    // An empty refusal means the check passed, and nothing is shown.
    if (refusal.isEmpty())
        return false;
    m_ctx.dialogs.message(refusal);
    return true;
}

template <typename Read, typename Book>
bool ExportActions::writeFrom(const QString& path, const Read& read, const Book& book)
{
    // The read comes before the workbook is built, so on a failed read the book function is never
    // called.
    const auto data = read();
    if (!data) {
        m_ctx.dialogs.message(data.error() + u"\n工作簿没有写出。"_s);
        return false;
    }
    // The workbook is built from the read data and written in one call; its Status decides between
    // the failure message and opening the file.
    const Status written = book(*data).write(path);
    if (!written) {
        m_ctx.dialogs.message(written.error() + u"\n请确认该文件没有在其他程序中打开，并且所在位置可以写入。"_s);
        return false;
    }
    // Only a written file is opened. The return value lets workloadWorkbook show its extra list
    // only after a success.
    m_ctx.opener.open(path);
    return true;
}

Result<StoredClassTimetables> ExportActions::classTimetables() const
{
    return StoredClassTimetables::read(m_ctx.db);
}

void ExportActions::writeMaster()
{
    const QString path = askWorkbookPath(u"输出总课表"_s, u"总课表"_s);
    if (path.isEmpty())
        return;
    const ExportSchool school = ExportSchool::from(m_ctx.state);
    // The book lambda captures school by reference. Both lambdas run inside writeFrom before this
    // function returns, so the reference stays valid.
    writeFrom(path, [this] { return classTimetables(); }, [&](const auto& stored) { return MasterTimetableWorkbook(school, stored); });
}

void ExportActions::masterWorkbook()
{
    m_ctx.dialogs.message(kMasterPrompt);
    writeMaster();
}

void ExportActions::masterWorkbookChecked()
{
    m_ctx.dialogs.message(kMasterPrompt);
    // The refusal check reads the database together with the class count from the shared state. A
    // non-empty refusal is shown, and nothing is written.
    if (!refused(MasterTimetableWorkbook::enteredListsRefusal(m_ctx.db, m_ctx.state.ClassCount)))
        writeMaster();
}

void ExportActions::singleSubjectWorkbook()
{
    const std::optional<QString> subject = m_ctx.dialogs.input(u"请输入科目名称："_s, u""_s, QString());
    // A cancelled input, an empty name or a refused subject each end the action before the file
    // dialog. The subject also names the proposal, as 单科课表--数学 for 数学.
    if (!subject || subject->isEmpty() || refused(SingleSubjectWorkbook::refusal(*subject)))
        return;
    const QString path = askWorkbookPath(u"输出单科课表"_s, u"单科课表--"_s + *subject);
    if (path.isEmpty())
        return;
    const ExportSchool school = ExportSchool::from(m_ctx.state);
    writeFrom(
        path, [this] { return classTimetables(); }, [&](const auto& stored) { return SingleSubjectWorkbook(*subject, school, stored); });
}

void ExportActions::classWorkbook()
{
    const ExportSchool school = ExportSchool::from(m_ctx.state);
    // The layout is checked before the path is asked for, so a refused layout never opens the file
    // dialog.
    if (refused(ClassTimetableWorkbook::refusal(school)))
        return;
    const QString path = askWorkbookPath(u"输出班级课表"_s, u"班级课表"_s);
    if (!path.isEmpty())
        writeFrom(path, [this] { return classTimetables(); }, [&](const auto& stored) { return ClassTimetableWorkbook(school, stored); });
}

void ExportActions::teacherWorkbook()
{
    const ExportSchool school = ExportSchool::from(m_ctx.state);
    if (refused(TeacherTimetableWorkbook::refusal(school)))
        return;
    const QString path = askWorkbookPath(u"输出教师课表"_s, u"教师课表"_s);
    if (!path.isEmpty())
        writeFrom(path, [this] { return StoredTeacherTimetables::read(m_ctx.db); },
                  [&](const auto& stored) { return TeacherTimetableWorkbook(school, stored); });
}

void ExportActions::workloadWorkbook()
{
    const QString path = askWorkbookPath(u"输出教师工作量统计"_s, u"教师工作量统计"_s);
    if (path.isEmpty())
        return;
    const Week week = ExportSchool::from(m_ctx.state).week;
    QStringList failures;
    // The book lambda runs only when the loads were read. It collects each teacher's failure text
    // while still handing the whole list to the workbook.
    const bool written = writeFrom(path, [&] { return TeacherLoadQuery::all(m_ctx.db, week); },
                                   [&](const QVector<TeacherLoad>& loads) {
        for (const TeacherLoad& load : loads)
            if (!load.failure.isEmpty())
                failures << load.failure;
        return TeacherWorkloadWorkbook(loads);
    });
    // The failures are shown only after a successful write; a failed write has already shown its
    // own message.
    if (written && !failures.isEmpty())
        m_ctx.dialogs.message(u"以下教师的工作量未能统计，表中只列出序号：\n"_s + failures.join(u'\n'));
}
