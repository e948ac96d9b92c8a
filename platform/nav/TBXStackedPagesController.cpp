/*
 * Keeps a row of screens on one wide strip inside a scroll area and fits each to the part of it
 * that shows. m_pages is the order of the row: pushes append to it, and every closing path
 * shortens it through removeAbove. Each such change runs relayout, which sizes the strip, and then
 * layoutPagesInView, which places, narrows or hides the pages and sets the bars, edge lines and
 * swipe edge. Scrolling also ends in layoutPagesInView. Scroll to a page only after relayout,
 * because the scroll range comes from the strip's width.
 */
#include "TBXStackedPagesController.h"

#include "TBXAppearance.h"
#include "TBXBarButton.h"
#include "TBXBarButtonItem.h"
#include "TBXNavAppearance.h"
#include "TBXNavigationBar.h"
#include "TBXNavigationController.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QVariantAnimation>

namespace {
// The ground under the pages, seen right of the last page.
class PageStrip : public QWidget
{
public:
    explicit PageStrip(TBXStackedPagesController *owner)
        : m_owner(owner)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), TBXNavAppearance::groupedBackgroundColor());
    }

private:
    TBXStackedPagesController *m_owner;
};
} // namespace

TBXStackedPagesController::TBXStackedPagesController(TBXScreen *rootViewController, QWidget *parent)
    : TBXScreen(parent)
{
    m_scroll = new QScrollArea(this);
    // With no frame and no scroll bars, the width of m_scroll is also the width of its viewport.
    // The page arithmetic below uses the two as one.
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolled by touch, wheel and by pushing; no bar takes height off pages.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // relayout alone sizes the strip; a resizable widget would be fitted to the viewport by the
    // scroll area instead.
    m_scroll->setWidgetResizable(false);
    // The pages take the keyboard, not the unnamed area that scrolls them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_strip = new PageStrip(this);
    markAsContainerContent(m_strip);
    m_scroll->setWidget(m_strip);
    QScroller::grabGesture(m_scroll->viewport(), QScroller::TouchGesture);
    // Dragged by touch: the pages that come into view are laid out again.
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        layoutPagesInView();
    });
    m_backBar = new TBXNavigationBar(m_strip);
    m_backBar->setObjectName(QStringLiteral("stackedPagesBackBar"));
    m_backBar->hide();
    connect(m_backBar, &TBXNavigationBar::backRequested, this, [this] { goBack(true); });
    m_titleBar = new TBXNavigationBar(m_strip);
    m_titleBar->setObjectName(QStringLiteral("stackedPagesTitleBar"));
    m_titleBar->hide();
    // A child of the controller, not of the strip, so it stays at the left edge while the pages
    // scroll beneath it.
    m_backSwipeEdge = new QWidget(this);
    m_backSwipeEdge->setObjectName(QStringLiteral("stackedPagesBackSwipeEdge"));
    m_backSwipeEdge->setFocusPolicy(Qt::NoFocus);
    m_backSwipeEdge->installEventFilter(this);
    m_backSwipeEdge->hide();
    // This stays last: a push lays out the pages, and the layout uses both bars and the swipe
    // edge, checking only m_backBar for null.
    if (rootViewController)
        pushViewController(rootViewController, nullptr, false);
}

TBXStackedPagesController::~TBXStackedPagesController()
{
    // Pages still in the strip are deleted by the base class destructor, when m_pages and
    // m_openers are already gone. Without this their destroyed handlers would use those members.
    for (TBXScreen *s : std::as_const(m_pages))
        disconnect(s, nullptr, this, nullptr);
}

int TBXStackedPagesController::indexOfPageHolding(const QWidget *screen) const
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i) == screen || (screen && m_pages.at(i)->isAncestorOf(screen)))
            return i;
    }
    return -1;
}

bool TBXStackedPagesController::isPushing() const
{
    // The slide deletes itself when it stops, which clears the guarded pointer, so null also means
    // that nothing slides.
    return m_slide && m_slide->state() == QAbstractAnimation::Running;
}

