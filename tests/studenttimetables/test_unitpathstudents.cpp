// A student is one person from 选课回信 to every output, on the year of 600 students: the units'
// lists changed as a clerk changes them (a student moved, added, pasted, renamed, a unit or a
// class's units deleted), or the year made one of two grades sharing a 班别 with 导师班 as older
// plans store it, then 固二走一课表 run as the menu runs it. Each change is either
// exported exactly as a model of every student's week keyed by 学号 says, or named before
// anything is written, with the student, the class and the unit, by the export and alike by the
// check every output runs.

#include "unitpathyear.h"

#include "choicetables/homeclasses.h"
#include "choicetables/replystorage.h"
#include "studenttimetables/rollcallworkbooks.h"
#include "studenttimetables/timetablemessages.h"
#include "studenttimetables/unitstudents.h"
#include "unitplan/namepaste.h"

#include <functional>

namespace {

const QString kTwice = u"（这些走班单元的学生名单都列有该学生，一名学生只能在其中一个单元）"_s;

} // namespace

class UnitPathStudents : public UnitPathYear {
protected:
    void SetUp() override;
    // 分层计划, 选课回信 and 学生课表 as the first export left them, and back.
    void keep();
    void restore();
    // The unit of a class by its 走一 (生走, 地走 …): its 单元名称, its list's names, a new list.
    QString unitField(const QString& field, const QString& cls, const QString& moving) const;
    QString unitName(const QString& cls, const QString& moving) const;
    QStringList names(const QString& cls, const QString& moving) const;
    void setList(const QString& cls, const QString& moving, const QString& list);
    QString numberOf(const QString& name) const { return students.value(name).number; }
    // Class `from` becomes `to` of another grade wherever the plan names it: its units, every
    // place, its timetable, its students, the class list and the model.
    void regrade(const QString& from, const QString& grade, const QString& section, QHash<QString, Student>& m);
    // 导师班 as an older plan stores it: the bare 班别, with the class in 班级.
    void bareHomeClasses() { t.exec(u"UPDATE 选课回信 SET 班级 = 导师班, 导师班 = substr(导师班, 3)"_s); }
    // Where the readers of 导师班 other than the export (the levels' statistics, the exclusion
    // generation's roster) differ from the model.
    QStringList readerDifferences(const QHash<QString, Student>& model) const;

    // 固二走一课表 as the menu runs it: the plan's checks, the one reading of the lists, then
    // either its refusal and the lines it names, or the sheet written and 学生课表 rebuilt.
    struct Outcome {
        QString refusal;
        QStringList lines;
    };
    Outcome exportWeek();
    // Where 学生课表 differs from the model: a 学号 of either without the other, a name or class
    // other than the model's, a lesson other than the one the student attends.
    QStringList differences(const QHash<QString, Student>& model) const;
    QStringList storedRows() const
    {
        return t.column(u"SELECT 学号 || '|' || 姓名 || '|' || 导师班 || '|' || 节序 || '|' || COALESCE(周一, '') || '|' || "
                        "COALESCE(周二, '') || '|' || COALESCE(周三, '') || '|' || COALESCE(周四, '') || '|' || "
                        "COALESCE(周五, '') FROM 学生课表 ORDER BY rowid"_s);
    }

    ClassWeeks saved;                // as the model reads the classes now
    ClassWeeks placed;               // as placed, before any case renamed a class
    QString classList;               // the class list the export checks the plan against
    QHash<QString, Student> model;   // by 学号
};

void UnitPathStudents::SetUp()
{
    UnitPathYear::SetUp();
    if (HasFatalFailure())
        return;
    placeWeek();
    if (HasFatalFailure())
        return;
    saved = placed = ClassWeeks::read(t);
    classList = state.ClassList;
    for (const Student& s : std::as_const(students))
        model.insert(s.number, s);
    const Outcome first = exportWeek();
    ASSERT_TRUE(first.refusal.isEmpty()) << first.refusal.toStdString() << first.lines.join(u'\n').toStdString();
    ASSERT_EQ(differences(model), QStringList());
    keep();
}

