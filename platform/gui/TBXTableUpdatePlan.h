#pragma once

#include "TBXIndexPath.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <vector>

// Where the rows of a table go in one batch of row inserts, deletes and
// reloads: the old → new mapping that a batch update computes before any
// row widget moves. Deleted and inserted paths are in the coordinates of
// before and after the batch; reloaded paths are in those of before.
class TBXTableUpdatePlan
{
public:
    // oldCounts are the rows per section before the batch, newCounts what the
    // data source says after it (both with one entry per section).
    TBXTableUpdatePlan(const QList<int> &oldCounts,
                       const QList<int> &newCounts,
                       const QList<TBXIndexPath> &inserts,
                       const QList<TBXIndexPath> &deletes,
                       const QList<TBXIndexPath> &reloads);

    // False when the counts do not add up (rows before − deleted + inserted
    // ≠ rows after) or the sections differ in number; the table then reloads.
    bool isConsistent() const;
    // The first section whose counts do not add up (-1 when none), with the
    // count it should have had.
    int inconsistentSection() const;
    int expectedRowCount() const;

    int sectionCount() const;
    int newRowCount(int section) const;
    // The old row a new row was before the batch, or -1 for an inserted row.
    int oldRowFor(int section, int newRow) const;
    // Whether a new row's contents are new: inserted, or reloaded.
    bool isFresh(int section, int newRow) const;
    // Where an old row is after the batch; invalid when it was deleted.
    // A reloaded row keeps its place (and its selection).
    TBXIndexPath newPathFor(const TBXIndexPath &oldPath) const;
    // Whether the widget showing an old row may go on showing it at its new
    // place (not deleted, not reloaded).
    bool keepsWidget(const TBXIndexPath &oldPath) const;
    bool isDeleted(const TBXIndexPath &oldPath) const;
    // New paths that come in (inserted) or come anew (reloaded), sorted.
    QList<TBXIndexPath> arrivingPaths() const;

private:
    QList<int> m_newCounts;
    QList<TBXIndexPath> m_inserts;
    QList<TBXIndexPath> m_reloads;
    QSet<TBXIndexPath> m_deleted;
    QSet<TBXIndexPath> m_reloaded;
    QHash<TBXIndexPath, TBXIndexPath> m_moved; // old path -> new path
    std::vector<std::vector<int>> m_oldForNew;
    int m_inconsistentSection = -1;
    int m_expected = 0;
};
