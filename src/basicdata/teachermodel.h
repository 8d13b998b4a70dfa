#pragma once

#include "core/rowtablemodel.h"

// The school's teachers, table 教师表, as the teacher grid shows them: in stored order, or by
// name while sorted. Names are the vocabulary of the whole plan; nothing in the table keeps
// them unique, so the add refuses a name already present and the check finds surplus ones.
class TeacherModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr int GradeColumn = 1;
    static constexpr int PhoneColumn = 2;

    explicit TeacherModel(std::unique_ptr<RowSource> rows, QObject* parent = nullptr);

    // Adds a teacher; gives the row that now holds the name, or the refusal to show (a name or a
    // phone outside its rule, NameRules::phoneRefusal).
    Result<int> add(const QString& typedName, const QString& typedPhone);
    // After an add: the question offering to store the typed phone on the row found, when that row
    // is a teacher listed before with another phone (or none); empty when nothing would be lost.
    QString phoneOffer(int row, const QString& typedPhone) const;
    // The phone stored on the row; false when refused (said through writeFailed).
    bool storePhone(int row, const QString& phone);
    // The refusal the add and a typed name cell give a name (a total's word among them), or an
    // empty text when acceptable.
    static QString nameRefusal(const QString& typedName);
    // Rows whose phone equals the phone text, or whose name contains the name text.
    QList<int> search(const QString& name, const QString& phone) const;
    // The first row whose name an earlier row already has (or that has none); -1 when none.
    int firstSurplusDuplicate() const;

    bool sorted() const { return !orderField().isEmpty(); }
    Status setSorted(bool sorted);

    // Names in the order the grid shows them.
    QStringList names() const;

protected:
    // A row is the clerk's by its 教师名.
    QStringList identityFields() const override;
    QString cellRefusal(const QString& field, const QString& text) const override;
    // A name another row holds, plainly or once folded (NameRules::taken), would be a second
    // teacher of one name: refused naming both rows, as the teacher workbook refuses it.
    QString repeatRefusal(int row, const QString& field, const QString& text) const override;
};
