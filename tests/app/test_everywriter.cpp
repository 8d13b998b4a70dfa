// One table over every file the program writes for the clerk, text and workbook alike, each
// written under every fault the disk can give at every point of the write: a failed or short
// write, a write that keeps nothing, a full disk, a read-only folder, a failed sync or rename,
// and a disk that fills up (the system refuses bytes past a size). A write said done leaves a
// file equal to a clean write's; any other leaves the old file as it was, says why first and
// leaves nothing behind.

#include "choosethree/choicedivisionworkbook.h"
#include "conditions/conditionstorage.h"
#include "conditions/conditiontextfile.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "division/divisionexport.h"
#include "division/planbackup.h"
#include "division/planstatesource.h"
#include "export/classtimetableworkbook.h"
#include "export/combinedtimetableworkbook.h"
#include "export/exportschool.h"
#include "export/htmltimetablepage.h"
#include "export/mastertimetableworkbook.h"
#include "export/microtimetablefile.h"
#include "export/plaintexttimetable.h"
#include "export/sheetgrid.h"
#include "export/singlesubjectworkbook.h"
#include "export/storedtimetables.h"
#include "export/teachertimetableworkbook.h"
#include "export/teacherworkloadworkbook.h"
#include "invigilation/invigilationworkbook.h"
#include "layering/levelnotices.h"
#include "layering/recordsheet.h"
#include "platform/failuredetail.h"
#include "platform/filefaults.h"
#include "platform/leftovers.h"
#include "platform/listworkbook.h"
#include "platform/savefile.h"
#include "platform/textfile.h"
#include "platform/ui/pdfoutput.h"
#include "scheduling/slotlists.h"
#include "scheduling/teacherload.h"
#include "selection/choicenotice.h"
#include "selection/rosterworkbooks.h"
#include "sms/mailboxmodel.h"
#include "sms/microtransfer.h"
#include "studenttimetables/rollcallworkbooks.h"
#include "studenttimetables/timetablemessages.h"
#include "substitution/substitutionexport.h"
#include "substitution/substitutionframe.h"
#include "substitution/swapstatistics.h"
#include "unitplan/planbackups.h"
#include "unitplan/planediting.h"

#include "support/testdb.h"
#include "support/zipentry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;
using FileFaults::Fault;
using FileFaults::Point;

namespace {

// The small plan every writer writes from: three classes, seven teachers, their weeks, the
// division and a condition.
struct Plan {
    // The database the plan script fills; every writer that needs data reads it through t.db or
    // t.sql().
    TestDb t;
    SharedState state;
    ExportSchool school;
    // Held as optionals and filled by emplace in the constructor body, once the script has run;
    // the writers dereference them unconditionally.
    std::optional<StoredClassTimetables> classes;
    std::optional<StoredTeacherTimetables> teachers;
    // The whole 设课表 table, read once and shared by the text and workbook 分工表 writers.
    RowSet division;

