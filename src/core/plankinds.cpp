#include "core/plankinds.h"

#include "core/namerules.h"
#include "core/textrules.h"
#include "platform/tables.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using K = ValueKind;

// Teaching classes with their head counts ("/高一2班45/高一4班54/", and the classes the statistics
// add, "语+1班"): no item a total's word, whether with its 班 or without.
QString classCountsRefusal(const QString& field, const QString& value)
{
    if (QString refused = TextRules::refusal(field, value); !refused.isEmpty())
        return refused;
    for (const QString& item : value.split(u'/')) {
        const qsizetype mark = item.indexOf(u'班');
        const QString name = NameRules::trimmed(mark < 0 ? item : item.left(mark));
        if (!name.isEmpty() && TextRules::isTotal(name))
            return field + u"中的“"_s + NameRules::shown(name, 20) + u"”是合计的字样，不是班级：存入后它会被当作一个开课班。请改正。"_s;
    }
    return {};
}

// The value's refusal by its kind alone, worded with `field` where the rule takes a field.
QString kindRefusal(ValueKind kind, const QString& field, const QString& value)
{
    switch (kind) {
    case K::Free:
        return {};
    case K::Grade:
        // As the doors refuse it: a grade an older build stored (高1, 七) passes only where the
        // plan holds it, or a restore brings it back (KindChecks::admit).
        return NameRules::trimmedRefusal(kind, value);
    case K::ClassLabel:
    case K::Teacher:
    case K::Course:
        return NameRules::characterRefusal(kind, value);
    case K::ClassName:
    case K::Place:
        return TextRules::classRefusal(field, NameRules::trimmed(value));
    case K::Person: {
        const QString name = NameRules::trimmed(value);
        if (QString refused = TextRules::refusal(field, name); !refused.isEmpty())
            return refused;
        if (QString refused = NameRules::lookalikeRefusal(field, name); !refused.isEmpty())
            return refused;
        return NameRules::outsideRefusal(kind, field, name);
    }
    case K::Number:
        return TextRules::numberRefusal(NameRules::trimmed(value));
    case K::Phone:
        if (QString refused = TextRules::refusal(field, value); !refused.isEmpty())
            return refused;
        return NameRules::phoneRefusal(field, NameRules::trimmed(value));
    case K::Level:
        if (QString refused = TextRules::refusal(field, value); !refused.isEmpty())
            return refused;
        if (QString refused = NameRules::lookalikeRefusal(field, value); !refused.isEmpty())
            return refused;
        return NameRules::outsideRefusal(kind, field, value);
    case K::ClassCounts:
        return classCountsRefusal(field, value);
    }
    return {};
}

// A value its kind takes, but not in the one form every door stores: blanks at an end, or a
// character drawn as an ordinary one (NameRules::taken). Stored as it is, it would be a second
// value beside the one the doors give, compared apart by every reader.
QString formRefusal(const QString& field, const QString& value, const QString& form)
{
    if (form.isEmpty())
        return field + u"只有空格，没有内容：应留空，不能存入空格。"_s;
    const QString quoted = field + u"“"_s + NameRules::shown(value, 20) + u"”"_s;
    const QString cause = NameRules::trimmed(value) != value
        ? u"两端有空格"_s
        : u"中有与通常的字看起来相同的另一种写法（兼容汉字、部首、数学字母或数字，或与字母分开写的附加符号）"_s;
    return quoted + cause + u"，应存为“"_s + NameRules::shown(form, 20) + u"”。同一个值只能有一种写法，请改正。"_s;
}

const QString kRenameGrade = u"（在“年级 教师 作息”窗口的年级名列表中选定该年级后点“改 名”，其班级随之改名。）"_s;

