#pragma once

#include <QCheckBox>

// An on-off switch: a rounded track with a round knob, green when on. It is
// a check box underneath, so keyboard (Space) and assistive technology
// (check box role with its checked state) work as for any check box.
class TBXSwitch : public QCheckBox
{
    Q_OBJECT
public:
    explicit TBXSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};
