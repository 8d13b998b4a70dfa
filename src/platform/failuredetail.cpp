#include "platform/failuredetail.h"

using namespace Qt::StringLiterals;

namespace {
// A line break and a lead no Chinese message holds; readable where a message is shown whole.
const QString kMark = u"\n数据库信息："_s;
}

namespace FailureDetail {

QString attach(const QString& message, const QString& driverText)
{
    const QString detail = driverText.trimmed();
    return detail.isEmpty() ? message : message + kMark + detail;
}

std::pair<QString, QString> split(const QString& text)
{
    const qsizetype at = text.indexOf(kMark);
    if (at < 0)
        return {text, QString()};
    return {text.left(at), text.mid(at + kMark.size())};
}

} // namespace FailureDetail
