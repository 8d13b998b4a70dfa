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

QString clipboardText(const QString& caption)
{
    QString text = caption;
    text.remove(u"| ......"_s);
    text.replace(u'｜', u'\t');
    text.replace(u'|', u'\t');
    text.remove(u' ');
    text.remove(u"......"_s);
    return text;
}

} // namespace DivisionSample
