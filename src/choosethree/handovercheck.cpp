/*
 * Hands the finished choose-three teaching classes over to 设课表 and then checks their teacher
 * cells. run reads the classes and refuses them all when a 年级 or 班别 is blank or refused by
 * NameRules, or when an offered subject is no course of 设课表. Each class without a matching (年级,
 * 班别) row is offered for adding. Those accepted are inserted in one transaction, with 0 in the
 * paired column of every course they do not offer. checkTeachers then walks the re-read table and
 * asks about offered courses without a teacher and other electives with one; a No returns false.
 */
#include "choosethree/handovercheck.h"

#include "choicetables/unitnames.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "division/coursenamecheck.h"
#include "division/divisionstorage.h"
#include "division/divisiontable.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace HandOverCheck {

namespace {

bool listed(const QString& column, const QString& list)
{
    // A name matches only when slashes enclose it on both sides; the column name is trimmed, the
    // list is not.
    return list.contains(u'/' + column.trimmed() + u'/');
}

bool blank(const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

QString className(const ChoiceDivisionRow& c)
{
    return UnitNames::homeClass(c.grade, c.label);
}

} // namespace

QString endMessage()
{
    return u"除已提示外，已完成走班排课任务添加以及【设课分工表】校核。"_s;
}

QString nameRefusal(const QVector<ChoiceDivisionRow>& classes)
{
    // The first bad class in stored order gives the only message. Blank names are tested before
    // NameRules.
    for (const ChoiceDivisionRow& c : classes) {
        if (c.grade.trimmed().isEmpty())
            return u"年级不能为空！"_s;
        if (c.label.trimmed().isEmpty())
            return u"班别不能为空！"_s;
        // A name the class lists and lesson texts would split apart never reaches 设课表.
        for (const auto& [kind, name] : {std::pair{ValueKind::Grade, c.grade}, std::pair{ValueKind::ClassLabel, c.label}})
            if (const QString refused = NameRules::refusal(kind, name); !refused.isEmpty())
                return u"班级“"_s + c.grade + c.label + u"”不能添加："_s + refused;
    }
    return {};
}

NewRow newRow(const ChoiceDivisionRow& teachingClass, const QStringList& columns)
{
    NewRow row{{columns.value(DivisionTable::GradeColumn), columns.value(DivisionTable::LabelColumn)},
               {teachingClass.grade, teachingClass.label}};
    // Columns are taken in pairs from FirstCourseColumn. For a course the class does not offer,
    // the column after the course column gets 0; an offered course's pair is left unset, and a
    // last unpaired column is never reached.
    for (int c = DivisionTable::FirstCourseColumn; c + 1 < columns.size(); c += 2)
        if (!listed(columns[c], teachingClass.offered)) {
            row.fields << columns[c + 1];
            row.values << 0;
        }
    return row;
}

bool matches(const QVariantList& divisionRow, const ChoiceDivisionRow& teachingClass)
{
    // Exact comparison without trimming, the same as the known set in run.
    return divisionRow.value(DivisionTable::GradeColumn).toString() == teachingClass.grade
           && divisionRow.value(DivisionTable::LabelColumn).toString() == teachingClass.label;
}

QString electiveList(bool sevenSubjects)
{
    // Skips the first entry of electiveSubjects and takes seven, or six when sevenSubjects is
    // false.
    return Helpers::slashList(Helpers::electiveSubjects().mid(1, sevenSubjects ? 7 : 6));
}

QStringList offeredSubjects(const QVector<ChoiceDivisionRow>& classes)
{
    QStringList out;
    for (const ChoiceDivisionRow& c : classes)
        out += c.offered.split(u'/', Qt::SkipEmptyParts);
    return out;
}

bool checkTeachers(const QVector<ChoiceDivisionRow>& classes, const RowSet& division, bool sevenSubjects, const Talk& talk)
{
    const QString electives = electiveList(sevenSubjects);
    for (const ChoiceDivisionRow& c : classes) {
        for (const QVariantList& row : division.rows) {
            if (!matches(row, c))
                continue;
            // The field at each step of two names a course, and its cell is read as the teacher
            // setting. A blank cell is null or whitespace only.
            for (int col = DivisionTable::FirstCourseColumn; col < division.fields.size(); col += 2) {
                const QString& name = division.fields[col];
                const bool offered = listed(name, c.offered);
                const bool empty = blank(row.value(col));
                QString question;
                // An offered course with a blank cell raises a question. A filled cell for a
                // course the class does not offer raises one only when that course is in the
                // elective list, so courses outside it are never questioned.
                if (offered && empty)
                    question = className(c) + name + u"课程 属于走班选修课 但未设置任教！继续检查吗？"_s;
                else if (!offered && !empty && listed(name, electives))
                    question = u"错误： "_s + className(c) + name + u" 不属于走班选修课 但已设置任教！继续检查吗？"_s;
                // A No ends the whole check at once and run returns false; rows added earlier in
                // run stay written.
                if (!question.isEmpty() && !talk.ask(question))
                    return false;
            }
        }
    }
    return true;
}

bool run(const Database& db, ChangeNotifier* notifier, bool sevenSubjects, const Talk& talk, const void* origin)
{
    const Result<QVector<ChoiceDivisionRow>> classes = ChoiceDivisionStorage(db).rows();
    if (!classes) {
        talk.inform(classes.error());
        return false;
    }
    // Every teaching class is checked before one is added: a class without a name is never added.
    if (const QString refusal = nameRefusal(*classes); !refusal.isEmpty()) {
        talk.inform(refusal);
        return false;
    }
    // A subject 设课表 has no course of would be added with 0 periods and never checked.
    if (const Status named = CourseNameCheck::check(db, offeredSubjects(*classes), u"没有添加任何班级。"_s); !named) {
        talk.inform(named.error());
        return false;
    }
    const DivisionStorage storage(db, notifier, origin);
    Result<RowSet> division = storage.rows();
    if (!division) {
        talk.inform(division.error());
        return false;
    }
    QVector<NewRow> added;
    // Classes are added only to a table that already has rows. With an empty table nothing is
    // added, and checkTeachers finds no matching row.
    if (!division->rows.isEmpty()) {
        QSet<std::pair<QString, QString>> known;
        for (const QVariantList& row : division->rows)
            known.insert({row.value(DivisionTable::GradeColumn).toString(), row.value(DivisionTable::LabelColumn).toString()});
        for (const ChoiceDivisionRow& c : *classes) {
            // Inserting into `known` stops a second class row with the same 年级 and 班别 from being
            // asked about again. A No leaves that class out, but the next class is still asked.
            if (known.contains({c.grade, c.label}))
                continue;
            if (!talk.ask(className(c) + u" 班在任教分工表内没有找到匹配的行，现在添加吗？"_s))
                continue;
            added << newRow(c, division->fields);
            known.insert({c.grade, c.label});
        }
    }
    // The limit is checked for the whole batch before anything is written.
    if (division->rows.size() + added.size() > DivisionTable::MaxClasses) {
        talk.inform(u"分工表最多"_s + QString::number(DivisionTable::MaxClasses) + u"个班级，不能再添加。没有添加任何班级。"_s);
        return false;
    }
    if (!added.isEmpty()) {
        Transaction tx(db.connection());
        if (Status done = tx.started(u"无法开始写入设课表，没有添加任何班级。"_s); !done) {
            talk.inform(done.error());
            return false;
        }
        // A failed insert returns before the commit, and its message says no class was added.
        for (const NewRow& row : added)
            if (const Status s = storage.insertRow(row.fields, row.values); !s) {
                talk.inform(u"没有添加任何班级。"_s + s.error());
                return false;
            }
        if (Status done = tx.commit(u"设课表没有保存成功，没有添加任何班级。"_s); !done) {
            talk.inform(done.error());
            return false;
        }
        // Announced only after the commit. The table is then read again so checkTeachers also sees
        // the new rows, whose teacher cells this code left unset.
        storage.announce({DivisionStorage::Reshape::Classes});
        division = storage.rows();
        if (!division) {
            talk.inform(division.error());
            return false;
        }
    }
    return checkTeachers(*classes, *division, sevenSubjects, talk);
}

} // namespace HandOverCheck
