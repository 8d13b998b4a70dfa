#pragma once

#include <QGroupBox>

class QMenu;
class QPlainTextEdit;
class QPushButton;

// 教师姓名辅助区: a movable panel with the teacher names to copy from (`Text2`) and the slash list
// being edited (`Text3`). It only edits text; adding the names is the window's business.
class TeacherNamePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit TeacherNamePanel(const QString& pickup, QWidget* parent);

    QString editedText() const;
    QMenu* popup() const { return m_popup; }
    // Whether either move switch reads "固定", and whether the pop-up's own switch does.
    bool moving() const;
    bool popupMoving() const;

signals:
    void addRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void changeFont(int delta);

    QPlainTextEdit* m_edit = nullptr;
    QPlainTextEdit* m_pickup = nullptr;
    QPushButton* m_moveButton = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_moveEntry = nullptr;
};
