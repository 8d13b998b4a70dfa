/*
 * Answers dialog calls from a queue of scripted answers and keeps every question it is asked. Each
 * asking method first records the question, failing the test if a plan connection holds a
 * transaction open. It then takes the front answer when that answer has the dialog's type; a
 * missing or mistyped answer fails the test and leaves the dialog's default. Answers still queued
 * fail the test on clear() or destruction, so a script must be used up exactly. texts() and
 * messages() give the recorded questions back for comparison.
 */
#include "scripteddialogs.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

std::string describe(const Dialogs::Answer& answer)
{
    switch (answer) {
    case Dialogs::Answer::Yes: return "Yes";
    case Dialogs::Answer::No: return "No";
    case Dialogs::Answer::Cancel: return "Cancel";
    }
    // Reached only for a value outside the three named answers.
    return "?";
}

std::string describe(const std::optional<QString>& input)
{
    return input ? "input \"" + input->toStdString() + '"' : std::string("input cancelled");
}

std::string describe(const QString& file)
{
    return "file \"" + file.toStdString() + '"';
}

std::string describe(const std::optional<quint32>& color)
{
    return color ? "colour " + std::to_string(*color) : std::string("colour cancelled");
}

// The plans' own connections (Database names them "lumo-" and a number) that hold a transaction
// open: a dialog waiting on the clerk meanwhile would hold the plan's file against every other
// reader and writer for as long as he takes.
QStringList connectionsInTransaction()
{
    // Matches "lumo-" followed by digits only, such as "lumo-3"; the held reader's "held-reader"
    // connection is not looked at.
    static const QRegularExpression planConnection(u"^lumo-\\d+$"_s);
    QStringList open;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (!planConnection.match(name).hasMatch())
            continue;
        // Passing false looks the connection up without opening a closed one.
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        const QSqlDriver* driver = db.driver();
        if (!driver || !driver->isOpen())
            continue;
        const QVariant handle = driver->handle();
        // The handle's type name is checked before the cast, so connections of other drivers are
        // skipped.
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            continue;
        // sqlite3_get_autocommit gives zero from BEGIN until COMMIT or ROLLBACK.
        if (sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData()); !sqlite3_get_autocommit(connection))
            open << name;
    }
    return open;
}

} // namespace

ScriptedDialogs::~ScriptedDialogs()
{
    // Answers left over fail the test at destruction too.
    failOnUnusedAnswers();
}

void ScriptedDialogs::clear()
{
    // Leftovers are reported before they are dropped, so clearing cannot hide them.
    failOnUnusedAnswers();
    m_asked.clear();
    m_answers.clear();
}

void ScriptedDialogs::failOnUnusedAnswers()
{
    for (const Scripted& answer : m_answers)
        ADD_FAILURE() << "scripted answer never asked for: "
                      << std::visit([](const auto& a) { return describe(a); }, answer);
}

// The answer to the question just recorded, into `answer`; false when the script has none for it,
// which fails the test and leaves `answer` as the caller set it (No, Cancel, nothing).
template <typename T>
bool ScriptedDialogs::take(T& answer)
{
    // A mismatched answer stays at the front, where the next question of its type can still take
    // it.
    if (m_answers.empty() || !std::holds_alternative<T>(m_answers.front())) {
        // Relies on record() having just added the question; every caller does this first.
        const Asked& question = m_asked.last();
        ADD_FAILURE() << "unscripted question (" << question.kind.toStdString() << ", "
                      << question.title.toStdString() << "): " << question.text.toStdString()
                      << (m_answers.empty() ? std::string(" (no answer left)")
                                            : " (next answer: "
                                                  + std::visit([](const auto& a) { return describe(a); },
                                                               m_answers.front())
                                                  + ')');
        return false;
    }
    answer = std::get<T>(m_answers.front());
    m_answers.pop_front();
    return true;
}

