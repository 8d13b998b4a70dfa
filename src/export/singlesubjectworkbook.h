#pragma once

#include "export/exportschool.h"
#include "export/sheetgrid.h"

class StoredClassTimetables;

// The lessons of one subject across all classes, in the horizontal master layout: the
// assignment sheet "单科课表--<科目>任课" (course, two blanks and teacher; in front) and the
// course sheet "单科课表--<科目>". Both take a lesson by one rule: its course, without blanks at
// the ends, begins with the subject.
class SingleSubjectWorkbook {
public:
    SingleSubjectWorkbook(QString subject, const ExportSchool& school, const StoredClassTimetables& stored)
        : m_subject(std::move(subject)), m_school(school), m_stored(stored) {}

    // Empty when the subject may be exported, else the refusal to show.
    static QString refusal(const QString& subject);
    static bool matches(const QVariant& course, const QString& subject);

    QVector<SheetGrid> sheets() const;
    Status write(const QString& path) const;

private:
    QString m_subject;
    const ExportSchool& m_school;
    const StoredClassTimetables& m_stored;
};
