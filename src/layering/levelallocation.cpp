/*
 * Turns each level's plan of teaching classes, such as “/高二3班55/高二4班50/”, into lists of named
 * students drawn from its home-class string. run checks every row first, refusing items without
 * “班” or counts that miss the total and asking about unknown class names. Only then is each row
 * allocated, seats first or by whole home classes, and the first refusal stops the run.
 */
#include "layering/levelallocation.h"

#include "core/helpers.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace LevelAllocation {

namespace {

const QString kNoClassMark = u"格式不对，未见“班”分隔字符。"_s;

// An item of the plan: "高二3班55" is the class 高二3 with 55 seats.
struct Item {
    QString text;
    QString name;   // before the first "班"
    long long seats = 0;
};

// The head count of an item: the leading number between its first "班" and the next one.
double headCount(const QString& item)
{
    // For “高二3班55” the text after the first 班 is “55”, giving 55; “高二3班55班x” is cut at the second
    // 班 to “55”; with no 班 at all the whole item is read.
    const qsizetype mark = item.indexOf(u'班');
    QString after = item.mid(mark + 1);
    const qsizetype next = after.indexOf(u'班');
    if (next >= 0)
        after.truncate(next);
    return Helpers::leadingNumber(after);
}

QVector<Item> planItems(const QString& plan)
{
    QVector<Item> out;
    for (const QString& text : items(plan))
        out << Item{text, text.left(text.indexOf(u'班')), Helpers::roundHalfEven(headCount(text))};
    return out;
}

// A home class of 班名姓名串: its class piece ("高二1班"), its name piece ("3人-甲-乙-丙") and
// the names in it.
struct HomeClass {
    QString entry;
    QString namesPiece;
    QStringList names;
    // The class name: the entry cut before its first "班".
    QString name() const { return entry.left(entry.indexOf(u'班')); }
};

QVector<HomeClass> homeClassesOf(const QString& text)
{
    // After the leading empty piece, odd indexes hold class entries and the next piece their
    // names: “/高二1班/3人-甲-乙-丙/” splits into “”, “高二1班”, “3人-甲-乙-丙”, “”, giving one class with 甲, 乙,
    // 丙, and the empty last piece ends the loop.
    const QStringList pieces = text.split(u'/');
    QVector<HomeClass> out;
    for (qsizetype i = 1; i < pieces.size(); i += 2) {
        if (pieces[i].isEmpty() && i + 1 >= pieces.size())
            break;
        HomeClass h{pieces[i], pieces.value(i + 1), {}};
        QStringList names = h.namesPiece.split(u'-');
        names.removeFirst();   // the count before the first "-"
        for (const QString& n : std::as_const(names))
            if (!n.isEmpty())
                h.names << n;
        out << h;
    }
    return out;
}

QString seatsMessage(const QString& name)
{
    return u"请检查开课班"_s + name + u" 的人数！"_s;
}

QString shortMessage(const QString& levelName, int missing)
{
    return levelName + u" 的开课班人数比班名姓名串中的学生多 "_s + QString::number(missing)
           + u" 人（导师班不是系统内班级的学生不在班名姓名串中），不能落实上课名单，请修改开课班及人数。"_s;
}

QString surplusMessage(const QString& levelName, int left)
{
    return levelName + u" 的班名姓名串中有 "_s + QString::number(left)
           + u" 名学生排不进开课班，不能落实上课名单，请核对总人数和开课班及人数。"_s;
}

// For each item, the home class it takes (-1 for none): the first one of its own name that no
// earlier item took, so a home class gives its students to one item only.
QVector<int> matchHomeClasses(const QVector<Item>& plan, const QVector<HomeClass>& homes)
{
    // Items 高二1, 高二1 against home classes 高二1, 高二2, 高二1 give {0, 2}; a third 高二1 item would get
    // -1.
    QVector<int> out(plan.size(), -1);
    QVector<bool> taken(homes.size(), false);
    for (qsizetype i = 0; i < plan.size(); ++i)
        for (qsizetype h = 0; h < homes.size(); ++h)
            if (!taken[h] && homes[h].name() == plan[i].name) {
                taken[h] = true;
                out[i] = int(h);
                break;
            }
    return out;
}

Allocation seatsFirst(const QString& levelName, const QVector<HomeClass>& homes, const QVector<Item>& plan)
{
    const QVector<int> match = matchHomeClasses(plan, homes);
    QVector<long long> keep(homes.size(), -1);   // -1: no teaching class of its own
    for (qsizetype i = 0; i < plan.size(); ++i)
        if (match[i] >= 0)
            keep[match[i]] = plan[i].seats;
    // The pool holds every name of an unmatched home class and, of a matched one, the names beyond
    // its seats: 50 names against 45 seats give the last 5.
    QStringList pool;
    for (qsizetype h = 0; h < homes.size(); ++h)
        if (keep[h] < 0)
            pool << homes[h].names;
        else if (homes[h].names.size() > keep[h])
            pool << homes[h].names.mid(keep[h]);
    for (const Item& item : plan)
        if (item.seats < 1)
            return {{}, seatsMessage(item.name)};

    qsizetype next = 0;
    int missing = 0;
    QString lists = u"/"_s;
    for (qsizetype i = 0; i < plan.size(); ++i) {
        const Item& item = plan[i];
        QStringList names;
        if (match[i] >= 0) {
            const HomeClass& h = homes[match[i]];
            if (!h.namesPiece.contains(u'人'))
                return {{}, h.entry + u"未包含[人]字符！不合规定。"_s};
            names = h.names.mid(0, item.seats);
        }
        // Seats left after the home class's own students come from the pool in order; when it runs
        // dry the shortfall is added to missing and the next item continues.
        while (names.size() < item.seats) {
            if (next >= pool.size()) {
                missing += int(item.seats - names.size());
                break;
            }
            names << pool[next++];
        }
        lists += u'/' + item.text + u"/-"_s;
        for (const QString& n : std::as_const(names))
            lists += n + u'-';
    }
    if (missing > 0)
        return {{}, shortMessage(levelName, missing)};
    if (next < pool.size())
        return {{}, surplusMessage(levelName, int(pool.size() - next))};
    // Built as “/” then “/item/-a-b-” per item, so “//高二1班2/-甲-乙-/高二2班1/-丙-” becomes
    // “/高二1班2/-甲-乙/高二2班1/-丙-”.
    lists.replace(u"//"_s, u"/"_s);
    lists.replace(u"-/"_s, u"/"_s);
    return {lists, {}};
}

Allocation wholeHomeClasses(const QString& levelName, const QVector<HomeClass>& homes, const QVector<Item>& plan)
{
    const QVector<int> match = matchHomeClasses(plan, homes);
    QVector<bool> used(homes.size(), false);
    QVector<QStringList> names(plan.size());
    QVector<long long> open(plan.size(), 0);
    // A matched item takes its whole home class even beyond its seats; open then goes negative and
    // the item draws nothing from the pool. The one-seat check covers matched items only.
    for (qsizetype i = 0; i < plan.size(); ++i) {
        open[i] = plan[i].seats;
        if (match[i] < 0)
            continue;
        if (plan[i].seats < 1)
            return {{}, seatsMessage(plan[i].name)};
        const HomeClass& h = homes[match[i]];
        names[i] = h.names;
        open[i] -= h.names.size();
        used[match[i]] = true;
    }
    QStringList pool;
    for (qsizetype h = 0; h < homes.size(); ++h)
        if (!used[h])
            pool << homes[h].names;
    qsizetype next = 0;
    QString lists = u"/"_s;
    // Open seats are filled item by item in order; here only names left in the pool refuse the
    // level.
    for (qsizetype i = 0; i < plan.size(); ++i) {
        for (long long s = 0; s < open[i] && next < pool.size(); ++s)
            names[i] << pool[next++];
        // One item 高二1班2 holding 甲 and 乙 adds “高二1班2/-甲-乙/” after the opening “/”.
        lists += plan[i].text + u'/';
        for (const QString& n : std::as_const(names[i]))
            lists += u'-' + n;
        lists += u'/';
    }
    if (next < pool.size())
        return {{}, surplusMessage(levelName, int(pool.size() - next))};
    return {lists, {}};
}

} // namespace

