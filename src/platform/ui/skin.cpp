#include "platform/ui/skin.h"

#include <QApplication>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace Skin {

void start()
{
    if (QStyle* style = QStyleFactory::create(u"Fusion"_s))
        QApplication::setStyle(style);
}

void stop()
{
}

} // namespace Skin
