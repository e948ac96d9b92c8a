#pragma once

#include "TBXTableViewController.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>

class TBXActionButton;
class TBXGenericListItem;
class TBXOBSearchResult;
class QLabel;

// The item detail screen: one title or copy with its header (cover, title,
// author, status line and the one action button) and its details and
// reviews.
//
// The screen does not know why it was opened. Its opener hands it the row
// record that was tapped, configures the action button (title, colour, what
// it runs) and the status line, and then starts one of the three loads. The
// action flows that run from the button (catalogue/TBXRenewalFlow.h and
// friends) change the button and the status line later through the same
// setters.
class TBXItemViewController : public TBXTableViewController
{
    Q_OBJECT
public:
    // What the action button runs, given the row record the screen was opened
    // from.
    using ActionBlock = std::function<void(const std::shared_ptr<TBXGenericListItem> &)>;

    explicit TBXItemViewController(QWidget *parent = nullptr);
    ~TBXItemViewController() override;

    // The row the screen was opened from.
    std::shared_ptr<TBXGenericListItem> genericListItem() const { return m_genericListItem; }
    void setGenericListItem(const std::shared_ptr<TBXGenericListItem> &item);

    QColor actionButtonColor() const { return m_actionButtonColor; }
    void setActionButtonColor(const QColor &color);
    QString actionButtonTitle() const { return m_actionButtonTitle; }
    void setActionButtonTitle(const QString &title);
    // Changes colour and title together, cross-fading when animated.
    void setActionButtonColor(const QColor &color, const QString &title, bool animated);

    // The status line under the title (a due date, "Available for pick-up").
    QString accessoryText() const { return m_accessoryText; }
    void setAccessoryText(const QString &text);
    // Invalid: the label keeps its default colour.
    QColor accessoryColor() const { return m_accessoryColor; }
    void setAccessoryColor(const QColor &color);

    // Empty: the button does nothing when pressed.
    const ActionBlock &actionBlock() const { return m_actionBlock; }
    void setActionBlock(ActionBlock block);

    // The three loads: a catalogue title, one copy (a loan), or a hit in the
    // public library's catalogue (no request).
    void loadDataForBookid(const QString &bookid);
    void loadDataForItemid(const QString &itemid);
    void loadDataFromOBSearch(const std::shared_ptr<TBXOBSearchResult> &result);

    // The header's action button and status line, for the flows' tests.
    TBXActionButton *actionButton() const { return m_actionButton; }
    QLabel *accessoryLabel() const { return m_accessoryLabel; }

protected:
    void viewDidLoad() override;

private:
    void runAction();

    std::shared_ptr<TBXGenericListItem> m_genericListItem;
    QColor m_actionButtonColor;
    QString m_actionButtonTitle;
    QColor m_accessoryColor;
    QString m_accessoryText;
    ActionBlock m_actionBlock;
    QString m_bookid;
    QString m_itemid;

    TBXActionButton *m_actionButton = nullptr;
    QLabel *m_accessoryLabel = nullptr;
};
