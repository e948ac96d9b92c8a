#pragma once

#include "TBXTableLayout.h"

class TBXTableRows;
class TBXTableSectionLabels;
class TBXTableView;

// The heights a table's layout asks for: the delegate's, else the table's
// own settings; rows without a height are measured, headers and footers
// without one take their view's or their title's.
class TBXTableHeights : public TBXTableLayout::Heights
{
public:
    TBXTableHeights(TBXTableView *table, TBXTableRows &rows, const TBXTableSectionLabels &labels);

    // The table's own: a row's height (negative: measured), the estimate
    // for measured rows (0: measure at once), and the height of titled
    // headers and footers (negative: the style's).
    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height) { m_rowHeight = height; }
    qreal estimatedRowHeight() const { return m_estimatedRowHeight; }
    void setEstimatedRowHeight(qreal height) { m_estimatedRowHeight = height; }
    qreal headerHeight() const { return m_headerHeight; }
    void setHeaderHeight(qreal height) { m_headerHeight = height; }
    qreal footerHeight() const { return m_footerHeight; }
    void setFooterHeight(qreal height) { m_footerHeight = height; }

    qreal heightForRow(const TBXIndexPath &path) override;
    qreal estimatedHeightForRow(const TBXIndexPath &path) override;
    int measureRow(const TBXIndexPath &path) override;
    double heightForHeader(int section) override;
    double heightForFooter(int section) override;

private:
    double supplementaryHeight(int section, bool footer) const;

    TBXTableView *m_table = nullptr;
    TBXTableRows &m_rows;
    const TBXTableSectionLabels &m_labels;
    qreal m_rowHeight = 44;
    qreal m_estimatedRowHeight = 0;
    qreal m_headerHeight = -1;
    qreal m_footerHeight = -1;
};
