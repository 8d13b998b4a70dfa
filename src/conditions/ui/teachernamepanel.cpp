/*
 * Builds a hidden group box from fixed twip positions. It holds an edit area, a read-only-by-use
 * pickup list, buttons and a right-click menu. The move button and the pop-up's move entry each
 * toggle their own caption between 移动 and 固定, and that caption is the only record of the state.
 * moving() reads both captions, while dragging follows only the pop-up entry. The add button and
 * the pop-up's add entry both just emit addRequested.
 */
#include "conditions/ui/teachernamepanel.h"

#include "widgets/named.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
constexpr double kTwips = 15.0;
QRect place(int left, int top, int width, int height)
{
    // Divides each twip value by 15 and truncates. For example, the panel's 4440 and 600 become x
    // 296 and y 40.
    return QRect(int(left / kTwips), int(top / kTwips), int(width / kTwips), int(height / kTwips));
}
const QString kMove = u"移动"_s;
const QString kFixed = u"固定"_s;
constexpr int kSmallestFont = 6, kLargestFont = 36;
} // namespace

TeacherNamePanel::TeacherNamePanel(const QString& pickup, QWidget* parent)
    : QGroupBox(u"教师姓名辅助区（右击可移动 并有操作菜单）"_s, parent)
{
    setObjectName(u"Frame2"_s);
    setGeometry(place(4440, 600, 9735, 3615));
    setAutoFillBackground(true);
    setMouseTracking(true);
    auto label = [this](const QString& name, const QString& text, QRect r) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setWordWrap(true);
        l->setGeometry(r);
    };
    label(u"Label14"_s, u"编辑区："_s, place(120, 360, 855, 855));
    label(u"Label15"_s, u"取用区："_s, place(120, 1560, 855, 255));
    label(u"Label16"_s, u"（可以从取用区复制粘贴到编辑区，也可以直接编辑）"_s, place(120, 1920, 735, 1215));
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(u"Text3"_s);
    m_edit->setGeometry(place(840, 360, 8055, 975));
    m_pickup = new QPlainTextEdit(this);
    m_pickup->setObjectName(u"Text2"_s);
    m_pickup->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Windows line ends in the pickup text are turned into plain newlines before it is shown.
    m_pickup->setPlainText(QString(pickup).replace(u"\r\n"_s, u"\n"_s));
    m_pickup->setGeometry(place(840, 1560, 8055, 1815));
    auto button = [this](const QString& name, const QString& text, QRect r) {
        QPushButton* b = Widgets::button(text, name, this);
        b->setGeometry(r);
        return b;
    };
    connect(button(u"Command7"_s, u"关闭"_s, place(9000, 240, 615, 375)), &QPushButton::clicked, this, &QWidget::hide);
    m_moveButton = button(u"Command8"_s, kMove, place(9000, 840, 615, 375));
    connect(m_moveButton, &QPushButton::clicked, this,
            [this] { m_moveButton->setText(m_moveButton->text() == kMove ? kFixed : kMove); });
    connect(button(u"Command9"_s, u"编辑好的名单添入姓名范围列表"_s, place(9000, 1440, 615, 1575)),
            &QPushButton::clicked, this, &TeacherNamePanel::addRequested);
    connect(button(u"Command10"_s, u"缩小"_s, place(120, 3120, 615, 375)), &QPushButton::clicked, this,
            [this] { changeFont(-2); });
    connect(button(u"Command11"_s, u"放大"_s, place(9000, 3120, 615, 375)), &QPushButton::clicked, this,
            [this] { changeFont(2); });

    m_popup = new QMenu(u"姓名表"_s, this);
    m_popup->setObjectName(u"mnuxmB"_s);
    QAction* add = m_popup->addAction(u"所选名单添入"_s);
    add->setObjectName(u"mnuADDMD"_s);
    connect(add, &QAction::triggered, this, &TeacherNamePanel::addRequested);
    m_moveEntry = m_popup->addAction(kMove);
    m_moveEntry->setObjectName(u"mnuMove"_s);
    connect(m_moveEntry, &QAction::triggered, this,
            [this] { m_moveEntry->setText(m_moveEntry->text() == kMove ? kFixed : kMove); });
    QAction* close = m_popup->addAction(u"关闭"_s);
    close->setObjectName(u"mnuCls"_s);
    connect(close, &QAction::triggered, this, &QWidget::hide);
    setToolTip(u"右键单击该辅助区 可以弹出菜单： 移动 固定 或 取用姓名。"_s);
    // The panel starts hidden, and its 关闭 button and menu entry hide it again.
    hide();
}

QString TeacherNamePanel::editedText() const
{
    return m_edit->toPlainText();
}

bool TeacherNamePanel::moving() const
{
    return m_moveButton->text() == kFixed || popupMoving();
}

bool TeacherNamePanel::popupMoving() const
{
    return m_moveEntry->text() == kFixed;
}

void TeacherNamePanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        m_popup->popup(event->globalPosition().toPoint());
    // The base handler still runs after the menu opens.
    QGroupBox::mousePressEvent(event);
}

void TeacherNamePanel::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is on, so this runs without a button held. It shifts the panel by the
    // cursor's position inside the panel.
    if (popupMoving())
        move(pos() + event->position().toPoint());
    QGroupBox::mouseMoveEvent(event);
}

void TeacherNamePanel::changeFont(int delta)
{
    QFont f = m_pickup->font();
    // Only the pickup font changes, in steps of 2 clamped to 6–36. For example, 7 − 2 = 5 becomes
    // 6.
    f.setPointSize(std::clamp(f.pointSize() + delta, kSmallestFont, kLargestFont));
    m_pickup->setFont(f);
}
