/*
 * Runs one session of the conditions window. open reads the week, the teacher list, the timetable
 * plan and the stored conditions, and follow reads again whichever of these another window's write
 * touched. Each button maps to one method that returns text for the window to show. add, save and
 * remove write through m_storage and then reload the model, so a row index always refers to the
 * list as just read. m_shown remembers the condition last loaded by show, so that a save can still
 * keep the draft as a new condition after that row was deleted elsewhere.
 */
#include "conditions/conditioneditor.h"

#include "basicdata/basicdatastorage.h"
#include "core/changenotifier.h"
#include "core/classorder.h"
#include "core/helpers.h"
#include "core/sharedstate.h"
#include "conditions/conditionaids.h"
#include "conditions/conditiontextfile.h"
#include "conditions/slotgrid.h"
#include "platform/database.h"
#include "platform/tables.h"
#include "platform/textfile.h"

using namespace Qt::StringLiterals;
using ConditionCheck::Mode;

namespace {
const QString kLoadFailed = u"装载条件窗口出错！建议检查课程名数组下标。"_s;
const QString kNoName = u"条件名尚未编写！"_s;
const QString kSameName = u"不能和已有的条件同名。"_s;

// A week with more days or periods than this, or a negative count, makes readWeek refuse and
// leaves m_week unchanged.
constexpr int kLargestWeekSide = 12;
} // namespace

ConditionEditor::ConditionEditor(Database& db, const SharedState& state, ChangeNotifier* notifier)
    : m_db(db)
    , m_state(state)
    , m_storage(db, notifier, this)
{
}

Status ConditionEditor::open()
{
    Result<TimetablePlan> plan = TimetablePlan::load(m_db);
    // The || short-circuits, so a failed week read skips the teacher read. Whichever step fails,
    // open reports the same load message and drops that step's own error.
    if (!readWeek() || !readTeachers() || !plan || !m_model.reload(m_storage))
        return Status::failure(kLoadFailed);
    readLists();
    m_plan = std::move(plan.value());
    // A first row without a name could not be told apart in the list, so it gets one.
    if (m_model.rowCount() > 0 && m_model.rows().first().name.isNull()) {
        // rename announces the write; the reload that follows makes the model show the new name.
        if (!m_storage.rename(m_model.rows().first().rowId, u"第一个条件"_s) || !m_model.reload(m_storage))
            return Status::failure(kLoadFailed);
    }
    return {};
}

Status ConditionEditor::readWeek()
{
    const ConditionWeek week{m_state.DaysPerWeek, m_state.PeriodsPerDay};
    if (week.days > kLargestWeekSide || week.periods > kLargestWeekSide || week.days < 0 || week.periods < 0)
        return Status::failure(kLoadFailed);
    m_week = week;
    return {};
}

void ConditionEditor::readLists()
{
    // Entry 0 of ClassNames is skipped. At most ClassCount names are taken, clamped to
    // 0..MaxNamedClasses, and mid also stops at the list's end. The names are then put in
    // ClassOrder's order.
    m_classes = m_state.ClassNames.mid(1, std::clamp<int>(m_state.ClassCount, 0, SharedState::MaxNamedClasses));
    ClassOrder::sort(m_classes);
    // A count beyond the named course columns is this editor's to cut, not the shared state's.
    const int courseBound = std::max<int>(0, static_cast<int>(m_state.CourseNames.size()) - 1);
    // Example: with 6 CourseNames entries and a CourseCount of 9, the bound is 5, so entries 1 to
    // 5 are taken. A CourseCount of 0 or below gives no courses.
    m_courses = m_state.CourseNames.mid(1, std::clamp(m_state.CourseCount, 0, courseBound));
    // m_offered only grows. A name later dropped from a list stays offered, and staleRange relies
    // on that to tell a removed name from one typed by hand.
    for (const QStringList* names : {&m_classes, &m_courses})
        for (const QString& n : *names)
            m_offered.insert(n);
}

Status ConditionEditor::readTeachers()
{
    const Result<QVector<StoredTeacher>> teachers =
        BasicDataStorage(m_db).teachers(BasicDataStorage::TeacherOrder::ByName);
    if (!teachers)
        return Status::failure(teachers.error());
    // The teachers come in storage's by-name order. Rows with a null name are left out of the
    // list.
    m_teachers.clear();
    for (const StoredTeacher& t : *teachers)
        if (!t.name.isNull())
            m_teachers << t.name.toString();
    for (const QString& t : std::as_const(m_teachers))
        m_offered.insert(t);
    return {};
}

