/*
 * Aligns the key columns of a group of rows in two passes: the first finds the widest key, the
 * second gives that width to the rows. Null entries are skipped in both.
 */
#include "TBXKeyValueTransform.h"

#include "TBXDetailKeyValueCell.h"

#include <QFontMetricsF>

#include <cmath>

namespace TBXTransform {

void tbx_updateKeyValueKeyLabelSizeWithMinimum(const QList<TBXDetailKeyValueCell *> &rows,
                                               qreal minimum)
{
    const QFontMetricsF metrics(TBXDetailKeyValueCell::keyFont());
    // Starting from the minimum makes it the floor: with 60, keys measuring 41.2 and 72.3 points
    // give 73.
    qreal width = minimum;
    for (const TBXDetailKeyValueCell *row : rows) {
        if (!row)
            continue;
        const QString key = row->key();
        const qreal measured = key.isEmpty() ? 0 : std::ceil(metrics.horizontalAdvance(key));
        if (measured > width)
            width = measured;
    }
    for (TBXDetailKeyValueCell *row : rows) {
        if (row)
            row->setKeyWidth(width);
    }
}

} // namespace TBXTransform
