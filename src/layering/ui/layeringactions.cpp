/*
 * Carries out the layering window's commands through the window's context: its dialogs, database,
 * notifier and shared state. A command reads what it needs from the database or from the window's
 * models, writes through the storage classes and then reloads the model it changed, showing a
 * reload failure before the write's own. The steps follow 1、统计 in buildLevelRosters, 2、落实上课名单 in
 * allocateClasses and 3、打印分层课表及考勤表 in printLevelSheets, which ends by writing level notes into a
 * copy of the student timetables.
 */
#include "layering/ui/layeringactions.h"

#include "choicetables/homeclasses.h"
#include "choicetables/levelrosterstorage.h"
#include "choicetables/replystorage.h"
#include "core/rowtablemodel.h"
#include "core/sharedstate.h"
#include "layering/levelimport.h"
#include "layering/levelnotes.h"
#include "layering/levelstatistics.h"
#include "layering/levelstudentmodel.h"
#include "layering/recordsheet.h"
#include "layering/ui/layeringwindow.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "platform/workbook.h"
#include "widgets/busypointer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace {

const QString kImportQuestion =
    u"导入时将从外部指定的EXCEL分层结果表中抄录每个学生的分层结果到排课系统的表内，如果排课系统内已有学生名单则将同名学生的分层结果"
    u"从EXCEL的结果抄写覆盖到排课系统；若EXCEL表的姓名不在当前排课系统内，则把这些姓名添加进来并填写所有相应的列内容。您已有编写好并"
    u"保存过的 学生语数英分层结果 EXCEL文件吗?（至少要包含命名为“姓名”“学号”“分层结果”的三个列） 现在开始导入吗?"_s;
const QString kSortPrompt =
    u"请输入对应的数字：\r\n1 按语文层...\r\n2 按数学层...\r\n3 按英语层...\r\n4 按导师班...\r\n"_s;
const QString kMissingQuestion =
    u"左表内下列学生行内 导师班 和语文层、数学层、英语层栏目内容为空，需要改正，忽略错误继续操作吗？ "_s;
const QString kCapacityPrompt =
    u"请输入分层教学语数英课程的班级教室容纳人数最大值是多少?(如果各教室不同或者选择自行定义各班，则请输入0 "
    u"此时须在后续环节手工自行编写各行的[开课班及人数])"_s;

const QString kAllocateQuestion =
    u"只有进行了统计并按本窗重要环节提示由手工（或自动）填写好各层开课班及人数后，才可以进行 确定上课名单 操作。"
    u"现在确认[开课班及人数]无误，由系统 落实上课名单 吗？"_s;
const QString kManualAllocateQuestion =
    u"只有进行了统计并按本窗重要环节提示由手工（或自动）填写好各层开课班及人数后，才可以进行 确定上课名单 操作。"
    u"现在由系统 落实上课名单 吗？"_s;
const QString kNotesQuestion =
    u"已完成系统内语文数学英语分层教学的统计表导出、上课通知单导出、上课考勤表导出，接下来导出附加分层上课信息的学生课表，"
    u"但前提是系统内必须已经正确完成全部课表编排并在主窗菜单里执行了学生课表输出操作。现在确认可以吗？"_s;

} // namespace

