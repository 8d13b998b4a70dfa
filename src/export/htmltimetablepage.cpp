/*
 * Builds the web timetable page. The constructor flattens each class and teacher into a line of
 * name plus cell texts, head() writes those lines as script arrays with the functions that fill
 * the grids, and grid() writes the form of one grid. html() puts head, password box and both grids
 * into one page. markup and scriptString escape every plan text for where it lands, and
 * QueryPassword checks a typed password on its own.
 */
#include "export/htmltimetablepage.h"

#include "core/helpers.h"
#include "export/storedtimetables.h"
#include "platform/savefile.h"
#include "timetable/lessontext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString number(int n)
{
    return QString::number(n);
}

QString scriptArray(const QStringList& texts)
{
    QStringList items;
    for (const QString& t : texts)
        items << HtmlTimetablePage::scriptString(t);
    // Yields a script array literal, e.g. the line {"一班", "语文"} gives ["一班","语文"].
    return u'[' + items.join(u',') + u']';
}

} // namespace

HtmlTimetablePage::HtmlTimetablePage(QString school, QString password, const ExportSchool& exported,
                                     const StoredClassTimetables& classes, const StoredTeacherTimetables& teachers)
    : m_school(std::move(school)), m_password(std::move(password)), m_exported(exported)
{
    const Week& week = exported.week;
    // Every class gets a line of periods × days cells, empty where no row is stored for a period,
    // so cell positions stay fixed for the script.
    for (const QString& name : exported.classes) {
        QStringList line{name};
        for (int p = 1; p <= week.periods; ++p) {
            const QVariantList* row = classes.row(name, p);
            for (int d = 1; d <= week.days; ++d)
                line << (row ? StoredClassTimetables::course(*row, d) : QString());
        }
        m_classLines << line;
    }
    for (const QString& name : exported.teachers) {
        // Teachers with a blank name get no line and so no option in the teacher list.
        if (name.trimmed().isEmpty())
            continue;
        QStringList line{name};
        for (int p = 1; p <= week.periods; ++p) {
            const QVector<const QVariantList*> rows = teachers.rows(name, p);
            for (int d = 1; d <= week.days; ++d)
                line << (rows.isEmpty() ? QString() : Helpers::valueText(rows.first()->value(1 + d)).trimmed());
        }
        m_teacherLines << line;
    }
}

QString HtmlTimetablePage::fileName(const QString& school)
{
    const QString name = school.trimmed();
    for (QChar ch : name)
        if (u"\\/:*?\"<>|"_s.contains(ch) || ch.unicode() < 0x20)
            return {};
    // A name that is all blanks also gives an empty result.
    return name.isEmpty() ? QString() : name + u".htm"_s;
}

QString HtmlTimetablePage::markup(const QString& text)
{
    QString out;
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case u'&': out += u"&amp;"_s; break;
        case u'<': out += u"&lt;"_s; break;
        case u'>': out += u"&gt;"_s; break;
        case u'"': out += u"&quot;"_s; break;
        case u'\'': out += u"&#39;"_s; break;
        default:
            // Control characters have no place in a page.
            if (ch.unicode() >= 0x20 || ch == u'\t')
                out += ch;
        }
    }
    return out;
}

QString HtmlTimetablePage::scriptString(const QString& text)
{
    QString out = u"\""_s;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'"')
            out += u"\\\""_s;
        else if (u == u'\\')
            out += u"\\\\"_s;
        else if (u < 0x20 || u == u'<' || u == u'>' || u == u'&' || u == u'\'' || u == 0x2028 || u == 0x2029)
            out += u"\\u"_s + QString::number(u, 16).rightJustified(4, u'0');
        else
            out += ch;
    }
    return out + u'"';
}

