/*
 * Sets the Fusion style where it can be created and installs the font fallbacks; stop does
 * nothing.
 */
#include "platform/ui/skin.h"

#include "platform/ui/fontfallbacks.h"

#include <QApplication>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace Skin {

void start()
{
    if (QStyle* style = QStyleFactory::create(u"Fusion"_s))
        QApplication::setStyle(style);
    FontFallbacks::install();
}

void stop()
{
}

} // namespace Skin