void LayeringActions::importLevels()
{
    const AppContext& ctx = m_window.context();
    if (!ctx.dialogs.askYesNo(kImportQuestion))
        return;
    // The file dialog starts in AppFolder; cancelling it is reported and nothing is read.
    const QString path = ctx.dialogs.openFileName(u"填入分层"_s, u"Excel 工作簿 (*.xlsx *.xls)"_s, ctx.state.AppFolder);
    if (path.isEmpty()) {
        ctx.dialogs.message(u"未选择分层结果文件，导入已取消。"_s);
        return;
    }
    // The busy pointer is reset before every message or question, so the clerk never answers under
    // it.
    std::optional<BusyPointer> busy(std::in_place);
    const Result<WorkbookData> book = WorkbookReader::read(path);
    // A file that opens but has no sheet gets its own reason; only the active sheet is checked.
    if (!book || book->sheets.isEmpty()) {
        busy.reset();
        ctx.dialogs.message(u"无法读取指定的分层结果文件："_s + (book ? u"文件内没有工作表。"_s : book.error()));
        return;
    }
    const LevelImport::Check check = LevelImport::check(book->active());
    busy.reset();
    if (check.outcome == LevelImport::Check::Outcome::Refused) {
        ctx.dialogs.message(check.text);
        return;
    }
    // Refused stops, EmptyRow stops unless the clerk agrees to go on, and an empty row list after
    // that ends without a message.
    if (check.outcome == LevelImport::Check::Outcome::EmptyRow && !ctx.dialogs.askYesNo(check.text))
        return;
    if (check.rows.isEmpty())
        return;
    busy.emplace();
    // Matching uses the students as stored, not the rows of the grid.
    const Result<QVector<LevelStudent>> students = ReplyLevels::students(ctx.db);
    if (!students) {
        busy.reset();
        ctx.dialogs.message(students.error());
        return;
    }
    const Result<LevelImport::Plan> matched = LevelImport::match(check.rows, students.value());
    if (!matched) {
        busy.reset();
        ctx.dialogs.message(matched.error());
        return;
    }
    const LevelImport::Plan& plan = *matched;
    // The grid is reloaded whether or not the write succeeded, and a reload failure is shown
    // before the write's.
    const Status written = ReplyLevels::write(ctx.db.connection(), plan.writes, &ctx.notifier, &m_window);
    const Status read = m_window.students().reload();
    busy.reset();
    ctx.dialogs.messageIfFailed(read);
    if (!written) {
        ctx.dialogs.message(u"分层结果未能写入，表内保持原样。"_s + written.error());
        return;
    }
    // The renumbering and the undecided names are reported only after a successful write.
    if (const QString renumbered = LevelImport::renumberedMessage(plan); !renumbered.isEmpty())
        ctx.dialogs.message(renumbered);
    if (!plan.undecided.isEmpty())
        ctx.dialogs.message(u"下列姓名在表内有多名学生且学号不能区分，未填入分层，请补填学号后再导入：\r\n"_s
                            + plan.undecided.join(u'/') + u'/');
}

void LayeringActions::sortStudents()
{
    // Cancel or any answer other than 1 to 4 leaves the order as it was, with no message.
    const std::optional<QString> order = LevelStudentModel::sortOrder(m_window.context().dialogs.input(kSortPrompt));
    if (!order)
        return;
    if (const Status s = m_window.students().sortBy(*order); !s)
        m_window.context().dialogs.message(s.error());
}

void LayeringActions::exportStudents()
{
    LevelStudentModel& model = m_window.students();
    // No count fields here, so only values stored as numbers go out as numbers.
    exportList(u"学生语数英分层结果表"_s, model.fields(), model.rowValues(), {});
}

void LayeringActions::exportLevelRosters()
{
    const RowTableModel& model = m_window.levelRosters();
    QVector<QVariantList> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QVariantList values;
        for (const QString& field : model.fields())
            values << model.value(r, field);
        rows << values;
    }
    // 总人数 is named a count, so its digit texts go out as numbers.
    exportList(u"分层名单及班级分布表"_s, model.fields(), rows, {u"总人数"_s});
}

void LayeringActions::exportList(const QString& sheetName, const QStringList& fields, const QVector<QVariantList>& rows,
                                 const QStringList& countFields)
{
    const AppContext& ctx = m_window.context();
    // The empty check comes before the file dialog, so no path is asked for an empty list.
    if (rows.isEmpty()) {
        ctx.dialogs.message(RecordSheet::emptyMessage());
        return;
    }
    // The suggested name is AppFolder with the sheet name and ".xlsx" appended.
    const QString path = ctx.dialogs.workbookFileName(u"导出"_s, ctx.state.AppFolder + sheetName + u".xlsx"_s);
    if (path.isEmpty())
        return;
    if (const Status s = RecordSheet::write(path, sheetName, fields, rows, countFields); !s) {
        ctx.dialogs.message(u"导出失败："_s + s.error());
        return;
    }
    // The saved file is opened only after a successful write.
    ctx.opener.open(path);
}

// Returns whether the command may go on: false on a read failure or an empty 姓名, otherwise true
// when nothing is missing or when the clerk chooses to ignore the listed names.
bool LayeringActions::checkStudents()
{
    const AppContext& ctx = m_window.context();
    const Result<QVector<LevelStudent>> students = m_window.students().students();
    if (!students) {
        ctx.dialogs.message(students.error());
        return false;
    }
    const LevelStatistics::StudentCheck check = LevelStatistics::checkStudents(*students);
    if (check.emptyName) {
        ctx.dialogs.message(u"左表存在姓名为空的情况，须予以修改！"_s);
        return false;
    }
    return check.missing.isEmpty() || ctx.dialogs.askYesNo(kMissingQuestion + u"\r\n"_s + check.missing);
}

