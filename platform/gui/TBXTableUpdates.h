#pragma once

#include "TBXTableBatch.h"

#include <QList>

class TBXTableCellPool;
class TBXTableLayout;
class TBXTableRows;
class TBXTableSectionLabels;
class TBXTableSelection;
class TBXTableView;

// The sections and rows of a table as its data source tells them: loaded
// all anew, or changed by a batch of row edits. A batch plans where the old
// rows go, carries their heights over, asks for the sections' titles again,
// and moves the rows on screen and the selected and focused rows.
class TBXTableUpdates
{
public:
    TBXTableUpdates(TBXTableView *table,
                    TBXTableLayout &layout,
                    TBXTableSectionLabels &labels,
                    TBXTableRows &rows,
                    TBXTableCellPool &cells,
                    TBXTableSelection &selection);

    // Everything anew from the data source: the sections, their rows'
    // heights and their titles.
    void load();
    // False (changing nothing) when the data source's counts do not fit the
    // edits; the table then reloads everything.
    bool apply(const TBXTableBatch::Edits &edits);
    // Adds reloaded sections to a batch: each one's rows anew, or everything
    // anew when the data source's sections changed in number.
    void reloadSections(TBXTableBatch &batch, const QList<int> &sections, bool animated) const;

private:
    int askSectionCount() const;
    QList<int> askRowCounts(int sectionCount) const;

    TBXTableView *m_table = nullptr;
    TBXTableLayout &m_layout;
    TBXTableSectionLabels &m_labels;
    TBXTableRows &m_rows;
    TBXTableCellPool &m_cells;
    TBXTableSelection &m_selection;
};
