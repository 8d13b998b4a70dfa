/*
 * Text helpers for the condition editor: building and reading slash-separated teacher name
 * strings, wording its questions, checking a course name's length and composing the guide.
 * pickNames matches each name in a string against the list items. It collects the indexes to
 * select and the short unknown names to append, and warns about overlong ones.
 */
#include "conditions/conditionaids.h"

using namespace Qt::StringLiterals;

namespace ConditionAids {

namespace {
// A line break follows every 21st name; with 42 names, breaks come after the 21st and the 42nd, so
// the text can end with one.
constexpr int kNamesPerLine = 21;
constexpr int kLongestName = 4;
} // namespace

// The text opens with "/" and each trimmed name is followed by "/"; for example, "A" and "B" give
// "/A/B/".
QString pickupText(const QStringList& teacherNames)
{
    QString out = u"/"_s;
    for (qsizetype i = 0; i < teacherNames.size(); ++i) {
        out += teacherNames[i].trimmed() + u'/';
        if ((i + 1) % kNamesPerLine == 0)
            out += u"\r\n"_s;
    }
    return out;
}

Result<QString> editedNames(const QString& editBox)
{
    // The box is trimmed first, so a box of spaces counts as empty and fails with the expected
    // format.
    const QString s = editBox.trimmed();
    if (s.isEmpty())
        return Result<QString>::failure(
            u"编辑区尚未编辑姓名！编辑区的姓名串格式必须是： /姓名1/姓名2/姓名3/.../姓名n/"_s);
    return s;
}

QString addNamesQuestion(const QString& names)
{
    return u"确要将 "_s + names + u"等教师名单添入到设置条件的教师名列表中吗？"_s;
}

NamePick pickNames(const QString& names, const QStringList& items)
{
    NamePick pick;
    QStringList list = items;
    const QStringList parts = names.split(u'/');
    // Only what stands between two slashes is a name.
    for (qsizetype k = 1; k + 1 < parts.size(); ++k) {
        const QString& name = parts[k];
        if (name.isEmpty())
            continue;
        bool found = false;
        // Every matching index is selected, each once. A name appended earlier joins the list, so
        // its later repeat selects the new index past the original items instead of being appended
        // twice.
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i] == name) {
                found = true;
                if (!pick.select.contains(static_cast<int>(i)))
                    pick.select << static_cast<int>(i);
            }
        }
        if (found)
            continue;
        // Names of up to four characters (QString units) are appended; longer ones only produce a
        // warning.
        if (name.size() <= kLongestName) {
            pick.append << name;
            list << name;
        } else {
            pick.warnings << u"警示：发现有超过长度的姓名 "_s + name + u"该姓名 没有被容许加入。"_s;
        }
    }
    return pick;
}

Result<QString> courseToAdd(const std::optional<QString>& answer)
{
    // A cancelled answer and any answer not exactly two characters long both fail with "请重输".
    if (!answer || answer->size() != 2)
        return Result<QString>::failure(u"请重输"_s);
    return *answer;
}

QString guideText()
{
    const QString br = u"\r\n"_s;
    return u"提示："_s + br
           + u"     条件分为两类：一类教师条件，另一类课程条件；每个条件都有一个条件名和一组条件值；课程条件还包含一门课程名和若干班级名构成的受限班级范围；教师条件的课程名为空，也包含一组由若干教师名构成的受限教师范围。"_s
           + br + br
           + u"     一组条件值的个数和当前排课方案的一周上课节数对应相等，条件值可取 0 ，-1 ，正整数；0值表示相应节次上受限范围内各成员均不能在此排课；-1表示不受限制；正整数N表示受限范围内各成员此节排课或排指定课程的个数之和不超过N"_s
           + br + u"     编辑好条件名、类型、课名、范围、条件值后点【新增】可将新设条件加入到排课列表。 "_s + br + br
           + u"     在条件列表内选定某一行条件后，点【回显】则选定的条件各项内容显示到上方编辑区。"_s + br + br
           + u"     原则上须在排课开始操作之前进行条件输入设置。若在排课操作已进行并完成了一些排课后输入条件则可能已排方案中有不满足条件的情形，此时可通过回显条件并点击【条件检查】按钮查看该条件满足情况。"_s
           + br
           + u"     受限范围可在相应列表项中进行鼠标多选（单选也支持，多选方法：拖选 或 Ctrl+单击），条件值可通过点击单元格编写：单击为-1，右击为0，Shift + 单击 则为整数增1；对行首或列首标号进行操作则整行或整列有效。"_s;
}

} // namespace ConditionAids
