#pragma once

#include "export/exportschool.h"
#include "platform/result.h"

#include <QStringList>

class StoredClassTimetables;
class StoredTeacherTimetables;

// The school's class and teacher timetables as one web page: the timetables are data of the
// page's script, a list picks a class or a teacher and the script fills a grid of periods by
// days beside the bell times. An optional five-digit query password makes the page ask for it
// before it shows a grid; it hides the grids only, the data stay readable in the page.
// Every text from the plan is escaped for the place it goes (markup, attribute or script).
class HtmlTimetablePage {
public:
    HtmlTimetablePage(QString school, QString password, const ExportSchool& exported,
                      const StoredClassTimetables& classes, const StoredTeacherTimetables& teachers);

    // The page's file name in the data folder: the school's name without blanks at the ends and
    // ".htm"; empty when the name cannot be a file name.
    static QString fileName(const QString& school);
    QString html() const;
    // UTF-8, CRLF line ends, written whole or not at all.
    Status write(const QString& path) const;

    // One line of the page's data: the name, then the text of each cell, period by period.
    const QVector<QStringList>& classLines() const { return m_classLines; }
    const QVector<QStringList>& teacherLines() const { return m_teacherLines; }

    // Text for markup and attribute values, and a JavaScript string literal that cannot end
    // the script it stands in.
    static QString markup(const QString& text);
    static QString scriptString(const QString& text);

private:
    QStringList head() const;
    QStringList grid(bool classes) const;

    QString m_school;
    QString m_password;
    const ExportSchool& m_exported;
    QVector<QStringList> m_classLines;
    QVector<QStringList> m_teacherLines;
};

// The query password the clerk types: none, five digits, or an answer to ask again for.
namespace QueryPassword {
enum class Answer { None, Accepted, WrongLength, NotDigits };
Answer check(const QString& typed);
}
