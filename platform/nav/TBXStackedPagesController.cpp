#include "TBXStackedPagesController.h"

#include "TBXAppearance.h"
#include "TBXNavAppearance.h"

#include <QPainter>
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
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolled by touch, wheel and by pushing; no bar takes height off pages.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    // The pages take the keyboard, not the unnamed area that scrolls them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_strip = new PageStrip(this);
    markAsContainerContent(m_strip);
    m_scroll->setWidget(m_strip);
    QScroller::grabGesture(m_scroll->viewport(), QScroller::TouchGesture);
    if (rootViewController)
        pushViewController(rootViewController, nullptr, false);
}

TBXStackedPagesController::~TBXStackedPagesController()
{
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
    return m_slide && m_slide->state() == QAbstractAnimation::Running;
}

bool TBXStackedPagesController::pushViewController(TBXScreen *screen,
                                                   TBXScreen *from,
                                                   bool animated)
{
    if (!screen || screen == this)
        return false;
    int index = from ? indexOfPageHolding(from) : m_pages.size() - 1;
    if (index < 0)
        index = m_pages.size() - 1;
    const int existing = m_pages.indexOf(screen);
    if (existing >= 0 && existing <= index)
        return false;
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
        m_slide->setCurrentTime(m_slide->duration());
    }
    removeAbove(index, false, screen);

    const bool forward = appearanceState() == Appeared;
    screen->adoptInto(m_strip);
    connect(screen, &QObject::destroyed, this, [this, screen] {
        if (m_pages.removeOne(screen)) {
            relayout();
            emit pagesChanged();
        }
    });
    m_pages.append(screen);
    if (forward)
        screen->beginAppearanceTransition(true, animated);
    relayout();
    screen->show();
    screen->raise();
    const int newIndex = m_pages.size() - 1;
    scrollToShow(newIndex, animated);
    emit pagesChanged();

    const int duration = TBXNavAppearance::durationFor(animated && newIndex > 0, 300);
    if (duration == 0) {
        if (forward)
            screen->endAppearanceTransition();
        return true;
    }
    const QRect target = frameOfPage(newIndex);
    const QPointer<TBXScreen> page = screen;
    auto *slide = new QVariantAnimation(this);
    m_slide = slide;
    slide->setDuration(duration);
    slide->setStartValue(double(m_scroll->width()));
    slide->setEndValue(0.0);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide, &QVariantAnimation::valueChanged, this, [page, target](const QVariant &v) {
        if (page)
            page->move(target.left() + qRound(v.toReal()), target.top());
    });
    connect(slide, &QVariantAnimation::finished, this, [this, page, forward] {
        if (page) {
            const int i = m_pages.indexOf(page);
            if (i >= 0)
                page->move(frameOfPage(i).topLeft());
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

void TBXStackedPagesController::removeAbove(int index, bool animated, TBXScreen *keep)
{
    if (index >= m_pages.size() - 1)
        return;
    const QList<TBXScreen *> removed = m_pages.mid(index + 1);
    m_pages = m_pages.mid(0, index + 1);
    const bool forward = appearanceState() == Appeared;
    for (TBXScreen *s : removed) {
        if (forward)
            s->beginAppearanceTransition(false, animated);
    }
    for (TBXScreen *s : removed) {
        disconnect(s, nullptr, this, nullptr);
        if (forward)
            s->endAppearanceTransition();
        if (s == keep)
            s->hide();
        else
            s->releaseFromContainer();
    }
    relayout();
    emit pagesChanged();
}

int TBXStackedPagesController::widthForPage(const TBXScreen *page) const
{
    if (page && page->stackedPageSize() == FullPage)
        return qMax(1, m_scroll->width());
    return kHalfPageWidth;
}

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
    m_scroll->horizontalScrollBar()->setValue(offset);
}

void TBXStackedPagesController::setPageBackgroundColor(const QColor &color)
{
    m_background = color;
    for (TBXScreen *page : std::as_const(m_pages)) {
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, color);
        page->setPalette(pal);
    }
}

void TBXStackedPagesController::relayout()
{
    m_scroll->setGeometry(rect());
    // The strip is never narrower than the view, so that a short row of
    // pages does not scroll.
    const int viewportWidth = m_scroll->width();
    m_strip->resize(qMax(contentWidth(), viewportWidth), m_scroll->height());
    for (int i = 0; i < m_pages.size(); ++i) {
        TBXScreen *page = m_pages.at(i);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, m_background);
        page->setPalette(pal);
        QRect f = frameOfPage(i);
        f.setHeight(m_strip->height());
        page->setGeometry(f);
    }
    // A hairline on the left edge of every page but the first, above the
    // pages, so that they read as sheets laid side by side.
    while (m_edges.size() < qMax(0, int(m_pages.size()) - 1)) {
        auto *edge = new QWidget(m_strip);
        edge->setAttribute(Qt::WA_TransparentForMouseEvents);
        edge->setAutoFillBackground(true);
        QPalette pal = edge->palette();
        pal.setColor(QPalette::Window, TBXAppearance::color(TBXAppearance::ColorRole::Separator));
        edge->setPalette(pal);
        m_edges.append(edge);
    }
    for (int i = 0; i < m_edges.size(); ++i) {
        QWidget *edge = m_edges.at(i);
        if (i + 1 < m_pages.size()) {
            edge->setGeometry(frameOfPage(i + 1).left(), 0, 1, m_strip->height());
            edge->show();
            edge->raise();
        } else {
            edge->hide();
        }
    }
    m_strip->update();
}

void TBXStackedPagesController::scrollToShow(int index, bool animated)
{
    Q_UNUSED(animated)
    const QRect f = frameOfPage(index);
    const int viewportWidth = m_scroll->width();
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    bar->setRange(0, qMax(0, m_strip->width() - viewportWidth));
    int value = bar->value();
    if (f.right() + 1 > value + viewportWidth)
        value = f.right() + 1 - viewportWidth;
    if (f.left() < value)
        value = f.left();
    bar->setValue(qBound(0, value, bar->maximum()));
}

void TBXStackedPagesController::resizeEvent(QResizeEvent *event)
{
    TBXScreen::resizeEvent(event);
    relayout();
}