void UnitPathStudents::keep()
{
    for (const QString& table : {u"分层计划"_s, u"选课回信"_s, u"学生课表"_s, u"班级课表"_s})
        t.exec(u"CREATE TEMP TABLE "_s + table + u"原样 AS SELECT * FROM "_s + table);
}

void UnitPathStudents::restore()
{
    saved = placed;
    classList = state.ClassList;
    t.exec(u"DELETE FROM 班级课表"_s);
    t.exec(u"INSERT INTO 班级课表 SELECT * FROM 班级课表原样"_s);
    for (const QString& table : {u"学生课表"_s, u"选课回信"_s, u"分层计划"_s}) {
        t.exec(u"DELETE FROM "_s + table);
        t.exec(u"INSERT INTO "_s + table + u" SELECT * FROM "_s + table + u"原样"_s);
    }
}

QString UnitPathStudents::unitField(const QString& field, const QString& cls, const QString& moving) const
{
    const Result<RowSet> rows = selectRows(
        t.sql(), u"SELECT "_s + field + u" FROM 分层计划 WHERE 年级 || 班别 = ? AND 走一 = ?"_s, {cls, moving});
    return rows ? rows->rows.value(0).value(0).toString() : QString();
}

QString UnitPathStudents::unitName(const QString& cls, const QString& moving) const
{
    return unitField(u"单元名称"_s, cls, moving);
}

QStringList UnitPathStudents::names(const QString& cls, const QString& moving) const
{
    return unitField(u"学生名单"_s, cls, moving).split(u'/', Qt::SkipEmptyParts);
}

void UnitPathStudents::setList(const QString& cls, const QString& moving, const QString& list)
{
    t.exec(u"UPDATE 分层计划 SET 学生名单 = ? WHERE 年级 || 班别 = ? AND 走一 = ?"_s, {list, cls, moving});
}

UnitPathStudents::Outcome UnitPathStudents::exportWeek()
{
    namespace Export = UnitTimetableExport;
    const Result<QVector<TimetableUnit>> units = Export::checkedUnits(t.db, classList);
    const Result<StoredClassTimetables> timetables = StoredClassTimetables::read(t.db);
    if (!units || !timetables)
        return {units ? timetables.error() : units.error(), {}};
    const Result<UnitStudents> given = UnitStudents::read(t.db, *units, *timetables, kDays, kPeriods);
    if (!given)
        return {given.error(), {}};
    if (const QString refusal = Export::unresolvedRefusal(*given); !refusal.isEmpty())
        return {refusal, given->membership.lines()};
    const Result<Export::BuiltSheet> built = Export::buildSheet(*given, *timetables, kDays, kPeriods, kMorning);
    if (!built)
        return {built.error(), {}};
    const QString path = t.folder() + u"固二走一学生课表.xlsx"_s;
    if (const Status written = writeWorkbook({built->sheet->grid()}, 0, path); !written)
        return {written.error(), {}};
    if (const Status rebuilt = Export::rebuildFromWorkbook(t.db, nullptr, path, built->blocks, kDays, kPeriods); !rebuilt)
        return {rebuilt.error(), {}};
    return {};
}

