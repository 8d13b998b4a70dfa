#include "scheduling/autoschedule.h"

#include "timetable/teacherbookings.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kNoClass = u"尚未选择班级！"_s;
const QString kEarlyReading =
    u"早读课有要求吗？如果规定早读后一节连接或不连接语文、英语课，则本系统规定语文早读和英语早读须按“语读”和“英读”"
    u"重新设置。如果没有要求则不需要重新设置。有要求吗？"_s;

enum class Spread { Loose, Strict, OnePerDay };

struct CoursePass {
    int label = 0;           // from 1
    QString countName;       // the name the lessons on the board are recognised by
    Spread spread = Spread::Loose;
    int tryFactor = 5;
    bool steered = true;     // morning or afternoon by the share
    double share = 0;
};

struct Day {
    int lessons = 0;
    int free = 0;
    QVector<int> morning;
    QVector<int> afternoon;
};

// A cell's caption read as its first two characters, padded with blanks: a course counts only
// when its name has exactly two characters. Read in place, since every pass over a course reads
// every cell of the week.
struct TwoChars {
    QChar first, second;
    explicit TwoChars(const QString& caption)
        : first(caption.size() > 0 ? caption[0] : QChar(u' ')), second(caption.size() > 1 ? caption[1] : QChar(u' '))
    {
    }
    bool is(const QString& name) const { return name.size() == 2 && name[0] == first && name[1] == second; }
    bool blank() const { return first.isSpace() && second.isSpace(); }
};

struct Facts {
    QVector<Day> days;   // index 1 to D
    int morning = 0;
    int afternoon = 0;
};

Facts collect(const PlacementSession& s, const QString& name)
{
    const Week& w = s.weekShape();
    const ClassTimetable cells = s.week();
    Facts f{QVector<Day>(w.days + 1)};
    for (int d = 1; d <= w.days; ++d)
        for (int p = 1; p <= w.periods; ++p) {
            const int i = w.index(d, p);
            const TwoChars text(cells.cells[i].course);
            if (text.is(name)) {
                ++f.days[d].lessons;
                ++(w.isAfternoon(p) ? f.afternoon : f.morning);
            }
            if (text.blank() && s.painting().perSlot[i].state == SlotState::Free) {
                ++f.days[d].free;
                (w.isAfternoon(p) ? f.days[d].afternoon : f.days[d].morning) << p;
            }
        }
    return f;
}

QVector<int> dayOrder(const Facts& f)
{
    QVector<int> order;
    QVector<bool> taken(f.days.size(), false);
    for (int round = 1; round < f.days.size(); ++round) {
        int best = 0;
        for (int d = 1; d < f.days.size(); ++d)
            if (!taken[d] && (best == 0 || f.days[d].free > f.days[best].free))
                best = d;
        taken[best] = true;
        order << best;
    }
    return order;
}

QVector<int> listFor(const Facts& f, const Day& day, const CoursePass& pass)
{
    if (!pass.steered)
        return day.morning + day.afternoon;
    const int total = f.morning + f.afternoon;
    const bool morning = total == 0 || static_cast<double>(f.morning) / total < pass.share;
    const QVector<int>& first = morning ? day.morning : day.afternoon;
    return first.isEmpty() ? (morning ? day.afternoon : day.morning) : first;
}

enum class Ended { Done, Stopped };

// The placements of one pass over the class commit together: each is a savepoint of one
// transaction, so a placement the storage refuses rolls back alone, and a crash mid-pass loses
// only this pass's placements. Only the pass's own placements join: a lesson placed by hand, or
// another window's save, while the pass yields commits on its own.
class PassBatch {
public:
    explicit PassBatch(PlacementSession& s) : m_session(s), m_batch(s.board().database().connection())
    {
        QSet<QString> teachers;
        for (const CourseLabel& label : s.labels())
            teachers.insert(label.teacher.trimmed());
        s.board().learnRows(s.className(), teachers);
    }
    Result<PlacementChange> place(int slot)
    {
        m_session.board().setLessonsJoinBatch(true);
        Result<PlacementChange> done = m_session.rightClick(slot);
        m_session.board().setLessonsJoinBatch(false);
        return done;
    }
    // The pass's outcome once its placements are committed. When the commit fails they are
    // lost: the board reads what is stored again, and the class shown with it.
    Result<QString> finish(const Result<QString>& outcome)
    {
        const Status s = m_batch.commit();
        if (s)
            return outcome;
        ClassModeBoard& board = m_session.board();
        board.load();
        if (const Result<ClassView> view = board.selectClass(m_session.entry()); view)
            m_session.setClass(m_session.classIndex(), *view);
        return Result<QString>::failure(s.error());
    }

private:
    PlacementSession& m_session;
    WriteBatch m_batch;
};

