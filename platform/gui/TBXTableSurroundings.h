#pragma once

#include "TBXTableLayout.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QPainter;

// The views around a table's rows, each owned by the table: the header view
// above the first section, the footer view below the last, the background
// behind the rows and the empty view shown in their place while there are
// none; and the separator lines that fill a plain list below its last row.
// The views live on the viewport; placing them follows the layout.
class TBXTableSurroundings
{
public:
    // Header and footer views report their layout changes to watcher.
    TBXTableSurroundings(QWidget *viewport, QObject *watcher);

    // Each setter takes ownership and deletes a replaced view.
    QWidget *header() const;
    void setHeader(QWidget *view);
    QWidget *footer() const;
    void setFooter(QWidget *view);
    QWidget *background() const;
    void setBackground(QWidget *view);
    QWidget *empty() const;
    // With hidesSeparators no filler lines are drawn while the empty view shows.
    void setEmpty(QWidget *view, bool hidesSeparators);
    bool isEmptyVisible(const TBXTableLayout &layout) const;

    // The colour behind everything, on the table and its viewport.
    static void setBackgroundColor(QWidget *table, QWidget *viewport, const QColor &color);
    // What lies around the sections, for the layout.
    TBXTableLayout::Frame frame() const;
    // Places every view for content scrolled by offset.
    void place(const TBXTableLayout &layout, int offset);

    // Filler lines are drawn while there is no footer view (nor an empty view
    // that hides them); rows draw their own line, so the first filler is a
    // step below the last row (or below the empty view's top).
    bool drawsFillers(const TBXTableLayout &layout) const;
    // The tops of the filler lines in the viewport: from firstLine every
    // step, those not above the viewport and starting within its height.
    static QList<double> fillerLines(double firstLine, double step, int height, qreal hairline);
    void paintFillers(QPainter &painter,
                      const TBXTableLayout &layout,
                      int offset,
                      double step,
                      int insetLeft,
                      const QColor &color) const;

private:
    void replace(QPointer<QWidget> &slot, QWidget *view);

    QWidget *m_viewport = nullptr;
    QObject *m_watcher = nullptr;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_footer;
    QPointer<QWidget> m_background;
    QPointer<QWidget> m_empty;
    bool m_emptyHidesSeparators = true;
};
