#pragma once

#include "choicetables/choicedivisionstorage.h"
#include "core/appcontext.h"
#include "core/sharedstate.h"
#include "platform/settings.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <gtest/gtest.h>

// A year taken through the choose-three window on a temporary plan: the window's context, every
// question answered from a script, and what the clerk types into the division grid between steps.
class YearWindowFixture : public ::testing::Test, public WindowContext {
protected:
    QVector<ChoiceDivisionRow> division() const
    {
        const Result<QVector<ChoiceDivisionRow>> rows = ChoiceDivisionStorage(t.db).rows();
        EXPECT_TRUE(rows.ok());
        return rows ? *rows : QVector<ChoiceDivisionRow>{};
    }
    // The rows the merges left get "OK" and their offer, and every class a grade and a name.
    void finishByHand()
    {
        ChoiceDivisionEdit edit;
        for (ChoiceDivisionRow r : division()) {
            if (r.isPending()) {
                r.remark = QStringLiteral("OK");
                r.offered = r.composition;
            }
            r.grade = QStringLiteral("高一");
            r.label = r.numberText;
            edit.updates << r;
        }
        ASSERT_TRUE(ChoiceDivisionStorage(t.db, &t.notifier).apply(edit).ok());
    }
    void yes(int n)
    {
        for (int i = 0; i < n; ++i)
            dialogs.answerYes();
    }
};
