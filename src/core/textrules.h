#pragma once

#include "core/namerules.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

// The rules for what the course-selection workbooks bring besides the names NameRules keeps:
// student numbers, the classes the choice table names and free text. Every door that takes one
// of these values (the imports, the grids) holds it to the same rule here, so nothing gets in
// that another door would refuse.
namespace TextRules {

// Whether the text holds a character no stored text may hold: a control character (a NUL, a tab,
// a line break …), U+FFFD or another non-character (text already garbled on its way), half of
// a surrogate pair, or an invisible character (NameRules::holdsInvisible).
bool holdsUnfit(const QString& text);

// A free text field: why it cannot be stored ("备注“…”中不能有…"), or an empty text.
QString refusal(const QString& field, const QString& text);
// 学号 is free text to this rule, without full-width digits or letters (NameRules::holdsFullWidth:
// "２０２６…" would be a second student beside 2026…), digits of another script or Latin letters
// mixed with Cyrillic or Greek (NameRules::lookalikeRefusal), and beyond those anything but the
// ASCII digits and letters (ValueKind::Number's list); a sheet also gives each number once (repeats below).
QString numberRefusal(const QString& number);

// A grade or class label held to NameRules, and to the garbled characters above, which the
// names' rule does not look for: the refusal (naming `field` for a garbled text), or empty.
QString labelRefusal(const QString& field, ValueKind kind, const QString& text);

// A class of the choice table (班级, 导师班, 物理班 … 信息班: a grade and a label, or a school's own
// form of them such as "高一（12）班"): no character a class name may not hold (NameRules: no
// separator, no blank inside), none garbled or invisible, no full-width digit or letter, no digit
// of another script nor Latin letters mixed with Cyrillic or Greek, nothing but what
// ValueKind::ClassName's list holds, at most its longest length (NameRules::maxLength, 10
// characters); the refusal naming the field and its cause, or an empty text.
QString classRefusal(const QString& field, const QString& text);

// Whether a cell holds a total's word alone: 合计, 总计, 小计, 共计, 总数, 总人数, 人数合计 or
// 合计人数, simplified or traditional, blanks inside it ignored, followed or not by a colon, a
// unit such as "人" or "（人）" and a count ("共计：40人"). A name merely holding one of its
// characters is no total.
bool isTotal(const QString& cell);
// A name typed alone (a grid cell, a door's box) that is a total's word (isTotal): the refusal
// naming `field`, or empty. A total is no teacher, class or course, however it came in.
QString totalNameRefusal(const QString& field, const QString& name);
// Why a sheet row is a total and no record, or an empty text: any of its cells is a total
// (isTotal), wherever it stands: a serial number may come before it. Its count would be taken
// for a student, a class or a teacher: every sheet door refuses such a row naming it.
QString totalRowRefusal(const QStringList& cells);
// The index of the row's first cell that is a total (isTotal), or -1: a door that names cells
// names this one beside totalRowRefusal's text.
qsizetype totalCell(const QStringList& cells);

// A row whose 学号 an earlier row of the sheet already gave.
struct Repeat {
    int row = 0;
    int firstRow = 0;
    QString number;
    // "学号“1001”与第 3 行重复。"
    QString text() const;
};
// The repeats among (sheet row, trimmed 学号) in the order given; an empty number never repeats.
QVector<Repeat> repeats(const QVector<std::pair<int, QString>>& numbers);

// A sheet refused whole: its first 20 problems, the count of the others, then `closing` (what
// was left unchanged). The problems name their cells themselves.
QString sheetRefusal(const QStringList& problems, const QString& closing);

} // namespace TextRules
