#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// The teachers, courses and class labels a backup file gives, and what each is read as. An older
// build took names the rules of their kind refuse now (a teacher 王-霞 or 王霞(语)); its backups
// still restore: such a name is mended into one its kind takes, a character a door would read as
// an ordinary one written so (Ａnna as Anna, 热・古丽 as 热·古丽) and only the characters the kind
// still refuses left out (NameRules::mending), and where that name is listed already, or too short for a course,
// told apart by a digit as the kind's length allows (李明2). Every change is named for the clerk,
// in the order the names were first given. A name that no leaving out makes one its kind takes (a
// total word, a name too long or of digits alone) keeps a refusal, for the reading to name its line.
class BackupNames {
public:
    enum class Kind { Teacher, Course, ClassLabel };

    // A name as the file gives it. A class label is given with its grade (`scope`): it is told
    // apart from the other labels of that grade only.
    void add(Kind kind, const QString& name, const QString& scope = {});
    // Settles what every name given is read as; done once all are added.
    void settle();

    // What a name given is read as: itself (trimmed) when its kind takes it, else its mended form;
    // or the refusal of a name that cannot be mended. A name never given is returned as it is.
    struct Reading {
        QString name;
        QString refusal;
    };
    Reading read(Kind kind, const QString& name, const QString& scope = {}) const;
    // The new name of a mended one, or the name itself (a lesson text or a range naming it).
    QString renamed(Kind kind, const QString& name, const QString& scope = {}) const;
    // Each change, as the clerk is told of it ("教师名“王-霞”恢复为“王霞”：去掉了“-”（U+002D）。",
    // "教师名“Ａnna”恢复为“Anna”：“Ａ”（U+FF21）写作“A”。").
    const QStringList& changes() const { return m_changes; }

private:
    struct Given {
        Kind kind;
        QString scope;
        QString name;   // trimmed
    };
    static QString key(Kind kind, const QString& scope, const QString& name);
    bool listed(Kind kind, const QString& scope, const QString& name) const;
    void take(Kind kind, const QString& scope, const QString& name);
    void mend(const Given& given);

    QVector<Given> m_given;
    QSet<QString> m_seen;                   // key of each name given
    QSet<QString> m_listed;                 // key of each name read as such, case-folded for a course
    QStringList m_courseColumns;            // the columns the courses read so far make
    QHash<QString, Reading> m_readings;     // key of each name refused, to what it is read as
    QStringList m_changes;
};
