#pragma once

#include <QWidget>

class QTimer;

// The spinner shown above a table's rows while the member pulls the list
// down and while the list refreshes. The table owns and places it.
class TBXRefreshControl : public QWidget
{
    Q_OBJECT
public:
    explicit TBXRefreshControl(QWidget *parent = nullptr);
    ~TBXRefreshControl() override;

    bool isRefreshing() const;
    void beginRefreshing();
    void endRefreshing();

    // How far the pull has gone, 0..1; draws that share of the spokes.
    void setPullProgress(qreal progress);
    qreal pullProgress() const;

    QSize sizeHint() const override;

signals:
    void refreshingChanged(bool refreshing);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    bool m_refreshing = false;
    qreal m_progress = 0;
    int m_phase = 0;
};