QString normalisePlan(const QString& plan)
{
    QString out = plan;
    // “高二1班45//高二2班40” becomes “/高二1班45/高二2班40/”, and “班*” is shortened to “*”.
    out.replace(u"//"_s, u"/"_s);
    out.replace(u"班*"_s, u"*"_s);
    if (!out.startsWith(u'/'))
        out.prepend(u'/');
    if (!out.endsWith(u'/'))
        out.append(u'/');
    return out;
}

QStringList items(const QString& normalisedPlan)
{
    // Splitting “/a/b/” gives “”, a, b, “”, and the outer two are dropped; fewer than three
    // pieces, as for “/”, means no items.
    QStringList pieces = normalisedPlan.split(u'/');
    if (pieces.size() < 3)
        return {};
    return pieces.mid(1, pieces.size() - 2);
}

PlanCheck checkPlan(const QString& levelName, const QString& total, const QString& plan, const QString& classList)
{
    PlanCheck out{normalisePlan(plan), {}, {}};
    double sum = 0;
    for (const QString& item : items(out.plan)) {
        // An item without “班” refuses the level at once, with the questions gathered so far still
        // returned.
        if (!item.contains(u'班')) {
            out.refusal = item + kNoClassMark;
            return out;
        }
        sum += headCount(item);
        // Whole names: 高二1 is not taken for a class because 高二11 is one.
        const QString name = item.left(item.indexOf(u'班'));
        if (!classList.contains(u'/' + name + u'/'))
            out.questions << u"提示："_s + levelName + u" 的开课班及人数列有班级名不属于当前系统："_s + name
                                 + u"班  若为自定义的附加授课班级名，则可继续运行。继续吗？ "_s;
    }
    // The head counts must equal the total's leading number exactly, compared as doubles.
    if (Helpers::leadingNumber(total) != sum)
        out.refusal = levelName + u" 的开课班及人数列 所定人数和 不等于 总人数，请修改。"_s;
    return out;
}

