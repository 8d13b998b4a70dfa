/*
 * Supplies the moving-class hint panel. It builds the tooltip and class list from SharedState, and
 * it sums each subject's teacher preference coefficients from the reply table. It also computes
 * the panel positions used when the panel follows the pointer, is stepped, or is right-pressed,
 * always kept inside the window. preferredTeachers first checks the class; for one class it
 * gathers that class's students through the unit plan and UnitMembership, then sums each subject's
 * scores per teacher over those replies. The panel's caption carries whether it follows the
 * pointer: toggledCaption switches it, and followsPointer reads it back.
 */
#include "division/movinghints.h"

#include "choicetables/choicedivisionstorage.h"
#include "choicetables/homeclasses.h"
#include "choicetables/replystorage.h"
#include "choicetables/requirementstorage.h"
#include "choicetables/unitmembership.h"
#include "choicetables/unitplanstorage.h"
#include "core/helpers.h"
#include "core/sharedstate.h"
#include "division/displaylayout.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace MovingHints {

namespace {

// These two captions hold the panel's follow state; followsPointer tests only for 停止 in the text.
const QString kFollowCaption = u"走班设置提示(鼠标右击可移动)"_s;
const QString kStopCaption = u"走班设置提示(鼠标右击停止移动)"_s;

// The class's students: the rows of 选课回信 the lists of its units name, as UnitMembership
// reads them.
Result<QSet<qint64>> classStudents(const Database& db, const QString& className)
{
    using R = Result<QSet<qint64>>;
    const Result<QVector<PlanUnit>> plan = UnitPlanStorage(db).units();
    if (!plan)
        return R::failure(plan.error());
    const Result<QVector<ReplyRecord>> replies = HomeClasses::records(db);
    if (!replies)
        return R::failure(replies.error());
    const QVector<UnitMembership::Listing> units = UnitMembership::listings(*plan);
    const UnitMembership membership(units, *replies);
    // This collects the reply row ids of every student listed in any unit whose home class is this
    // class. A class with no units yields an empty set, which later filters out every reply.
    QSet<qint64> rows;
    for (int u = 0; u < units.size(); ++u)
        if (units[u].homeClass == className)
            for (const UnitMembership::Student& s : membership.listed(u))
                rows.insert(s.reply);
    return rows;
}

// One subject's coefficients in the order the teachers first appear in the replies.
QVector<PreferredTeacher> coefficients(const RowSet& replies, const Subject& subject,
                                       const std::optional<QSet<qint64>>& students)
{
    QVector<PreferredTeacher> out;
    const int idField = replies.fieldIndex(u"rowid"_s);
    const int teacherField = replies.fieldIndex(subject.teacherField);
    const int scoreField = replies.fieldIndex(subject.scoreField);
    // If the reply table lacks rowid, the teacher field or the score field, the subject gets no
    // teachers.
    if (idField < 0 || teacherField < 0 || scoreField < 0)
        return out;
    // Maps each teacher to its index in out, so first-appearance order is kept and later replies
    // add to the same entry. For example, replies A 3, B 2, A 1 give [A 4, B 2].
    QHash<QString, int> position;
    for (const QVariantList& reply : replies.rows) {
        const QString teacher = valueText(reply[teacherField]);
        if (teacher.isEmpty())
            continue;
        // With no student set (the whole school), every reply counts.
        if (students && !students->contains(reply[idField].toLongLong()))
            continue;
        auto found = position.constFind(teacher);
        if (found == position.constEnd()) {
            found = position.insert(teacher, static_cast<int>(out.size()));
            out.push_back({teacher, 0});
        }
        out[*found].coefficient += reply[scoreField].toDouble();
    }
    return out;
}

} // namespace

QString hintToolTip(const SharedState& state)
{
    if (state.UnopenedMovingCourses.isEmpty())
        return u"系统当前固二走一设定（鼠标右击可显示）走班可能尚未进行"_s;
    return u"系统当前固二走一设定（鼠标右击可显示）走班课不须设置到本表的有："_s + state.UnopenedMovingCourses;
}

Result<RowSet> unitPlan(const Database& db)
{
    return UnitPlanStorage(db).table();
}

Result<RowSet> choiceDivision(const Database& db)
{
    return ChoiceDivisionStorage(db).table();
}

Result<QStringList> courseRequirements(const Database& db)
{
    return RequirementStorage(db).courses();
}

QString wholeSchool()
{
    return u"全校"_s;
}

QStringList classChoices(const SharedState& state)
{
    QStringList out;
    // Index 0 is skipped and so are empty names; the list stops at MaxNamedClasses or at the end
    // of ClassNames, and 全校 always comes last.
    for (int i = 1; i <= SharedState::MaxNamedClasses && i < state.ClassNames.size(); ++i)
        if (!state.ClassNames[i].isEmpty())
            out << state.ClassNames[i];
    out << wholeSchool();
    return out;
}

