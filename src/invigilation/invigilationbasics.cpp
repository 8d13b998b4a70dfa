/*
 * Gathers what invigilation planning needs from the shared state and the database: the grades, the
 * courses, each grade's classes, the teachers with their grade and limit, and the rows of the
 * assignment table. read builds these in that order and stops at the first failed read. The other
 * methods answer questions from this snapshot: whether a name belongs to a removed teacher, where
 * such names still invigilate, which teachers belong to a grade or teach a class, and a fresh plan
 * with one table per grade.
 */
#include "invigilation/invigilationbasics.h"

#include "basicdata/basicdatastorage.h"
#include "core/classorder.h"
#include "core/sharedstate.h"
#include "division/divisionstorage.h"
#include "platform/database.h"

using namespace Qt::StringLiterals;

namespace {

QString textAt(const QVariantList& row, int index)
{
    // A missing field has index -1 and gives an empty text. A row shorter than the index also
    // gives an empty text through QVariantList::value.
    return index < 0 ? QString() : row.value(index).toString().trimmed();
}

} // namespace

Status InvigilationBasics::readTeachers(const Database& db)
{
    const Result<RowSet> rows = BasicDataStorage(db).teacherTable();
    if (!rows)
        return Status::failure(u"读取教师表出错。"_s + rows.error());
    const int name = rows->fieldIndex(u"教师名"_s);
    const int grade = rows->fieldIndex(u"年级"_s);
    const int limitField = rows->fieldIndex(u"监考限数"_s);
    // teachers is cleared but everListed is not, so a name read once stays known as listed even
    // after a later read drops it.
    teachers.clear();
    for (const QVariantList& row : rows->rows) {
        InvigilationTeacher t{textAt(row, name), textAt(row, grade), std::nullopt};
        bool ok = false;
        // A limit that is not a number, empty included, leaves the limit unset rather than zero.
        const int limit = textAt(row, limitField).toInt(&ok);
        if (ok)
            t.limit = limit;
        // Rows without a name are skipped and are not recorded as listed.
        if (!t.name.isEmpty()) {
            teachers << t;
            everListed.insert(t.name);
        }
    }
    return {};
}

Result<InvigilationBasics> InvigilationBasics::read(const Database& db, const SharedState& state)
{
    InvigilationBasics b;
    // Index 0 of the name lists is not read. Grades run from 1 to GradeCount, also bounded by the
    // list's size.
    for (int g = 1; g <= state.GradeCount && g < state.GradeNames.size(); ++g)
        b.grades << state.GradeNames[g].trimmed();
    // The grades (a tab and a sheet each) and their classes in counting order, as every board
    // and print lists them, whatever order the tables keep.
    ClassOrder::sort(b.grades);
    for (int k = 1; k < state.CourseNames.size(); ++k)
        b.courses << state.CourseNames[k].trimmed();

    // A class belongs to the grade its 设课表 row names, not to every grade whose name it contains.
    b.gradeClasses = QVector<QStringList>(b.grades.size());
    for (int i = 1; i <= state.ClassCount && i < state.ClassNames.size(); ++i) {
        // ClassGrades.value gives an empty string for a missing index. A class whose grade is not
        // in the list joins no grade.
        const qsizetype g = b.grades.indexOf(state.ClassGrades.value(i));
        if (g >= 0)
            b.gradeClasses[g] << state.ClassNames[i].trimmed();
    }
    for (QStringList& classes : b.gradeClasses)
        ClassOrder::sort(classes);

    if (const Status s = b.readTeachers(db); !s)
        return Result<InvigilationBasics>::failure(s.error());
    const Result<RowSet> rows = DivisionStorage(db).assignments();
    if (!rows)
        return Result<InvigilationBasics>::failure(u"读取任课表出错。"_s + rows.error());
    // Field indexes are looked up once; a missing column gives empty texts in every row.
    const int fields[4] = {rows->fieldIndex(u"教师"_s), rows->fieldIndex(u"班级名"_s), rows->fieldIndex(u"课程"_s),
                           rows->fieldIndex(u"年级"_s)};
    for (const QVariantList& row : rows->rows)
        b.teachings << TeachingRow{textAt(row, fields[0]), textAt(row, fields[1]), textAt(row, fields[2]),
                                   textAt(row, fields[3])};
    return b;
}

