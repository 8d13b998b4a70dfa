/*
 * Shows and edits per-teacher invigilation limits in a table over the shared TeacherLimitModel,
 * with a note and two buttons, and starts hidden. toggle and confirmAndClose read all limits
 * again, narrowTo reads them for one teacher, and assignToSelected writes one value to every
 * selected row. Refusals the model signals and any failed read or write are shown through the
 * dialogs. confirmAndClose ends by emitting limitsConfirmed.
 */
#include "invigilation/ui/limitsframe.h"

#include "invigilation/invigilationlimits.h"
#include "platform/dialogs.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LimitsFrame::LimitsFrame(TeacherLimitModel& model, Dialogs& dialogs, QWidget* parent)
    : QGroupBox(u"监考次数设限"_s, parent), m_model(model), m_dialogs(dialogs)
{
    setObjectName(u"Frame2"_s);
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableView(this);
    m_table->setObjectName(u"DataGrid1"_s);
    m_table->setModel(&m_model);
    // Whole-row selection lets assignToSelected take its rows from selectedRows.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);
    auto* note = new QLabel(
        u"注：可以在表内逐个老师设置其监考场数最大值（监考限数），也可以选多行赋值；如无限制则可不设置（若为空则默认不限制 系统赋值100，若进行设置则必须输入0或正整数）；可以一次性设置后控制所有监考编排，也可以在每次排某局部监考表之前按需要进行修改设置。关闭本框前先点击【确定】"_s,
        this);
    note->setObjectName(u"Label7"_s);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QHBoxLayout;
    auto* assign = new QPushButton(u"多行赋值"_s, this);
    assign->setObjectName(u"Command9"_s);
    auto* close = new QPushButton(u"确定并关闭"_s, this);
    close->setObjectName(u"Command7"_s);
    buttons->addWidget(assign);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(assign, &QPushButton::clicked, this, &LimitsFrame::assignToSelected);
    connect(close, &QPushButton::clicked, this, &LimitsFrame::confirmAndClose);
    // Refusals the model raises on its own are shown as messages too.
    connect(&m_model, &TeacherLimitModel::refused, this, [this](const QString& text) { m_dialogs.message(text); });
    hide();
}

void LimitsFrame::toggle()
{
    // Reads afresh whether showing or hiding; a failed read is shown but does not stop the toggle.
    if (const Status s = m_model.reload(); !s)
        m_dialogs.message(s.error());
    setVisible(!isVisible());
    raise();
}

void LimitsFrame::narrowTo(const QString& teacher)
{
    if (const Status s = m_model.reload(teacher); !s)
        m_dialogs.message(s.error());
}

void LimitsFrame::assignToSelected()
{
    QVector<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return;
    const std::optional<QString> answer =
        m_dialogs.input(InvigilationLimits::prompt(int(rows.size())), u"输入监考场次限制值"_s);
    // A cancelled input is parsed as an empty text; any answer parse rejects ends with the
    // invalid-value message and no change.
    const std::optional<int> value = InvigilationLimits::parse(answer.value_or(QString()));
    if (!value) {
        m_dialogs.message(InvigilationLimits::invalidMessage());
        return;
    }
    if (const Status s = m_model.assign(rows, *value); !s)
        m_dialogs.message(s.error());
}

void LimitsFrame::confirmAndClose()
{
    m_table->setCurrentIndex({});   // a limit still being typed is stored before the frame goes
    if (const Status s = m_model.reload(); !s)
        m_dialogs.message(s.error());
    hide();
    emit limitsConfirmed();
}
