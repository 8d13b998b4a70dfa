/*
 * Builds the three settings pages of a print window from a Variant and keeps one PrintOptions in
 * step with their controls. Each handler writes its control's value into m_options and calls
 * save(), so the user's settings under the window's section always match what the pages show.
 * Switching tabs runs selectPage, which asks the printer again whether it prints colour and which
 * fonts it has. A colour is stored as a quint32: when the high bit is set it stands for the
 * window's text colour; otherwise its low three bytes hold red, green and blue.
 */
#include "printing/ui/printsettingswidget.h"

#include "platform/dialogs.h"
#include "platform/pagesurface.h"
#include "platform/settings.h"
#include "printing/ui/layoutpreview.h"
#include "widgets/named.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One colour row: the button's object name and caption, the sample's starting text, and the text
// the sample takes once a colour is chosen. An empty sample text means the row shows the variant's
// line sample.
struct ColorButton {
    const char* button;
    QString caption;
    QString sampleText;
    QString chosenText;
};

// The order must follow PrintOptions::ColorRole, because buildColorPage turns the row index into a
// role and chooseColor indexes this table by role.
const ColorButton kColorButtons[] = {
    {"Cmdbtcolor", u"标题颜色-->"_s, u"标题"_s, u"标题颜色"_s},
    {"Cmdttcolor", u"题头颜色-->"_s, u"题头"_s, u"题头颜色"_s},
    {"cmdzwcolor", u"正文颜色-->"_s, u"正文"_s, u"正文颜色"_s},
    {"Cmdbgcolor", u"表格颜色-->"_s, QString(), QString()},   // the line sample keeps its rule
};

// Sets a Latin-1 object name and returns the widget, so a control can be built and named in one
// expression. Calls that pass a QString name cannot convert it to const char*, so they resolve to
// Widgets::named instead.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

using Widgets::named;

} // namespace

// Each entry gives the control, caption, code, preview index, wide flag and hidden flag. The
// preview indexes point into timetablePreviews, so Opt4b and Optkd4b both show Pic4b (index 1).
QVector<PrintSettingsWidget::LayoutChoice> PrintSettingsWidget::timetableLayouts()
{
    return {
        {u"Opt2b"_s, u"每页二表"_s, u"js2b"_s, 0, false, false},
        {u"Opt4b"_s, u"每页四表"_s, u"js4b"_s, 1, false, false},
        {u"Opt8b"_s, u"每页八表"_s, u"js8b"_s, 2, false, false},
        {u"Optkd4b"_s, u"宽行打印机每页四表"_s, u"jskd4b"_s, 1, true, false},
        {u"Optkd16b"_s, u"宽行打印机每页十六表"_s, u"jskd16b"_s, 3, true, false},
    };
}

// Each picture gives its orientation, then columns and rows of tables: Pic8b, for example, is
// portrait with 2 by 4 tables.
QVector<PrintSettingsWidget::PreviewPicture> PrintSettingsWidget::timetablePreviews()
{
    return {{u"Pic2b"_s, false, 1, 2}, {u"Pic4b"_s, true, 2, 2}, {u"Pic8b"_s, false, 2, 4}, {u"Pic16b"_s, true, 4, 4}};
}

PrintSettingsWidget::PrintSettingsWidget(Printer& printer, Dialogs& dialogs, AppSettings& settings,
                                         const QString& section, const PrintOptions& defaults, const Variant& variant,
                                         QWidget* parent)
    : QTabWidget(parent)
    , m_printer(printer)
    , m_dialogs(dialogs)
    , m_settings(settings)
    , m_section(section)
    , m_variant(variant)
{
    // This runs in the body, after m_variant has been initialised, so the predicate can read it.
    // The predicate tells load whether a stored layout code names one of this variant's layouts.
    m_options = PrintOptions::load(settings, section, defaults, [this](const QString& code) {
        return std::any_of(m_variant.layouts.begin(), m_variant.layouts.end(),
                           [&code](const LayoutChoice& c) { return c.code == code; });
    });
    setObjectName(m_variant.names.tabs);
    addTab(buildLayoutPage(), u"样式"_s);
    addTab(buildColorPage(), u"颜色"_s);
    addTab(buildFontPage(), u"字体"_s);
    // Every tab change goes through selectPage, which refreshes the colour page (1) and the font
    // page (2) from the printer.
    connect(this, &QTabWidget::currentChanged, this, &PrintSettingsWidget::selectPage);
}

