#pragma once

#include <QString>

// A 学号 or a phone number typed into Excel as a number: Excel keeps 15 significant digits, so a
// number of 16 digits or more, a fraction or one below zero is no longer the number the clerk
// typed, and the workbook readers give it as Excel shows it ("2.0260100001E+17", "20260100001.5").
// Every door that reads a 学号 or a phone from a workbook refuses such a cell by this one rule;
// whole numbers up to 15 digits and texts of digits of any length are taken.
namespace NumberCells {

// Why the cell's text cannot be `field` ("学号", "手机号" …) exactly, or an empty text.
QString refusal(const QString& field, const QString& text);

} // namespace NumberCells