QStringList UnitPathStudents::differences(const QHash<QString, Student>& expected) const
{
    const Result<RowSet> rows = StudentTimetableStorage(t.db).studentRows();
    if (!rows)
        return {rows.error()};
    QStringList out;
    QHash<QString, int> rowsOf;
    for (const QVariantList& r : rows->rows) {
        const QString number = r.value(0).toString();
        ++rowsOf[number];
        const auto s = expected.constFind(number);
        if (s == expected.cend()) {
            out << u"学号 “"_s + number + u"” 不在模型中"_s;
            continue;
        }
        if (r.value(1).toString() != s->name || r.value(2).toString() != s->home)
            out << number + u": "_s + r.value(1).toString() + r.value(2).toString();
        const int p = r.value(3).toInt();
        for (int d = 1; d <= kDays; ++d) {
            const auto want = wanted(*s, saved, d, p);
            const QString lesson = want.isEmpty() ? QString() : want.first().second;
            if (r.value(3 + d).toString().trimmed() != lesson)
                out << number + u" 周"_s + QString::number(d) + u'第' + QString::number(p) + u"节: "_s
                        + r.value(3 + d).toString() + u" ≠ "_s + lesson;
        }
    }
    for (auto s = expected.cbegin(); s != expected.cend(); ++s)
        if (rowsOf.value(s.key()) != kPeriods)
            out << s.key() + u": "_s + QString::number(rowsOf.value(s.key())) + u" 行"_s;
    return out.mid(0, 5);
}

void UnitPathStudents::regrade(const QString& from, const QString& grade, const QString& section,
                               QHash<QString, Student>& m)
{
    const QString to = grade + section;
    t.exec(u"UPDATE 分层计划 SET 年级 = ?, 班别 = ? WHERE 年级 || 班别 = ?"_s, {grade, section, from});
    QStringList places{u"上课地点"_s};
    for (int s = 0; s < PlanLayout::AcademicSubjects; ++s)
        places << PlanLayout::academicPlaceField(s);
    for (const QString& field : std::as_const(places))
        t.exec(u"UPDATE 分层计划 SET "_s + field + u" = ? WHERE "_s + field + u" = ?"_s, {to, from});
    t.exec(u"UPDATE 班级课表 SET 班级 = ? WHERE 班级 = ?"_s, {to, from});
    t.exec(u"UPDATE 选课回信 SET 导师班 = ? WHERE 导师班 = ?"_s, {to, from});
    classList.replace(u'/' + from + u'/', u'/' + to + u'/');
    ClassWeeks renamed;
    for (auto it = saved.courses.cbegin(); it != saved.courses.cend(); ++it) {
        QString key = it.key();
        if (key.startsWith(from + u'|'))
            key = to + key.mid(from.size());
        renamed.courses.insert(key, it.value());
    }
    saved = renamed;
    for (Student& s : m) {
        for (QString* cls : {&s.home, &s.movingPlace})
            if (*cls == from)
                *cls = to;
        for (QString& place : s.academic)
            if (place == from)
                place = to;
    }
}

QStringList UnitPathStudents::readerDifferences(const QHash<QString, Student>& expected) const
{
    QStringList out;
    const Result<QVector<LevelStudent>> levels = ReplyLevels::students(t.db);
    if (!levels)
        return {levels.error()};
    for (const LevelStudent& s : *levels)
        if (s.homeClass != expected.value(s.number).home)
            out << u"分层统计 "_s + s.number + u": "_s + s.homeClass;
    const Result<RowSet> plan = UnitPlanStorage(t.db).table();
    const Result<QVector<ReplyRecord>> replies = HomeClasses::records(t.db);
    if (!plan || !replies)
        return {u"unreadable"_s};
    QHash<qint64, QString> numberOf;
    for (const ReplyRecord& r : *replies)
        numberOf.insert(r.id, r.number);
    const ExclusionGeneration::RosterChanges roster = ExclusionGeneration::rosterChanges(PlanChecks::rowsOf(*plan), *replies);
    out << roster.unresolved;
    for (const ExclusionGeneration::PlaceWrite& w : roster.writes) {
        const Student s = expected.value(numberOf.value(w.id));
        if (w.place != (s.movingCourse.isEmpty() ? s.home : s.movingPlace))
            out << u"走班 "_s + s.number + u": "_s + w.place;
    }
    if (roster.writes.size() != expected.size())
        out << u"走班 "_s + QString::number(roster.writes.size()) + u" 行"_s;
    return out.mid(0, 5);
}

