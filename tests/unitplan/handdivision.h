#pragma once

#include "support/scripteddialogs.h"
#include "unitplan/handdivisionquestions.h"
#include "unitplan/divisionrows.h"

#include <QStringList>

// Division rows written in a line each, and the hand tools' questions answered from a script.
namespace HandDivision {

// A stored row (ids from 1 in the order given) of this choice and 人数, optionally a 班号 and 班人数.
inline DivisionRow row(qint64 id, const QString& choice, int count, std::optional<QString> code = std::nullopt,
                       std::optional<int> classSize = std::nullopt)
{
    DivisionRow r;
    r.id = id;
    r.choice = choice;
    r.count = count;
    r.classCode = std::move(code);
    r.classSize = classSize;
    return r;
}

// "选课回信 人数 班号 固二 走一 班人数" of each row, "-" for no value and "''" for an empty text.
inline QStringList lines(const DivisionRows& rows)
{
    const auto t = [](const std::optional<QString>& v) {
        return !v ? QStringLiteral("-") : v->isEmpty() ? QStringLiteral("''") : *v;
    };
    const auto n = [](const std::optional<int>& v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    QStringList out;
    for (const DivisionRow& r : rows)
        out << r.choice + u' ' + n(r.count) + u' ' + t(r.classCode) + u' ' + t(r.fixedTwo) + u' ' + t(r.moving)
                + u' ' + n(r.classSize);
    return out;
}

inline HandDivisionQuestions questionsFrom(ScriptedDialogs& dialogs)
{
    return {[&dialogs](const QString& text) { return dialogs.askYesNo(text, {}); },
            [&dialogs](const QString& prompt, const QString& title) { return dialogs.input(prompt, title, {}); }};
}

} // namespace HandDivision