const QVector<Subject>& subjects()
{
    static const QVector<Subject> list = [] {
        const QStringList teachers{u"语教"_s, u"数教"_s, u"英教"_s, u"物教"_s, u"化教"_s,
                                   u"生教"_s, u"历教"_s, u"地教"_s, u"政教"_s, u"信教"_s};
        const QStringList scores{u"语文分"_s, u"数学分"_s, u"英语分"_s, u"物理分"_s, u"化学分"_s,
                                 u"生物分"_s, u"历史分"_s, u"地理分"_s, u"政治分"_s, u"信息分"_s};
        QVector<Subject> out;
        // The third part is the teacher field followed by 心仪系数, for example 语教心仪系数.
        for (int k = 0; k < teachers.size(); ++k)
            out.push_back({teachers[k], scores[k], teachers[k] + u"心仪系数"_s});
        return out;
    }();
    return list;
}

Result<QVector<SubjectPreferences>> preferredTeachers(const Database& db, const SharedState& state,
                                                      const QString& classText)
{
    using R = Result<QVector<SubjectPreferences>>;
    const bool school = classText == wholeSchool();
    // An empty or unlisted class gives an empty result rather than an error.
    if (classText.isEmpty() || (!school && !classChoices(state).contains(classText)))
        return QVector<SubjectPreferences>();
    std::optional<QSet<qint64>> students;
    if (!school) {
        Result<QSet<qint64>> rows = classStudents(db, classText);
        if (!rows)
            return R::failure(rows.error());
        students = std::move(rows.value());
    }
    const Result<RowSet> replies = ReplyStorage(db).rowsWithIds();
    if (!replies)
        return R::failure(replies.error());
    QVector<SubjectPreferences> out;
    for (const Subject& subject : subjects()) {
        QVector<PreferredTeacher> teachers = coefficients(*replies, subject, students);
        // The whole school keeps first-appearance order. A single class is ordered by descending
        // coefficient, and the stable sort keeps ties in first-appearance order.
        if (!school)
            std::stable_sort(teachers.begin(), teachers.end(),
                             [](const PreferredTeacher& a, const PreferredTeacher& b) {
                                 return a.coefficient > b.coefficient;
                             });
        out.push_back({subject, teachers});
    }
    return out;
}

QString panelCaption()
{
    return kFollowCaption;
}

QString toggledCaption(const QString& caption)
{
    // Any caption other than the follow caption toggles to the follow caption.
    return caption == kFollowCaption ? kStopCaption : kFollowCaption;
}

bool followsPointer(const QString& caption)
{
    return caption.contains(u"停止"_s);
}

QPoint keptInside(const QPoint& corner, const QSize& panel, const QSize& window)
{
    QPoint out = corner;
    // The corner is first pulled back so the panel's right and bottom edges stay inside the
    // window. A coordinate still below zero becomes 20. For example, with a window 800 wide and a
    // panel 300 wide, x 600 becomes 500; a panel 900 wide gives −100, which becomes 20.
    out.setX(qMin(out.x(), window.width() - panel.width()));
    out.setY(qMin(out.y(), window.height() - panel.height()));
    if (out.x() < 0)
        out.setX(20);
    if (out.y() < 0)
        out.setY(20);
    return out;
}

QPoint followedPosition(const QRect& panel, const QPoint& pointer, const QSize& window)
{
    // The pointer position is added to the panel's current top-left corner before clamping.
    return keptInside(panel.topLeft() + pointer, panel.size(), window);
}

QPoint steppedPosition(const QRect& panel, Step step, const QSize& window)
{
    QPoint corner = panel.topLeft();
    switch (step) {
    case Step::Left: corner.rx() -= PanelStep; break;
    case Step::Right: corner.rx() += PanelStep; break;
    case Step::Down: corner.ry() += PanelStep; break;
    case Step::Up: corner.ry() -= PanelStep; break;
    }
    return keptInside(corner, panel.size(), window);
}

QPoint rightPressPosition(const QRect& panel, const QSize& window)
{
    // A right press shifts the panel right by RightPressStep, clamped the same way.
    return keptInside(panel.topLeft() + QPoint(RightPressStep, 0), panel.size(), window);
}

QVector<int> widenedColumns(const QVector<int>& widths)
{
    return DisplayLayout::changedWidths(widths, PanelColumnStep);
}

QVector<int> narrowedColumns(const QVector<int>& widths)
{
    // Narrowing applies DisplayLayout::changedWidths with the negated step that widening uses.
    return DisplayLayout::changedWidths(widths, -PanelColumnStep);
}

} // namespace MovingHints
