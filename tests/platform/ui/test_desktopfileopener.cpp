#include "platform/ui/desktopfileopener.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A launcher the way xdg-open behaves: the file's path arrives as its last argument ($1).
QStringList shell(const QString& script)
{
    return {u"/bin/sh"_s, u"-c"_s, script, u"launcher"_s};
}

} // namespace

TEST(DesktopFileOpener, ALauncherThatCannotShowTheFileEndsInWhereItWasSaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"总课表.xlsx"_s);
    const struct {
        const char* what;
        QStringList launcher;
        bool told;
    } cases[] = {
        {"no program for the file type (xdg-open's 3)", shell(u"exit 3"_s), true},
        {"the launcher crashes", shell(u"kill -SEGV $$"_s), true},
        {"no launcher on the machine", {dir.filePath(u"没有的程序"_s)}, true},
        {"the program was started", shell(u"test -n \"$1\""_s), false},
    };
    for (const auto& c : cases) {
        ScriptedDialogs dialogs;
        DesktopFileOpener opener(dialogs, c.launcher);
        opener.open(path);
        EXPECT_TRUE(QTest::qWaitFor([&] { return opener.watching() == 0; }, 5000)) << c.what;
        if (c.told)
            EXPECT_EQ(dialogs.messages(), QStringList{FileOpener::notOpenedMessage(path)}) << c.what;
        else
            EXPECT_TRUE(dialogs.asked().isEmpty()) << c.what;
    }
}

// A file the program only read (a list the clerk imported) is named when nothing can show it; it
// is never said to have been saved.
TEST(DesktopFileOpener, AFileOnlyReadIsNamedNotSaidToBeSaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ti.xlsx"_s);
    ScriptedDialogs dialogs;
    DesktopFileOpener opener(dialogs, shell(u"exit 3"_s));
    opener.open(path, FileOpener::Origin::Read);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opener.watching() == 0; }, 5000));
    EXPECT_EQ(dialogs.messages(), QStringList{u"本机没有能打开此文件的程序，文件未能自动打开："_s + QDir::toNativeSeparators(path)
                                              + u"\n如需查看，请复制到装有相应程序的电脑上打开。"_s});
}
