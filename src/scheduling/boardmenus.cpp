/*
 * Supplies the board's operating guide and the font steps for the teacher list in its view menu.
 */
#include "scheduling/boardmenus.h"

using namespace Qt::StringLiterals;

namespace BoardMenus {

QString guideText()
{
    const QString br = u"\r\n"_s;
    return u"提示："_s + br + u"     上部班级列表列示全校班级。"_s + br + br
        + u"     在班级列表选中班级，待排单元区显示对应班级的任教课程并列出待排节数于前，列出设置节数于中;"
          u"排课单元区内显示该班级已排课表;"_s
        + br + br
        + u"     鼠标点选左侧待排单元（或直接点击任一节已排课），则显示对应教师的课表于下方教师课表内。"
          u"排课单元区内除列示该班级已完成课表外还用不同颜色标注不同单元："_s
        + br
        + u"     淡红色表示----该节有关教师已排故不能排课，绿色表示----此门课在班级课表中已排的节次，"
          u"大红色表示----待排课受条件限制不能排的节次。不变色表示可排。 "_s
        + br + br + u"排课：点击待排单元后（变绿色），在可排课单元内鼠标右击即可。撤销：鼠标右键单击排课单元撤消此节排课。"_s
        + br + br
        + u"    点击“节数”，则列表显示各班级总节数。当前鼠标所点任课教师的节数则显示在下方。"
          u"若节数不显示，则可能是【开班设课】窗未进行合计保存所致。"_s
        + br
        + u"    在有“节数”显示下，购选【滚动立体课表】则可在当前课表单元右侧倾斜小字体显示他班对照课表。"
          u"这些课表班级可用箭头在班级节数列表游动选择形成立体课表展示。"_s
        + br + u"    钩选【搭班课】选项则对于两班两科互搭的课程，采用蓝色短划线提示应该排课的位置。注：点击任教标签并不能正确清除蓝色线。"_s;
}

ListFont enlarge(ListFont font)
{
    // There is no upper bound, and columns change only past 12. From the default 9 points, one
    // step gives 12 with 8 columns and a second gives 15 with 5.
    font.points += 3;
    if (font.points > 12)
        font.columns = 5;
    return font;
}

ListFont shrink(ListFont font)
{
    // At 3 points or less the font comes back unchanged. From 15 points, one step gives 12 and
    // keeps 5 columns.
    if (font.points - 3 < 1)
        return font;
    font.points -= 3;
    if (font.points <= 10)
        font.columns = 8;
    return font;
}

} // namespace BoardMenus