    // The order matters: the script must fill the database before the state is loaded from it, and
    // the school and the stored timetables are read only after that.
    Plan()
    {
        t.runScript(u"division/backup/plan.sql"_s);
        state.startUp(t.folder());
        StateLoader::load(PlanStateSource(t.db), state);
        // The school is built from the loaded state, so it must come after StateLoader::load.
        school = ExportSchool::from(state);
        classes.emplace(*StoredClassTimetables::read(t.db));
        teachers.emplace(*StoredTeacherTimetables::read(t.db));
        division = *selectRows(t.sql(), u"SELECT * FROM 设课表"_s);
    }
};

// Turns a Result into a Status and drops the value; a failure keeps the Result's error text as its
// message.
template <typename T>
Status statusOf(const Result<T>& result)
{
    return result ? Status() : Status::failure(result.error());
}

// Chains two steps: `next` runs on the value only when the first step succeeded, otherwise its
// error is passed on unchanged. The TxtWB.txt and workload writers use it to build first and write
// second.
template <typename T>
Status statusOf(const Result<T>& result, const std::function<Status(const T&)>& next)
{
    return result ? next(*result) : Status::failure(result.error());
}

// One frame for the week it is given, with a single substitute added. The text writer passes a
// fixed Week{5, 3, 2} and the workbook writer passes the plan's week.
SubstitutionFrame substitutes(const Week& week)
{
    SubstitutionFrame frame(week);
    frame.addSubstitute(u"李四"_s, {});
    return frame;
}

// A writer: the file it writes in a folder it is given, and how it is asked to.
struct Writer {
    // Shown in SCOPED_TRACE, so a failure names the writer it came from.
    const char* name;
    // The name the file gets inside the folder. The test seeds the old file under this name and
    // reads it back, so it must match the path the write lambda uses or that the writer picks.
    QString file;
    // Writes into the folder it is given and returns the writer's own Status; that Status is what
    // the test checks against each case's outcome and cause.
    std::function<Status(const Plan&, const QString& folder)> write;
    // Empty for every writer but one. When set, it runs on each fresh folder before both the clean
    // write and every faulted write.
    std::function<void(const QString& folder)> prepare = {};   // what must be in the folder first
};

// Joins a folder and a file name with the platform's separator rules.
QString in(const QString& folder, const QString& file)
{
    return QDir(folder).filePath(file);
}

const std::vector<Writer>& writers()
{
    // Built once and kept static; each entry is run against fresh temporary folders, so two
    // entries that both write 名单.txt never meet.
    static const std::vector<Writer> all{
        // Text files.
        {"一键备份", u"备份.txt"_s,
         [](const Plan& p, const QString& f) { return statusOf(PlanBackup::save(p.t.db, in(f, u"备份.txt"_s), u"2024/5/6"_s)); }},
        {"分工表 text", u"分工表.txt"_s,
         [](const Plan& p, const QString& f) { return DivisionExport::writeText(p.division, in(f, u"分工表.txt"_s)); }},
        {"plain-text timetable", u"课表.txt"_s,
         [](const Plan& p, const QString& f) {
             return PlainTextTimetable(p.school, *p.classes, *p.teachers).write(in(f, u"课表.txt"_s));
         }},
        {"TxtWB.txt", u"TxtWB.txt"_s,
         [](const Plan& p, const QString& f) {
             // The build step's failure is returned as is, and the file is written only from a
             // built MicroTimetable.
             return statusOf<MicroTimetable>(
                 MicroTimetableFile::build(p.school, u"2024/5/6"_s, RowSet{}, *p.classes, *p.teachers),
                 [&](const MicroTimetable& m) { return MicroTimetableFile::write(in(f, u"TxtWB.txt"_s), m); });
         }},
        {"HTML page", u"课表.htm"_s,
         [](const Plan& p, const QString& f) {
             return HtmlTimetablePage(u"一中"_s, QString(), p.school, *p.classes, *p.teachers).write(in(f, u"课表.htm"_s));
         }},
        {"micro transfer copy", u"TxtWB0.txt"_s,
         [](const Plan&, const QString& f) {
             // The one writer that takes input: prepare first puts a TxtWB.txt in the folder. The
             // folder is given with a trailing '/', and the file checked afterwards is TxtWB0.txt.
             const Result<MicroTransfer::Prepared> prepared = MicroTransfer::prepare(f + u'/');
             return prepared ? Status() : Status::failure(prepared.error());
         },
         [](const QString& f) {
             ASSERT_TRUE(TextFile::writeLines(in(f, u"TxtWB.txt"_s), {u"张三"_s, u"1 语数英"_s, u"[结束]"_s}).ok());
         }},
        {"conditions text", u"条件.txt"_s,
         [](const Plan& p, const QString& f) {
             return statusOf(ConditionTextFile::exportTo(ConditionStorage(p.t.db), in(f, u"条件.txt"_s)));
         }},
        {"slot list", u"名单.txt"_s,
         [](const Plan&, const QString& f) { return statusOf(SlotLists::writeListFile(f, {u"高一1  语文 张三"_s})); }},
        {"substitution text", u"代课表.txt"_s,
         [](const Plan&, const QString& f) {
             return TextFile::writeLines(in(f, u"代课表.txt"_s), SubstitutionExport::textLines(substitutes(Week{5, 3, 2})));
         }},
        {"unit plan list", u"名单.txt"_s,
         [](const Plan&, const QString& f) { return statusOf(PlanEditing::writeExport(f, {u"高二1/物走/"_s})); }},
        {"choice notice", u"书面通知.txt"_s,
         [](const Plan&, const QString& f) { return statusOf(ChoiceNotice::writeNotice(f, u"尊敬的家长：\n  选课\n"_s)); }},
        {"PDF print", u"课表.pdf"_s,
         [](const Plan&, const QString& f) {
             // The PDF steps run in order: begin a page, draw, end the document, then finish. Each
             // step's failure is returned at once, so a failed begin never reaches the drawing.
             PdfOutput out(in(f, u"课表.pdf"_s), u"课表"_s);
             const Result<PageSurface*> page = out.beginDocument(PageOrientation::Portrait);
             if (!page)
                 return Status::failure(page.error());
             (*page)->drawText(QPointF(10, 10), u"高一1 课表"_s);
             if (Status s = out.endDocument(); !s)
                 return s;
             return out.finish();
         }},
        // Workbooks.
        {"master workbook", u"总课表.xlsx"_s,
         [](const Plan& p, const QString& f) {
             return MasterTimetableWorkbook(p.school, *p.classes).write(in(f, u"总课表.xlsx"_s));
         }},
        {"class workbook", u"班级课表.xlsx"_s,
         [](const Plan& p, const QString& f) {
             return ClassTimetableWorkbook(p.school, *p.classes).write(in(f, u"班级课表.xlsx"_s));
         }},
        {"teacher workbook", u"教师课表.xlsx"_s,
         [](const Plan& p, const QString& f) {
             return TeacherTimetableWorkbook(p.school, *p.teachers).write(in(f, u"教师课表.xlsx"_s));
         }},
        {"single-subject workbook", u"单科.xlsx"_s,
         [](const Plan& p, const QString& f) {
             return SingleSubjectWorkbook(u"语文"_s, p.school, *p.classes).write(in(f, u"单科.xlsx"_s));
         }},
        {"workload workbook", u"工作量.xlsx"_s,
         [](const Plan& p, const QString& f) {
             // A failed workload query becomes this writer's failure, and no workbook is written.
             return statusOf<QVector<TeacherLoad>>(TeacherLoadQuery::all(p.t.db, p.school.week), [&](const auto& loads) {
                 return TeacherWorkloadWorkbook(loads).write(in(f, u"工作量.xlsx"_s));
             });
         }},
        {"combined timetables", u"自定义课表.xlsx"_s,
         [](const Plan& p, const QString& f) {
             TimetableRecord record{u"调课"_s, {}};
             // One filled cell, so the combined workbook has content to compare between a clean
             // write and a faulted one.
             record.cells[1][1] = u"语文"_s;
             return CombinedTimetableWorkbook(p.school.week, CombinedTimetableWorkbook::bellTimesOf(p.state),
                                              CombinedKind::Custom, {record})
                 .write(in(f, u"自定义课表.xlsx"_s));
         }},
        {"student timetable sheets", u"学生课表.xlsx"_s,
         [](const Plan&, const QString& f) {
             // A 3×3 sheet holding text, a number and a merge across row 3, written through the
             // free writeWorkbook function and not through a class.
             SheetGrid sheet(u"固二走一学生课表"_s, 3, 3);
             sheet.setText(1, 1, u"张三"_s);
             sheet.setNumber(2, 2, 7);
             sheet.merge(3, 1, 3, 3);
             return writeWorkbook({sheet}, 0, in(f, u"学生课表.xlsx"_s));
         }},
        {"分工表 workbook", u"分工表.xlsx"_s,
         [](const Plan& p, const QString& f) { return DivisionExport::writeWorkbook(p.division, in(f, u"分工表.xlsx"_s)); }},
        {"empty 分工表 workbook", u"空分工表.xlsx"_s,
         [](const Plan&, const QString& f) { return DivisionExport::writeEmptyWorkbook(in(f, u"空分工表.xlsx"_s)); }},
        {"list workbook", u"名单.xlsx"_s,
         [](const Plan&, const QString& f) {
             return ListWorkbook::write(in(f, u"名单.xlsx"_s), {u"序"_s, u"姓名"_s}, {{1, u"张三"_s}, {2, u"李四"_s}});
         }},
        {"swap statistics", u"代换课统计.xlsx"_s,
         [](const Plan&, const QString& f) {
             // A header row followed by a single data row.
             const RowSet rows{{u"姓名"_s, u"代换课"_s, u"日期"_s}, {{u"张三"_s, u"代课"_s, u"2024年03月05日"_s}}};
             return SwapStatistics::writeWorkbook(in(f, u"代换课统计.xlsx"_s), u"代课统计表"_s, rows);
         }},
        {"substitution workbook", u"代课表.xlsx"_s,
         [](const Plan& p, const QString& f) {
             return SubstitutionExport::writeWorkbook(in(f, u"代课表.xlsx"_s), substitutes(p.school.week),
                                                      SubstitutionExport::bellTimes(p.state, 3));
         }},
        {"replies backup", u"回信.xlsx"_s,
         [](const Plan&, const QString& f) {
             return PlanBackups::writeReplies({{u"学号"_s, u"人数"_s}, {{u"001"_s, 3}}}, in(f, u"回信.xlsx"_s));
         }},
        {"unit plan backup", u"单元计划.xlsx"_s,
         [](const Plan&, const QString& f) {
             return PlanBackups::writePlan({{u"单元"_s, u"人数"_s}, {{u"物1"_s, 40}}}, in(f, u"单元计划.xlsx"_s));
         }},
        {"invigilation workbook", u"监考表.xlsx"_s,
         [](const Plan&, const QString& f) {
             InvigilationPlan plan;
             plan.grades << GradeTable(u"高一"_s, {u"高一1班"_s}, {u"语文"_s});
             return InvigilationWorkbook::write(plan, true, in(f, u"监考表.xlsx"_s));
         }},
        {"layering record sheet", u"分层名单.xlsx"_s,
         [](const Plan&, const QString& f) {
             return RecordSheet::write(in(f, u"分层名单.xlsx"_s), u"分层"_s, {u"学号"_s, u"姓名"_s},
                                       {{u"001"_s, u"甲"_s}});
         }},
        {"layered notices", u"分层.xlsx"_s,
         [](const Plan&, const QString& f) {
             // Three sheets, each with a one-cell header and a one-cell row.
             const LevelNotices::Sheets sheets{{{u"通知"_s}, {u"甲"_s}}, {{u"统计"_s}, {u"1"_s}}, {{u"考勤"_s}, {u"乙"_s}}};
             return LevelNotices::write(sheets, in(f, u"分层.xlsx"_s));
         }},
        {"mailbox workbook", u"信箱.xlsx"_s,
         [](const Plan&, const QString& f) {
             return writeMailboxWorkbook({MailboxRow{0, u"13900000001"_s, u"通知"_s, u"2026/3/7"_s, u"08:05:09"_s,
                                                     u"收"_s, QString()}},
                                         in(f, u"信箱.xlsx"_s));
         }},
        {"choose-three division", u"分班.xlsx"_s,
         [](const Plan&, const QString& f) {
             ChoiceDivisionRow row;
             row.composition = u"/物理/化学/生物/"_s;
             row.count = 45;
             row.countText = u"45"_s;
             row.remark = u"OK"_s;
             row.numberText = u"1"_s;
             row.grade = u"高一"_s;
             row.label = u"1"_s;
             return ChoiceDivisionWorkbook::write(in(f, u"分班.xlsx"_s), {row});
         }},
        {"timetable messages", u"短信.xlsx"_s,
         [](const Plan&, const QString& f) {
             TimetableMessages::Sheet sheet;
             sheet.rows << TimetableMessages::SheetRow{u"001"_s, u"甲"_s, u"周一：语数英"_s};
             return TimetableMessages::writeWorkbook(sheet, TimetableMessages::Kind::UnitScheme, in(f, u"短信.xlsx"_s));
         }},
        {"roll call of a period", u"点名.xlsx"_s,
         [](const Plan&, const QString& f) {
             return RollCallWorkbooks::writeCurrentPeriod(
                 {RollCall::Row{u"高一1"_s, u"101"_s, u"物理"_s, u"张三"_s, u"-甲-乙-"_s}}, u"周三"_s, u"第5节"_s,
                 in(f, u"点名.xlsx"_s));
         }},
        {"roll call of the week", u"全周考勤.xlsx"_s,
         [](const Plan&, const QString& f) {
             const RollCallWorkbooks::WeekRow row{u"周一"_s, u"1"_s, {u"高一1"_s, u"101"_s, u"物理"_s, u"张三"_s, u"-甲-"_s}};
             RollCallWorkbooks::StatisticsRow statistics;
             statistics.number = u"001"_s;
             statistics.name = u"甲"_s;
             statistics.count = 1;
             return RollCallWorkbooks::writeWholeWeek({row}, {statistics}, in(f, u"全周考勤.xlsx"_s));
         }},
        {"roster table", u"当前表内容.xlsx"_s,
         [](const Plan&, const QString& f) {
             return RosterWorkbooks::writeTable(in(f, u"当前表内容.xlsx"_s),
                                                {RosterStudent{5, u"高一"_s, u"3"_s, u"张伟"_s, u"男"_s, u"13800000001"_s, u"已收"_s}});
         }},
        {"roster receipt", u"家长回执.xlsx"_s,
         [](const Plan&, const QString& f) {
             return RosterWorkbooks::writeReceipt(in(f, u"家长回执.xlsx"_s),
                                                  {RosterStudent{5, u"高一"_s, u"3"_s, u"张伟"_s, u"男"_s, u"13800000001"_s, u"请假"_s}});
         }},
    };
    return all;
}

// A file's content as a clean write would leave it: a workbook part by part (its creation time
// aside), a PDF without its creation time and document id, anything else byte by byte.
QMap<QString, QByteArray> contentOf(const QString& path)
{
    // A file that cannot be opened maps to the single key <missing>, so it can never equal a
    // written file's map.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{u"<missing>"_s, {}}};
    QByteArray bytes = file.readAll();
    if (path.endsWith(u".xlsx"_s)) {
        // A workbook is compared entry by entry, because its compressed bytes change from one
        // write to the next.
        QMap<QString, QByteArray> parts = zipEntries(path);
        // Removed because it holds the creation time, which differs between two writes of the same
        // workbook.
        parts.remove(u"docProps/core.xml"_s);
        return parts;
    }
    if (path.endsWith(u".pdf"_s)) {
        // Strips the /CreationDate (...) and /ID [...] entries. Going through Latin-1 maps each
        // byte to one character and back, so every other byte survives unchanged.
        static const QRegularExpression varying(u"/CreationDate \\([^)]*\\)|/ID \\[[^]]*\\]"_s);
        bytes = QString::fromLatin1(bytes).remove(varying).toLatin1();
    }
    // Text and PDF content sits under the empty key; the emptiness check in the test reads that
    // key.
    return {{QString(), bytes}};
}

// What every faulted case seeds the target with; a refused write must leave exactly these bytes.
const QByteArray kOld = "旧的文件，保持原样\r\n";

// What a write under a fault may end in.
enum class Outcome { Done, Refused, Either };

// One fault to inject, plus the result the test will accept for it.
struct Case {
    QString name;
    Point point = Point::Create;
    // Counted from 1 among the calls at `point`. A value of 0 never strikes, which the size-limit
    // cases rely on.
    int call = 1;            // which call at that point the fault takes
    Fault fault = Fault::None;
    // 0 means no size limit is set.
    qint64 sizeLimit = 0;    // else: the system refuses bytes past this size
    Outcome outcome = Outcome::Refused;
    // Compared with the start of the first sentence of a refusal, never with the whole message.
    QString cause;           // how a refusal's message begins
};

// Every fault at every point a clean write of `writes` writes passes. `sizeVaries` by a few bytes
// between two writes of one workbook: its parts are compressed, its creation time among them.
std::vector<Case> faultsFor(int writes, qint64 size, bool sizeVaries)
{
    // These texts must match how the writers' refusals begin, or every refused case fails on its
    // cause.
    const QString full = u"磁盘空间已满。"_s;
    const QString tooLarge = u"文件超出大小限制"_s;
    const QString io = u"读写磁盘时出错"_s;
    const QString readOnly = u"文件夹或文件只读，不能写入。"_s;
    const auto refused = Outcome::Refused;
    // These points come once per write, so each is struck on its first call. Create, Built, Sync
    // and Rename together give seven cases.
    std::vector<Case> cases{
        {u"work folder: full disk"_s, Point::Create, 1, Fault::DiskFull, 0, refused, full},
        {u"work folder: read-only folder"_s, Point::Create, 1, Fault::ReadOnly, 0, refused, readOnly},
        {u"work folder: I/O error"_s, Point::Create, 1, Fault::Fails, 0, refused, io},
        {u"read back: I/O error"_s, Point::Built, 1, Fault::Fails, 0, refused, io},
        {u"sync: I/O error"_s, Point::Sync, 1, Fault::Fails, 0, refused, io},
        {u"rename: I/O error"_s, Point::Rename, 1, Fault::Fails, 0, refused, io},
        {u"rename: read-only folder"_s, Point::Rename, 1, Fault::ReadOnly, 0, refused, readOnly},
    };
    // Four faults for each counted write. A clean write with 3 writes thus adds 12 cases to the 7
    // fixed ones, 19 before any size limits.
    for (int call = 1; call <= writes; ++call) {
        const QString at = u"write "_s + QString::number(call) + u": "_s;
        cases.push_back({at + u"full disk"_s, Point::Write, call, Fault::DiskFull, 0, refused, full});
        cases.push_back({at + u"I/O error"_s, Point::Write, call, Fault::Fails, 0, refused, io});
        cases.push_back({at + u"kept nothing"_s, Point::Write, call, Fault::Lost, 0, refused, io});
        // A short write must not fail: the writer has to write the rest itself, and the test then
        // requires content equal to the clean write's.
        cases.push_back({at + u"took half"_s, Point::Write, call, Fault::Short, 0, Outcome::Done, QString()});
    }
#ifdef Q_OS_LINUX
    // Past the file's own size a workbook may still not fit: the library's scratch files are larger.
    const qint64 justShort = sizeVaries ? size - 64 : size - 1;
    for (const qint64 limit : {qint64(1), size / 2, justShort, size + 4096})
        cases.push_back({u"no file past "_s + QString::number(limit) + u" bytes"_s, Point::Create, 0, Fault::None,
                         limit, limit < size ? refused : Outcome::Either, tooLarge});
#endif
    return cases;
}

// Counts the calls at one point and strikes at the one asked for.
struct Striker {
    Point point;
    int call;
    Fault fault;
    int seen = 0;
    Fault operator()(Point p)
    {
        if (p != point)
            return Fault::None;
        return ++seen == call ? fault : Fault::None;
    }
};

// Each test points XDG_DATA_HOME at a temporary folder and puts it back afterwards; listed() reads
// the leftovers folder, which must be empty after every case.
class EveryWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_appData.path()));
    }
    void TearDown() override
    {
        // Clearing the hook means no later test inherits injected faults, even after an ASSERT
        // ends this one early.
        FileFaults::setHook({});
        qputenv("XDG_DATA_HOME", m_oldData);
    }
    // Only files count here, and the list is expected to be empty.
    QStringList listed() const
    {
        return QDir(Leftovers::listFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    // Built once per test and shared by every writer and every case, because no writer changes it.
    Plan m_plan;
    QTemporaryDir m_appData;
    QByteArray m_oldData;
};

#ifdef Q_OS_LINUX
// Runs `write` with the system refusing bytes past `limit` in any file.
Status underSizeLimit(qint64 limit, const std::function<Status()>& write)
{
    // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process, so this
    // call comes before the limit is lowered.
    SaveFile::keepRunningPastSizeLimit();   // as the program does at start
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit cut = before;
    // Only the soft limit is lowered and the hard limit stays as it was, so the old limit can be
    // restored below.
    cut.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &cut);
    const Status written = write();
    // Restored before returning, so the next case and the rest of the process write without a
    // limit.
    setrlimit(RLIMIT_FSIZE, &before);
    return written;
}
#endif

} // namespace