QWidget* PrintSettingsWidget::buildLayoutPage()
{
    const ControlNames& names = m_variant.names;
    // For example, the default names give "FrameF0" here, and "FrameF1" and "FrameF2" for the
    // other pages.
    auto* page = named(new QGroupBox(u"设置"_s), names.pages + u"0"_s);
    auto* size = named(new QGroupBox(u"大 小"_s, page), "Frame1");
    auto* a4 = named(new QGroupBox(u"A4"_s, size), names.a4Frame);
    auto* a4Layout = new QVBoxLayout(a4);
    auto* sizeLayout = new QGridLayout(size);
    sizeLayout->addWidget(a4, 0, 0);
    // A4 and wide options sit in different layouts, so the group is what keeps one layout checked
    // across both.
    m_layouts = new QButtonGroup(this);
    // Row 0 of the size grid holds the A4 frame, so the wide options stack in column 0 from row 1.
    int row = 1;
    for (const LayoutChoice& option : m_variant.layouts) {
        auto* button = named(new QRadioButton(option.caption), option.name);
        m_layouts->addButton(button);
        m_layoutButtons << button;
        if (option.wide)
            sizeLayout->addWidget(button, row++, 0);
        else
            a4Layout->addWidget(button);
        // Hidden options still join the group and m_layoutButtons. This keeps button i paired with
        // m_variant.layouts[i], which chooseLayout depends on.
        button->setVisible(!option.hidden);
        button->setChecked(option.code == m_options.layoutCode);
        connect(button, &QRadioButton::clicked, this, [this, code = option.code] { chooseLayout(code); });
    }
    sizeLayout->addWidget(named(new QLabel(u"预  览："_s), "Label1"), 0, 1, Qt::AlignTop);
    for (const PreviewPicture& picture : m_variant.previews) {
        // Every preview goes into the same grid cell (rows 1–3, column 1); showPreview leaves just
        // one of them visible.
        m_previews << named(new LayoutPreview(picture.landscape, picture.columns, picture.rows), picture.name);
        sizeLayout->addWidget(m_previews.last(), 1, 1, 3, 1);
    }

    m_printDate = named(new QCheckBox(u"打印时间"_s), "Chkhavesj");
    m_printDate->setChecked(m_options.printDate);
    // The check box is still built when hidden, so m_printDate is never null.
    m_printDate->setVisible(!m_variant.dateOrHeadTeacher && !m_variant.titleAndDateFixed);
    connect(m_printDate, &QCheckBox::clicked, this, [this](bool on) { m_options.printDate = on; save(); });

    m_printTitle = named(new QCheckBox(u"打印标题："_s), "Chkhavebt");
    m_printTitle->setChecked(m_options.printTitle);
    m_printTitle->setVisible(!m_variant.titleAndDateFixed);
    m_title = named(new QPlainTextEdit(m_options.title), "Texbt");
    m_title->setMaximumHeight(48);
    // The title box is editable when the title prints or when the variant does not tie the box to
    // its check box.
    m_title->setEnabled(m_options.printTitle || !m_variant.titleFollowsCheck);
    connect(m_printTitle, &QCheckBox::clicked, this, [this](bool on) {
        if (m_variant.titleFollowsCheck)
            m_title->setEnabled(on);
        m_options.printTitle = on;
        save();
    });
    // Every keystroke changes m_options and saves it.
    connect(m_title, &QPlainTextEdit::textChanged, this, [this] {
        m_options.title = m_title->toPlainText();
        save();
    });

    m_printRemark = named(new QCheckBox(u"打印备注："_s), names.remarkCheck);
    m_printRemark->setChecked(m_options.printRemark);
    m_remark = named(new QPlainTextEdit(m_options.remark), "Texbz");
    if (m_variant.remarkMultiLine) {
        m_remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_remark->setMaximumHeight(64);
    } else {
        m_remark->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_remark->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // In single-line mode the height is one text line plus 12 pixels.
        m_remark->setFixedHeight(m_remark->fontMetrics().height() + 12);
    }
    // The box follows its check box only from the first click, so a remark can be typed first.
    connect(m_printRemark, &QCheckBox::clicked, this, [this](bool on) {
        m_remark->setEnabled(on);
        m_options.printRemark = on;
        save();
    });
    connect(m_remark, &QPlainTextEdit::textChanged, this, [this] {
        m_options.remark = m_remark->toPlainText();
        save();
    });

    // The count is typed or picked freely and read as text by copiesText. It is not part of
    // PrintOptions, so it starts at "1" each time the window opens.
    m_copies = named(new QComboBox, "Combo1");
    m_copies->setEditable(true);
    m_copies->addItems(m_variant.copiesItems);
    m_copies->setEditText(u"1"_s);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(size);
    if (m_variant.dateOrHeadTeacher)
        layout->addWidget(buildDateChoice());
    layout->addWidget(m_printDate);
    layout->addWidget(m_printTitle);
    layout->addWidget(m_title);
    layout->addWidget(m_printRemark);
    layout->addWidget(m_remark);
    auto* copies = new QHBoxLayout;
    copies->addWidget(named(new QLabel(u"打印份数："_s), "Label2"));
    copies->addWidget(m_copies);
    copies->addStretch();
    layout->addLayout(copies);
    layout->addStretch();
    showPreview(m_options.layoutCode);
    return page;
}

