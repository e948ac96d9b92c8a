#pragma once

#include "TBXScreen.h"

#include <QHash>
#include <QPointer>

class QScrollArea;
class QVariantAnimation;
class TBXNavigationBar;

// The tablet's navigation within a tab: pages side by side from the left.
// A page pushed from page i appears directly right of it, and the pages that
// were right of i go. Half pages are 472 points wide, full pages take the
// visible width; when the pages are wider than the view they scroll
// horizontally, and a new page is scrolled into view.
//
// A page that the view shows only in part (the one below the page on top, or
// one cut by the right edge) is laid out in the part that shows, so that its
// rows keep their text; a page that hardly shows is hidden, so that neither
// touch nor keyboard reaches it. When pages are hidden at the left, the
// leftmost page that shows carries a bar with a back button. Back, Escape
// and a swipe from the left edge close the top page, and the keyboard focus
// goes back to what had it when that page was opened.
class TBXStackedPagesController : public TBXScreen
{
    Q_OBJECT
public:
    static constexpr int kHalfPageWidth = 472;
    // Narrower than this, a page that is not the top page is not shown.
    static constexpr int kMinimumVisiblePageWidth = 160;
    // The strip at the left edge where a swipe to the right goes back.
    static constexpr int kBackSwipeEdgeWidth = 12;
    static constexpr int kBackSwipeDistance = 60;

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

    // The way back. A stack whose first page is a half page stands as a list
    // with its detail beside it: its second page is not closed that way.
    bool canGoBack() const;
    // Closes the top page; false when there is no way back.
    bool goBack(bool animated);
    // Back to the first page (the tab chosen again).
    void popToRootPage(bool animated);
    // The first page that shows (left of it, pages are hidden).
    int leftmostVisiblePageIndex() const;
    // The part of the page that shows, in this controller's coordinates;
    // empty when it is hidden.
    QRect visibleFrameOfPage(int index) const;
    TBXNavigationBar *backBar() const { return m_backBar; }
    // A bar with the first page's title above it (the tablet's tab pages
    // have no navigation bar of their own).
    TBXNavigationBar *titleBar() const { return m_titleBar; }
    bool showsRootTitle() const { return m_showsRootTitle; }
    void setShowsRootTitle(bool shows);
    // The widest a page is laid out (centred in the part that shows), unless
    // it fills wide pages; 0: no limit.
    int readablePageWidth() const { return m_readableWidth; }
    void setReadablePageWidth(int width);
    QWidget *backSwipeEdge() const { return m_backSwipeEdge; }
    // The back button's text when the page it goes back to has no title.
    void setBackTitleFallback(const QString &title);

    int widthForPage(const TBXScreen *page) const;
    QRect frameOfPage(int index) const;
    int contentWidth() const;
    int horizontalOffset() const;
    void setHorizontalOffset(int offset);

    // The plain background role unless a colour was set.
    QColor pageBackgroundColor() const;
    void setPageBackgroundColor(const QColor &color);

signals:
    void pagesChanged();

protected:
    QList<TBXScreen *> visibleChildViewControllers() const override { return m_pages; }
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Removes the pages right of index; `keep` stays alive (it moves).
    void removeAbove(int index, bool animated, TBXScreen *keep = nullptr);
    void relayout();
    void applyPageBackground(TBXScreen *page) const;
    void layoutPagesInView();
    void scrollToShow(int index, bool animated);
    int minimumDepth() const;
    QRect viewRectInStrip() const;
    void focusAfterBack(const QPointer<QWidget> &opener);

    QScrollArea *m_scroll = nullptr;
    QWidget *m_strip = nullptr;
    QList<TBXScreen *> m_pages;
    QList<QWidget *> m_edges;
    QColor m_background;
    QPointer<QVariantAnimation> m_slide;
    // What had the keyboard focus when each page was opened.
    QHash<const TBXScreen *, QPointer<QWidget>> m_openers;
    TBXNavigationBar *m_backBar = nullptr;
    TBXNavigationBar *m_titleBar = nullptr;
    bool m_showsRootTitle = false;
    int m_readableWidth = 0;
    QWidget *m_backSwipeEdge = nullptr;
    QString m_backTitleFallback;
    int m_swipeStartX = -1;
    bool m_layingOut = false;
};
