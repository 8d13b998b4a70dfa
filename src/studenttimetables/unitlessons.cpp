/*
 * Reads the 分层计划 rows into TimetableUnit records, checks them against the class list, and turns
 * one unit together with the stored class timetables into its week of lessons. timetableUnits
 * numbers the rows in stored order (gridRow), stable-sorts them by home class and numbers them
 * again (planRow), so labels keep pointing at the plan's grid. planRefusal gives the text of the
 * first check that fails. unitLessons first makes sure every class it will read has every period,
 * then fills each slot from the home class, the moving course's place, the academic-test places
 * and self-study. Slots wanted by several lessons are recorded as clashes and get a "冲突:" cell.
 */
#include "studenttimetables/unitlessons.h"

#include "choicetables/planlayout.h"
#include "choicetables/unitnames.h"
#include "core/classorder.h"
#include "core/helpers.h"
#include "export/storedtimetables.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// "无" is the stored value meaning no moving course; it is also what movingCourse returns for
// anything that is not a moving course.
const QString kNone = u"无"_s;
// clashCell and clashLessons share this prefix so that a clash cell can be read back into its
// lessons.
const QString kClashMark = u"冲突:"_s;

// A field that is null or only blanks holds no value.
bool holdsValue(const QString& text)
{
    return !text.trimmed().isEmpty();
}

QString fieldText(const RowSet& plan, const QVariantList& row, const QString& name)
{
    // A field that is not in the plan gives empty text, which holdsValue reads as no value.
    const int index = plan.fieldIndex(name);
    return index < 0 ? QString() : Helpers::valueText(row.value(index));
}

bool listsClass(const QString& classList, const QString& name)
{
    // Names are matched whole between slashes: for 高二1, "/高二12/" gives no match. A name at the
    // very start or end of the list is found only when the list also has a slash there.
    return classList.contains(u'/' + name + u'/');
}

// The course of the class in that period and day as stored; empty when it holds no value.
QString storedCourse(const StoredClassTimetables& timetables, const QString& className, int period, int day)
{
    const QVariantList* row = timetables.row(className, period);
    return row ? Helpers::valueText(StoredClassTimetables::courseField(*row, day)) : QString();
}

// The first period 1..P the class has no row for; 0 when it has them all.
int missingPeriod(const StoredClassTimetables& timetables, const QString& className, int periods)
{
    for (int p = 1; p <= periods; ++p)
        if (!timetables.row(className, p))
            return p;
    return 0;
}

QString missingRefusal(const TimetableUnit& unit, const QString& field, const QString& className, int period)
{
    return u"走班单元 "_s + unit.label() + u" 的"_s + field + u"“"_s + className + u"”在班级课表内没有第"_s
        + QString::number(period) + u"节的课表，请先排好并保存该班的课表，或改正该单元的"_s + field + u"。"_s;
}

} // namespace

QString TimetableUnit::movingCourse() const
{
    // Example: 走一 "走物" is returned as it is, while "物理" or "无" gives "无"; the text is compared
    // untrimmed.
    return movingField != kNone && movingField.contains(u'走') ? movingField : kNone;
}

QStringList TimetableUnit::names() const
{
    return UnitMembership::listedNames(list);
}

QStringList TimetableUnit::fixedSubjects() const
{
    const QString text = fixedTwo.trimmed();
    QStringList out;
    // Slash form: "/物理/化学/" gives 物理 and 化学; the empty pieces at the ends are dropped.
    if (text.contains(u'/')) {
        for (const QString& piece : text.split(u'/'))
            if (holdsValue(piece))
                out << piece.trimmed();
        return out;
    }
    const QString& initials = PlanLayout::initials();
    // Blank 固二 trims to empty text, and all_of over an empty range is true, so it gives no
    // subjects at all rather than one empty name.
    if (std::all_of(text.cbegin(), text.cend(), [&initials](QChar c) { return initials.contains(c); })) {
        for (const QChar c : text)
            out << Helpers::electiveSubjects().value(static_cast<int>(initials.indexOf(c)) + 1);
        return out;
    }
    return {text};
}

QString TimetableUnit::label() const
{
    return UnitNames::withClass(homeClass, unitName, gridRow);
}

