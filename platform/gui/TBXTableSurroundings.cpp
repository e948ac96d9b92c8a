/*
 * Manages four optional views around a table's rows: header, footer, background and a view for the
 * empty table. The setters swap them on the viewport, frame() supplies the measurements the layout
 * needs, and place() positions the views from the finished layout and the scroll offset.
 * paintFillers() continues the separator lines below the content, unless drawsFillers() tells the
 * caller not to.
 */
#include "TBXTableSurroundings.h"

#include "TBXTableSectionLabels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TBXTableSurroundings::TBXTableSurroundings(QWidget *viewport, QObject *watcher)
    : m_viewport(viewport)
    , m_watcher(watcher)
{}

QWidget *TBXTableSurroundings::header() const
{
    return m_header;
}

void TBXTableSurroundings::setHeader(QWidget *view)
{
    // Setting the same view again must stop here, because replace() would delete it before storing
    // it.
    if (m_header == view)
        return;
    replace(m_header, view);
    if (view) {
        // The watcher receives the view's events, as it does for the footer; the background and
        // the empty view get no filter.
        view->installEventFilter(m_watcher);
        view->show();
    }
}

QWidget *TBXTableSurroundings::footer() const
{
    return m_footer;
}

void TBXTableSurroundings::setFooter(QWidget *view)
{
    if (m_footer == view)
        return;
    replace(m_footer, view);
    if (view) {
        view->installEventFilter(m_watcher);
        view->show();
    }
}

QWidget *TBXTableSurroundings::background() const
{
    return m_background;
}

void TBXTableSurroundings::setBackground(QWidget *view)
{
    if (m_background == view)
        return;
    replace(m_background, view);
    if (view) {
        view->setGeometry(m_viewport->rect());
        view->lower();
        view->show();
    }
}

QWidget *TBXTableSurroundings::empty() const
{
    return m_empty;
}

void TBXTableSurroundings::setEmpty(QWidget *view, bool hidesSeparators)
{
    // Stored before the comparison, so the flag can change while the view stays the same.
    m_emptyHidesSeparators = hidesSeparators;
    if (m_empty == view)
        return;
    replace(m_empty, view);
    // Stays hidden until place() finds that the layout shows the empty state.
    if (view)
        view->hide();
}

bool TBXTableSurroundings::isEmptyVisible(const TBXTableLayout &layout) const
{
    return m_empty && layout.isEmptyShown() && !m_empty->isHidden();
}

void TBXTableSurroundings::replace(QPointer<QWidget> &slot, QWidget *view)
{
    // The old view is deleted, so callers must not use it after replacing it. If it was destroyed
    // elsewhere the QPointer is already null and the delete does nothing; the new view becomes a
    // child of the viewport.
    delete slot.data();
    slot = view;
    if (view)
        view->setParent(m_viewport);
}

void TBXTableSurroundings::setBackgroundColor(QWidget *table,
                                              QWidget *viewport,
                                              const QColor &color)
{
    for (QWidget *widget : {table, viewport}) {
        QPalette colours = widget->palette();
        colours.setColor(QPalette::Window, color);
        colours.setColor(QPalette::Base, color);
        widget->setPalette(colours);
    }
    viewport->setBackgroundRole(QPalette::Base);
}

TBXTableLayout::Frame TBXTableSurroundings::frame() const
{
    const int width = m_viewport->width();
    TBXTableLayout::Frame frame;
    // A missing header or footer counts as height 0.
    frame.tableHeaderHeight = TBXTableSectionLabels::viewHeightForWidth(m_header, width);
    frame.tableFooterHeight = TBXTableSectionLabels::viewHeightForWidth(m_footer, width);
    frame.viewportHeight = m_viewport->height();
    frame.hasEmptyView = m_empty;
    return frame;
}

void TBXTableSurroundings::place(const TBXTableLayout &layout, int offset)
{
    const int width = m_viewport->width();
    if (m_header) {
        m_header->setGeometry(0, -offset, width, int(std::lround(layout.tableHeaderHeight())));
        m_header->show();
    }
    if (m_footer) {
        m_footer->setGeometry(0,
                              int(std::lround(layout.tableFooterTop())) - offset,
                              width,
                              int(std::lround(layout.tableFooterHeight())));
        m_footer->show();
    }
    if (m_empty) {
        if (layout.isEmptyShown()) {
            const int top = int(std::lround(layout.emptyTop()));
            // Fills what is left below emptyTop: with a top of 100 in a viewport 600 high, the
            // view is 500 high. The height stops at zero when the top lies beyond the viewport.
            m_empty->setGeometry(0, top - offset, width, std::max(0, m_viewport->height() - top));
            m_empty->show();
            m_empty->raise();
        } else {
            m_empty->hide();
        }
    }
    if (m_background) {
        m_background->setGeometry(m_viewport->rect());
        m_background->lower();
    }
}

bool TBXTableSurroundings::drawsFillers(const TBXTableLayout &layout) const
{
    // A table footer takes the place of the filler lines, and an empty view suppresses them only
    // if it was set to do so.
    return !m_footer && !(layout.isEmptyShown() && m_emptyHidesSeparators);
}

QList<double>
TBXTableSurroundings::fillerLines(double firstLine, double step, int height, qreal hairline)
{
    QList<double> lines;
    // A step of zero or less would never reach the bottom, and the loop below would not end.
    if (step <= 0)
        return lines;
    // Each line occupies the hairline just above y, so one at exactly the viewport's height still
    // shows. From -10 with step 44, height 100 and hairline 1, the result is 34 and 78; 122 ends
    // the loop.
    for (double y = firstLine; y - hairline < height; y += step) {
        if (y >= 0)
            lines.append(y);
    }
    return lines;
}

void TBXTableSurroundings::paintFillers(QPainter &painter,
                                        const TBXTableLayout &layout,
                                        int offset,
                                        double step,
                                        int insetLeft,
                                        const QColor &color) const
{
    const double below = layout.isEmptyShown() ? layout.emptyTop() : layout.tableFooterTop();
    // One device pixel in logical units: 0.5 at a pixel ratio of 2.
    const qreal hairline = 1.0 / std::max<qreal>(1.0, m_viewport->devicePixelRatioF());
    // The first line closes the first filler row, so it stands one step below the end of the
    // content, shifted by the scroll offset.
    const QList<double> lines
        = fillerLines(below - offset + step, step, m_viewport->height(), hairline);
    for (double y : lines)
        painter.fillRect(QRectF(insetLeft, y - hairline, m_viewport->width() - insetLeft, hairline),
                         color);
}
