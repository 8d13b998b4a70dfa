#pragma once

#include "core/studentweekguard.h"
#include "export/microtimetablefile.h"

#include <QGroupBox>

class Dialogs;
class Printer;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// The frame "打 印" of the student print window (Frame4): reads the micro timetable file of the
// data folder, lists its students and shows the whole file; prints the selected students' parts.
// A file whose student weeks are not the week the units and class timetables give now is read
// as the copy of an earlier week, said so with what differs, and not printed.
class MicroTimetableFrame : public QGroupBox {
    Q_OBJECT
public:
    MicroTimetableFrame(QString dataFolder, Printer& printer, Dialogs& dialogs, StudentWeekGuard weekGuard,
                        QWidget* parent = nullptr);

    void readFile();        // Command5 "读取文件"
    void findStudent();     // Command4 "查找"
    void printSelected();   // Command6 "打印 微型课表"

private:
    // The check of the file's student weeks; tells the clerk and returns false when they differ.
    bool fileWeeksAreCurrent(const QString& notDone);

    QString m_dataFolder;
    Printer& m_printer;
    Dialogs& m_dialogs;
    StudentWeekGuard m_weekGuard;
    RowSet m_fileWeeks;                          // the students' rows of the file read
    QVector<MicroTimetable::Block> m_students;   // in list order
    QListWidget* m_list = nullptr;
    QLineEdit* m_find = nullptr;
    QPlainTextEdit* m_text = nullptr;
};
