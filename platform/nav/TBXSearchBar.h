#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QLineEdit;
class QHBoxLayout;

// A search field with optional scope buttons below it, to be used as the
// header of a table. Editing ends when the member presses Return (always)
// or leaves the field after having been in it; every end of editing is
// reported once.
class TBXSearchBar : public QWidget
{
    Q_OBJECT
public:
    explicit TBXSearchBar(QWidget *parent = nullptr);
    ~TBXSearchBar() override;

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);

    // No buttons: no scope row.
    QStringList scopeButtonTitles() const { return m_scopeTitles; }
    void setScopeButtonTitles(const QStringList &titles);
    int selectedScopeButtonIndex() const;
    // Selecting from code reports no change.
    void setSelectedScopeButtonIndex(int index);
    QString selectedScopeButtonTitle() const;

    QLineEdit *searchField() const { return m_field; }
    QList<QWidget *> scopeButtons() const;

    // Gives up the keyboard (editing ends if it was going on).
    void resignFirstResponder();
    bool isEditing() const { return m_editing; }
    // While editingEnded is reported: whether Return ended it (rather than
    // the field losing the keyboard).
    bool editingEndedByReturn() const { return m_endedByReturn; }

    QSize sizeHint() const override;

signals:
    void textChanged(const QString &text);
    void editingEnded();
    void selectedScopeButtonIndexChanged(int index);
    // Down in the field: the keyboard wants to go on to what the search
    // found (the bar leaves where that is to its screen).
    void downFromField();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void endEditing();

    QLineEdit *m_field = nullptr;
    int m_fieldRowHeight = 44;
    QWidget *m_scopeRow = nullptr;
    QHBoxLayout *m_scopeLayout = nullptr;
    QButtonGroup *m_scopeGroup = nullptr;
    QStringList m_scopeTitles;
    bool m_editing = false;
    bool m_endedByReturn = false;
    int m_selectedScope = -1;
    bool m_selectingFromCode = false;
};