void ScriptedDialogs::record(const QString& kind, const QString& text, const QString& title, const QString& proposed,
                             const QString& detail)
{
    // Reported but not stopped: the question is still recorded and answered.
    if (const QStringList open = connectionsInTransaction(); !open.isEmpty())
        ADD_FAILURE() << "dialog (" << kind.toStdString() << ") shown while a transaction is open on "
                      << open.join(u", "_s).toStdString() << ": " << text.toStdString();
    Asked asked;
    asked.kind = kind;
    asked.text = text;
    asked.title = title;
    asked.proposed = proposed;
    asked.detail = detail;
    m_asked.push_back(asked);
}

namespace {

QString withNote(const QString& text, const QString& note)
{
    // Either part alone when the other is empty; "Saved" with "Check" gives "Saved\nCheck".
    return text.isEmpty() ? note : note.isEmpty() ? text : text + u'\n' + note;
}

} // namespace

void ScriptedDialogs::showMessage(const QString& text, const QString& note, const QString& detail, const QString& title)
{
    record(u"message"_s, withNote(text, note), title, QString(), detail);
    // The note is also kept on its own, apart from the joined text.
    m_asked.last().note = note;
}

bool ScriptedDialogs::askYesNo(const QString& text, const QString& title)
{
    record(u"yesno"_s, text, title);
    // Unscripted, the answer stays No and the call returns false.
    Answer answer = Answer::No;
    take(answer);
    return answer == Answer::Yes;
}

Dialogs::Answer ScriptedDialogs::askYesNoCancel(const QString& text, const QString& title)
{
    record(u"yesnocancel"_s, text, title);
    // Unscripted, the answer stays Cancel.
    Answer answer = Answer::Cancel;
    take(answer);
    return answer;
}

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString& title, const QString&)
{
    record(u"input"_s, prompt, title);
    // Unscripted, the answer stays empty, as a cancelled input.
    std::optional<QString> answer;
    take(answer);
    return answer;
}

std::optional<QString> ScriptedDialogs::inputOverList(const QString& prompt, const QStringList& lines,
                                                     const QString& title)
{
    // Answered as an input box is; recorded as its own kind, with the lines it showed.
    const std::optional<QString> answer = input(prompt, title, QString());
    // Overwrites what input() recorded, while the scripted answer must still be an optional text.
    m_asked.last().kind = u"inputlist"_s;
    m_asked.last().detail = lines.join(u'\n');
    return answer;
}

void ScriptedDialogs::showListMessage(const QString& text, const QString& note, const QStringList& lines,
                                      const QString& title)
{
    record(u"list"_s, withNote(text, note), title, QString(), lines.join(u'\n'));
    m_asked.last().note = note;
}

bool ScriptedDialogs::askYesNoOverList(const QString& text, const QStringList& lines, const QString& title)
{
    record(u"yesnolist"_s, text, title, QString(), lines.join(u'\n'));
    Answer answer = Answer::No;
    take(answer);
    return answer == Answer::Yes;
}

std::optional<QString> ScriptedDialogs::chooseItem(const QString& prompt, const QString& title,
                                                   const QStringList& items, const QString& proposed)
{
    // The items go into the detail, one per line, and the proposed item into its own field.
    record(u"choose"_s, prompt, title, proposed, items.join(u'\n'));
    std::optional<QString> answer;
    take(answer);
    return answer;
}

QString ScriptedDialogs::openFileName(const QString& title, const QString& filter, const QString& folder)
{
    // The filter is stored as the text and the folder as the proposed value; unscripted, an empty
    // name is returned.
    record(u"open"_s, filter, title, folder);
    QString answer;
    take(answer);
    return answer;
}

QString ScriptedDialogs::saveFileName(const QString& title, const QString& filter, const QString& suggested)
{
    record(u"save"_s, filter, title, suggested);
    QString answer;
    take(answer);
    return answer;
}

std::optional<quint32> ScriptedDialogs::chooseColor(quint32)
{
    // The starting colour is ignored, and neither text nor title is recorded.
    record(u"color"_s, QString(), QString());
    std::optional<quint32> answer;
    take(answer);
    return answer;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Asked& a : m_asked)
        out << a.text;
    return out;
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    // Only the "message" kind counts; list messages from showListMessage are left out.
    for (const Asked& a : m_asked)
        if (a.kind == u"message"_s)
            out << a.text;
    return out;
}
