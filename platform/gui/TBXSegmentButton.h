#pragma once

#include <QAbstractButton>

class TBXSegmentedControl;

// One segment of a TBXSegmentedControl: a checkable button drawn in the
// control's tint, rounded only on the control's outer ends. Assistive
// technology meets it as a page tab of the control's tab list, selected while
// it is the chosen segment; the arrow keys choose the neighbouring segment.
class TBXSegmentButton : public QAbstractButton
{
    Q_OBJECT
public:
    TBXSegmentButton(const QString &title, bool first, bool last, TBXSegmentedControl *control);
    ~TBXSegmentButton() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_first;
    bool m_last;
    TBXSegmentedControl *m_control;
};
