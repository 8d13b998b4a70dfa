#pragma once

#include "platform/database.h"

#include <QStringList>

// What the generated schools of the benchmarks share.
namespace BenchSchool {

using namespace Qt::StringLiterals;

inline const QStringList Courses{u"语文"_s, u"数学"_s, u"英语"_s, u"物理"_s, u"化学"_s, u"生物"_s,
                                 u"历史"_s, u"地理"_s, u"政治"_s, u"体育"_s, u"音乐"_s, u"美术"_s};

inline void must(const Status& s)
{
    if (!s)
        qFatal("%s", qPrintable(s.error()));
}

// Adds every course's column pair to 设课表, as the division editor adds them; returns the
// column list of an insert of a whole row (年级, 班别, then the pairs) and its placeholders.
inline std::pair<QString, QString> addCourseColumns(const QSqlDatabase& c)
{
    QString columns = u"年级, 班别"_s, marks = u"?, ?"_s;
    for (const QString& k : Courses) {
        must(execute(c, u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(k) + u" VARCHAR(4)"_s));
        must(execute(c, u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(k + u"数"_s) + u" NUMERIC"_s));
        columns += u", "_s + SqlIdentifier::quote(k) + u", "_s + SqlIdentifier::quote(k + u"数"_s);
        marks += u", ?, ?"_s;
    }
    return {columns, marks};
}

} // namespace BenchSchool