QVector<TimetableUnit> timetableUnits(const RowSet& plan)
{
    QVector<TimetableUnit> out;
    out.reserve(plan.rows.size());
    for (const QVariantList& row : plan.rows) {
        const QString grade = fieldText(plan, row, PlanLayout::field(PlanLayout::Grade));
        const QString section = fieldText(plan, row, PlanLayout::field(PlanLayout::Section));
        TimetableUnit u;
        // gridRow is counted before the sort, so it stays the row's stored position that the
        // plan's grid shows.
        u.gridRow = static_cast<int>(out.size()) + 1;
        // Without a 编号 field the key stays 0.
        if (const int key = plan.fieldIndex(PlanLayout::field(PlanLayout::Key)); key >= 0)
            u.key = row.value(key).toLongLong();
        // gradeMissing is judged on the raw grade and section, before UnitNames builds the home
        // class from them.
        u.gradeMissing = !holdsValue(grade) || !holdsValue(section);
        u.homeClass = UnitNames::homeClass(grade, section);
        u.unitName = fieldText(plan, row, PlanLayout::field(PlanLayout::UnitName)).trimmed();
        u.movingField = fieldText(plan, row, PlanLayout::field(PlanLayout::Moving));
        u.fixedTwo = fieldText(plan, row, PlanLayout::field(PlanLayout::FixedTwo));
        // The untrimmed 上课地点 is kept because planRefusal matches that stored text against the
        // class list, so stray blanks make a place invalid there.
        u.placeStored = fieldText(plan, row, PlanLayout::field(PlanLayout::Place));
        u.place = u.placeStored.trimmed();
        u.list = fieldText(plan, row, PlanLayout::field(PlanLayout::StudentList));
        u.selfStudy = fieldText(plan, row, PlanLayout::field(PlanLayout::SelfStudy));
        // One place and one count per academic subject in PlanLayout order; applyingPlaces and
        // notTaken both rely on index s meaning the same subject in both lists.
        for (int s = 0; s < PlanLayout::AcademicSubjects; ++s) {
            u.academicPlaces << fieldText(plan, row, PlanLayout::academicPlaceField(s));
            u.academicCounts << fieldText(plan, row, PlanLayout::academicCountField(s));
        }
        out << u;
    }
    // A stable sort keeps a class's units in their stored order.
    std::stable_sort(out.begin(), out.end(), [](const TimetableUnit& a, const TimetableUnit& b) {
        return ClassOrder::less(a.homeClass, b.homeClass);
    });
    for (int i = 0; i < out.size(); ++i)
        out[i].planRow = i + 1;
    return out;
}

QString emptyListAdvice()
{
    return u"请在【固二走一】教学单元计划表中该单元所在行的“学生名单”格内填入本单元全体学生的姓名，姓名间用/分隔"
           u"（也可从EXCEL等编排表中复制成列的姓名，粘贴到该格内）。"_s;
}

QString planStepsAdvice()
{
    return u"（走班单元计划在主窗口菜单“输入 › 【固二走一】教学单元计划表”中制订：点“分班工具”中的“启动分班”，"
           u"分好班后在“分班过程”框中点“接受分班并录取学生名单”；在别处分好的班可用该窗口的菜单“外部分班强制导入”导入。）"_s;
}

QString exportEntryAdvice()
{
    return u"（学生课表由主窗口菜单“输出 › 学生课表 › 固二走一课表”输出。）"_s;
}

