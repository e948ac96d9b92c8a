/*
 * Shows a table of switch rows, one for push notifications and one for due-date reminders, and
 * passes each change on to the application object. The constructor reads both settings once into a
 * list of row maps, and the cells are then filled from that list. A changed switch comes back
 * through the cell's delegate call, which updates the row map first and then the setting behind
 * it.
 */
#include "TBXPushSettingsViewController.h"

#include "TBXLocalization.h"

#include "TBXAppDelegate.h"
#include "TBXLoanReminders.h"
#include "TBXSwitch.h"

#include <QCoreApplication>

namespace {
const QString kPushTitleKey = QStringLiteral("title");
const QString kValue = QStringLiteral("value");
const QString kStoreKey = QStringLiteral("storeKey");
} // namespace

TBXPushSettingsViewController::TBXPushSettingsViewController(QWidget *parent)
    : TBXTableViewController(parent)
{
    setTitle(TBXTr("shell", "Push Notifications"));
    setRestorationIdentifier(QStringLiteral("TBXPushSettingsViewController"));
    const TBXAppDelegate *app = TBXAppDelegate::shared();
    // Without an application object the push row starts switched off. The titles are only marked
    // for translation here and are looked up when a cell is filled.
    m_switches.append(
        {{kPushTitleKey, QStringLiteral(QT_TRANSLATE_NOOP("shell", "Push Notifications"))},
         {kValue, app && app->isPushEnabled()},
         {kStoreKey, QStringLiteral("push")}});
    m_switches.append(
        {{kPushTitleKey, QStringLiteral(QT_TRANSLATE_NOOP("shell", "Due-date Reminders"))},
         {kValue, TBXLoanReminders::isEnabled()},
         {kStoreKey, QStringLiteral("reminders")}});
}

TBXPushSettingsViewController::~TBXPushSettingsViewController()
{
    // The QPointers read null for cells that are already gone, so deleting them again does
    // nothing.
    for (const auto &cell : std::as_const(m_cells))
        delete cell;
}

int TBXPushSettingsViewController::numberOfRowsInSection(TBXTableView *, int)
{
    return int(m_switches.size());
}

TBXTableViewCell *
TBXPushSettingsViewController::cellForRowAtIndexPath(TBXTableView *, const TBXIndexPath &indexPath)
{
    const int row = indexPath.row();
    // Grows the cell list so that a cell's position in it equals its row, which
    // switchTableCellDidChangeValue relies on to find the row again.
    while (m_cells.size() <= row)
        m_cells.append(nullptr);
    if (!m_cells[row]) {
        auto *cell = new TBXSwitchTableViewCell;
        cell->setDelegate(this);
        m_cells[row] = cell;
    }
    TBXSwitchTableViewCell *cell = m_cells[row];
    const QVariantMap &entry = m_switches.at(row);
    cell->setTitle(TBXTr("shell", entry.value(kPushTitleKey).toString().toUtf8().constData()));
    cell->switchControl()->setChecked(entry.value(kValue).toBool());
    return cell;
}

bool TBXPushSettingsViewController::shouldHighlightRowAtIndexPath(TBXTableView *,
                                                                  const TBXIndexPath &)
{
    return false;
}

void TBXPushSettingsViewController::switchTableCellDidChangeValue(TBXSwitchTableViewCell *cell)
{
    const qsizetype row = m_cells.indexOf(cell);
    if (row < 0 || row >= m_switches.size())
        return;
    const bool on = cell->switchControl()->isChecked();
    // Kept in the row map too, because a later fill of this cell sets the switch from there.
    m_switches[row].insert(kValue, on);
    const QString storeKey = m_switches.at(row).value(kStoreKey).toString();
    TBXAppDelegate *app = TBXAppDelegate::shared();
    if (storeKey == QLatin1String("reminders")) {
        if (app)
            app->reminders()->setEnabled(on);
        return;
    }
    if (storeKey != QLatin1String("push"))
        return;
    if (app) {
        if (on)
            app->enablePush();
        else
            app->disablePush();
    }
}
