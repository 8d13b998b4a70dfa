/*
 * Matches the student lists of a plan's moving-class units against the rows of 选课回信 and records
 * each problem as a finding with a readable line. The constructor first gathers the 学号 of the
 * students. resolve then looks up each slash-separated piece of each list in a ReplyIndex and
 * records the hits in a per-row Placement. settle turns that placement into findings and into the
 * students of each unit. After construction the object is only read, through unitOf, student,
 * namesUnknown and the lines methods.
 */
#include "choicetables/unitmembership.h"

#include "choicetables/homeclasses.h"
#include "choicetables/unitnames.h"
#include "core/namerules.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A newline joins class and name into one hash key. It is used by the namesake map and by
// m_unknownPieces.
QString classKey(const QString& homeClass, const QString& name)
{
    return homeClass + u'\n' + name;
}

// The unit as a finding names it: its class, and its name when it has one of its own.
QString whereOf(const UnitMembership::Listing& u)
{
    // An unnamed unit, or one named like its class, gives just the class, e.g. "高一3". A unit "A"
    // of 高一3 gives "高一3 A".
    return u.unit.isEmpty() || u.unit == u.homeClass ? u.homeClass : u.homeClass + u' ' + u.unit;
}

// The unit's own name within its class: its 单元名称, or its class when it has none.
QString unitText(const UnitMembership::Listing& u)
{
    return u.unit.isEmpty() ? u.homeClass : u.unit;
}

QString studentIn(const QString& name, const QString& where)
{
    return name + u"（"_s + where + u"）"_s;
}

// studentIn(name, whereOf(u)) followed by `tail`, made in one piece: every student of a school may
// be named so.
QString studentAt(const QString& name, const UnitMembership::Listing& u, const QString& tail)
{
    if (u.unit.isEmpty() || u.unit == u.homeClass)
        return name + u"（"_s + u.homeClass + u"）"_s + tail;
    return name + u"（"_s + u.homeClass + u' ' + u.unit + u"）"_s + tail;
}

// 选课回信 as the pieces are compared with it: each row's name in the form a door stores it.
// Every piece of every list is looked up, so no text is made for a lookup, and the rows of a name
// in any class are gathered only for a piece that is no student of its class.
struct ReplyIndex {
    // names[i] is empty for a row that is no student. Such rows are in neither map and never match
    // a piece.
    QStringList names;                                   // by row; empty: no student
    QHash<QString, QHash<QString, QVector<int>>> inClass;   // class → name → rows; a row without a class under ""

    explicit ReplyIndex(const QVector<ReplyRecord>& replies)
    {
        names.reserve(replies.size());
        for (int i = 0; i < replies.size(); ++i) {
            // A student is a row with a name (UnitMembership::isStudent): its form is not empty.
            names << NameRules::taken(replies[i].name);
            if (names.last().isEmpty())
                continue;
            // Keys on the trimmed 导师班 so that a stray space does not split a class. A row with no
            // class goes under the empty key, which candidates falls back to.
            inClass[replies[i].homeClass.trimmed()][names.last()] << i;
        }
    }
    // The rows a piece of a list of that class may stand for: the class's students of that name,
    // or, failing them, those of that name without a class.
    QVector<int> candidates(const QString& homeClass, const QString& piece) const
    {
        // Students of the unit's own class win. Classless rows are tried only when the class has
        // nobody of that name, so a namesake in another class is never taken.
        const QVector<int> own = rowsIn(homeClass, piece);
        return own.isEmpty() ? rowsIn(QString(), piece) : own;
    }
    // The rows of that name, whatever their class.
    QVector<int> anywhere(const QString& piece) const
    {
        // Built on the first call only, since it is needed just for pieces that matched nobody. It
        // is mutable so that a const index can cache it.
        if (!m_anywhere) {
            m_anywhere.emplace();
            for (int i = 0; i < names.size(); ++i)
                if (!names[i].isEmpty())
                    (*m_anywhere)[names[i]] << i;
        }
        return m_anywhere->value(piece);
    }

private:
    QVector<int> rowsIn(const QString& homeClass, const QString& piece) const
    {
        const auto named = inClass.constFind(homeClass);
        return named == inClass.cend() ? QVector<int>() : named->value(piece);
    }
    mutable std::optional<QHash<QString, QVector<int>>> m_anywhere;   // name → rows
};

