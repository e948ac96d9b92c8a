#pragma once

#include <QUrl>

#include <functional>

// Asks the desktop to open a web address (http or https) outside the
// application. Tests install a handler that records the URL instead.
namespace TBXURLOpener {

// True when the desktop (or the installed handler) took the URL; false for
// any other kind of URL.
bool openURL(const QUrl &url);

// Replaces the desktop for every later openURL(); an empty handler restores it.
void setHandler(std::function<bool(const QUrl &)> handler);

} // namespace TBXURLOpener
