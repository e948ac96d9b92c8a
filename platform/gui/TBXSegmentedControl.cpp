#include "TBXSegmentedControl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kHeight = 29;
constexpr qreal kRadius = 4;

class Segment : public QAbstractButton
{
public:
    Segment(const QString &title, bool first, bool last, TBXSegmentedControl *control)
        : QAbstractButton(control)
        , m_first(first)
        , m_last(last)
        , m_control(control)
    {
        setText(title);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont f = font();
        f.setPixelSize(13);
        setFont(f);
    }

    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(text()) + 24, kHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor tint = m_control->tintColor();
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        // Rounded only on the outer ends of the whole control.
        const qreal left = m_first ? kRadius : 0;
        const qreal right = m_last ? kRadius : 0;
        path.moveTo(r.left() + left, r.top());
        path.lineTo(r.right() - right, r.top());
        if (right > 0)
            path.arcTo(QRectF(r.right() - 2 * right, r.top(), 2 * right, 2 * right), 90, -90);
        path.lineTo(r.right(), r.bottom() - right);
        if (right > 0)
            path.arcTo(QRectF(r.right() - 2 * right, r.bottom() - 2 * right, 2 * right, 2 * right),
                       0,
                       -90);
        path.lineTo(r.left() + left, r.bottom());
        if (left > 0)
            path.arcTo(QRectF(r.left(), r.bottom() - 2 * left, 2 * left, 2 * left), 270, -90);
        path.lineTo(r.left(), r.top() + left);
        if (left > 0)
            path.arcTo(QRectF(r.left(), r.top(), 2 * left, 2 * left), 180, -90);
        path.closeSubpath();
        p.fillPath(path, isChecked() ? tint : (isDown() ? tint.lighter(185) : QColor(Qt::white)));
        p.setPen(QPen(tint, 1));
        p.drawPath(path);
        if (hasFocus()) {
            p.setPen(QPen(tint.darker(130), 2, Qt::DotLine));
            p.drawRect(rect().adjusted(3, 3, -4, -4));
        }
        p.setPen(isChecked() ? QColor(Qt::white) : tint);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Arrow keys choose the neighbouring segment, as a tab bar does.
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            const int step = event->key() == Qt::Key_Left ? -1 : 1;
            const int index = m_control->selectedSegmentIndex() + step;
            if (QAbstractButton *next = m_control->segmentButton(index)) {
                next->setFocus(Qt::TabFocusReason);
                next->click();
            }
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    bool m_first;
    bool m_last;
    TBXSegmentedControl *m_control;
};

} // namespace

TBXSegmentedControl::TBXSegmentedControl(const QStringList &titles, QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
    , m_tint(0x00, 0x7A, 0xFF)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_group->setExclusive(true);
    for (int i = 0; i < titles.size(); ++i) {
        auto *segment = new Segment(titles.at(i), i == 0, i == titles.size() - 1, this);
        m_group->addButton(segment, i);
        layout->addWidget(segment);
        m_buttons.append(segment);
    }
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

void TBXSegmentedControl::setTintColor(const QColor &color)
{
    m_tint = color;
    for (QAbstractButton *b : m_buttons)
        b->update();
}

QSize TBXSegmentedControl::sizeHint() const
{
    int width = 0;
    for (QAbstractButton *b : m_buttons)
        width += b->sizeHint().width();
    return {width, kHeight};
}
