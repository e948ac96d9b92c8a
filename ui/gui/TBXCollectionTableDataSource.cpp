/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "TBXCollectionTableDataSource.h"

TBXCollectionTableDataSource::~TBXCollectionTableDataSource() = default;
