#pragma once

// What the tests of the plan's connection share: a value of each kind it takes and one it
// refuses, and a plan whose tables they write by plain SQL through the program's own connection,
// as any door that forgot its rule would.
#include "core/plankinds.h"
#include "platform/database.h"

#include "support/kindedcolumns.h"
#include "support/testdb.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// A value of each kind the connection takes, one it refuses with the character it names, and
// whether a total's word is refused there too.
struct KindCase {
    ValueKind kind;
    QString fine;
    QString outside;
    QString named;   // the character's code point the refusal gives (a list of classes: its total)
};

inline const KindCase kCases[] = {
    {ValueKind::Grade, u"高一"_s, u"高-"_s, u"U+002D"_s},
    {ValueKind::ClassLabel, u"1"_s, u"1①"_s, u"U+2460"_s},
    {ValueKind::ClassName, u"高一1"_s, u"高一-1"_s, u"U+002D"_s},
    {ValueKind::Teacher, u"王霞"_s, u"王-霞"_s, u"U+002D"_s},
    {ValueKind::Person, u"王小霞"_s, u"王小霞²"_s, u"U+00B2"_s},
    {ValueKind::Number, u"20260001"_s, u"²0260001"_s, u"U+00B2"_s},
    {ValueKind::Phone, u"13900001111"_s, u"139-0000-1111"_s, u"U+002D"_s},
    {ValueKind::Course, u"语文"_s, u"语①"_s, u"U+2460"_s},
    {ValueKind::Place, u"高一2"_s, u"高一①"_s, u"U+2460"_s},
    {ValueKind::Level, u"语文层A"_s, u"语文层①"_s, u"U+2460"_s},
    {ValueKind::ClassCounts, u"/高一2班45/"_s, u"/合计班45/"_s, u"合计的字样"_s},
};

inline const KindCase& caseOf(ValueKind kind)
{
    return *std::find_if(std::begin(kCases), std::end(kCases), [kind](const KindCase& c) { return c.kind == kind; });
}

inline QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

class KindTableTest : public ::testing::Test {
protected:
    // The table's kinded columns as they stand, each with its kind.
    std::vector<std::pair<QString, ValueKind>> kinded(const QString& table) const { return kindedColumns(t.db, table); }
    // Inserts one row holding a fine value in every kinded column but `column`, which holds `value`.
    Status insert(const QString& table, const QString& column, const QString& value) const
    {
        QStringList names, marks;
        QVariantList values;
        for (const auto& [c, k] : kinded(table)) {
            names << quoted(c);
            marks << u"?"_s;
            values << (c == column ? value : caseOf(k).fine);
        }
        return execute(t.sql(), u"INSERT INTO "_s + quoted(table) + u" ("_s + names.join(u", "_s) + u") VALUES ("_s
                                    + marks.join(u", "_s) + u')',
                       values);
    }
    QStringList rows(const QString& table) const
    {
        QStringList out;
        const Result<RowSet> read = selectRows(t.sql(), u"SELECT * FROM "_s + quoted(table) + u" ORDER BY rowid"_s);
        EXPECT_TRUE(read.ok());
        for (const QVariantList& row : read ? read->rows : QVector<QVariantList>{}) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            out << cells.join(u'|');
        }
        return out;
    }

    TestDb t;
};

