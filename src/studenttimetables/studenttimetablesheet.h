#pragma once

#include "export/sheetgrid.h"
#include "platform/result.h"

#include <QString>
#include <QVariantList>
#include <QVector>

// The sheet "固二走一学生课表": one block per student, block k from row (P + 5) × k, the name,
// home class and number over a grid of day names, period numbers and lessons. One writer for
// every producer of the sheet, and the reader that turns the blocks back into rows of 学生课表.
class StudentTimetableSheet {
public:
    static const QString& sheetName();

    // The two line styles of a block's grid: a unit that moves to another class, or stays.
    enum class Style { Moving, Staying };

    StudentTimetableSheet(int blocks, int days, int periods, int morning);

    // The first row of block k (from 1).
    int blockRow(int block) const { return (m_periods + 5) * block; }

    // Name, home class and number (none: "学号:" alone), the day names and the period numbers.
    void writeHeader(int block, const QString& name, const QString& homeClass, const QString& number);
    void format(int block, Style style);
    // The lesson of period p and day d (from 1); an empty text leaves the cell empty.
    void writeLesson(int block, int period, int day, const QString& lesson);

    const SheetGrid& grid() const { return m_grid; }
    SheetGrid& grid() { return m_grid; }

    // The rows of 学生课表 the first `blocks` blocks of a sheet read back as (学号, 姓名, 导师班,
    // 节序, 周一…周日), P rows a block. Each block must name its student after "姓名：" and number
    // its periods 1 to P in order; otherwise the message names the block's first row.
    static Result<QVector<QVariantList>> readBlocks(const SheetData& sheet, int blocks, int days, int periods);

private:
    int m_days;
    int m_periods;
    int m_morning;
    SheetGrid m_grid;
};
