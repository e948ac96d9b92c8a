/*
 * Works out which old row each new row was. The constructor walks the new rows of a section in
 * order and gives each one that is not inserted the next old row that is not deleted, recording
 * the result both ways: new to old in m_oldForNew, old to new in m_moved. The queries after it
 * only look things up. When the counts do not add up the constructor returns early and the mapping
 * stays partial, so isConsistent has to be asked before the rest is relied on.
 */
#include "TBXTableUpdatePlan.h"

#include <algorithm>

TBXTableUpdatePlan::TBXTableUpdatePlan(const QList<int> &oldCounts,
                                       const QList<int> &newCounts,
                                       const QList<TBXIndexPath> &inserts,
                                       const QList<TBXIndexPath> &deletes,
                                       const QList<TBXIndexPath> &reloads)
    : m_newCounts(newCounts)
    , m_inserts(inserts)
    , m_reloads(reloads)
    , m_deleted(deletes.cbegin(), deletes.cend())
    , m_reloaded(reloads.cbegin(), reloads.cend())
{
    if (oldCounts.size() != newCounts.size()) {
        // The first index that only the longer list has: 2 sections before and 3 after give 2. The
        // mapping stays empty here, so sectionCount is 0.
        m_inconsistentSection = int(std::min(oldCounts.size(), newCounts.size()));
        return;
    }
    const QSet<TBXIndexPath> inserted(inserts.cbegin(), inserts.cend());
    m_oldForNew.resize(size_t(newCounts.size()));
    for (int s = 0; s < int(newCounts.size()); ++s) {
        const int oldCount = oldCounts[s];
        const int newCount = newCounts[s];
        int deletedHere = 0;
        int insertedHere = 0;
        // Deletes past the old end take nothing away and are not counted.
        for (const TBXIndexPath &p : deletes)
            deletedHere += (p.section() == s && p.row() < oldCount) ? 1 : 0;
        for (const TBXIndexPath &p : inserts)
            insertedHere += p.section() == s ? 1 : 0;
        if (newCount != oldCount - deletedHere + insertedHere) {
            m_inconsistentSection = s;
            m_expected = oldCount - deletedHere + insertedHere;
            return;
        }
        // With 4 old rows, row 1 deleted and a row inserted at 0, this becomes -1, 0, 2, 3.
        std::vector<int> &oldForNew = m_oldForNew[size_t(s)];
        oldForNew.assign(size_t(newCount), -1);
        int oldRow = 0;
        for (int r = 0; r < newCount; ++r) {
            if (inserted.contains(TBXIndexPath(s, r)))
                continue;
            while (oldRow < oldCount && m_deleted.contains(TBXIndexPath(s, oldRow)))
                ++oldRow;
            // The old rows can run out early when an inserted path lies past the new end; the
            // remaining new rows keep -1 and count as fresh.
            if (oldRow >= oldCount)
                break;
            oldForNew[size_t(r)] = oldRow;
            m_moved.insert(TBXIndexPath(s, oldRow), TBXIndexPath(s, r));
            ++oldRow;
        }
    }
}

bool TBXTableUpdatePlan::isConsistent() const
{
    return m_inconsistentSection < 0;
}

int TBXTableUpdatePlan::inconsistentSection() const
{
    return m_inconsistentSection;
}

int TBXTableUpdatePlan::expectedRowCount() const
{
    return m_expected;
}

int TBXTableUpdatePlan::sectionCount() const
{
    return int(m_oldForNew.size());
}

int TBXTableUpdatePlan::newRowCount(int section) const
{
    return section >= 0 && section < sectionCount() ? m_newCounts[section] : 0;
}

int TBXTableUpdatePlan::oldRowFor(int section, int newRow) const
{
    if (section < 0 || section >= sectionCount())
        return -1;
    const std::vector<int> &rows = m_oldForNew[size_t(section)];
    return newRow >= 0 && newRow < int(rows.size()) ? rows[size_t(newRow)] : -1;
}

bool TBXTableUpdatePlan::isFresh(int section, int newRow) const
{
    // Reloads are named by their old paths, so the new row is traced back before the lookup.
    const int from = oldRowFor(section, newRow);
    return from < 0 || m_reloaded.contains(TBXIndexPath(section, from));
}

TBXIndexPath TBXTableUpdatePlan::newPathFor(const TBXIndexPath &oldPath) const
{
    return m_moved.value(oldPath, TBXIndexPath());
}

bool TBXTableUpdatePlan::keepsWidget(const TBXIndexPath &oldPath) const
{
    return !m_deleted.contains(oldPath) && !m_reloaded.contains(oldPath)
           && m_moved.contains(oldPath);
}

bool TBXTableUpdatePlan::isDeleted(const TBXIndexPath &oldPath) const
{
    return m_deleted.contains(oldPath);
}

QList<TBXIndexPath> TBXTableUpdatePlan::arrivingPaths() const
{
    QSet<TBXIndexPath> arriving(m_inserts.cbegin(), m_inserts.cend());
    // A row both reloaded and deleted has no entry in m_moved and drops out.
    for (const TBXIndexPath &p : m_reloads) {
        if (m_moved.contains(p))
            arriving.insert(m_moved.value(p));
    }
    // The set removes duplicates but has no order of its own, hence the sort.
    QList<TBXIndexPath> result(arriving.cbegin(), arriving.cend());
    std::sort(result.begin(), result.end());
    return result;
}
