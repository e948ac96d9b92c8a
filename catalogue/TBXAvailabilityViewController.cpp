/*
 * Lists the copies of a title by copy number, each with a status text and a round number badge.
 * The constructor filters and sorts the copies once, and rows then read them by position. Badge
 * pictures are drawn on first use and cached by copy number, while the green mark of an available
 * copy is no part of the picture: the row stores its colour as a property on the image view, and
 * the event filter paints it there before the view paints the badge. One cached picture therefore
 * serves a copy whatever its status.
 */
#include "TBXAvailabilityViewController.h"

#include "TBXAppearance.h"
#include "TBXAvailabilityItem.h"
#include "TBXDefaultCell.h"
#include "TBXFonts.h"
#include "TBXFormatting.h"
#include "TBXImageView.h"
#include "TBXLocalization.h"
#include "TBXPalette.h"
#include "TBXTitledEmptyView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace {
constexpr qreal kBadgeSize = 36;
constexpr qreal kRowHeight = 44;
// The row writes the mark's colour under this name, and markColorOfCell() and the event filter
// read it back, so all three must use the same one.
const char *const kMarkProperty = "tbxBadgeMark";
} // namespace

TBXAvailabilityViewController::TBXAvailabilityViewController(const List &list, QWidget *parent)
    : TBXTableViewController(parent)
{
    // Null entries are dropped here because the sort and the rows dereference each item unchecked.
    for (const auto &item : list) {
        if (item)
            m_list.append(item);
    }
    // The sort is stable, so copies that share a number keep the order in which they were handed
    // in.
    std::stable_sort(m_list.begin(), m_list.end(), [](const auto &a, const auto &b) {
        return a->copynr() < b->copynr();
    });
}

TBXAvailabilityViewController::~TBXAvailabilityViewController() = default;

void TBXAvailabilityViewController::viewDidLoad()
{
    TBXTableViewController::viewDidLoad();
    TBXTableView *table = tableView();
    table->registerClass<TBXDefaultCell>(QStringLiteral("cell"));
    table->setRowHeight(kRowHeight);
    table->setTableFooterView(new QWidget);
    table->setAccessibleName(title());
}

qreal TBXAvailabilityViewController::badgeFontSizeForText(const QString &text)
{
    return text.size() < 4 ? 20 : 15;
}

QImage TBXAvailabilityViewController::createImageWithSize(const QSizeF &size,
                                                          const QString &text,
                                                          qreal scale)
{
    // Without a scale the primary screen's ratio is used, or 1 when there is no application or
    // screen yet.
    if (scale <= 0)
        scale = qApp && QGuiApplication::primaryScreen()
                    ? QGuiApplication::primaryScreen()->devicePixelRatio()
                    : 1;
    // The image is sized in pixels but drawn in points: 36 points at scale 2 make 72 pixels. The
    // ratio must be set before the painter opens, or the drawing would cover only a quarter of
    // that image.
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds uninitialised pixels, which would otherwise show in the corners outside
    // the circle.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor grey = TBXAppearance::color(TBXAppearance::ColorRole::CountBadge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(grey);
    const QRectF bounds(QPointF(0, 0), size);
    painter.drawRoundedRect(bounds, size.width() / 2, size.width() / 2);
    const QFont font = TBXFonts::boldSystemFont(badgeFontSizeForText(text));
    painter.setFont(font);
    painter.setPen(TBXAppearance::color(TBXAppearance::ColorRole::TextOnFill));
    const qreal textHeight = QFontMetricsF(font).height();
    painter.drawText(QRectF(0, (size.height() - textHeight) / 2, size.width(), size.height()),
                     Qt::AlignHCenter | Qt::AlignTop,
                     text);
    return image;
}

// The first match decides, so the order counts: "Online" is tested before the general location
// text, and an available copy never shows a due date. A copy that is neither available nor has a
// valid date falls to the last text.
QString TBXAvailabilityViewController::textForItem(const TBXAvailabilityItem &item)
{
    // An e-book's copy is "Online": not a place to be in.
    if (item.available()
        && item.location().trimmed().compare(QLatin1String("online"), Qt::CaseInsensitive) == 0)
        return TBXTr("catalogue", "Available online");
    if (item.available() && !item.location().isEmpty())
        return TBXTr("catalogue", "Available in %1").arg(item.location());
    if (item.available())
        return TBXTr("catalogue", "Available");
    if (item.duedate().isValid())
        return TBXTr("catalogue", "Lent out until %1")
            .arg(TBXFormatting::calendarDayText(item.duedate()));
    return TBXTr("catalogue", "Will not be loaned");
}