QString planRefusal(const QVector<TimetableUnit>& units, const QString& classList)
{
    // Every row that fails the same check, as the grid shows it, so the clerk mends them at once.
    const auto rows = [&units](const auto& fails) {
        QStringList out;
        for (const TimetableUnit& u : units)
            if (fails(u))
                out << u.label();
        return out.join(u"、"_s);
    };
    // A 走一 that holds no value compares as neither "无" nor anything else.
    const auto hasMovingCourse = [](const TimetableUnit& u) {
        return holdsValue(u.movingField) && u.movingField != kNone;
    };
    const auto gradeMissing = [](const TimetableUnit& u) { return u.gradeMissing; };
    const auto listEmpty = [](const TimetableUnit& u) { return !holdsValue(u.list); };
    const auto placeEmpty = [&](const TimetableUnit& u) { return hasMovingCourse(u) && !holdsValue(u.placeStored); };
    // Each unit is taken through the checks in turn and the first failure ends the search.
    // Example: if unit 1 has an empty list and unit 3 has no grade, the empty-list message is the
    // one given, and it names every unit whose list is empty.
    for (const TimetableUnit& u : units) {
        if (gradeMissing(u))
            return u"走班走班单元计划表内的分班的年级 班别不能为空！年级或班别为空的行："_s + rows(gradeMissing) + u"。"_s;
        if (!listsClass(classList, u.homeClass))
            return u"在系统当前开班设课分工表的年级 班别 两列内 未发现这个名："_s + u.homeClass
                + u"  ,需要先在系统开班设课分工表内输入所有的走班班名！"_s;
        if (listEmpty(u))
            return u"【固二走一】分层走班单元教学计划表内的学生名单不能为空！学生名单为空的走班单元："_s + rows(listEmpty)
                + u"。"_s + emptyListAdvice();
        if (placeEmpty(u))
            return u"走班单元计划表内的上课地点不能为空！必须用用有效的年级名+班别名填写。上课地点为空的走班单元："_s
                + rows(placeEmpty) + u"。"_s;
        // Only a unit with a moving course must name a valid place; its stored place text is
        // matched whole against the class list.
        if (hasMovingCourse(u) && !listsClass(classList, u.placeStored))
            return u"走班单元计划表内的上课地点必须是在教学分工表内有效的年级名+班别名组成。走班单元 "_s + u.label()
                + u" 所填写的"_s + u.placeStored + u" 暂属无效。"_s;
    }
    return {};
}

namespace {

// The classes a unit reads besides its home class, checked before anything is built.
struct AcademicPlace {
    QString field;    // 业物地点 …
    QString prefix;   // 业物 …
    QString place;    // the class, as the unit's kind reads it
};

QVector<AcademicPlace> applyingPlaces(const TimetableUnit& unit)
{
    QVector<AcademicPlace> out;
    for (int s = 0; s < PlanLayout::AcademicSubjects; ++s) {
        const QString stored = unit.academicPlaces.value(s);
        // A blank place, or one equal to the home class, adds no class to read, so those lessons
        // come only from the home class.
        if (!holdsValue(stored) || stored == unit.homeClass)
            continue;
        const QString field = PlanLayout::academicPlaceField(s);
        // The prefix is the field name's first two characters, which lessonsmatch by substring. A
        // moving unit keeps the place untrimmed; other units trim it.
        out << AcademicPlace{field, field.left(2), unit.moving() ? stored : stored.trimmed()};
    }
    return out;
}

// The home class's academic-test lesson of a subject whose test the unit does not take: its
// 业X人数 holds no number above 0 (a unit studying the subject takes no test of it).
bool notTaken(const TimetableUnit& unit, const QString& course)
{
    // Only courses beginning with 业 are academic-test lessons that can be dropped.
    if (!course.startsWith(u'业'))
        return false;
    for (int s = 0; s < PlanLayout::AcademicSubjects; ++s)
        if (course.contains(PlanLayout::academicPlaceField(s).left(2)))
            return !(Helpers::leadingNumber(unit.academicCounts.value(s)) > 0);
    return false;
}

} // namespace

QString clashCell(const QStringList& lessons)
{
    return kClashMark + lessons.join(u'+');
}

QStringList clashLessons(const QString& cell)
{
    // A cell without the prefix gives an empty list; empty pieces between "+" signs are skipped.
    return cell.startsWith(kClashMark) ? cell.mid(kClashMark.size()).split(u'+', Qt::SkipEmptyParts) : QStringList();
}