// Shows only the non-empty 学号: two namesakes of whom one has no number give "2 名" but a single 学号.
QString namesakeLine(const QString& who, const QVector<int>& rows, const QVector<ReplyRecord>& replies)
{
    QStringList numbers;
    for (const int i : rows)
        if (const QString number = replies[i].number.trimmed(); !number.isEmpty())
            numbers << number;
    const QString which = numbers.isEmpty() ? QString() : u"（学号 "_s + numbers.join(u"、"_s) + u"）"_s;
    return who + u"：选课回信中本班有 "_s + QString::number(rows.size()) + u" 名学生同名"_s + which
        + u"，无法确定是哪一名。请在选课回信和学生名单中改名区分，"_s + UnitMembership::namesakeAdvice();
}

// rows are the rows with that name in any class, so none means no row has the name. A row without
// a class adds one empty entry to the list.
QString notOfClassLine(const QString& who, const QVector<int>& rows, const QVector<ReplyRecord>& replies)
{
    QStringList classes;
    for (const int i : rows)
        if (const QString c = replies[i].homeClass.trimmed(); !classes.contains(c))
            classes << c;
    if (classes.isEmpty())
        return who + u"：选课回信中没有这名学生"_s;
    return who + u"：选课回信中该姓名的学生在 "_s + classes.join(u"、"_s) + u"，不是本班的学生"_s;
}

// A student whose 导师班 is a bare 班别 his 班级 gives no grade to, named with what to fill: the
// classes of the plan with that 班别 are named, since any of them may be his.
QString gradelessLine(const ReplyRecord& r, const QString& section, const QVector<UnitMembership::Listing>& units)
{
    // Collects each planned class whose 班别 part equals the bare section, once each. With none, the
    // example shown becomes 高一 plus the section.
    QStringList classes;
    for (const UnitMembership::Listing& u : units)
        if (NameRules::splitClassName(u.homeClass).label == section && !classes.contains(u.homeClass))
            classes << u.homeClass;
    const QString number = r.number.trimmed().isEmpty() ? u"没有学号"_s : u"学号 "_s + r.number.trimmed();
    const QString rollClass = r.rollClass.trimmed();
    QString out = r.name.trimmed() + u"（"_s + number + u"）：选课回信中该生的导师班“"_s + section + u"”只是班别，"_s
        + (rollClass.isEmpty() ? u"班级为空"_s : u"班级“"_s + rollClass + u"”也不是年级加班别"_s)
        + u"，不知是哪个年级的班"_s;
    if (!classes.isEmpty())
        out += u"（"_s + classes.join(u"、"_s) + u" 都有单元）"_s;
    return out + u"。请在选课回信中填写该生的班级（年级加班别，如 "_s
        + (classes.isEmpty() ? u"高一"_s + section : classes.first()) + u"）"_s;
}

} // namespace

// By row of 选课回信, so that a school's every student costs no node of a hash.
struct UnitMembership::Placement {
    // Every per-row vector is sized to the number of replies so that a row index addresses it
    // directly. rowsOf is sized to the unit count by the constructor.
    explicit Placement(qsizetype rows) : unitsOf(size_t(rows)), namesakes(size_t(rows)), listedOnce(size_t(rows)), numbered(size_t(rows)) {}
    std::vector<QVarLengthArray<int, 2>> unitsOf;   // row → the units whose pieces resolved to it
    QVector<QVector<std::pair<int, int>>> rowsOf;   // unit → its rows and their pieces, in the order of its list
    std::vector<char> namesakes;        // rows a piece could not single out among namesakes
    std::vector<char> listedOnce;       // rows one piece alone resolved to
    std::vector<char> numbered;         // of those, the rows whose 学号 is their own
};

// Splits on every slash and keeps empty parts, so piece indices stay aligned with the stored text
// that Edit rewrites by index.
QStringList UnitMembership::pieces(const QString& list)
{
    return list.split(u'/');
}

