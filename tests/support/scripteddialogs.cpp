#include "scripteddialogs.h"

using namespace Qt::StringLiterals;

template <typename T>
std::optional<T> ScriptedDialogs::take()
{
    if (m_answers.empty() || !std::holds_alternative<T>(m_answers.front()))
        return std::nullopt;
    T value = std::get<T>(m_answers.front());
    m_answers.pop_front();
    return value;
}

void ScriptedDialogs::record(const QString& kind, const QString& text, const QString& title, const QString& proposed,
                             const QString& detail)
{
    Asked asked;
    asked.kind = kind;
    asked.text = text;
    asked.title = title;
    asked.proposed = proposed;
    asked.detail = detail;
    m_asked.push_back(asked);
}

void ScriptedDialogs::messageWithDetail(const QString& text, const QString& detail, const QString& title)
{
    record(u"message"_s, text, title, QString(), detail);
}

bool ScriptedDialogs::askYesNo(const QString& text, const QString& title)
{
    record(u"yesno"_s, text, title);
    return take<Answer>().value_or(Answer::No) == Answer::Yes;
}

Dialogs::Answer ScriptedDialogs::askYesNoCancel(const QString& text, const QString& title)
{
    record(u"yesnocancel"_s, text, title);
    return take<Answer>().value_or(Answer::Cancel);
}

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString& title, const QString&)
{
    record(u"input"_s, prompt, title);
    return take<std::optional<QString>>().value_or(std::nullopt);
}

std::optional<QString> ScriptedDialogs::inputOverList(const QString& prompt, const QStringList& lines,
                                                     const QString& title)
{
    // Answered as an input box is; recorded as its own kind, with the lines it showed.
    const std::optional<QString> answer = input(prompt, title, QString());
    m_asked.last().kind = u"inputlist"_s;
    m_asked.last().detail = lines.join(u'\n');
    return answer;
}

void ScriptedDialogs::listMessage(const QString& text, const QStringList& lines, const QString& title)
{
    record(u"list"_s, text, title, QString(), lines.join(u'\n'));
}

bool ScriptedDialogs::askYesNoOverList(const QString& text, const QStringList& lines, const QString& title)
{
    record(u"yesnolist"_s, text, title, QString(), lines.join(u'\n'));
    return take<Answer>().value_or(Answer::No) == Answer::Yes;
}

std::optional<QString> ScriptedDialogs::chooseItem(const QString& prompt, const QString& title,
                                                   const QStringList& items, const QString& proposed)
{
    record(u"choose"_s, prompt, title, proposed, items.join(u'\n'));
    return take<std::optional<QString>>().value_or(std::nullopt);
}

QString ScriptedDialogs::openFileName(const QString& title, const QString& filter, const QString& folder)
{
    record(u"open"_s, filter, title, folder);
    return take<QString>().value_or(QString());
}

QString ScriptedDialogs::saveFileName(const QString& title, const QString& filter, const QString& suggested)
{
    record(u"save"_s, filter, title, suggested);
    return take<QString>().value_or(QString());
}

std::optional<quint32> ScriptedDialogs::chooseColor(quint32)
{
    record(u"color"_s, QString(), QString());
    return take<quint32>();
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
    for (const Asked& a : m_asked)
        if (a.kind == u"message"_s)
            out << a.text;
    return out;
}
