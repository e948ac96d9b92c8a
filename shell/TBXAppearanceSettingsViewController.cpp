/*
 * Shows the appearance choices as a table and passes the picked one to the application object,
 * which keeps it. The row number is the link between the two: it is cast to the application's enum
 * on a tap and compared with the enum's value when a row is built. This screen stores no choice
 * itself, so a rebuilt row shows what the application then holds.
 */
#include "TBXAppearanceSettingsViewController.h"

#include "TBXAppDelegate.h"
#include "TBXLocalization.h"
#include "TBXTableViewCell.h"

#include <QLabel>

#include <iterator>

namespace {
// The rows, in the order of TBXAppDelegate::AppearanceChoice.
const char *const kAppearanceChoiceTitles[] = {QT_TRANSLATE_NOOP("shell", "Automatic"),
                                               QT_TRANSLATE_NOOP("shell", "Light"),
                                               QT_TRANSLATE_NOOP("shell", "Dark")};
} // namespace

TBXAppearanceSettingsViewController::TBXAppearanceSettingsViewController(QWidget *parent)
    : TBXTableViewController(parent)
{
    setTitle(TBXTr("shell", "Appearance"));
    setRestorationIdentifier(QStringLiteral("TBXAppearanceSettingsViewController"));
}

int TBXAppearanceSettingsViewController::numberOfRowsInSection(TBXTableView *, int)
{
    return int(std::size(kAppearanceChoiceTitles));
}

TBXTableViewCell *
TBXAppearanceSettingsViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                           const TBXIndexPath &indexPath)
{
    TBXTableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(
        QStringLiteral("TBXAppearanceChoiceCell"), indexPath);
    // The row indexes the titles directly, so it has to stay below the count that
    // numberOfRowsInSection gives.
    cell->textLabel()->setText(TBXTr("shell", kAppearanceChoiceTitles[indexPath.row()]));
    cell->textLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const TBXAppDelegate *app = TBXAppDelegate::shared();
    // Without an application object row 0, Automatic, carries the mark.
    const int chosen = app ? int(app->appearanceChoice()) : 0;
    // Checkable: assistive technology says which one is chosen.
    cell->setCheckable(true);
    cell->setAccessoryType(indexPath.row() == chosen ? TBXTableViewCell::AccessoryType::Checkmark
                                                     : TBXTableViewCell::AccessoryType::None);
    cell->setAccessibleName(cell->textLabel()->text());
    return cell;
}

void TBXAppearanceSettingsViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                                  const TBXIndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    TBXAppDelegate *app = TBXAppDelegate::shared();
    // The range is checked before the cast below, because a row such as 3 would become a choice
    // without a title. Such a row changes neither the choice nor the marks.
    if (!app || indexPath.row() < 0 || indexPath.row() >= int(std::size(kAppearanceChoiceTitles)))
        return;
    app->setAppearanceChoice(TBXAppDelegate::AppearanceChoice(indexPath.row()));
    // A change of scheme asks for the rows again; the same scheme (Dark
    // over a dark desktop) does not, so the marks are set here.
    for (int row = 0; row < int(std::size(kAppearanceChoiceTitles)); ++row) {
        // A row without a cell is skipped; it gets its mark from cellForRowAtIndexPath once it is
        // built. Picking Dark (row 2) clears rows 0 and 1 and marks row 2.
        if (TBXTableViewCell *cell = tableView->cellForRowAtIndexPath(TBXIndexPath(0, row)))
            cell->setAccessoryType(row == indexPath.row()
                                       ? TBXTableViewCell::AccessoryType::Checkmark
                                       : TBXTableViewCell::AccessoryType::None);
    }
}
