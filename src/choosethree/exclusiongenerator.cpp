/*
 * Turns the stored choose-three division and each student's subject classes into 走班互斥 rows, then
 * replaces that table with them. generate reads both tables, puts the students in the grid's order
 * and checks the subject names against 设课表. run then checks the class rows and, when sevenSubjects
 * is false, asks about head counts. It walks the students, with freeSeats' list feeding suggest's
 * advice, and only when every student has exactly three subject classes does it build rows through
 * pairs, nameClasses and PlanningLog::distinctRows. write stores them in one transaction; run
 * itself touches no table.
 */
#include "choosethree/exclusiongenerator.h"

#include "choicetables/unitnames.h"
#include "choosethree/planninglog.h"
#include "core/changenotifier.h"
#include "core/helpers.h"
#include "division/coursenamecheck.h"
#include "platform/tables.h"

#include <QHash>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ExclusionGenerator {

namespace {

const QString kNoClasses = u"没有分班。"_s;
const QString kBlankClassRow =
    u"班号 年级 班别 不能为空！请检查上一步分班操作后的分班表内 是否已将不同班号的行内 年级栏和班别栏进行了重命名（重命名须由手工完成，目的为了系统自动将分班添加到开班设课分工表,你所输入的年级班别要和设课分工表内容相匹配！）"_s;
const QString kRightList = u"当前剩余的多出课位参考走班规划依据框内最右列表。"_s;
const QString kGoOn = u"暂不停止继续操作吗？"_s;
const QString kAfterHandEntry =
    u"注意：手工输入后班号后，若出现异常错误提示，请关闭窗口后 重新打开本窗再次进行条件生成即可。(避免异常的方法是按建议做完输入后，直接关闭本窗口后再次运行本窗进行条件生成。)"_s;
const QString kNote =
    u"注：正确完成任课分工表的输入后才能在此生成正确的条件，生成正确的条件后才能开始排课操作！如果开设课程有新变动则须重新进行规划走班并生成条件！"_s;

// The subject of each subject class field, in field order (物理班 … 信息班).
QString subjectOf(int field) { return Helpers::electiveSubjects().at(field + 1); }

// run treats exactly three non-blank fields as a finished student; fewer or more are flagged.
int filledFields(const ReplyPlacement& s)
{
    int k = 0;
    for (const QString& c : s.classes)
        if (!c.trimmed().isEmpty())
            ++k;
    return k;
}

// The students of each home class (trimmed 导师班), so a class row counts only its own.
using StudentsByHome = QHash<QString, QVector<const ReplyPlacement*>>;

// Holds pointers into `students`, so the map is usable only while that vector is alive and
// unchanged; run keeps it only for the head-count questions.
StudentsByHome studentsByHome(const QVector<ReplyPlacement>& students)
{
    StudentsByHome out;
    for (const ReplyPlacement& s : students)
        out[s.homeClass.trimmed()] << &s;
    return out;
}

// A plain class (one combination) that offers three subjects: the head count of its own
// students who stay in it for all three, against its 人数.
QString headCountQuestion(const ChoiceDivisionRow& row, const StudentsByHome& byHome)
{
    // Only a plain class is asked about: its composition must contain its offered text and it must
    // have a count. A merged class, with a '+' in its composition, is skipped.
    if (row.composition.contains(u'+') || !row.composition.contains(row.offered) || !row.count)
        return {};
    const QStringList pieces = row.offered.split(u'/');
    // offered is read as a text like "/物理/化学/地理": the split gives an empty first piece, so pieces
    // 1 to 3 must all be filled, or no question is asked.
    if (pieces.size() < 4 || pieces[1].isEmpty() || pieces[2].isEmpty() || pieces[3].isEmpty())
        return {};
    QVector<int> fields;
    for (int p = 1; p <= 3; ++p) {
        // Each subject is looked up by its first two characters. Index 0 ends the check with no
        // question; otherwise index - 1 is the field in classes, as in freeSeats.
        const int index = Helpers::SubjectIndex(pieces[p].left(2));
        if (index == 0)
            return {};
        fields << index - 1;
    }
    const QString number = row.numberText;
    int n = 0;
    // Only students whose trimmed 导师班 is this 班号 are counted, and only if all three fields hold
    // that 班号. Example: row 3 has 人数 45, and 44 of its own students sit in 3 for all three
    // subjects, so n = 44 and the clerk is asked.
    for (const ReplyPlacement* s : byHome.value(number))
        if (std::all_of(fields.begin(), fields.end(), [&](int f) { return s->classes[f].trimmed() == number; }))
            ++n;
    if (n == *row.count)
        return {};
    return number + u" 规划的开设课程人数为："_s + QString::number(n) + u" 分班计划表内的 人数为："_s + row.countText
           + u"  两者不符,若有必要请检查处理：对照配班剩余学位表进行规划栏目的手工修改。"_s + kGoOn;
}

} // namespace

