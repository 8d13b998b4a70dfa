#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The texts of 分层班级名单, written and read here only. Cut at every "/" and numbered from 0,
// the odd pieces are class pieces and the even pieces from 2 on their name pieces:
//   班名姓名串  "/高一1班/2人-甲-乙/高一3班/1人-丙/"   (home class, then the count and the names)
//   上课名单    "/高二3班55/-甲-乙-/"                  (teaching class, then the names)
//   开课班及人数 "/高一1班50/语A班10/"                  (teaching classes with their seats)
namespace LevelText {

// A class piece with the names standing under it, in order.
struct Group {
    QString classPiece;
    QStringList names;
};

// "/" and, per group, the class name with "班", "/", the count with "人", "-" before each name,
// "/". No group gives "/".
QString homeClasses(const QVector<Group>& byHomeClass);
// "/" and, per group, its class piece, "/", "-" before each name, a closing "-" and "/".
QString classLists(const QVector<Group>& byTeachingClass);

// The groups of a 班名姓名串 or 上课名单: a name piece's text before its first "-" (the count) is
// not a name, and a closing "-" or "/" ends the last name.
QVector<Group> groups(const QString& text);

// A cell's text for the detail box: every "/" a line break.
QString detailLines(const QString& text);

} // namespace LevelText
