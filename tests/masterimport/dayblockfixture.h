#pragma once

#include "importfixture.h"
#include "masterimport/dayblocktextimport.h"

#include <functional>

// Day-block texts built from a lesson per class, day and period, and the import run on them.
struct DayBlockFixture : ImportFixture {
    // The text of class k (from 0) on day d and period p (from 1); empty for a free period.
    using LessonOf = std::function<QString(int k, int d, int p)>;

    // Title, per day a header and one row per class, a blank line between blocks, "[结束]".
    static QStringList file(const QStringList& classes, int days, int periods, const LessonOf& lesson)
    {
        static const QStringList dayNames{QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                                          QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六"),
                                          QStringLiteral("星期日"), QStringLiteral("星期八")};
        QStringList lines{QStringLiteral("某校总课表")};
        for (int d = 1; d <= days; ++d) {
            if (d > 1)
                lines << QString();
            QStringList header{QStringLiteral("班级")};
            for (int p = 1; p <= periods; ++p)
                header << dayNames.value(d - 1) + QStringLiteral("第") + QString::number(p) + QStringLiteral("节");
            lines << header.join(u'\t');
            for (int k = 0; k < classes.size(); ++k) {
                QStringList row{classes[k]};
                for (int p = 1; p <= periods; ++p)
                    row << lesson(k, d, p);
                lines << row.join(u'\t');
            }
        }
        lines << QStringLiteral("[结束]");
        return lines;
    }

    // Yes to the periods, the classes and the days, then the morning periods.
    void answerWeek(const QString& morning = QStringLiteral("2"))
    {
        dialogs.answerYes();
        dialogs.answerYes();
        dialogs.answerYes();
        dialogs.answerInput(morning);
    }

    Result<QString> import(const QStringList& lines)
    {
        return DayBlockTextImport(t.db, state, &notifier).run(lines, questions);
    }
};
