#pragma once

#include "platform/database.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

// The checks that open every generation from the finished unit plan (the moving-class conditions,
// the course requirements): the plan is not empty, six or seven subjects, every class named, every
// place a class or a place the clerk accepts, every unit named once. They change nothing; what
// they gather (the classes, the accepted places, the administrative classes) the generation uses.
namespace PlanChecks {

// A row of 分层计划 as stored, its fields by their PlanLayout positions. A field without a value
// stays null: some checks tell it apart from an empty text.
struct Row {
    QVariantList values;
    int gridRow = 0;   // its place among the plan's rows in stored order, from 1

    bool isNull(int position) const { return values.value(position).isNull(); }
    // As stored; empty for null.
    QString text(int position) const;
    QString trimmed(int position) const { return text(position).trimmed(); }
    // Trimmed 年级 followed by trimmed 班别 (UnitNames::homeClass).
    QString className() const;
    // The row as the clerk finds it in the plan's grid (UnitNames::withClass): "高一1（物走1）",
    // "高一1（第 17 行）".
    QString shown() const;
};

// The plan read whole (UnitPlanStorage::table()), each field put at its position by its name.
QVector<Row> rowsOf(const RowSet& table);

// What the checks ask and tell the clerk on their way. The window answers through its dialogs; a
// test or a batch answers with fixed texts.
class Questions {
public:
    virtual ~Questions() = default;
    // A message with an OK button.
    virtual void tell(const QString& message) = 0;
    // Yes and No; true on Yes.
    virtual bool ask(const QString& question) = 0;
};

// What a plan that passed the checks gives its generation.
struct Checked {
    int subjects = 6;                 // 6 (物 to 政) or 7 (with 信)
    QStringList administrativeClasses;// class names of the units named with "行政", in plan order
    // The plan's class names in counting order (ClassOrder), then every place the clerk
    // accepted, in the order accepted.
    QStringList locations;

    bool isAdministrative(const QString& className) const { return m_administrative.contains(className); }
    bool isLocation(const QString& name) const { return m_locations.contains(name); }
    void addAdministrative(const QString& className);
    void addLocation(const QString& name);

private:
    QSet<QString> m_administrative;
    QSet<QString> m_locations;
};

// Runs the checks in their order; nullopt once one refused (its message told) or the clerk
// answered No to a place question.
std::optional<Checked> run(const QVector<Row>& rows, Questions& questions);

// Why the text is no class name, a grade of two characters followed by a class label of one to
// three, each held to NameRules; an empty text when it is one.
QString classNameRefusal(const QString& text);
// The one rule a unit's 上课地点 meets wherever the plan is handed on (更新到分工表 and
// 生成相应走班条件): a class name, a grade of two characters followed by a class label of one to
// three, with no character the names' rule refuses. The refusal naming the unit and the place,
// or an empty text; a blank place is left to each caller's own question.
QString placeRefusal(const Row& row);
// The first unit whose place the rule refuses, or an empty text.
QString placesRefusal(const QVector<Row>& rows);
// The first academic-test place (业物地点 … 业信地点) of the plan the same rule refuses, naming the
// unit and the field, or an empty text: these places become the classes of the conditions.
QString academicPlacesRefusal(const QVector<Row>& rows);

// The texts, as the clerk reads them.
QString emptyPlanMessage();
QString subjectsQuestion();
// rows: the rows at fault, each as Row::shown names it.
QString unnamedClassMessage(const QStringList& rows);
QString blankPlaceQuestion(const QString& row);
QString unknownPlaceQuestion(const QString& row, const QString& place);
QString unnamedUnitMessage(const QStringList& rows);
QString sharedUnitNameMessage(const QString& name);

} // namespace PlanChecks
