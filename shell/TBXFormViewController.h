#pragma once

#include "TBXError.h"
#include "TBXScreen.h"
#include "TBXTextFieldCell.h"

#include <QPointer>

#include <functional>
#include <memory>

class TBXFormButtonRow;
class TBXFormTableView;
class TBXUser;

// Base of the sign-in forms: a grouped form of validated text-field cells in
// section 0 and button rows after it. A button row that follows the form's
// validity is magenta and highlights while the form is valid, light grey
// otherwise; it works in both cases.
class TBXFormViewController : public TBXScreen
{
    Q_OBJECT
public:
    explicit TBXFormViewController(QWidget *parent = nullptr);

    TBXFormTableView *form() const { return m_form; }

    // A rule for "at least `minimum` characters" (UTF-16 code units) that
    // gives `message` when the text is shorter.
    static TBXTextFieldCell::Validator minimumLengthRule(int minimum, const QString &message);

protected:
    TBXTextFieldCell *
    addCell(const char *label, const QString &placeholder, TBXTextFieldCell::Validator rule);
    TBXFormButtonRow *addButtonRow(const char *title, bool followsValidity);
    // The field that takes the keyboard when the screen has appeared.
    void setFirstField(TBXTextFieldCell *cell) { m_firstField = cell; }
    // On a phone the navigation bar is made opaque while this form shows.
    void setOpaqueBarOnPhone(bool opaque) { m_opaqueBarOnPhone = opaque; }
    // Shows an alert with one "OK" button; an empty title gives none.
    void showAlert(const QString &title, const QString &message);

    template<typename Reply>
    using Completion = std::function<void(std::shared_ptr<Reply>, const TBXError &)>;

    // Runs a command the member started on this form. The keyboard goes and
    // the progress overlay covers the form and its navigation bar until the
    // reply, so that the form can be neither changed nor left half-way. A
    // failure shows as an alert titled `errorTitle` with the error's
    // description; a reply goes to `handle`. Nothing reaches a form that is
    // gone.
    template<typename Reply>
    void runCommand(const QString &errorTitle,
                    const std::function<void(Completion<Reply>)> &send,
                    std::function<void(const Reply &)> handle)
    {
        beginCommand();
        QPointer<TBXFormViewController> guard(this);
        send([guard, errorTitle, handle = std::move(handle)](std::shared_ptr<Reply> reply,
                                                             const TBXError &error) {
            if (!guard)
                return;
            guard->endCommand();
            if (error || !reply) {
                guard->showAlert(errorTitle, error.description());
                return;
            }
            handle(*reply);
        });
    }
    // Stores the member with the chosen school and shows the main area.
    void signIn(const std::shared_ptr<TBXUser> &user);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void updateButtonRows(bool valid);
    void beginCommand();
    void endCommand();

    TBXFormTableView *m_form = nullptr;
    QList<TBXFormButtonRow *> m_validityRows;
    TBXTextFieldCell *m_firstField = nullptr;
    bool m_opaqueBarOnPhone = false;
    QPointer<QWidget> m_progressCover;
};
