#include "widgets/namedaction.h"

#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Counter : public QObject {
public:
    void count() { ++counted; }
    int counted = 0;
};

} // namespace

// An entry is found by its name in the menu or bar it was added to, in the order added, and
// choosing it runs its own slot only.
TEST(NamedAction, EntriesAreFoundByNameAndRunTheirOwnSlot)
{
    QMenuBar bar;
    QMenu* menu = bar.addMenu(u"排课"_s);
    Counter counter;
    int lambdaRuns = 0;
    QAction* save = addNamedAction(&bar, u"保存"_s, u"mnuSave"_s, &counter, &Counter::count);
    QAction* spacer = addNamedAction(&bar, QString(), u"mnubq"_s);
    QAction* clear = addNamedAction(menu, u"清除"_s, u"mnuDel"_s, [&] { ++lambdaRuns; });

    EXPECT_EQ(bar.findChild<QAction*>(u"mnuSave"_s), save);
    EXPECT_EQ(menu->findChild<QAction*>(u"mnuDel"_s), clear);
    EXPECT_EQ(bar.actions().mid(1), (QList<QAction*>{save, spacer}));
    EXPECT_EQ(menu->actions(), QList<QAction*>{clear});
    EXPECT_EQ(save->text(), u"保存"_s);

    clear->trigger();
    EXPECT_EQ(lambdaRuns, 1);
    EXPECT_EQ(counter.counted, 0);
    save->trigger();
    spacer->trigger();
    EXPECT_EQ(counter.counted, 1);
    EXPECT_EQ(lambdaRuns, 1);
}