ConditionEditor::FollowReply ConditionEditor::follow(const DataChange& change)
{
    FollowReply reply;
    QStringList failures;
    // The shared state has taken the new week and division before the windows hear of them.
    if (change.touches(Tables::Parameters) || change.touches(Tables::Division) || change.touches(Tables::Courses)) {
        // The old values are kept so that each reply flag reports a real difference, not merely
        // the fact that the list was read again.
        const ConditionWeek before = m_week;
        const QStringList classes = m_classes, courses = m_courses;
        // A refused week keeps the old m_week, so reply.week stays false and only the failure text
        // reports it.
        if (Status s = readWeek(); !s)
            failures << s.error();
        readLists();
        reply.week = m_week.days != before.days || m_week.periods != before.periods;
        reply.classes = m_classes != classes || m_courses != courses;
    }
    if (change.touches(Tables::Teachers)) {
        const QStringList teachers = m_teachers;
        if (Status s = readTeachers(); !s)
            failures << s.error();
        reply.teachers = m_teachers != teachers;
    }
    if (change.touches(Tables::Conditions)) {
        if (const QString failure = reload(); !failure.isEmpty())
            failures << failure;
        reply.conditions = true;
        reply.shownRow = m_shown && !m_shown->gone ? rowOf(m_shown->rowId) : -1;
    }
    // The plan is read again when the week changed or either timetable table was written. A failed
    // load keeps the previous plan and adds its error.
    if (reply.week || change.touches(Tables::ClassTimetable) || change.touches(Tables::TeacherTimetable)) {
        Result<TimetablePlan> plan = TimetablePlan::load(m_db);
        if (plan)
            m_plan = std::move(plan.value());
        else
            failures << plan.error();
    }
    // Failures are joined one per line; the text is empty when every read succeeded.
    reply.failure = failures.join(u'\n');
    return reply;
}

QString ConditionEditor::staleRange(const ConditionDraft& draft)
{
    // The lists and teachers are read again before any write, so a name removed by another window
    // is caught. The fresh plan is adopted only once the teacher read has succeeded.
    Result<TimetablePlan> plan = TimetablePlan::load(m_db);
    readLists();
    if (Status s = readTeachers(); !s)
        return s.error();
    if (!plan)
        return plan.error();
    m_plan = std::move(plan.value());
    const bool teacher = draft.kind == ConditionKind::Teacher;
    const QStringList& stored = teacher ? m_teachers : m_classes;
    QStringList gone;
    // A class is gone whenever the current class list lacks it. A teacher is gone only if the
    // lists once offered that name. Example: a teacher range {A, X}, with A still stored and X
    // never offered, yields an empty result.
    for (const QString& name : draft.range)
        if (!stored.contains(name) && (!teacher || m_offered.contains(name)))
            gone << name;
    if (gone.isEmpty())
        return {};
    return (teacher ? u"教师 "_s : u"班级 "_s) + gone.join(u"、"_s)
         + (teacher ? u" 已不在教师表中" : u" 已不在分工表中")
         + u"（其他窗口已删除或改名），条件没有保存。请在范围列表中重新选择后再操作。"_s;
}

int ConditionEditor::morningPeriods() const
{
    return m_state.MorningPeriods;
}

QString ConditionEditor::pickupText() const
{
    // With no teachers the pick-up text is empty instead of whatever the aid builds.
    return m_teachers.isEmpty() ? QString() : ConditionAids::pickupText(m_teachers);
}

QString ConditionEditor::reload()
{
    const Status s = m_model.reload(m_storage);
    if (!s)
        return s.error();
    // Once set, gone is cleared only when show or saveAsNew replaces m_shown.
    if (m_shown && rowOf(m_shown->rowId) < 0)
        m_shown->gone = true;
    return {};
}

int ConditionEditor::rowOf(qint64 rowId) const
{
    const QVector<StoredCondition>& rows = m_model.rows();
    // A linear search over the loaded rows; -1 when the rowid is not among them.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].rowId == rowId)
            return int(i);
    return -1;
}

ConditionEditor::CheckReply ConditionEditor::check(const ConditionDraft& draft, Mode mode) const
{
    Result<ConditionCheck::Outcome> outcome = ConditionCheck::run(m_plan, draft, m_week, mode);
    if (!outcome)
        return {std::nullopt, outcome.error()};
    return {*outcome, ConditionCheck::resultMessage(draft, mode, outcome->exceeded)};
}

