#include "core/classorder.h"

#include "core/namerules.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ClassOrder {

namespace {

const QCollator& chinese()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setNumericMode(true);
        return c;
    }();
    return collator;
}

// A class name split where people read it: the grade before the class number, the number, and
// whatever follows it (a "班" or a letter).
struct Parts {
    QString grade;
    qint64 number = -1;   // -1: no number in the name
    QString rest;
};

// The number and what follows it, read from the end of `text`.
Parts splitNumber(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && !text.at(end - 1).isDigit())
        --end;
    qsizetype begin = end;
    while (begin > 0 && text.at(begin - 1).isDigit())
        --begin;
    if (begin == end)
        return {text, -1, {}};
    return {text.left(begin), text.mid(begin, end - begin).toLongLong(), text.mid(end)};
}

// A class name opens with its grade, whose own digits (a grade named 高1) are no class number:
// 高110 is class 10 of 高1, after 高19 and before 高21. A bare class label (10, 3班) has no grade.
Parts split(const QString& name)
{
    const QString text = name.trimmed();
    if (text.isEmpty() || text.front().isDigit())
        return splitNumber(text);
    const NameRules::ClassParts parts = NameRules::splitClassName(text);
    if (parts.label.isEmpty())
        return splitNumber(text);
    Parts out = splitNumber(parts.label);
    out.grade = parts.grade + out.grade;
    return out;
}

// The school stage a grade belongs to: primary or unnamed (一年, 七年级) first, then 初, then 高.
int stage(const QString& grade)
{
    if (grade.contains(u'高'))
        return 2;
    if (grade.contains(u'初'))
        return 1;
    return 0;
}

// The year within the stage, written as 一 … 十二 or in digits; -1 where the grade names none.
int year(const QString& grade)
{
    static const QString digits = u"一二三四五六七八九"_s;
    int value = -1;
    for (qsizetype i = 0; i < grade.size(); ++i) {
        const QChar c = grade.at(i);
        if (c.isDigit()) {
            qsizetype end = i;
            while (end < grade.size() && grade.at(end).isDigit())
                ++end;
            return grade.mid(i, std::min<qsizetype>(end - i, 9)).toInt();
        }
        if (c == u'十')
            value = (value < 0 ? 1 : value) * 10;
        else if (const qsizetype d = digits.indexOf(c); d >= 0)
            value = (value >= 10 ? value : 0) + static_cast<int>(d) + 1;
        else if (value >= 0)
            break;
    }
    return value;
}

} // namespace

int compare(const QString& a, const QString& b)
{
    const Parts x = split(a), y = split(b);
    if (const auto sx = stage(x.grade), sy = stage(y.grade); sx != sy)
        return sx < sy ? -1 : 1;
    if (const auto yx = year(x.grade), yy = year(y.grade); yx != yy)
        return yx < yy ? -1 : 1;
    if (const int g = chinese().compare(x.grade, y.grade); g != 0)
        return g;
    if (x.number != y.number)
        return x.number < y.number ? -1 : 1;
    return chinese().compare(x.rest, y.rest);
}

void sort(QStringList& names)
{
    std::stable_sort(names.begin(), names.end(), less);
}

bool isClassField(const QString& field)
{
    return field == u"班级"_s || field == u"导师班"_s || field == u"行政班号"_s;
}

} // namespace ClassOrder
