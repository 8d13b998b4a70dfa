// A value the rules call plain from its bytes is one they take when asked: the plan's connection
// reads a large plan's students without asking them, so a plain value the rules refuse would pass
// unnamed at opening and unchecked at a write.
#include "core/plankinds.h"

#include <QByteArray>
#include <QStringList>

#include <string>

using namespace Qt::StringLiterals;

namespace {

using K = ValueKind;

QString fieldOf(K kind)
{
    return kind == K::Number ? u"学号"_s : kind == K::Phone ? u"手机号"_s : u"姓名"_s;
}

bool plain(K kind, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    return PlanKinds::plain(kind, std::string_view(bytes.constData(), size_t(bytes.size())));
}

bool refused(K kind, const QString& value)
{
    return !PlanKinds::refusal(kind, fieldOf(kind), value).isEmpty();
}

// The common values are plain, so they skip the rules; at each edge a value is not, whether the
// rules refuse it (a total's word, a blank at an end, a radical, a compatibility ideograph) or
// take it (a blank inside, a name beginning as a total's word does).
TEST(PlainKinds, PlainOnlyWhereTheRulesTakeTheValue)
{
    struct Case {
        K kind;
        QString value;
        bool plain;
        bool refused;
    };
    const Case cases[] = {
        {K::Number, u"20260001"_s, true, false},
        {K::Number, u"G110101200901011234"_s, true, false},
        {K::Number, u"7"_s, true, false},
        {K::Number, u" 20260001"_s, false, true},
        {K::Number, u"20260001 "_s, false, true},
        {K::Number, u"２０２６"_s, false, true},
        {K::Number, u"2026-01"_s, false, true},
        {K::Number, u"2026\t01"_s, false, true},
        {K::Number, u"2026\u0661"_s, false, true},
        {K::Number, u"𝟐026"_s, false, true},
        {K::Phone, u"13900000000"_s, true, false},
        {K::Phone, u"1"_s, true, false},
        {K::Phone, u"+8613900000000"_s, false, false},
        {K::Phone, u"+"_s, false, true},
        {K::Phone, u"139 0000 0000"_s, false, true},
        {K::Phone, u"13900000000 "_s, false, true},
        {K::Phone, u"1390000000a"_s, false, true},
        {K::Phone, u"１３９"_s, false, true},
        {K::Person, u"王伟"_s, true, false},
        {K::Person, u"欧阳娜娜"_s, true, false},
        {K::Person, u"一"_s, true, false},
        {K::Person, u"\u9FA5\u4E00"_s, true, false},
        {K::Person, u"王伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟伟"_s, true, false},
        {K::Person, u"王 伟"_s, false, false},
        {K::Person, u" 王伟"_s, false, true},
        {K::Person, u"王伟 "_s, false, true},
        {K::Person, u"王伟\u3000"_s, false, true},
        {K::Person, u"王\u2EA0"_s, false, true},     // a radical drawn as 民
        {K::Person, u"王\u2F08"_s, false, true},     // a Kangxi radical drawn as 人
        {K::Person, u"\uF900王"_s, false, true},     // a compatibility ideograph
        {K::Person, u"王\u200B伟"_s, false, true},
        {K::Person, u"王\u0301"_s, false, true},
        {K::Person, u"\u3400王"_s, false, false},    // an ideograph of the extension, asked
        {K::Person, u"合计"_s, false, true},
        {K::Person, u"合計"_s, false, true},
        {K::Person, u"总计"_s, false, true},
        {K::Person, u"總計"_s, false, true},
        {K::Person, u"小计"_s, false, true},
        {K::Person, u"共计"_s, false, true},
        {K::Person, u"总数"_s, false, true},
        {K::Person, u"總人數"_s, false, true},
        {K::Person, u"人数合计"_s, false, true},
        {K::Person, u"合计人数"_s, false, true},
        {K::Person, u"合计三十人"_s, false, true},
        {K::Person, u"小计两班"_s, false, true},
        {K::Person, u"小明"_s, false, false},
        {K::Person, u"李明2"_s, true, false},
        {K::Person, u"王伟伟12"_s, true, false},
        {K::Person, u"2王"_s, false, false},
        {K::Person, u"李明2 "_s, false, true},
        {K::Person, u"李明２"_s, false, true},
        {K::Person, u"李明2​"_s, false, true},
        {K::Person, u"合2"_s, false, false},
        {K::Person, u"Anna"_s, false, false},
        {K::Person, u"阿依古丽·买买提"_s, false, false},
        {K::Grade, u"高一"_s, false, false},
        {K::ClassName, u"高一1"_s, false, false},
        {K::Teacher, u"王霞"_s, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(plain(c.kind, c.value), c.plain);
        EXPECT_EQ(refused(c.kind, c.value), c.refused);
    }
    // Bytes that are no UTF-8, or a character cut short, are never plain.
    for (const std::string bytes : {"\xE4\xB8", "\xE4\xB8\x80\x80\x80\x80", "\xE4\x80\x80", "\xC0\xB0", "\xE4\xB8\x20"})
        for (const K kind : {K::Number, K::Phone, K::Person})
            EXPECT_FALSE(PlanKinds::plain(kind, bytes)) << bytes;
}

// Every character of the basic plane, alone, after an ideograph and before one: where it is
// plain the rules take it.
TEST(PlainKinds, NoCharacterIsPlainThatTheRulesRefuse)
{
    int plains = 0;
    for (char32_t ch = 1; ch < 0x10000; ++ch) {
        if (ch >= 0xD800 && ch <= 0xDFFF)
            continue;
        const QString one = QString::fromUcs4(&ch, 1);
        for (const K kind : {K::Number, K::Phone, K::Person})
            for (const QString& value : QStringList{one, u"王"_s + one, one + u"伟"_s, u"2"_s + one}) {
                if (!plain(kind, value))
                    continue;
                ++plains;
                EXPECT_FALSE(refused(kind, value)) << value.toStdString();
            }
    }
    EXPECT_GT(plains, 3 * 20000);
}

} // namespace
