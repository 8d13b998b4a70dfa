/*
 * Tests the HTML timetable page by reading it back as XML, which at once proves it well formed and
 * yields its element names, title, script text, option texts and input names. The script's
 * per-class array Aj and per-teacher array As are pulled out line by line with a regular
 * expression and decoded as JSON. A class name and a lesson text holding a closing script tag,
 * quotes and an ampersand check that the page escapes what it embeds. It also covers the file-name
 * and escaping helpers and QueryPassword::check.
 */
#include "export/htmltimetablepage.h"

#include "textfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

const QString kHostile = u"</script><b>\"引'号&"_s;

// The page read back as XML (it is written well formed): element names in order, the text of
// the title and the script, option texts and input names.
struct ParsedPage {
    QString error;
    QStringList elements;
    QString title;
    QString script;
    QStringList options;
    QStringList inputs;
};

// readElementText consumes up to the matching end tag, so only the start element itself is
// recorded for a title, script or option.
ParsedPage parse(const QString& html)
{
    ParsedPage page;
    QXmlStreamReader xml(html);
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            current = xml.name().toString();
            page.elements << current;
            if (current == u"input"_s)
                page.inputs << xml.attributes().value(u"name"_s).toString();
            if (current == u"title"_s)
                page.title = xml.readElementText();
            else if (current == u"script"_s)
                page.script = xml.readElementText();
            else if (current == u"option"_s)
                page.options << xml.readElementText();
        }
    }
    // The error carries the reader's line number so a malformed spot can be found in the page.
    if (xml.hasError())
        page.error = xml.errorString() + u" at line "_s + QString::number(xml.lineNumber());
    return page;
}

// Entry i of the script's array Aj or As, decoded.
QStringList scriptEntry(const QString& script, const QString& array, int i)
{
    // With MultilineOption the anchors match each line. For array "Aj" and i = 2, it matches a
    // line such as Aj[2]=[...]; and captures the bracketed JSON array.
    const QRegularExpression line(u"^"_s + array + u"\\["_s + QString::number(i) + u"\\]=(\\[.*\\]);$"_s,
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(script);
    // A missing line gives a single "<missing>" entry, so the comparison fails with a readable
    // value.
    if (!m.hasMatch())
        return {u"<missing>"_s};
    QStringList out;
    for (const QJsonValue& v : QJsonDocument::fromJson(m.captured(1).toUtf8()).array())
        out << v.toString();
    return out;
}

} // namespace

TEST(HtmlTimetablePage, AWellFormedPageCarriesTheTimetablesAndEscapesHostileNames)
{
    TextFixture f;
    f.state.ClassNames << kHostile;
    f.state.ClassCount = 3;
    // A class no door takes, held by a plan written elsewhere: the plan's connection writes it back.
    f.db.storeAsEarlier(u"INSERT INTO 任课表 (班级名) VALUES (?)"_s, {kHostile});
    // The lesson text is shaped to close a script string literal if it were embedded without
    // escaping.
    f.classRow(kHostile, 2, {u"'); alert(1); ('"_s, u"数学"_s});
    f.read();
    // The school name keeps its spaces and angle brackets in the title; parsing returns the '<'
    // and '>' as plain text, so they were escaped in the page.
    const HtmlTimetablePage page(u" 实验<中学> "_s, u"12345"_s, f.school, *f.classes, *f.teachers);
    const QString html = page.html();
    // Every '\n' in the page is part of a "\r\n".
    EXPECT_EQ(html.count(u'\n'), html.count(u"\r\n"_s));   // CRLF line ends
    EXPECT_TRUE(html.startsWith(u"<!DOCTYPE html>\r\n<html"_s));
    EXPECT_TRUE(html.contains(u"<meta charset=\"utf-8\" />"_s));
    // Only one "</script>" occurs, so the hostile name's closing tag did not reach the page as
    // written.
    EXPECT_EQ(html.count(u"</script>"_s), 1);

    const ParsedPage parsed = parse(html);
    ASSERT_TRUE(parsed.error.isEmpty()) << qPrintable(parsed.error);
    EXPECT_EQ(parsed.elements.value(0), u"html"_s);
    EXPECT_EQ(parsed.title, u"青禾在线-- 实验<中学> "_s);
    // The classes in counting order: a name of no grade comes first.
    EXPECT_EQ(parsed.options, (QStringList{kHostile, u"高一1"_s, u"高一2"_s, u"张三"_s, u"李四"_s}));

    // Cells period by period: day 1 and 2 of period 1, then of period 2, ...
    EXPECT_EQ(scriptEntry(parsed.script, u"Aj"_s, 2),
              (QStringList{u"高一1"_s, u"语文"_s, u""_s, u""_s, u""_s, u""_s, u"物理化学"_s}));
    // Field 0 is the class name, then six cells in period-major order: Monday and Tuesday of
    // period 1, then of period 2, and so on. So 物理化学 in 高一1's last field is period 3, Tuesday.
    EXPECT_EQ(scriptEntry(parsed.script, u"Aj"_s, 1),
              (QStringList{kHostile, u""_s, u""_s, u"'); alert(1); ('"_s, u"数学"_s, u""_s, u""_s}));
    EXPECT_EQ(scriptEntry(parsed.script, u"As"_s, 1),
              (QStringList{u"张三"_s, u"高一1.语文"_s, u""_s, u"高一10.信息技术"_s, u"无点"_s, u""_s, u""_s}));
    // Bjzs matches the class count of 3 and Jss the two teachers; c holds the password as a script
    // string.
    EXPECT_TRUE(parsed.script.contains(u"var Bjzs=3;"_s));
    EXPECT_TRUE(parsed.script.contains(u"var Jss=2;"_s));
    EXPECT_TRUE(parsed.script.contains(u"var c=\"12345\";"_s));
    // Six places in the script compare the typed password with c.
    EXPECT_EQ(parsed.script.count(u"document.form0.textmm.value!=c"_s), 6);

    QStringList expectedInputs;
    // Each period row has a textt input followed by one box per day, numbered 2(p−1)+d−1; for
    // example, period 2, day 1 is text2. The jstext boxes follow the same pattern.
    for (const QString& box : {u"text"_s, u"jstext"_s}) {
        for (int p = 1; p <= 3; ++p) {
            expectedInputs << u"textt"_s;
            for (int d = 1; d <= 2; ++d)
                expectedInputs << box + QString::number(2 * (p - 1) + d - 1);
        }
    }
    EXPECT_EQ(parsed.inputs.filter(QRegularExpression(u"^(textt$|text\\d|jstext)"_s)), expectedInputs);
    EXPECT_TRUE(parsed.inputs.contains(u"textmm"_s));
}