QString SeatItem::text() const
{
    return number + u"班"_s + subject + u"还剩"_s + QString::number(left);
}

QVector<SeatItem> freeSeats(const QVector<ChoiceDivisionRow>& classes, const QVector<ReplyPlacement>& students)
{
    // Students of other home classes taking a subject in a class, counted once for every class
    // row: a count per class row over all students grows with the square of the year.
    QHash<std::pair<QString, int>, int> incoming;
    // A field equal to the student's own trimmed 导师班 adds nothing, so a class's own students never
    // use up its surplus seats.
    for (const ReplyPlacement& s : students) {
        const QString home = s.homeClass.trimmed();
        for (int f = 0; f < 7; ++f)
            if (const QString c = s.classes[f].trimmed(); c != home)
                ++incoming[{c, f}];
    }
    QVector<SeatItem> out;
    for (const ChoiceDivisionRow& row : classes) {
        // Each piece after the leading empty one gives a subject by its first two characters and
        // the seats by the number after them. Example: piece 物理8 in row 3, with 5 incoming
        // students keyed (3, 物理's field), leaves 3 and gives the item 3班物理还剩3. A piece left with 0
        // or fewer seats gives no item.
        const QStringList pieces = row.surplus.split(u'/');
        for (qsizetype p = 1; p < pieces.size(); ++p) {
            const QString subject = pieces[p].left(2);
            const int field = Helpers::SubjectIndex(subject) - 1;
            if (subject.trimmed().isEmpty() || field < 0)
                continue;
            const int seats = int(Helpers::roundHalfEven(Helpers::leadingNumber(pieces[p].mid(2))));
            const int left = seats - incoming.value({row.numberText, field});
            if (left > 0)
                out << SeatItem{row.numberText, subject, left};
        }
    }
    return out;
}

// For each empty subject field the student chose: the class the previous student has for it,
// when a free seat of exactly that class and subject is left; the seat is taken.
QString suggest(const ReplyPlacement& student, const ReplyPlacement* previous, QVector<SeatItem>& seats)
{
    // The lead is always there, so the advice text is never empty even when no seat was found.
    QString text = u"建议该生的："_s;
    for (int f = 0; f < 7; ++f) {
        const QString subject = subjectOf(f);
        // A field is suggested only when it is empty, its subject is in the student's choice text
        // and there is a previous student; the first student of the walk never gets a suggestion.
        if (!student.classes[f].trimmed().isEmpty() || !student.choice.contains(subject) || !previous)
            continue;
        const QString c = previous->classes[f].trimmed();
        if (c.isEmpty())
            continue;
        // The previous student's class is the only candidate, so no other class with free seats is
        // offered for that subject.
        const auto at = std::find_if(seats.begin(), seats.end(), [&](const SeatItem& item) {
            return item.number == c && item.subject == subject && item.left > 0;
        });
        if (at == seats.end())
            continue;
        text += subject + u" 按排 "_s + c + u" 班；"_s;
        // The item moves to the end with one seat fewer, even when that leaves 0. Outcome::seats
        // thus shows what the suggestions used, and an item at 0 never matches again.
        SeatItem taken = *at;
        --taken.left;
        seats.erase(at);
        seats << taken;
    }
    return text;
}

QVector<std::pair<QString, QString>> subjectClasses(const ReplyPlacement& student)
{
    QVector<std::pair<QString, QString>> out;
    // Stops at three, so extra filled fields are not returned; run builds no rows while any
    // student has more or fewer than three.
    for (int f = 0; f < 7 && out.size() < 3; ++f)
        if (const QString c = student.classes[f].trimmed(); !c.isEmpty())
            out.append({c, subjectOf(f)});
    return out;
}