Result<LessonGrid> unitLessons(const TimetableUnit& unit, const StoredClassTimetables& timetables, int days,
                               int periods)
{
    using Out = Result<LessonGrid>;
    // The home class is checked for missing periods only when it has rows; the academic places and
    // the self-study class are checked in either case, before the empty grid is returned.
    const bool homeRows = timetables.hasRows(unit.homeClass);
    if (homeRows)
        if (const int p = missingPeriod(timetables, unit.homeClass, periods))
            return Out::failure(missingRefusal(unit, u"导师班"_s, unit.homeClass, p));
    const QVector<AcademicPlace> places = applyingPlaces(unit);
    for (const AcademicPlace& a : places)
        if (const int p = missingPeriod(timetables, a.place, periods))
            return Out::failure(missingRefusal(unit, a.field, a.place, p));
    const bool selfStudy = holdsValue(unit.selfStudy);
    QString studyClass, studySubject, studyPlace;
    if (selfStudy) {
        const QStringList parts = unit.selfStudy.split(u'/');
        // Example: "高二1/业历/高二12" gives study class 高二1, subject 业历 and place 高二12. The subject
        // must only be non-empty and is kept untrimmed, since it is searched for as a substring.
        if (parts.size() != 3 || !holdsValue(parts[0]) || parts[1].isEmpty() || !holdsValue(parts[2]))
            return Out::failure(u"走班单元 "_s + unit.label() + u" 的自习配置“"_s + unit.selfStudy
                                + u"”应写作“对应班/科目名/上课地点班”，例如“高二1/业历/高二12”。"_s);
        studyClass = parts[0].trimmed();
        studySubject = parts[1];
        studyPlace = parts[2];
        if (const int p = missingPeriod(timetables, studyClass, periods))
            return Out::failure(missingRefusal(unit, u"自习配置"_s, studyClass, p));
    }

    LessonGrid grid;
    grid.periods = periods;
    grid.days = days;
    if (!homeRows) {
        // A home class with no rows gets periods × days empty cells and no clashes.
        grid.cells = QStringList(periods * days);
        return grid;
    }
    // w is "无" when the unit has no moving course.
    const QString w = unit.movingCourse();
    const bool moving = unit.moving();
    grid.cells.reserve(periods * days);
    for (int p = 1; p <= periods; ++p) {
        for (int d = 1; d <= days; ++d) {
            const QString h = storedCourse(timetables, unit.homeClass, p, d);
            const QString t = h.trimmed();
            // Every place that wants the unit's students in this slot; the last one is the
            // lesson shown, two or more mean the students are needed in two places at once.
            QStringList wanted;
            // Another unit's moving course is no lesson of this unit, whichever kind it is; nor
            // is the home class's academic-test course that this unit takes in another class or
            // does not take at all.
            const bool takenElsewhere =
                std::any_of(places.cbegin(), places.cend(), [&t](const AcademicPlace& a) { return t.contains(a.prefix); })
                || notTaken(unit, t);
            QString homeCell;
            // Any moving course of the home class counts only for a unit that stays at home and
            // only when it is exactly that unit's own course; a moving unit takes its course from
            // its place instead.
            if (t.contains(u'走'))
                homeCell = (!moving && t == w) ? w : QString();
            else if ((!moving || !t.contains(w)) && !takenElsewhere)
                homeCell = h;
            if (holdsValue(homeCell))
                wanted << homeCell;
            // The place's stored course must equal w exactly, untrimmed; the lesson is shown as
            // course.place, for example "走物.高二12".
            if (moving && storedCourse(timetables, unit.place, p, d) == w)
                wanted << w + u'.' + unit.place;
            for (const AcademicPlace& a : places) {
                const QString c = storedCourse(timetables, a.place, p, d);
                // Academic courses are matched by prefix after trimming, but the cell keeps the
                // stored text.
                if (c.trimmed().contains(a.prefix))
                    wanted << c + u'.' + a.place;
            }
            if (wanted.size() > 1)
                grid.clashes << LessonGrid::Clash{p, d, wanted};
            // Example: home "语文" and "走物.高二12" in one slot give "冲突:语文+走物.高二12". With no wanted
            // lesson the raw home cell stands, which may be blanks or empty.
            QString cell = wanted.size() > 1 ? clashCell(wanted) : wanted.isEmpty() ? homeCell : wanted.last();
            // Self-study stands in for whatever the slot held.
            if (selfStudy && storedCourse(timetables, studyClass, p, d).trimmed().contains(studySubject))
                cell = u"自习."_s + studyPlace;
            grid.cells << cell;
        }
    }
    return grid;
}
