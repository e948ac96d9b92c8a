/*
 * Shows a library card full screen, with a barcode turned a quarter turn, and closes it on a tap
 * or a key. viewDidLoad() calls reloadData(), which sizes the image view and asks for a picture;
 * while that view has no area, m_loadPending leaves the request to a later resizeEvent(). The
 * picture arrives in a callback, goes through rotateUIImage() and is announced with
 * barcodeLoaded(). Brightness is raised when the screen appears and reset when it is about to go.
 * Taps, closing keys and the assistive press meet in handleTap(), while Tab is handled in
 * focusNextPrevChild().
 */
#include "TBXBarcodeViewController.h"

#include "TBXAppearance.h"
#include "TBXBrightnessBoost.h"
#include "TBXImageView.h"
#include "TBXLocalization.h"
#include "TBXMemberImage.h"
#include "TBXSession.h"
#include "TBXUser.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

namespace {
// The image's distance from the top, bottom, left and right edges.
constexpr int kTop = 25;
constexpr int kBottom = 5;
constexpr int kSide = 30;

// The whole screen is one button to assistive technology: pressing it
// closes the card, as a tap anywhere does.
class BarcodeScreenAccessible : public QAccessibleWidget
{
public:
    explicit BarcodeScreenAccessible(TBXBarcodeViewController *screen)
        : QAccessibleWidget(screen, QAccessible::Button)
    {}

    // Press is put in front of the base class's actions, and doAction() passes whatever is not a
    // press back to that class.
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            static_cast<TBXBarcodeViewController *>(widget())->handleTap();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface *barcodeScreenFactory(const QString &className, QObject *object)
{
    // Qt asks with the object's class name and then with those of its base classes, so a subclass
    // of the screen gets this interface too. Null lets Qt go on looking.
    if (className == QLatin1String("TBXBarcodeViewController") && object && object->isWidgetType())
        return new BarcodeScreenAccessible(static_cast<TBXBarcodeViewController *>(object));
    return nullptr;
}
} // namespace

TBXBarcodeViewController::TBXBarcodeViewController(QWidget *parent)
    : TBXScreen(parent)
    , m_brightness(new TBXBrightnessBoost(this))
{
    // A static local is initialised once in the process, so the first card installs the factory
    // and later cards find it in place.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(barcodeScreenFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("TBXBarcodeViewController"));
    setTitle(TBXTr("account", "Library card"));
    setAutoFillBackground(true);
    // White in both appearances: scanners read black on white.
    TBXAppearance::setPaletteRole(
        this, QPalette::Window, TBXAppearance::ColorRole::BarcodeBackground);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(TBXTr("account", "Library card"));
    setAccessibleDescription(TBXTr("account", "Tap anywhere to close"));
    m_barcodeView = new TBXImageView(this);
    m_barcodeView->setContentMode(TBXImageView::ContentMode::Center);
    m_barcodeView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_barcodeView->setAccessibleName(TBXTr("account", "Library card barcode"));
}

TBXBarcodeViewController::~TBXBarcodeViewController() = default;

void TBXBarcodeViewController::viewDidLoad()
{
    TBXScreen::viewDidLoad();
    reloadData();
}

void TBXBarcodeViewController::layoutBarcode()
{
    // On a 390 x 844 screen the view becomes 330 x 814, placed at (30, 25). reloadData() then asks
    // for a barcode 814 wide and 330 high, which fits once turned.
    m_barcodeView->setGeometry(rect().adjusted(kSide, kTop, -kSide, -kBottom));
}

void TBXBarcodeViewController::reloadData()
{
    layoutBarcode();
    if (m_barcodeView->width() <= 0 || m_barcodeView->height() <= 0) {
        // Not laid out yet: ask when the screen has its size.
        m_loadPending = true;
        return;
    }
    // Cleared before the request goes out, so later resizes move the image without asking for it
    // again.
    m_loadPending = false;
    const std::shared_ptr<TBXSession> session = TBXSession::currentSession();
    // The barcode is the card's number: read out, it is the number itself.
    const QString number = session->user() ? session->user()->userid() : QString();
    setAccessibleName(number.isEmpty() ? TBXTr("account", "Library card")
                                       : TBXTr("account", "Library card, number %1").arg(number));
    // Made for the display turned sideways.
    m_barcodeURL = session->getBarcodeUrlForWidth(m_barcodeView->height(), m_barcodeView->width());
    // The picture may arrive after the card is destroyed; the guarded pointer is null by then and
    // the callback returns.
    QPointer<TBXBarcodeViewController> self(this);
    // No view is handed over, because the loader would put the picture into it before it has been
    // turned.
    TBXMemberImage::load(nullptr,
                         m_barcodeURL,
                         QStringLiteral("barcode"),
                         [self](const QImage &image, const QDateTime &) {
                             // A null image means there was neither a fresh nor a kept picture, or
                             // the member signed out meanwhile. What the view shows stays, and
                             // barcodeLoaded() is not sent.
                             if (!self || image.isNull())
                                 return;
                             self->m_barcodeView->setImage(rotateUIImage(image, false));
                             emit self->barcodeLoaded();
                         });
}

void TBXBarcodeViewController::resizeEvent(QResizeEvent *event)
{
    TBXScreen::resizeEvent(event);
    layoutBarcode();
    if (m_loadPending)
        reloadData();
}

void TBXBarcodeViewController::viewDidAppear(bool animated)
{
    TBXScreen::viewDidAppear(animated);
    m_brightness->setListening(true);
    setFullBrightness();
    // The closing keys and Tab reach this class through the focus, so the card takes it as soon as
    // it appears.
    setFocus(Qt::OtherFocusReason);
}

void TBXBarcodeViewController::viewWillDisappear(bool animated)
{
    TBXScreen::viewWillDisappear(animated);
    m_brightness->setListening(false);
    resetBrightness();
}

void TBXBarcodeViewController::setFullBrightness()
{
    m_brightness->setFullBrightness();
}

void TBXBarcodeViewController::resetBrightness()
{
    m_brightness->resetBrightness();
}

void TBXBarcodeViewController::brightnessChanged()
{
    m_brightness->brightnessChanged();
}

double TBXBarcodeViewController::oldBrightness() const
{
    return m_brightness->oldBrightness();
}

bool TBXBarcodeViewController::isBright() const
{
    return m_brightness->isBright();
}

void TBXBarcodeViewController::handleTap()
{
    if (presentingViewController())
        dismissViewController(true);
}

void TBXBarcodeViewController::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, even when the pointer has left it.
    // Sliding off the card before letting go therefore cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        handleTap();
}

