/*
 * Keeps a table's row widgets and recycles them by reuse identifier. A row comes from dequeue(),
 * goes on screen with show() and returns through park(); in between, a dequeued row is in neither
 * the pool nor the visible map. m_adopted holds the rows whose signals are connected, wherever
 * they are, and so guards against connecting twice. The maps hold plain pointers, so a row
 * destroyed elsewhere must be struck from them, which the destroyed connection does.
 */
#include "TBXTableCellPool.h"

#include "TBXTableViewCell.h"

#include <QPointer>

#include <algorithm>

namespace {
constexpr int kMinimumPool = 4;
}

TBXTableCellPool::TBXTableCellPool(QWidget *viewport, QObject *context)
    : m_viewport(viewport)
    , m_context(context)
{}

void TBXTableCellPool::setDeleteHandler(std::function<void(TBXTableViewCell *)> handler)
{
    m_deleteHandler = std::move(handler);
}

void TBXTableCellPool::registerCell(const QString &identifier, Factory factory)
{
    m_factories.insert(identifier, std::move(factory));
    // Pooled rows of an earlier registration are of the old type.
    const QList<TBXTableViewCell *> old = m_pool.take(identifier);
    for (TBXTableViewCell *cell : old) {
        m_adopted.remove(cell);
        // deleteLater() acts only later, so cutting the signals now keeps a dropped row from
        // reaching the handlers meanwhile.
        QObject::disconnect(cell, nullptr, m_context, nullptr);
        cell->deleteLater();
    }
}

TBXTableViewCell *TBXTableCellPool::dequeue(const QString &identifier)
{
    QList<TBXTableViewCell *> &list = m_pool[identifier];
    if (!list.isEmpty()) {
        TBXTableViewCell *cell = list.takeLast();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = m_factories.constFind(identifier);
    if (factory == m_factories.cend() || !*factory)
        return nullptr;
    TBXTableViewCell *cell = (*factory)();
    if (!cell)
        return nullptr;
    // Without an identifier park() would only hide the row and never pool it.
    if (cell->reuseIdentifier().isEmpty())
        cell->setReuseIdentifier(identifier);
    adopt(cell);
    return cell;
}

TBXTableViewCell *TBXTableCellPool::dequeueOrMake(const QString &identifier)
{
    if (TBXTableViewCell *cell = dequeue(identifier))
        return cell;
    auto *cell = new TBXTableViewCell(TBXTableViewCell::CellStyle::Default, identifier);
    adopt(cell);
    return cell;
}

QList<TBXIndexPath> TBXTableCellPool::visiblePaths() const
{
    QList<TBXIndexPath> paths = m_visible.keys();
    std::sort(paths.begin(), paths.end());
    return paths;
}

void TBXTableCellPool::adopt(TBXTableViewCell *cell)
{
    if (cell->parentWidget() != m_viewport) {
        cell->setParent(m_viewport);
        cell->hide();
    }
    // A second round of connections would run the delete handler twice for one press.
    if (m_adopted.contains(cell))
        return;
    m_adopted.insert(cell);
    QPointer<TBXTableViewCell> guard(cell);
    // QPointers to the row are already cleared when destroyed is emitted, so the raw address is
    // captured. forget() may only compare it, as the row's own part is gone by then.
    QObject::connect(cell, &QObject::destroyed, m_context, [this, cell] { forget(cell); });
    QObject::connect(cell, &TBXTableViewCell::deleteConfirmed, m_context, [this, guard] {
        if (guard && m_deleteHandler)
            m_deleteHandler(guard);
    });
}

void TBXTableCellPool::forget(TBXTableViewCell *cell)
{
    m_adopted.remove(cell);
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (it.value() == cell)
            it = m_visible.erase(it);
        else
            ++it;
    }
    for (auto &list : m_pool)
        list.removeAll(cell);
}

void TBXTableCellPool::park(TBXTableViewCell *cell)
{
    // Removes any effect left on the row, so that it does not reappear with it on reuse.
    cell->setGraphicsEffect(nullptr);
    cell->hide();
    const QString id = cell->reuseIdentifier();
    if (id.isEmpty())
        return;
    QList<TBXTableViewCell *> &list = m_pool[id];
    if (list.contains(cell))
        return;
    // The bound applies per identifier: with at most 9 rows seen at once a tenth pooled row is
    // deleted, with at most 2 the minimum of 4 applies.
    if (list.size() >= std::max(kMinimumPool, m_mostVisible)) {
        m_adopted.remove(cell);
        cell->deleteLater();
        // This cuts destroyed as well, so forget() will not run for the row; park() itself leaves
        // the visible map untouched, and the caller has to take the row out of it.
        QObject::disconnect(cell, nullptr, m_context, nullptr);
        return;
    }
    list.append(cell);
}

TBXTableViewCell *TBXTableCellPool::cellAt(const TBXIndexPath &path) const
{
    return m_visible.value(path);
}

TBXIndexPath TBXTableCellPool::pathOf(const TBXTableViewCell *cell) const
{
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    // A row that is not on screen gives a default-constructed path.
    return {};
}

const QHash<TBXIndexPath, TBXTableViewCell *> &TBXTableCellPool::visible() const
{
    return m_visible;
}

void TBXTableCellPool::show(const TBXIndexPath &path, TBXTableViewCell *cell)
{
    adopt(cell);
    for (const auto &list : std::as_const(m_pool)) {
        if (list.contains(cell)) {
            m_pool[cell->reuseIdentifier()].removeAll(cell);
            // The loop must stop here, because the line above changes the hash being walked.
            break;
        }
    }
    // A ready-made row handed out again for another position moves there.
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it) {
        if (it.value() == cell) {
            m_visible.erase(it);
            break;
        }
    }
    // A different row already at this path is replaced in the map without being parked.
    m_visible.insert(path, cell);
}

QHash<TBXIndexPath, TBXTableViewCell *> TBXTableCellPool::takeVisible()
{
    // The rows stay adopted and connected; only the map is emptied.
    return std::exchange(m_visible, {});
}

void TBXTableCellPool::setVisible(const QHash<TBXIndexPath, TBXTableViewCell *> &visible)
{
    m_visible = visible;
}

void TBXTableCellPool::removeVisible(const TBXIndexPath &path)
{
    m_visible.remove(path);
}

void TBXTableCellPool::noteVisibleCount()
{
    m_mostVisible = std::max(m_mostVisible, int(m_visible.size()));
}

int TBXTableCellPool::widgetCount() const
{
    return int(m_adopted.size());
}

void TBXTableCellPool::disconnectAll()
{
    // The connected lambdas capture this, so they must be cut before the pool goes away while rows
    // live on. Rows stay in m_adopted, so adopt() does not connect them again.
    for (TBXTableViewCell *cell : std::as_const(m_adopted))
        QObject::disconnect(cell, nullptr, m_context, nullptr);
}
