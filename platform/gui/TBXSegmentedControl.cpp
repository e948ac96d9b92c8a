/*
 * Lays out a row of buttons and keeps one of them selected through an exclusive button group. The
 * group holds the selection, and the control reads it from there instead of keeping a copy. Clicks
 * come back through the group and are passed on as valueChanged, whereas selection from code only
 * checks the button.
 */
#include "TBXSegmentedControl.h"

#include "TBXAccessibility.h"
#include "TBXAppearance.h"
#include "TBXSegmentButton.h"

#include <QButtonGroup>
#include <QHBoxLayout>

namespace {

// The touch area's height; each segment draws its 29-point shape inside.
constexpr int kSegmentedControlHeight = TBXAppearance::kMinimumTarget;

QAccessibleInterface *controlAccessible(QObject *object)
{
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::PageTabList);
}

} // namespace

TBXSegmentedControl::TBXSegmentedControl(const QStringList &titles, QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    TBXAccessibility::registerClass("TBXSegmentedControl", controlAccessible);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Exclusive means that checking one segment unchecks the previous one, and clicking the chosen
    // one does not uncheck it.
    m_group->setExclusive(true);
    for (int i = 0; i < titles.size(); ++i) {
        // A single title is both first and last, so it is rounded at both ends.
        auto *segment = new TBXSegmentButton(titles.at(i), i == 0, i == titles.size() - 1, this);
        // The group id equals the position in m_buttons; selectedSegmentIndex() relies on this.
        m_group->addButton(segment, i);
        // Whether chosen by the member or from code, a listener hears which
        // segment is selected now.
        connect(segment, &QAbstractButton::toggled, this, [segment] {
            // toggled fires for the segment that loses the selection as well as for the one that
            // gains it. The flag marks what changed, not the new value.
            QAccessible::State changed;
            changed.selected = true;
            TBXAccessibility::announceStateChanged(segment, changed);
        });
        layout->addWidget(segment);
        m_buttons.append(segment);
    }
    // Without titles nothing is checked and the selected index is -1.
    if (!m_buttons.isEmpty())
        m_buttons.first()->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        for (QAbstractButton *b : m_buttons)
            b->update();
        emit valueChanged(id);
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TBXSegmentedControl::~TBXSegmentedControl() = default;

QString TBXSegmentedControl::titleForSegmentAtIndex(int index) const
{
    // value() gives null for an index out of range, which yields an empty title here and makes the
    // setters below leave the segments as they are.
    QAbstractButton *b = m_buttons.value(index);
    return b ? b->text() : QString();
}

void TBXSegmentedControl::setTitle(const QString &title, int index)
{
    if (QAbstractButton *b = m_buttons.value(index))
        b->setText(title);
}

int TBXSegmentedControl::selectedSegmentIndex() const
{
    return m_group->checkedId();
}

void TBXSegmentedControl::setSelectedSegmentIndex(int index)
{
    if (QAbstractButton *b = m_buttons.value(index))
        b->setChecked(true);
    for (QAbstractButton *b : m_buttons)
        b->update();
}

QColor TBXSegmentedControl::tintColor() const
{
    // The role colour is looked up at each call, so an unset tint follows the appearance. Setting
    // an invalid colour returns to it.
    return m_tint.isValid() ? m_tint : TBXAppearance::color(TBXAppearance::ColorRole::Tint);
}

void TBXSegmentedControl::setTintColor(const QColor &color)
{
    m_tint = color;
    for (QAbstractButton *b : m_buttons)
        b->update();
}

QSize TBXSegmentedControl::sizeHint() const
{
    int width = 0;
    // Spacing and margins are zero, so the sum is exact: 60, 44 and 80 give 184.
    for (QAbstractButton *b : m_buttons)
        width += b->sizeHint().width();
    return {width, kSegmentedControlHeight};
}
