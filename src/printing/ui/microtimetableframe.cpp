/*
 * A frame that reads the micro timetable file from the data folder, lists its students, shows the
 * whole file, and prints the selected students. readFile replaces m_students and the list
 * together, and keeps the file's student rows in m_fileWeeks. printSelected maps selected rows
 * back to m_students by index. It checks m_fileWeeks with the week guard before handing the choice
 * to MicroTimetablePrint.
 */
#include "printing/ui/microtimetableframe.h"

#include "platform/dialogs.h"
#include "printing/microtimetableprint.h"
#include "printing/studenttimetableprint.h"
#include "printing/ui/printselection.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

MicroTimetableFrame::MicroTimetableFrame(QString dataFolder, Printer& printer, Dialogs& dialogs,
                                         StudentWeekGuard weekGuard, QWidget* parent)
    : QGroupBox(u"打 印"_s, parent)
    , m_dataFolder(std::move(dataFolder))
    , m_printer(printer)
    , m_dialogs(dialogs)
    , m_weekGuard(std::move(weekGuard))
{
    setObjectName(u"Frame4"_s);
    auto* caption = new QLabel(u"学生名单"_s, this);
    caption->setObjectName(u"Label5"_s);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"List1"_s);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_find = new QLineEdit(this);
    m_find->setObjectName(u"Text5"_s);
    auto* find = new QPushButton(u"查找"_s, this);
    find->setObjectName(u"Command4"_s);
    connect(find, &QPushButton::clicked, this, &MicroTimetableFrame::findStudent);
    auto* read = new QPushButton(u"读取文件"_s, this);
    read->setObjectName(u"Command5"_s);
    connect(read, &QPushButton::clicked, this, &MicroTimetableFrame::readFile);
    auto* print = new QPushButton(u"打印 微型课表"_s, this);
    print->setObjectName(u"Command6"_s);
    connect(print, &QPushButton::clicked, this, &MicroTimetableFrame::printSelected);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(u"Text6"_s);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* layout = new QGridLayout(this);
    layout->addWidget(caption, 0, 0, 1, 2);
    layout->addWidget(m_list, 1, 0, 1, 2);
    layout->addWidget(m_find, 2, 0);
    layout->addWidget(find, 2, 1);
    layout->addWidget(read, 3, 0);
    layout->addWidget(print, 3, 1);
    layout->addWidget(m_text, 4, 0, 1, 2);
    layout->setRowStretch(4, 1);
}

void MicroTimetableFrame::readFile()
{
    // On a failed read, the previous list, students and text stay as they were.
    const Result<MicroTimetableText> read = MicroTimetablePrint::read(m_dataFolder);
    if (!read) {
        m_dialogs.message(read.error());
        return;
    }
    m_students = read->students;
    // Only the students are filled in, with every other field zero or empty, so the derived rows
    // carry just the students' part for the guard.
    m_fileWeeks = MicroTimetableFile::studentRows(MicroTimetable{{}, 0, 0, 0, 0, 0, m_students});
    m_list->clear();
    // List rows follow m_students one to one, which printSelected relies on when it maps rows by
    // index.
    for (const MicroTimetable::Block& b : m_students)
        m_list->addItem(ListedStudent{b.number, b.name}.item());
    m_text->setPlainText(read->lines.join(u'\n'));
    m_dialogs.message(m_dataFolder + QString::fromUtf16(MicroTimetableFile::FileName) + u"文件已读出。"_s);
    // Shown all the same, so the clerk sees what the workstation holds; printing refuses.
    fileWeeksAreCurrent(u"文件中的学生课表不能打印"_s);
}

bool MicroTimetableFrame::fileWeeksAreCurrent(const QString& notDone)
{
    const auto stale = m_weekGuard.checkCopy(m_fileWeeks, notDone);
    if (stale)
        stale->lines.isEmpty() ? m_dialogs.message(stale->text) : m_dialogs.listMessage(stale->text, stale->lines);
    return !stale;
}

void MicroTimetableFrame::findStudent()
{
    findInList(*m_list, m_find->text());
}

void MicroTimetableFrame::printSelected()
{
    // A file read with no students also leaves the list empty and lands here.
    if (m_list->count() == 0) {
        m_dialogs.message(u"请先读取文件"_s);
        return;
    }
    QVector<MicroTimetable::Block> chosen;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            chosen << m_students.value(i);
    // With nothing selected, the guard is skipped and the empty choice is passed straight on.
    if (!chosen.isEmpty() && !fileWeeksAreCurrent(u"没有打印"_s))
        return;
    MicroTimetablePrint::print(chosen, m_printer, [this](const QString& m) { m_dialogs.message(m); });
}