QStringList HtmlTimetablePage::head() const
{
    // With no password the guard is empty and every handler runs unchecked; otherwise each handler
    // starts by comparing the box in form0 with c and stops when they differ.
    const QStringList guard = m_password.isEmpty()
        ? QStringList()
        : QStringList{u"if (document.form0.textmm.value!=c)"_s, u"{document.form0.textmm.value='密码不对';return;}"_s};
    QStringList out{
        u"<!DOCTYPE html>"_s, u"<html lang=\"zh-CN\">"_s, u"<head>"_s, u"<meta charset=\"utf-8\" />"_s,
        u"<title>青禾在线--"_s + markup(m_school) + u"</title>"_s,
        u"<style>"_s,
        u"table.grid{width:75%;border-spacing:1px;background-color:#F1F8FE;margin:auto}"_s,
        u"tr.heading{background-color:#1595EE;text-align:center}"_s,
        u"</style>"_s,
        u"<script>"_s, u"//<![CDATA["_s,
        u"var gintrjs="_s + number(m_exported.week.periods) + u';',
        u"var gintzts="_s + number(m_exported.week.days) + u';',
        u"var c="_s + scriptString(m_password) + u';',
        u"var inxbj=0;"_s,
        u"var Bjzs="_s + number(static_cast<int>(m_classLines.size())) + u';',
        u"var Jss="_s + number(static_cast<int>(m_teacherLines.size())) + u';',
        u"var Aj=[];"_s, u"var As=[];"_s};
    for (int i = 0; i < m_classLines.size(); ++i)
        out << u"Aj["_s + number(i + 1) + u"]="_s + scriptArray(m_classLines[i]) + u';';
    for (int j = 0; j < m_teacherLines.size(); ++j)
        out << u"As["_s + number(j + 1) + u"]="_s + scriptArray(m_teacherLines[j]) + u';';

    // Field ix of a line: 1 is the name, 2 on the cells period by period; "null" past the end.
    out << u"function subs(lineArr, ix)"_s << u"{"_s << u"if (lineArr === undefined || ix < 1 || ix > lineArr.length)"_s
        << u"return 'null';"_s << u"return lineArr[ix - 1];"_s << u"}"_s;
    // fillbj keeps the chosen class in inxbj for ffk and fills box k from field k + 2, field 1
    // being the name, so box numbering follows the line's order of periods, then days.
    out << u"function fillbj(){"_s << guard << u"var sfillbj=Aj[document.form1.select1.selectedIndex+1];"_s
        << u"inxbj=document.form1.select1.selectedIndex;"_s << u"if (sfillbj === undefined) return;"_s
        << u"alert(sfillbj.join(','));"_s << u"for (var k=0; k<gintrjs*gintzts; k++)"_s
        << u"document.form1.elements['text'+k].value=subs(sfillbj,k+2);"_s << u"}"_s;
    // width cuts each cell to its first width characters; 0 shows the whole text and 4 gives the
    // short form of 分班显示.
    out << u"function showTeacher(width){"_s << u"var sfilljs=As[document.form2.select2.selectedIndex+1];"_s
        << u"if (sfilljs === undefined) return;"_s << u"alert(sfilljs.join(','));"_s
        << u"for (var k=0; k<gintrjs*gintzts; k++){"_s << u"var v=subs(sfilljs,k+2);"_s
        << u"document.form2.elements['jstext'+k].value=width>0 ? v.substr(0,width) : v;"_s << u"}"_s << u"}"_s;
    out << u"function filljs(){"_s << guard << u"showTeacher(0);"_s << u"}"_s;
    out << u"function ffb(){"_s << guard << u"showTeacher(4);"_s << u"}"_s;
    out << u"function fbj(){"_s << guard << u"fillbj();"_s << u"}"_s;
    // Shortens each class box already filled to its first two characters.
    out << u"function fjd(){"_s << guard << u"for (var k=0; k<gintrjs*gintzts; k++){"_s
        << u"var e=document.form1.elements['text'+k].value;"_s << u"if (e.length>2)"_s
        << u"document.form1.elements['text'+k].value=e.substr(0,2);"_s << u"}"_s << u"}"_s;
    // "分科": the lesson of one cell of the class, picked at random, and every cell holding it.
    out << u"function ffk(){"_s << guard << u"fillbj();"_s << u"var r=Math.floor(Math.random()*gintrjs*gintzts);"_s
        << u"var sr=subs(Aj[inxbj+1],r+2);"_s << u"alert(sr);"_s << u"for (var k=0; k<gintrjs*gintzts; k++){"_s
        << u"var box=document.form1.elements['text'+k];"_s << u"if (box.value==sr)"_s
        << u"box.value=sr.substr(0,2)+'-------';"_s << u"}"_s << u"}"_s;
    out << u"//]]>"_s << u"</script>"_s << u"</head>"_s;
    return out;
}