void LayeringActions::showCounts()
{
    const AppContext& ctx = m_window.context();
    // The counts are read through the database connection, not from the grid.
    const Result<LevelStatistics::Counts> counts = ReplyLevels::counts(ctx.db.connection());
    if (!counts) {
        ctx.dialogs.message(counts.error());
        return;
    }
    const QStringList texts = LevelStatistics::countTexts(counts.value());
    const auto boxes = m_window.countBoxes();
    // Box i takes text i; a missing text leaves its box empty.
    for (int i = 0; i < 12; ++i)
        boxes[i]->setText(texts.value(i));
}

void LayeringActions::refreshCounts()
{
    // Counts are shown only when the check lets the command go on.
    if (checkStudents())
        showCounts();
}

void LayeringActions::buildLevelRosters()
{
    const AppContext& ctx = m_window.context();
    LevelRosterStorage storage(ctx.db, &ctx.notifier, &m_window);
    const Result<int> stored = storage.count();
    if (!stored) {
        ctx.dialogs.message(stored.error());
        return;
    }
    // The build appends its nine rows, so it runs only on an empty table.
    if (stored.value() > 0) {
        ctx.dialogs.message(u"统计前请先清空窗口下方（分层名单及班级分布表内容）！"_s);
        return;
    }
    if (!ctx.dialogs.askYesNo(u"请先确认，左表内所有的分层学生的导师班名称都包含在下列班名中："_s + ctx.state.ClassList
                              + u" 否则的话，不能进行正确统计和落实上课名单！导师班的正确填写是在分班过程里完成的，若需改正请先回到"
                                u"分班过程（走班单元计划表窗口）,确定继续本操作吗？ "_s))
        return;
    if (!checkStudents())
        return;
    // Index 0 of ClassNames is skipped; the ClassCount names from index 1 are the system's
    // classes.
    const QStringList classNames = ctx.state.ClassNames.mid(1, ctx.state.ClassCount);
    const Result<QVector<LevelStudent>> shown = m_window.students().students();
    const Result<HomeClasses> homes = HomeClasses::read(ctx.db);
    // Either failure stops the build, showing the error of the read that failed.
    if (!shown || !homes) {
        ctx.dialogs.message(shown ? homes.error() : shown.error());
        return;
    }
    // The foreign check reads the grid's rows with 导师班 as HomeClasses gives it, while the build
    // below reads the stored students.
    const QStringList foreign = LevelStatistics::foreignHomeClasses(*shown, classNames, *homes);
    if (!foreign.isEmpty()
        && !ctx.dialogs.askYesNoOverList(u"左表内下列 "_s + QString::number(foreign.size())
                                             + u" 名学生的导师班不是系统内的班级，他们计入总人数但不列入班名姓名串，忽略错误继续操作吗？"_s,
                                         foreign))
        return;
    std::optional<int> capacity =
        LevelStatistics::capacity(ctx.dialogs.input(kCapacityPrompt, u"教室容纳人数"_s, u"0"_s));
    // Cancel, a blank entry and an invalid number all land here: each is reported and taken as 0,
    // so every plan is left as the 待填 text for the clerk.
    if (!capacity) {
        ctx.dialogs.message(u"输入的分层教学语数英课程的班级教室容纳人数不合法！按0值接收。"_s);
        capacity = 0;
    }
    // The count boxes are refreshed before the rows are built.
    showCounts();
    const Result<QVector<LevelStudent>> students = ReplyLevels::students(ctx.db);
    if (!students) {
        ctx.dialogs.message(students.error());
        return;
    }
    const LevelStatistics::Rows rows = LevelStatistics::build(students.value(), classNames, *capacity);
    // One message per added class, before the rows are stored.
    for (const QString& added : rows.addedClasses)
        ctx.dialogs.message(LevelStatistics::addedClassMessage(added));
    // The roster grid is reloaded even when the append failed, and its failure is shown first.
    const Status written = storage.append(rows.rows);
    ctx.dialogs.messageIfFailed(m_window.levelRosters().reload());
    if (!written)
        ctx.dialogs.message(u"分层班级名单未能写入："_s + written.error());
}

void LayeringActions::clearLevelRosters()
{
    const AppContext& ctx = m_window.context();
    if (!ctx.dialogs.askYesNo(u"确实要清空吗？"_s))
        return;
    // The roster grid reloads after the removal whether or not it succeeded.
    const Status s = LevelRosterStorage(ctx.db, &ctx.notifier, &m_window).removeAll();
    ctx.dialogs.messageIfFailed(m_window.levelRosters().reload());
    if (!s)
        ctx.dialogs.message(s.error());
}

