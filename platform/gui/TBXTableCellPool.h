#pragma once

#include "TBXIndexPath.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class QObject;
class QWidget;
class TBXTableViewCell;

// The row widgets of a table: the registered row types, the rows on screen
// by path, and a pool per reuse identifier of rows that left the screen. The
// pool holds at most as many rows of a kind as were ever on screen at once
// (and a few at least); rows beyond that are deleted.
class TBXTableCellPool
{
public:
    using Factory = std::function<TBXTableViewCell *()>;

    // Rows become children of viewport; their signals are connected with
    // context as the receiver (disconnected again by disconnectAll()).
    TBXTableCellPool(QWidget *viewport, QObject *context);

    // Called when a row's delete button is pressed.
    void setDeleteHandler(std::function<void(TBXTableViewCell *)> handler);

    // A later registration replaces an earlier one and drops its pooled rows.
    void registerCell(const QString &identifier, Factory factory);
    // A pooled row (after prepareForReuse()) or a new one from the factory;
    // nullptr when none is registered.
    TBXTableViewCell *dequeue(const QString &identifier);

    // The same, for a row that must exist: a Default-style row when none is
    // registered.
    TBXTableViewCell *dequeueOrMake(const QString &identifier);
    // Rows on screen, by path in order.
    QList<TBXIndexPath> visiblePaths() const;
    // Makes a row one of ours (a child of the viewport, hidden until placed).
    void adopt(TBXTableViewCell *cell);
    // Takes a row off screen: into the pool, or hidden when it is a
    // ready-made row (no identifier), or deleted when the pool is full.
    void park(TBXTableViewCell *cell);

    // Rows on screen.
    TBXTableViewCell *cellAt(const TBXIndexPath &path) const;
    TBXIndexPath pathOf(const TBXTableViewCell *cell) const;
    const QHash<TBXIndexPath, TBXTableViewCell *> &visible() const;
    // Puts a row on screen at path (out of the pool, away from any other path).
    void show(const TBXIndexPath &path, TBXTableViewCell *cell);
    // Takes every row off the screen map and returns them (not parked).
    QHash<TBXIndexPath, TBXTableViewCell *> takeVisible();
    void setVisible(const QHash<TBXIndexPath, TBXTableViewCell *> &visible);
    void removeVisible(const TBXIndexPath &path);
    // Remembers how many rows are on screen now, the bound of the pool.
    void noteVisibleCount();

    // Every row widget held: on screen, pooled or hidden.
    int widgetCount() const;
    void disconnectAll();

private:
    void forget(TBXTableViewCell *cell);

    QWidget *m_viewport = nullptr;
    QObject *m_context = nullptr;
    std::function<void(TBXTableViewCell *)> m_deleteHandler;
    QHash<QString, Factory> m_factories;
    QHash<QString, QList<TBXTableViewCell *>> m_pool;
    QHash<TBXIndexPath, TBXTableViewCell *> m_visible;
    QSet<TBXTableViewCell *> m_adopted;
    int m_mostVisible = 0;
};