ConditionEditor::AddReply ConditionEditor::add(const ConditionDraft& draft, const ExcessQuestion& addDespiteExcess)
{
    AddReply reply;
    if (const QString refusal = ConditionTextFile::nameRefusal(draft.name); !refusal.isEmpty()) {
        reply.message = refusal;
        return reply;
    }
    // staleRange also reloads the plan, so the test below counts the timetables as saved now.
    if (const QString stale = staleRange(draft); !stale.isEmpty()) {
        reply.message = stale;
        return reply;
    }
    Result<ConditionCheck::Outcome> outcome = ConditionCheck::run(m_plan, draft, m_week, Mode::BeforeAdd);
    if (!outcome) {
        reply.message = outcome.error();
        return reply;
    }
    reply.marks = *outcome;
    if (outcome->exceeded) {
        // When the answer is no, the reply keeps the red marks and has no message. When it is yes,
        // the marks are cleared, so the grid shows no red for a condition the user chose to add.
        if (!addDespiteExcess(ConditionCheck::addExcessQuestion(draft.kind), *reply.marks))
            return reply;
        for (ConditionCheck::CellMark& mark : reply.marks->cells)
            mark.exceeded = false;
        reply.marks->exceeded = false;
    }
    const QString name = draft.name.trimmed();
    if (name.isEmpty()) {
        reply.message = kNoName;
        return reply;
    }
    const Result<bool> taken = m_storage.nameTaken(name);
    // A failed lookup reports the storage error; a name already in use reports the same-name
    // refusal.
    if (!taken || *taken) {
        reply.message = taken ? kSameName : taken.error();
        return reply;
    }
    const Result<qint64> added = m_storage.insert(draft, m_week);
    if (!added) {
        reply.message = u"条件未能写入数据库："_s + added.error();
        return reply;
    }
    if (const QString failure = reload(); !failure.isEmpty()) {
        reply.message = failure;
        return reply;
    }
    // loadAll orders rows by rowid, so the new row is taken to be the last one.
    reply.newRow = m_model.rowCount() - 1;
    reply.closeQuestion = name + u" 条件已添加,注意新增条件只有在关闭本窗口之后再进行排课时才有效! 现在关闭本窗口吗? "_s;
    return reply;
}

ConditionEditor::ShowReply ConditionEditor::show(int highlighted, int row, const QStringList& courses,
                                                 const QStringList& classes, const QStringList& teachers)
{
    ShowReply reply;
    // highlighted is the number of highlighted rows; any count other than 1 is refused.
    if (highlighted != 1) {
        reply.message = u"使条件表内高亮显示一行,才能进行回显!"_s;
        return reply;
    }
    reply.accepted = true;
    // Every cell starts with the caption a save stores for an empty limit. An out-of-range row
    // therefore still gets a cleared grid, with accepted set and loaded false.
    reply.captions = QStringList(m_week.cells(), SlotGrid::storedCaption(QString()));
    if (row >= 0 && row < m_model.rowCount()) {
        const StoredCondition& c = m_model.rows().at(row);
        reply.loaded = true;
        reply.name = Helpers::valueText(c.name);
        m_shown = Shown{c.rowId, reply.name, false};
        reply.kind = Helpers::valueText(c.type) == u"教师"_s ? ConditionKind::Teacher : ConditionKind::Course;
        const QString range = Helpers::valueText(c.range);
        const QStringList& members = reply.kind == ConditionKind::Teacher ? teachers : classes;
        // Membership is a "/name/" substring of the stored range. "/高一1/高一2/" selects 高一1 and 高一2,
        // but an item 高一 would not match.
        for (qsizetype i = 0; i < members.size(); ++i)
            if (range.contains(u'/' + members[i] + u'/'))
                reply.range << static_cast<int>(i);
        if (reply.kind == ConditionKind::Course) {
            const QString course = Helpers::valueText(c.course);
            // A single-selection list keeps the last item the stored course contains.
            for (qsizetype i = 0; i < courses.size(); ++i)
                if (!courses[i].isEmpty() && course.contains(courses[i]))
                    reply.course = static_cast<int>(i);
        }
        // A cell beyond the stored limits gets an invalid QVariant from value(), so it gets the
        // empty-limit caption.
        for (int n = 1; n <= m_week.cells(); ++n)
            reply.captions[n - 1] = SlotGrid::storedCaption(Helpers::valueText(c.limits.value(n - 1)));
    }
    reply.message = u"已将选取的名为 "_s + reply.name
                    + u"  的条件内容回显到上方条件设置区。可供查看或修改，若对其内进行修改，则修改后须点击[保存]。对回显的条件可点击[回显后条件检查] 检验排课方案是否满足该排课条件。"_s;
    return reply;
}

QString ConditionEditor::saveQuestion()
{
    return u"将某一条件选定并回显后若对其条件设置值进行了修改，如果需要保存修改则可进行本操作(新增条件无需此操作)。继续吗？"_s;
}

