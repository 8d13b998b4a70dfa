// The scheduler as one whole process, for timing from outside (`/usr/bin/time`): it opens a plan,
// loads the class board and runs both automatic passes over every class, each class's placements
// saved as the class-mode window's 自动排课 saves them. `--make DIR` first writes the large
// generated school (115 classes, 1725 lessons, timetables empty) into DIR.
//
//   lumo_fill --make DIR     writes DIR/dbLumo.db
//   lumo_fill DIR            fills DIR/dbLumo.db; prints the lessons placed and left
#include "benchschool.h"
#include "core/plankinds.h"
#include "core/sharedstate.h"
#include "platform/database.h"
#include "scheduling/autoschedule.h"
#include "scheduling/classmodeboard.h"
#include "scheduling/placementsession.h"
#include "scheduling/randomsource.h"
#include "scheduling/undohistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QString planIn(const QString& dir)
{
    return QDir(dir).filePath(QLatin1StringView(Database::FileName));
}

int make(const QString& dir)
{
    if (!QDir().mkpath(dir) || QFile::exists(planIn(dir))) {
        std::fprintf(stderr, "%s: not a new plan\n", qPrintable(planIn(dir)));
        return 2;
    }
    Database db;
    BenchSchool::must(db.open(planIn(dir)));
    BenchSchool::fill(db.connection(), BenchSchool::kLarge);
    return 0;
}

int fill(const QString& dir)
{
    Database db;
    if (const Status opened = db.open(planIn(dir)); !opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return 2;
    }
    SharedState state;
    state.ClassCount = BenchSchool::kLarge.classes;
    ClassModeBoard board(db, state);
    if (const QString refused = board.load(); !refused.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(refused));
        return 2;
    }
    UndoHistory history;
    PlacementSession session(board, history);
    SeededRandom random(5);
    BenchSchool::QuietObserver observer;
    const PriorityOptions options{{true, true, true, true}, {u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s},
                                  {u"60"_s, u"70"_s, u"60"_s, u"50"_s}};
    const QStringList classes = board.contents().classEntries;
    for (int cls = 0; cls < classes.size(); ++cls) {
        const Result<ClassView> view = board.selectClass(classes[cls]);
        if (!view) {
            std::fprintf(stderr, "%s\n", qPrintable(view.error()));
            return 2;
        }
        session.setClass(cls, *view);
        const Result<QString> first = AutoSchedule::priorityPass(session, {}, options, random, observer);
        const Result<QString> other = first ? AutoSchedule::otherPass(session, options.names, random, observer) : first;
        if (!other) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(classes[cls]), qPrintable(other.error()));
            return 2;
        }
    }
    // What was asked of the passes: every class's weekly periods, as the generated school sets them.
    int asked = 0;
    for (const int weekly : BenchSchool::kLarge.weekly)
        asked += weekly * BenchSchool::kLarge.classes;
    int placed = 0;
    for (const ClassTimetable& t : board.plan().classTimetables)
        for (const Lesson& l : t.cells)
            placed += !l.isFree();
    const int left = asked - placed;
    std::printf("placed %d, left %d\n", placed, left);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PlanKinds::install();
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == u"--make"_s)
        return make(args[1]);
    if (args.size() == 1)
        return fill(args[0]);
    std::fprintf(stderr, "usage: lumo_fill [--make] DIR\n");
    return 2;
}