// Every change of the lists a clerk makes: exported as the model keyed by 学号 says, or named
// before anything is written, by the export and by the check alike, 学生课表 left as it was.
TEST_F(UnitPathStudents, EveryListChangeIsExportedAsTheModelSaysOrNamedBeforeWriting)
{
    using Model = QHash<QString, Student>;
    const QString c5 = u"高二5"_s, c6 = u"高二6"_s;
    const QStringList stayers5 = names(c5, u"生走"_s), movers5 = names(c5, u"地走"_s);
    const QString stay5 = stayers5.value(0), move5 = movers5.value(0), move6 = names(c6, u"生走"_s).value(0);
    ASSERT_FALSE(stay5.isEmpty() || move5.isEmpty() || move6.isEmpty());
    const QString unitOfStay5 = unitName(c5, u"生走"_s), unitOfMove5 = unitName(c5, u"地走"_s);
    const QString unitOfStay6 = unitName(c6, u"地走"_s);
    const auto renamed = [this](const QString& from, const QString& to) {
        t.exec(u"UPDATE 选课回信 SET 姓名 = ? WHERE 姓名 = ?"_s, {to, from});
    };
    const auto relisted = [this](const QString& cls, const QString& moving, const QString& from, const QString& to) {
        QStringList list = names(cls, moving);
        list.replace(list.indexOf(from), to);
        setList(cls, moving, u'/' + list.join(u'/') + u'/');
    };
    const auto added = [this](const QString& cls, const QString& moving, const QString& name) {
        setList(cls, moving, u'/' + (names(cls, moving) << name).join(u'/') + u'/');
    };
    const auto removed = [this](const QString& cls, const QString& moving, const QString& name) {
        QStringList list = names(cls, moving);
        list.removeAll(name);
        setList(cls, moving, u'/' + list.join(u'/') + u'/');
    };
    const QString notOfClass = u"）：选课回信中该姓名的学生在 高二5，不是本班的学生"_s;
    const QString lacking = u"）：选课回信中没有这名学生"_s;
    const QString unlisted = u"（高二5）：本班走班单元的学生名单都没有列出该生"_s;
    QStringList unlistedMovers;   // 选课回信's order is the order of the 学号
    QStringList byNumber = movers5;
    std::sort(byNumber.begin(), byNumber.end(), [this](const QString& a, const QString& b) { return numberOf(a) < numberOf(b); });
    for (const QString& name : std::as_const(byNumber))
        unlistedMovers << name + unlisted;
    const QString blanked = stay5.left(1) + u"\u3000"_s + stay5.mid(1);
    const QString namesake = u"（学号 "_s + numberOf(stay5) + u"、"_s + numberOf(move5)
        + u"），无法确定是哪一名。请在选课回信和学生名单中改名区分，"_s + UnitMembership::namesakeAdvice();
    // 高二6 made 高一5: one 班别 in two grades, as a plan of two grades imported before holds it.
    const QString c7 = u"高二7"_s, move7 = names(c7, u"地走"_s).value(0);
    ASSERT_FALSE(move7.isEmpty());
    const auto twoGrades = [&](Model& m) {
        regrade(c6, u"高一"_s, u"5"_s, m);
        bareHomeClasses();
    };
    const auto newcomer = [this](const QString& name, const QString& homeClass, const QString& rollClass) {
        t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信, 导师班, 班级) VALUES ('29990002', ?, '/物理/化学/生物/', ?, ?)"_s,
               {name, homeClass, rollClass});
    };
    const auto dropped = [this](const QString& name) { t.exec(u"DELETE FROM 选课回信 WHERE 姓名 = ?"_s, {name}); };
    const struct {
        const char* change;
        std::function<void(Model&)> make;
        QStringList named;   // empty: exported as the model says
    } cases[] = {
        {"a student moved to the other unit of his class",
         [&](Model& m) {
             removed(c5, u"生走"_s, stay5);
             added(c5, u"地走"_s, stay5);
             // He now attends what the students of his new unit attend.
             Student& s = m[numberOf(stay5)];
             const Student& mate = students.value(move5);
             s.movingCourse = mate.movingCourse;
             s.movingPlace = mate.movingPlace;
             s.academic = mate.academic;
         },
         {}},
        {"a listed name with a 全角 blank at its end",
         [&](Model&) { relisted(c5, u"生走"_s, stay5, stay5 + u"\u3000"_s); }, {}},
        {"a listed name written with a compatibility ideograph",
         [&](Model& m) {
             renamed(stay5, u"林强丽"_s);
             relisted(c5, u"生走"_s, stay5, u"\uF9F4强丽"_s);
             m[numberOf(stay5)].name = u"林强丽"_s;
         },
         {}},
        {"a list without its leading and closing /",
         [&](Model&) { setList(c5, u"地走"_s, names(c5, u"地走"_s).join(u'/')); }, {}},
        {"namesakes in two classes",
         [&](Model& m) {
             renamed(move5, u"张伟"_s);
             relisted(c5, u"地走"_s, move5, u"张伟"_s);
             renamed(move6, u"张伟"_s);
             relisted(c6, u"生走"_s, move6, u"张伟"_s);
             m[numberOf(move5)].name = u"张伟"_s;
             m[numberOf(move6)].name = u"张伟"_s;
         },
         {}},
        {"a unit's list pasted with its lines ended by LF",
         [&](Model&) {
             const qint64 unit = unitField(u"rowid"_s, c5, u"地走"_s).toLongLong();
             const Result<NamePaste::Taken> pasted = NamePaste::paste(t.db, names(c5, u"地走"_s).join(u'\n'), true, unit);
             ASSERT_TRUE(pasted.ok()) << pasted.error().toStdString();
             setList(c5, u"地走"_s, pasted->list);
         },
         {}},
        {"a student moved into a unit of another class",
         [&](Model&) {
             removed(c5, u"地走"_s, move5);
             added(c6, u"地走"_s, move5);
         },
         {move5 + u"（高二6 "_s + unitOfStay6 + notOfClass, move5 + unlisted}},
        {"a student kept and added to a unit of another class", [&](Model&) { added(c6, u"地走"_s, move5); },
         {move5 + u"（高二6 "_s + unitOfStay6 + notOfClass}},
        {"a name 选课回信 lacks", [&](Model&) { added(c5, u"生走"_s, u"王小明"_s); },
         {u"王小明（高二5 "_s + unitOfStay5 + lacking}},
        {"a 全角 blank inside a name", [&](Model&) { relisted(c5, u"生走"_s, stay5, blanked); },
         {blanked + u"（高二5 "_s + unitOfStay5 + lacking, stay5 + unlisted}},
        {"a student deleted from 选课回信 and still listed",
         [&](Model&) { t.exec(u"DELETE FROM 选课回信 WHERE 姓名 = ?"_s, {stay5}); },
         {stay5 + u"（高二5 "_s + unitOfStay5 + lacking}},
        {"both units of a class deleted", [&](Model&) { t.exec(u"DELETE FROM 分层计划 WHERE 年级 || 班别 = '高二5'"_s); },
         {u"高二5：选课回信中有本班学生 50 名，走班单元计划内却没有本班的单元"_s}},
        {"one unit of a class deleted",
         [&](Model&) { t.exec(u"DELETE FROM 分层计划 WHERE 年级 || 班别 = '高二5' AND 走一 = '地走'"_s); }, unlistedMovers},
        {"namesakes in one class",
         [&](Model&) {
             renamed(stay5, move5);
             relisted(c5, u"生走"_s, stay5, move5);
         },
         {move5 + u"（高二5 "_s + unitOfStay5 + u"、"_s + unitOfMove5 + u"）：选课回信中本班有 2 名学生同名"_s + namesake}},
        {"a student listed by both units of his class", [&](Model&) { added(c5, u"地走"_s, stay5); },
         {stay5 + u"（高二5）："_s + unitOfStay5 + u"、"_s + unitOfMove5 + kTwice}},
        {"one 班别 in two grades, 导师班 bare", twoGrades, {}},
        {"namesakes of one 班别 in two grades and of another class, 导师班 bare",
         [&](Model& m) {
             twoGrades(m);
             for (const auto& [name, cls, moving] : {std::tuple{stay5, c5, u"生走"_s}, std::tuple{move6, u"高一5"_s, u"生走"_s},
                                                     std::tuple{move7, c7, u"地走"_s}}) {
                 renamed(name, u"郑双名"_s);
                 relisted(cls, moving, name, u"郑双名"_s);
                 m[numberOf(name)].name = u"郑双名"_s;
             }
         },
         {}},
        {"a drop-out still listed and a newcomer of his name in the other grade's class of his 班别",
         [&](Model& m) {
             twoGrades(m);
             dropped(stay5);
             newcomer(stay5, u"5"_s, u"高一5"_s);
         },
         {stay5 + u"（高二5 "_s + unitOfStay5 + u"）：选课回信中该姓名的学生在 高一5，不是本班的学生"_s,
          stay5 + u"（高一5）：本班走班单元的学生名单都没有列出该生"_s}},
        {"a drop-out still listed and a newcomer of his name in another class of his grade",
         [&](Model&) {
             dropped(stay5);
             newcomer(stay5, c6, c6);
         },
         {stay5 + u"（高二5 "_s + unitOfStay5 + u"）：选课回信中该姓名的学生在 高二6，不是本班的学生"_s,
          stay5 + u"（高二6）：本班走班单元的学生名单都没有列出该生"_s}},
    };
    for (const auto& c : cases) {
        restore();
        Model expected = model;
        c.make(expected);
        if (HasFatalFailure())
            return;
        const QStringList before = storedRows();
        const Outcome out = exportWeek();
        if (c.named.isEmpty()) {
            EXPECT_TRUE(out.refusal.isEmpty()) << c.change << ' ' << out.refusal.toStdString()
                                               << out.lines.join(u'\n').toStdString();
            if (!out.refusal.isEmpty())
                continue;
            EXPECT_EQ(differences(expected), QStringList()) << c.change;
            EXPECT_EQ(readerDifferences(expected), QStringList()) << c.change;
            const Result<StudentWeekCheck::Outcome> fresh = StudentWeekCheck::read(t.db, kDays, kPeriods);
            ASSERT_TRUE(fresh.ok()) << c.change;
            EXPECT_TRUE(fresh->current()) << c.change << ' ' << fresh->lines().join(u'\n').toStdString();
            continue;
        }
        EXPECT_TRUE(out.refusal.startsWith(u"走班单元的学生名单与选课回信有 "_s + QString::number(c.named.size()) + u" 处对不上"_s))
            << c.change << ' ' << out.refusal.toStdString();
        EXPECT_EQ(out.lines.join(u'\n').toStdString(), c.named.join(u'\n').toStdString()) << c.change;
        EXPECT_EQ(storedRows(), before) << c.change;
        // Every output's check names the same lines over the week as exported before.
        const Result<StudentWeekCheck::Outcome> stale = StudentWeekCheck::read(t.db, kDays, kPeriods);
        ASSERT_TRUE(stale.ok()) << c.change;
        EXPECT_EQ(stale->unresolved, c.named) << c.change;
        EXPECT_FALSE(stale->current()) << c.change;
        // The exclusion generator's roster names what it cannot write among them.
        const Result<RowSet> plan = UnitPlanStorage(t.db).table();
        const Result<QVector<ReplyRecord>> replies = HomeClasses::records(t.db);
        ASSERT_TRUE(plan.ok() && replies.ok());
        for (const QString& line : ExclusionGeneration::rosterChanges(PlanChecks::rowsOf(*plan), *replies).unresolved)
            EXPECT_TRUE(c.named.contains(line)) << c.change << ' ' << line.toStdString();
    }
}

