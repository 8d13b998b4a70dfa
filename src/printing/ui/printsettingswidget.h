#pragma once

#include "printing/printoptions.h"

#include <QTabWidget>
#include <QVector>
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
    // A layout option: its control, caption and code, the preview it shows, and whether it sits
    // with the wide-carriage options outside the A4 frame.
    struct LayoutChoice {
        QString name;
        QString caption;
        QString code;
        int preview = 0;   // index into Variant::previews
        bool wide = false;
        bool hidden = false;
    };
    struct PreviewPicture {
        QString name;
        bool landscape = false;
        int columns = 1;
        int rows = 1;
    };
    // The controls' object names, which tests find them by.
    struct ControlNames {
        QString tabs = QStringLiteral("SSTjsoption");
        QString pages = QStringLiteral("FrameF");   // followed by the page number from 0
        QString a4Frame = QStringLiteral("Frame2");
        QString remarkCheck = QStringLiteral("Chkhavebz");
        QString fonts = QStringLiteral("Comjsfont");
        std::array<QString, 4> samples{QStringLiteral("Text1"), QStringLiteral("Text2"), QStringLiteral("Text3"),
                                       QStringLiteral("Texbg")};
        QString lineSample = QStringLiteral("______");
        QString colorHint = QStringLiteral("Label3");
    };
    // How the pages differ between windows.
    struct Variant {
        bool colorHint = false;          // the colour page says whether the printer prints colour
        bool titleFollowsCheck = true;   // the title box is disabled while "打印标题：" is clear
        bool remarkMultiLine = true;
        QStringList copiesItems;
        QVector<LayoutChoice> layouts = timetableLayouts();
        QVector<PreviewPicture> previews = timetablePreviews();
        bool dateOrHeadTeacher = false;  // an option pair "打印时间" / "打印班主任名" instead of a check box
        bool titleAndDateFixed = false;  // the title and date check boxes are hidden
        ControlNames names;
    };
    static QVector<LayoutChoice> timetableLayouts();
    static QVector<PreviewPicture> timetablePreviews();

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
    void showPreview(const QString& code);
    QWidget* buildDateChoice();
    void save();   // keeps the options in the user's settings

    Printer& m_printer;
    Dialogs& m_dialogs;
    AppSettings& m_settings;
    QString m_section;
    PrintOptions m_options;
    Variant m_variant;
    QButtonGroup* m_layouts = nullptr;
    QVector<QRadioButton*> m_layoutButtons;   // one per layout of the variant, in its order
    QVector<LayoutPreview*> m_previews;
    QCheckBox* m_printDate = nullptr;
    QRadioButton* m_dateLine = nullptr;
    QRadioButton* m_headTeacherLine = nullptr;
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
