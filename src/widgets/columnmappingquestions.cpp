/*
 * Takes the clerk through an import over Dialogs. askImport asks in turn, then calls askSheet,
 * acceptsTitles and askMapping, and returns nullopt at the first step that ends the import.
 * askSheet reads the chosen workbook with WorkbookReader and wraps its active sheet. askMapping
 * builds a ColumnMapping from one answer per field and asks again until the required fields are
 * mapped or no field is. The static members only put message text together.
 */
#include "widgets/columnmappingquestions.h"

#include "platform/dialogs.h"

using namespace Qt::StringLiterals;

std::optional<ImportSheet> ColumnMappingQuestions::askSheet()
{
    const QString path = m_dialogs.openFileName(u"打开"_s, u"Excel 工作簿 (*.xlsx *.xls)"_s);
    if (path.isEmpty())
        return std::nullopt;
    Result<WorkbookData> book = WorkbookReader::read(path);
    if (!book) {
        m_dialogs.message(book.error());
        return std::nullopt;
    }
    // A workbook with no sheets still gives an ImportSheet, built from an empty SheetData, so
    // active() is only called when there is a sheet.
    return ImportSheet(book->sheets.isEmpty() ? SheetData{} : book->active());
}

std::optional<MappedSheet> ColumnMappingQuestions::askImport(const ImportPrompts& questions,
                                                             const QStringList& fields, const QStringList& required,
                                                             const MappingTexts& texts)
{
    if (!m_dialogs.askYesNo(questions.choose))
        return std::nullopt;
    std::optional<ImportSheet> sheet = askSheet();
    if (!sheet)
        return std::nullopt;
    // Only this No shows a message of its own; the first No and a cancelled file dialog end the
    // import without one.
    if (!m_dialogs.askYesNo(questions.contents)) {
        m_dialogs.message(questions.declined);
        return std::nullopt;
    }
    if (!acceptsTitles(*sheet))
        return std::nullopt;
    std::optional<ColumnMapping> mapping = askMapping(*sheet, fields, required, texts);
    if (!mapping)
        return std::nullopt;
    return MappedSheet{std::move(*sheet), std::move(*mapping)};
}

bool ColumnMappingQuestions::acceptsTitles(const ImportSheet& sheet)
{
    if (!sheet.hasTitleRow()) {
        m_dialogs.message(noTitleRowMessage());
        return false;
    }
    if (sheet.hasBannerRow()) {
        // titles().value(0) gives an empty string, not an out-of-range access, when the sheet has
        // no titles.
        m_dialogs.message(bannerRowMessage(sheet.titles().value(0)));
        return false;
    }
    return true;
}

std::optional<ColumnMapping> ColumnMappingQuestions::askMapping(const ImportSheet& sheet, const QStringList& fields,
                                                                const QStringList& required,
                                                                const MappingTexts& texts)
{
    for (;;) {
        // Each round starts from a fresh mapping, so a refused round leaves nothing behind;
        // columns gets one entry per field, in the order of fields.
        ColumnMapping mapping{fields, {}};
        for (const QString& field : fields)
            mapping.columns << ColumnMapping::columnFromAnswer(m_dialogs.input(prompt(sheet, field, texts)));
        if (!mapping.mapsAny())
            return std::nullopt;
        if (mapping.maps(required))
            return mapping;
        m_dialogs.message(texts.requiredRefusal);
    }
}

QString ColumnMappingQuestions::noTitleRowMessage()
{
    return u"EXCEL表首列标题为空， 被认为是空表,故结束导入操作!正确的EXCEL表应从第一列开始不能有空列!"
           u"（遇有空列则默认为后续列全为空，遇有空行则默认为后续行全为空）"_s;
}

QString ColumnMappingQuestions::bannerRowMessage(const QString& banner)
{
    return u"EXCEL表第 1 行只有一个标题“"_s + banner + u"”，第 2 行才写着各列的栏目：各列标题须写在第 1 行。"
           u"请删去表格上方的大标题行后再导入，本次未导入任何内容。"_s;
}

QString ColumnMappingQuestions::prompt(const ImportSheet& sheet, const QString& field, const MappingTexts& texts)
{
    // The clerk's answer to this prompt is turned into a column by ColumnMapping::columnFromAnswer
    // in askMapping.
    return u"经检查：所选EXCEL表<首行默认为标题行>,内有下列栏目内容：\n"_s + sheet.listing() + u"\n\n请问排课系统"_s
        + texts.tableName + u"中的： '"_s + field
        + u"' 列将从EXCEL表中的哪个栏目中取值？请把此指定栏目（：前的编号）输入到下框：\n"_s + texts.leaveOutLine;
}
