/*
 * Holds the program's one table of kind rows, built on the first call and kept for the program's
 * life. row() indexes this table by the enumeration's value, so the rows must stay in enumeration
 * order.
 */
#include "platform/valuekinds.h"

using namespace Qt::StringLiterals;

namespace ValueKinds {

const std::array<ValueKindRow, ValueKindCount>& rows()
{
    using K = ValueKind;
    // Grade's 2 and 2 mean exactly two characters, and Teacher's 1 and 4 allow one to four.
    // Person's 0 and 0 set no length at all. Place and Level take ClassName's and Course's
    // characters and leave their own holds empty. Free holds nothing and is no name.
    static const std::array<ValueKindRow, ValueKindCount> all{{
        {K::Free, {}, {}, K::Free, {}, 0, 0, false, false},
        {K::Grade, u"年级名"_s, u"年级"_s, K::Grade, u"只能是两个汉字（如“高一”“初二”）"_s, 2, 2, true, true},
        {K::ClassLabel, u"班别"_s, u"班别"_s, K::ClassLabel, u"只能用半角数字0～9、拉丁字母和汉字（如“1”“12”）"_s, 1, 3, true,
         true},
        {K::ClassName, u"班级"_s, u"班级"_s, K::ClassName,
         u"只能用汉字、半角数字0～9、拉丁字母和括号（如“高一1”“高一（12）班”）"_s, 1, 10, true, true},
        {K::Teacher, u"教师名"_s, u"教师"_s, K::Teacher,
         u"只能用汉字、拉丁字母（可带声调等附加符号）、半角数字0～9（用来区分同名，如“李明2”）和间隔号“·”"_s, 1, 4, false, true},
        {K::Person, u"姓名"_s, u"学生"_s, K::Person,
         u"只能用汉字、拉丁字母（可带声调等附加符号）、半角数字0～9、间隔号“·”和字与字之间的单个空格"_s, 0, 0, false, true},
        {K::Number, u"学号"_s, u"学号"_s, K::Number, u"只能用半角数字0～9和拉丁字母（如全国学籍号的“G”）"_s, 0, 0, true, false},
        {K::Phone, u"手机号"_s, u"手机号"_s, K::Phone, u"只能用半角数字0～9，开头可有一个“+”"_s, 0, 0, false, false},
        {K::Course, u"课程名"_s, u"课程"_s, K::Course,
         u"中不能有看起来像别的字的字符：上标、带圈或带括号的字、罗马数字、半角片假名等兼容写法，"
         u"全角的字母和数字（如“Ａ”“１”），笔画、部首和长音符，以及西里尔、希腊、亚美尼亚、切罗基等字母和假名、注音符号"_s,
         1, 2, false, true},
        {K::Place, u"上课地点"_s, u"地点"_s, K::ClassName, {}, 0, 0, true, true},
        {K::Level, u"层名"_s, u"层"_s, K::Course, {}, 0, 0, false, true},
        {K::ClassCounts, u"开课班及人数"_s, u"开课班"_s, K::Free, {}, 0, 0, false, false},
    }};
    // A reference to the static table, which stays valid after the call returns.
    return all;
}

} // namespace ValueKinds
