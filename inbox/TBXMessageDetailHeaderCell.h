#pragma once

#include "TBXTableViewCell.h"

class QLabel;
class QPushButton;

// The head of the message screen: subject and full date, each wrapping at
// its own width, and (on a tablet) the "Delete" button.
class TBXMessageDetailHeaderCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXMessageDetailHeaderCell(QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString date() const { return m_date; }
    void setTitle(const QString &title);
    void setDate(const QString &date);

    QPushButton *deleteButton() const { return m_deleteButton; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }

    // The height the content needs at this width.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int layoutFor(int width, bool apply) const;

    QString m_title;
    QString m_date;
    QLabel *m_titleLabel;
    QLabel *m_dateLabel;
    QPushButton *m_deleteButton;
};
