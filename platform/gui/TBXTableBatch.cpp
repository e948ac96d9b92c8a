/*
 * Gathers row edits into one record while a depth counter tells whether a batch is open. Edits are
 * appended as given, neither sorted nor merged. When end() returns true, the caller fetches the
 * record with take() and applies it.
 */
#include "TBXTableBatch.h"

#include <utility>

void TBXTableBatch::begin()
{
    ++m_depth;
}

bool TBXTableBatch::end()
{
    // After two begins the first end gives depth 1 and false, the second 0 and true. Testing for
    // zero first keeps an unmatched end from making the depth negative.
    return m_depth == 0 || --m_depth == 0;
}

bool TBXTableBatch::isOpen() const
{
    return m_depth > 0;
}

void TBXTableBatch::insert(const QList<TBXIndexPath> &paths, bool animated)
{
    m_edits.inserts.append(paths);
    m_edits.animated = m_edits.animated || animated;
}

void TBXTableBatch::remove(const QList<TBXIndexPath> &paths, bool animated)
{
    m_edits.deletes.append(paths);
    m_edits.animated = m_edits.animated || animated;
}

void TBXTableBatch::reload(const QList<TBXIndexPath> &paths, bool animated)
{
    m_edits.reloads.append(paths);
    m_edits.animated = m_edits.animated || animated;
}

void TBXTableBatch::reloadAll()
{
    m_edits.reloadAll = true;
}

void TBXTableBatch::replaceSections(const QList<int> &sections,
                                    const QList<int> &oldCounts,
                                    const std::function<int(int)> &newCount,
                                    bool animated)
{
    QList<TBXIndexPath> deletes;
    QList<TBXIndexPath> inserts;
    for (int s : sections) {
        if (s < 0 || s >= oldCounts.size())
            continue;
        for (int r = 0; r < oldCounts.at(s); ++r)
            deletes.append(TBXIndexPath(s, r));
        const int count = newCount(s);
        for (int r = 0; r < count; ++r)
            inserts.append(TBXIndexPath(s, r));
    }
    // Section 1 going from 2 rows to 3 deletes (1,0) and (1,1) and inserts (1,0) to (1,2). The
    // false here cannot cancel an animation, since the flag is OR-ed.
    remove(deletes, false);
    insert(inserts, animated);
}

TBXTableBatch::Edits TBXTableBatch::take()
{
    // Also resets the animated flag, but leaves the depth alone.
    return std::exchange(m_edits, {});
}

void TBXTableBatch::clear()
{
    m_edits = {};
}