// Both buttons share one parent, so Qt makes them exclusive. Only the date button is connected:
// checking the head-teacher button unchecks the date button, which fires toggled(false) and so
// stores printDate = false.
QWidget* PrintSettingsWidget::buildDateChoice()
{
    auto* box = new QWidget;
    m_dateLine = named(new QRadioButton(u"打印时间"_s, box), "OPThavesj");
    m_headTeacherLine = named(new QRadioButton(u"打印班主任名"_s, box), "Option2");
    m_dateLine->setChecked(m_options.printDate);
    m_headTeacherLine->setChecked(!m_options.printDate);
    connect(m_dateLine, &QRadioButton::toggled, this, [this](bool on) {
        m_options.printDate = on;
        save();
    });
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dateLine);
    layout->addWidget(m_headTeacherLine);
    layout->addStretch();
    return box;
}

// Shows the picture at the matching layout's preview index and hides the rest. For example, "js8b"
// has preview 2, which leaves only Pic8b visible. A code that matches no layout changes nothing.
void PrintSettingsWidget::showPreview(const QString& code)
{
    for (const LayoutChoice& option : m_variant.layouts)
        if (option.code == code)
            for (int i = 0; i < m_previews.size(); ++i)
                m_previews[i]->setVisible(i == option.preview);
}

QWidget* PrintSettingsWidget::buildColorPage()
{
    const ControlNames& names = m_variant.names;
    auto* page = named(new QGroupBox(u"设置"_s), names.pages + u"1"_s);
    auto* layout = new QGridLayout(page);
    for (int i = 0; i < 4; ++i) {
        const ColorButton& b = kColorButtons[i];
        m_colorButtons[i] = named(new QPushButton(b.caption), b.button);
        // Rows with no sample text show the variant's line sample and keep its name.
        m_samples[i] = named(new QLineEdit(b.sampleText.isEmpty() ? names.lineSample : b.sampleText),
                             names.samples[i]);
        m_samples[i]->setReadOnly(true);
        layout->addWidget(m_colorButtons[i], i, 0);
        layout->addWidget(m_samples[i], i, 1);
        const auto role = PrintOptions::ColorRole(i);
        // Paints the sample in the colour stored for this role before the user changes anything.
        showColor(role);
        connect(m_colorButtons[i], &QPushButton::clicked, this, [this, role] { chooseColor(role); });
    }
    if (m_variant.colorHint) {
        m_colorHint = named(new QLabel, names.colorHint);
        m_colorHint->setWordWrap(true);
        layout->addWidget(m_colorHint, 4, 0, 1, 2);
    }
    layout->setRowStretch(5, 1);
    return page;
}

QWidget* PrintSettingsWidget::buildFontPage()
{
    auto* page = named(new QGroupBox(u"设置"_s), m_variant.names.pages + u"2"_s);
    m_fontSample = named(new QLineEdit(u"字体样例"_s), "Texztyl");
    m_fontSample->setReadOnly(true);
    m_fontSample->setFont(QFont(m_options.fontName, 14));
    m_fonts = named(new QComboBox, m_variant.names.fonts);
    m_fonts->setEditable(true);
    // Typed names never become items, and only picking an item (activated) reaches chooseFont.
    // Text that is typed but not picked leaves the font unchanged.
    m_fonts->setInsertPolicy(QComboBox::NoInsert);
    m_fonts->setEditText(m_options.fontName);
    connect(m_fonts, &QComboBox::activated, this, [this](int index) { chooseFont(m_fonts->itemText(index)); });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_fontSample);
    layout->addWidget(named(new QLabel(u"请选字体："_s), "Label4"));
    layout->addWidget(m_fonts);
    layout->addStretch();
    return page;
}