// For each writer, a clean write is run first to learn the number of writes, the file's size and
// the expected content. Each fault case then runs in its own fresh folder that holds an old copy
// of the target.
TEST_F(EveryWriter, AFaultAnywhereKeepsTheOldFileAndNamesTheCauseAndADoneWriteIsWhole)
{
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        // A clean write, counting its writes; every writer puts its file in place the one way.
        QTemporaryDir cleanFolder;
        if (writer.prepare)
            writer.prepare(cleanFolder.path());
        int writes = 0;
        int placed = 0;
        // Counts Write calls to size the fault table, and Renamed calls to check that the file is
        // put in place exactly once.
        FileFaults::setHook([&](Point p) {
            writes += p == Point::Write ? 1 : 0;
            placed += p == Point::Renamed ? 1 : 0;
            return Fault::None;
        });
        const Status clean = writer.write(m_plan, cleanFolder.path());
        // Cleared before the asserts, so an early return leaves no hook behind.
        FileFaults::setHook({});
        ASSERT_TRUE(clean.ok()) << qPrintable(clean.error());
        EXPECT_EQ(placed, 1);
        const QString cleanFile = in(cleanFolder.path(), writer.file);
        const QMap<QString, QByteArray> wanted = contentOf(cleanFile);
        // Only text and PDF maps hold the empty key. A workbook's map falls back to "x" here, so
        // this check bites on the other files.
        ASSERT_NE(wanted.value(QString(), "x"), QByteArray()) << "the clean file is empty";

        // The workbook flag widens the gap below the file size, since two clean writes of a
        // workbook differ by a few bytes.
        for (const Case& f : faultsFor(writes, QFileInfo(cleanFile).size(), cleanFile.endsWith(u".xlsx"_s))) {
            SCOPED_TRACE(f.name.toStdString());
            QTemporaryDir folder;
            if (writer.prepare)
                writer.prepare(folder.path());
            const QString target = in(folder.path(), writer.file);
            {
                // The inner scope closes the old file before the writer runs against it.
                QFile old(target);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write(kOld);
            }
            // Taken after prepare and the seeding, and hidden entries included, so any temporary
            // file the write leaves behind shows up in the final comparison.
            const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            // The Striker is copied into the hook, and its count starts at zero for each case.
            FileFaults::setHook(Striker{f.point, f.call, f.fault});
            const auto write = [&] { return writer.write(m_plan, folder.path()); };
#ifdef Q_OS_LINUX
            const Status written = f.sizeLimit > 0 ? underSizeLimit(f.sizeLimit, write) : write();
#else
            const Status written = write();
#endif
            FileFaults::setHook({});
            // A write said done under any outcome but Refused must leave exactly the clean
            // content; it is compared part by part for workbooks.
            if (written.ok()) {
                EXPECT_NE(f.outcome, Outcome::Refused) << "said done under a fault";
                EXPECT_EQ(contentOf(target), wanted);
            } else {
                // Only the first sentence of the message is checked. It must begin with the cause
                // and name the target in native separators.
                const QString sentence = FailureDetail::split(written.error()).first;
                EXPECT_NE(f.outcome, Outcome::Done) << qPrintable(written.error());
                EXPECT_TRUE(sentence.startsWith(f.cause)) << qPrintable(written.error());
                EXPECT_TRUE(sentence.contains(QDir::toNativeSeparators(target))) << qPrintable(written.error());
                // After a refusal the old bytes must still be there, unchanged.
                QFile old(target);
                ASSERT_TRUE(old.open(QIODevice::ReadOnly));
                EXPECT_EQ(old.readAll(), kOld);
            }
            // The same entries as before the write means no temporary or partial file is left next
            // to the target.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
            // The leftovers folder must stay empty as well; if it is not, the files found are
            // printed.
            EXPECT_TRUE(listed().isEmpty()) << qPrintable(listed().join(u' '));
        }
    }
}
