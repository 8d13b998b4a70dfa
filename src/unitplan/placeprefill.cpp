/*
 * Vets and pre-fills the lesson-location cells of the unit plan over rows already held in memory.
 * checkFailure is meant to pass before either pass runs. firstPass proposes a grade or class name
 * for empty place cells. fixedPass then gives a whole class its own room for an academic test,
 * overwriting only blanks or two-character texts such as a grade that firstPass may have left.
 * closingMessage counts the distinct cells both passes wrote and lists the places fixedPass left
 * alone. No function here writes to the database; each returns changes or text for the caller.
 */
#include "unitplan/placeprefill.h"

#include "choicetables/planlayout.h"
#include "choicetables/unitnames.h"
#include "core/helpers.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;
using PlanLayout::Position;

namespace PlacePrefill {

namespace {

bool isMoving(const PlanRecord& r)
{
    // A row counts as moving when its 走 column contains the character 走 anywhere, so text such as
    // "走一" qualifies.
    return r.text(Position::Moving).contains(u'走');
}

bool isAdministrative(const PlanRecord& r)
{
    return PlanLayout::isAdministrative(r.text(Position::UnitName));
}

bool hasStudents(const PlanRecord& r, int countAt)
{
    // An empty or zero count means no students take that subject in the row.
    return Helpers::leadingNumber(r.text(countAt)) > 0;
}

// A place the pre-fill may write: nothing, blanks, or the two characters of a grade.
bool replaceable(const PlanRecord& r, int placeAt)
{
    // The text is trimmed first, so a cell holding only blanks counts as empty.
    const QString stored = r.text(placeAt).trimmed();
    // Any two-character text counts as a placeholder, e.g. "高二" is replaced, while "高二3" is kept
    // and reported in FixedPass::kept.
    return stored.isEmpty() || stored.size() == 2;
}

// The closing message names at most this many kept places and marks the rest with " 等".
constexpr int ListedKept = 30;

} // namespace

QString firstQuestion()
{
    return u"说明：填写上课地点之前须做到：1***常规班级走班单元{可通过编辑菜单手工添加到表}的单元名称含行政二字，且固二列内容为三门课首字拼写。2*** 每行各学业考试课的人数不为空必须填写准确"_s;
}

QString secondQuestion()
{
    return u"除掉无走班的常规班级不用填写上课地点之外{上课地点是指所在行的走班单元之走班课(固二走一之“走一”)上课地点，可能为本班[人数较多时一般为本班]也可能为他班}，完整合法的上课地点内容应该是 年级名+班别 组成的班级名称。本操作只将年级名填入上课地点栏内，具体班别字符还须根据需要自行手工再补写到上课地点栏内,现在继续吗？{学业考试课程的上课地点也须填写，例如：业物地点 表示物理学业考试课的上课地点}"_s;
}

QString academicQuestion()
{
    return u"已写{上课地点}之年级名，接着填写 行政班的学业考试课的上课地点吗？"_s;
}

std::optional<QString> checkFailure(const QVector<PlanRecord>& records)
{
    // The scan stops at the first failing row, and i + 1 is the row's 1-based number passed to
    // withClass.
    for (qsizetype i = 0; i < records.size(); ++i) {
        const PlanRecord& r = records[i];
        QString failed;
        // The checks are tried in this order and a row reports only the first one it fails. The
        // last two apply only to administrative rows.
        if (r.isBlank(Position::UnitName))
            failed = u"单元名称内容不能为空， 应填写含*走*班号，或者含*行政*班号。例如 物走2、 行政8  请检查 "_s;
        else if (isAdministrative(r) && r.text(Position::FixedTwo).trimmed().size() != 3)
            failed = u"常规行政班级的固二栏内容 应填写为三门课首字符。例如 物历地 请检查修改 "_s;
        else if (isAdministrative(r) && Helpers::leadingNumber(r.text(Position::Count)) == 0)
            failed = u"常规行政班级的学生数不能为0或空内容；  请检查修改 "_s;
        // The message is the check's text followed by the row's class, unit name and row number.
        if (!failed.isEmpty())
            return failed
                + UnitNames::withClass(UnitNames::homeClass(r.text(Position::Grade), r.text(Position::Section)),
                                       r.text(Position::UnitName), static_cast<int>(i) + 1);
    }
    return std::nullopt;
}

QVector<PlanCellChange> firstPass(const QVector<PlanRecord>& records)
{
    QVector<PlanCellChange> out;
    for (const PlanRecord& r : records) {
        const QString grade = r.text(Position::Grade);
        const bool placeEmpty = r.isBlank(Position::Place);
        // A row that is both moving and administrative is handled as moving, and only a blank
        // place is filled.
        if (placeEmpty && isMoving(r)) {
            // A blank grade gives a moving row no change.
            if (!grade.isEmpty())
                out << PlanCellChange{r.id, Position::Place, grade};
        } else if (placeEmpty && isAdministrative(r)) {
            // With an empty 班别 this is the grade alone, and with both empty nothing is written.
            const QString cls = grade + r.text(Position::Section);
            if (!cls.isEmpty())
                out << PlanCellChange{r.id, Position::Place, cls};
        }
        for (int s = 0; s < PlanLayout::AcademicSubjects; ++s) {
            const int countAt = PlanLayout::academicCountPosition(s);
            // An academic test's place sits in the field right after its count. It is filled only
            // when the count is above 0, the place is blank and the grade is non-empty.
            if (hasStudents(r, countAt) && r.isBlank(countAt + 1) && !grade.isEmpty())
                out << PlanCellChange{r.id, countAt + 1, grade};
        }
    }
    return out;
}

FixedPass fixedPass(const QVector<PlanRecord>& records)
{
    // The classes in the order their first row comes, each with its rows.
    QVector<QVector<int>> classes;
    // Maps each untrimmed (年级, 班别) pair to its index in classes, so the classes keep the order of
    // their first rows. Rows missing either value belong to no class.
    QHash<QPair<QString, QString>, int> classOf;
    for (int i = 0; i < records.size(); ++i) {
        const PlanRecord& r = records[i];
        if (r.isBlank(Position::Grade) || r.isBlank(Position::Section))
            continue;
        const QPair<QString, QString> key{r.text(Position::Grade), r.text(Position::Section)};
        if (!classOf.contains(key)) {
            classOf.insert(key, static_cast<int>(classes.size()));
            classes.append(QVector<int>());
        }
        classes[classOf.value(key)] << i;
    }
    FixedPass out;
    for (const QVector<int>& rows : classes) {
        const PlanRecord& first = records[rows.first()];
        // The class name comes from the first row of the class, trimmed.
        const QString cls = first.text(Position::Grade).trimmed() + first.text(Position::Section).trimmed();
        for (int s = 0; s < PlanLayout::AcademicSubjects; ++s) {
            const int countAt = PlanLayout::academicCountPosition(s);
            // One row of the class with no students in this subject skips the subject for every
            // row of the class.
            bool whole = true;
            for (const int i : rows)
                whole = whole && hasStudents(records[i], countAt);
            if (!whole)
                continue;
            for (const int i : rows) {
                const PlanRecord& r = records[i];
                // A place already holding the class name is neither changed nor listed as kept.
                if (r.text(countAt + 1).trimmed() == cls)
                    continue;
                // A completed place, such as another room name, is left as it is and reported as
                // "单元名称（field value）".
                if (!replaceable(r, countAt + 1))
                    out.kept << r.text(Position::UnitName).trimmed() + u"（"_s + PlanLayout::field(countAt + 1) + u' '
                                    + r.text(countAt + 1).trimmed() + u"）"_s;
                else
                    out.changes << PlanCellChange{r.id, countAt + 1, cls};
            }
        }
    }
    return out;
}

QString closingMessage(const QVector<PlanCellChange>& written, const QStringList& kept)
{
    // Cells are deduplicated by (row id, position). For example, three changes with two of them on
    // the same cell of one row report 2 cells.
    QSet<QPair<qint64, int>> cells;
    for (const PlanCellChange& c : written)
        cells.insert({c.id, c.position});
    QString out = u"已完成上课地点的批量填写，共写入 "_s + QString::number(cells.size()) + u" 个单元格。"_s;
    if (!kept.isEmpty()) {
        out += u"以下 "_s + QString::number(kept.size()) + u" 处已有上课地点，未改写："_s
               + kept.mid(0, ListedKept).join(u"、"_s);
        if (kept.size() > ListedKept)
            out += u" 等"_s;
        out += u"。"_s;
    }
    return out + u"进行下一步的生成排课条件之前，必须对全表上课地点进行检查核对！切记！"_s;
}

} // namespace PlacePrefill
