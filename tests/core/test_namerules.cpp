#include "core/alikenames.h"
#include "core/namerules.h"
#include "core/sharedstate.h"
#include "platform/workbook.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(NameRules, LengthCountsCharactersAsTheClerkSeesThem)
{
    const struct {
        QString text;
        int length;
    } cases[] = {
        {QString(), 0},
        {u"高一"_s, 2},
        {u"😀"_s, 1},                        // two UTF-16 units
        {u"e\u0301"_s, 1},                    // a letter and its combining accent
        {u"👨‍👩‍👧"_s, 1},                     // a family joined by zero-width joiners
        {u"张😀三"_s, 3},
        {u"𠀀𠀁"_s, 2},                        // characters beyond the basic plane
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameRules::length(c.text), c.length) << c.text.toStdString();
}

// Every door splits a class name here: the grade is as long as the grade rule allows, counted
// as the clerk counts characters, so a character of two UTF-16 units or with its accent is never
// cut in half and a wide grade does not lend its second half to the label.
TEST(NameRules, AClassNameSplitsAfterItsGrade)
{
    const struct {
        QString name;
        QString grade;
        QString label;
    } cases[] = {
        {u"高一1"_s, u"高一"_s, u"1"_s},
        {u"高二10"_s, u"高二"_s, u"10"_s},
        {u"高一 2"_s, u"高一"_s, u" 2"_s},              // the label as it stands: trimming is the caller's
        {u"高一"_s, u"高一"_s, QString()},
        {u"高"_s, u"高"_s, QString()},
        {QString(), QString(), QString()},
        {u"𠀀𠀁3"_s, u"𠀀𠀁"_s, u"3"_s},                // characters beyond the basic plane
        {u"😀一2"_s, u"😀一"_s, u"2"_s},
        {u"e\u0301一2"_s, u"e\u0301一"_s, u"2"_s},      // a letter and its combining accent
        {u"高一\u03012"_s, u"高一\u0301"_s, u"2"_s},    // an accent never starts the label
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const NameRules::ClassParts parts = NameRules::splitClassName(c.name);
        EXPECT_EQ(parts.grade, c.grade);
        EXPECT_EQ(parts.label, c.label);
        EXPECT_EQ(parts.grade + parts.label, c.name);
    }
    // A course leads a master timetable's lesson cell the same way, with its own length.
    const NameRules::Leading lesson = NameRules::leading(ValueKind::Course, u"𠀀文 张三"_s);
    EXPECT_EQ(lesson.head, u"𠀀文"_s);
    EXPECT_EQ(lesson.rest, u" 张三"_s);
    EXPECT_EQ(NameRules::leading(ValueKind::Teacher, u"欧阳小明3"_s).head, u"欧阳小明"_s);
}

TEST(NameRules, HostileNamesAreRefusedWithTheirReason)
{
    const struct {
        ValueKind kind;
        QString name;
        QString says;   // empty: accepted
    } cases[] = {
        {ValueKind::Teacher, u"张三"_s, {}},
        {ValueKind::Teacher, u"欧阳小明"_s, {}},
        {ValueKind::Teacher, u"张/李"_s, u"“/”"_s},
        {ValueKind::Teacher, u"张.三"_s, u"“.”"_s},
        {ValueKind::Teacher, u"张+三"_s, u"“+”"_s},
        {ValueKind::Teacher, u"张\n三"_s, u"控制字符"_s},
        {ValueKind::Teacher, u"张\r"_s, u"控制字符"_s},
        {ValueKind::Teacher, u"张\t三"_s, u"控制字符"_s},
        {ValueKind::Teacher, u"张\u2028三"_s, u"控制字符"_s},
        {ValueKind::Teacher, QString(1, QChar(0x7F)), u"控制字符"_s},
        {ValueKind::Teacher, u"欧阳小明明"_s, u"超过4个字"_s},
        {ValueKind::Teacher, QString(5000, u'张'), u"超过4个字"_s},
        {ValueKind::Teacher, u"😀😀😀😀"_s, u"不是教师名能用的字符"_s},
        {ValueKind::Teacher, u"'; DROP"_s, u"空格"_s},
        {ValueKind::Teacher, u"';DROP"_s, u"超过4个字"_s},
        {ValueKind::Grade, u"高一"_s, {}},
        {ValueKind::Grade, u"高一年"_s, u"超过2个字"_s},
        {ValueKind::Grade, u"高."_s, u"“.”"_s},
        {ValueKind::ClassLabel, u"1"_s, {}},
        {ValueKind::ClassLabel, u"1.1"_s, u"“.”"_s},
        {ValueKind::ClassLabel, u"1/2"_s, u"“/”"_s},
        {ValueKind::ClassLabel, u"1234"_s, u"超过3个字"_s},
        {ValueKind::ClassLabel, QString(10000, u'1'), u"超过3个字"_s},
        {ValueKind::Course, u"语文"_s, {}},
        {ValueKind::Course, u"语+"_s, u"“+”"_s},
        {ValueKind::Course, u"信息技术"_s, u"超过2个字"_s},
        // Text garbled before it reached the door: a decoder's replacement mark, the code
        // points Unicode keeps out of text, half a surrogate pair.
        {ValueKind::Teacher, u"王\uFFFD"_s, u"乱码"_s},
        {ValueKind::Teacher, u"王\uFFFE"_s, u"乱码"_s},
        {ValueKind::Teacher, u"王\uFDD0"_s, u"乱码"_s},
        {ValueKind::Teacher, u"王"_s + QChar(0xD800), u"乱码"_s},
        {ValueKind::ClassLabel, u"03\uFFFD"_s, u"乱码"_s},
        // One rule for blanks: around a name they are trimmed by the door, inside one refused.
        {ValueKind::Teacher, u"赵 六"_s, u"空格"_s},
        {ValueKind::Teacher, u"赵\u3000六"_s, u"空格"_s},
        {ValueKind::Teacher, u"赵\u00A0六"_s, u"空格"_s},
        {ValueKind::ClassLabel, u"1 2"_s, u"空格"_s},
        {ValueKind::Teacher, u" 李强 "_s, {}},
        {ValueKind::Teacher, u"\u3000李强"_s, {}},
    };
    for (const auto& c : cases) {
        const QString refusal = NameRules::refusal(c.kind, c.name);
        if (c.says.isEmpty()) {
            EXPECT_TRUE(refusal.isEmpty()) << c.name.toStdString() << ": " << refusal.toStdString();
            continue;
        }
        EXPECT_TRUE(refusal.contains(c.says)) << c.name.toStdString() << ": " << refusal.toStdString();
        // A message box must stay readable however long or strange the name.
        EXPECT_LT(refusal.size(), 120) << c.name.toStdString();
        EXPECT_FALSE(refusal.contains(u'\n')) << c.name.toStdString();
    }
}

