/*
 * Lets the clerk pick a display order for table one. offered narrows the fixed numbered key lists
 * to those the table can sort by, and prompt turns them into the input box text. chosen maps the
 * typed answer back to one of them, and sorted applies its keys to the rows.
 */
#include "selection/adjustmentsort.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace AdjustmentSort {

namespace {

const QVector<Order>& allOrders()
{
    static const QVector<Order> orders{
        {1, {u"选课回信"_s}},          {2, {u"班级"_s}},           {3, {u"选课回信"_s, u"班级"_s}},
        {4, {u"班级"_s, u"选课回信"_s}}, {5, {u"固二"_s}},           {6, {u"固二"_s, u"选课回信"_s}},
        {7, {u"固二"_s, u"班级"_s}},     {8, {u"姓名"_s}},           {9, {u"学号"_s}},
        {10, {u"互换"_s}},              {11, {u"备份"_s}},          {12, {u"互换"_s, u"选课回信"_s}},
    };
    return orders;
}

} // namespace

QVector<Order> offered(const QStringList& columns)
{
    QVector<Order> out;
    // A key passes only when the table has that column and it is one of AdjustmentRow's fields, so
    // orders 5, 6, 7 and 11, which name 固二 or 备份, never pass.
    for (const Order& o : allOrders())
        if (std::all_of(o.keys.begin(), o.keys.end(), [&](const QString& k) {
                return columns.contains(k) && AdjustmentRow::fieldNames().contains(k);
            }))
            out << o;
    return out;
}

QString prompt(const QVector<Order>& offered)
{
    QString text = u"请输入排序方式：（有多种方式可选 选定某种就输入其数字编号）"_s;
    // The lines read as clerks have always seen them, the last one with a blank between its keys.
    for (const Order& o : offered)
        text += u"\r\n"_s + QString::number(o.number) + u' ' + o.keys.join(o.number == 12 ? u" "_s : u","_s);
    return text;
}

std::optional<Order> chosen(const QVector<Order>& offered, const QString& answer)
{
    // The answer must equal the number's text exactly: "03" or " 3" matches nothing.
    for (const Order& o : offered)
        if (answer == QString::number(o.number))
            return o;
    return std::nullopt;
}

QVector<AdjustmentRow> sorted(QVector<AdjustmentRow> rows, const QStringList& keys)
{
    QVector<int> fields;
    for (const QString& k : keys)
        fields << static_cast<int>(AdjustmentRow::fieldNames().indexOf(k));
    std::stable_sort(rows.begin(), rows.end(), [&](const AdjustmentRow& a, const AdjustmentRow& b) {
        for (int f : fields) {
            if (f < 0)
                continue;
            const int c = a.fields[f].compare(b.fields[f]);
            if (c != 0)
                return c < 0;
        }
        // When the rows are equal on every key, returning false keeps the comparator a strict
        // ordering, and stable_sort keeps their present order.
        return false;
    });
    return rows;
}

} // namespace AdjustmentSort