// Namesakes of two classes are two students in the whole week's statistics, each with his own
// moving lessons.
TEST_F(UnitPathStudents, TheStatisticsKeepNamesakesOfTwoClassesApart)
{
    const QString move5 = names(u"高二5"_s, u"地走"_s).value(0), move6 = names(u"高二6"_s, u"生走"_s).value(0);
    for (const auto& [name, cls, moving] : {std::tuple{move5, u"高二5"_s, u"地走"_s}, std::tuple{move6, u"高二6"_s, u"生走"_s}}) {
        t.exec(u"UPDATE 选课回信 SET 姓名 = '张伟' WHERE 姓名 = ?"_s, {name});
        QStringList list = names(cls, moving);
        list.replace(list.indexOf(name), u"张伟"_s);
        setList(cls, moving, u'/' + list.join(u'/') + u'/');
    }
    ASSERT_TRUE(exportWeek().refusal.isEmpty());
    const Result<RollCall::Data> data = RollCall::Data::read(t.db);
    ASSERT_TRUE(data.ok());
    const Result<QVector<RollCallWorkbooks::StatisticsRow>> rows =
        RollCallWorkbooks::statistics(t.db, *data, kDays, kPeriods);
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    for (const QString& name : {move5, move6}) {
        const Student& s = students.value(name);
        // The model's count of his moving lessons, and of each academic test away.
        int moving = 0;
        for (int d = 1; d <= kDays; ++d)
            for (int p = 1; p <= kPeriods; ++p)
                for (const auto& w : wanted(s, saved, d, p))
                    moving += w.second.startsWith(s.movingCourse + u'.') ? 1 : 0;
        QStringList kinds;
        for (const RollCallWorkbooks::StatisticsRow& r : *rows)
            if (r.number == u"学号"_s + s.number) {
                EXPECT_EQ(r.name, u"张伟"_s);
                EXPECT_EQ(r.homeClass, s.home);
                if (r.kind == s.movingCourse) {
                    EXPECT_EQ(r.count, moving) << s.number.toStdString();
                }
                kinds << r.kind;
            }
        EXPECT_TRUE(kinds.contains(s.movingCourse)) << s.number.toStdString() << kinds.join(u',').toStdString();
        EXPECT_GT(moving, 0);
    }
}

