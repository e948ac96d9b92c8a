#pragma once

#include "TBXScreen.h"
#include "TBXTableView.h"
#include "TBXTableViewDataSource.h"
#include "TBXTableViewDelegate.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

class TBXTitledEmptyView;

// Base of the table screens. The screen is its table's data source and
// delegate; it refreshes when the member pulls the list down and, while it is
// visible, when one of its registered notices fires (the device's clock, time
// zone and calendar-day notices, or any named notice of the notification
// centre).
//
// The list-loading pattern: a list screen calls setUpListLoading() when its
// view loads (empty view "Loading...", pull-to-refresh, first reloadData()),
// and from its request's completion listLoadDidSucceed() or
// listLoadDidFail().
class TBXTableViewController : public TBXScreen,
                               public TBXTableViewDataSource,
                               public TBXTableViewDelegate
{
    Q_OBJECT
public:
    explicit TBXTableViewController(QWidget *parent = nullptr);
    ~TBXTableViewController() override;

    // Plain unless a screen answers Grouped; asked once, when the table is
    // created.
    virtual TBXTableView::Style tableViewStyle() const;
    // The screen's table, created on first use in tableViewStyle().
    TBXTableView *tableView();

    void refreshWhenNotificationsFired(const QStringList &names);
    QSet<QString> registeredNotifications() const { return m_registeredNotifications; }
    // Whether the screen is listening for its notices now (between
    // viewWillAppear and viewWillDisappear).
    bool isObservingNotifications() const { return !m_observations.isEmpty(); }

    // Does nothing here; list screens fetch again and redraw.
    virtual void reloadData();

    // The line over the list while it shows the last kept copy because the
    // server could not be reached: "Offline — last updated <when>" (object
    // name "offlineLine"). An invalid date hides it.
    void setOfflineSince(const QDateTime &updated);
    bool isShowingOfflineLine() const;

    // The list-loading empty view, once setUpListLoading() made it.
    TBXTitledEmptyView *titledEmptyView() const { return m_emptyView; }

    // Data source defaults: no rows.
    int numberOfRowsInSection(TBXTableView *tableView, int section) override;
    TBXTableViewCell *cellForRowAtIndexPath(TBXTableView *tableView,
                                            const TBXIndexPath &indexPath) override;

public slots:
    // Sender ignored: calls reloadData().
    void refresh(QObject *sender = nullptr);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setUpListLoading();
    // Stops the spinner and shows emptyText (in normal grey) for when the
    // list that the screen stores next is empty.
    void listLoadDidSucceed(const QString &emptyText);
    // Stops the spinner and shows the error's description in red; the list
    // already held stays as it was.
    void listLoadDidFail(const QString &description);

private slots:
    void pullToRefresh();

private:
    void startObserving();
    void stopObserving();
    void noticeFired(const QString &name);

    TBXTableView *m_tableView = nullptr;
    QSet<QString> m_registeredNotifications;
    QList<QMetaObject::Connection> m_observations;
    QPointer<TBXTitledEmptyView> m_emptyView;
};