// A value the plan holds outside its kind, as the notice names it: a grade with the way to
// rename it and its classes. A value held in another form than the doors store (王霞 with a blank
// after it) is not named: it reads as its form, and the clerk would see nothing to mend.
QString heldRefusal(ValueKind kind, const QString& value)
{
    const QString refused = PlanKinds::refusal(kind, ValueKinds::word(kind), NameRules::taken(value));
    return refused.isEmpty() || kind != K::Grade ? refused : refused + kRenameGrade;
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAsciiAlnum(char c)
{
    return isAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The first characters of the totals' words (TextRules::isTotal): 合计, 总计, 總計, 小计, 共计,
// 人数合计 and their kin. A name beginning with one is asked of the rules.
bool beginsTotal(char32_t ch)
{
    return ch == U'合' || ch == U'总' || ch == U'總' || ch == U'小' || ch == U'共' || ch == U'人';
}

// Only ideographs of U+4E00 to U+9FFF, each in its three bytes: no blank, mark, radical or
// compatibility ideograph, nothing the stored form changes, and a total's word is told by its
// first one.
bool plainName(std::string_view bytes)
{
    // Ideographs of the basic block, three bytes each, then ASCII digits too (李明2 beside 李明):
    // the first an ideograph that begins no total's word.
    for (size_t i = 0; i < bytes.size();) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        if (i > 0 && isAsciiDigit(char(b0))) {
            ++i;
            continue;
        }
        if (i + 3 > bytes.size() || b0 < 0xE4 || b0 > 0xE9)
            return false;
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        const auto b2 = static_cast<unsigned char>(bytes[i + 2]);
        if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80)
            return false;
        const char32_t ch = (char32_t(b0 & 0x0F) << 12) | (char32_t(b1 & 0x3F) << 6) | char32_t(b2 & 0x3F);
        if (ch < 0x4E00 || (i == 0 && beginsTotal(ch)))
            return false;
        i += 3;
    }
    return !bytes.empty();
}

QString times(int count)
{
    return count == 2 ? u"两次"_s : QString::number(count) + u" 次"_s;
}

} // namespace

