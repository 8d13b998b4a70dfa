/*
 * Maps the Windows font names the program asks for onto the listed CJK faces that are installed,
 * through Qt's font substitution table, once per process.
 */
#include "platform/ui/fontfallbacks.h"

#include <QFont>
#include <QFontDatabase>

using namespace Qt::StringLiterals;

namespace FontFallbacks {

QStringList faces()
{
    return {u"Noto Serif CJK SC"_s, u"Source Han Serif SC"_s, u"AR PL UMing CN"_s, u"AR PL SungtiL GB"_s,
            u"WenQuanYi Zen Hei"_s, u"Noto Sans CJK SC"_s, u"WenQuanYi Micro Hei"_s, u"Droid Sans Fallback"_s};
}

QStringList windowsNames()
{
    return {u"仿宋_GB2312"_s, u"仿宋"_s, u"宋体"_s, u"楷体_GB2312"_s, u"黑体"_s};
}

void install()
{
    // A function-local static runs the lambda only once, so later calls repeat neither the family
    // scan nor the substitutions.
    static const bool installed = [] {
        const QStringList families = QFontDatabase::families();
        QStringList present;
        for (const QString& face : faces())
            if (families.contains(face))
                present << face;
        // An installed Windows name keeps its own face; each other name gets every present face as
        // a substitute, in the list's order of preference.
        for (const QString& name : windowsNames())
            if (!families.contains(name))
                QFont::insertSubstitutions(name, present);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace FontFallbacks
