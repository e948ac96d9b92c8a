#include "TBXURLOpener.h"

#include <QDesktopServices>

namespace {
std::function<bool(const QUrl &)> &handler()
{
    static std::function<bool(const QUrl &)> instance;
    return instance;
}
} // namespace

bool TBXURLOpener::openURL(const QUrl &url)
{
    // Only web addresses: a file path or another scheme from a server reply
    // must not start a program on the desktop.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

void TBXURLOpener::setHandler(std::function<bool(const QUrl &)> h)
{
    handler() = std::move(h);
}