void TBXBarcodeViewController::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        handleTap();
        event->accept();
        return;
    default:
        TBXScreen::keyPressEvent(event);
    }
}

bool TBXBarcodeViewController::focusNextPrevChild(bool next)
{
    if (!presentingViewController())
        return TBXScreen::focusNextPrevChild(next);
    // The card is the screen's one stop: Tab leaves it. It closes at once,
    // the keyboard goes back to the row that opened it, and the same key
    // moves on from there.
    dismissViewController(false, [next] {
        // Looked up after the dismissal, when the focus is no longer on the card. The lambda
        // captures just the direction, so it does not need the card to exist.
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return;
        const Qt::Key key = next ? Qt::Key_Tab : Qt::Key_Backtab;
        const Qt::KeyboardModifiers modifiers = next ? Qt::NoModifier : Qt::ShiftModifier;
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(focus, &release);
    });
    // True tells Qt that the focus change is dealt with, so it does not search for another widget
    // itself.
    return true;
}

// Counter-clockwise, an 814 x 330 source gives a 330 x 814 result: the origin moves to (0, 814)
// and a source point (x, y) lands at (y, 814 - x). The left end of the bars ends up at the bottom.
QImage TBXBarcodeViewController::rotateUIImage(const QImage &image, bool clockwise)
{
    if (image.isNull())
        return image;
    QImage turned(image.height(), image.width(), QImage::Format_RGB32);
    // Transparent parts of the source let this colour through, and the format has no alpha, so the
    // result is opaque.
    turned.fill(TBXAppearance::color(TBXAppearance::ColorRole::BarcodeBackground));
    QPainter painter(&turned);
    // Smoothing could blend neighbouring pixels and soften the edges of the bars.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (clockwise) {
        painter.translate(turned.width(), 0);
        painter.rotate(90);
    } else {
        painter.translate(0, turned.height());
        painter.rotate(-90);
    }
    QImage source = image;
    // At a ratio of 2 the painter would draw the source at half its pixel size and leave most of
    // the target empty. The change is made on a copy, so the caller's image keeps its ratio.
    source.setDevicePixelRatio(1);
    painter.drawImage(QPoint(0, 0), source);
    painter.end();
    // Set after painting, so that the coordinates above are plain pixels.
    turned.setDevicePixelRatio(image.devicePixelRatio());
    return turned;
}
