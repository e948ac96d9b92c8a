#pragma once

#include "TBXScreen.h"
#include "TBXTextFieldCell.h"

class TBXFormButtonRow;
class TBXFormTableView;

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
    TBXTextFieldCell *addCell(const char *label, const QString &placeholder, TBXTextFieldCell::Validator rule);
    TBXFormButtonRow *addButtonRow(const char *title, bool followsValidity);
    // The field that takes the keyboard when the screen has appeared.
    void setFirstField(TBXTextFieldCell *cell) { m_firstField = cell; }
    // On a phone the navigation bar is made opaque while this form shows.
    void setOpaqueBarOnPhone(bool opaque) { m_opaqueBarOnPhone = opaque; }
    // Shows an alert with one "OK" button; an empty title gives none.
    void showAlert(const QString &title, const QString &message);
    void showProgress();
    void hideProgress();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void updateButtonRows(bool valid);

    TBXFormTableView *m_form = nullptr;
    QList<TBXFormButtonRow *> m_validityRows;
    TBXTextFieldCell *m_firstField = nullptr;
    bool m_opaqueBarOnPhone = false;
};
