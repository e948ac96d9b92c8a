#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

class TBXBarButton;
class TBXBarButtonItem;
class TBXNavigationItem;

// The 44-point bar above a navigation stack: centred bold title (or the top
// screen's title widget), a back button with the previous screen's title,
// and the top screen's left and right bar buttons.
class TBXNavigationBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit TBXNavigationBar(QWidget *parent = nullptr);

    // What the bar shows for the top screen; an empty back title hides the
    // back button. A bar that has never been shown (a tab behind the
    // selected one at start) makes its buttons when it first shows or when
    // they are asked for.
    void setContent(TBXNavigationItem *item, const QString &title, const QString &backTitle);

    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);

    QString titleText() const;
    TBXBarButton *backButton() const;
    TBXBarButton *buttonForItem(const TBXBarButtonItem *item) const;
    QList<TBXBarButton *> leftButtons() const;
    QList<TBXBarButton *> rightButtons() const;

    QSize sizeHint() const override { return QSize(320, kHeight); }

signals:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void contentChanged();
    void ensureBuilt() const;
    void rebuild();
    void relayout();

    QPointer<TBXNavigationItem> m_item;
    QString m_title;
    QString m_backTitle;
    QString m_shownTitle;
    bool m_translucent = false;
    bool m_everShown = false;
    mutable bool m_pending = false;
    QLabel *m_titleLabel = nullptr;
    QPointer<QWidget> m_titleView;
    TBXBarButton *m_backButton = nullptr;
    QList<TBXBarButton *> m_leftButtons;
    QList<TBXBarButton *> m_rightButtons;
};