bool TBXStackedPagesController::pushViewController(TBXScreen *screen,
                                                   TBXScreen *from,
                                                   bool animated)
{
    if (!screen || screen == this)
        return false;
    // A screen that no page holds counts like a null one: the new page goes after the last. In an
    // empty stack index stays -1 and nothing is removed.
    int index = from ? indexOfPageHolding(from) : m_pages.size() - 1;
    if (index < 0)
        index = m_pages.size() - 1;
    // With pages A, B, C, D: pushing A from B is refused (0 <= 1); pushing B from A only drops C
    // and D; pushing D from A drops B and C and leaves A, D.
    const int existing = m_pages.indexOf(screen);
    if (existing >= 0 && existing <= index)
        return false;
    // The result is true only if pages beyond it went; the page is scrolled into view either way.
    if (existing == index + 1) {
        // Already in that place: only the pages beyond it go.
        const bool changed = existing < m_pages.size() - 1;
        removeAbove(existing, animated);
        scrollToShow(existing, animated);
        return changed;
    }
    if (isPushing()) {
        // A second tap while a page slides in is ignored; a page that the
        // program puts in place without animation (a placeholder after a
        // deletion) waits for nobody: the slide ends at once.
        if (animated) {
            if (!screen->parent())
                screen->deleteLater();
            return false;
        }
        // Jumping to the end emits finished at once, so the sliding page gets its final place and
        // its closing appearance call before the row changes.
        m_slide->setCurrentTime(m_slide->duration());
    }
    // Read before any page is removed, since hiding or releasing a page can move the focus. It is
    // kept as the opener only when its page stays, that is when focusPage <= index.
    QWidget *focus = window() ? window()->focusWidget() : nullptr;
    const int focusPage = focus ? indexOfPageHolding(focus) : -1;
    removeAbove(index, false, screen);
    if (focusPage >= 0 && focusPage <= index)
        m_openers.insert(screen, focus);
    else
        m_openers.remove(screen);

    // Pages get appearance calls from here only while this controller has itself appeared. The
    // answer is kept, so that the closing call after the slide matches the opening one.
    const bool forward = appearanceState() == Appeared;
    screen->adoptInto(m_strip);
    // By now the screen is partly destroyed, so it serves only as a pointer value to look up. It
    // must leave m_pages before relayout, which calls into every page in the list.
    connect(screen, &QObject::destroyed, this, [this, screen] {
        m_openers.remove(screen);
        if (m_pages.removeOne(screen)) {
            relayout();
            emit pagesChanged();
        }
    });
    // A page that is a stack of its own shows the way back in its own bar.
    if (auto *stack = qobject_cast<TBXNavigationController *>(screen)) {
        connect(
            stack, &TBXNavigationController::outerBackRequested, this, [this] { goBack(true); });
    }
    m_pages.append(screen);
    if (forward)
        screen->beginAppearanceTransition(true, animated);
    // The strip has to be widened by the new page first, or scrollToShow would find no range to
    // scroll to it.
    relayout();
    screen->show();
    screen->raise();
    const int newIndex = m_pages.size() - 1;
    scrollToShow(newIndex, animated);
    // The page that had the focus went out of view: the new page takes it.
    if (focusPage >= 0 && focusPage < m_pages.size() && m_pages.at(focusPage)->isHidden())
        focusAfterBack(nullptr);
    emit pagesChanged();

    // The first page never slides in: there is nothing beside it to slide over.
    const int duration = TBXNavAppearance::durationFor(animated && newIndex > 0, 300);
    if (duration == 0) {
        if (forward)
            screen->endAppearanceTransition();
        return true;
    }
    // Where the page was laid out, in the part of the view that shows.
    const QRect target = screen->geometry();
    // Guarded because the page may be deleted while it slides.
    const QPointer<TBXScreen> page = screen;
    auto *slide = new QVariantAnimation(this);
    m_slide = slide;
    slide->setDuration(duration);
    // The value is the distance still to go. In a view 1000 wide, a second half page starts at 472
    // + 1000 = 1472 and ends at 472.
    slide->setStartValue(double(m_scroll->width()));
    slide->setEndValue(0.0);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide, &QVariantAnimation::valueChanged, this, [page, target](const QVariant &v) {
        if (page)
            page->move(target.left() + qRound(v.toReal()), target.top());
    });
    connect(slide, &QVariantAnimation::finished, this, [this, page, forward] {
        if (page) {
            // The target was taken when the slide began; a fresh layout corrects it if the view
            // was scrolled or resized meanwhile. A page removed in that time is no longer placed.
            if (m_pages.contains(page))
                layoutPagesInView();
            if (forward)
                page->endAppearanceTransition();
        }
    });
    page->move(target.left() + m_scroll->width(), target.top());
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