const InvigilationTeacher* InvigilationBasics::teacher(const QString& name) const
{
    for (const InvigilationTeacher& t : teachers)
        if (t.name == name)
            return &t;
    return nullptr;
}

bool InvigilationBasics::removed(const QString& name) const
{
    const QString n = name.trimmed();
    // A blank name, or one still in the teacher table, is never removed. Otherwise it counts as
    // removed if it was ever read as listed or still appears in the assignments.
    if (n.isEmpty() || teacher(n))
        return false;
    return everListed.contains(n)
        || std::any_of(teachings.begin(), teachings.end(), [&n](const TeachingRow& r) { return r.teacher == n; });
}

QString InvigilationBasics::removedRefusal(const QStringList& names, const QString& what) const
{
    QStringList gone;
    for (const QString& name : names)
        if (removed(name) && !gone.contains(name.trimmed()))
            gone << name.trimmed();
    if (gone.isEmpty())
        return {};
    return u"教师 "_s + gone.join(u"、"_s) + u" 已不在教师表中（已在【年级 教师 作息】等窗口删除或改名），"_s + what + u"。"_s;
}

QStringList InvigilationBasics::placementsOf(const InvigilationPlan& plan, const QStringList& names)
{
    QStringList out;
    // Only room rows and exam columns are scanned. Each wanted name gives one line per cell it
    // appears in, shaped as name：grade subject room.
    for (const GradeTable& t : plan.grades)
        for (int r = GradeTable::FirstRoomRow; r < GradeTable::FirstRoomRow + t.roomCount(); ++r)
            for (int c = GradeTable::FirstExamColumn; c < GradeTable::FirstExamColumn + t.examCount(); ++c)
                for (const QString& name : invigilatorsIn(t.text(r, c)))
                    if (names.contains(name))
                        out << name + u"："_s + t.grade() + u' ' + t.text(GradeTable::SubjectRow, c).trimmed() + u' '
                                + t.text(r, GradeTable::LabelColumn).trimmed();
    return out;
}

QString InvigilationBasics::removedPlacementsMessage() const
{
    return u"以下监考人已不在教师表中（已在【年级 教师 作息】等窗口删除或改名），监考表中仍有其监考安排，"
           u"请撤销后另行安排："_s;
}

bool InvigilationBasics::belongsTo(const InvigilationTeacher& t, const QString& grade) const
{
    // A teacher with a grade of his own belongs only to that grade. Without one, any assignment
    // that names the grade, or one of its classes, makes him belong.
    if (!t.grade.isEmpty())
        return t.grade == grade;
    const qsizetype g = grades.indexOf(grade);
    return std::any_of(teachings.begin(), teachings.end(), [&](const TeachingRow& r) {
        return r.teacher == t.name && (r.grade == grade || (g >= 0 && gradeClasses[g].contains(r.className)));
    });
}

QStringList InvigilationBasics::teachersOf(const QString& grade, const QString& course) const
{
    QStringList names;
    for (const TeachingRow& row : teachings)
        if (row.grade == grade && row.course == course && !row.teacher.isEmpty() && !names.contains(row.teacher))
            names << row.teacher;
    return names;
}

bool InvigilationBasics::teaches(const QString& teacher, const QString& className) const
{
    return std::any_of(teachings.begin(), teachings.end(),
                       [&](const TeachingRow& r) { return r.teacher == teacher && r.className == className; });
}

InvigilationPlan InvigilationBasics::freshPlan() const
{
    InvigilationPlan plan;
    // gradeClasses holds one list per grade, built in read, so the two indexes line up.
    for (qsizetype g = 0; g < grades.size(); ++g)
        plan.grades << GradeTable(grades[g], gradeClasses[g], courses);
    return plan;
}
