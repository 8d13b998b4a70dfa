#include "platform/dialogs.h"

#include "platform/planfile.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Every dialogs alive, the last made last: the one the program shows its messages through.
std::vector<Dialogs*>& alive()
{
    static std::vector<Dialogs*> all;
    return all;
}

std::atomic_bool g_showQueued = false;

QString withOwedNotes(const QString& text)
{
    const QString owed = PlanFile::takeOwedNotes();
    if (owed.isEmpty())
        return text;
    return text.isEmpty() ? owed : text + u'\n' + owed;
}

} // namespace

// A short fold left the clerk owed its words. An action that shows its outcome takes them into
// its message; one that shows none (a row cleared, a cell edited) has them shown on their own
// once its handler returned to the event loop, and not again on their own while the file stays
// unfolded: a box at every cell edited would be no news.
void Dialogs::showOwedLater()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || g_showQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(app, [] {
        g_showQueued = false;
        if (alive().empty())
            return;
        if (const QString owed = PlanFile::takeOwedNotesAlone(); !owed.isEmpty())
            alive().back()->showMessage(owed, QString(), QString());
    }, Qt::QueuedConnection);
}

Dialogs::Dialogs()
{
    alive().push_back(this);
    PlanFile::whenNoteOwed(&showOwedLater);
}

Dialogs::~Dialogs()
{
    std::erase(alive(), this);
}

void Dialogs::messageWithDetail(const QString& text, const QString& detail, const QString& title)
{
    showMessage(withOwedNotes(text), detail, title);
}

void Dialogs::listMessage(const QString& text, const QStringList& lines, const QString& title)
{
    showListMessage(withOwedNotes(text), lines, title);
}