QStringList HtmlTimetablePage::grid(bool classes) const
{
    const Week& week = m_exported.week;
    // The box names differ per grid, text and jstext, so the script addresses form1 and form2
    // separately.
    const QString box = classes ? u"text"_s : u"jstext"_s;
    QStringList out;
    out << (classes ? u"<td style=\"width:73%;height:256px;text-align:center\"><form name=\"form1\">"_s
                    : u"<td style=\"height:250px;text-align:center\"><form name=\"form2\">"_s)
        << u"<span style=\"font-size:medium\">"_s + markup(m_school) + (classes ? u"班级课程表"_s : u"教师任课表"_s)
               + u"</span>"_s
        << (classes ? u"<select name=\"select1\" onchange=\"fillbj()\">"_s
                    : u"<select name=\"select2\" onchange=\"filljs()\">"_s);
    for (const QStringList& line : classes ? m_classLines : m_teacherLines)
        out << u"<option value=\""_s + markup(line.first()) + u"\">"_s + markup(line.first()) + u"</option>"_s;
    out << u"</select>"_s;
    if (classes)
        out << u"<input type=\"button\" name=\"btshow1\" value=\"正常\" onclick=\"fbj()\" />"_s
            << u"<input type=\"button\" name=\"btshow2\" value=\"分科\" onclick=\"ffk()\" />"_s
            << u"<input type=\"button\" name=\"btshow3\" value=\"简短\" onclick=\"fjd()\" />"_s;
    else
        out << u"<input type=\"button\" name=\"btshow1\" value=\"正常显示\" onclick=\"filljs()\" />"_s
            << u"<input type=\"button\" name=\"btshow2\" value=\"分班显示\" onclick=\"ffb()\" />"_s;
    out << u"<table class=\"grid\">"_s << u"<tr class=\"heading\">"_s
        << u"<th style=\"width:15%\" scope=\"col\">序号</th>"_s << u"<th style=\"width:25%\" scope=\"col\">时间</th>"_s;
    for (int d = 1; d <= week.days; ++d)
        out << u"<th scope=\"col\">"_s + LessonText::weekdayName(d) + u"</th>"_s;
    out << u"</tr>"_s;
    const auto periodRow = [&](int p) {
        out << u"<tr>"_s << u"<td style=\"text-align:center\">"_s + number(p) + u"</td>"_s
            << u"<td><input name=\"textt\" type=\"text\" size=\"11\" value=\""_s + markup(m_exported.bellTime(p))
                   + u"\" readonly=\"readonly\" /></td>"_s;
        for (int d = 1; d <= week.days; ++d)
            out << u"<td><input name=\""_s + box + number(week.index(d, p))
                       + u"\" type=\"text\" size=\"10\" value=\"\" readonly=\"readonly\" /></td>"_s;
        out << u"</tr>"_s;
    };
    // The morning count is clamped to the periods, so a stored value out of range cannot skip or
    // repeat rows.
    const int morning = std::clamp(week.morning, 0, week.periods);
    for (int p = 1; p <= morning; ++p)
        periodRow(p);
    // A thin spacer row separates the morning periods from the afternoon ones.
    out << u"<tr>"_s << u"<td style=\"text-align:center;height:1px\">&#160;&#160;&#160;&#160;</td>"_s << u"<td></td>"_s;
    for (int d = 1; d <= week.days; ++d)
        out << u"<td></td>"_s;
    out << u"</tr>"_s;
    for (int p = morning + 1; p <= week.periods; ++p)
        periodRow(p);
    out << u"</table>"_s << u"</form></td>"_s;
    return out;
}

QString HtmlTimetablePage::html() const
{
    QStringList lines = head();
    // The password box appears only when a password is set; its form0 is what the guards read.
    lines << u"<body>"_s << u"<table style=\"width:100%\">"_s << u"<tr>"_s
          << u"<th colspan=\"3\" style=\"height:30px\" scope=\"col\">"_s
          << (m_password.isEmpty()
                  ? QString()
                  : u"<form name=\"form0\">请输入课表查询密码:<input name=\"textmm\" type=\"text\" /></form>"_s)
          << u"</th>"_s << u"</tr>"_s << u"<tr>"_s << u"<td rowspan=\"2\" style=\"width:14%\">&#160;</td>"_s;
    // The class grid sits in the first row between two spacer cells of rowspan 2, and the teacher
    // grid fills the second row alone.
    lines << grid(true);
    lines << u"<td rowspan=\"2\" style=\"width:13%\">&#160;</td>"_s << u"</tr>"_s << u"<tr>"_s;
    lines << grid(false);
    lines << u"</tr>"_s << u"</table>"_s << u"</body>"_s << u"</html>"_s;
    // CRLF goes between lines and after the last one.
    return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

Status HtmlTimetablePage::write(const QString& path) const
{
    return SaveFile::writeWhole(path, html().toUtf8(), u"网页文件"_s);
}

namespace QueryPassword {

Answer check(const QString& typed)
{
    // Empty means no password; otherwise exactly five characters, all ASCII digits: "1234" is
    // WrongLength and "12a45" NotDigits.
    if (typed.isEmpty())
        return Answer::None;
    if (typed.size() != 5)
        return Answer::WrongLength;
    for (QChar ch : typed)
        if (ch < u'0' || ch > u'9')
            return Answer::NotDigits;
    return Answer::Accepted;
}

} // namespace QueryPassword
