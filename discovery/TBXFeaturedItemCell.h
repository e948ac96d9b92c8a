#pragma once

#include "TBXCollectionTableViewCell.h"

#include <memory>

class QLabel;
class TBXCoverImageView;
class TBXGenericListItem;

// A book on a shelf: its cover with title (up to two lines) and author under it.
class TBXFeaturedItemCell : public TBXCollectionTableViewCell
{
    Q_OBJECT
public:
    explicit TBXFeaturedItemCell(QWidget *parent = nullptr);
    ~TBXFeaturedItemCell() override;

    // The item's width on a shelf, and the cover inside it.
    static constexpr int itemWidth = 85;
    static constexpr int coverWidth = 75;
    static constexpr int coverHeight = 110;
    // The height the cover, two lines of title and the author's line take
    // at the current text size.
    static int contentHeight();

    QString title() const { return m_title; }
    // Stored trimmed.
    void setTitle(const QString &title);
    QString author() const { return m_author; }
    // Stored trimmed and in reading order.
    void setAuthor(const QString &author);
    std::shared_ptr<const TBXGenericListItem> cover() const { return m_cover; }
    void setCover(std::shared_ptr<const TBXGenericListItem> cover);

    TBXCoverImageView *coverView() const { return m_coverView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *authorLabel() const { return m_authorLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    void updateAccessibleName();

    QString m_title;
    QString m_author;
    std::shared_ptr<const TBXGenericListItem> m_cover;
    TBXCoverImageView *m_coverView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_authorLabel = nullptr;
};
