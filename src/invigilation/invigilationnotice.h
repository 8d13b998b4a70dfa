#pragma once

#include "invigilation/invigilationplan.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

class DraftStorage;

// The invigilation notice of one teacher: his name, "老师请监考： " and one item per room cell
// that names him (whole names), over every exam column of every grade, in grade, column and row
// order.
namespace InvigilationNotice {

// Empty when the teacher invigilates nothing.
QString text(const InvigilationPlan& plan, const QString& teacher);

struct Notice {
    QString teacher;
    QString text;
};
// One notice per teacher who invigilates, in the order of the names given.
QVector<Notice> notices(const InvigilationPlan& plan, const QStringList& teachers);

// The teachers whose notices, with the name the send queue puts in front, are longer than one
// message; empty when none is.
QString lengthWarning(const QVector<Notice>& notices);

// Whether the draft table holds invigilation drafts of that title, which a new batch may replace.
Result<bool> titleTaken(const DraftStorage& store, const QString& title);
// Adds one draft of kind "监考" per notice under the title; with replace, the invigilation drafts
// of that title go in the same write, so a failure leaves the title as it was.
Status writeDrafts(DraftStorage& store, const QVector<Notice>& notices, const QString& title, bool replace);

QString reminder();
QString titlePrompt();
QString replaceQuestion(const QString& title);
QString openDraftsQuestion();

} // namespace InvigilationNotice
