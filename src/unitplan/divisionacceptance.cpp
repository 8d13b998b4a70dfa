/*
 * Turns an accepted class division into new units of the plan and marks each waiting student's
 * reply as admitted or not. refusal checks the division rows against each other and against the
 * plan before anything is built; read gathers the three inputs; build matches students to rows by
 * choice in 班号 order and prepares the unit fields and reply changes in memory. The question and
 * message functions describe that result to the clerk, and apply writes it in one transaction,
 * announcing only the tables it changed.
 */
#include "unitplan/divisionacceptance.h"

#include "choicetables/homeclasses.h"
#include "choicetables/planlayout.h"
#include "choicetables/unitnames.h"
#include "core/helpers.h"
#include "platform/tables.h"
#include "unitplan/planediting.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;
using DivisionRowText::blank;
using DivisionRowText::regularClass;
using DivisionRowText::trimmed;

namespace DivisionAcceptance {

namespace {

bool regular(const DivisionRow& row)
{
    // A row is regular when its trimmed 班号 equals the regular-class mark; such a row stays a whole
    // class and never becomes a unit.
    return trimmed(row.classCode) == regularClass();
}

// A row that becomes a unit: not a whole regular class, and given its moving subject.
bool placed(const DivisionRow& row)
{
    return !regular(row) && !blank(row.moving);
}

// An empty text stored as a text: the driver binds a null QString as no value.
QString stored(const QString& text)
{
    return text.isNull() ? u""_s : text;
}

QString classOf(const DivisionRow& row)
{
    // The home class is named from the row's trimmed 年级 and 班别; refusal compares it with the
    // plan's class names and build gives it to admitted replies.
    return UnitNames::homeClass(trimmed(row.grade), trimmed(row.section));
}

// The rows by 班号 in the grid's order; rows of one 班号 keep their order.
QVector<const DivisionRow*> byClassCode(const DivisionRows& rows)
{
    // The pointers point into `rows`, so the list stays valid only while those rows live
    // unchanged.
    QVector<const DivisionRow*> out;
    for (const DivisionRow& row : rows)
        out << &row;
    std::stable_sort(out.begin(), out.end(), [](const DivisionRow* a, const DivisionRow* b) {
        return DivisionRowText::orderedBefore(trimmed(a->classCode), trimmed(b->classCode));
    });
    return out;
}

QSet<QString> planClasses(const QVector<PlanUnit>& plan)
{
    QSet<QString> out;
    for (const PlanUnit& unit : plan)
        if (const QString name = unit.className(); !name.isEmpty())
            out.insert(name);
    return out;
}

std::optional<QString> rowRefusal(const DivisionRow& row)
{
    // The checks run in this order and only the first failure is reported; a regular row needs
    // nothing but its 班号.
    if (blank(row.classCode))
        return u"班号  栏内容不能为空！若是非走班单元则每行须给出一个与众不同的班号！"_s;
    if (regular(row))
        return std::nullopt;
    if (blank(row.moving))
        return u"走一  栏内容不能为空！ 若是无走班的单元请在相应栏内写明“无”。"_s;
    if (blank(row.grade) || blank(row.section))
        return u"年级和班别栏内容不能为空！每行须给出一个与众不同的年级班别组合！"_s;
    if (!row.count)
        return u"人数  栏内容不能为空！每个分班行须写明它录取的学生人数。"_s;
    return std::nullopt;
}

QVariantMap unitFields(const DivisionRow& row, const QString& list, int count, bool sixElectives)
{
    const QString moving = stored(trimmed(row.moving));
    const QString fixedTwo = stored(trimmed(row.fixedTwo));
    // Example: moving "生走" with fixed pair "/物理/化学/" gives "/物理/化学/生走/"; moving "无" gives "无走"
    // followed by the trimmed choice.
    const QString description =
        moving == u"无"_s ? QString(u"无走"_s + row.choice.trimmed()) : QString(fixedTwo + moving.left(1) + u"走/"_s);
    QVariantMap fields;
    fields.insert(PlanLayout::field(PlanLayout::Grade), trimmed(row.grade));
    fields.insert(PlanLayout::field(PlanLayout::Section), trimmed(row.section));
    fields.insert(PlanLayout::field(PlanLayout::Description), description);
    fields.insert(PlanLayout::field(PlanLayout::FixedTwo), fixedTwo);
    fields.insert(PlanLayout::field(PlanLayout::Moving), moving);
    // The unit name is the moving label followed by the 班别.
    fields.insert(PlanLayout::field(PlanLayout::UnitName), QString(moving + trimmed(row.section)));
    fields.insert(PlanLayout::field(PlanLayout::Place), stored(trimmed(row.room)));
    fields.insert(PlanLayout::field(PlanLayout::Count), count);
    fields.insert(PlanLayout::field(PlanLayout::StudentList), list);
    // The subjects the unit does not study at the chosen level are its academic-test courses; a
    // class without a moving subject attends them in its own room.
    const int subjects = sixElectives ? PlanLayout::AcademicSubjects - 1 : PlanLayout::AcademicSubjects;
    // The six-elective form leaves out the last academic subject. A subject whose initial follows
    // a slash in the description is skipped and gets no academic-test count.
    for (int s = 0; s < subjects; ++s) {
        if (description.contains(u'/' + PlanLayout::initials().at(s)))
            continue;
        fields.insert(PlanLayout::academicCountField(s), count);
        if (moving.contains(u"无"_s))
            fields.insert(PlanLayout::academicPlaceField(s), classOf(row));
    }
    return fields;
}

} // namespace

std::optional<QString> refusal(const DivisionRows& rows, const QVector<PlanUnit>& plan)
{
    // Row checks come first, in grid order, so a missing field is reported before any clash with
    // the plan.
    for (const DivisionRow& row : rows)
        if (std::optional<QString> why = rowRefusal(row))
            return why;
    const QSet<QString> inPlan = planClasses(plan);
    // A placed row whose home class already stands in the plan is refused, so accepting the same
    // division again does not add that class twice.
    for (const DivisionRow& row : rows)
        if (placed(row) && inPlan.contains(classOf(row)))
            return u"窗口【输入--走班单元教学计划】表内当前已存在重复的 该年级班别："_s + classOf(row)
                + u" 如果是已经进行过【接受分班并录取学生名单】操作，则不须重复操作；如果需要重新操作，则先把【输入--走班单元教学计划】窗内相关表格内容清除后再操作。"_s;
    const QVector<const DivisionRow*> sorted = byClassCode(rows);
    // After sorting, rows of one 班号 are adjacent; each row is compared with the first row of its
    // run, starting at index 1 since the first row has nothing before it. Example: two non-regular
    // rows of 班号 5 with different 年级 and 班别 are refused.
    for (int i = 1; i < sorted.size(); ++i) {
        const QString code = trimmed(sorted[i]->classCode);
        int first = i;
        while (first > 0 && trimmed(sorted[first - 1]->classCode) == code)
            --first;
        if (first < i && !regular(*sorted[i]) && classOf(*sorted[i]) != classOf(*sorted[first]))
            return code + u" 班号对应的年级班别不唯一！"_s;
    }
    return std::nullopt;
}

QVector<const NewUnit*> Changes::shortUnits() const
{
    QVector<const NewUnit*> out;
    // A unit is short when fewer students were found than its row's 人数.
    for (const NewUnit& unit : units)
        if (unit.students.size() < unit.planned)
            out << &unit;
    return out;
}

Changes build(const DivisionRows& rows, const QVector<ReplyRecord>& replies, const QVector<PlanUnit>& plan,
              bool sixElectives)
{
    // Students of a class of the plan are in a unit already; the others wait, by their choice.
    const QSet<QString> inPlan = planClasses(plan);
    // `waiting` lists reply indices per trimmed choice in reply order; `free` marks the replies
    // not yet in a class of the plan, the only ones build may change.
    QHash<QString, QVector<int>> waiting;
    QVector<bool> free(replies.size(), false);
    for (int i = 0; i < replies.size(); ++i) {
        if (inPlan.contains(replies[i].homeClass.trimmed()))
            continue;
        free[i] = true;
        waiting[replies[i].choice.trimmed()] << i;
    }
    // `taken` counts per choice how many waiting students earlier units already took, so rows
    // sharing a choice draw successive students and none is admitted twice.
    QHash<QString, int> taken;
    QVector<int> unitOf(replies.size(), -1);

    Changes out;
    for (const DivisionRow* row : byClassCode(rows)) {
        if (!placed(*row))
            continue;
        const QVector<int> candidates = waiting.value(row->choice.trimmed());
        int& next = taken[row->choice.trimmed()];
        NewUnit unit;
        // A negative 人数 plans no students.
        unit.planned = std::max(0, row->count.value_or(0));
        QStringList names;
        // Example: five waiting students of one choice and two rows of it with 人数 3 each: the
        // first row in 班号 order takes students 1 to 3, the second takes 4 and 5 and then counts as
        // short.
        while (next < candidates.size() && unit.students.size() < unit.planned) {
            const int i = candidates[next++];
            unit.students << replies[i].id;
            // `unitOf` holds the index the unit will have once appended, for the reply changes
            // below.
            unitOf[i] = out.units.size();
            names << replies[i].name;
        }
        // The unit's count and name list use the students actually admitted, not the planned 人数.
        const int count = static_cast<int>(unit.students.size());
        unit.fields = unitFields(*row, Helpers::slashList(names), count, sixElectives);
        unit.className = classOf(*row);
        unit.classCode = trimmed(row->classCode);
        unit.unitName = unit.fields.value(PlanLayout::field(PlanLayout::UnitName)).toString();
        out.units << unit;
    }
    for (int i = 0; i < replies.size(); ++i) {
        if (!free[i])
            continue;
        // Admitted students get "Y" with their unit's home class and fixed pair; waiting students
        // left out get "N".
        ReplyChange change{replies[i].id, unitOf[i] < 0 ? u"N"_s : u"Y"_s, std::nullopt, std::nullopt};
        if (unitOf[i] >= 0) {
            const QVariantMap& fields = out.units[unitOf[i]].fields;
            change.homeClass = out.units[unitOf[i]].className;
            change.fixedTwo = stored(fields.value(PlanLayout::field(PlanLayout::FixedTwo)).toString());
        } else if (replies[i].mark == change.mark) {
            continue;
        }
        out.replies << change;
    }
    return out;
}

QString otherPathQuestion(const QVector<ReplyPlacement>& students)
{
    static const QStringList fields{u"物理班"_s, u"化学班"_s, u"生物班"_s, u"历史班"_s,
                                    u"地理班"_s, u"政治班"_s, u"信息班"_s};
    // Only students with at least one filled subject class are counted, and the first of them
    // becomes the example; an empty text means there is nothing to ask.
    int placed = 0;
    QString example;
    for (const ReplyPlacement& s : students) {
        QStringList filled;
        for (int i = 0; i < int(s.classes.size()); ++i)
            if (!s.classes[i].trimmed().isEmpty())
                filled << fields[i] + u' ' + s.classes[i].trimmed();
        if (filled.isEmpty())
            continue;
        if (++placed == 1)
            example = s.name + u"（导师班 "_s + s.homeClass.trimmed() + u"，"_s + filled.join(u"，"_s) + u"）"_s;
    }
    if (placed == 0)
        return {};
    return u"选课回信中已有 "_s + QString::number(placed)
        + u" 名学生按“选三”走班规划排定了物理班…信息班，如 "_s + example
        + u"。接受本次固二走一分班将改写导师班和固二，但这些学科班仍会留着，两种走班方式混在一起，课表将与学生对不上。"
          u"仍要接受分班吗？"_s;
}

QString gradesQuestion(const Changes& changes, const QVector<ReplyRecord>& replies)
{
    QHash<qint64, const ReplyRecord*> byId;
    for (const ReplyRecord& r : replies)
        byId.insert(r.id, &r);
    // By 班号 in the units' order: its class, and each grade with its count and first student.
    struct Grade {
        QString name;
        int students = 0;
        QString example;
    };
    struct Code {
        QString code;
        QString className;
        QVector<Grade> grades;
    };
    QVector<Code> codes;
    // Units sharing a 班号 merge into one entry, in the order their first unit appears; grades are
    // listed in the order first met, each keeping its first student as the example.
    for (const NewUnit& unit : changes.units) {
        auto code = std::find_if(codes.begin(), codes.end(), [&](const Code& c) { return c.code == unit.classCode; });
        if (code == codes.end()) {
            codes.append({unit.classCode, unit.className, {}});
            code = codes.end() - 1;
        }
        for (const qint64 id : unit.students) {
            const ReplyRecord* r = byId.value(id);
            // A student whose id is not among the replies, or whose class yields no grade, is left
            // out of the counts.
            const QString grade = r ? HomeClasses::gradeOf(r->rollClass) : QString();
            if (grade.isEmpty())
                continue;
            auto g = std::find_if(code->grades.begin(), code->grades.end(), [&](const Grade& x) { return x.name == grade; });
            if (g == code->grades.end()) {
                code->grades.append({grade, 0, r->name.trimmed() + u"，班级 "_s + r->rollClass.trimmed()});
                g = code->grades.end() - 1;
            }
            ++g->students;
        }
    }
    QStringList lines;
    for (const Code& c : std::as_const(codes)) {
        // Only a 班号 holding students of two or more grades makes a line; with no such line nothing
        // is asked.
        if (c.grades.size() < 2)
            continue;
        QStringList parts;
        for (const Grade& g : c.grades)
            parts << g.name + u' ' + QString::number(g.students) + u" 名（如 "_s + g.example + u"）"_s;
        lines << u"班号 "_s + c.code + u"（"_s + c.className + u"）："_s + parts.join(u"、"_s);
    }
    if (lines.isEmpty())
        return {};
    return u"以下班号录取的学生按选课回信中的班级属于不同的年级：\n"_s + lines.join(u'\n')
        + u"\n选课回信应只含正在选课的一个年级的学生：不同年级的学生分进同一个班，其中一个年级的学生将得到另一年级的课表。"
          u"仍要接受分班吗？（选“否”则不作任何改动，可先在选课回信中删去另一年级的学生再分班）"_s;
}

QString electivesQuestion()
{
    return u"本系统选课制式是6选3 还是7选3，是6选3吗？"_s;
}

QString doneMessage()
{
    return u"已完成单元计划表内容的自动填写操作！（其余内容须手工填写操作）"_s;
}

QString shortUnitsMessage(const Changes& changes)
{
    const QVector<const NewUnit*> units = changes.shortUnits();
    // With no short unit the text is empty, meaning nothing to show.
    if (units.isEmpty())
        return {};
    QString out = u"以下单元找到的学生少于分班行的人数，学生数已按实际录取的人数填写："_s;
    for (const NewUnit* unit : units)
        out += u'\n' + unit->className + u' ' + unit->unitName + u"：人数"_s + PlanEditing::numberText(unit->planned)
            + u"，录取"_s + PlanEditing::numberText(unit->students.size());
    return out;
}

Result<Inputs> read(const Database& db)
{
    // Each read failure returns that read's error; the inputs come back only when all three reads
    // succeed.
    Result<DivisionRows> rows = DivisionRowStore::read(db);
    if (!rows)
        return Result<Inputs>::failure(rows.error());
    // 导师班 read as every other step reads it: a bare 班别 stored by an earlier import, or a 班号
    // of 选课分班, names a class of the plan as much as its full name.
    Result<QVector<ReplyRecord>> replies = HomeClasses::records(db);
    if (!replies)
        return Result<Inputs>::failure(replies.error());
    Result<QVector<PlanUnit>> plan = UnitPlanStorage(db).units();
    if (!plan)
        return Result<Inputs>::failure(plan.error());
    return Inputs{std::move(*rows), std::move(*replies), std::move(*plan)};
}

Status apply(const Database& db, ChangeNotifier* notifier, const void* origin, const Changes& changes)
{
    Transaction t(db.connection());
    if (Status s = t.started(u"无法接受分班：数据库不能写入。"_s); !s)
        return s;
    const UnitPlanStorage plan(db);
    // Units are appended before the replies are marked, and the first failing write returns its
    // error before the commit is reached.
    for (const NewUnit& unit : changes.units)
        if (const Result<qint64> id = plan.appendUnit(unit.fields); !id)
            return Status::failure(id.error());
    const ReplyStorage replies(db);
    for (const ReplyChange& r : changes.replies) {
        // A change with a home class writes the enrolment together with its fixed pair, or an
        // empty pair when none was set; any other change writes only the mark.
        const Status s = r.homeClass ? replies.writeEnrolment(r.id, r.mark, *r.homeClass, r.fixedTwo.value_or(QString()))
                                     : replies.writeMark(r.id, r.mark);
        if (!s)
            return s;
    }
    if (Status s = t.commit(u"分班没有接受：无法保存。"_s); !s)
        return s;
    // Only tables that received changes are announced; with no units and no reply changes the set
    // stays empty.
    QSet<QString> written;
    if (!changes.units.isEmpty())
        written << Tables::UnitPlan;
    if (!changes.replies.isEmpty())
        written << Tables::Replies;
    UnitPlanStorage::announce(notifier, written, origin);
    return {};
}

} // namespace DivisionAcceptance
