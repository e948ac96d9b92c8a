#pragma once

#include "TBXScreen.h"

#include <QString>

// Operations every screen has: the device kind and pushing the next screen in
// the way the device kind wants (a navigation push on phones, a page to the
// right on tablets).
namespace TBXViewController {

bool isOnPad();

// The same as the four-argument form with wrap false.
void pushViewController(TBXScreen *self, TBXScreen *screen, bool animated);
// Always animated, whatever `animated` says. On a tablet the screen becomes
// the page directly right of self's page (pages beyond go); with wrap it
// gets a navigation stack of its own first.
void pushViewController(TBXScreen *self, TBXScreen *screen, bool animated, bool wrap);

// Page width class on the tablet's stacked pages (half unless a screen says
// otherwise).
TBXScreen::PageSize stackedPageSize(const TBXScreen *screen);

// The layout resource name for this device kind: name + "_iPad" or
// "_iPhone"; empty for an empty name.
QString nibNameForDevice(const QString &name);

} // namespace TBXViewController
