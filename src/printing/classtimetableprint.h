#pragma once

#include "platform/database.h"
#include "platform/pagesurface.h"
#include "printing/printoptions.h"
#include "timetable/week.h"

#include <QDate>
#include <QVector>
#include <functional>

class Printer;
struct SharedState;

// One of the four page layouts of class timetables: one large table across a landscape page,
// two one above the other, or four in two columns of two on a wide-carriage page.
struct ClassPageLayout {
    QString code;
    PageOrientation orientation = PageOrientation::Portrait;
    double titleSize = 0;
    int bodySize = 0;
    double widthPercent = 0;
    double heightPercent = 0;
    int perPage = 0;

    // The layout of a code ("bj2b"), blanks ignored; nullptr for any other code.
    static const ClassPageLayout* find(const QString& code);
    static const QVector<ClassPageLayout>& all();

    QSizeF tableSize(const QSizeF& page) const;
    // Top-left corner of place `slot` (1 to perPage): two-up pages fill upper then lower, the
    // four-up page its left column before its right one.
    QPointF slotOrigin(int slot, const QSizeF& page) const;
    // The line above the table: the class name, followed by "班" where the table is small.
    QString classLine(const QString& className) const;
};

struct PrintedClass {
    QString name;
    QString headTeacher;

    // The classes the class print offers: the shared state's classes in counting order.
    static QStringList offered(const SharedState& state);
    // The named classes with their head teachers as the shared state holds them now, each
    // looked up by its name (a class no longer there prints without one).
    static QVector<PrintedClass> chosen(const SharedState& state, const QStringList& names);
};

// What the class print window hands over when the user presses "打  印". The options' printDate
// chooses between the date and the class's head teacher above each table.
struct ClassPrintPress {
    PrintOptions options;
    QString copiesText;
    QVector<PrintedClass> selected;   // in list order
    bool earlyReading = false;
    QDate today;
};

// One press of the class print button: reads 班级课表 as it stands now and prints the selected
// classes, every copy after the other in one document, continuing on the same pages. A class's
// lessons go into the periods their 节序 names; a class without rows prints as an empty table.
class ClassTimetablePrint {
public:
    using Tell = std::function<void(const QString& message)>;

    explicit ClassTimetablePrint(const Database& db) : m_db(db) {}

    void run(const ClassPrintPress& press, const Week& week, Printer& printer, const Tell& tell) const;

private:
    const Database& m_db;
};
