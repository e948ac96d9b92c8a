/*
 * Writes a path to a debug stream, section first, then row.
 */
#include "TBXIndexPath.h"

QDebug operator<<(QDebug debug, const TBXIndexPath &path)
{
    // Gives the caller's stream its spacing back after nospace().
    QDebugStateSaver saver(debug);
    debug.nospace() << "TBXIndexPath(" << path.section() << ", " << path.row() << ')';
    return debug;
}