// Characters that show nothing: a name holding one looks like another name and is a second one,
// and a direction mark would turn the message quoting it around. Each is refused and shown as "□".
TEST(NameRules, InvisibleCharactersAreRefusedAndShownAsBoxes)
{
    const char16_t invisible[] = {
        0x200B, 0x200C, 0x200D,                   // zero-width space, non-joiner, joiner
        0x2060, 0xFEFF,                           // word joiner, the byte-order mark inside a text
        0x202A, 0x202B, 0x202C, 0x202D, 0x202E,   // bidirectional embeddings and overrides
        0x2066, 0x2067, 0x2068, 0x2069,           // bidirectional isolates
        0x200E, 0x200F,                           // direction marks
        0x00AD,                                   // soft hyphen
    };
    for (const char16_t ch : invisible) {
        const QString name = u"王"_s + QChar(ch) + u"霞"_s;
        for (const ValueKind kind : {ValueKind::Teacher, ValueKind::Grade, ValueKind::ClassLabel, ValueKind::Course}) {
            const QString refusal = NameRules::refusal(kind, name);
            EXPECT_TRUE(refusal.contains(u"看不见的格式字符"_s)) << int(ch) << ": " << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(u"“王□霞”"_s)) << int(ch) << ": " << refusal.toStdString();
            EXPECT_FALSE(NameRules::holdsInvisible(refusal)) << int(ch);
            EXPECT_EQ(NameRules::trimmedRefusal(kind, QChar(ch) + u"王"_s), NameRules::refusal(kind, QChar(ch) + u"王"_s))
                << "no door trims it away: " << int(ch);
        }
        EXPECT_TRUE(NameRules::holdsInvisible(name)) << int(ch);
    }
    // Beyond the basic plane too: a language tag.
    EXPECT_TRUE(NameRules::refusal(ValueKind::Teacher, u"王\U000E0001"_s).contains(u"看不见的格式字符"_s));
    // Visible punctuation in names stays: the middle dot of transliterated names.
    for (const QString& name : {u"阿依古丽·买买提"_s, u"买·提"_s, u"张😀三"_s})
        EXPECT_FALSE(NameRules::holdsInvisible(name)) << name.toStdString();
    EXPECT_EQ(NameRules::refusal(ValueKind::Teacher, u"买·提"_s), QString());
}

TEST(NameRules, MessagesShowNoControlCharacters)
{
    const QString refusal = NameRules::refusal(ValueKind::ClassLabel, u"1\n2"_s);
    EXPECT_FALSE(refusal.contains(u'\n'));
    EXPECT_TRUE(refusal.contains(u"1□2"_s)) << refusal.toStdString();
}

