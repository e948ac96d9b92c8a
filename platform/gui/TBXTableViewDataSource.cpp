/*
 * Fallback answers for a screen that overrides only the pure virtual operations: one section, no
 * header or footer titles, no editable rows, and a deletion request that changes nothing.
 */
#include "TBXTableViewDataSource.h"

TBXTableViewDataSource::~TBXTableViewDataSource() = default;

int TBXTableViewDataSource::numberOfSections(TBXTableView *)
{
    return 1;
}

QString TBXTableViewDataSource::titleForHeaderInSection(TBXTableView *, int)
{
    return {};
}

QString TBXTableViewDataSource::titleForFooterInSection(TBXTableView *, int)
{
    return {};
}

bool TBXTableViewDataSource::canEditRowAtIndexPath(TBXTableView *, const TBXIndexPath &)
{
    return false;
}

void TBXTableViewDataSource::commitDeleteForRowAtIndexPath(TBXTableView *, const TBXIndexPath &) {}
