#pragma once

#include "platform/dialogs.h"

#include <QStringList>
#include <QVector>
#include <deque>
#include <variant>

// Dialogs that answer from a script and record every text asked, for tests.
// A question the test did not script fails the test (and is answered No / Cancel / an empty text so
// the run goes on), and so does an answer still unused when the dialogs are cleared or destroyed:
// a test says what the clerk answers to each question, and every answer it scripts is asked for.
// Any dialog shown while a plan's connection holds a transaction open fails the test too: no
// dialog may wait on the clerk while a write is under way (ask first, then write).
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs() = default;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
    ~ScriptedDialogs() override;

    struct Asked {
        QString kind;   // "message", "list", "yesnolist", "yesno", "yesnocancel", "input", "inputlist", "choose", "open", "save", "color"
        QString text;
        QString title;
        QString proposed;   // the folder or file a file dialog starts from
        QString detail;     // a message's detail line (the database driver's text)
        QString note;       // the plan file's note a message or list carried
    };

    // Answers are taken in order, each by the question of its own kind.
    void answerYes() { m_answers.push_back(Answer::Yes); }
    void answerNo() { m_answers.push_back(Answer::No); }
    void answerCancel() { m_answers.push_back(Answer::Cancel); }
    void answerInput(const QString& text) { m_answers.push_back(std::optional<QString>(text)); }
    void answerInputCancel() { m_answers.push_back(std::optional<QString>()); }
    void answerFile(const QString& path) { m_answers.push_back(path); }
    void answerColor(quint32 color) { m_answers.push_back(std::optional<quint32>(color)); }
    void answerColorCancel() { m_answers.push_back(std::optional<quint32>()); }

    bool askYesNo(const QString& text, const QString& title) override;
    Answer askYesNoCancel(const QString& text, const QString& title) override;
    // askYesNoOverList records the lines in `detail`, one a line, and takes a Yes/No answer.
    bool askYesNoOverList(const QString& text, const QStringList& lines, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    // Answered like input; records the lines in `detail`, one a line.
    std::optional<QString> inputOverList(const QString& prompt, const QStringList& lines, const QString& title) override;
    // Answered by answerInput (an item's text) or answerInputCancel; records the items in `detail`,
    // one a line, and the proposed item in `proposed`.
    std::optional<QString> chooseItem(const QString& prompt, const QString& title, const QStringList& items,
                                      const QString& proposed) override;
    QString openFileName(const QString& title, const QString& filter, const QString& folder) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& suggested) override;
    std::optional<quint32> chooseColor(quint32 initial) override;

    const QVector<Asked>& asked() const { return m_asked; }
    QStringList texts() const;          // every text asked, in order
    QStringList messages() const;       // texts of the OK messages only
    QString lastText() const { return m_asked.isEmpty() ? QString() : m_asked.last().text; }
    bool allAnswersUsed() const { return m_answers.empty(); }
    // Forgets the texts asked so far; answers still unused fail the test, then are dropped.
    void clear();

protected:
    // Both record the plan file's note on a line of its own after the text, as a box shows it,
    // and apart in `note`.
    void showMessage(const QString& text, const QString& note, const QString& detail, const QString& title) override;
    // Records the lines in `detail`, one a line.
    void showListMessage(const QString& text, const QString& note, const QStringList& lines,
                         const QString& title) override;

private:
    using Scripted = std::variant<Answer, std::optional<QString>, QString, std::optional<quint32>>;
    template <typename T> bool take(T& answer);
    void failOnUnusedAnswers();
    void record(const QString& kind, const QString& text, const QString& title, const QString& proposed = {},
                const QString& detail = {});
    std::deque<Scripted> m_answers;
    QVector<Asked> m_asked;
};
