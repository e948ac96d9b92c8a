#pragma once

#include "TBXAppearance.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// A row of segments of which exactly one is selected, outlined in the tint
// colour with the selected segment filled. Each segment is a checkable
// button (tab and arrow keys move between them, space selects), so it is
// operable by keyboard and named for assistive technology by its title.
class TBXSegmentedControl : public QWidget
{
    Q_OBJECT
public:
    explicit TBXSegmentedControl(const QStringList &titles, QWidget *parent = nullptr);
    ~TBXSegmentedControl() override;

    int numberOfSegments() const { return int(m_buttons.size()); }
    QString titleForSegmentAtIndex(int index) const;
    void setTitle(const QString &title, int index);
    // -1 when none is selected.
    int selectedSegmentIndex() const;
    // Selecting from code does not emit valueChanged (as on the device).
    void setSelectedSegmentIndex(int index);
    // The tint role of the current appearance unless a colour was set.
    QColor tintColor() const;
    void setTintColor(const QColor &color);
    QAbstractButton *segmentButton(int index) const { return m_buttons.value(index); }

    QSize sizeHint() const override;

signals:
    // The member chose another segment.
    void valueChanged(int index);

private:
    QList<QAbstractButton *> m_buttons;
    QButtonGroup *m_group = nullptr;
    QColor m_tint;
};
