#pragma once

#include "platform/dialogs.h"

class QWidget;

// The real message, input, file and colour dialogs, parented to the main window.
class WidgetDialogs : public Dialogs {
public:
    explicit WidgetDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    // Where a file dialog starts when its caller names no folder, or only a file name: the data
    // folder, never the working folder the program happened to be started from.
    void setStartFolder(const QString& folder) { m_startFolder = folder; }

    bool askYesNo(const QString& text, const QString& title) override;
    Answer askYesNoCancel(const QString& text, const QString& title) override;
    bool askYesNoOverList(const QString& text, const QStringList& lines, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> inputOverList(const QString& prompt, const QStringList& lines, const QString& title) override;
    std::optional<QString> chooseItem(const QString& prompt, const QString& title, const QStringList& items,
                                      const QString& proposed) override;
    QString openFileName(const QString& title, const QString& filter, const QString& folder) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& suggested) override;
    std::optional<quint32> chooseColor(quint32 initial) override;

protected:
    void showMessage(const QString& text, const QString& note, const QString& detail, const QString& title) override;
    void showListMessage(const QString& text, const QString& note, const QStringList& lines, const QString& title) override;

private:
    QString titleOr(const QString& title) const;
    bool showList(const QString& text, const QStringList& lines, const QString& title, bool question,
                  const QString& note = {});
    QString startingAt(const QString& path) const;
    QWidget* m_parent;
    QString m_startFolder;
};
