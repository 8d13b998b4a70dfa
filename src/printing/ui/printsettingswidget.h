#pragma once

#include "printing/printoptions.h"

#include <QTabWidget>
#include <array>

class AppSettings;
class Dialogs;
class Printer;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class LayoutPreview;

// The settings pages of a timetable print window: "样式" (layout, date line, title, remark,
// copies), "颜色" (four colours) and "字体". It edits the window's own PrintOptions, kept in the
// user's settings under the window's section and saved at every change; the copies are read
// when the user prints.
class PrintSettingsWidget : public QTabWidget {
    Q_OBJECT
public:
    // How the pages differ between windows.
    struct Variant {
        bool colorHint = false;          // the colour page says whether the printer prints colour
        bool titleFollowsCheck = true;   // the title box is disabled while "打印标题：" is clear
        bool remarkMultiLine = true;
        QStringList copiesItems;
    };

    // `defaults` are the options of a window that never saved any.
    PrintSettingsWidget(Printer& printer, Dialogs& dialogs, AppSettings& settings, const QString& section,
                        const PrintOptions& defaults, const Variant& variant, QWidget* parent = nullptr);

    const PrintOptions& options() const { return m_options; }
    QString copiesText() const;

    // The handlers, one per user action.
    void selectPage(int index);
    void chooseLayout(const QString& code);
    void chooseColor(PrintOptions::ColorRole role);
    void chooseFont(const QString& name);

private:
    QWidget* buildLayoutPage();
    QWidget* buildColorPage();
    QWidget* buildFontPage();
    void showColor(PrintOptions::ColorRole role);
    void save();   // keeps the options in the user's settings

    Printer& m_printer;
    Dialogs& m_dialogs;
    AppSettings& m_settings;
    QString m_section;
    PrintOptions m_options;
    Variant m_variant;
    QButtonGroup* m_layouts = nullptr;
    std::array<LayoutPreview*, 4> m_previews{};
    QCheckBox* m_printDate = nullptr;
    QCheckBox* m_printTitle = nullptr;
    QPlainTextEdit* m_title = nullptr;
    QCheckBox* m_printRemark = nullptr;
    QPlainTextEdit* m_remark = nullptr;
    QComboBox* m_copies = nullptr;
    std::array<QPushButton*, 4> m_colorButtons{};
    std::array<QLineEdit*, 4> m_samples{};
    QLabel* m_colorHint = nullptr;
    QLineEdit* m_fontSample = nullptr;
    QComboBox* m_fonts = nullptr;
};
