#pragma once

#include "widgets/weekgridwidget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

namespace ShownNames {

using namespace Qt::StringLiterals;

namespace Detail {

inline void addModel(const QAbstractItemModel& model, const QModelIndex& parent, const QString& where, QStringList& out)
{
    for (int r = 0; r < model.rowCount(parent); ++r)
        for (int c = 0; c < model.columnCount(parent); ++c) {
            const QModelIndex index = model.index(r, c, parent);
            out << where + index.data().toString() << where + index.data(Qt::ToolTipRole).toString();
            if (c == 0 && model.hasChildren(index))
                addModel(model, index, where, out);
        }
}

} // namespace Detail

// Every text a window shows the clerk: its labels, group titles, text boxes and combo boxes, the
// headings and cells of its lists, tables and trees, and the cells of its week grids with their
// tips; each led by the widget's objectName. Only what is shown within the window counts: a
// widget hidden in it shows nothing.
inline QStringList texts(const QWidget& window)
{
    QStringList out;
    const auto shown = [&window](const QWidget* w) { return w == &window || w->isVisibleTo(&window); };
    const auto where = [](const QObject* o) -> QString {
        return (o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName()) + u": "_s;
    };
    for (const QLabel* l : window.findChildren<QLabel*>())
        if (shown(l))
            out << where(l) + l->text();
    for (const QGroupBox* g : window.findChildren<QGroupBox*>())
        if (shown(g))
            out << where(g) + g->title();
    for (const QLineEdit* e : window.findChildren<QLineEdit*>())
        if (shown(e))
            out << where(e) + e->text();
    for (const QPlainTextEdit* e : window.findChildren<QPlainTextEdit*>())
        if (shown(e))
            out << where(e) + e->toPlainText();
    for (const QTextEdit* e : window.findChildren<QTextEdit*>())
        if (shown(e))
            out << where(e) + e->toPlainText();
    for (const QComboBox* b : window.findChildren<QComboBox*>())
        if (shown(b))
            for (int i = 0; i < b->count(); ++i)
                out << where(b) + b->itemText(i);
    for (const QAbstractItemView* v : window.findChildren<QAbstractItemView*>()) {
        if (!shown(v) || !v->model())
            continue;
        const QAbstractItemModel& m = *v->model();
        for (int c = 0; c < m.columnCount(); ++c)
            out << where(v) + m.headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < m.rowCount(); ++r)
            out << where(v) + m.headerData(r, Qt::Vertical).toString();
        Detail::addModel(m, {}, where(v), out);
    }
    for (const WeekGridWidget* g : window.findChildren<WeekGridWidget*>())
        if (shown(g))
            for (int i = 0; i < g->week().slotCount(); ++i)
                out << where(g) + g->cellText(i) << where(g) + g->cellTip(i);
    return out;
}

// The texts the window shows that name any of `names`: what it still shows of a plan whose
// teachers, classes or students those are.
inline QStringList naming(const QWidget& window, const QStringList& names)
{
    QStringList out;
    for (const QString& text : texts(window))
        for (const QString& name : names)
            if (text.section(u": "_s, 1).contains(name)) {
                out << text;
                break;
            }
    return out;
}

} // namespace ShownNames
