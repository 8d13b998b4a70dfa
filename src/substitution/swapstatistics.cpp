/*
 * Fills and reads the statistics work table from the saved swaps and substitutions, and writes
 * such rows to a workbook sheet. parseRange turns six input boxes into zero-padded date texts.
 * count reads the people of both record tables, matches each listed teacher against the four
 * kinds, and hands all matches to SwapStatisticsStorage::replace in one call. rows, summary and
 * clear pass straight to the storage. The range texts are compared as plain strings with the
 * stored 日期 values, which works because both use the same fixed-width form.
 */
#include "substitution/swapstatistics.h"

#include "platform/tables.h"
#include "platform/workbook.h"
#include "substitution/lessonswap.h"
#include "substitution/substitutionstorage.h"
#include "substitution/swapstatisticsstorage.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace SwapStatistics {

namespace {

// One counted kind: name is the label written into 代换课, while table and field say where the
// teacher's name is read.
struct Kind {
    QString name;
    QString table;
    QString field;
};

// count walks these in this order for each teacher, so a teacher's rows come out as 换课, 被换, 代课,
// then 被代.
const QVector<Kind>& kinds()
{
    static const QVector<Kind> all{{u"换课"_s, Tables::Swaps, u"换课人"_s},
                                   {u"被换"_s, Tables::Swaps, u"被换人"_s},
                                   {u"代课"_s, Tables::Substitutions, u"代课人"_s},
                                   {u"被代"_s, Tables::Substitutions, u"被代人"_s}};
    return all;
}

// Only whole names match. With the field "张三 / 李四", the name "李四" matches and "李" does not.
bool names(const QString& field, const QString& name)
{
    const QStringList pieces = field.split(u'/');
    return std::any_of(pieces.begin(), pieces.end(), [&](const QString& p) { return p.trimmed() == name; });
}

} // namespace

Result<DateRange> parseRange(const QStringList& boxes)
{
    using R = Result<DateRange>;
    if (boxes.size() != 6 || std::any_of(boxes.begin(), boxes.end(), [](const QString& b) { return b.isEmpty(); }))
        return R::failure(u"请输入时间段的起止值。"_s);
    static const QRegularExpression year(u"^\\d{4}$"_s);
    static const QRegularExpression part(u"^\\d{1,2}$"_s);
    if (!year.match(boxes[0]).hasMatch() || !year.match(boxes[3]).hasMatch())
        return R::failure(u"年份格式不对。"_s);
    const QStringList partMessages{u"起点月份输入不对。"_s, u"终点月份输入不对。"_s, u"起点日子输入不对。"_s,
                                   u"终点日子输入不对。"_s};
    // Box indexes in the same order as partMessages (start month, end month, start day, end day),
    // so the first bad box found names itself.
    const int partBoxes[] = {1, 4, 2, 5};
    for (int i = 0; i < 4; ++i)
        if (!part.match(boxes[partBoxes[i]]).hasMatch())
            return R::failure(partMessages[i]);
    const auto inRange = [&](int box, int last) {
        const int v = boxes[box].toInt();
        return v >= 1 && v <= last;
    };
    if (!inRange(1, 12) || !inRange(4, 12))
        return R::failure(u"月份值不对！"_s);
    if (!inRange(2, 31) || !inRange(5, 31))
        return R::failure(u"日值不对！"_s);
    // Builds the stored form from the year box at first and the two boxes after it. Boxes 2024, 3,
    // 5 give "2024年03月05日".
    const auto date = [&](int first) -> QString {
        return boxes[first] + u'年' + boxes[first + 1].rightJustified(2, u'0') + u'月'
            + boxes[first + 2].rightJustified(2, u'0') + u'日';
    };
    DateRange range{date(0), date(3)};
    // Equal width makes string order the same as date order. A start of 2024年04月01日 against an end
    // of 2024年03月05日 is rejected, and equal dates pass.
    if (range.start > range.end)
        return R::failure(u"起始日期不能晚于终止日期。"_s);
    return range;
}

Status clear(const Database& db)
{
    return SwapStatisticsStorage::clear(db);
}

Result<int> count(const Database& db, const QStringList& teachers, const std::optional<DateRange>& range)
{
    // Both sources are read before anything is written. A failed read returns its message and
    // leaves the work table as it was.
    QHash<QString, RowSet> sources;
    for (auto [table, read] : {std::pair{Tables::Swaps, LessonSwap::storedPeople(db)},
                               std::pair{Tables::Substitutions, SubstitutionStorage(db).people()}}) {
        if (!read)
            return Result<int>::failure(read.error());
        sources.insert(table, read.value());
    }
    QVector<SwapStatisticsStorage::Row> counted;
    // A name listed twice in teachers is counted twice. Blank entries are skipped.
    for (const QString& teacher : teachers) {
        const QString name = teacher.trimmed();
        if (name.isEmpty())
            continue;
        for (const Kind& kind : kinds()) {
            const RowSet& source = sources[kind.table];
            // Column positions are looked up per kind, since each table's RowSet has its own field
            // order.
            const int field = source.fieldIndex(kind.field);
            const int dateAt = source.fieldIndex(u"日期"_s);
            for (const QVariantList& row : source.rows) {
                if (!names(row.value(field).toString(), name))
                    continue;
                // A null date counts as empty. Such a row is kept when no range is given and
                // dropped by any range.
                const QString date = row.value(dateAt).isNull() ? u""_s : row.value(dateAt).toString();
                if (range && (date.isEmpty() || date < range->start || date > range->end))
                    continue;
                counted.push_back({name, kind.name, date});
            }
        }
    }
    // This runs even when nothing matched, so the table then ends up empty and 0 is returned.
    if (Status s = SwapStatisticsStorage::replace(db, counted); !s)
        return Result<int>::failure(s.error());
    return static_cast<int>(counted.size());
}

Result<RowSet> rows(const Database& db)
{
    return SwapStatisticsStorage::rows(db);
}

Result<RowSet> summary(const Database& db)
{
    return SwapStatisticsStorage::summary(db);
}

Status writeWorkbook(const QString& path, const QString& sheetName, const RowSet& rows)
{
    WorkbookWriter book;
    book.addSheet(sheetName);
    // With no rows, the sheet is saved without even a header line.
    if (rows.rows.isEmpty())
        return book.save(path);
    // The header sits on sheet row 0, so the last data row's index equals the row count.
    // framedCell gets these outer bounds to tell the edge cells from the inner ones.
    const int lastRow = static_cast<int>(rows.rows.size());
    const int lastCol = static_cast<int>(rows.fields.size()) - 1;
    const auto format = [&](int r, int c) { return framedCell(r, c, lastRow, lastCol); };
    for (int c = 0; c <= lastCol; ++c)
        book.writeText(0, c, rows.fields[c], format(0, c));
    for (int r = 1; r <= lastRow; ++r) {
        const QVariantList& row = rows.rows[r - 1];
        for (int c = 0; c <= lastCol; ++c) {
            const QVariant& v = row.value(c);
            // Integer values, such as 节数 from summary, are written as numbers, and everything else
            // as text.
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                book.writeNumber(r, c, v.toDouble(), format(r, c));
            else
                book.writeText(r, c, v.toString(), format(r, c));
        }
    }
    return book.save(path);
}

} // namespace SwapStatistics
