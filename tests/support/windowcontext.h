#pragma once

#include "core/appcontext.h"
#include "core/sharedstate.h"
#include "platform/settings.h"
#include "studenttimetables/studentweekcheck.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

// What a window under test is given: a fresh plan, the shared state, scripted dialogs, settings
// kept in the plan's folder and an opener that only records, joined into the window's context,
// with the check of student weeks the program hands every window.
// A fixture derives from it, so the window and whatever else the fixture holds go first. The
// dialogs tell of the plan's file, as the program's own do.
struct WindowContext {
    TestDb t;
    SharedState state;
    ScriptedDialogs dialogs;
    AppSettings settings{t.folder() + QStringLiteral("settings.ini")};
    RecordingOpener opener;
    AppContext ctx{t.db, state, dialogs, settings, opener, t.notifier};

    WindowContext()
    {
        dialogs.tellOf(t.db.fileState());
        ctx.studentWeek = StudentWeekCheck::guard(t.db, state);
    }
};