void LayeringActions::allocateClasses(LevelAllocation::Variant variant)
{
    const AppContext& ctx = m_window.context();
    if (!ctx.dialogs.askYesNo(variant == LevelAllocation::Variant::SeatsFirst ? kAllocateQuestion
                                                                              : kManualAllocateQuestion))
        return;
    // The allocation starts from the stored rows; an empty table is refused with the step to run.
    const Result<QVector<StoredLevelRoster>> stored = LevelRosterAllocation::rows(ctx.db.connection());
    if (!stored) {
        ctx.dialogs.message(stored.error());
        return;
    }
    if (stored->isEmpty()) {
        ctx.dialogs.message(u"分层名单及班级分布表尚为空，须进行分层结果的统计。"_s);
        return;
    }
    QVector<LevelAllocation::Row> rows;
    // A null 开课班及人数 goes to the allocation as an empty plan.
    for (const StoredLevelRoster& s : stored.value())
        rows << LevelAllocation::Row{s.row.levelName, s.row.total, s.row.homeClasses,
                                     s.planIsNull ? QString() : s.row.teachingPlan};
    // The allocation may put questions of its own to the clerk through askYesNo while it runs.
    const LevelAllocation::Run run = LevelAllocation::run(rows, ctx.state.ClassList, variant,
                                                          [&ctx](const QString& q) { return ctx.dialogs.askYesNo(q); });
    // The normalised plans stay whatever happens; the lists only when every row allocated.
    QVector<LevelRosterUpdate> updates;
    // Plans line up with the stored rows by index. A row is written when it gets lists, when its
    // plan was null, or when the normalised plan differs from the stored one; any other row is
    // left untouched.
    for (qsizetype i = 0; i < run.plans.size(); ++i) {
        const StoredLevelRoster& s = stored->at(i);
        std::optional<QString> lists;
        if (run.allocated)
            lists = run.lists[i];
        if (lists || s.planIsNull || s.row.teachingPlan != run.plans[i])
            updates << LevelRosterUpdate{s.id, run.plans[i], lists};
    }
    const Status written = LevelRosterAllocation::write(ctx.db.connection(), updates, &ctx.notifier, &m_window);
    ctx.dialogs.messageIfFailed(m_window.levelRosters().reload());
    // Column 2 of the row the allocation last pointed at is shown when it named one.
    if (run.lastRowShown >= 0)
        m_window.showRosterCell(run.lastRowShown, 2);
    // A write failure is reported instead of the allocation's refusal.
    if (!written)
        ctx.dialogs.message(u"分层班级名单未能写入，表内保持原样。"_s + written.error());
    else if (!run.refusal.isEmpty())
        ctx.dialogs.message(run.refusal);
}

void LayeringActions::printLevelSheets()
{
    const AppContext& ctx = m_window.context();
    const Result<QVector<LevelRosterRow>> rosters = LevelRosterStorage(ctx.db).rows();
    if (!rosters) {
        ctx.dialogs.message(rosters.error());
        return;
    }
    // Rosters not built or not allocated stop here, naming the step to run.
    if (const QString missing = LevelNotices::missingStep(*rosters); !missing.isEmpty()) {
        ctx.dialogs.message(missing);
        return;
    }
    LevelStudentModel& model = m_window.students();
    if (model.rowCount() == 0) {
        ctx.dialogs.message(LevelNotices::emptyMessage());
        return;
    }
    // The notice lists the students by 导师班, and the grid keeps that order afterwards.
    if (const Status s = model.sortBy(u"导师班"_s); !s) {
        ctx.dialogs.message(s.error());
        return;
    }
    const Result<QVector<LevelStudent>> listed = model.students();
    if (!listed) {
        ctx.dialogs.message(listed.error());
        return;
    }
    QVector<NoticeStudent> students;
    for (int r = 0; r < model.rowCount(); ++r) {
        // The home class comes from students(), read by HomeClasses, while 姓名 and 学号 are the
        // grid's own texts; listed holds one entry per grid row in the same order.
        NoticeStudent s{listed->at(r).homeClass, model.text(r, u"姓名"_s), model.text(r, u"学号"_s), {}};
        // Only a null value stays nothing; a stored empty text becomes an empty level.
        const QStringList fields{u"语文层"_s, u"数学层"_s, u"英语层"_s};
        for (int i = 0; i < 3; ++i)
            if (const QVariant v = model.value(r, fields[i]); !v.isNull())
                s.levels[i] = model.text(r, fields[i]);
        students << s;
    }
    // Students whose level changed since the rosters were built stop the printing, listed in one
    // message.
    if (const QStringList stale = LevelNotices::disagreeing(students, *rosters); !stale.isEmpty()) {
        ctx.dialogs.listMessage(LevelNotices::disagreeingMessage(), stale);
        return;
    }
    const LevelNotices::Sheets sheets = LevelNotices::build(students, rosters.value());
    const QString path =
        ctx.dialogs.workbookFileName(u"保存分层上课通知单"_s, ctx.state.AppFolder + LevelNotices::noticeSheetName() + u".xlsx"_s);
    if (path.isEmpty())
        return;
    if (const Status s = LevelNotices::write(sheets, path); !s) {
        ctx.dialogs.message(u"分层上课通知单未能写入："_s + s.error());
        return;
    }
    ctx.opener.open(path);
    // Level notes are offered only after the workbook was saved and opened, and they read the
    // notice sheet alone.
    writeLevelNotes(sheets.notice);
}