TBXScreen *TBXStackedPagesController::popViewController(bool animated)
{
    // The limit is one page, not minimumDepth(): code may close the detail page beside a half-page
    // list, which goBack keeps.
    if (m_pages.size() < 2)
        return nullptr;
    TBXScreen *last = m_pages.last();
    removeAbove(m_pages.size() - 2, animated);
    return last;
}

void TBXStackedPagesController::popToViewController(TBXScreen *page, bool animated)
{
    const int index = m_pages.indexOf(page);
    if (index >= 0)
        removeAbove(index, animated);
}

// The pages go at once; animated is only passed on to their appearance calls. An index at or past
// the last page changes nothing and emits nothing.
void TBXStackedPagesController::removeAbove(int index, bool animated, TBXScreen *keep)
{
    if (index >= m_pages.size() - 1)
        return;
    const QList<TBXScreen *> removed = m_pages.mid(index + 1);
    // Shortened before the pages are told, so that whoever asks for the stack during those calls
    // sees the new row.
    m_pages = m_pages.mid(0, index + 1);
    const bool forward = appearanceState() == Appeared;
    for (TBXScreen *s : removed) {
        if (forward)
            s->beginAppearanceTransition(false, animated);
    }
    for (TBXScreen *s : removed) {
        // Comes before the release, so that the end of a removed page no longer triggers a layout
        // or pagesChanged from its destroyed handler.
        disconnect(s, nullptr, this, nullptr);
        if (s != keep)
            m_openers.remove(s);
        if (forward)
            s->endAppearanceTransition();
        // The kept page stays in the strip, hidden, until pushViewController adopts and shows it
        // again.
        if (s == keep)
            s->hide();
        else
            s->releaseFromContainer();
    }
    relayout();
    emit pagesChanged();
}

int TBXStackedPagesController::minimumDepth() const
{
    const TBXScreen *root = rootViewController();
    // With a half page first, three pages can go back (3 > 2) but two cannot. With a full page
    // first, two can (2 > 1).
    return root && root->stackedPageSize() == HalfPage && m_pages.size() >= 2 ? 2 : 1;
}

bool TBXStackedPagesController::canGoBack() const
{
    return m_pages.size() > minimumDepth();
}

bool TBXStackedPagesController::goBack(bool animated)
{
    if (!canGoBack())
        return false;
    if (isPushing())
        m_slide->setCurrentTime(m_slide->duration());
    // Taken before removeAbove, which forgets the openers of the pages it removes.
    const QPointer<QWidget> opener = m_openers.value(m_pages.last());
    removeAbove(int(m_pages.size()) - 2, animated);
    scrollToShow(int(m_pages.size()) - 1, animated);
    focusAfterBack(opener);
    return true;
}

void TBXStackedPagesController::popToRootPage(bool animated)
{
    // Index of the last page that stays. With a half page first and four pages it is 1: pages 2
    // and 3 go, and the focus returns to what opened page 2.
    const int keep = minimumDepth() - 1;
    if (keep + 1 >= m_pages.size()) {
        scrollToShow(int(m_pages.size()) - 1, animated);
        return;
    }
    if (isPushing())
        m_slide->setCurrentTime(m_slide->duration());
    const QPointer<QWidget> opener = m_openers.value(m_pages.value(keep + 1));
    removeAbove(keep, animated);
    // scrollToShow moves no further than it must, so starting from 0 leaves the first page in view
    // wherever the last one fits beside it.
    setHorizontalOffset(0);
    scrollToShow(int(m_pages.size()) - 1, animated);
    focusAfterBack(opener);
}