TEST(HtmlTimetablePage, WithoutAPasswordNothingIsAsked)
{
    TextFixture f;
    f.read();
    // With an empty password there is no textmm input and no wrong-password message, and c is the
    // empty string.
    const ParsedPage parsed = parse(HtmlTimetablePage(u"一中"_s, QString(), f.school, *f.classes, *f.teachers).html());
    ASSERT_TRUE(parsed.error.isEmpty()) << qPrintable(parsed.error);
    EXPECT_FALSE(parsed.script.contains(u"密码不对"_s));
    EXPECT_FALSE(parsed.inputs.contains(u"textmm"_s));
    EXPECT_TRUE(parsed.script.contains(u"var c=\"\";"_s));
}

TEST(HtmlTimetablePage, TheRandomPickIsARealCell)
{
    TextFixture f;
    f.read();
    const QString html = HtmlTimetablePage(u"一中"_s, QString(), f.school, *f.classes, *f.teachers).html();
    // r from 0 to D*P - 1 names cell r, which is field r + 2 of the line.
    EXPECT_TRUE(html.contains(u"var r=Math.floor(Math.random()*gintrjs*gintzts);"_s));
    EXPECT_TRUE(html.contains(u"var sr=subs(Aj[inxbj+1],r+2);"_s));
}

TEST(HtmlTimetablePage, FileNamesAndScriptStrings)
{
    // The name is trimmed and ".htm" is added; a blank name or one containing '/' gives an empty
    // file name.
    EXPECT_EQ(HtmlTimetablePage::fileName(u" 第一中学 "_s), u"第一中学.htm"_s);
    EXPECT_EQ(HtmlTimetablePage::fileName(u"   "_s), QString());
    EXPECT_EQ(HtmlTimetablePage::fileName(u"一中/二中"_s), QString());
    EXPECT_EQ(HtmlTimetablePage::scriptString(u"a\"b\\c</script>\n'&"_s),
              u"\"a\\\"b\\\\c\\u003c/script\\u003e\\u000a\\u0027\\u0026\""_s);
    // markup turns <, >, ', & and " into HTML entities.
    EXPECT_EQ(HtmlTimetablePage::markup(u"<a href='x'>&\""_s), u"&lt;a href=&#39;x&#39;&gt;&amp;&quot;"_s);
}

TEST(QueryPassword, Answers)
{
    using A = QueryPassword::Answer;
    const struct {
        QString typed;
        A answer;
    } cases[] = {
        {u""_s, A::None},         {u"12345"_s, A::Accepted}, {u"1234"_s, A::WrongLength},
        {u"123456"_s, A::WrongLength}, {u"1234a"_s, A::NotDigits}, {u"１２３４５"_s, A::NotDigits},
        {u"12 45"_s, A::NotDigits}, {u"     "_s, A::NotDigits},
    };
    // Empty text gives None, and exactly five ASCII digits are accepted. Any other length is
    // WrongLength, while five characters that are not all ASCII digits (full-width digits, spaces)
    // are NotDigits.
    for (const auto& c : cases)
        EXPECT_EQ(QueryPassword::check(c.typed), c.answer) << qPrintable(c.typed);
}
