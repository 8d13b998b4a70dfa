#pragma once

#include "selection/choicenotice.h"

#include <QAbstractTableModel>

// The roster as the notice window lists it for choosing recipients: every student, or those of
// one grade or one class.
class RecipientListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setStudents(QList<NoticeRecipient> students);
    // Shows every student again.
    void showAll();
    void restrictToGrade(const QString& grade);
    void restrictToClass(const QString& className);
    const NoticeRecipient& at(int row) const { return m_shown.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void show(const std::function<bool(const NoticeRecipient&)>& keep);

    QList<NoticeRecipient> m_all;
    QList<NoticeRecipient> m_shown;
};