void LayeringActions::writeLevelNotes(const LevelNotices::Rows& notice)
{
    const AppContext& ctx = m_window.context();
    // A no leaves the student timetables untouched and says so.
    if (!ctx.dialogs.askYesNo(kNotesQuestion)) {
        ctx.dialogs.message(u"没有填写分层信息，学生课表未作改动。"_s);
        return;
    }
    ctx.dialogs.message(u"请在接下来显示的本机文件浏览窗内，指定已有的学生课表文件所在目录和文件名！"_s);
    const QString source = ctx.dialogs.openFileName(u"学生课表文件"_s, u"Excel 工作簿 (*.xlsx *.xls)"_s, ctx.state.AppFolder);
    if (source.isEmpty()) {
        ctx.dialogs.message(u"未选择学生课表文件，没有填写分层信息。"_s);
        return;
    }
    std::optional<BusyPointer> busy(std::in_place);
    // The source is read whole before any target is asked for, so an unreadable source stops
    // before the save dialog.
    const Result<WorkbookData> book = WorkbookReader::read(source);
    busy.reset();
    if (!book || book->sheets.isEmpty()) {
        ctx.dialogs.message(u"无法读取指定的学生课表文件："_s + (book ? u"文件内没有工作表。"_s : book.error()));
        return;
    }
    const QFileInfo info(source);
    QString target;
    // Asks again until the target differs from the source, so the source file is never the target;
    // cancelling ends the command.
    for (;;) {
        target = ctx.dialogs.workbookFileName(u"另存为填写了分层信息的学生课表"_s,
                                              info.absolutePath() + u'/' + info.completeBaseName() + u"（分层）.xlsx"_s);
        if (target.isEmpty()) {
            ctx.dialogs.message(u"未指定新的文件名，没有填写分层信息，原学生课表未作改动。"_s);
            return;
        }
        if (QFileInfo(target).absoluteFilePath() != info.absoluteFilePath())
            break;
        ctx.dialogs.message(u"新的文件名不能与原学生课表相同，请另取一个文件名。"_s);
    }
    // LevelNotes takes the timetable sheet of the source book, the notice rows and the shape of
    // the week from the shared state: days, periods per day and morning periods.
    LevelNotes notes(LevelNotes::timetableSheet(book.value()), notice, ctx.state.DaysPerWeek,
                     ctx.state.PeriodsPerDay, ctx.state.MorningPeriods);
    QProgressBar* bar = m_window.progressBar();
    // At least 1, since a maximum of 0 with the default minimum of 0 turns the bar into a busy
    // indicator.
    bar->setMaximum(std::max(1, notes.rows()));
    bar->setValue(1);
    bar->show();
    busy.emplace();
    // Each question is asked with a BusyPointer::Pause held; the second callback moves the bar row
    // by row, and the returned count feeds the closing message.
    const int written = notes.annotate(
        [&](const QString& q) {
            const BusyPointer::Pause pause;
            return ctx.dialogs.askYesNo(q);
        },
        [bar](int row) { bar->setValue(row); });
    // The busy pointer and the bar are cleared before any message, whether or not the save
    // succeeded.
    const Status saved = notes.save(target);
    busy.reset();
    bar->hide();
    if (!saved) {
        ctx.dialogs.message(u"填写了分层信息的学生课表未能写入："_s + saved.error());
        return;
    }
    ctx.opener.open(target);
    // The notes go into a copy: the clerk's source stays as it was, so there is nothing to save.
    ctx.dialogs.message(u"除提示外，已完成 "_s + QString::number(written) + u" 个学生课表的分层信息填写，另存为 "_s
                        + QDir::toNativeSeparators(target) + u" ，原学生课表未作改动。"_s);
}
