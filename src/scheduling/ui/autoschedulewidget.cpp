/*
 * Builds the floating options frame for automatic scheduling. It has four priority courses, each
 * with a check box, a name field and an editable morning-share box, plus close, priority and
 * non-priority buttons. The frame starts hidden. prepare fills the share lists and the first three
 * names; options and priorityNames read the fields back. setRunning, setStatus and setProgress
 * report a run. The two run buttons only emit signals, while close hides and resets the frame. The
 * frame is dragged by its body with the left button.
 */
#include "scheduling/ui/autoschedulewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

AutoScheduleWidget::AutoScheduleWidget(QWidget* parent) : QFrame(parent)
{
    setObjectName(u"FramAutoPK"_s);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(u"自动排课选项设置"_s, this);
    grid->addWidget(title, 0, 0, 1, 4);
    auto* intro = new QLabel(u"请钩选优先课程并大致约定上下午占比：(上午节数占总节数的百分比)"_s, this);
    intro->setObjectName(u"Label13"_s);
    grid->addWidget(intro, 1, 0, 1, 4);
    const QStringList names{u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s};
    // Five share boxes are made, but only four are laid out; the fifth is hidden and options reads
    // only four.
    for (int k = 0; k < 5; ++k) {
        m_share[k] = new QComboBox(this);
        m_share[k]->setObjectName(u"Combo1"_s + QString::number(k));
        m_share[k]->setEditable(true);
    }
    // addItems appends, so the first box's list starts with 1:1 and 2:2, ahead of the percentages
    // prepare adds.
    m_share[0]->addItems({u"1:1"_s, u"2:2"_s});
    m_share[4]->hide();
    for (int k = 0; k < 4; ++k) {
        m_check[k] = new QCheckBox(this);
        m_check[k]->setObjectName(u"Check1"_s + QString::number(k));
        m_check[k]->setChecked(true);
        m_name[k] = new QLineEdit(names[k], this);
        m_name[k]->setObjectName(u"Text5"_s + QString::number(k));
        // Only the fourth name is editable, so the clerk can name the fourth priority course;
        // prepare sets the other three.
        m_name[k]->setReadOnly(k < 3);
        grid->addWidget(m_check[k], 2 + k, 0);
        grid->addWidget(m_name[k], 2 + k, 1);
        grid->addWidget(m_share[k], 2 + k, 2);
    }
    const QStringList texts{u"关  闭"_s, u"排优先课"_s, u"排非优先课"_s};
    const QStringList objects{u"Command15"_s, u"Command16"_s, u"Command19"_s};
    for (int b = 0; b < 3; ++b) {
        m_buttons[b] = new QPushButton(texts[b], this);
        m_buttons[b]->setObjectName(objects[b]);
        grid->addWidget(m_buttons[b], 3 + b, 3);
    }
    connect(m_buttons[0], &QPushButton::clicked, this, &AutoScheduleWidget::closeFrame);
    connect(m_buttons[1], &QPushButton::clicked, this, &AutoScheduleWidget::priorityRequested);
    connect(m_buttons[2], &QPushButton::clicked, this, &AutoScheduleWidget::othersRequested);
    auto* note = new QLabel(u"注：优先课最多可同时钩选4门，也可只选一门，钩选第四门时可编辑课名指定您想优先的。"
                            u"优先课较多时也可分多次排优先课，通常最后才排非优先课。"_s, this);
    note->setObjectName(u"Label11"_s);
    note->setWordWrap(true);
    grid->addWidget(note, 6, 0, 1, 4);
    m_status = new QLabel(this);
    m_status->setObjectName(u"Label12"_s);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"ProgressBar1"_s);
    m_progress->setValue(0);
    grid->addWidget(m_status, 7, 0, 1, 2);
    grid->addWidget(m_progress, 7, 2, 1, 2);
    hide();
}

void AutoScheduleWidget::prepare(const std::array<QString, 3>& names)
{
    const QStringList shares{u"30"_s, u"40"_s, u"45"_s, u"50"_s, u"60"_s, u"70"_s, u"75"_s};
    const QStringList defaults{u"60"_s, u"70"_s, u"60"_s, u"50"_s, u"30"_s};
    for (int k = 0; k < 5; ++k) {
        m_share[k]->addItems(shares);
        // The edit text shows the default without choosing a list item; the fifth default goes to
        // the hidden box.
        m_share[k]->setEditText(defaults[k]);
    }
    for (int k = 0; k < 3; ++k)
        m_name[k]->setText(names[k]);
    m_progress->setValue(0);
}

PriorityOptions AutoScheduleWidget::options() const
{
    PriorityOptions o;
    for (int k = 0; k < 4; ++k) {
        o.checked[k] = m_check[k]->isChecked();
        o.names[k] = m_name[k]->text();
        o.shares[k] = m_share[k]->currentText();
    }
    return o;
}

std::array<QString, 4> AutoScheduleWidget::priorityNames() const
{
    return {m_name[0]->text(), m_name[1]->text(), m_name[2]->text(), m_name[3]->text()};
}

void AutoScheduleWidget::setStatus(const QString& text)
{
    m_status->setText(text);
}

void AutoScheduleWidget::setProgressMaximum(int maximum)
{
    m_progress->setMaximum(maximum);
}

void AutoScheduleWidget::setProgress(int value)
{
    m_progress->setValue(value);
}

void AutoScheduleWidget::setRunning(bool running)
{
    // A run disables all three buttons, close included, so the frame cannot be closed mid-run.
    for (QPushButton* b : m_buttons)
        b->setEnabled(!running);
}

void AutoScheduleWidget::closeFrame()
{
    hide();
    m_progress->setValue(0);
    m_status->clear();
}

void AutoScheduleWidget::mousePressEvent(QMouseEvent* event)
{
    // Keeps the press point inside the frame so a move holds it under the cursor: pressed at
    // (10,5), a move event at (30,5) shifts the frame 20 to the right.
    m_grab = event->position().toPoint();
}

void AutoScheduleWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Dragged with the left button alone.
    if (event->buttons() == Qt::LeftButton)
        move(pos() + event->position().toPoint() - m_grab);
}
