/*
 * Implements the three exports of ExportActions that are not workbooks: a plain-text timetable at
 * a path the clerk picks, the micro timetable file at a fixed name in the application folder, and
 * an HTML page named after the school. Each reads the class and teacher timetables with the same
 * readers as the workbooks. The first failed read is reported with a note that nothing was
 * written. Each export ends with a message giving where the file is, in native separators. The
 * micro file also needs the student rows and, when there are any, a passing check of the stored
 * student weeks. The page needs a school name and asks first for an optional query password.
 */
#include "export/ui/exportactions.h"

#include "core/sharedstate.h"
#include "export/exportschool.h"
#include "export/htmltimetablepage.h"
#include "export/microtimetablefile.h"
#include "export/plaintexttimetable.h"
#include "export/storedtimetables.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "timetable/studenttimetablestorage.h"

#include <QDate>
#include <QDir>

using namespace Qt::StringLiterals;

namespace {

QString native(const QString& path)
{
    // Used only for paths shown to the clerk; the paths that are written to keep Qt's separators.
    return QDir::toNativeSeparators(path);
}

} // namespace

void ExportActions::plainTextTimetable()
{
    Dialogs& dialogs = m_ctx.dialogs;
    dialogs.message(
        u"提示：当您的系统由于兼容性原因不能自动调用您的EXCEL时，本功能为您提供文本格式的课表输出。输出后的文本格式课表，您可以打开后复制其内容手动粘贴到您的EXCEL中（但须自行添加表格线等修饰内容）。"_s);
    // The dialog proposes its own name every time: a cancelled choice never falls back on a
    // file picked earlier for something else.
    // A text file whatever the clerk typed: the timetables are opened from it in an editor.
    const QString path = dialogs.textFileName(u"非EXCEL课表"_s, u"文本文件 (*.txt)"_s,
                                              m_ctx.state.AppFolder + u"非EXCEL课表.txt"_s);
    // An empty path means the dialog was cancelled. Unlike the workbook exports, this is reported
    // before stopping.
    if (path.isEmpty()) {
        dialogs.message(u"未指定文件名！"_s);
        return;
    }
    // A No answer stops the action before any timetable is read.
    if (!dialogs.askYesNo(u"输出的非EXCEL格式课表文件将命名保存在："_s + native(path) + u" 确认继续吗？"_s))
        return;
    const Result<StoredClassTimetables> classes = classTimetables();
    const Result<StoredTeacherTimetables> teachers = StoredTeacherTimetables::read(m_ctx.db);
    const ExportSchool school = ExportSchool::from(m_ctx.state);
    // The first failed read wins: the class error is shown even when the teacher read failed too.
    // The file is written only when both reads succeeded.
    const Status written = !classes ? Status::failure(classes.error())
        : !teachers                 ? Status::failure(teachers.error())
                                    : PlainTextTimetable(school, *classes, *teachers).write(path);
    if (!written) {
        dialogs.message(written.error() + u"\n课表文件没有写出。"_s);
        return;
    }
    dialogs.message(u"已完成被非EXCEL课表的输出。请记住其文件名及保存位置："_s + native(path)
                    + u"  需要的话可以打开后复制其内容手动粘贴到您的EXCEL中（自行添加表格线等修饰内容）。"_s);
}

void ExportActions::microTimetableFile()
{
    Dialogs& dialogs = m_ctx.dialogs;
    // All three reads happen before any check, so a single message names the first failure, in the
    // order students, classes, teachers.
    const Result<RowSet> students = StudentTimetableStorage(m_ctx.db).studentRows();
    const Result<StoredClassTimetables> classes = classTimetables();
    const Result<StoredTeacherTimetables> teachers = StoredTeacherTimetables::read(m_ctx.db);
    if (!students || !classes || !teachers) {
        dialogs.message((!students ? students.error() : !classes ? classes.error() : teachers.error())
                        + u"\n微型课表文件没有写出。"_s);
        return;
    }
    // The workstation prints and shows the student weeks as written: never a week the units and
    // class timetables no longer give. A school without moving classes has none to check.
    if (!students->rows.isEmpty()) {
        // checkStored is given the text to show when it refuses. A refusal without lines is a
        // plain message, one with lines is shown as a list, and in both cases the file is not
        // touched.
        if (const auto stale = m_ctx.studentWeek.checkStored(u"微型课表文件没有写出，原有的微型课表文件未改动"_s)) {
            stale->lines.isEmpty() ? dialogs.message(stale->text) : dialogs.listMessage(stale->text, stale->lines);
            return;
        }
    }
    // The date text comes from the context's today and is passed into the built file.
    const QString date = MicroTimetableFile::dateText(m_ctx.today());
    const Result<MicroTimetable> timetable =
        MicroTimetableFile::build(ExportSchool::from(m_ctx.state), date, *students, *classes, *teachers);
    if (!timetable) {
        dialogs.message(timetable.error());
        return;
    }
    // Empty class or teacher timetables only warn; the file is still written with what there is.
    if (classes->isEmpty())
        dialogs.message(u"班级课表为空！！"_s);
    if (teachers->isEmpty())
        dialogs.message(u"教师课表为空！！"_s);
    // The file name is fixed by MicroTimetableFile, so every export targets the same file in the
    // application folder.
    const QString path = m_ctx.state.AppFolder + QString::fromUtf16(MicroTimetableFile::FileName);
    if (const Status written = MicroTimetableFile::write(path, *timetable); !written) {
        dialogs.message(written.error() + u"\n原有的微型课表文件未改动。"_s);
        return;
    }
    // A school without moving classes has no student timetables; its classes and teachers
    // still reach the workstation.
    dialogs.message(u"祝贺！已完成微型课表文件导出。保存在："_s + native(path)
                    + (students->rows.isEmpty() ? u"\n学生课表为空，文件中只有班级和教师课表。"_s : QString()));
}

