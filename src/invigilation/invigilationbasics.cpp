#include "invigilation/invigilationbasics.h"

#include "core/sharedstate.h"
#include "platform/database.h"

using namespace Qt::StringLiterals;

namespace {

QString textAt(const QVariantList& row, int index)
{
    return index < 0 ? QString() : row.value(index).toString().trimmed();
}

} // namespace

Status InvigilationBasics::readTeachers(const Database& db)
{
    const Result<RowSet> rows = selectRows(db.connection(), u"select 教师名, 年级, 监考限数 from 教师表 order by rowid"_s);
    if (!rows)
        return Status::failure(u"读取教师表出错。"_s + rows.error());
    teachers.clear();
    for (const QVariantList& row : rows->rows) {
        InvigilationTeacher t{textAt(row, 0), textAt(row, 1), std::nullopt};
        bool ok = false;
        const int limit = row.value(2).toString().trimmed().toInt(&ok);
        if (ok)
            t.limit = limit;
        if (!t.name.isEmpty())
            teachers << t;
    }
    return {};
}

Result<InvigilationBasics> InvigilationBasics::read(const Database& db, const SharedState& state)
{
    InvigilationBasics b;
    for (int g = 1; g <= state.GradeCount && g < state.GradeNames.size(); ++g)
        b.grades << state.GradeNames[g].trimmed();
    for (int k = 1; k < state.CourseNames.size(); ++k)
        b.courses << state.CourseNames[k].trimmed();

    // A class belongs to the grade its 设课表 row names, not to every grade whose name it contains.
    b.gradeClasses = QVector<QStringList>(b.grades.size());
    for (int i = 1; i <= state.ClassCount && i < state.ClassNames.size(); ++i) {
        const qsizetype g = b.grades.indexOf(state.ClassGrades.value(i));
        if (g >= 0)
            b.gradeClasses[g] << state.ClassNames[i].trimmed();
    }

    if (const Status s = b.readTeachers(db); !s)
        return Result<InvigilationBasics>::failure(s.error());
    const Result<RowSet> rows =
        selectRows(db.connection(), u"select 教师, 班级名, 课程, 年级 from 任课表 order by rowid"_s);
    if (!rows)
        return Result<InvigilationBasics>::failure(u"读取任课表出错。"_s + rows.error());
    for (const QVariantList& row : rows->rows)
        b.teachings << TeachingRow{textAt(row, 0), textAt(row, 1), textAt(row, 2), textAt(row, 3)};
    return b;
}

const InvigilationTeacher* InvigilationBasics::teacher(const QString& name) const
{
    for (const InvigilationTeacher& t : teachers)
        if (t.name == name)
            return &t;
    return nullptr;
}

bool InvigilationBasics::belongsTo(const InvigilationTeacher& t, const QString& grade) const
{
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

bool InvigilationBasics::teaches(const QString& teacher, const QString& className, const QString& course) const
{
    return std::any_of(teachings.begin(), teachings.end(), [&](const TeachingRow& r) {
        return r.teacher == teacher && r.className == className && r.course == course;
    });
}

InvigilationPlan InvigilationBasics::freshPlan() const
{
    InvigilationPlan plan;
    for (qsizetype g = 0; g < grades.size(); ++g)
        plan.grades << GradeTable(grades[g], gradeClasses[g], courses);
    return plan;
}
