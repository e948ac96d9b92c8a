#pragma once

#include "TBXTableViewController.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>

#include <memory>

class TBXAvailabilityItem;

// The copies of a title at one place, ordered by copy number: each row says
// whether the copy can be borrowed ("Available in <location>", "Available",
// "Lend out until <date>", "Will not be loaned") beside a round badge with
// its copy number, green for an available copy.
class TBXAvailabilityViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    using List = QList<std::shared_ptr<TBXAvailabilityItem>>;

    explicit TBXAvailabilityViewController(const List &list, QWidget *parent = nullptr);
    ~TBXAvailabilityViewController() override;

    // Sorted by copynr ascending; absent entries are left out.
    const List &list() const { return m_list; }
    // Badges drawn so far, by copy number.
    const QHash<double, QImage> &imageCache() const { return m_imageCache; }
    // How many badges this screen has drawn (once per copy number).
    int badgesDrawn() const { return m_badgesDrawn; }

    // A round light-grey badge of the given size in points with the text
    // centred in white bold, 20 points under four characters, else 15.
    static QImage createImageWithSize(const QSizeF &size, const QString &text, qreal scale = 0);
    static qreal badgeFontSizeForText(const QString &text);
    // The text a row shows for the copy.
    static QString textForItem(const TBXAvailabilityItem &item);
    // The mark behind a row's badge (invalid: none).
    static QColor markColorOfCell(const TBXTableViewCell *cell);

    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;
    bool shouldHighlightRowAtIndexPath(TBXTableView *tableView,
                                       const TBXIndexPath &indexPath) override;
    TBXIndexPath willSelectRowAtIndexPath(TBXTableView *tableView,
                                          const TBXIndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QImage badgeForCopy(double copynr);

    List m_list;
    QHash<double, QImage> m_imageCache;
    int m_badgesDrawn = 0;
};
