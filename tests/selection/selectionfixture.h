/*
 * Prepares a window context whose state starts on the test folder and fills 学生 with a five-student
 * roster across two grades. It also offers a way to store received messages and to read back the
 * choice replies by name.
 */
#pragma once

#include "core/appcontext.h"
#include "core/sharedstate.h"
#include "platform/settings.h"
#include "sms/mailboxstorage.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <QDateTime>
#include <ostream>

// A plan with a small roster: two students share the name 王五.
struct SelectionFixture : WindowContext {
    SelectionFixture()
    {
        using namespace Qt::StringLiterals;
        state.startUp(t.folder());
        // The two 王五 rows differ only in grade and class, so a lookup by name alone finds two
        // students. 赵六's class is stored as the whole name 高二1 rather than a bare number.
        const QList<QStringList> roster{{u"高一"_s, u"1"_s, u"张三"_s, u"13800000001"_s},
                                        {u"高一"_s, u"1"_s, u"李四"_s, u"13800000002"_s},
                                        {u"高一"_s, u"2"_s, u"王五"_s, u"13800000003"_s},
                                        {u"高二"_s, u"1"_s, u"王五"_s, u"13800000004"_s},
                                        {u"高二"_s, u"高二1"_s, u"赵六"_s, u"1380000005"_s}};
        for (const QStringList& s : roster)
            t.exec(u"INSERT INTO 学生 (年级, 行政班号, 姓名, 手机号) VALUES (?, ?, ?, ?)"_s, {s[0], s[1], s[2], s[3]});
    }

    // A received message stored as the platform stores it, at the given day and time of March 2026.
    void receive(const QString& number, const QString& text, int day, const QString& time)
    {
        // time must parse as HH:mm, for example 08:05; any other form gives an invalid QTime. day
        // is the day of the month.
        const QDateTime when(QDate(2026, 3, day), QTime::fromString(time, QStringLiteral("HH:mm")));
        ASSERT_TRUE(MailboxStorage(t.db).addReceived(number, text, when).ok());
    }

    QStringList replies()
    {
        // coalesce turns a null reply or number into an empty field, since NULL joined with ||
        // would blank the whole line.
        return t.column(QStringLiteral("SELECT 姓名 || '|' || coalesce(选课回信, '') || '|' || coalesce(回信号码, '') "
                                       "FROM 选课回信 ORDER BY 姓名"));
    }
};
