#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Renames a grade whose name the grade rule refuses (one character, as an older build let a
// restore store it) together with every class of it, wherever the plan names them. Most of those
// tables lie beyond the basic data's reach, so the program hands the basic-data window an
// implementation made where they all are reached (GradeRename).
class GradeRenaming {
public:
    // Asked once the grade is found to need a new name: the prompt; the name typed, nullopt when
    // the clerk cancelled.
    using AskName = std::function<std::optional<QString>(const QString& prompt)>;
    // Asked once everything is checked and before anything is written: the question and the
    // classes renamed, one a line ("七1 → 初一1"); true goes on.
    using Confirm = std::function<bool(const QString& question, const QStringList& classes)>;

    virtual ~GradeRenaming() = default;
    // The grade `grade`, as the grid shows it, takes the name the clerk types. The message saying
    // what was renamed, empty when the clerk cancelled or said No; a failure says why nothing
    // changed.
    virtual Result<QString> rename(const QString& grade, const AskName& askName, const Confirm& confirm) = 0;
};