QColor TBXAvailabilityViewController::markColorOfCell(const TBXTableViewCell *cell)
{
    // The cast is there only to reach imageView(); nothing is changed. A cell that was never given
    // a mark yields an invalid colour.
    auto *self = const_cast<TBXTableViewCell *>(cell);
    return self->imageView()->property(kMarkProperty).value<QColor>();
}

QImage TBXAvailabilityViewController::badgeForCopy(double copynr)
{
    const auto it = m_imageCache.constFind(copynr);
    if (it != m_imageCache.constEnd())
        return *it;
    // The number is a double but reads naturally: 3 becomes "3" and 12.5 becomes "12.5", with a
    // decimal point whatever the user's language.
    const QImage badge = createImageWithSize(QSizeF(kBadgeSize, kBadgeSize),
                                             QLocale::c().toString(copynr, 'g', 15),
                                             devicePixelRatioF());
    ++m_badgesDrawn;
    m_imageCache.insert(copynr, badge);
    return badge;
}

int TBXAvailabilityViewController::numberOfRowsInSection(TBXTableView *, int)
{
    return int(m_list.size());
}

TBXTableViewCell *
TBXAvailabilityViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                     const TBXIndexPath &indexPath)
{
    TBXTableViewCell *cell
        = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("cell"), indexPath);
    const auto &item = m_list.at(indexPath.row());
    cell->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
    cell->textLabel()->setFont(TBXFonts::systemFont(16));
    cell->textLabel()->setText(textForItem(*item));
    TBXImageView *image = cell->imageView();
    // The image view stays with its reused cell, so a flag on it limits the installation to the
    // first use.
    if (!image->property("tbxBadgeFilter").toBool()) {
        image->installEventFilter(this);
        image->setProperty("tbxBadgeFilter", true);
    }
    image->setImage(badgeForCopy(item->copynr()));
    // Set for every row, so a reused row never keeps another copy's mark.
    image->setProperty(kMarkProperty, item->available() ? TBXPalette::tbx_kellyGreen() : QColor());
    // Changing a dynamic property does not repaint a widget, so a changed mark needs this request.
    image->update();
    const QString number = QLocale::c().toString(item->copynr(), 'g', 15);
    // The copy number is visible only inside the badge picture, so a screen reader gets it here in
    // words.
    cell->setAccessibleName(TBXTr("catalogue", "Copy %1, %2").arg(number, textForItem(*item)));
    return cell;
}

bool TBXAvailabilityViewController::shouldHighlightRowAtIndexPath(TBXTableView *,
                                                                  const TBXIndexPath &)
{
    return false;
}

TBXIndexPath TBXAvailabilityViewController::willSelectRowAtIndexPath(TBXTableView *,
                                                                     const TBXIndexPath &)
{
    return {};
}

bool TBXAvailabilityViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The mark is the image area's background: drawn under the badge.
    if (event->type() == QEvent::Paint) {
        // A watched object that is no widget gives an invalid colour, so the painter below never
        // opens on null.
        auto *view = qobject_cast<QWidget *>(watched);
        const QColor mark = view ? view->property(kMarkProperty).value<QColor>() : QColor();
        if (mark.isValid()) {
            QPainter painter(view);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(mark);
            const qreal radius = 18;
            const QRectF r = QRectF(view->rect()).adjusted(0, 0, 0, 0);
            // The mark is the largest centred square, rounded: an area of 36 by 44 gives side 36
            // at (0, 4) with radius 18, a full circle.
            const qreal side = std::min(r.width(), r.height());
            const QRectF circle(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
            painter.drawRoundedRect(circle, std::min(radius, side / 2), std::min(radius, side / 2));
        }
    }
    // The painter above has ended by now, as Qt allows one active painter per widget. Returning
    // true for a paint event instead would stop the view from painting its badge.
    return TBXTableViewController::eventFilter(watched, event);
}