// Every refusal quotes outside text through shown(): a line of megabytes becomes a short quote.
TEST(NameRules, ShownClipsLongTextToWhatAMessageCanHold)
{
    const QString huge(2'000'000, u'课');
    EXPECT_EQ(NameRules::shown(huge), QString(10, u'课') + u"…"_s);
    EXPECT_EQ(NameRules::shown(huge, 30), QString(30, u'课') + u"…"_s);
    EXPECT_EQ(NameRules::shown(u"语文\t王霞"_s, 30), u"语文□王霞"_s);
    EXPECT_EQ(NameRules::shown(u"一二三四五六七八九十"_s), u"一二三四五六七八九十"_s);
    EXPECT_LT(NameRules::refusal(ValueKind::Teacher, QString(2'000'000, u'张')).size(), 120);
    EXPECT_LT(NameRules::refusal(ValueKind::Teacher, huge + u"/"_s).size(), 120);
}

// Beside the format characters: every other character that shows nothing or nothing certain is
// refused at every kind and drawn as "□" in the refusal, by its own cause.
TEST(NameRules, CharactersDrawnAsNothingOrAsAnotherAreRefused)
{
    const struct {
        QString name;
        QString shown;
        QString cause;
    } cases[] = {
        {u"王霞\uFE0F"_s, u"王霞□"_s, u"看不见的格式字符"_s},           // a variation selector
        {u"王\U000E0100霞"_s, u"王□霞"_s, u"看不见的格式字符"_s},       // one beyond the basic plane
        {u"王\u180B霞"_s, u"王□霞"_s, u"看不见的格式字符"_s},           // a Mongolian one
        {u"王\u034F霞"_s, u"王□霞"_s, u"看不见的格式字符"_s},           // the grapheme joiner
        {u"张静\u3164"_s, u"张静□"_s, u"看不见的格式字符"_s},           // Hangul fillers
        {u"\u115F张静"_s, u"□张静"_s, u"看不见的格式字符"_s},
        {u"张\u1160静"_s, u"张□静"_s, u"看不见的格式字符"_s},
        {u"张\uFFA0静"_s, u"张□静"_s, u"看不见的格式字符"_s},
        {u"张\u2800静"_s, u"张□静"_s, u"看不见的格式字符"_s},           // the braille blank
        {u"张\uE000"_s, u"张□"_s, u"私用区字符"_s},                       // private use
        {u"张\U000F0000"_s, u"张□"_s, u"私用区字符"_s},
        {u"\u0301"_s, u"□"_s, u"前面没有字的附加符号"_s},                // a mark with nothing under it
        {u"\u0301王"_s, u"□王"_s, u"前面没有字的附加符号"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_TRUE(NameRules::holdsInvisible(c.name));
        EXPECT_EQ(NameRules::shown(c.name), c.shown);
        for (const ValueKind kind : {ValueKind::Teacher, ValueKind::Grade, ValueKind::ClassLabel, ValueKind::Course}) {
            const QString refusal = NameRules::trimmedRefusal(kind, c.name);
            EXPECT_TRUE(refusal.contains(c.cause)) << refusal.toStdString();
            EXPECT_TRUE(refusal.contains(u"“"_s + c.shown + u"”"_s)) << refusal.toStdString();
        }
    }
    // A mark on a letter, however many, is that letter: names of other scripts still come in.
    for (const QString& name : {u"e\u0301"_s, u"Zoë"_s, u"Zoe\u0308"_s, u"a\u0301\u0323"_s, u"阿依古丽·买买提"_s, u"古·丽"_s,
                                u"陆"_s, u"张三"_s, u"欧阳小明"_s}) {
        EXPECT_FALSE(NameRules::holdsInvisible(name)) << name.toStdString();
        EXPECT_EQ(NameRules::characterRefusal(ValueKind::Teacher, name), QString()) << name.toStdString();
    }
}

// Full-width digits and letters in a grade or class label would make 高一１ beside 高一1; the
// school's own full-width brackets and names of other kinds stay.
TEST(NameRules, FullWidthDigitsAndLettersAreRefusedInGradesAndLabels)
{
    EXPECT_TRUE(NameRules::refusal(ValueKind::ClassLabel, u"１"_s).contains(u"全角"_s));
    EXPECT_TRUE(NameRules::refusal(ValueKind::ClassLabel, u"Ａ班"_s).contains(u"全角"_s));
    EXPECT_TRUE(NameRules::refusal(ValueKind::Grade, u"高ａ"_s).contains(u"全角"_s));
    EXPECT_TRUE(NameRules::fullWidthRefusal(u"学号"_s, u"２０２６０１０００００１"_s).startsWith(u"学号“２０２６０１００００…”"_s));
    EXPECT_EQ(NameRules::refusal(ValueKind::ClassLabel, u"1"_s), QString());
    EXPECT_FALSE(NameRules::holdsFullWidth(u"高一（3）班"_s));
    EXPECT_EQ(NameRules::fullWidthRefusal(u"学号"_s, u"20260100001"_s), QString());
}

// One trim for every door: the blanks a clerk's sheet leaves at the ends go, a line break stays
// to be refused, and what is checked is what is stored.
TEST(NameRules, TheDoorsTrimTheSameBlanks)
{
    const struct {
        QString text;
        QString trimmed;
    } cases[] = {
        {u"王霞\u3000"_s, u"王霞"_s}, {u"王霞\u00A0"_s, u"王霞"_s}, {u"\t王霞 "_s, u"王霞"_s},
        {u" \u3000\u00A0\t"_s, QString()}, {u"王 霞"_s, u"王 霞"_s}, {u"王霞\n"_s, u"王霞\n"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameRules::trimmed(c.text), c.trimmed) << c.text.toStdString();
    EXPECT_EQ(NameRules::trimmedRefusal(ValueKind::Teacher, u"王霞\u3000"_s), QString());
    EXPECT_EQ(NameRules::trimmedRefusal(ValueKind::Teacher, u"\t王霞"_s), QString());
    EXPECT_TRUE(NameRules::trimmedRefusal(ValueKind::Teacher, u"王霞\n"_s).contains(u"控制字符"_s));
}

// One length rule: a grade is two characters, so a class name always splits after them; a label
// is one to three, a teacher one to four (a school lists a teacher by a surname or a letter
// alone), a course one or two.
TEST(NameRules, AGradeIsTwoCharactersAndALabelOneToThree)
{
    const struct {
        ValueKind kind;
        QString name;
        bool fits;
    } cases[] = {
        {ValueKind::Grade, u"高一"_s, true},   {ValueKind::Grade, u"初"_s, false},      {ValueKind::Grade, u"高一年"_s, false},
        {ValueKind::Grade, QString(), false}, {ValueKind::ClassLabel, u"101"_s, true}, {ValueKind::ClassLabel, u"1"_s, true},
        {ValueKind::ClassLabel, u"1011"_s, false}, {ValueKind::Teacher, u"王"_s, true},   {ValueKind::Teacher, u"A"_s, true},
        {ValueKind::Teacher, u"欧阳小明"_s, true}, {ValueKind::Teacher, u"欧阳小明明"_s, false}, {ValueKind::Teacher, QString(), false},
        {ValueKind::Course, u"语"_s, true},        {ValueKind::Course, u"语文课"_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameRules::lengthFits(c.kind, c.name), c.fits) << c.name.toStdString();
    EXPECT_TRUE(NameRules::refusal(ValueKind::Grade, u"初"_s).contains(u"只有一个字"_s));
    EXPECT_TRUE(NameRules::trimmedRefusal(ValueKind::Grade, u" 初 "_s).contains(u"只有一个字"_s));
    EXPECT_EQ(NameRules::refusal(ValueKind::ClassLabel, u"101"_s), QString());
    EXPECT_EQ(NameRules::splitClassName(u"高一101"_s).label, u"101"_s);
}

TEST(NameRules, AClassWithoutItsGrade)
{
    struct Case { QString cls, grade, kept; };
    for (const Case& c : {Case{u"高二12"_s, u"高二"_s, u"12"_s}, Case{u"12"_s, u"高二"_s, u"12"_s},
                          Case{u"高二"_s, u"高二"_s, u"高二"_s}, Case{u"高一3\u3000"_s, u"高一"_s, u"3"_s}})
        EXPECT_EQ(NameRules::withoutGrade(c.cls, c.grade), c.kept) << c.cls.toStdString();
}

// A name copied from a PDF or typed with an unusual input method is drawn as the ordinary one:
// folded, it is that name. What the rules refuse or keep stays as it is.
TEST(NameRules, FormsDrawnAlikeFoldToTheOrdinaryOne)
{
    const struct {
        QString text;
        QString plain;
    } cases[] = {
        {u"\uF9E1明"_s, u"李明"_s},                     // a compatibility ideograph
        {u"\U0002F81F霞"_s, u"\u34DF霞"_s},             // one beyond the basic plane
        {u"\u2EA9霞"_s, u"王霞"_s},                     // a CJK radicals supplement form
        {u"\u2FBC\u2F00"_s, u"高一"_s},                 // Kangxi radicals
        {u"\U0001D7CF"_s, u"1"_s},                      // a mathematical digit
        {u"\U0001D7D00260100001"_s, u"20260100001"_s},
        {u"\U0001D400nna"_s, u"Anna"_s},                // a mathematical letter
        {u"Lu\u0308"_s, u"Lü"_s},                       // a letter and its accent apart
        {u"王霞"_s, u"王霞"_s},
        {u"\u2E9A"_s, u"\u2E9A"_s},                     // a radical no ideograph stands for
        {u"２0"_s, u"２0"_s},                           // full-width: refused where it matters, not folded
        {u"Ａ班"_s, u"Ａ班"_s},
        {u"高一（3）班，"_s, u"高一（3）班，"_s},
        {u"①"_s, u"①"_s},
        {u"١"_s, u"١"_s},                               // another script's digit: refused, not folded
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NameRules::ordinary(c.text), c.plain) << c.text.toStdString();
        EXPECT_EQ(NameRules::taken(u"\u3000"_s + c.text + u" "_s), c.plain) << c.text.toStdString();
    }
    SheetData sheet;
    sheet.rows = {{u"\u2EA9霞"_s, u"张三"_s}, {u"\u2FBC\u2F00"_s, QString()}};
    EXPECT_EQ(NameRules::ordinaryCells(sheet).rows,
              (QVector<QStringList>{{u"王霞"_s, u"张三"_s}, {u"高一"_s, QString()}}));
}

TEST(NameRules, DigitsOfAnotherScriptAndMixedScriptsAreRefused)
{
    const struct {
        QString name;
        QString cause;   // empty: accepted
    } cases[] = {
        {u"١"_s, u"“١”是别种文字的数字"_s},            // Arabic-Indic
        {u"高一۱"_s, u"“۱”是别种文字的数字"_s},        // Extended Arabic-Indic
        {u"৩"_s, u"别种文字的数字"_s},                  // Bengali
        {u"\u0410nna"_s, u"拉丁字母与西里尔（俄文）字母“\u0410”混在一起"_s},
        {u"\u0391nna"_s, u"拉丁字母与希腊字母“\u0391”混在一起"_s},
        {u"Anna"_s, {}},
        {u"\u0410\u043D\u043D\u0430"_s, {}},           // Анна, Cyrillic throughout: the field rules' to refuse
        {u"Lü"_s, {}},
        {u"王霞"_s, {}},
        {u"12"_s, {}},
        {u"１"_s, {}},                                  // the full-width rule's to refuse
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString refusal = NameRules::lookalikeRefusal(u"教师名"_s, c.name);
        EXPECT_EQ(refusal.isEmpty(), c.cause.isEmpty()) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(c.cause)) << refusal.toStdString();
        // Every kind of name is held to it, with this cause and not another.
        if (!c.cause.isEmpty()) {
            for (const ValueKind kind : {ValueKind::Teacher, ValueKind::ClassLabel, ValueKind::Course})
                EXPECT_TRUE(NameRules::characterRefusal(kind, c.name).contains(c.cause));
        }
    }
    // The names it takes draw no refusal from the kinds that hold them.
    for (const auto& [kind, name] : {std::pair{ValueKind::Teacher, u"Anna"_s}, std::pair{ValueKind::Teacher, u"Lü"_s},
                                     std::pair{ValueKind::Teacher, u"王霞"_s}, std::pair{ValueKind::Course, u"Anna"_s},
                                     std::pair{ValueKind::ClassLabel, u"12"_s}})
        EXPECT_EQ(NameRules::characterRefusal(kind, name), QString()) << name.toStdString();
}

// What each field holds, character by character, and the forms drawn as another beside it: an
// accepted text draws no refusal at all, a refused one is refused naming its field, the character
// and its code point.
TEST(NameRules, EachFieldHoldsOnlyItsOwnCharacters)
{
    const struct {
        ValueKind field;
        QString text;
        QString refused;   // the character named; empty: accepted
    } cases[] = {
        {ValueKind::Teacher, u"李明"_s, {}},
        {ValueKind::Teacher, u"李明2"_s, {}},                  // a namesake told apart
        {ValueKind::Teacher, u"Anna"_s, {}},
        {ValueKind::Teacher, u"Zoë"_s, {}},
        {ValueKind::Teacher, u"q\u0301"_s, {}},                // an accent no letter composes with
        {ValueKind::Teacher, u"李\u0301"_s, u"U+0301"_s},        // an accent over an ideograph
        {ValueKind::Teacher, u"阿依·买"_s, {}},
        {ValueKind::Teacher, u"王〇"_s, {}},
        {ValueKind::Teacher, u"李明²"_s, u"²"_s},
        {ValueKind::Teacher, u"李明︱"_s, u"︱"_s},
        {ValueKind::Teacher, u"㍿"_s, u"㍿"_s},
        {ValueKind::Teacher, u"ｱﾝﾅ"_s, u"ｱ"_s},                 // half-width katakana
        {ValueKind::Teacher, u"アンナ"_s, u"ア"_s},
        {ValueKind::Teacher, u"Ａnna"_s, u"Ａ"_s},               // full-width Latin
        {ValueKind::Teacher, u"J\u0585hn"_s, u"\u0585"_s},       // Armenian o
        {ValueKind::Teacher, u"\u13AAnna"_s, u"\u13AA"_s},       // Cherokee A
        {ValueKind::Teacher, u"Ⓐnna"_s, u"Ⓐ"_s},
        {ValueKind::Teacher, u"\u0410\u043D\u043D\u0430"_s, u"\u0410"_s},   // Cyrillic
        {ValueKind::Teacher, u"\u0391\u03BD\u03BD\u03B1"_s, u"\u0391"_s},   // Greek
        {ValueKind::Teacher, u"\u0251nna"_s, u"\u0251"_s},       // Latin alpha, an IPA letter
        {ValueKind::Teacher, u"李Ⅰ"_s, u"Ⅰ"_s},
        {ValueKind::Teacher, u"王㇐"_s, u"㇐"_s},                // a CJK stroke
        {ValueKind::Teacher, u"😀"_s, u"😀"_s},
        {ValueKind::Teacher, u"8"_s, u"只有数字"_s},
        {ValueKind::Person, u"Anna Lee"_s, {}},
        {ValueKind::Person, u"Anna  Lee"_s, u"中有连续的空格"_s},   // a blank it holds, once too often
        {ValueKind::Person, u" Anna"_s, u"以空格开头"_s},
        {ValueKind::Person, u"王霞ー"_s, u"ー"_s},
        {ValueKind::Grade, u"高一"_s, {}},
        {ValueKind::Grade, u"跨级"_s, {}},
        {ValueKind::Grade, u"高㇐"_s, u"㇐"_s},
        {ValueKind::Grade, u"高ー"_s, u"ー"_s},
        {ValueKind::Grade, u"高1"_s, u"1"_s},
        {ValueKind::Grade, u"高Ⅰ"_s, u"Ⅰ"_s},
        {ValueKind::ClassLabel, u"12"_s, {}},
        {ValueKind::ClassLabel, u"①"_s, u"①"_s},
        {ValueKind::ClassLabel, u"⑴"_s, u"⑴"_s},
        {ValueKind::ClassLabel, u"¹"_s, u"¹"_s},
        {ValueKind::ClassLabel, u"Ⅰ"_s, u"Ⅰ"_s},
        {ValueKind::ClassLabel, u"A"_s, {}},
        {ValueKind::ClassLabel, u"待定"_s, {}},
        {ValueKind::ClassLabel, u"\u0391"_s, u"\u0391"_s},   // Greek Α
        {ValueKind::ClassLabel, u"ー"_s, u"ー"_s},
        {ValueKind::ClassName, u"高一（12）班"_s, {}},
        {ValueKind::ClassName, u"高一(3)"_s, {}},
        {ValueKind::ClassName, u"高一①"_s, u"①"_s},
        {ValueKind::ClassName, u"高一¹"_s, u"¹"_s},
        {ValueKind::Number, u"20260100001"_s, {}},
        {ValueKind::Number, u"²0260100001"_s, u"²"_s},
        {ValueKind::Number, u"②0260100001"_s, u"②"_s},
        {ValueKind::Number, u"G44010620080101"_s, {}},
        {ValueKind::Number, u"\u04270260100001"_s, u"\u0427"_s},   // Cyrillic
        {ValueKind::Phone, u"13800000001"_s, {}},
        {ValueKind::Phone, u"+8613800000001"_s, {}},
        {ValueKind::Phone, u"周晓燕"_s, u"周"_s},
        {ValueKind::Phone, u"8人"_s, u"人"_s},
        {ValueKind::Phone, u"86+138"_s, u"+"_s},
        {ValueKind::Course, u"语文"_s, {}},
        {ValueKind::Course, u"物课"_s, {}},
        {ValueKind::Course, u"（A）"_s, {}},                    // full-width, as the grid takes it
        {ValueKind::Course, u"语①"_s, u"①"_s},
        {ValueKind::Course, u"英Ａ"_s, u"Ａ"_s},                 // full-width, drawn almost as 英A
        {ValueKind::Course, u"英１"_s, u"１"_s},
        {ValueKind::Course, u"ロ语"_s, u"ロ"_s},                 // katakana drawn as 口
        {ValueKind::Course, u"\u0421\u0410"_s, u"\u0421"_s},    // Cyrillic drawn as CA
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString refusal = NameRules::outsideRefusal(c.field, u"某栏"_s, c.text);
        if (c.refused.isEmpty()) {
            EXPECT_EQ(refusal, QString());
            continue;
        }
        EXPECT_TRUE(refusal.startsWith(u"某栏“"_s)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(c.refused)) << refusal.toStdString();
        if (c.refused.size() <= 2) {   // one character: named with its code point
            const char32_t ch = c.refused.toUcs4().value(0);
            EXPECT_TRUE(refusal.contains(u"“"_s + c.refused + u"”（U+"_s + QString::number(ch, 16).toUpper().rightJustified(4, u'0')))
                << refusal.toStdString();
        }
    }
    // The name kinds hold their fields, through the rule every door asks.
    EXPECT_TRUE(NameRules::refusal(ValueKind::Teacher, u"J\u0585hn"_s).contains(u"U+0585"_s));
    EXPECT_TRUE(NameRules::refusal(ValueKind::Grade, u"高ー"_s).contains(u"U+30FC"_s));
    EXPECT_TRUE(NameRules::refusal(ValueKind::ClassLabel, u"¹"_s).contains(u"U+00B9"_s));
    EXPECT_TRUE(NameRules::refusal(ValueKind::Course, u"语①"_s).contains(u"U+2460"_s));
    EXPECT_EQ(NameRules::phoneRefusal(u"手机号"_s, QString()), QString());
    EXPECT_FALSE(NameRules::phoneRefusal(u"手机号"_s, u"+"_s).isEmpty());
}

// One rule for a phone at every door: what shows nothing is refused like any other character
// outside the list, and the roster's form is the eleven digits a notice goes to.
TEST(NameRules, APhoneHoldsDigitsAfterAnOptionalPlusAndNothingElse)
{
    using NameRules::PhoneForm;
    struct Case {
        QString phone;
        PhoneForm form;
        QString refused;   // what the refusal names; empty: taken
    };
    const Case cases[] = {
        {u"13900001111"_s, PhoneForm::Stored, {}},
        {u"+8613900001111"_s, PhoneForm::Stored, {}},
        {u"057188888888"_s, PhoneForm::Stored, {}},
        {u"1390000\u200B1111"_s, PhoneForm::Stored, u"看不见的格式字符"_s},
        {u"13900001111\u2060"_s, PhoneForm::Stored, u"看不见的格式字符"_s},
        {u"1390000\uE0001111"_s, PhoneForm::Stored, u"私用区字符"_s},
        {u"1390000\u00001111"_s, PhoneForm::Stored, u"控制字符"_s},
        {u"139 0000 1111"_s, PhoneForm::Stored, u"“ ”（U+0020）"_s},
        {u"139-0000-1111"_s, PhoneForm::Stored, u"“-”（U+002D）"_s},
        {u"(0571)88888888"_s, PhoneForm::Stored, u"“(”（U+0028）"_s},
        {u"１３９００００１１１１"_s, PhoneForm::Stored, u"“１”（U+FF11）"_s},
        {u"13900001111"_s, PhoneForm::Mobile, {}},
        {u"1390000111"_s, PhoneForm::Mobile, u"不是11位数字"_s},
        {u"+8613900001111"_s, PhoneForm::Mobile, u"不是11位数字"_s},
        {u"1390000\u200B111"_s, PhoneForm::Mobile, u"看不见的格式字符"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone.toStdString());
        const QString refusal = NameRules::phoneRefusal(u"手机号"_s, c.phone, c.form);
        if (c.refused.isEmpty()) {
            EXPECT_EQ(refusal, QString());
            continue;
        }
        EXPECT_TRUE(refusal.startsWith(u"手机号“"_s)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(c.refused)) << refusal.toStdString();
    }
    // A stored teacher's phone is named by the same rule at opening and at a restore.
    EXPECT_TRUE(NameRules::storedPhoneProblem(u"王霞"_s, u"1390000\u200B1111"_s).contains(u"看不见的格式字符"_s));
}

// What the terminal is given: the country code it adds itself left out, only a country's own
// numbers; a notice goes to eleven digits alone.
TEST(NameRules, APhoneIsSentAsItsNationalNumber)
{
    struct Case {
        QString phone;
        QString national;
        QString mobile;
    };
    const Case cases[] = {
        {u"13800000001"_s, u"13800000001"_s, u"13800000001"_s},
        {u" +8613800000001　"_s, u"13800000001"_s, u"13800000001"_s},
        {u"8613800000001"_s, u"13800000001"_s, u"13800000001"_s},
        {u"10086"_s, u"10086"_s, QString()},
        {u"+12025550123"_s, QString(), QString()},
        {u"+86"_s, QString(), QString()},
        {u"138 0000 0001"_s, QString(), QString()},
        {u"1380000\u200B0001"_s, QString(), QString()},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameRules::nationalNumber(c.phone), c.national) << c.phone.toStdString();
        EXPECT_EQ(NameRules::mobileNumber(c.phone), c.mobile) << c.phone.toStdString();
    }
}

