/*
 * Builds the form that the sign-in screens fill with fields and buttons, and keeps the look of the
 * buttons in step with the validity of the fields. Validity changes, added rows and appearance
 * changes all lead to updateButtonRows, which recolours the rows that follow validity. A command
 * runs between beginCommand and endCommand: the overlay goes up before the request is sent and
 * comes down before the reply is handled or an alert shows.
 */
#include "TBXFormViewController.h"

#include "TBXAlertController.h"
#include "TBXAppDelegate.h"
#include "TBXAppearance.h"
#include "TBXFormButtonRow.h"
#include "TBXFormTableView.h"
#include "TBXLocalization.h"
#include "TBXNavigationController.h"
#include "TBXPalette.h"
#include "TBXProgressOverlay.h"
#include "TBXViewController.h"

#include <QLineEdit>
#include <QVBoxLayout>

TBXFormViewController::TBXFormViewController(QWidget *parent)
    : TBXScreen(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_form = new TBXFormTableView(this);
    // Section 0 has to exist before addCell puts fields into it.
    m_form->addSection();
    layout->addWidget(m_form);
    connect(
        m_form, &TBXFormTableView::validityChanged, this, &TBXFormViewController::updateButtonRows);
    // The unusable rows' grey is the appearance's.
    connect(TBXAppearance::notifier(), &TBXAppearance::Notifier::changed, this, [this] {
        // A row keeps the colour it was last given, so a new appearance needs the colours set
        // again even though the validity is the same.
        updateButtonRows(m_form->isValid());
    });
}

TBXTextFieldCell::Validator TBXFormViewController::minimumLengthRule(int minimum,
                                                                     const QString &message)
{
    // Both values are captured by copy, because the rule runs long after this call has returned.
    // With a minimum of 6, five characters are invalid and six are valid; an empty text passes
    // only when the minimum is 0 or less.
    return [minimum, message](const QString &text) {
        TBXTextFieldCell::Validation validation;
        if (text.size() >= minimum) {
            validation.state = TBXTextFieldCell::Valid;
        } else {
            validation.state = TBXTextFieldCell::Invalid;
            validation.message = message;
        }
        return validation;
    };
}

TBXTextFieldCell *TBXFormViewController::addCell(const char *label,
                                                 const QString &placeholder,
                                                 TBXTextFieldCell::Validator rule)
{
    auto *cell = new TBXTextFieldCell(TBXTr("shell", label), placeholder);
    if (rule)
        cell->setValidator(std::move(rule));
    m_form->addCell(cell, 0);
    // A new field can change the form's validity, so button rows added earlier are brought up to
    // date at once.
    updateButtonRows(m_form->isValid());
    return cell;
}

TBXFormButtonRow *TBXFormViewController::addButtonRow(const char *title, bool followsValidity)
{
    auto *row = new TBXFormButtonRow(TBXTr("shell", title));
    row->setAlignment(Qt::AlignCenter);
    m_form->addRow(row, 1);
    // Return in the last field presses the form's main button.
    if (followsValidity && !m_form->defaultButton())
        m_form->setDefaultButton(row);
    if (followsValidity) {
        // Joining the list makes later validity changes reach the row; the call after it gives the
        // row its first colour.
        m_validityRows.append(row);
        updateButtonRows(m_form->isValid());
    }
    return row;
}

void TBXFormViewController::updateButtonRows(bool valid)
{
    for (TBXFormButtonRow *row : std::as_const(m_validityRows)) {
        row->setTextColor(valid ? TBXPalette::tbx_magenta()
                                : TBXAppearance::color(TBXAppearance::ColorRole::Inactive));
        row->setHighlightsOnTouch(valid);
    }
}

void TBXFormViewController::showAlert(const QString &title, const QString &message)
{
    TBXAlertController::showMessage(this, title, message, TBXTr("shell", "OK"));
}

void TBXFormViewController::beginCommand()
{
    m_form->endEditing();
    // The navigation bar's back button must not leave a command half-way:
    // its reply would find no form to sign in from.
    TBXNavigationController *navigation = navigationController();
    // The covered widget is remembered so that endCommand uncovers the same one, even if the form
    // has another navigation controller, or none, by then.
    m_progressCover = navigation ? static_cast<QWidget *>(navigation) : this;
    TBXProgressOverlay::showOn(m_progressCover);
}

void TBXFormViewController::endCommand()
{
    // The pointer turns null by itself when the covered widget is destroyed during the command,
    // and then there is no overlay left to hide.
    if (m_progressCover)
        TBXProgressOverlay::hideOn(m_progressCover);
    m_progressCover = nullptr;
}

void TBXFormViewController::signIn(const std::shared_ptr<TBXUser> &user)
{
    if (auto *app = TBXAppDelegate::shared())
        app->signInWithUser(user);
}

void TBXFormViewController::viewWillAppear(bool animated)
{
    TBXScreen::viewWillAppear(animated);
    if (m_opaqueBarOnPhone && !TBXViewController::isOnPad()) {
        if (TBXNavigationController *navigation = navigationController())
            navigation->setTranslucent(false);
    }
}

void TBXFormViewController::viewDidAppear(bool animated)
{
    TBXScreen::viewDidAppear(animated);
    if (m_firstField)
        m_firstField->textField()->setFocus(Qt::OtherFocusReason);
}

void TBXFormViewController::viewWillDisappear(bool animated)
{
    m_form->endEditing(false);
    TBXScreen::viewWillDisappear(animated);
}