QStringList UnitMembership::listedNames(const QString& list)
{
    QStringList out;
    for (const QString& piece : pieces(list)) {
        const QString name = NameRules::taken(piece);
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

bool UnitMembership::isStudent(const ReplyRecord& reply)
{
    return !NameRules::taken(reply.name).isEmpty();
}

QVector<UnitMembership::Listing> UnitMembership::listings(const QVector<PlanUnit>& plan)
{
    QVector<Listing> out;
    out.reserve(plan.size());
    for (int i = 0; i < plan.size(); ++i)
        out << Listing{plan[i].className(), plan[i].list, UnitNames::within(plan[i].name, i + 1)};
    return out;
}

// Names each class that has a student but no unit in the plan, once each, in reply order. Rows
// without a 导师班 or without a student's name are skipped.
QStringList UnitMembership::classesWithoutUnits(const QVector<Listing>& units, const QVector<ReplyRecord>& replies)
{
    QSet<QString> planned;
    for (const Listing& u : units)
        planned.insert(u.homeClass);
    QStringList out;
    for (const ReplyRecord& r : replies) {
        const QString homeClass = r.homeClass.trimmed();
        if (!homeClass.isEmpty() && !planned.contains(homeClass) && isStudent(r)
            && !out.contains(homeClass))
            out << homeClass;
    }
    return out;
}

QString UnitMembership::namesakeAdvice()
{
    return u"系统不接受同名须请进行处理：方法按年龄在姓名前后加一字“大”或“小”！"_s;
}

// Matching runs only from here: resolve fills the placement, and settle reads nothing but that
// placement.
UnitMembership::UnitMembership(const QVector<Listing>& units, const QVector<ReplyRecord>& replies,
                               QHash<QString, QString> withoutUnits)
    : m_students(units.size()), m_listed(units.size()), m_withoutUnitsNotes(std::move(withoutUnits))
{
    for (const ReplyRecord& r : replies)
        if (isStudent(r) && !r.number.trimmed().isEmpty())
            m_numbers.insert(r.number.trimmed());
    Placement placement(replies.size());
    placement.rowsOf.resize(units.size());
    resolve(units, replies, placement);
    settle(units, replies, placement);
}

void UnitMembership::resolve(const QVector<Listing>& units, const QVector<ReplyRecord>& replies, Placement& placement)
{
    const ReplyIndex index(replies);
    // Records each hit in both directions: the unit on the row, and the row with its piece index
    // on the unit.
    const auto place = [&placement](int row, int unit, int piece) {
        placement.unitsOf[size_t(row)].append(unit);
        placement.rowsOf[unit] << std::pair{row, piece};
    };
    const auto ids = [&replies](const QVector<int>& rows) {
        QVector<qint64> out;
        for (const int i : rows)
            out << replies[i].id;
        return out;
    };
    // A fault is named once however many pieces show it: namesakes by their class and name, with
    // every unit that lists the name; a piece of no student by its unit and name.
    QHash<QString, std::pair<qsizetype, QStringList>> namesakes;   // class and name → finding, units
    QSet<QString> unknown;                                          // unit and name
    for (int u = 0; u < units.size(); ++u) {
        const Listing& unit = units[u];
        // A whole-class unit takes every student whose trimmed 导师班 equals its class. The piece
        // index is -1 because no list entry names these students.
        if (unit.wholeClass) {
            for (int i = 0; i < replies.size(); ++i)
                if (!index.names[i].isEmpty() && replies[i].homeClass.trimmed() == unit.homeClass)
                    place(i, u, -1);
            continue;
        }
        const QStringList stored = pieces(unit.list);
        placement.rowsOf[u].reserve(stored.size());
        for (int p = 0; p < stored.size(); ++p) {
            const QString piece = NameRules::taken(stored[p]);
            if (piece.isEmpty())
                continue;
            // One candidate places the row. Several candidates are all marked as namesakes and
            // left unplaced. No candidate gives a NotOfClass finding.
            const QVector<int> found = index.candidates(unit.homeClass, piece);
            if (found.size() == 1) {
                place(found.first(), u, p);
            } else if (found.size() > 1) {
                for (const int i : found)
                    placement.namesakes[size_t(i)] = 1;
                // The first unit that meets this class and name creates the finding. Later units
                // only add their names and rebuild its line, so one finding covers units A and B
                // of 高一3 as "高一3 A、B".
                auto at = namesakes.find(classKey(unit.homeClass, piece));
                if (at == namesakes.end()) {
                    at = namesakes.insert(classKey(unit.homeClass, piece), {m_findings.size(), {}});
                    m_findings.append({Finding::Namesakes, {}, ids(found), unit.homeClass, piece});
                }
                auto& [finding, named] = *at;
                // A unit that lists the same name twice adds nothing more.
                if (named.contains(unitText(unit)))
                    continue;
                named << unitText(unit);
                const QString where = named.size() == 1 ? whereOf(unit) : unit.homeClass + u' ' + named.join(u"、"_s);
                m_findings[finding].line = namesakeLine(studentIn(piece, where), found, replies);
            } else if (!unknown.contains(QString::number(u) + u'\n' + piece)) {
                unknown.insert(QString::number(u) + u'\n' + piece);
                m_unknownPieces.insert(classKey(unit.homeClass, piece));
                m_findings.append({Finding::NotOfClass,
                                   notOfClassLine(studentIn(piece, whereOf(unit)), index.anywhere(piece), replies),
                                   {}, unit.homeClass, piece});
            }
        }
    }
}

void UnitMembership::settle(const QVector<Listing>& units, const QVector<ReplyRecord>& replies, Placement& placement)
{
    // nameListedTwice must run before nameSharedNumbers, which reads listedOnce. giveUnits must
    // run last, because it reads both listedOnce and numbered.
    nameUnplaced(units, replies, placement);
    nameListedTwice(units, replies, placement);
    nameSharedNumbers(units, replies, placement);
    giveUnits(units, replies, placement);
}

void UnitMembership::nameListedTwice(const QVector<Listing>& units, const QVector<ReplyRecord>& replies,
                                     Placement& placement)
{
    for (int i = 0; i < replies.size(); ++i) {
        const QVarLengthArray<int, 2>* at = &placement.unitsOf[size_t(i)];
        if (at->isEmpty())
            continue;
        const ReplyRecord& r = replies[i];
        // A row that exactly one unit placed is flagged listedOnce. Two or more units make it a
        // ListedTwice finding and keep it out of every unit.
        if (at->size() == 1) {
            placement.listedOnce[size_t(i)] = 1;
            continue;
        }
        // A student without a 导师班 is the class's whose list names him first.
        const QString homeClass = r.homeClass.trimmed().isEmpty() ? units[at->first()].homeClass : r.homeClass.trimmed();
        QStringList named;
        for (const int u : *at)
            named << (units[u].homeClass == homeClass ? unitText(units[u]) : whereOf(units[u]));
        // The 学号 is recorded even when it is empty.
        m_namedNumbers.insert(r.number.trimmed());
        m_findings.append({Finding::ListedTwice,
                           studentIn(r.name.trimmed(), homeClass) + u"："_s + named.join(u"、"_s)
                               + u"（这些走班单元的学生名单都列有该学生，一名学生只能在其中一个单元）"_s,
                           {r.id}, homeClass, NameRules::taken(r.name), r.number.trimmed()});
    }
}

void UnitMembership::nameSharedNumbers(const QVector<Listing>& units, const QVector<ReplyRecord>& replies,
                                       Placement& placement)
{
    // Only rows listed once are counted. The first sighting of a 学号 fixes its place in numbers, so
    // the findings follow reply order.
    QHash<QString, QVector<int>> byNumber;   // the rows listed once, by 学号
    QStringList numbers;
    for (int i = 0; i < replies.size(); ++i) {
        if (!placement.listedOnce[size_t(i)])
            continue;
        const QString number = replies[i].number.trimmed();
        const Listing& unit = units[placement.unitsOf[size_t(i)].first()];
        // A listed-once row without 学号 gets a NoNumber finding. It still enters its unit's
        // m_listed, but never m_students or m_unitOf.
        if (number.isEmpty()) {
            m_findings.append({Finding::NoNumber,
                               studentAt(replies[i].name.trimmed(), unit, u"：选课回信中该生没有学号"_s),
                               {replies[i].id}, unit.homeClass, NameRules::taken(replies[i].name)});
            continue;
        }
        if (!byNumber.contains(number))
            numbers << number;
        byNumber[number] << i;
    }
    for (const QString& number : std::as_const(numbers)) {
        const QVector<int>& rows = byNumber[number];
        // A 学号 held by one row marks that row numbered. Two rows with the same 学号 give one
        // NumberShared finding naming both, and neither row is numbered.
        if (rows.size() == 1) {
            placement.numbered[size_t(rows.first())] = 1;
            continue;
        }
        m_namedNumbers.insert(number);
        QStringList sharing;
        QVector<qint64> ids;
        for (const int i : rows) {
            sharing << studentIn(replies[i].name.trimmed(), units[placement.unitsOf[size_t(i)].first()].homeClass);
            ids << replies[i].id;
        }
        m_findings.append({Finding::NumberShared,
                           u"学号 "_s + number + u"：选课回信中 "_s + sharing.join(u"、"_s) + u" 都用这个学号"_s, ids,
                           {}, {}, number});
    }
}

void UnitMembership::nameUnplaced(const QVector<Listing>& units, const QVector<ReplyRecord>& replies,
                                  const Placement& placement)
{
    QSet<QString> planned;
    for (const Listing& u : units)
        planned.insert(u.homeClass);
    QStringList withoutUnits;
    QHash<QString, QVector<qint64>> rowsOfClass;
    for (int i = 0; i < replies.size(); ++i) {
        const ReplyRecord& r = replies[i];
        // Only student rows that no unit placed are looked at. Their 学号 is recorded before the
        // namesake check, so namesakes are recorded too, but they get no finding here because
        // resolve already gave them one.
        if (!placement.unitsOf[size_t(i)].isEmpty() || !isStudent(r))
            continue;
        m_namedNumbers.insert(r.number.trimmed());
        const QString homeClass = r.homeClass.trimmed();
        if (placement.namesakes[size_t(i)])
            continue;
        const QString name = NameRules::taken(r.name), number = r.number.trimmed();
        // A bare 班别 that names no planned class is checked first. A planned class whose lists
        // leave the student out is Unlisted. Any other non-empty class is collected into one
        // ClassWithoutUnits line per class.
        if (!planned.contains(homeClass) && HomeClasses::isBareSection(homeClass)) {
            m_findings.append({Finding::Unlisted, gradelessLine(r, homeClass, units), {r.id}, homeClass, name, number});
        } else if (homeClass.isEmpty()) {
            m_findings.append({Finding::Unlisted,
                               studentIn(r.name.trimmed(), u"选课回信中没有导师班"_s) + u"：走班单元的学生名单都没有列出该生"_s,
                               {r.id}, homeClass, name, number});
        } else if (planned.contains(homeClass)) {
            m_findings.append({Finding::Unlisted,
                               studentIn(r.name.trimmed(), homeClass) + u"：本班走班单元的学生名单都没有列出该生"_s,
                               {r.id}, homeClass, name, number});
        } else {
            if (!rowsOfClass.contains(homeClass))
                withoutUnits << homeClass;
            rowsOfClass[homeClass] << r.id;
        }
    }
    // One finding per class, in the order the classes were first seen. It counts the class's
    // unplaced students and appends any note passed in for that class.
    for (const QString& homeClass : std::as_const(withoutUnits)) {
        const QVector<qint64>& rows = rowsOfClass[homeClass];
        m_findings.append({Finding::ClassWithoutUnits,
                           homeClass + u"：选课回信中有本班学生 "_s + QString::number(rows.size())
                               + u" 名，走班单元计划内却没有本班的单元"_s + m_withoutUnitsNotes.value(homeClass),
                           rows, homeClass});
    }
}

void UnitMembership::giveUnits(const QVector<Listing>& units, const QVector<ReplyRecord>& replies,
                               const Placement& placement)
{
    for (int u = 0; u < units.size(); ++u) {
        m_listed[u].reserve(placement.rowsOf[u].size());
        m_students[u].reserve(placement.rowsOf[u].size());
        // Only listedOnce rows enter m_listed, keeping the order of the unit's list. Only numbered
        // rows among them enter m_students and m_unitOf.
        for (const auto& [i, piece] : placement.rowsOf[u]) {
            if (!placement.listedOnce[size_t(i)])
                continue;
            const ReplyRecord& r = replies[i];
            const Student student{r.number.trimmed(), r.name.trimmed(), units[u].homeClass, r.id, piece};
            m_listed[u] << student;
            if (!placement.numbered[size_t(i)])
                continue;
            // The position stored is the student's index in m_students[u] before the append, which
            // is where student() later finds it.
            m_unitOf.insert(student.number, {u, static_cast<int>(m_students[u].size())});
            m_students[u] << student;
        }
    }
}

// Looks up the trimmed 学号. The result is None unless the number belongs to a numbered student who
// was listed once.
int UnitMembership::unitOf(const QString& number) const
{
    const auto it = m_unitOf.constFind(number.trimmed());
    return it == m_unitOf.cend() ? None : it->first;
}

const UnitMembership::Student* UnitMembership::student(const QString& number) const
{
    const auto it = m_unitOf.constFind(number.trimmed());
    // The pointer points into m_students, so it lives only as long as this object.
    return it == m_unitOf.cend() ? nullptr : &m_students[it->first][it->second];
}

// Normalises both parts the way resolve keyed them, so an untrimmed class or a raw name still
// matches.
bool UnitMembership::namesUnknown(const QString& homeClass, const QString& name) const
{
    return m_unknownPieces.contains(classKey(homeClass.trimmed(), NameRules::taken(name)));
}

QStringList UnitMembership::lines(std::initializer_list<Finding> kinds) const
{
    QStringList out;
    for (const Named& n : m_findings)
        if (std::find(kinds.begin(), kinds.end(), n.kind) != kinds.end())
            out << n.line;
    return out;
}

QStringList UnitMembership::lines() const
{
    QStringList out;
    for (const Named& n : m_findings)
        out << n.line;
    return out;
}

// A finding counts when its row ids include reply. NotOfClass findings carry no ids, so they are
// never returned here.
QStringList UnitMembership::linesAbout(qint64 reply, std::initializer_list<Finding> kinds) const
{
    QStringList out;
    for (const Named& n : m_findings)
        if (n.replies.contains(reply) && std::find(kinds.begin(), kinds.end(), n.kind) != kinds.end())
            out << n.line;
    return out;
}

// An out-of-range index is ignored. Pieces keep their slots, so later indices stay valid.
void UnitMembership::Edit::replace(int piece, const QString& name)
{
    if (piece < 0 || piece >= m_pieces.size())
        return;
    m_pieces[piece] = name;
    m_edited = true;
}

// Marks the piece removed instead of erasing it, so the indices of later pieces do not change.
void UnitMembership::Edit::remove(int piece)
{
    if (piece < 0 || piece >= m_pieces.size())
        return;
    m_removed[piece] = true;
    m_edited = true;
}

QString UnitMembership::Edit::text() const
{
    // Without edits or appended names, the stored text comes back exactly as it was.
    if (!m_edited && m_appended.isEmpty())
        return m_list;
    QStringList kept;
    for (int p = 0; p < m_pieces.size(); ++p)
        if (!m_removed[p])
            kept << m_pieces[p];
    QString out = kept.join(u'/');
    // Each appended name ends with a slash: kept "A/B" plus C gives "A/B/C/", and no kept pieces
    // plus C gives "/C/".
    for (const QString& name : m_appended) {
        if (out.isEmpty())
            out = u"/"_s;
        else if (!out.endsWith(u'/'))
            out += u'/';
        out += name + u'/';
    }
    return out;
}
