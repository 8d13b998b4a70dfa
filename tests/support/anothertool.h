#pragma once

#include "platform/schema.h"

#include <QString>
#include <QStringList>

// A plan as another tool leaves it: a row in every table and 24 more in each course-selection
// table, then, as asked, a trigger on 选课回信 named `trigger` and 分层计划 made again without
// rowids (its columns `planColumns`, as the plan has them). The statements, for storeAsEarlier.
inline QStringList anotherToolsChanges(const QStringList& planColumns, const QString& trigger, bool withoutRowid)
{
    using namespace Qt::StringLiterals;
    QStringList statements;
    for (const QString& table : Schema::tableNames())
        statements << u"INSERT INTO \""_s + table + u"\" DEFAULT VALUES"_s;
    for (int i = 1; i <= 24; ++i)
        statements << u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('2026%1', '学生%1')"_s.arg(i)
                   << u"INSERT INTO 走班互斥 (班级1, 课程1) VALUES ('高一%1', '物理')"_s.arg(i)
                   << u"INSERT INTO 学生课表 (学号, 姓名) VALUES ('2026%1', '学生%1')"_s.arg(i)
                   << u"INSERT INTO 分层计划 (年级, 单元名称) VALUES ('高一', '单元%1')"_s.arg(i);
    if (!trigger.isEmpty())
        statements << u"CREATE TRIGGER \""_s + trigger + u"\" AFTER INSERT ON 选课回信 BEGIN SELECT 1; END"_s;
    if (withoutRowid) {
        QStringList definitions;
        for (const QString& column : planColumns)
            definitions << (column == u"编号"_s ? u"编号 INTEGER PRIMARY KEY"_s : u'"' + column + u'"');
        statements << u"ALTER TABLE 分层计划 RENAME TO 分层计划_旧"_s
                   << u"CREATE TABLE 分层计划 ("_s + definitions.join(u", "_s) + u") WITHOUT ROWID"_s
                   << u"INSERT INTO 分层计划 SELECT * FROM 分层计划_旧"_s << u"DROP TABLE 分层计划_旧"_s;
    }
    return statements;
}