// A plan written before the doors folded such forms is named at opening, each form apart.
// An older plan's name is mended by leaving out what its kind refuses, and nothing more: the
// result passes the rule wherever something is left, and a name the rule takes is kept whole.
TEST(NameRules, AMendedNameKeepsAllButTheCharactersItsKindRefuses)
{
    const struct {
        ValueKind kind;
        QString name;
        QString mended;
    } cases[] = {
        {ValueKind::Teacher, u" 王-霞 "_s, u"王霞"_s},
        {ValueKind::Teacher, u"王霞(语)"_s, u"王霞语"_s},
        {ValueKind::Teacher, u"张\a三"_s, u"张三"_s},                 // a control character
        {ValueKind::Teacher, u"张 三"_s, u"张三"_s},                   // a blank inside
        {ValueKind::Teacher, u"张\uFFFD三"_s, u"张三"_s},              // garbled
        {ValueKind::Teacher, u"王\u200B霞\uFE0F"_s, u"王霞"_s},        // invisible
        {ValueKind::Teacher, u"张三/李四"_s, u"张三李四"_s},
        {ValueKind::Teacher, u"李明²"_s, u"李明"_s},
        {ValueKind::Teacher, u"李明٢"_s, u"李明"_s},                    // a digit of another script
        {ValueKind::Teacher, u"\u0410nna"_s, u"nna"_s},                  // Cyrillic А among Latin letters
        {ValueKind::Teacher, u"热·古丽"_s, u"热·古丽"_s},                // taken whole
        {ValueKind::Teacher, u"José"_s, u"José"_s},
        {ValueKind::Teacher, u"李明2"_s, u"李明2"_s},
        {ValueKind::Teacher, u"\u0301王霞"_s, u"王霞"_s},                // a mark on nothing
        {ValueKind::ClassLabel, u"(1)"_s, u"1"_s},
        {ValueKind::ClassLabel, u"１2"_s, u"12"_s},                       // full-width, written half-width
        {ValueKind::ClassLabel, u"（1）"_s, u"1"_s},                      // full-width brackets, no label's
        {ValueKind::ClassLabel, u"1.1"_s, u"11"_s},
        {ValueKind::Course, u"语\u200B文"_s, u"语文"_s},
        {ValueKind::Course, u"英\u0410"_s, u"英"_s},
        {ValueKind::Course, u"英+"_s, u"英"_s},
        {ValueKind::Course, u"英Ａ\u200B"_s, u"英A"_s},                  // a full-width letter written half-width
        {ValueKind::Teacher, u"Ａnna"_s, u"Anna"_s},
        {ValueKind::Teacher, u"热・古丽"_s, u"热·古丽"_s},                 // the katakana middle dot
        {ValueKind::Teacher, u"热\uFF65古丽"_s, u"热·古丽"_s},            // and its half-width form
        {ValueKind::Grade, u"高・一"_s, u"高一"_s},                       // a grade holds no dot
        {ValueKind::Teacher, u"张．三"_s, u"张三"_s},                     // a full-width full stop is a separator
        {ValueKind::Grade, u"高\u200B一"_s, u"高一"_s},
        {ValueKind::Teacher, u"---"_s, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(NameRules::mended(c.kind, c.name), c.mended);
        if (c.mended.isEmpty() || (c.kind == ValueKind::Course && NameRules::length(c.mended) < 2))
            continue;
        EXPECT_EQ(NameRules::refusal(c.kind, c.mended), QString());
    }
}

TEST(AlikeNames, NamesOfOneOrdinaryFormAndMixedScriptsAreNamed)
{
    EXPECT_EQ(AlikeNames::groups({u"李明"_s, u"王霞"_s, u"\uF9E1明"_s, QString(), u"李明"_s}),
              QStringList{u"“李明”与“\uF9E1明”（含非常用写法的字符 U+F9E1）"_s});
    EXPECT_EQ(AlikeNames::groups({u"Lü"_s, u"Lu\u0308"_s}).size(), 1);
    EXPECT_TRUE(AlikeNames::groups({u"李明"_s, u"王霞"_s, u"李明"_s}).isEmpty());
    const QStringList odd =
        AlikeNames::suspicious(AlikeNames::Kind::Teacher, {u"Anna"_s, u"\u0410nna"_s, u"J\u0585hn"_s, u"⾼明"_s, u"J\u0585hn"_s});
    ASSERT_EQ(odd.size(), 2) << odd.join(u'\n').toStdString();   // ⾼明 is 高明 once folded
    EXPECT_TRUE(odd[0].contains(u"西里尔"_s)) << odd[0].toStdString();
    EXPECT_TRUE(odd[1].contains(u"U+0585"_s)) << odd[1].toStdString();

    SharedState state;
    state.TeacherNames = {QString(), u"李明"_s, u"\uF9E1明"_s, u"王霞"_s};
    state.TeacherCount = 3;
    state.GradeNames = {QString(), u"高一"_s, u"\u2FBC\u2F00"_s};
    state.GradeCount = 2;
    const QString notice = AlikeNames::notice(state);
    EXPECT_TRUE(notice.contains(u"教师：“李明”与“\uF9E1明”（含非常用写法的字符 U+F9E1） 看起来相同，却是两个教师。"_s))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(u"年级：“高一”与“⾼⼀”（含非常用写法的字符 U+2FBC）"_s)) << notice.toStdString();
    // A plan written before the field rules opens, and what they refuse is named with its kind.
    state.ClassNames = {QString(), u"高一1"_s, u"高一①"_s, u"高ー2"_s};
    state.ClassCount = 3;
    state.CourseNames = {QString(), u"语文"_s, u"语¹"_s};
    state.CourseCount = 2;
    const QString named = AlikeNames::notice(state);
    for (const QString& line : {u"班级：班别“①”中的“①”（U+2460）"_s, u"班级：年级名“高ー”中的“ー”（U+30FC）"_s,
                                u"课程：课程名“语¹”中的“¹”（U+00B9）"_s})
        EXPECT_TRUE(named.contains(line)) << named.toStdString();
    EXPECT_FALSE(named.contains(u"“高一1”"_s)) << named.toStdString();
    state.ClassNames = {};
    state.ClassCount = 0;
    state.CourseNames = {};
    state.CourseCount = 0;
    state.TeacherNames = {QString(), u"李明"_s, u"王霞"_s};
    state.TeacherCount = 2;
    state.GradeNames = {QString(), u"高一"_s};
    state.GradeCount = 1;
    EXPECT_EQ(AlikeNames::notice(state), QString());
}
