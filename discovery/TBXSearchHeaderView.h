#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>

// A small view with one button that offers the public library's search for
// the current text.
class TBXSearchHeaderView : public QWidget
{
    Q_OBJECT
public:
    explicit TBXSearchHeaderView(QWidget *parent = nullptr);
    ~TBXSearchHeaderView() override;

    QPushButton *actionButton() const { return m_actionButton; }

    // "Search '<text>' in public library", or "Search in public library"
    // for an empty text.
    void setSearchTerms(const QString &text);
    void updateText(const QString &text);
    // Run when the button is touched down.
    void setAction(std::function<void()> action);

private:
    QPointer<QPushButton> m_actionButton;
    std::function<void()> m_action;
};