QVector<ExclusionRow> pairs(const QVector<ReplyPlacement>& students, const QStringList& courses)
{
    QVector<ExclusionRow> out;
    QSet<QString> keys;
    for (const ReplyPlacement& s : students) {
        const QString h = s.homeClass.trimmed();
        if (h.isEmpty())
            continue;
        const QVector<std::pair<QString, QString>> classes = subjectClasses(s);
        // First kind of row: a subject class away from home is kept apart from every other course
        // of the home class, leaving out the subject itself. Example: home 5, with 物理 in 3, 化学 in
        // 5 and 地理 in 7, gives (5, each course but 物理, 3, 物理) and (5, each course but 地理, 7, 地理);
        // 化学 in 5 adds none.
        for (const auto& [c, subject] : classes) {
            if (c == h)
                continue;
            // The key holds home class, subject and class, so later students with the same move
            // add no rows.
            const QString key = h + u'*' + subject + c;
            if (keys.contains(key))
                continue;
            for (const QString& course : courses)
                if (!course.isEmpty() && course != subject)
                    out << ExclusionRow{h, course, c, subject};
            keys.insert(key);
        }
        // Second kind: two of the student's subject classes, both away from home and different
        // from each other, are kept apart. In the example only (0, 2) passes and gives (3, 物理, 7,
        // 地理); the pairs with 5 are skipped.
        for (const auto& [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
            if (b >= classes.size())
                continue;
            const auto& [ca, sa] = classes[a];
            const auto& [cb, sb] = classes[b];
            if (ca == cb || ca == h || cb == h)
                continue;
            const QString key = sa + ca + u'*' + sb + cb;
            if (keys.contains(key))
                continue;
            out << ExclusionRow{ca, sa, cb, sb};
            keys.insert(key);
        }
    }
    return out;
}

void nameClasses(QVector<ExclusionRow>& rows, const QVector<ChoiceDivisionRow>& classes)
{
    // Only class1 and class2 are renamed and the courses stay. A later class row with the same 班号
    // but another 年级 or 班别 is ignored.
    QHash<QString, QString> names;
    for (const ChoiceDivisionRow& c : classes)
        if (!names.contains(c.numberText))
            names.insert(c.numberText, UnitNames::homeClass(c.grade, c.label));
    for (ExclusionRow& r : rows) {
        r.class1 = names.value(r.class1, r.class1);
        r.class2 = names.value(r.class2, r.class2);
    }
}

QString closingMessage(int count, bool sevenSubjects)
{
    const QString lead = sevenSubjects ? u"走班互斥条件已生成： "_s : u"操作过程完成！若过程中无错误提示则走班互斥条件已正确生成： "_s;
    return lead + QString::number(count) + u"条。"_s + kNote;
}

QString unfitMessage(int unfit)
{
    return u"尚有 "_s + QString::number(unfit)
           + u" 名学生的配班不是三门课，走班互斥条件没有生成，原有的条件保持不变。请完成这些学生的配班后再次生成。"_s;
}

Outcome run(const Input& input, const PlanTalk& talk)
{
    Outcome out;
    // With no class rows nothing is checked or built: written, checkedSeats and showBasis all stay
    // false.
    if (input.classes.isEmpty()) {
        talk.inform(kNoClasses);
        return out;
    }
    for (const ChoiceDivisionRow& row : input.classes) {
        // nameClasses needs 年级 and 班别 to turn each 班号 into a class name, so one blank row stops
        // the run before the seats are counted.
        if (row.numberText.isEmpty() || row.grade.trimmed().isEmpty() || row.label.trimmed().isEmpty()) {
            talk.inform(kBlankClassRow);
            if (!input.sevenSubjects)
                talk.inform(row.composition);
            return out;
        }
    }
    // Built before any question, so the suggestions below take seats from the same list that goes
    // back to the caller.
    out.seats = freeSeats(input.classes, input.students);
    out.checkedSeats = true;
    // Nothing is written until every check passed: a stop keeps the rows the boards use now.
    const auto stop = [&] {
        // The planning basis is offered only when sevenSubjects is false. Every stop leaves
        // written false.
        out.showBasis = !input.sevenSubjects;
        return out;
    };
    if (!input.sevenSubjects) {
        const StudentsByHome byHome = studentsByHome(input.students);
        for (const ChoiceDivisionRow& row : input.classes)
            if (const QString question = headCountQuestion(row, byHome); !question.isEmpty() && !talk.proceed(question))
                return stop();
    }

    // `previous` moves on for every student, placed or not, so suggest always looks at the student
    // just before in grid order.
    const ReplyPlacement* previous = nullptr;
    for (const ReplyPlacement& s : input.students) {
        const ReplyPlacement* before = std::exchange(previous, &s);
        // A student without 导师班 is named and listed but does not stop the walk. pairs later skips
        // such a student, so they add no rows.
        if (s.homeClass.trimmed().isEmpty()) {
            talk.inform(u"尚有未完成配班的的学生！姓名："_s + s.name + u"  你可以重做规划或者参考当前多出课位进行手工补进班号。"_s + kRightList);
            out.unplaced << s.name;
        }
        const int k = filledFields(s);
        if (k < 3) {
            const QString advice = suggest(s, before, out.seats);
            talk.inform(u"尚有未完成配班的学生！姓名："_s + s.name + u"  你可以重做规划或者参考当前多出课位进行手工补进班号。"_s);
            // With sevenSubjects, the first unfinished student ends the run with a message only.
            // Otherwise Yes goes on and counts the student as unfit, and No stops.
            if (input.sevenSubjects) {
                talk.inform(advice + kAfterHandEntry);
                return out;
            }
            if (!talk.proceed(advice + kAfterHandEntry + u" "_s + kGoOn))
                return stop();
            ++out.unfit;
        } else if (k > 3) {
            const QString lead = u"有配班不正确（多于三门课）的学生！姓名："_s + s.name + u"  你可以重做规划或者参考当前多出课位进行手工修正班号。"_s;
            if (input.sevenSubjects) {
                talk.inform(lead + kRightList);
                return out;
            }
            if (!talk.proceed(lead + kGoOn))
                return stop();
            ++out.unfit;
        }
    }
    // Yes only lets the walk name the remaining students. Any unfit student still keeps the rows
    // from being built, so pairs only ever sees students with exactly three subject classes.
    if (out.unfit > 0) {
        talk.inform(unfitMessage(out.unfit));
        return out;
    }
    out.rows = pairs(input.students, input.courses);
    nameClasses(out.rows, input.classes);
    // Two students moving across (one from 3 to 5 for 化学, one from 5 to 3 for 物理) give one
    // pair from both sides: written once.
    out.rows = PlanningLog::distinctRows(out.rows);
    out.written = true;
    return out;
}

Status write(const Database& db, ChangeNotifier* notifier, const QVector<ExclusionRow>& rows, const void* origin)
{
    Transaction tx(db.connection());
    if (Status done = tx.started(u"无法开始写入走班互斥条件，原有的条件保持不变。"_s); !done)
        return done;
    QVector<ExclusionRow> marked = rows;
    for (ExclusionRow& r : marked)
        r.apart = true;
    if (Status s = ExclusionStorage(db).replaceRows(marked); !s)
        return Status::failure(u"原有的走班互斥条件保持不变。"_s + s.error());
    if (Status done = tx.commit(u"走班互斥条件没有保存成功，原有的条件保持不变。"_s); !done)
        return done;
    // The announcement comes only after the commit succeeded, so listeners never hear of rows that
    // were not saved.
    ExclusionStorage::announceCommitted(notifier, origin);
    return {};
}

Outcome generate(const Database& db, ChangeNotifier* notifier, const QStringList& courses,
                 const QVector<qint64>& gridOrder, bool sevenSubjects, const PlanTalk& talk, const void* origin)
{
    const Result<QVector<ChoiceDivisionRow>> classes = ChoiceDivisionStorage(db).rows();
    // A failed read stops before any question; the Outcome has written false and no seat list.
    if (!classes) {
        talk.inform(u"原有的走班互斥条件保持不变。"_s + classes.error());
        return {};
    }
    Result<QVector<ReplyPlacement>> stored = ReplyPlacements::read(db.connection());
    if (!stored) {
        talk.inform(u"原有的走班互斥条件保持不变。"_s + stored.error());
        return {};
    }
    // The grid's order first; a student the grid does not show yet follows in stored order.
    QHash<qint64, qsizetype> at;
    for (qsizetype i = 0; i < gridOrder.size(); ++i)
        at.insert(gridOrder[i], i);
    QVector<ReplyPlacement> students = std::move(*stored);
    // An id missing from gridOrder gets the position gridOrder.size(), after every shown one, and
    // stable_sort keeps those students in stored order. Example: gridOrder 9, 4 with stored ids 4,
    // 7, 9, 2 gives 9, 4, 7, 2.
    std::stable_sort(students.begin(), students.end(), [&](const ReplyPlacement& a, const ReplyPlacement& b) {
        return at.value(a.id, gridOrder.size()) < at.value(b.id, gridOrder.size());
    });
    // The subjects the pairs name, checked before any question: a name 设课表 lacks gives rows
    // that match no lesson.
    QStringList subjects;
    // Students without 导师班 are checked here too, even though pairs later skips them.
    for (const ReplyPlacement& s : students)
        for (const auto& [c, subject] : subjectClasses(s))
            subjects << subject;
    if (const Status named = CourseNameCheck::check(db, subjects, u"走班互斥条件没有生成，原有的条件保持不变。"_s); !named) {
        talk.inform(named.error());
        return {};
    }
    Outcome out = run(Input{*classes, students, courses, sevenSubjects}, talk);
    if (!out.written)
        return out;
    // A failed write clears written, so the caller does not treat the rows as stored.
    if (const Status s = write(db, notifier, out.rows, origin); !s) {
        out.written = false;
        talk.inform(s.error());
        return out;
    }
    // The count is taken after distinctRows, so it matches the number of rows written.
    talk.inform(closingMessage(int(out.rows.size()), sevenSubjects));
    return out;
}

} // namespace ExclusionGenerator
