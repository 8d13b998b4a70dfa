#pragma once

#include "core/appcontext.h"
#include "studenttimetables/timetablemessages.h"

// 输出 › 学生课表: 固二走一课表 and 固二走一短信 (and the hidden 全面走班短信), from the clerk's
// first answer to the last message. Each question goes through Dialogs; workbooks are written
// whole to the file the clerk names and handed to the FileOpener.
class StudentTimetableActions {
public:
    explicit StudentTimetableActions(const AppContext& ctx) : m_ctx(ctx) {}

    // Writes every student's block, opens the workbook, and on the clerk's Yes rebuilds 学生课表
    // from the workbook as saved at that moment.
    void unitTimetable();
    void messages(TimetableMessages::Kind kind);

private:
    AppContext m_ctx;
};
