#pragma once

#include "export/ui/exportactions.h"
#include "platform/settings.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include "exportfixture.h"

// The doors an export action is handed, scripted: answers come from the script, files are
// recorded instead of opened, settings go to a file in the fixture's folder.
struct ActionDoors {
    explicit ActionDoors(ExportFixture& owner)
        : fixture(owner), settings(owner.out.filePath(QStringLiteral("settings.ini")))
    {
    }
    ExportActions actions()
    {
        return ExportActions(AppContext{fixture.db.db, fixture.state, dialogs, settings, opener, fixture.db.notifier,
                                        [this] { return today; }});
    }

    QDate today{2024, 3, 5};

    ExportFixture& fixture;
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
};
