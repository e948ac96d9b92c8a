#pragma once

#include "TBXIndexPath.h"

#include <QList>

#include <functional>

// The row edits a table collects between beginUpdates() and endUpdates(), to
// apply as one batch. Batches nest: only the outermost end applies.
class TBXTableBatch
{
public:
    struct Edits
    {
        QList<TBXIndexPath> inserts;
        QList<TBXIndexPath> deletes;
        QList<TBXIndexPath> reloads;
        bool reloadAll = false; // sections came or went: everything anew
        bool animated = false;  // any edit of the batch asked for an animation
    };

    void begin();
    // True when the outermost batch ended (or none was open): time to apply.
    bool end();
    bool isOpen() const;

    void insert(const QList<TBXIndexPath> &paths, bool animated);
    void remove(const QList<TBXIndexPath> &paths, bool animated);
    void reload(const QList<TBXIndexPath> &paths, bool animated);
    void reloadAll();
    // Reloaded sections: each one's old rows deleted and its new rows
    // inserted. oldCounts are the rows per section now; newCount tells a
    // section's rows after the change. Sections out of range are left alone.
    void replaceSections(const QList<int> &sections,
                         const QList<int> &oldCounts,
                         const std::function<int(int)> &newCount,
                         bool animated);

    // The edits collected so far, leaving none.
    Edits take();
    void clear();

private:
    int m_depth = 0;
    Edits m_edits;
};
