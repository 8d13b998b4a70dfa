#pragma once

class ChooseThreeWindow;

// The first two pages' own buttons of the choose-three window: "统 计", "保存或调入分班结果" and
// "清 空". Each asks its questions over the window's Dialogs, makes one logic call and shows
// what comes back; the grids follow the owners' notices.
class ChooseThreeActions {
public:
    explicit ChooseThreeActions(ChooseThreeWindow& window) : m_window(window) {}

    void countCombinations();
    // Saves the division when 选课分班 holds rows, else loads one from a workbook.
    void saveOrLoad();
    void clearDivision();

private:
    void save();
    void load();
    void showStatistics();

    ChooseThreeWindow& m_window;
};
