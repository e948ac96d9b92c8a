#pragma once

#include <QString>
#include <QWidget>

class TBXCollectionView;

// The base of every item of a horizontal strip (TBXCollectionView). The strip
// positions its items, recycles them by reuse identifier and tells them when
// they are highlighted (pressed, or under keyboard focus).
class TBXCollectionViewCell : public QWidget
{
    Q_OBJECT
public:
    explicit TBXCollectionViewCell(QWidget *parent = nullptr);
    ~TBXCollectionViewCell() override;

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // Called when the strip takes the item back for another position.
    virtual void prepareForReuse();

    // The strip that shows the item, if any.
    TBXCollectionView *collectionView() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_reuseIdentifier;
    bool m_highlighted = false;
};
