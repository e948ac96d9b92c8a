#pragma once

#include "TBXScreen.h"

#include <QPointer>

class QScrollArea;
class QVariantAnimation;

// The tablet's navigation within a tab: pages side by side from the left.
// A page pushed from page i appears directly right of it, and the pages that
// were right of i go. Half pages are 472 points wide, full pages take the
// visible width; when the pages are wider than the view they scroll
// horizontally, and a new page is scrolled into view.
class TBXStackedPagesController : public TBXScreen
{
    Q_OBJECT
public:
    static constexpr int kHalfPageWidth = 472;

    explicit TBXStackedPagesController(TBXScreen *rootViewController = nullptr,
                                       QWidget *parent = nullptr);
    ~TBXStackedPagesController() override;

    QList<TBXScreen *> viewControllers() const { return m_pages; }
    QList<TBXScreen *> childViewControllers() const override { return m_pages; }
    TBXScreen *rootViewController() const { return m_pages.value(0); }
    TBXScreen *topViewController() const { return m_pages.isEmpty() ? nullptr : m_pages.last(); }

    // Shows the page directly right of the page that holds `from` (itself or
    // a screen inside it); null `from` puts it after the last page. A screen
    // that is already a page further right moves there: it is not deleted
    // with the pages it leaves. False when the push is ignored: the screen is
    // already at or left of that place, or it is animated while the previous
    // push is still sliding in (an ignored screen without a parent is
    // deleted later; a push without animation ends that slide instead). A
    // screen that is the page right of `from` already stays, and the pages
    // beyond it go.
    bool pushViewController(TBXScreen *screen, TBXScreen *from, bool animated);
    bool isPushing() const;
    TBXScreen *popViewController(bool animated);
    // Removes every page right of the given one.
    void popToViewController(TBXScreen *page, bool animated);
    // Index of the page that is or holds the screen; -1 when none.
    int indexOfPageHolding(const QWidget *screen) const;

    int widthForPage(const TBXScreen *page) const;
    QRect frameOfPage(int index) const;
    int contentWidth() const;
    int horizontalOffset() const;
    void setHorizontalOffset(int offset);

    QColor pageBackgroundColor() const { return m_background; }
    void setPageBackgroundColor(const QColor &color);

signals:
    void pagesChanged();

protected:
    QList<TBXScreen *> visibleChildViewControllers() const override { return m_pages; }
    void resizeEvent(QResizeEvent *event) override;

private:
    // Removes the pages right of index; `keep` stays alive (it moves).
    void removeAbove(int index, bool animated, TBXScreen *keep = nullptr);
    void relayout();
    void scrollToShow(int index, bool animated);

    QScrollArea *m_scroll = nullptr;
    QWidget *m_strip = nullptr;
    QList<TBXScreen *> m_pages;
    QList<QWidget *> m_edges;
    QColor m_background = Qt::white;
    QPointer<QVariantAnimation> m_slide;
};
