#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class TBXBarButtonItem;

// What a screen shows in the navigation bar while it is on top: title (or a
// title widget), left and right bar buttons and the title its successor's
// back button shows.
class TBXNavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit TBXNavigationItem(QObject *parent = nullptr);

    // Empty means the screen's own title.
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);

    // Empty means the screen's title; used by the back button of the screen
    // pushed after this one.
    QString backButtonTitle() const { return m_backButtonTitle; }
    void setBackButtonTitle(const QString &title);

    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);
    // With left buttons, the back button still shows when this is set.
    bool leftItemsSupplementBackButton() const { return m_supplement; }
    void setLeftItemsSupplementBackButton(bool supplement);

    QList<TBXBarButtonItem *> leftBarButtonItems() const { return m_left; }
    QList<TBXBarButtonItem *> rightBarButtonItems() const { return m_right; }
    TBXBarButtonItem *leftBarButtonItem() const { return m_left.value(0); }
    TBXBarButtonItem *rightBarButtonItem() const { return m_right.value(0); }
    // The item is adopted when it has no parent yet.
    void setLeftBarButtonItem(TBXBarButtonItem *item);
    void setRightBarButtonItem(TBXBarButtonItem *item);
    void setLeftBarButtonItems(const QList<TBXBarButtonItem *> &items);
    void setRightBarButtonItems(const QList<TBXBarButtonItem *> &items);

signals:
    void changed();
    // A bar button's own title, icon or state changed.
    void barButtonChanged();

private:
    void adopt(const QList<TBXBarButtonItem *> &items);

    QString m_title;
    QPointer<QWidget> m_titleView;
    QString m_backButtonTitle;
    bool m_hidesBackButton = false;
    bool m_supplement = false;
    QList<TBXBarButtonItem *> m_left;
    QList<TBXBarButtonItem *> m_right;
};