// A 学号 corrected in 选课回信 after the export is a change of 选课回信: every output's check
// refuses, naming the student by his old number and the new one.
TEST_F(UnitPathStudents, AStudentNumberChangedAfterTheExportIsRefusedByTheCheck)
{
    const QString name = names(u"高二5"_s, u"生走"_s).value(0);
    const QString old = numberOf(name);
    t.exec(u"UPDATE 选课回信 SET 学号 = '29990001' WHERE 学号 = ?"_s, {old});
    const std::optional<StudentWeekRefusal> refused =
        StudentWeekCheck::refusal(t.db, kDays, kPeriods, u"学生课表短信未导出"_s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->lines,
              QStringList{name + u"（高二5，学号 "_s + old + u"）：选课回信中该生的学号已改为 29990001"_s});
    EXPECT_TRUE(refused->text.startsWith(u"学生课表导出后，选课回信又有改动："_s)) << refused->text.toStdString();
    // 固二走一短信's students are the units' students under their numbers now.
    const Result<QVector<TimetableMessages::Student>> texts =
        TimetableMessages::readStudents(t.db, TimetableMessages::Kind::UnitScheme, kDays, kPeriods);
    ASSERT_TRUE(texts.ok());
    EXPECT_EQ(texts->size(), 600);
    EXPECT_TRUE(std::any_of(texts->cbegin(), texts->cend(),
                            [](const TimetableMessages::Student& s) { return s.number == u"29990001"_s; }));
}
