/*
 * A Dialogs whose every question comes back declined or empty and whose every message is dropped,
 * so code under benchmark runs through without a person answering.
 */
#pragma once

#include "platform/dialogs.h"

// Dialogs that answer nothing: the benchmarks drive the logic, never a question.
class SilentDialogs : public Dialogs {
public:
    bool askYesNo(const QString&, const QString&) override { return false; }
    // No rather than Cancel, so a three-way question takes its declining branch, not its abort.
    Answer askYesNoCancel(const QString&, const QString&) override { return Answer::No; }
    bool askYesNoOverList(const QString&, const QStringList&, const QString&) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> inputOverList(const QString&, const QStringList&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseItem(const QString&, const QString&, const QStringList&, const QString&) override
    {
        return std::nullopt;
    }
    // Both file choosers give back an empty name.
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<quint32> chooseColor(quint32) override { return std::nullopt; }

protected:
    // Messages and list messages are swallowed, so a notice never stops a benchmark run.
    void showMessage(const QString&, const QString&, const QString&, const QString&) override {}
    void showListMessage(const QString&, const QString&, const QStringList&, const QString&) override {}
};
