/*
 * Answers how tall rows, headers and footers are. The delegate is asked first on each call, and
 * the stored heights serve when there is none. Headers and footers can also be measured from their
 * labels, while measured rows are left to m_rows.
 */
#include "TBXTableHeights.h"

#include "TBXTableRows.h"
#include "TBXTableSectionLabels.h"
#include "TBXTableView.h"
#include "TBXTableViewDelegate.h"

TBXTableHeights::TBXTableHeights(TBXTableView *table,
                                 TBXTableRows &rows,
                                 const TBXTableSectionLabels &labels)
    : m_table(table)
    , m_rows(rows)
    , m_labels(labels)
{}

qreal TBXTableHeights::heightForRow(const TBXIndexPath &path)
{
    TBXTableViewDelegate *delegate = m_table->delegate();
    // With a delegate set, m_rowHeight is not consulted at all.
    return delegate ? delegate->heightForRowAtIndexPath(m_table, path) : m_rowHeight;
}

qreal TBXTableHeights::estimatedHeightForRow(const TBXIndexPath &path)
{
    TBXTableViewDelegate *delegate = m_table->delegate();
    return delegate ? delegate->estimatedHeightForRowAtIndexPath(m_table, path)
                    : m_estimatedRowHeight;
}

int TBXTableHeights::measureRow(const TBXIndexPath &path)
{
    return m_rows.measure(path);
}

double TBXTableHeights::heightForHeader(int section)
{
    return supplementaryHeight(section, false);
}

double TBXTableHeights::heightForFooter(int section)
{
    return supplementaryHeight(section, true);
}

double TBXTableHeights::supplementaryHeight(int section, bool footer) const
{
    TBXTableViewDelegate *delegate = m_table->delegate();
    const qreal explicitHeight
        = delegate ? (footer ? delegate->heightForFooterInSection(m_table, section)
                             : delegate->heightForHeaderInSection(m_table, section))
                   : TBXTableView::automaticDimension;
    // Zero counts as an explicit height and hides the header or footer space; only a negative
    // answer goes on to measuring. Without a delegate automaticDimension stands in, which relies
    // on it being negative.
    if (explicitHeight >= 0)
        return explicitHeight;
    // The viewport's current width goes into the measurement, so a result held by a caller may be
    // outdated after a resize.
    return m_labels.height(
        section, footer, footer ? m_footerHeight : m_headerHeight, m_table->viewport()->width());
}
