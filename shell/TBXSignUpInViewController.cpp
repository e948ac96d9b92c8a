/*
 * Offers a table with two rows, logging in and signing up, and pushes the matching screen when a
 * row is touched.
 */
#include "TBXSignUpInViewController.h"

#include "TBXLocalization.h"
#include "TBXLoginViewController.h"
#include "TBXRegisterViewController.h"
#include "TBXTableViewCell.h"
#include "TBXViewController.h"

#include <QLabel>

TBXSignUpInViewController::TBXSignUpInViewController(QWidget *parent)
    : TBXTableViewController(parent)
{
    setTitle(TBXTr("shell", "Login method"));
    setRestorationIdentifier(QStringLiteral("TBXSignUpInViewController"));
}

int TBXSignUpInViewController::numberOfRowsInSection(TBXTableView *, int)
{
    return 2;
}

TBXTableViewCell *TBXSignUpInViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                   const TBXIndexPath &indexPath)
{
    TBXTableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("method"));
    // When there is no recycled cell, a new one is made under the same identifier so that it can
    // be reused later. The text is set in either case, since a reused cell may still carry the
    // other row's.
    if (!cell)
        cell = new TBXTableViewCell(TBXTableViewCell::CellStyle::Default, QStringLiteral("method"));
    cell->textLabel()->setText(indexPath.row() == LogInRow ? TBXTr("shell", "Log In")
                                                           : TBXTr("shell", "Sign Up"));
    cell->textLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cell->setAccessoryType(TBXTableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}

void TBXSignUpInViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                        const TBXIndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // A new screen is made for each touch, so nothing typed earlier is carried over. The casts
    // give both branches one pointer type, which the conditional operator needs.
    TBXScreen *next = indexPath.row() == LogInRow
                          ? static_cast<TBXScreen *>(new TBXLoginViewController)
                          : static_cast<TBXScreen *>(new TBXRegisterViewController);
    TBXViewController::pushViewController(this, next, true);
}
