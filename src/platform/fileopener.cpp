#include "platform/fileopener.h"

#include <QDir>

using namespace Qt::StringLiterals;

QString FileOpener::notOpenedMessage(const QString& path, Origin origin)
{
    // A file the program only read was saved by nobody here: it is named, not said to be saved.
    if (origin == Origin::Read)
        return u"本机没有能打开此文件的程序，文件未能自动打开："_s + QDir::toNativeSeparators(path)
            + u"\n如需查看，请复制到装有相应程序的电脑上打开。"_s;
    return u"本机没有能打开此文件的程序，文件未能自动打开。文件已保存在："_s + QDir::toNativeSeparators(path)
        + u"\n请到该位置找到它，或复制到装有相应程序的电脑上打开。"_s;
}

QString FileOpener::savedTextMessage(const QString& path)
{
    return u"文本已保存在："_s + QDir::toNativeSeparators(path) + u"\n并已复制到系统剪贴板，可粘贴使用。"_s;
}
