#include "TBXViewController.h"

#include "TBXInterfaceIdiom.h"
#include "TBXNavigationController.h"
#include "TBXStackedPagesController.h"

namespace TBXViewController {

bool isOnPad()
{
    return TBXInterfaceIdiom::isPad();
}

void pushViewController(TBXScreen *self, TBXScreen *screen, bool animated)
{
    pushViewController(self, screen, animated, false);
}

void pushViewController(TBXScreen *self, TBXScreen *screen, bool animated, bool wrap)
{
    Q_UNUSED(animated) // pushes are always animated
    if (!self || !screen)
        return;
    if (isOnPad()) {
        TBXStackedPagesController *pages = self->stackedPagesController();
        if (!pages) {
            if (TBXScreen *parent = self->parentViewController())
                pages = parent->stackedPagesController();
        }
        if (pages) {
            TBXScreen *page = screen;
            // A wrapper made for a push that is then ignored would take a
            // reused screen down with it.
            if (wrap && !pages->isPushing())
                page = new TBXNavigationController(screen);
            pages->pushViewController(page, self, true);
            return;
        }
    }
    if (TBXNavigationController *navigation = self->navigationController()) {
        navigation->pushViewController(screen, true);
        return;
    }
    // Nowhere to show it: do not leak it.
    screen->deleteLater();
}

TBXScreen::PageSize stackedPageSize(const TBXScreen *screen)
{
    return screen ? screen->stackedPageSize() : TBXScreen::HalfPage;
}

QString nibNameForDevice(const QString &name)
{
    if (name.isEmpty())
        return {};
    return name + (isOnPad() ? QStringLiteral("_iPad") : QStringLiteral("_iPhone"));
}

} // namespace TBXViewController
