#pragma once

#include "core/columnmapping.h"

#include <QString>
#include <QStringList>
#include <optional>

class Dialogs;

// The words that differ between the imports that map sheet columns to fields.
struct MappingTexts {
    QString tableName;        // as the prompt names the target: "学生表", "选课回信表"
    QString leaveOutLine;     // the last line of each prompt, how to leave a field out
    QString requiredRefusal;  // shown when a required field is left out, before asking again
};

// The questions before the mapping: whether to pick the workbook now, and whether the sheet holds
// what the import needs (No there shows the declined message and ends the import).
struct ImportPrompts {
    QString choose;
    QString contents;
    QString declined;
};

// A sheet and the columns the clerk mapped to the fields.
struct MappedSheet {
    ImportSheet sheet;
    ColumnMapping mapping;
};

// The questions around a column-mapping import: the workbook, then field by field the sheet
// column that fills it, asked over Dialogs. Used by the roster, the choice replies and the choice
// changes.
class ColumnMappingQuestions {
public:
    explicit ColumnMappingQuestions(Dialogs& dialogs) : m_dialogs(dialogs) {}

    // The whole conversation in the order every import asks it: pick now?, the workbook, its
    // contents, its title row, then the mapping. Nullopt when any step ends the import.
    std::optional<MappedSheet> askImport(const ImportPrompts& questions, const QStringList& fields,
                                         const QStringList& required, const MappingTexts& texts);

    // The workbook's active sheet. Nullopt when the clerk cancels the file dialog (nothing is
    // shown) or the file cannot be read (the reader's message is shown).
    std::optional<ImportSheet> askSheet();
    // False, after its message, when the sheet has no title row to map, or a banner above it.
    bool acceptsTitles(const ImportSheet& sheet);

    // Asks for every field in order; while a required field is left out, shows the refusal and
    // asks again from the first field. A round that maps no field at all ends the questions
    // (nullopt), so the clerk is never held in them.
    std::optional<ColumnMapping> askMapping(const ImportSheet& sheet, const QStringList& fields,
                                            const QStringList& required, const MappingTexts& texts);

    static QString noTitleRowMessage();
    // Row 1 holds a banner over the table, its titles stand in row 2.
    static QString bannerRowMessage(const QString& banner);
    static QString prompt(const ImportSheet& sheet, const QString& field, const MappingTexts& texts);

private:
    Dialogs& m_dialogs;
};
