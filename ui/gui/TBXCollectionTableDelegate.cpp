/*
 * Supplies empty bodies for both notifications, so an implementer overrides just the ones it
 * needs.
 */
#include "TBXCollectionTableDelegate.h"

TBXCollectionTableDelegate::~TBXCollectionTableDelegate() = default;

void TBXCollectionTableDelegate::didSelectSection(TBXCollectionTableView *, int) {}

void TBXCollectionTableDelegate::didSelectItemAtIndexPath(TBXCollectionTableView *,
                                                          const TBXIndexPath &)
{}
