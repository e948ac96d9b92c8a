/*
 * Declares a table row that holds a title string together with the label for it. It overrides
 * heightForWidth(), so a table can ask how tall the wrapped heading is at a given width, and it
 * can watch other objects through its event filter.
 */
#pragma once

#include "TBXTableViewCell.h"

class QLabel;

// A bold heading row that wraps onto further lines.
class TBXDetailTitleCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXDetailTitleCell(QWidget *parent = nullptr);
    TBXDetailTitleCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TBXDetailTitleCell() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QLabel *titleLabel() const { return m_titleLabel; }

    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void layoutContent();

    QString m_title;
    QLabel *m_titleLabel = nullptr;
};