// One course: days without the course first, the days with most free cells first, a drawn
// period of the chosen day. Only placements the board made are counted.
Result<Ended> runCourse(PlacementSession& s, PassBatch& batch, const CoursePass& pass, RandomSource& random,
                        AutoScheduleObserver& observer)
{
    const int classIndex = s.classIndex();
    const int R = static_cast<int>(std::floor(s.labels()[pass.label - 1].remaining));
    s.selectLabel(pass.label);
    Facts f = collect(s, pass.countName);
    const QVector<int> order = dayOrder(f);
    const int D = s.weekShape().days;
    const int limit = pass.tryFactor * R;
    int position = 1, placed = 0, tries = 0;
    const auto allHaveLessons = [&f] {
        return std::all_of(f.days.begin() + 1, f.days.end(), [](const Day& d) { return d.lessons >= 1; });
    };
    do {
        if (!observer.yield() || s.classIndex() != classIndex)
            return Ended::Stopped;
        int day = 0;
        if (position > D) {
            position = 1;
            for (int d = 1; d <= D && day == 0; ++d)
                if (f.days[d].lessons == 0)
                    day = d;
            if (day == 0)
                day = order.first();
        } else {
            day = order[position - 1];
        }
        bool skip = false;
        if (pass.spread == Spread::Loose) {
            skip = f.days[day].lessons >= 1 && tries < 5 * R;
        } else {
            if (allHaveLessons())
                return Ended::Done;
            skip = f.days[day].lessons >= 1;
        }
        if (!skip) {
            const QVector<int> list = listFor(f, f.days[day], pass);
            const int m = static_cast<int>(list.size());
            const int i = static_cast<int>(std::floor(random.next() * (m + 1))) + 1;
            const int period = i <= m ? list[i - 1] : 0;
            const int slot = period > 0 ? s.weekShape().index(day, period) : -1;
            if (slot >= 0 && !TeacherBookings::classFilled(s.week().cells[slot])) {
                const Result<PlacementChange> done = batch.place(slot);
                if (!done)
                    return Result<Ended>::failure(done.error());
                if (*done == PlacementChange::Placed) {
                    ++f.days[day].lessons;
                    ++placed;
                    ++(s.weekShape().isAfternoon(period) ? f.afternoon : f.morning);
                    observer.lessonPlaced();
                }
            }
            if (tries > limit)
                return Ended::Done;
        }
        ++position;
        ++tries;
    } while (placed < R);
    return Ended::Done;
}

int findLabel(const PlacementSession& s, const QString& name)
{
    for (int j = 0; j < s.labels().size(); ++j)
        if (s.labels()[j].caption().contains(name))
            return j + 1;
    return 0;
}

// Every course of the class with lessons still open, whichever pass was meant to place them.
QString summary(const PlacementSession& s)
{
    QStringList open;
    for (const CourseLabel& l : s.labels())
        if (l.remaining > 0)
            open << l.course + u"："_s + ClassBoard::numberText(l.remaining) + u" 节"_s;
    if (open.isEmpty())
        return u"自动排课结束，所排课程的课时已全部排完。"_s;
    return u"自动排课结束，本班以下课程尚有课时未排：\n"_s + open.join(u'\n');
}

} // namespace

namespace AutoSchedule {

std::array<QString, 3> rotatedNames(RandomSource& random)
{
    const std::array<QString, 3> names{u"语文"_s, u"数学"_s, u"英语"_s};
    const int r = static_cast<int>(std::floor(random.next() * 3 + 1));
    std::array<QString, 3> out{names[r - 1], QString(), QString()};
    int k = 1;
    for (int n = 0; n < 3; ++n)
        if (n != r - 1)
            out[k++] = names[n];
    return out;
}

double shareOf(const QString& text)
{
    // Full-width digits and "％" read as their plain forms; a ratio such as "1:1" is no share.
    QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    if (t.endsWith(u'%'))
        t = t.chopped(1).trimmed();
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v / 100 : 0;
}

} // namespace AutoSchedule