void TBXStackedPagesController::focusAfterBack(const QPointer<QWidget> &opener)
{
    // An opener that was deleted, hidden or moved out of this controller is passed over; the first
    // usable field of the top page takes the focus instead.
    if (opener && opener->isVisible() && isAncestorOf(opener)) {
        opener->setFocus(Qt::OtherFocusReason);
        return;
    }
    TBXScreen *top = topViewController();
    if (!top || !top->isVisible())
        return;
    // The focus chain is a ring through the whole window, so widgets outside the page are skipped
    // and the walk ends on returning to the page. Widgets with a proxy are skipped because they
    // would hand the focus on.
    for (QWidget *w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain()) {
        if (top->isAncestorOf(w) && w->isVisible() && w->isEnabled() && !w->focusProxy()
            && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TBXStackedPagesController::setShowsRootTitle(bool shows)
{
    m_showsRootTitle = shows;
    if (TBXScreen *root = rootViewController()) {
        // The bar follows the title (a list named after what it shows).
        disconnect(root, &TBXScreen::titleChanged, this, nullptr);
        if (shows)
            connect(root, &TBXScreen::titleChanged, this, [this] { layoutPagesInView(); });
    }
    layoutPagesInView();
}

void TBXStackedPagesController::setReadablePageWidth(int width)
{
    // A negative width becomes 0, which means no limit.
    m_readableWidth = qMax(0, width);
    layoutPagesInView();
}

void TBXStackedPagesController::setBackTitleFallback(const QString &title)
{
    m_backTitleFallback = title;
    layoutPagesInView();
}

QRect TBXStackedPagesController::viewRectInStrip() const
{
    return QRect(horizontalOffset(), 0, m_scroll->width(), m_strip->height());
}

// Three half pages are 1416 wide; scrolled to the end of a 1024 view the offset is 392, so page 0
// shows 80 and is passed over, and page 1 is the leftmost. The last page counts with any width
// showing. An empty stack gives -1.
int TBXStackedPagesController::leftmostVisiblePageIndex() const
{
    const QRect view = viewRectInStrip();
    for (int i = 0; i < m_pages.size(); ++i) {
        const int shown = frameOfPage(i).intersected(view).width();
        if (shown >= kMinimumVisiblePageWidth || (i == m_pages.size() - 1 && shown > 0))
            return i;
    }
    return int(m_pages.size()) - 1;
}

QRect TBXStackedPagesController::visibleFrameOfPage(int index) const
{
    const TBXScreen *page = m_pages.value(index);
    if (!page || page->isHidden())
        return {};
    const QRect shown = page->geometry().intersected(viewRectInStrip());
    return QRect(m_strip->mapTo(this, shown.topLeft()), shown.size());
}

int TBXStackedPagesController::widthForPage(const TBXScreen *page) const
{
    if (page && page->stackedPageSize() == FullPage)
        return qMax(1, m_scroll->width());
    return kHalfPageWidth;
}

// The full place of the page in the row, before any cutting to the view; the widget's own geometry
// may be smaller. An index past the end gives the place right of the last page.
QRect TBXStackedPagesController::frameOfPage(int index) const
{
    int x = 0;
    for (int i = 0; i < index && i < m_pages.size(); ++i)
        x += widthForPage(m_pages.at(i));
    const int h = m_scroll->height();
    return QRect(x, 0, widthForPage(m_pages.value(index)), h);
}

int TBXStackedPagesController::contentWidth() const
{
    int w = 0;
    for (TBXScreen *page : m_pages)
        w += widthForPage(page);
    return w;
}

int TBXStackedPagesController::horizontalOffset() const
{
    return m_scroll->horizontalScrollBar()->value();
}

void TBXStackedPagesController::setHorizontalOffset(int offset)
{
    // The bar limits the value to its range, and a layout follows only if the value really
    // changes.
    m_scroll->horizontalScrollBar()->setValue(offset);
}

QColor TBXStackedPagesController::pageBackgroundColor() const
{
    return m_background.isValid() ? m_background
                                  : TBXAppearance::color(TBXAppearance::ColorRole::PlainBackground);
}

void TBXStackedPagesController::setPageBackgroundColor(const QColor &color)
{
    m_background = color;
    for (TBXScreen *page : std::as_const(m_pages))
        applyPageBackground(page);
}

void TBXStackedPagesController::applyPageBackground(TBXScreen *page) const
{
    // An invalid colour puts the pages back on the background role.
    if (!m_background.isValid()) {
        TBXAppearance::setPaletteRole(
            page, QPalette::Window, TBXAppearance::ColorRole::PlainBackground);
        return;
    }
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, m_background);
    page->setPalette(pal);
}

void TBXStackedPagesController::relayout()
{
    // Comes first: the strip's size and the width of full pages are both read from the scroll
    // area.
    m_scroll->setGeometry(rect());
    // The strip is never narrower than the view, so that a short row of
    // pages does not scroll.
    const int viewportWidth = m_scroll->width();
    m_strip->resize(qMax(contentWidth(), viewportWidth), m_scroll->height());
    for (TBXScreen *page : std::as_const(m_pages))
        applyPageBackground(page);
    layoutPagesInView();
}

void TBXStackedPagesController::layoutPagesInView()
{
    // Moving, showing or retitling pages can lead back here; the inner call returns and the
    // running pass finishes the work.
    if (m_layingOut || !m_backBar)
        return;
    const QScopedValueRollback<bool> guard(m_layingOut, true);
    const QRect view = viewRectInStrip();
    const int leftmost = leftmostVisiblePageIndex();
    // Requires a page to the left, so the m_pages.at(i - 1) below is within range.
    const bool showBack = leftmost > 0 && canGoBack();
    bool backInPage = false;
    for (int i = 0; i < m_pages.size(); ++i) {
        TBXScreen *page = m_pages.at(i);
        auto *stack = qobject_cast<TBXNavigationController *>(page);
        // A stack that no longer carries the way back loses its back title, or two back buttons
        // could show at once.
        if (stack && !(i == leftmost && showBack))
            stack->setOuterBackTitle(QString());
        QRect frame = frameOfPage(i);
        frame.setHeight(m_strip->height());
        QRect shown = frame.intersected(view);
        // A page left of the leftmost one is hidden even if a sliver of it is in view.
        if (i < leftmost || shown.isEmpty()) {
            // Out of view: neither touch nor the keyboard reaches it.
            page->setGeometry(frame);
            page->hide();
            continue;
        }
        if (i == leftmost && showBack) {
            // A wrapped page is named after the screen it holds.
            const TBXScreen *previous = m_pages.at(i - 1);
            QString backTitle = previous->title();
            if (backTitle.isEmpty() && !previous->childViewControllers().isEmpty())
                backTitle = previous->childViewControllers().constLast()->title();
            if (backTitle.isEmpty())
                backTitle = m_backTitleFallback;
            if (stack && !stack->isNavigationBarHidden()) {
                // Its own bar carries the back button: no second bar.
                stack->setOuterBackTitle(backTitle);
                backInPage = true;
                page->setGeometry(shown);
                page->show();
                continue;
            }
            // Layout runs on each scroll step, so the bar's content is replaced only when its
            // title or back text differs.
            if (m_backBar->titleText() != page->title() || !m_backBar->backButton()
                || m_backBar->backButton()->accessibleName() != backTitle) {
                m_backBar->setContent(nullptr, page->title(), backTitle);
            }
            m_backBar->setGeometry(shown.left(), 0, shown.width(), TBXNavigationBar::kHeight);
            // setTop keeps the bottom edge, so the page gets shorter by the bar's height instead
            // of sliding down out of view.
            shown.setTop(TBXNavigationBar::kHeight);
        } else if (i == 0 && m_showsRootTitle) {
            if (m_titleBar->titleText() != page->title())
                m_titleBar->setContent(nullptr, page->title(), QString());
            m_titleBar->setGeometry(shown.left(), 0, shown.width(), TBXNavigationBar::kHeight);
            shown.setTop(TBXNavigationBar::kHeight);
        }
        if (m_readableWidth > 0 && shown.width() > m_readableWidth
            && !page->fillsWideStackedPage()) {
            // Moved before it is narrowed, since the shift needs the old width: 1000 shown with a
            // limit of 600 moves right by 200. A bar above keeps the whole width.
            shown.moveLeft(shown.left() + (shown.width() - m_readableWidth) / 2);
            shown.setWidth(m_readableWidth);
        }
        page->setGeometry(shown);
        page->show();
    }
    m_backBar->setVisible(showBack && !backInPage);
    const bool showTitle = m_showsRootTitle && leftmost == 0 && !m_pages.isEmpty();
    m_titleBar->setVisible(showTitle);
    if (showTitle)
        m_titleBar->raise();
    if (showBack && !backInPage)
        m_backBar->raise();
    // A hairline on the left edge of every page but the first, above the
    // pages, so that they read as sheets laid side by side.
    while (m_edges.size() < qMax(0, int(m_pages.size()) - 1)) {
        auto *edge = new QWidget(m_strip);
        edge->setAttribute(Qt::WA_TransparentForMouseEvents);
        edge->setAutoFillBackground(true);
        TBXAppearance::setPaletteRole(edge, QPalette::Window, TBXAppearance::ColorRole::Separator);
        m_edges.append(edge);
    }
    for (int i = 0; i < m_edges.size(); ++i) {
        QWidget *edge = m_edges.at(i);
        TBXScreen *page = m_pages.value(i + 1);
        if (page && !page->isHidden() && i + 1 > leftmost) {
            // A page cut by the left side of the view has its line at the view's edge, where it
            // can be seen.
            const int left = qMax(frameOfPage(i + 1).left(), view.left());
            edge->setGeometry(left, 0, 1, m_strip->height());
            edge->show();
            edge->raise();
        } else {
            edge->hide();
        }
    }
    m_backSwipeEdge->setGeometry(0, 0, kBackSwipeEdgeWidth, height());
    // Shown only when there is a way back; otherwise it would take presses meant for the leftmost
    // part of the page.
    m_backSwipeEdge->setVisible(canGoBack());
    if (canGoBack())
        m_backSwipeEdge->raise();
    m_strip->update();
}

void TBXStackedPagesController::scrollToShow(int index, bool animated)
{
    Q_UNUSED(animated)
    const QRect f = frameOfPage(index);
    const int viewportWidth = m_scroll->width();
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    // Set here from the strip's present width, so the new page can be reached even if the scroll
    // area has not updated its bar yet.
    bar->setRange(0, qMax(0, m_strip->width() - viewportWidth));
    int value = bar->value();
    if (f.right() + 1 > value + viewportWidth)
        value = f.right() + 1 - viewportWidth;
    // Checked second, so the left edge wins when a page is wider than the view. In a view 400
    // wide, page 1 (472 to 944) first asks for 544 and then settles at 472.
    if (f.left() < value)
        value = f.left();
    bar->setValue(qBound(0, value, bar->maximum()));
    // The bar reports nothing when its value stays the same, so the layout is asked for directly.
    layoutPagesInView();
}

void TBXStackedPagesController::resizeEvent(QResizeEvent *event)
{
    TBXScreen::resizeEvent(event);
    relayout();
}

void TBXStackedPagesController::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the top page, as the back button does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && goBack(true)) {
        event->accept();
        return;
    }
    TBXScreen::keyPressEvent(event);
}

bool TBXStackedPagesController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_backSwipeEdge)
        return TBXScreen::eventFilter(watched, event);
    // A swipe to the right that starts at the left edge goes back one page.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_swipeStartX = int(static_cast<QMouseEvent *>(event)->globalPosition().x());
        // Taking the press keeps the mouse with this strip, so moves are still received far beyond
        // its own width.
        return true;
    case QEvent::MouseMove:
        // Measured in global coordinates: a press at 5 goes back once the pointer reaches 65.
        if (m_swipeStartX >= 0
            && static_cast<QMouseEvent *>(event)->globalPosition().x() - m_swipeStartX
                   >= kBackSwipeDistance) {
            // Cleared before going back, so that one swipe closes one page however far it
            // continues.
            m_swipeStartX = -1;
            goBack(true);
        }
        return true;
    case QEvent::MouseButtonRelease:
        m_swipeStartX = -1;
        return true;
    default:
        return TBXScreen::eventFilter(watched, event);
    }
}
