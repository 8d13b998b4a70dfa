#pragma once

#include "core/appcontext.h"
#include "platform/result.h"

#include <QString>

class StoredClassTimetables;

// The timetable exports of the 输出 menu, from the clerk's choice to the written file: each asks
// its questions through Dialogs, reads the timetables once and writes the whole file or nothing
// (a failure is reported, and a file already there is left as it was). Workbooks are handed to
// the FileOpener; the text files end with a message saying where they are.
class ExportActions {
public:
    explicit ExportActions(const AppContext& ctx) : m_ctx(ctx) {}

    // 总课表 版本1 and 版本2: the same workbook; 版本2 first checks the teacher list and the
    // class count.
    void masterWorkbook();
    void masterWorkbookChecked();
    void singleSubjectWorkbook();
    void classWorkbook();
    void teacherWorkbook();
    void workloadWorkbook();

    // 非EXCEL课表, 微型课表文件 › 保存到本地硬盘 and 网页课表HTM文件.
    void plainTextTimetable();
    void microTimetableFile();
    void htmlTimetablePage();

private:
    // The file the clerk names for the workbook, ending in .xlsx; empty when he cancels.
    QString askWorkbookPath(const QString& title, const QString& fileName);
    // Shows a refusal; false when there is none.
    bool refused(const QString& refusal);
    void writeMaster();
    Result<StoredClassTimetables> classTimetables() const;
    // Asks for the page's query password until the answer is none or five digits.
    QString askQueryPassword();
    // Reads what the workbook needs, writes it whole and opens it; a failure is reported and
    // leaves no file. False when nothing was written.
    template <typename Read, typename Book>
    bool writeFrom(const QString& path, const Read& read, const Book& book);

    AppContext m_ctx;
};
