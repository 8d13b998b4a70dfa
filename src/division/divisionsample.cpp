/*
 * Produces the fixed texts of the import panel's sample sheet, and turns a caption into
 * tab-separated text for the clipboard. rulesCaption places the adviceTeachers names into its
 * sentences by index 0 to 3, so the two functions must keep the same order and count.
 */
#include "division/divisionsample.h"

using namespace Qt::StringLiterals;

namespace DivisionSample {

QString headerCaption()
{
    return u"序 ｜年级｜班别｜ 语文 ｜节｜ 数学 ｜节｜ 英语 ｜节｜ 物理 ｜节｜ 化学 ｜节｜ 历史 ｜节｜ 生物 ｜节｜ 地理 ｜节｜ 体育 | ......"_s;
}

QStringList rowCaptions()
{
    return {
        u"1  ｜初一｜ 1  ｜ 王晓 ｜6 ｜ 李明 ｜6 ｜ 赵敏 ｜6 ｜ 钱进 ｜4 ｜ 孙立 ｜4 ｜ 周华 ｜3 ｜ 吴刚 ｜3 ｜ 郑平 ｜2 ｜ 冯涛 | ......"_s,
        u"2  ｜初一｜ 2  ｜ 陈红 ｜6 ｜ 李明 ｜6 ｜ 赵敏 ｜6 ｜ 钱进 ｜4 ｜ 孙立 ｜4 ｜ 周华 ｜3 ｜ 吴刚 ｜3 ｜ 郑平 ｜2 ｜ 冯涛 | ......"_s,
        u"3  ｜初一｜ 3  ｜ 杨柳 ｜6 ｜ 黄志强 ｜6 ｜ 何静 ｜6 ｜ 罗刚 ｜4 ｜ 高远 ｜4 ｜ 林芳 ｜3 ｜ 谢军 ｜3 ｜ 韩梅 ｜2 ｜ 冯涛 | ......"_s,
        u"......"_s,
    };
}

QStringList adviceTeachers()
{
    return {u"欧阳晓燕"_s, u"李明2"_s, u"高一1"_s, u"王李"_s};
}

QString rulesCaption()
{
    const QStringList name = adviceTeachers();
    return u"编写任务单时注意：\n"_s
           u"任务单的起始格“序”必须定位于excel表的A1单元格！\n"_s
           u"任务单中不能包含空行或者空列！任务单中的节数必须为阿拉伯数字,且不能为小数！\n"_s
           u"任务单中的年级名、课程名须为2个汉字，不能含空格，不能超长！\n"_s
           u"教师名最长不能超过4个字（如“"_s + name[0] + u"”）！任务单中的教师名不支持两人或多人同名！"_s
           u"若有请在名后加数字以示区别（如“"_s + name[1] + u"”）；班会课可用班主任姓名，"_s
           u"自习等无要求到堂的课使用本班的班级名做任教名（如“"_s + name[2] + u"”），两人合班或者单双周课建议把两人的姓连写做任教名（如“"_s
           + name[3] + u"”）（若其中一人还任其他课则须加条件设置互斥）。"_s;
}

QString clipboardText(const QString& caption)
{
    QString text = caption;
    // The trailing "| ......" goes first. If the bars were replaced first, the dots would leave a
    // trailing TAB behind. For the header, "序 ｜年级｜班别｜ 语文 ｜节" ends up as "序\t年级\t班别\t语文\t节".
    text.remove(u"| ......"_s);
    text.replace(u'｜', u'\t');
    text.replace(u'|', u'\t');
    text.remove(u' ');
    text.remove(u"......"_s);
    return text;
}

} // namespace DivisionSample
