#pragma once

#include <QWidget>

class QPushButton;

// The content of the import frame "外部分班文件强制导入" (FraDaoRu): what the import does, a picture
// of the workbook layout it expects (a sample no code reads), the note on 班级 and 班号, and the
// buttons that run the import (Command32) and hide the frame (Command33).
class ClassDivisionImportPanel : public QWidget {
    Q_OBJECT
public:
    explicit ClassDivisionImportPanel(QWidget* parent = nullptr);

    QPushButton* importButton() const { return m_import; }
    QPushButton* closeButton() const { return m_close; }

private:
    QPushButton* m_import = nullptr;
    QPushButton* m_close = nullptr;
};
