/*
 * Runs a screen around one table, acting as its data source and delegate. Pulling the list down, a
 * registered notice and a server that answers again all lead to reloadData(), the one method a
 * list screen overrides to fetch. Notices are connected in viewWillAppear and dropped in
 * viewWillDisappear, and the list of connections doubles as the record of whether the screen is
 * observing. A list screen calls setUpListLoading() first, then reports each load's end with
 * listLoadDidSucceed() or listLoadDidFail(), which stop the refresh and set the empty view's text.
 */
#include "TBXTableViewController.h"

#include "TBXAppearance.h"
#include "TBXDeviceNotices.h"
#include "TBXLocalization.h"
#include "TBXNotificationCenter.h"
#include "TBXOfflineLine.h"
#include "TBXTitledEmptyView.h"

#include <QVBoxLayout>

TBXTableViewController::TBXTableViewController(QWidget *parent)
    : TBXScreen(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Rows made with the colours of one appearance (icons drawn in the
    // text colour) are asked for again after a change.
    connect(TBXAppearance::notifier(), &TBXAppearance::Notifier::changed, this, [this] {
        if (m_tableView)
            m_tableView->reloadData();
    });
}

TBXTableViewController::~TBXTableViewController()
{
    stopObserving();
    // The table outlives nothing of ours, but it must not call back into a
    // half-destroyed screen.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

TBXTableView::Style TBXTableViewController::tableViewStyle() const
{
    return TBXTableView::Style::Plain;
}

TBXTableView *TBXTableViewController::tableView()
{
    // Created on first use and not in the constructor, because tableViewStyle() is virtual and a
    // call from the base constructor would miss a subclass's answer.
    if (!m_tableView) {
        m_tableView = new TBXTableView(tableViewStyle(), this);
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
        layout()->addWidget(m_tableView);
        // A screen that is already on show (loaded as it is presented) would
        // only show its table on the next turn of the event loop, after it
        // has appeared; rows placed and focus taken in viewDidAppear need
        // the table there now.
        if (isVisible()) {
            layout()->activate();
            m_tableView->show();
        }
    }
    return m_tableView;
}

void TBXTableViewController::setOfflineSince(const QDateTime &updated)
{
    // place() may return null, and then there is nothing to connect. The unique connection keeps
    // repeated calls that get the same line back from reloading more than once per answer.
    if (TBXOfflineLine *line
        = TBXOfflineLine::place(this, qobject_cast<QBoxLayout *>(layout()), updated))
        connect(line,
                &TBXOfflineLine::serverAnsweredAgain,
                this,
                &TBXTableViewController::reloadData,
                Qt::UniqueConnection);
}

bool TBXTableViewController::isShowingOfflineLine() const
{
    const auto *line = findChild<TBXOfflineLine *>(QString(), Qt::FindDirectChildrenOnly);
    // isHidden() asks about the line's own state, so a screen that is itself out of sight does not
    // turn the answer to false.
    return line && !line->isHidden();
}

void TBXTableViewController::viewDidLoad()
{
    tableView();
}

void TBXTableViewController::refreshWhenNotificationsFired(const QStringList &names)
{
    for (const QString &name : names)
        m_registeredNotifications.insert(name);
    // Names added while visible take effect now, not at the next appearance.
    if (isObservingNotifications()) {
        stopObserving();
        startObserving();
    }
}

void TBXTableViewController::reloadData() {}

void TBXTableViewController::refresh(QObject *)
{
    reloadData();
}

void TBXTableViewController::pullToRefresh()
{
    refresh(m_tableView);
}

int TBXTableViewController::numberOfRowsInSection(TBXTableView *, int)
{
    return 0;
}

TBXTableViewCell *TBXTableViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                const TBXIndexPath &indexPath)
{
    return tableView->dequeueReusableCellWithIdentifier(QStringLiteral("cell"), indexPath);
}

void TBXTableViewController::viewWillAppear(bool animated)
{
    TBXScreen::viewWillAppear(animated);
    startObserving();
}

void TBXTableViewController::viewWillDisappear(bool animated)
{
    TBXScreen::viewWillDisappear(animated);
    stopObserving();
}

void TBXTableViewController::startObserving()
{
    // The first test keeps a second appearance from connecting twice, which would refresh twice
    // for one notice.
    if (isObservingNotifications() || m_registeredNotifications.isEmpty())
        return;
    m_observations.append(connect(TBXDeviceNotices::instance(),
                                  &TBXDeviceNotices::noticeFired,
                                  this,
                                  &TBXTableViewController::noticeFired));
    m_observations.append(connect(&TBXNotificationCenter::defaultCenter(),
                                  &TBXNotificationCenter::posted,
                                  this,
                                  &TBXTableViewController::noticeFired));
}

void TBXTableViewController::stopObserving()
{
    // Disconnects by stored handle, so the screen's other connections, such as the one to the
    // appearance, stay in place. Clearing the list afterwards is what makes
    // isObservingNotifications() false.
    for (const QMetaObject::Connection &connection : std::as_const(m_observations))
        disconnect(connection);
    m_observations.clear();
}

void TBXTableViewController::noticeFired(const QString &name)
{
    // Both sources pass on notices by name whether or not this screen asked for them, so the
    // choice is made here.
    if (m_registeredNotifications.contains(name))
        refresh(nullptr);
}

void TBXTableViewController::setUpListLoading()
{
    TBXTableView *table = tableView();
    auto *emptyView = new TBXTitledEmptyView();
    emptyView->setText(TBXTr("ui", "Loading..."));
    // Held in a QPointer, which turns null if the view is deleted; the two load handlers test it
    // before use.
    m_emptyView = emptyView;
    table->setEmptyView(emptyView, true);
    table->setRefreshEnabled(true);
    connect(table,
            &TBXTableView::refreshRequested,
            this,
            &TBXTableViewController::pullToRefresh,
            Qt::UniqueConnection);
    // Comes last, since a load that finishes at once calls listLoadDidSucceed() or
    // listLoadDidFail(), and these need the empty view to be in place.
    reloadData();
}

void TBXTableViewController::listLoadDidSucceed(const QString &emptyText)
{
    if (m_tableView)
        m_tableView->endRefreshing();
    if (m_emptyView) {
        m_emptyView->setText(emptyText);
        // Takes back the error look that an earlier failed load may have left.
        m_emptyView->setError(false);
    }
}

void TBXTableViewController::listLoadDidFail(const QString &description)
{
    if (m_tableView)
        m_tableView->endRefreshing();
    if (m_emptyView) {
        m_emptyView->setText(description);
        m_emptyView->setError(true);
    }
}
