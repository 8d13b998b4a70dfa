/*
 * Builds the refusals the main menu shows before opening a window, the text of the guide, the
 * notices for running without a plan, and the two values written on exit. Each check returns an
 * empty string when the entry may go on.
 */
#include "core/menuguards.h"

#include "core/sharedstate.h"
#include "platform/settings.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace MenuGuards {

QString classAndTeacher(const SharedState& state)
{
    // Either count being zero is enough to refuse.
    if (state.ClassCount == 0 || state.TeacherCount == 0)
        return u"班级数或教师数为0，请先完成输入并在【开班设课】窗口通过保存操作。"_s;
    return {};
}

QString invigilation(const SharedState& state)
{
    // Classes are checked before courses, so a plan lacking both is told only about classes.
    if (state.ClassCount == 0)
        return u"当前班级数为0，尚无法排监考，请先进行输入并在【开班设课】窗口通过保存操作。"_s;
    if (state.CourseCount == 0)
        return u"当前课程名为空，尚无法排监考，请先进行输入并在【开班设课】窗口通过保存操作。"_s;
    return {};
}

QString guideText(const QString& afterBackup)
{
    // Built once, on the first call.
    static const QStringList paragraphs = {
        u"     排课工作的顺序是先输入【年级教师作息】窗，再到【开班设课】窗输入任务分工设课表。设课表编辑可在各单元鼠标选取或键盘实现。"_s,
        u"     若从外部EXCEL导入分工表到设课窗口，则要先按规则编写完成EXCEL分工表文件。"_s,
        u"     上述内容输入完成并完成排课条件设置后，可采用班级、教师、全校三种模式进行排课操作。三种模式均实现人机互动‘智能点击排课’，可自由选用也可交叉选用这三种模式。其中 【自动排课】【连堂课】 "_s,
        u"     【统一课】只能在全校模式里完成。鼠标排课点选时，各背景色意义：绿色--当前所涉目标相关课；浅红--时间冲突不可排区域；大红--条件限制不可排区域。"_s,
        u"     岚舟条件技术：继续使用两类条件：课程条件和教师条件 均在一个窗内完成设置。"_s,
        u"     输出课表种类：班级课表 教师课表 总课表 任课表 工作量统计 组合课表等，也可直接打印。"_s,
        u"     输出【一键备份】可用文本文件命名保存当前排课方案的完整数据。在新建课表文件里或在输入窗【一键清空】后，能再使用【一键恢复】功能把备份方案恢复到课表系统。"_s,
        u"     组合课表是应对学校复杂课表要求的万用格式：可组建任意想要的课表。"_s,
    };
    QString text = u"提示：\n"_s;
    for (const QString& p : paragraphs) {
        text += p + u"\n\n"_s;
        // The extra paragraph goes right after the one naming 【一键备份】; an empty afterBackup adds
        // nothing.
        if (p.contains(u"【一键备份】"_s) && !afterBackup.isEmpty())
            text += u"     "_s + afterBackup + u"\n\n"_s;
    }
    return text;
}

namespace {
// The shared ending of both no-plan texts.
const QString kOtherFolder =
    u"或在启动时加上“--data-dir 另一个文件夹”，改用另一个数据文件夹（新的文件夹会建立一个空白方案）。"_s;
}

QString noPlanNotice(const QString& dataFolder)
{
    // The folder is shown with the platform's own separators.
    return u"未打开排课方案：数据文件夹“"_s + QDir::toNativeSeparators(dataFolder)
        + u"”中的数据库文件没能打开，菜单已停用。处理好该文件后重新启动本系统，"_s + kOtherFolder;
}

QString noPlan(const QString& refusal)
{
    return refusal + u"\n\n本次没有打开排课方案，除“总指引”和“退出系统”外的菜单都已停用。请按上面所说处理好后重新启动本系统，"_s
        + kOtherFolder;
}

void saveOnExit(AppSettings& settings, const QString& headTeacherList, const QString& crossPlanPath)
{
    settings.save(u"班主任"_s, u"班主任"_s, headTeacherList);
    settings.save(u"跨方案路径"_s, u"跨方案路径"_s, crossPlanPath);
    settings.sync();
}

} // namespace MenuGuards