namespace PlanKinds {

QString refusal(ValueKind kind, const QString& field, const QString& value)
{
    if (value.isEmpty() || kind == K::Free)
        return {};
    // The kind is asked of the form the value is stored in, so that what is wrong with it is
    // named before the form it should take.
    const QString form = NameRules::taken(value);
    if (ColumnKinds::isName(kind) && TextRules::isTotal(form))
        return field + u"“"_s + NameRules::shown(form, 20) + u"”是合计的字样，不是"_s + ValueKinds::word(kind)
            + u"：存入后它会被当作一个"_s + ValueKinds::word(kind) + u"。请改正。"_s;
    QString refused = form.isEmpty() ? QString() : kindRefusal(kind, field, form);
    // The rules of names word their refusals by the kind; the clerk is told the field too.
    if (!refused.isEmpty() && !refused.startsWith(field))
        refused = field + u"："_s + refused;
    if (refused.isEmpty() && form != value)
        return formRefusal(field, value, form);
    return refused;
}

bool plain(ValueKind kind, std::string_view value)
{
    switch (kind) {
    case K::Number:
        return !value.empty() && std::all_of(value.cbegin(), value.cend(), isAsciiAlnum);
    case K::Phone:
        return !value.empty() && std::all_of(value.cbegin(), value.cend(), isAsciiDigit);
    case K::Person:
        return plainName(value);
    default:
        return false;
    }
}

QString atCell(int row, const QString& column, const QString& refusal, const QString& rowName)
{
    return u"第 "_s + QString::number(row) + u" 行"_s + (rowName.isEmpty() ? QString() : u"（"_s + rowName + u"）"_s) + u"“"_s
        + column + u"”："_s + refusal;
}

QString inCell(int row, const QString& column, const QString& failure, const QString& rowName)
{
    const QString refused = KindChecks::refusalIn(failure);
    if (refused.isEmpty())
        return failure;
    return atCell(row, column, refused + u"这一格未保存。"_s, rowName);
}

void install()
{
    KindChecks::setRules({&PlanKinds::refusal, [](const QString& text) { return NameRules::shown(text, 20); }, &NameRules::taken, &PlanKinds::plain});
}

QString notice(const KindChecks::Held& held, const QStringList& unlistedTeachers)
{
    QStringList lines;
    QHash<QString, int> lineOf;   // kind + value: the line naming it
    QHash<int, QStringList> tablesOf;
    for (const KindChecks::HeldColumn& c : held.columns) {
        // Their own notice names them with what a restore and the exported list do with them.
        if (c.table == Tables::Teachers && c.kind == K::Phone)
            continue;
        for (const QString& value : c.values) {
            const QString key = QString::number(int(c.kind)) + u'\x1f' + value;
            auto it = lineOf.find(key);
            if (it == lineOf.end()) {
                const QString refused = heldRefusal(c.kind, value);
                it = lineOf.insert(key, refused.isEmpty() ? -1 : int(lines.size()));
                if (!refused.isEmpty())
                    lines << refused;
            }
            if (*it >= 0 && !tablesOf[*it].contains(c.table))
                tablesOf[*it] << c.table;
        }
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i] += u"（在"_s + tablesOf.value(int(i)).join(u"、"_s) + u"中）"_s;
    for (const KindChecks::HeldRepeat& r : held.repeats)
        lines << r.table + u"中"_s + r.what + u"“"_s + NameRules::shown(r.value, 20) + u"”列出了"_s + times(r.count)
                     + u"，同一个"_s + r.what + u"只能列出一次。"_s;
    for (const QString& teacher : unlistedTeachers)
        lines << u"教师“"_s + NameRules::shown(teacher) + u"”在分工表（设课表）中任课，教师表中却没有这位教师。"_s;
    if (lines.isEmpty())
        return {};
    return u"本计划中存有不合规定的值（多半是以前的版本存入的，或从别处复制来的）：\n"_s + lines.join(u'\n')
        + u"\n它们照常保留，原样保存也不受影响；改动时须改成合乎规定的值。请在相应的窗口中改正"
          u"（教师表中没有的教师，在开班设课中检查并保存分工表即可补上）。计划照常打开。"_s;
}

QString takeOutQuestion()
{
    return u"计划文件中有别的工具加入的下列内容。本程序在写入时检查每个值是否合乎规定，触发器和无行号表却能绕过检查写入，"
           "或使写入无法检查；本程序重建表时，读取这些表的视图和触发器也一并列出。要把它们改回本程序的样子吗？\n"
           "选“是”：先把计划文件复制一份留存，再删去这些触发器、按本程序的样子重建要重建的表，"
           "每张表的每一行数据都保留（注明照样保留的视图、触发器和索引不动），排课方案随即正常使用。\n"
           "选“否”：什么都不改，排课方案暂停使用；下次启动本系统时还会这样问。"_s;
}

QString unguardedNotice()
{
    return u"计划文件中有别的工具加入的下列内容。本程序在写入时检查每个值是否合乎规定，它们却能绕过检查写入，"
           "或使写入无法检查，其中有本程序不能改回的，因此排课方案暂停使用，计划文件没有任何改动。"
           "请用加入它们的那个工具把它们改回原来的样子（视图或虚拟表换回原来的表，表中的值改成各不相同的整数或把列改名），"
           "或把计划文件交给技术支持处理；改好后重新启动本系统。"_s;
}

QString takenOutNotice(const QString& folder, const QString& file, bool atStart)
{
    return (atStart ? u"上次启动本系统时已删去别的工具加入的内容，但本系统没来得及告诉您就结束了。"_s
                    : u"已删去别的工具加入的内容，"_s)
        + u"每张表的每一行数据都保留，排课方案可以正常使用。改动之前，计划文件已复制到文件夹“"_s + QDir::toNativeSeparators(folder)
        + u"”。如需回到改动之前的样子，请退出本系统，用该文件夹中的 "_s + file + u" 替换数据文件夹中的 "_s + file + u"。"_s;
}

} // namespace PlanKinds