namespace {

Result<QString> runPriority(PlacementSession& session, PassBatch& batch, const AutoSchedule::PassQuestions& questions,
                            const PriorityOptions& options, RandomSource& random, AutoScheduleObserver& observer)
{
    if (session.classIndex() < 0)
        return Result<QString>::failure(kNoClass);
    const auto& labels = session.labels();
    const bool earlyReading = std::any_of(labels.begin(), labels.end(), [](const CourseLabel& l) {
        return l.caption().contains(u"早读"_s);
    });
    // One question however many early-reading labels the class has.
    if (earlyReading && questions.stopAtEarlyReading && questions.stopAtEarlyReading(kEarlyReading))
        return QString();
    // Each checked course is found, the clerk asked for it where the class has none, before the
    // first placement: no question waits on him while the pass's placements are held in its
    // transaction. A name that still finds no physical education is said once the rows before
    // it are placed, as when it was asked in turn.
    std::array<int, 4> labelOf{};
    QString noPhysicalEducation;
    for (int k = 0; k < 4; ++k) {
        if (!options.checked[k])
            continue;
        labelOf[k] = findLabel(session, options.names[k].trimmed());
        if (labelOf[k] != 0)
            continue;
        const std::optional<QString> answer =
            questions.courseName
                ? questions.courseName(u"本班没有找到你钩选的 "_s + options.names[k] + u" 课程，请在此重新收入对应课程名："_s)
                : std::nullopt;
        // Cancelling, or answering nothing, drops this row rather than taking any course.
        if (!answer || answer->trimmed().isEmpty())
            continue;
        labelOf[k] = findLabel(session, *answer);
        if (labelOf[k] == 0 && k == 3)
            noPhysicalEducation = *answer + u"仍然未找到对应体育课程!"_s;
    }
    const int n = static_cast<int>(std::count(options.checked.begin(), options.checked.end(), true));
    if (n > 0)
        observer.progressMaximum(n);
    // The bar counts the checked rows begun, so it stands at its maximum once the last one runs.
    int begun = 0;
    for (int k = 0; k < 4; ++k) {
        if (k == 3) {
            if (!observer.yield())
                return summary(session);
            observer.pause(1000);
        }
        if (!options.checked[k])
            continue;
        const QString name = options.names[k].trimmed();
        observer.status(u"开始排 "_s + name + u"......"_s);
        observer.progress(++begun);
        if (k == 3 && !noPhysicalEducation.isEmpty())
            return Result<QString>::failure(noPhysicalEducation);
        const int label = labelOf[k];
        if (label == 0)
            continue;
        const CoursePass pass{label, name, k < 3 ? Spread::Loose : Spread::Strict, k < 3 ? 5 : 6, true,
                              AutoSchedule::shareOf(options.shares[k])};
        const Result<Ended> ended = runCourse(session, batch, pass, random, observer);
        if (!ended)
            return Result<QString>::failure(ended.error());
        if (*ended == Ended::Stopped)
            return summary(session);
    }
    return summary(session);
}

Result<QString> runOthers(PlacementSession& session, PassBatch& batch, const std::array<QString, 4>& priorityNames,
                          RandomSource& random, AutoScheduleObserver& observer)
{
    if (session.classIndex() < 0)
        return Result<QString>::failure(kNoClass);
    const int count = static_cast<int>(session.labels().size());
    if (count > 0)
        observer.progressMaximum(count);
    for (int j = 1; j <= count; ++j) {
        const QString course = session.labels()[j - 1].course;
        observer.status(u"开始排 "_s + course + u"......"_s);
        observer.progress(j);
        session.selectLabel(j);
        if (std::any_of(priorityNames.begin(), priorityNames.end(),
                        [&course](const QString& p) { return p.trimmed() == course; }))
            continue;
        const CoursePass pass{j, course, Spread::OnePerDay, 5, false, 0};
        const Result<Ended> ended = runCourse(session, batch, pass, random, observer);
        if (!ended)
            return Result<QString>::failure(ended.error());
        if (*ended == Ended::Stopped)
            return summary(session);
    }
    return summary(session);
}

} // namespace

namespace AutoSchedule {

Result<QString> priorityPass(PlacementSession& session, const PassQuestions& questions,
                             const PriorityOptions& options, RandomSource& random, AutoScheduleObserver& observer)
{
    if (session.classIndex() < 0)
        return Result<QString>::failure(kNoClass);
    PassBatch batch(session);
    return batch.finish(runPriority(session, batch, questions, options, random, observer));
}

Result<QString> otherPass(PlacementSession& session, const std::array<QString, 4>& priorityNames,
                          RandomSource& random, AutoScheduleObserver& observer)
{
    if (session.classIndex() < 0)
        return Result<QString>::failure(kNoClass);
    PassBatch batch(session);
    return batch.finish(runOthers(session, batch, priorityNames, random, observer));
}

} // namespace AutoSchedule
