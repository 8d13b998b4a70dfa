#pragma once

#include <QList>
#include <QString>

#include <optional>

// One column a table's CREATE TABLE text declares.
struct DeclaredColumn {
    QString name;
    QString type;
    bool key = false;
};

// The columns a CREATE TABLE text declares, as sqlite_master keeps it (an added column is
// appended to it), and with `withTypes` each one's declared type and whether it is the key.
// Nothing when the text is not one this plain reader can vouch for: the open then reads the
// columns the long way.
std::optional<QVector<DeclaredColumn>> declaredColumns(const QString& sql, bool withTypes);
