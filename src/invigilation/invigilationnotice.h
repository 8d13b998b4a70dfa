#pragma once

#include "invigilation/invigilationplan.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

class DraftStore;

// The invigilation notice of one teacher: his name, "老师请监考： " and one item per room cell
// that names him (whole names), over every exam column of every grade, in grade, column and row
// order.
namespace InvigilationNotice {

// A message of more characters than this goes out as several messages, or not at all.
constexpr int SmsLengthLimit = 70;

// Empty when the teacher invigilates nothing.
QString text(const InvigilationPlan& plan, const QString& teacher);

struct Notice {
    QString teacher;
    QString text;
};
// One notice per teacher who invigilates, in the order of the names given.
QVector<Notice> notices(const InvigilationPlan& plan, const QStringList& teachers);

// The teachers whose notices are longer than one message; empty when none is.
QString lengthWarning(const QVector<Notice>& notices);

// Adds one draft of kind "监考" per notice under the title; the rows given (an earlier batch of
// that title) go only once the new ones are in, so a failure never leaves the title empty.
Status writeDrafts(DraftStore& store, const QVector<Notice>& notices, const QString& title,
                   const QList<qint64>& replacedRows);

QString reminder();
QString titlePrompt();
QString replaceQuestion(const QString& title);
QString openDraftsQuestion();

} // namespace InvigilationNotice