QString ExportActions::askQueryPassword()
{
    const QString prompt =
        u"网络课表查询密码规定为5位数字,你也可以重新自行设定五位数作为课表的网络查询密码.一经设定,须记住该码,在上网查询课表时必须输入查询密码.方可查看到课表.如果不设查询密码,请在下栏输入空白内容.则上网可直接浏览课表内容."_s;
    // The loop ends only on None or Accepted. A wrong length shows a message and asks again, and
    // NotDigits asks again without one. A cancelled dialog is read as an empty answer.
    for (;;) {
        const QString typed = m_ctx.dialogs.input(prompt, u"查询密码"_s, QString()).value_or(QString());
        switch (QueryPassword::check(typed)) {
        case QueryPassword::Answer::None:
            m_ctx.dialogs.message(u"你选择不设置查询密码,即将导出的网络课表将不设限制可直接浏览查询."_s);
            // An empty string means the page gets no password.
            return {};
        case QueryPassword::Answer::WrongLength:
            m_ctx.dialogs.message(u"查询密码规定为5位数，须重新输入。"_s);
            break;
        case QueryPassword::Answer::NotDigits:
            break;
        case QueryPassword::Answer::Accepted:
            m_ctx.dialogs.message(
                u"你设定的课表在线查询密码为 "_s + typed
                + u" 请一定记住该码,上网浏览课表页面时须输入该码才能看到课表内容."_s
                + u"\n注意：查询密码只是在网页上遮住课表，课表数据仍以明文写在网页文件中，并不能防止他人读取。"_s);
            // The typed text is returned as entered, without trimming.
            return typed;
        }
    }
}

void ExportActions::htmlTimetablePage()
{
    Dialogs& dialogs = m_ctx.dialogs;
    const QString school =
        dialogs
            .input(u"为确保课表上传到青禾在线后不会和全国其他任一所学校同名，请：输入贵校的全称(通常为发票所开单位名称)："_s,
                   u"输入学校全称"_s, QString())
            .value_or(QString());
    // A name of only spaces is refused. The untrimmed name is still what goes to fileName and to
    // the page; only the final message trims it.
    if (school.trimmed().isEmpty()) {
        dialogs.message(u"  学校名称不能为空！"_s);
        return;
    }
    const QString fileName = HtmlTimetablePage::fileName(school);
    // An empty file name means the school name cannot form one, so the clerk starts again from the
    // menu.
    if (fileName.isEmpty()) {
        dialogs.message(u"学校名称中含有不能用于文件名的字符（\\ / : * ? \" < > |），请重新输入。"_s);
        return;
    }
    // The password is asked before any timetable is read, so a later read failure discards it.
    const QString password = askQueryPassword();
    const QString path = m_ctx.state.AppFolder + fileName;
    dialogs.message(native(path));
    const Result<StoredClassTimetables> classes = classTimetables();
    const Result<StoredTeacherTimetables> teachers = StoredTeacherTimetables::read(m_ctx.db);
    const ExportSchool exported = ExportSchool::from(m_ctx.state);
    const Status written = !classes ? Status::failure(classes.error())
        : !teachers                 ? Status::failure(teachers.error())
                                    : HtmlTimetablePage(school, password, exported, *classes, *teachers).write(path);
    if (!written) {
        dialogs.message(written.error() + u"\n网页文件没有写出。"_s);
        return;
    }
    // The trailing separator is dropped so the message names a folder; "C:\排课\" becomes "C:\排课".
    QString folder = native(m_ctx.state.AppFolder);
    if (folder.endsWith(QDir::separator()))
        folder.chop(1);
    dialogs.message(u"已完成网页文件输出，名称为："_s + school.trimmed() + u".htm  保存在当前排课目录"_s + folder
                    + u"里。可将其共享或复制到任何个人电脑用IE浏览器查看，也可以联接到校园网站上供Internet用户、校长、主任、教师、学生和学生家长浏览全校课表。"_s);
}