QString PrintSettingsWidget::copiesText() const
{
    return m_copies->currentText();
}

void PrintSettingsWidget::selectPage(int index)
{
    if (currentIndex() != index)
        setCurrentIndex(index);   // runs this handler again through currentChanged
    else if (index == 1) {
        // An unknown answer (nullopt) counts as no colour.
        const std::optional<bool> color = m_printer.colorCapable();
        const bool enabled = color.value_or(false);
        for (QPushButton* button : m_colorButtons)
            button->setEnabled(enabled);
        if (m_colorHint)
            m_colorHint->setText(enabled ? u"请选择："_s : u"您的当前打印机不支持彩色打印模式，将使用单色打印。"_s);
        // On a printer without colour, every role goes back to the window text colour and is
        // saved, so earlier choices are lost.
        if (!enabled) {
            m_options.colors.fill(PrintOptions::WindowTextColor);
            for (int i = 0; i < 4; ++i)
                showColor(PrintOptions::ColorRole(i));
            save();
        }
    } else if (index == 2) {
        // The list is rebuilt on every visit. Clearing an editable combo also empties its edit
        // text, so the shown name is put back.
        const QStringList fonts = m_printer.fontNames();
        const QString shown = m_fonts->currentText();
        m_fonts->clear();
        m_fonts->addItems(fonts);
        m_fonts->setEditText(shown);
    }
}

// The code is trimmed before it is compared. Button i is checked because m_layoutButtons follows
// the variant's order. A code that matches no layout leaves the options unchanged and saves
// nothing.
void PrintSettingsWidget::chooseLayout(const QString& code)
{
    const QString trimmed = code.trimmed();
    for (int i = 0; i < m_variant.layouts.size(); ++i) {
        const LayoutChoice& option = m_variant.layouts[i];
        if (option.code != trimmed)
            continue;
        m_options.layoutCode = option.code;
        m_layoutButtons[i]->setChecked(true);
        showPreview(option.code);
        save();
    }
}

void PrintSettingsWidget::chooseColor(PrintOptions::ColorRole role)
{
    // A high-bit "window text" value would mean nothing to the dialog, so the dialog starts from 0
    // (black) instead.
    const quint32 current = m_options.colors[role];
    const std::optional<quint32> chosen =
        m_dialogs.chooseColor(current & 0x80000000u ? 0u : current);
    if (!chosen)
        return;   // cancelled: the colour stays
    m_options.colors[role] = *chosen;
    // The first choice renames the sample, e.g. "标题" becomes "标题颜色". The line sample has no chosen
    // text and keeps its rule.
    if (!kColorButtons[role].chosenText.isEmpty())
        m_samples[role]->setText(kColorButtons[role].chosenText);
    showColor(role);
    save();
}

void PrintSettingsWidget::chooseFont(const QString& name)
{
    // A blank or all-space name is ignored, so the stored font is kept.
    if (name.trimmed().isEmpty())
        return;
    m_options.fontName = name;
    m_fonts->setEditText(name);
    m_fontSample->setFont(QFont(name, 14));
    save();
}

// Decodes the stored value for the sample's Text role. For example, 0x00FF8040 gives red 0x40,
// green 0x80 and blue 0xFF, and any value with 0x80000000 set shows this widget's WindowText
// colour.
void PrintSettingsWidget::showColor(PrintOptions::ColorRole role)
{
    const quint32 stored = m_options.colors[role];
    QPalette palette = m_samples[role]->palette();
    const QColor color = stored & 0x80000000u
        ? this->palette().color(QPalette::WindowText)
        : QColor(int(stored & 0xFF), int((stored >> 8) & 0xFF), int((stored >> 16) & 0xFF));
    palette.setColor(QPalette::Text, color);
    m_samples[role]->setPalette(palette);
}

void PrintSettingsWidget::save()
{
    // Writes the whole option set each time, not just the field that changed.
    m_options.save(m_settings, m_section);
}