QString ConditionEditor::save(int highlighted, int row, const ConditionDraft& draft)
{
    // A save is allowed only for one highlighted, in-range row, or else for the orphan case
    // described below.
    const bool picked = highlighted == 1 && row >= 0 && row < m_model.rowCount();
    // None highlighted because the condition shown left the list under the window: the clerk's
    // draft is kept as a new condition rather than refused.
    const bool orphan = !picked && highlighted == 0 && m_shown && m_shown->gone;
    if (!picked && !orphan)
        return u"条件表内未选中一行条件。"_s;
    const QString name = draft.name.trimmed();
    if (name.isEmpty())
        return kNoName;
    if (const QString refusal = ConditionTextFile::nameRefusal(name); !refusal.isEmpty())
        return refusal;
    if (const QString refusal = ConditionCheck::incompleteMessage(draft, Mode::BeforeAdd); !refusal.isEmpty())
        return refusal;
    if (const QString stale = staleRange(draft); !stale.isEmpty())
        return stale;
    // The orphan keeps the shown row's old name for the message, since that row no longer exists.
    if (orphan)
        return saveAsNew(m_shown->name, draft);
    const StoredCondition& target = m_model.rows().at(row);
    const qint64 rowId = target.rowId;
    // The row being saved is excluded, so keeping its own name is allowed.
    const Result<bool> taken = m_storage.nameTaken(name, rowId);
    if (!taken)
        return taken.error();
    if (*taken)
        return kSameName;
    const Result<bool> stored = m_storage.update(rowId, draft, m_week);
    if (!stored)
        return u"条件未能保存："_s + stored.error();
    // No row was changed: the highlighted row was deleted between the load and the write, so the
    // draft is kept as a new condition.
    if (!*stored)
        return saveAsNew(Helpers::valueText(target.name), draft);
    return reload();
}

QString ConditionEditor::saveAsNew(const QString& gone, const ConditionDraft& draft)
{
    const QString name = draft.name.trimmed();
    const QString lost = u"条件表内已没有条件“"_s + gone + u"”（已被删除或清空）"_s;
    const Result<bool> taken = m_storage.nameTaken(name);
    if (!taken)
        return lost + u"，上方的条件没有保存："_s + taken.error();
    if (*taken)
        return lost + u"，上方的条件没有保存："_s + kSameName;
    const Result<qint64> added = m_storage.insert(draft, m_week);
    if (!added)
        return lost + u"，上方的条件没有保存："_s + added.error();
    // m_shown now points at the inserted row, so a later save updates it instead of inserting
    // another copy.
    m_shown = Shown{*added, name, false};
    const QString said = lost + u"，已将上方的条件作为新条件“"_s + name + u"”保存。"_s;
    const QString failure = reload();
    // A reload failure is appended after the saved message rather than replacing it.
    return failure.isEmpty() ? said : said + u'\n' + failure;
}

QString ConditionEditor::removeQuestion(int rows)
{
    return u"确认要删除所选的 "_s + u" "_s + QString::number(rows) + u" 行吗?"_s;
}

QString ConditionEditor::removeTitle()
{
    return u"列表编辑"_s;
}

QString ConditionEditor::remove(const QVector<int>& rows)
{
    if (rows.isEmpty())
        return {};
    QVector<qint64> ids;
    // Rows out of range are skipped without a message; storage deletes the rest in one
    // transaction.
    for (int row : rows)
        if (row >= 0 && row < m_model.rowCount())
            ids << m_model.rows().at(row).rowId;
    if (Status s = m_storage.remove(ids); !s)
        return u"条件未能删除："_s + s.error();
    return reload();
}

QString ConditionEditor::exportText()
{
    // The file name is appended directly to AppFolder, without adding a separator.
    const QString path = m_state.AppFolder + QString::fromUtf8(ConditionTextFile::FileName);
    const Result<QString> done = ConditionTextFile::exportTo(m_storage, path);
    return done ? *done : done.error();
}

QString ConditionEditor::importFilter()
{
    return TextFile::DialogFilter;
}

ConditionEditor::TextImportReply ConditionEditor::importText(const QString& path)
{
    if (path.isEmpty())
        return {{u"未指定文件名！"_s}, {}, {}};
    const Result<ConditionTextFile::ImportReport> report = ConditionTextFile::importFrom(m_storage, path);
    if (!report)
        return {{report.error()}, {}, {}};
    // A file with faulty lines is refused as a whole: nothing is reloaded, and only the heading
    // and the faulty lines come back.
    if (!report->faults.isEmpty())
        return {{}, ConditionTextFile::faultHeading(int(report->faults.size())), report->faults};
    QStringList messages = ConditionTextFile::importMessages(*report);
    if (const QString failure = reload(); !failure.isEmpty())
        messages << failure;
    return {messages, {}, {}};
}

int ConditionEditor::stepRow(int current, int count, int delta)
{
    // Only the sign of delta matters. With count 3: from -1 going back it stays -1, from 2 going
    // forward it becomes 3, and from 3 going forward it stays 3.
    if (count <= 0)
        return current;
    if (delta < 0)
        return current >= 0 ? current - 1 : current;
    return current < count ? current + 1 : current;
}
