/*
 * Brings the layout, the section titles, the rows on screen and the selection in line with the
 * data source. A load starts afresh from the current counts; a batch compares the counts the
 * layout still holds with those the data source gives now, so the data source must have changed
 * before apply is called. All checks come before the first change, which lets the caller fall back
 * on a full reload. Without a data source the table counts as having no sections.
 */
#include "TBXTableUpdates.h"

#include "TBXTableCellPool.h"
#include "TBXTableLayout.h"
#include "TBXTableRows.h"
#include "TBXTableSectionLabels.h"
#include "TBXTableSelection.h"
#include "TBXTableUpdatePlan.h"
#include "TBXTableView.h"
#include "TBXTableViewDataSource.h"

#include <QSet>

#include <algorithm>

TBXTableUpdates::TBXTableUpdates(TBXTableView *table,
                                 TBXTableLayout &layout,
                                 TBXTableSectionLabels &labels,
                                 TBXTableRows &rows,
                                 TBXTableCellPool &cells,
                                 TBXTableSelection &selection)
    : m_table(table)
    , m_layout(layout)
    , m_labels(labels)
    , m_rows(rows)
    , m_cells(cells)
    , m_selection(selection)
{}

void TBXTableUpdates::load()
{
    const int count = askSectionCount();
    m_layout.reset(askRowCounts(count));
    m_labels.setSectionCount(count);
    for (int s = 0; s < count; ++s)
        m_labels.load(m_table, s);
}

bool TBXTableUpdates::apply(const TBXTableBatch::Edits &edits)
{
    const int newSectionCount = askSectionCount();
    if (newSectionCount != m_layout.sectionCount()) {
        qWarning("TBXTableView: section count changed without a section update; reloading");
        return false;
    }
    const TBXTableUpdatePlan plan(m_layout.rowCounts(),
                                  askRowCounts(newSectionCount),
                                  edits.inserts,
                                  edits.deletes,
                                  edits.reloads);
    if (!plan.isConsistent()) {
        const int s = plan.inconsistentSection();
        qWarning("TBXTableView: section %d has %d rows after the update, expected %d; reloading",
                 s,
                 plan.newRowCount(s),
                 plan.expectedRowCount());
        return false;
    }

    // From here on the batch goes through. The cells on screen come keyed by their old paths,
    // which the layout needs as well, to know which rows were showing.
    const QHash<TBXIndexPath, TBXTableViewCell *> shown = m_cells.takeVisible();
    const QList<TBXIndexPath> shownPaths = shown.keys();
    m_layout.apply(plan, QSet<TBXIndexPath>(shownPaths.cbegin(), shownPaths.cend()));
    // Titles are asked again for every section, not just the edited ones; their number is
    // unchanged, so setSectionCount is not needed.
    for (int s = 0; s < m_layout.sectionCount(); ++s)
        m_labels.load(m_table, s);
    // Widgets move only after the layout has taken the plan, since the rows take their places from
    // it.
    m_rows.move(shown, plan, edits.animated);
    m_selection.follow(plan);
    // Automatic rows without an estimate are measured now that the rows
    // stand at their new positions.
    m_layout.measurePending();
    return true;
}

void TBXTableUpdates::reloadSections(TBXTableBatch &batch,
                                     const QList<int> &sections,
                                     bool animated) const
{
    TBXTableViewDataSource *dataSource = m_table->dataSource();
    const int newSectionCount = dataSource ? dataSource->numberOfSections(m_table) : 0;
    if (newSectionCount != m_layout.sectionCount()) {
        batch.reloadAll();
        return;
    }
    // The layout supplies the row counts before the reload and the callback asks for those after
    // it.
    batch.replaceSections(
        sections,
        m_layout.rowCounts(),
        [this, dataSource](int s) { return dataSource->numberOfRowsInSection(m_table, s); },
        animated);
}

int TBXTableUpdates::askSectionCount() const
{
    TBXTableViewDataSource *dataSource = m_table->dataSource();
    return dataSource ? std::max(0, dataSource->numberOfSections(m_table)) : 0;
}

// Gives exactly one entry per section, as the update plan expects; a negative answer counts as 0.
QList<int> TBXTableUpdates::askRowCounts(int sectionCount) const
{
    TBXTableViewDataSource *dataSource = m_table->dataSource();
    QList<int> counts;
    counts.reserve(sectionCount);
    for (int s = 0; s < sectionCount; ++s)
        counts.append(dataSource ? std::max(0, dataSource->numberOfRowsInSection(m_table, s)) : 0);
    return counts;
}
