#pragma once

#include <QHash>
#include <QList>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class TBXCollectionView;
class TBXCollectionViewCell;

// What a strip asks of whoever fills it.
class TBXCollectionViewDataSource
{
public:
    virtual ~TBXCollectionViewDataSource();
    virtual int numberOfItemsInCollectionView(TBXCollectionView *collectionView) = 0;
    // The filled item for a position, taken from dequeueReusableCellWithIdentifier().
    virtual TBXCollectionViewCell *cellForItemAtIndex(TBXCollectionView *collectionView, int index)
        = 0;
};

// What a strip tells, and where a scroll comes to rest. Every operation has
// a default.
class TBXCollectionViewDelegate
{
public:
    virtual ~TBXCollectionViewDelegate();
    virtual void didSelectItemAtIndex(TBXCollectionView *collectionView, int index);
    // A drag (or a wheel scroll) has ended and the motion would come to rest
    // at proposedOffset; the answer is where it comes to rest instead.
    // Default: where it would.
    virtual qreal targetContentOffset(TBXCollectionView *collectionView, qreal proposedOffset);
    virtual void didScroll(TBXCollectionView *collectionView);
};

// A horizontal strip of equally sized items: only the items on screen exist
// as widgets (plus a small pool per reuse identifier). It scrolls by dragging
// with the mouse or a finger, with momentum after the release, by horizontal
// wheel or trackpad motion, and by the arrow keys; vertical drags and wheel
// motion go on to the enclosing scrolling view.
class TBXCollectionView : public QWidget
{
    Q_OBJECT
public:
    using CellFactory = std::function<TBXCollectionViewCell *()>;

    explicit TBXCollectionView(QWidget *parent = nullptr);
    ~TBXCollectionView() override;

    // Non-owning.
    TBXCollectionViewDataSource *dataSource() const;
    void setDataSource(TBXCollectionViewDataSource *dataSource);
    TBXCollectionViewDelegate *delegate() const;
    void setDelegate(TBXCollectionViewDelegate *delegate);

    // Item types by reuse identifier; a later registration replaces one.
    void registerCell(const QString &identifier, CellFactory factory);
    template<typename Cell>
    void registerClass(const QString &identifier)
    {
        registerCell(identifier, [] { return new Cell(); });
    }
    bool isRegistered(const QString &identifier) const;
    // A pooled item of that identifier (after prepareForReuse()) or a new one;
    // nullptr when nothing is registered under the identifier.
    TBXCollectionViewCell *dequeueReusableCellWithIdentifier(const QString &identifier, int index);

    // The layout: every item has itemSize (a height of 0 fills the strip) and
    // items are minimumLineSpacing apart; contentInsets add room before the
    // first and after the last item.
    QSize itemSize() const;
    void setItemSize(const QSize &size);
    qreal minimumLineSpacing() const;
    void setMinimumLineSpacing(qreal spacing);
    int leadingInset() const;
    int trailingInset() const;
    void setContentInsets(int leading, int trailing);

    // Asks the data source again at once; the offset stays where it can.
    void reloadData();
    int numberOfItems() const;

    int contentWidth() const;
    qreal contentOffset() const;
    qreal maximumContentOffset() const;
    // Clamped to the content; animated moves ease out over a short time.
    void setContentOffset(qreal offset, bool animated = false);
    void scrollToItemAtIndex(int index, bool animated = false);
    // True from the moment a drag starts until the motion after it has come
    // to rest.
    bool isScrolling() const;

    TBXCollectionViewCell *cellForItemAtIndex(int index) const;
    int indexForCell(const TBXCollectionViewCell *cell) const;
    QList<TBXCollectionViewCell *> visibleCells() const;
    QList<int> indexesForVisibleItems() const;
    // Every item widget the strip holds: on screen or pooled.
    int numberOfItemWidgets() const;

    // Keyboard: the item the arrow keys are on (-1: none).
    int focusedIndex() const;
    void setFocusedIndex(int index);
    // Chooses the item as a tap does; used by the keyboard and assistive technology.
    void activateItemAtIndex(int index);

    // Pixels per millisecond squared by which a fling slows down.
    static constexpr qreal deceleration = 0.003;
    // Where a fling released at that speed (pixels per millisecond, positive
    // to the right in content) would come to rest without snapping.
    static qreal projectedOffset(qreal offset, qreal velocity);

signals:
    void contentOffsetChanged(qreal offset);
    void itemSelected(int index);
    // The motion after a drag or wheel scroll has come to rest.
    void scrollingEnded();
    void focusedIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
