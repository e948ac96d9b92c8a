#pragma once

#include <QColor>
#include <QWidget>

class TBXSegmentedControl;

// The section header of the item detail screen: the segments "Details" and
// "Reviews" over a line of one point along the bottom edge.
class TBXBookDetailSegmentHeader : public QWidget
{
    Q_OBJECT
public:
    explicit TBXBookDetailSegmentHeader(QWidget *parent = nullptr);
    ~TBXBookDetailSegmentHeader() override;

    // The separator role unless a colour was set.
    QColor lineColor() const;
    void setLineColor(const QColor &color);
    TBXSegmentedControl *segmentControl() const { return m_segmentControl; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_lineColor;
    TBXSegmentedControl *m_segmentControl = nullptr;
};
