#pragma once

#include <QList>

class TBXDetailKeyValueCell;

namespace TBXTransform {

// Makes every key column in the list as wide as the widest key (measured in
// the system font at 13 points, rounded up to a whole point), but never
// narrower than `minimum`.
void tbx_updateKeyValueKeyLabelSizeWithMinimum(const QList<TBXDetailKeyValueCell *> &rows,
                                               qreal minimum);

} // namespace TBXTransform
