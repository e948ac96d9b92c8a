#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QScrollArea>

class QLabel;
class QVBoxLayout;
class TBXKeyboardBar;
class TBXTextFieldCell;

// A grouped form: sections of white rows on a grey ground, holding text
// field cells and other rows (button rows). The form knows whether all its
// cells are valid (each Valid or Warning), and while a field is edited it
// shows the keyboard bar whose previous/next/done move between the fields in
// the order they were added.
class TBXFormTableView : public QScrollArea
{
    Q_OBJECT
public:
    explicit TBXFormTableView(QWidget *parent = nullptr);
    ~TBXFormTableView() override;

    // Returns the new section's index.
    int addSection(const QString &header = QString(), const QString &footer = QString());
    int numberOfSections() const { return int(m_sections.size()); }
    // Sections up to `section` are created as needed. The form adopts the row.
    void addCell(TBXTextFieldCell *cell, int section = 0);
    void addRow(QWidget *row, int section);
    QList<QWidget *> rowsInSection(int section) const;

    QList<TBXTextFieldCell *> cells() const { return m_cells; }
    bool isValid() const;

    // The button that Return in the last field presses (after editing ends).
    QAbstractButton *defaultButton() const { return m_defaultButton; }
    void setDefaultButton(QAbstractButton *button) { m_defaultButton = button; }

    TBXKeyboardBar *keyboardBar() const { return m_keyboardBar; }
    TBXTextFieldCell *focusedCell() const;
    void focusNextField();
    void focusPreviousField();
    // Takes the keyboard away from every field; with keepFocusInForm the keyboard stays on the
    // form's default button (Done, Return), otherwise focus leaves the form (the screen is going
    // away).
    void endEditing(bool keepFocusInForm = true);

signals:
    void validityChanged(bool valid);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Section
    {
        QLabel *header = nullptr;
        QWidget *group = nullptr;
        QVBoxLayout *rows = nullptr;
        QLabel *footer = nullptr;
        QList<QWidget *> rowWidgets;
    };

    void ensureSection(int section);
    void updateValidity();
    void focusChanged(QWidget *now);
    void placeKeyboardBar();
    void alignLabels();

    QWidget *m_container = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QList<Section> m_sections;
    QList<TBXTextFieldCell *> m_cells;
    TBXKeyboardBar *m_keyboardBar = nullptr;
    QPointer<QAbstractButton> m_defaultButton;
    bool m_valid = true;
};
