#pragma once

#include "TBXTableViewCell.h"

#include <functional>

class QLabel;
class QPushButton;
class TBXCollectionView;

// A shelf: its title and "See All" button above a horizontal strip of items.
class TBXCollectionTableViewRow : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXCollectionTableViewRow(QWidget *parent = nullptr);
    ~TBXCollectionTableViewRow() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString seeAllText() const { return m_seeAllText; }
    void setSeeAllText(const QString &text);
    // Called when the "See All" button is tapped.
    std::function<void()> actionBlock() const { return m_actionBlock; }
    void setActionBlock(std::function<void()> block);

    TBXCollectionView *collectionView() const { return m_collectionView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *seeAllButton() const { return m_seeAllButton; }
    // The line shown in place of the covers of a shelf without any ("This
    // list is empty"); empty hides it.
    QString emptyText() const { return m_emptyText; }
    void setEmptyText(const QString &text);
    QLabel *emptyLabel() const { return m_emptyLabel; }

    void prepareForReuse() override;

    // Layout of the row: the strip starts this far down (36 points, more
    // when larger text needs it for the shelf's title).
    static int headerHeight();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    void updateAccessibleNames();

    QString m_title;
    QString m_seeAllText;
    TBXCollectionView *m_collectionView = nullptr;
    std::function<void()> m_actionBlock;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_seeAllButton = nullptr;
    QString m_emptyText;
    QLabel *m_emptyLabel = nullptr;
};
