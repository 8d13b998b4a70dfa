/*
 * Merges the selected rows of a hand division into one class. Each selected row needs a 人数 and a
 * three-subject choice. When their total exceeds `capacity`, the clerk may pick one row to give up
 * the surplus, which later becomes a new row. The rows must share at least two subjects, which
 * become their 固二, and the clerk names a class code unused by the other rows. All checks and
 * questions come before any row is changed, and a failure with an empty message means the clerk
 * quit.
 */
#include "unitplan/divisionmerge.h"

#include "unitplan/planediting.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace DivisionMerge {

namespace {

constexpr int MaxClassCode = 6;

// The three subjects of a choice string, or fewer when it is not one.
QStringList subjectsOf(const QString& choice)
{
    QStringList out;
    // For "/物/化/生/", split gives "", "物", "化", "生", "", and mid(1, 3) keeps the middle three.
    for (const QString& piece : choice.split(u'/').mid(1, 3))
        if (!piece.isEmpty())
            out << piece;
    return out;
}

bool complete(const DivisionRow& row)
{
    // A complete choice has exactly four slashes and three non-empty pieces, as in "/物/化/生/".
    return row.count && subjectsOf(row.choice).size() == 3 && row.choice.count(u'/') == 4;
}

// The moving subject of a row in a class on c1 and c2: the first character of what remains.
QString movingOf(const QString& choice, const QString& c1, const QString& c2)
{
    // With "/物/化/生/", removing 物, 化 and the slashes leaves "生", which gives "生走".
    QString rest = choice;
    rest.remove(c1);
    rest.remove(c2);
    rest.remove(u'/');
    return rest.left(1) + u"走"_s;
}

} // namespace

QString noSelectionMessage()
{
    return u"须在表中指定行(高亮度显示)。"_s;
}

QString incompleteRowMessage()
{
    return u"所选行中有人数为空或选课回信不是三门课程的行，不能配班。"_s;
}

QString overCapacityQuestion()
{
    return u"所选行的人数之和超限！可以选择退出或变通处理。变通处理方法是：仍按最大人数合班，对于超出的人数新增一行等待另行处理。现在进行变通处理吗？"_s;
}

QString surplusQuestion(const DivisionRow& row)
{
    return u"将"_s + row.choice + PlanEditing::numberText(row.count.value_or(0)) + u"人 分流做为超出部分吗？"_s;
}

QString noSurplusChosenMessage()
{
    return u"未指定分流选项，不作处理。"_s;
}

QString badSurplusMessage()
{
    return u"指定的分流人数不合适！"_s;
}

QString noSharedPairMessage()
{
    return u"至少存在这样的两门课程，它们在所选取的各行中都被包含，当前选取行不满足这个条件，请重新选择。"_s;
}

QString classCodePrompt(int total)
{
    return u"所选行可以合班。人数为："_s + PlanEditing::numberText(total) + u"  请给出一个不重名的班号："_s;
}

QString badClassCodeMessage()
{
    return u"班号须为1至6个字符"_s;
}

QString usedClassCodeMessage(const QString& code)
{
    return u"班号“"_s + code + u"”已被所选行以外的行使用，请给出一个不重名的班号。"_s;
}

Result<DivisionRows> merge(DivisionRows rows, const QList<int>& selected, int capacity, const HandDivisionQuestions& ask)
{
    using Refusal = Result<DivisionRows>;
    if (selected.isEmpty())
        return Refusal::failure(noSelectionMessage());
    int total = 0;
    for (int i : selected) {
        if (!complete(rows[i]))
            return Refusal::failure(incompleteRowMessage());
        total += *rows[i].count;
    }

    // The surplus row is only chosen here; it is written with the class at the end.
    int giving = -1;
    int surplus = 0;
    // For example, a total of 50 against a capacity of 45 makes a surplus of 5. A chosen row of 8
    // keeps 3, while a row of 5 would keep 0 and is refused. The class then counts 45.
    if (total > capacity) {
        if (!ask.yesNo(overCapacityQuestion()))
            return Refusal::failure(QString());
        surplus = total - capacity;
        for (int i : selected)
            if (ask.yesNo(surplusQuestion(rows[i]))) {
                giving = i;
                break;
            }
        if (giving < 0)
            return Refusal::failure(noSurplusChosenMessage());
        if (*rows[giving].count - surplus < 1)
            return Refusal::failure(badSurplusMessage());
        total = capacity;
    }

    QStringList shared;
    // Candidates come from the first selected row and are matched as substrings in the others.
    // Only the first two shared subjects form the pair.
    for (const QString& subject : subjectsOf(rows[selected.first()].choice)) {
        bool everywhere = true;
        for (int i : selected)
            everywhere = everywhere && rows[i].choice.contains(subject);
        if (everywhere)
            shared << subject;
    }
    if (shared.size() < 2)
        return Refusal::failure(noSharedPairMessage());

    const std::optional<QString> answer = ask.input(classCodePrompt(total), QString());
    // A blank answer is refused. The length limit is measured on the answer as typed, before
    // trimming.
    if (!answer || answer->trimmed().isEmpty() || answer->size() > MaxClassCode)
        return Refusal::failure(badClassCodeMessage());
    // Only rows outside the selection are compared, so the selected rows may keep a code they
    // already share.
    for (int i = 0; i < rows.size(); ++i)
        if (!selected.contains(i) && DivisionRowText::trimmed(rows[i].classCode) == answer->trimmed())
            return Refusal::failure(usedClassCodeMessage(*answer));

    // The surplus row is appended at the end, so the selected indices stay valid. It carries only
    // the choice and the surplus count.
    if (giving >= 0) {
        DivisionRow rest;
        rest.choice = rows[giving].choice;
        rest.count = surplus;
        *rows[giving].count -= surplus;
        rows << rest;
    }
    const QString pair = u"/"_s + shared[0] + u'/' + shared[1] + u'/';
    for (int i : selected) {
        DivisionRow& row = rows[i];
        row.fixedTwo = pair;
        row.moving = movingOf(row.choice, shared[0], shared[1]);
        row.classCode = *answer;
        // This is the total after capping, so it never exceeds `capacity`.
        row.classSize = total;
    }
    return rows;
}

} // namespace DivisionMerge