Allocation allocate(const QString& levelName, const QString& homeClasses, const QString& normalisedPlan,
                    Variant variant)
{
    const QVector<HomeClass> homes = homeClassesOf(homeClasses);
    const QVector<Item> plan = planItems(normalisedPlan);
    return variant == Variant::SeatsFirst ? seatsFirst(levelName, homes, plan)
                                          : wholeHomeClasses(levelName, homes, plan);
}

Run run(const QVector<Row>& rows, const QString& classList, Variant variant,
        const std::function<bool(const QString&)>& ask)
{
    Run out;
    // Every row is checked before any is allocated, so a refusal or a No answer returns with
    // allocated false and no lists.
    for (const Row& row : rows) {
        const PlanCheck check = checkPlan(row.levelName, row.total, row.plan, classList);
        out.plans << check.plan;
        for (const QString& question : check.questions)
            if (!ask(question))
                return out;
        if (!check.refusal.isEmpty()) {
            out.refusal = check.refusal;
            return out;
        }
    }
    QStringList lists;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Records the row being allocated, so after a refusal it names the row that failed.
        out.lastRowShown = int(i);
        const Allocation a = allocate(rows[i].levelName, rows[i].homeClasses, out.plans[i], variant);
        if (!a.refusal.isEmpty()) {
            out.refusal = a.refusal;
            return out;
        }
        lists << a.lists;
    }
    out.lists = lists;
    out.allocated = true;
    return out;
}

} // namespace LevelAllocation
