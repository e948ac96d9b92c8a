/*
 * Walks the running application from sign-in to log out sheet by calling its controllers directly,
 * saving a picture of each screen and auditing it for contrast, target size, accessible names,
 * clipped text and keyboard focus. run starts a local server, points the application at it through
 * the environment, walks the chosen layouts and then the offline screens with the server stopped.
 * The order matters, because each walk starts from the state the one before leaves: a signed-in
 * main area, screens popped back to their roots. A step that returns false ends its layout's walk,
 * while audit findings collect in m_problems and are printed at the end; either makes run return
 * false. m_kind, the layout's name, prefixes file names and messages.
 */
#include "TBXScreenWalk.h"

#include "TBXAboutViewController.h"
#include "TBXAccounts.h"
#include "TBXAlertController.h"
#include "TBXAllAccountsViewController.h"
#include "TBXAppDelegate.h"
#include "TBXAppearance.h"
#include "TBXAvailabilityViewController.h"
#include "TBXBarcodeViewController.h"
#include "TBXBookDetailSegmentHeader.h"
#include "TBXBookListViewController.h"
#include "TBXBooksRootViewController.h"
#include "TBXBorrowedItem.h"
#include "TBXBorrowedList.h"
#include "TBXCoverImageView.h"
#include "TBXElidedLabel.h"
#include "TBXFeaturedRootViewController.h"
#include "TBXFullScreenPadNavigationController.h"
#include "TBXImageView.h"
#include "TBXIndexPath.h"
#include "TBXInterfaceIdiom.h"
#include "TBXItemViewController.h"
#include "TBXLoginViewController.h"
#include "TBXNavigationController.h"
#include "TBXPLSearchViewController.h"
#include "TBXPasswordViewController.h"
#include "TBXPopover.h"
#include "TBXPushSettingsViewController.h"
#include "TBXRegisterViewController.h"
#include "TBXSchoolSelectViewController.h"
#include "TBXSearchBar.h"
#include "TBXSearchRootViewController.h"
#include "TBXSegmentedControl.h"
#include "TBXSettingsViewController.h"
#include "TBXSideTabBarController.h"
#include "TBXStackedPagesController.h"
#include "TBXTabBarController.h"
#include "TBXTableView.h"
#include "TBXTableViewCell.h"
#include "TBXTableViewController.h"
#include "TBXTextFieldCell.h"
#include "TBXUserRootViewController.h"
#include "TBXWebView.h"
#include "TBXWindow.h"
#include "TBXWindowOverlay.h"
#include "TBXWriteReviewViewController.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QThreadPool>

#include <cstdio>

namespace {

// freePortRange probes this many ports after the base, and startServer takes an answer on the last
// of them as the sign that everything listens, so the number has to match what the server opens.
constexpr int kSchools = 8; // the stand-in server's schools, on the ports after its own

const QSize kPhoneSize(375, 667);
// TBX_GALLERY_TABLET_SIZE=1366x1024 grabs the tablet's screens at another size.
QSize galleryTabletSize()
{
    // "1366x1024" splits into two parts and gives that size. An unset variable gives one empty
    // part and so an invalid QSize; "axb" parses to 0 x 0, which is empty. Both fall back to 1024
    // x 768.
    const QStringList parts = qEnvironmentVariable("TBX_GALLERY_TABLET_SIZE").split(u'x');
    const QSize size
        = parts.size() == 2 ? QSize(parts.at(0).toInt(), parts.at(1).toInt()) : QSize();
    return size.isValid() && !size.isEmpty() ? size : QSize(1024, 768);
}

// A port with the next kSchools ports free as well.
int freePortRange()
{
    // Gives up after 50 bases and returns 0, which startServer reports as having no free ports.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // Port 0 lets the system choose. The probe keeps the chosen port bound while its
        // neighbours are tried, which is why the inner loop skips offset 0.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        const int base = probe.serverPort();
        // Keeps base - 1 and base + kSchools inside the port range: a base of 65528 would need
        // 65536 and is passed over.
        if (base < 2 || base + kSchools > 65535)
            continue;
        // The push service listens just below the directory.
        bool free = true;
        for (int i = -1; i <= kSchools && free; ++i) {
            if (i == 0)
                continue;
            // Each neighbour is released again at the end of its turn, so the range is known to be
            // free just at this moment. startServer therefore tries again when the server cannot
            // hold it.
            QTcpServer next;
            free = next.listen(QHostAddress::LocalHost, quint16(base + i));
        }
        if (free)
            return base;
    }
    return 0;
}

// The navigation that holds the sign-in screens: on the tablet it sits inside a full-screen
// controller, otherwise it is the root itself. Null when the root is something else, such as the
// tab bar.
TBXNavigationController *signInNavigation(TBXAppDelegate *app)
{
    if (auto *area = qobject_cast<TBXFullScreenPadNavigationController *>(app->root()))
        return area->navigation();
    return qobject_cast<TBXNavigationController *>(app->root());
}

// A login screen pushed onto `navigation`, and its two fields.
struct GalleryLoginForm
{
    TBXLoginViewController *screen = nullptr;
    TBXTextFieldCell *userName = nullptr;
    TBXTextFieldCell *password = nullptr;
};

// Needs a non-null navigation. The fields are looked up by object name after the push and stay
// null when the screen has no such child, so callers check both before they type.
GalleryLoginForm galleryPushLoginForm(TBXNavigationController *navigation)
{
    GalleryLoginForm form;
    form.screen = new TBXLoginViewController;
    navigation->pushViewController(form.screen, false);
    form.userName = form.screen->findChild<TBXTextFieldCell *>(QStringLiteral("userName"));
    form.password = form.screen->findChild<TBXTextFieldCell *>(QStringLiteral("password"));
    return form;
}

// Null while the root is not a tab bar. The walk uses this to reach the tabs and also as its test
// that a sign-in has finished, so callers ask again instead of keeping the pointer across an
// account change.
TBXTabBarController *tabs(TBXAppDelegate *app)
{
    return qobject_cast<TBXTabBarController *>(app->root());
}

// The first shown screen of a kind in the window.
template<typename Screen>
Screen *visible(TBXAppDelegate *app)
{
    // Searches the application's own window, not other top-level windows. A hidden screen of the
    // same kind is passed over, and null means that none shows yet, which lets waitFor poll this
    // until a screen opens.
    for (Screen *screen : app->window()->findChildren<Screen *>()) {
        if (screen->isVisible())
            return screen;
    }
    return nullptr;
}

// Null for a null screen as well as for one without a table, since qobject_cast passes null
// through.
TBXTableView *tableOf(TBXScreen *screen)
{
    auto *controller = qobject_cast<TBXTableViewController *>(screen);
    return controller ? controller->tableView() : nullptr;
}

// What the walk checks of every screen it grabs (WCAG 2.1 AA): each label's
// contrast against the colour it is drawn on (from the palette the
// appearance's roles set), each pressable control's size (44 x 44 points)
// and its accessible name and role, and that Tab moves on from every stop.
bool auditShowing(const QWidget *w)
{
    // isVisible stays true for a widget that is scrolled out of its parent or covered, so some
    // part of it must also be left to paint. Without this the audits would report controls that
    // nobody can see in the picture.
    return w->isVisible() && w->width() > 0 && w->height() > 0
           && w->visibleRegion().boundingRect().isValid();
}

// Climbs from the widget itself to the first ancestor that paints a background. A table cell
// answers with its own colour before its palette is asked, and when nothing on the way fills, the
// plain page colour is assumed.
QColor auditBackgroundOf(const QWidget *w)
{
    for (const QWidget *up = w; up; up = up->parentWidget()) {
        if (auto *cell = qobject_cast<const TBXTableViewCell *>(up))
            return cell->backgroundColor();
        if (up->autoFillBackground())
            return up->palette().color(up->backgroundRole());
    }
    return TBXAppearance::color(TBXAppearance::ColorRole::PlainBackground);
}

// Names a widget in a message by class and at most 40 characters of text, such as QLabel "Jansen".
// A button without text, for instance one with just an icon, is named by its accessible name.
QString auditWhat(const QWidget *w)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    if (text.isEmpty())
        text = w->accessibleName();
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), text.left(40));
}

// Compares the palette's text colour with the colour found by auditBackgroundOf; it does not read
// pixels. Disabled labels are left out, as WCAG exempts inactive controls.
QStringList auditContrast(QWidget *window)
{
    QStringList problems;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!auditShowing(label) || label->text().trimmed().isEmpty() || !label->isEnabled())
            continue;
        // A label that shows a picture has no text colour to judge.
        if (!label->pixmap().isNull())
            continue;
        const QColor text = label->palette().color(label->foregroundRole());
        const QColor back = auditBackgroundOf(label);
        const QFont font = label->font();
        // pixelSize is -1 for a font set in points, which is then converted at 96 dots per inch:
        // 18 points give 24 px, and 14 points give 18.67, rounded to 19. That rounding is why the
        // bold limit below is 19.
        const int px
            = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96 / 72);
        // Large text: 18 points (24 px), or 14 points (18.7 px) bold. Stars
        // are a picture of the rating drawn with a font: 3:1 as graphics.
        const bool large = px >= 24 || (font.bold() && px >= 19);
        // The whole text has to be stars: "★★★☆☆" needs 3:1, while "★ 4" is judged as ordinary
        // text.
        static const QRegularExpression stars(QStringLiteral("^[\\x{2605}\\x{2606}]+$"));
        const bool graphic = stars.match(label->text()).hasMatch();
        const double needed = large || graphic ? 3.0 : 4.5;
        const double ratio = TBXAppearance::contrastRatio(text, back);
        // The small allowance keeps a ratio that prints as 4.50 from being reported as too low:
        // 4.496 passes and 4.49 does not.
        if (ratio + 0.005 < needed)
            problems << QStringLiteral("contrast %1:1 (needs %2) %3 on %4: %5")
                            .arg(ratio, 0, 'f', 2)
                            .arg(needed)
                            .arg(text.name(), back.name(), auditWhat(label));
    }
    return problems;
}

// Nothing is cut without a sign (200 % text, long translations): a label's
// text fits its label or ends in an ellipsis, and a row's labels and
// controls lie inside their row.
QStringList auditClipped(QWidget *window)
{
    // Works in two passes over the same window: first each label's text against the label's own
    // room, then labels and buttons against the table row that holds them.
    QStringList problems;
    const QChar ellipsis(0x2026);
    for (QLabel *label : window->findChildren<QLabel *>()) {
        const QString text = label->text();
        // Rich text is left out because the font metrics below would measure its tags as if they
        // were words.
        if (!auditShowing(label) || text.trimmed().isEmpty() || !label->pixmap().isNull()
            || Qt::mightBeRichText(text))
            continue;
        // A label that shortens its own text as it draws it.
        auto *elided = qobject_cast<TBXElidedLabel *>(label);
        // Such a label is excused just when it really shows a shortened text with an ellipsis. In
        // other cases its full text is measured like that of any other label.
        if (elided && !label->wordWrap() && elided->displayedText() != text
            && elided->displayedText().endsWith(ellipsis))
            continue;
        const QFontMetrics metrics(label->font());
        const QRect room = label->contentsRect();
        QString cut;
        if (label->wordWrap()) {
            // The rectangle is 100000 high so that the width alone decides where lines break, and
            // the height that comes back is what the text needs. With 2 px of slack, a need of 42
            // px passes in a label 40 px high and 43 does not.
            const int needed
                = metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text)
                      .height();
            if (needed > room.height() + 2)
                cut = QStringLiteral("needs %1 px of height, has %2")
                          .arg(needed)
                          .arg(room.height());
        } else {
            // Without word wrap, lines break just at the text's own newlines, so each is measured
            // alone. When several are too wide, the message carries the last of them.
            const QStringList lines = text.split(u'\n');
            for (const QString &line : lines)
                if (metrics.horizontalAdvance(line) > room.width() + 1 && !line.endsWith(ellipsis))
                    cut = QStringLiteral("needs %1 px of width, has %2")
                              .arg(metrics.horizontalAdvance(line))
                              .arg(room.width());
            // Height is looked at once the width is fine, so a label is reported once. Two lines
            // of 20 px need 40 and pass in a room of 36, given the 4 px of slack.
            if (cut.isEmpty() && int(lines.size()) * metrics.height() > room.height() + 4)
                cut = QStringLiteral("needs %1 px of height, has %2")
                          .arg(int(lines.size()) * metrics.height())
                          .arg(room.height());
        }
        if (!cut.isEmpty())
            problems
                << QStringLiteral("cut without an ellipsis (%1): %2").arg(cut, auditWhat(label));
    }
    QList<QWidget *> parts;
    for (QLabel *label : window->findChildren<QLabel *>())
        parts << label;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        parts << button;
    for (QWidget *part : std::as_const(parts)) {
        if (!auditShowing(part) || part->rect().isEmpty())
            continue;
        if (auto *label = qobject_cast<QLabel *>(part); label && label->text().trimmed().isEmpty())
            continue;
        const TBXTableViewCell *row = nullptr;
        // Finds the nearest row around the part; parts outside a table row have no row to stick
        // out of and are skipped.
        for (QWidget *up = part->parentWidget(); up && !row; up = up->parentWidget())
            row = qobject_cast<const TBXTableViewCell *>(up);
        if (!row)
            continue;
        // What a strip inside the row scrolls out of its view is not cut:
        // only the first holder that does not hold the part whole counts,
        // and it must be the row.
        const QWidget *holder = part;
        // Climbs while each parent, widened by a pixel on every side, contains the child whole. It
        // stops at the row, or at the first holder that sticks out of its parent.
        while (
            holder != row && holder->parentWidget()
            && holder->parentWidget()->rect().adjusted(-1, -1, 1, 1).contains(holder->geometry()))
            holder = holder->parentWidget();
        // Null when the climb reached the row, which means the part fits all the way up and is
        // skipped below. Otherwise this is the parent that cuts the part, and it counts when it is
        // the row or the row's content view.
        const QWidget *clipper = holder == row ? nullptr : holder->parentWidget();
        if (clipper != row && clipper != row->contentView())
            continue;
        // Sticking out of the content view is not enough; the part must leave the row itself. A
        // label 100 wide at x 300 in a row 375 wide ends at 400 and is reported.
        const QRect inRow(part->mapTo(row, QPoint()), part->size());
        if (!row->rect().adjusted(-1, -1, 1, 1).contains(inRow))
            problems << QStringLiteral("outside its row (%1,%2 %3 x %4 in %5 x %6): %7")
                            .arg(inRow.x())
                            .arg(inRow.y())
                            .arg(inRow.width())
                            .arg(inRow.height())
                            .arg(row->width())
                            .arg(row->height())
                            .arg(auditWhat(part));
    }
    return problems;
}

// Disabled buttons are skipped here as disabled labels are in the contrast check. One button can
// be reported twice, for its size and for its name or role.
QStringList auditControls(QWidget *window)
{
    QStringList problems;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!auditShowing(button) || !button->isEnabled())
            continue;
        // The line edit's own clear button is Qt's, inside the field (which
        // is the target; select-all and Delete do the same by keyboard).
        const bool fieldsOwn = button->inherits("QLineEditIconButton");
        // Both sides have to reach the minimum: a button 120 wide and 30 high is reported.
        if (!fieldsOwn
            && (button->width() < TBXAppearance::kMinimumTarget
                || button->height() < TBXAppearance::kMinimumTarget))
            problems << QStringLiteral("target %1 x %2: %3")
                            .arg(button->width())
                            .arg(button->height())
                            .arg(auditWhat(button));
        // Asks the accessibility interface, as a screen reader would, and not accessibleName(): Qt
        // gives a button with text a name from that text, so a labelled button needs no name set
        // by hand. The role is looked at once a name is there.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
            problems << QStringLiteral("no name: %1").arg(auditWhat(button));
        else if (iface->role() == QAccessible::NoRole || iface->role() == QAccessible::Client
                 || iface->role() == QAccessible::Pane)
            problems << QStringLiteral("no role: %1").arg(auditWhat(button));
    }
    return problems;
}

// Where the keyboard is must be seen: the focused control (a list's focused
// row) lies inside the window and is not clipped away by what holds it (a
// page scrolled or stacked out of view, a row of no height).
// The part of `w` (or of `part` inside it) that its holders leave in view,
// in the coordinates of its window: each holder clips what it holds.
QRect auditInView(const QWidget *w, QRect part)
{
    const QWidget *window = w->window();
    // Starts from the full rectangle in window coordinates and intersects it with each ancestor in
    // turn. A row 44 high that starts at y 640 in a window 667 high keeps 27; one scrolled out of
    // its list ends up empty.
    QRect shown(w->mapTo(window, part.topLeft()), part.size());
    for (const QWidget *up = w->parentWidget(); up; up = up->parentWidget())
        shown &= QRect(up->mapTo(window, QPoint()), up->size());
    return shown;
}

// Returns the message, or an empty string when the focus can be seen. No focus at all, or focus on
// the window itself, gives nothing to report.
QString auditFocusHidden(QWidget *focus)
{
    // A popover may be a window of its own.
    QWidget *window = focus ? focus->window() : nullptr;
    if (!focus || focus == window)
        return QString();
    QRect shown = auditInView(focus, focus->rect());
    QString where;
    // A table keeps the focus itself and marks one of its rows, so the table being in view says
    // nothing about where the keyboard is. With a focused row, that row's cell is measured
    // instead; a row with no visible cell counts as out of sight.
    if (auto *table = qobject_cast<TBXTableView *>(focus)) {
        const TBXIndexPath row = table->indexPathForFocusedRow();
        TBXTableViewCell *cell = row.isValid() ? table->cellForRowAtIndexPath(row) : nullptr;
        if (row.isValid()) {
            where = QStringLiteral(" (row %1.%2)").arg(row.section()).arg(row.row());
            shown = cell && cell->isVisible() ? auditInView(cell, cell->rect()) : QRect();
        }
    }
    // A strip less than 4 px wide or high is too little to see, so it counts as hidden too.
    if (!focus->isVisible() || shown.width() < 4 || shown.height() < 4) {
        const QPoint at = focus->mapTo(window, QPoint());
        return QStringLiteral("focus out of sight on %1%2 at %3,%4 %5 x %6")
            .arg(auditWhat(focus), where)
            .arg(at.x())
            .arg(at.y())
            .arg(focus->width())
            .arg(focus->height());
    }
    return QString();
}

// Tab from the focus the screen has, 40 presses: focus must move on at
// every press (a trap holds it) and stay in sight. Focus goes back where it
// was.
QStringList auditTab(QWidget *window)
{
    QStringList problems;
    // Held as a QPointer because handling a key press can destroy the widget that had focus, and
    // the focus is handed back to it at the end.
    QPointer<QWidget> start = QApplication::focusWidget();
    // Does nothing when the focus is absent or in another window, for instance in a popover that
    // is a window of its own.
    if (!start || start->window() != window)
        return problems;
    QPointer<QWidget> last = start;
    int stuck = 0;
    for (int i = 0; i < 40; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        // sendEvent handles the key before it returns, so the focus read afterwards is already the
        // result of this press. The release follows so that widgets see a complete key stroke.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &release);
        QWidget *now = QApplication::focusWidget();
        if (const QString hidden = auditFocusHidden(now); !hidden.isEmpty())
            problems << hidden;
        // A list that moves the keyboard through its rows keeps focus a few
        // presses; more than 30 in a row is a trap.
        // A popover or alert keeps the keyboard inside on purpose (Escape
        // closes it): one control there may hold it.
        bool layered = false;
        // Looks from the focused widget upwards for an overlay at popover level or above. Inside
        // one, staying on the same control does not count as being stuck.
        for (QWidget *up = now; up && !layered; up = up->parentWidget())
            if (auto *layer = qobject_cast<TBXWindowOverlay *>(up))
                layered = layer->level() >= TBXWindowOverlay::PopoverLevel;
        // Counts presses in a row that left the focus where it was; one that moves it sets the
        // count back to 0. The report comes at the 31st, which the 40 presses leave room for.
        stuck = now == last && !layered ? stuck + 1 : 0;
        if (stuck > 30) {
            problems << QStringLiteral("Tab trapped on %1").arg(now ? auditWhat(now) : QString());
            break;
        }
        last = now;
    }
    if (start)
        start->setFocus(Qt::OtherFocusReason);
    // The pictures after this one show the screens as a finger sees them,
    // without the focus rings the presses turned on.
    QObject pointer;
    // Sent to a bare QObject, the press clicks nothing, yet it still passes the event filters
    // installed on the application.
    QMouseEvent press(QEvent::MouseButtonPress,
                      QPointF(),
                      QPointF(),
                      Qt::LeftButton,
                      Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&pointer, &press);
    return problems;
}

} // namespace

TBXScreenWalk::TBXScreenWalk(const QString &directory)
    : m_directory(directory)
{}

// walkOffline normally stops the server; this covers a walk destroyed while it still runs. The
// server is asked to end first and is killed if it has not done so within 5 seconds.
TBXScreenWalk::~TBXScreenWalk()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }
}

// Returns false so that callers can report and leave in one statement. It records nothing, so a
// failure reaches run through that returned value.
bool TBXScreenWalk::fail(const QString &why)
{
    std::fprintf(stderr, "tbx-gallery: %s: %s\n", qPrintable(m_kind), qPrintable(why));
    return false;
}

// The application lives on this same thread, so its timers, replies and painting move on just
// while this handles events. `done` is asked before the deadline is looked at, so a condition that
// already holds returns at once even with no time left. It may run many times and has to bear
// that; several callers use it to store the screen they found.
bool TBXScreenWalk::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Waits until two grabs in a row are the same, so that a picture does not catch a half-loaded
// screen. A screen that keeps changing is taken as it is after about 4 seconds.
void TBXScreenWalk::settle(TBXAppDelegate *app)
{
    QImage last;
    QDeadlineTimer deadline(4000);
    while (!deadline.hasExpired()) {
        // Covers are drawn on worker threads. Waiting for them first, then handling events for 150
        // ms, gives the finished covers time to reach the window before the grab.
        TBXCoverImageView::coverDrawingPool()->waitForDone(200);
        QDeadlineTimer turn(150);
        while (!turn.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QImage now = app->window()->grab().toImage();
        // The first grab is compared with a null image and so does not match; a still screen takes
        // two turns, at least 300 ms.
        if (now == last)
            return;
        last = now;
    }
}

// False means that the picture could not be written. What the audits find goes to m_problems and
// does not stop the walk, so one run lists the problems of many screens.
bool TBXScreenWalk::save(TBXAppDelegate *app, const QString &name)
{
    settle(app);
    // Gives names such as "phone-10-featured.png"; the number in `name` keeps the pictures in the
    // order of the screens, not of the walk.
    const QString file = m_directory.filePath(m_kind + QLatin1Char('-') + name + ".png");
    if (!app->window()->grab().save(file))
        return fail(QStringLiteral("cannot write %1").arg(file));
    m_saved.append(file);
    QWidget *window = app->window();
    // The audits run after the picture is taken because auditTab presses keys, which moves the
    // focus and can even close a screen. Callers cannot count on a popover or presented screen
    // still being there after save.
    const QStringList problems
        = auditContrast(window) + auditControls(window) + auditClipped(window) + auditTab(window);
    for (const QString &problem : problems)
        m_problems << QStringLiteral("%1-%2: %3").arg(m_kind, name, problem);
    return true;
}

// On success the server answers on its last port and m_port holds the base that run puts in the
// address. Its data goes into the temporary folder.
bool TBXScreenWalk::startServer()
{
    if (!m_data.isValid())
        return fail(QStringLiteral("no temporary folder"));
    // The server program is expected in the same folder as this one.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tbx-server");
    // Its request log would drown the list of pictures.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    // Another program may take one of the free ports before the server
    // does (tests run side by side): the server then stops, and a new range
    // is tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePortRange();
        if (m_port == 0)
            return fail(QStringLiteral("no free ports for the stand-in server"));
        m_server.start(program,
                       {QStringLiteral("--data"),
                        m_data.filePath(QStringLiteral("server")),
                        QStringLiteral("--port"),
                        QString::number(m_port)});
        // This tells just that the process was launched, not that it listens. A program that
        // cannot be launched is not tried again, since another port would not help.
        if (!m_server.waitForStarted(5000))
            return fail(QStringLiteral("cannot start %1").arg(program));
        // The last school's port answers once everything listens.
        const bool up = waitFor(
            [this] {
                // A server that stopped ends the wait too, so that a port clash does not cost the
                // full 30 seconds. The state check after the wait tells the two outcomes apart.
                if (m_server.state() == QProcess::NotRunning)
                    return true;
                QTcpSocket probe;
                // With a base of 40000 and 8 schools this tries port 40008.
                probe.connectToHost(QHostAddress::LocalHost, quint16(m_port + kSchools));
                return probe.waitForConnected(100);
            },
            30000);
        if (up && m_server.state() != QProcess::NotRunning)
            return true;
        // QProcess cannot be started again while it runs, so the old process has to be gone before
        // the next attempt.
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    return fail(QStringLiteral("the stand-in server did not come up"));
}

// The layouts to walk: both, or the one TBX_GALLERY_LAYOUTS names ("phone"
// or "tablet": a shorter walk).
static QList<bool> walkedLayouts()
{
    // The values are the `pad` flag: false for the phone, true for the tablet. An unset or unknown
    // name walks both, the phone first.
    const QString only = qEnvironmentVariable("TBX_GALLERY_LAYOUTS");
    if (only == QLatin1String("phone"))
        return {false};
    if (only == QLatin1String("tablet"))
        return {true};
    return {false, true};
}

bool TBXScreenWalk::run(TBXAppDelegate *app)
{
    // Labels messages that come before the first layout sets its own name.
    m_kind = QStringLiteral("setup");
    if (!m_directory.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot make %1").arg(m_directory.path()));
    if (!startServer())
        return false;
    // Both variables are set before app->start(), so that the application starts with the local
    // server's address and a data folder inside the temporary one.
    qputenv("TBX_DIRECTORY_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(m_port));
    qputenv("TBX_DATA_DIR", QFile::encodeName(m_data.filePath(QStringLiteral("client"))));
    app->start();
    bool ok = true;
    // walkLayout stands left of the && so that it runs even after an earlier layout failed; the
    // offline walk below is written the same way. Swapping the operands would skip them.
    for (bool pad : walkedLayouts())
        ok = walkLayout(app, pad) && ok;
    ok = walkOffline(app) && ok;
    // One widget can be reported many times in a picture, for instance at several Tab presses.
    // Entries start with the picture's name, so the same problem on two screens stays as two
    // lines.
    m_problems.removeDuplicates();
    for (const QString &problem : std::as_const(m_problems))
        std::fprintf(stderr, "tbx-gallery: audit: %s\n", qPrintable(problem));
    return ok && m_problems.isEmpty();
}

// Has to run last, since it stops the server for good. It relies on a member still being signed in
// from the layout walks, because nobody can sign in any more.
bool TBXScreenWalk::walkOffline(TBXAppDelegate *app)
{
    // The server goes away: the tabs show what they kept, with the line.
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    for (bool pad : walkedLayouts()) {
        m_kind = pad ? QStringLiteral("tablet") : QStringLiteral("phone");
        TBXInterfaceIdiom::setCurrent(pad ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
        app->window()->resize(pad ? galleryTabletSize() : kPhoneSize);
        // The tablet's settings sheet of the walk before is closed first.
        for (TBXPopover *sheet : app->window()->findChildren<TBXPopover *>())
            sheet->dismiss(false);
        app->showApp();
        static const char *const names[] = {"40-offline-items", "41-offline-user"};
        // Runs parallel to the names: tab 1 is Items and tab 4 is User.
        const int tabIndexes[] = {1, 4};
        for (int i = 0; i < 2; ++i) {
            TBXTabBarController *bar = tabs(app);
            if (!bar)
                return fail(QStringLiteral("the main area went away"));
            bar->setSelectedIndex(tabIndexes[i]);
            QWidget *root = app->rootViewControllerForTabAtIndex(unsigned(tabIndexes[i]));
            // The line is looked up by object name on each try, because it may not exist yet when
            // the tab is first shown.
            if (!root || !waitFor([root] {
                    auto *line = root->findChild<QWidget *>(QStringLiteral("offlineLine"));
                    return line && line->isVisible();
                }))
                return fail(QStringLiteral("no offline line on %1").arg(QLatin1String(names[i])));
            if (!save(app, QLatin1String(names[i])))
                return false;
        }
    }
    return true;
}

// The walks are joined with && because each needs the state the one before ends in: signed out,
// then signed in with one account, then with two.
bool TBXScreenWalk::walkLayout(TBXAppDelegate *app, bool pad)
{
    m_kind = pad ? QStringLiteral("tablet") : QStringLiteral("phone");
    TBXInterfaceIdiom::setCurrent(pad ? TBXInterfaceIdiom::Pad : TBXInterfaceIdiom::Phone);
    app->window()->resize(pad ? galleryTabletSize() : kPhoneSize);
    // A layout walked after another finds the main area still signed in and logs out; otherwise
    // the login is opened. Either way signIn needs the organisation picker as the first screen of
    // the navigation.
    if (tabs(app))
        app->logOutOfAllAccounts();
    else
        app->showLogin();
    return signIn(app, pad) && walkTabs(app, pad) && walkAccounts(app, pad);
}

// Signs in a second member beside the first, shows both accounts and switches back. Starts from a
// signed-in main area, and a full run ends in one, with the first member current.
bool TBXScreenWalk::walkAccounts(TBXAppDelegate *app, bool pad)
{
    app->addAccount();
    TBXNavigationController *navigation = signInNavigation(app);
    auto *picker
        = navigation
              ? qobject_cast<TBXSchoolSelectViewController *>(navigation->rootViewController())
              : nullptr;
    if (!picker || !waitFor([picker] { return picker->hasSchools(); }))
        return fail(QStringLiteral("adding an account shows no organisation picker"));
    // Goes past the picker with the organisation it has selected, then pushes the login form
    // directly.
    picker->next();
    const GalleryLoginForm login = galleryPushLoginForm(navigation);
    if (!login.userName || !login.password)
        return fail(QStringLiteral("the login form has no fields"));
    login.userName->setText(QStringLiteral("anna"));
    login.password->setText(QStringLiteral("anna2024"));
    login.screen->logIn();
    if (!waitFor([app] { return tabs(app) != nullptr; }, 20000))
        return fail(QStringLiteral("the second member could not sign in"));
    // The first account's area (and its settings popover) goes now, as the
    // application's own loop would let it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tabs(app)->setSelectedIndex(4);
    auto *user = qobject_cast<TBXUserRootViewController *>(app->rootViewControllerForTabAtIndex(4));
    if (!user || !waitFor([user] { return user->isAppeared(); }))
        return fail(QStringLiteral("the User tab did not show"));
    TBXAlertController *sheet = nullptr;
    // The account sheet opens differently per layout: from the side bar on the tablet, from the
    // User tab on the phone. Both branches leave the sheet in the same variable.
    if (pad) {
        auto *side = qobject_cast<TBXSideTabBarController *>(app->root());
        if (!side)
            return fail(QStringLiteral("no side bar"));
        if (!save(app, QStringLiteral("32-accounts")))
            return false;
        // Emitting the side bar's signal does what a press on its extra item 1 would; the button
        // is passed along with it. Item 0 is the settings, as walkTabs uses it.
        emit side->extraItemSelected(1, side->buttonForExtraItem(1));
        sheet = TBXAlertController::currentAlert();
    } else {
        // Brings the accounts section into view, since the phone's window may be too low to show
        // it without scrolling.
        user->tableView()->scrollToRowAtIndexPath(
            TBXIndexPath(TBXUserRootViewController::AccountsSection, 1),
            TBXTableView::ScrollPosition::Bottom,
            false);
        if (!save(app, QStringLiteral("32-accounts")))
            return false;
        user->showAccountSheet();
        sheet = user->accountSheet();
    }
    if (!sheet || !waitFor([sheet] { return sheet->isShowing(); }))
        return fail(QStringLiteral("the accounts sheet did not show"));
    // The result is kept and returned at the end, so that even when this picture cannot be written
    // the sheet is closed and the first member comes back.
    const bool saved = save(app, QStringLiteral("33-switch-account"));
    sheet->dismiss();
    // Every account's loans on the Items tab.
    tabs(app)->setSelectedIndex(1);
    TBXBooksRootViewController *items = app->itemsTab();
    if (!items || !waitFor([items] { return items->isAppeared(); }))
        return fail(QStringLiteral("the Items tab did not show"));
    items->showAllAccounts();
    auto *all = app->window()->findChild<TBXAllAccountsViewController *>();
    if (!all || !waitFor([all] {
            // The size is tested first because at(1) needs a second account to exist. Waiting for
            // that account's loans makes sure the picture shows both members' lists.
            return all->isAppeared() && all->accounts().size() == 2
                   && !all->accounts().at(1).loans.isEmpty();
        }))
        return fail(QStringLiteral("All accounts did not fill"));
    if (!save(app, QStringLiteral("34-all-accounts")))
        return false;
    tabs(app)->setSelectedIndex(4);
    if (pad) {
        auto *side = qobject_cast<TBXSideTabBarController *>(app->root());
        emit side->extraItemSelected(1, side->buttonForExtraItem(1));
        sheet = TBXAlertController::currentAlert();
    } else {
        user->showAccountSheet();
        sheet = user->accountSheet();
    }
    if (!sheet || !waitFor([sheet] { return sheet->isShowing(); }))
        return fail(QStringLiteral("the accounts sheet did not show again"));
    // Back to the first member, whose offline copies the walk looks at last.
    if (!sheet->triggerAction(sheet->actions().first().title()))
        return fail(QStringLiteral("the accounts sheet has no account"));
    if (!waitFor([app] { return tabs(app) != nullptr && TBXAccounts::kept().size() == 1; }))
        return fail(QStringLiteral("the switch back did not happen"));
    // processEvents does not deliver deferred deletes, so the area that was just replaced would
    // otherwise stay alive and could still turn up in later searches through the window's
    // children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}

// Takes pictures 01 to 05 and ends with the demo member signed in. Needs the sign-in navigation as
// root with the organisation picker at its bottom.
bool TBXScreenWalk::signIn(TBXAppDelegate *app, bool pad)
{
    Q_UNUSED(pad)
    TBXNavigationController *navigation = signInNavigation(app);
    auto *picker
        = navigation
              ? qobject_cast<TBXSchoolSelectViewController *>(navigation->rootViewController())
              : nullptr;
    if (!picker)
        return fail(QStringLiteral("no organisation picker"));
    if (!waitFor([picker] { return picker->hasSchools(); }))
        return fail(QStringLiteral("the schools never loaded"));
    if (!save(app, QStringLiteral("01-organisation")))
        return false;
    picker->next();
    if (!save(app, QStringLiteral("02-method")))
        return false;

    // Pushed directly instead of being chosen on the method screen, and popped after its picture
    // so that the next form lands on the same method screen. Without the pops the forms would pile
    // up.
    auto *password = new TBXPasswordViewController;
    navigation->pushViewController(password, false);
    if (!save(app, QStringLiteral("03-password")))
        return false;
    navigation->popViewController(false);

    auto *registration = new TBXRegisterViewController;
    navigation->pushViewController(registration, false);
    if (auto *surname = registration->findChild<TBXTextFieldCell *>(QStringLiteral("surname")))
        surname->setText(QStringLiteral("Jansen"));
    if (!save(app, QStringLiteral("04-register")))
        return false;
    navigation->popViewController(false);

    const GalleryLoginForm login = galleryPushLoginForm(navigation);
    if (!login.userName || !login.password)
        return fail(QStringLiteral("the login form has no fields"));
    // The user name is typed before the picture and the password after it, so the picture shows a
    // form that is half filled in.
    login.userName->setText(QStringLiteral("demo"));
    if (!save(app, QStringLiteral("05-login")))
        return false;
    login.password->setText(QStringLiteral("demo"));
    login.screen->logIn();
    // Signing in replaces the root with the tab bar, which is what this waits for; it gets 20
    // seconds.
    if (!waitFor([app] { return tabs(app) != nullptr; }, 20000))
        return fail(QStringLiteral("the demo member could not sign in"));
    return true;
}

// Photographs the copies, the reviews and the review editor of an open detail screen. Parts the
// title does not have are passed over and still give true, whereas an editor that fails to open is
// an error.
bool TBXScreenWalk::walkDetail(TBXAppDelegate *app, TBXItemViewController *detail)
{
    // The steps below handle events and pop screens, which may destroy the detail screen. The
    // guarded pointer then turns null, and it is checked again before later use.
    QPointer<TBXItemViewController> screen(detail);
    // The copies of the first place.
    if (screen->numAvailCells() > 0) {
        // The copies lie directly above the footer row, so the first is found by counting back: a
        // footer at row 5 with 3 copies gives row 2.
        const int first = screen->availabilityFooterCellRow() - screen->numAvailCells();
        screen->tableView()->activateRowAtIndexPath(TBXIndexPath(0, first));
        if (waitFor([app] { return visible<TBXAvailabilityViewController>(app) != nullptr; })) {
            if (!save(app, QStringLiteral("22-copies")))
                return false;
            // Back to the detail screen: a page of its own on the tablet.
            if (TBXStackedPagesController *pages = screen->stackedPagesController()) {
                // The stack may hold a screen around the detail screen and not the screen itself,
                // so this climbs to the ancestor that is one of its pages. Null means that there
                // is none, and nothing is popped.
                TBXScreen *page = screen;
                while (page && !pages->viewControllers().contains(page))
                    page = page->parentViewController();
                if (page)
                    pages->popToViewController(page, false);
            } else if (TBXNavigationController *navigation = screen->navigationController()) {
                navigation->popToViewController(screen, false);
            }
        }
    }
    if (!screen || !screen->segmentedView())
        return true;
    // The reviews, and the editor their top row opens.
    screen->segmentedView()->segmentControl()->segmentButton(1)->click();
    // Ends as well when the screen has gone, since the lambda would otherwise use a null pointer;
    // the line after tells the two cases apart.
    waitFor([screen] { return !screen || !screen->isShowingDetails(); });
    if (!screen || !save(app, QStringLiteral("23-reviews")))
        return false;
    screen->writeReview();
    TBXWriteReviewViewController *editor = nullptr;
    waitFor([app, &editor] {
        editor = visible<TBXWriteReviewViewController>(app);
        return editor != nullptr;
    });
    if (!editor)
        return fail(QStringLiteral("the review editor did not open"));
    if (!save(app, QStringLiteral("24-review-editor")))
        return false;
    // Dismissed by the screen that presented it and not through the editor's cancel(), which asks
    // a question when there is a draft.
    if (screen)
        screen->dismissViewController(false);
    return true;
}

// Opens three levels from the Featured tab, so that the tablet's stacked pages are seen several
// deep, then pops them all so that the tab is back at its root.
bool TBXScreenWalk::walkDeepStack(TBXAppDelegate *app)
{
    tabs(app)->setSelectedIndex(0);
    auto *featured
        = qobject_cast<TBXFeaturedRootViewController *>(app->rootViewControllerForTabAtIndex(0));
    if (!featured || !waitFor([featured] {
            return featured->numberOfSectionsInCollectionTableView(nullptr) > 0;
        }))
        return fail(QStringLiteral("the Featured tab showed no shelves"));
    featured->didSelectSection(featured->collectionTableView(), 0);
    TBXBookListViewController *list = nullptr;
    // The lambda stores the screen it finds, so `list` can be used after the wait. It holds out
    // for the rows because the first of them is opened next.
    waitFor([app, &list] {
        list = visible<TBXBookListViewController>(app);
        return list && list->tableView()->numberOfRowsInSection(0) > 0;
    });
    if (!list)
        return fail(QStringLiteral("See All did not open"));
    if (!save(app, QStringLiteral("26-see-all")))
        return false;
    list->tableView()->activateRowAtIndexPath(TBXIndexPath(0, 0));
    TBXItemViewController *detail = nullptr;
    // The row of the first copy is worked out from the number of copies, so the wait goes on until
    // the detail screen has some.
    waitFor([app, &detail] {
        detail = visible<TBXItemViewController>(app);
        return detail && detail->numAvailCells() > 0;
    });
    if (!detail)
        return fail(QStringLiteral("a shelf's title did not open"));
    if (!save(app, QStringLiteral("27-see-all-title")))
        return false;
    const int first = detail->availabilityFooterCellRow() - detail->numAvailCells();
    detail->tableView()->activateRowAtIndexPath(TBXIndexPath(0, first));
    if (waitFor([app] { return visible<TBXAvailabilityViewController>(app) != nullptr; })
        && !save(app, QStringLiteral("28-deep-stack")))
        return false;
    if (TBXStackedPagesController *pages = featured->stackedPagesController())
        pages->popToRootPage(false);
    return true;
}

// Visits the five tabs, then the library card, a loan, the search and the settings. Each part goes
// back to its root screen before the next starts, so new parts have to do the same.
bool TBXScreenWalk::walkTabs(TBXAppDelegate *app, bool pad)
{
    static const char *const names[]
        = {"10-featured", "11-items", "12-search", "13-inbox", "14-user"};
    for (int i = 0; i < 5; ++i) {
        // Fetched again on each turn, because save handles events and the root could have changed
        // since.
        TBXTabBarController *bar = tabs(app);
        if (!bar)
            return fail(QStringLiteral("the main area went away"));
        bar->setSelectedIndex(i);
        if (!save(app, QLatin1String(names[i])))
            return false;
    }
    // The library card over the User tab (black on white in both
    // appearances); the Tab audit leaves it, which closes it.
    if (auto *user
        = qobject_cast<TBXUserRootViewController *>(app->rootViewControllerForTabAtIndex(4))) {
        user->openBarcode();
        TBXBarcodeViewController *barcode = user->barcodeViewController();
        // The screen can appear before its barcode is drawn, so the image is waited for as well.
        if (!barcode || !waitFor([barcode] {
                return barcode->isAppeared() && !barcode->barcodeView()->image().isNull();
            }))
            return fail(QStringLiteral("the library card did not show"));
        if (!save(app, QStringLiteral("39-barcode")))
            return false;
        // The Tab audit inside save may already have closed the card, so it is dismissed just when
        // it is still there. The wait after it covers both ways of closing.
        if (user->presentedViewController())
            user->dismissViewController(false);
        if (!waitFor([user] { return !user->presentedViewController() && user->isAppeared(); }))
            return fail(QStringLiteral("the library card did not close"));
    }

    // A loan's detail screen, from the first row of the Items tab.
    tabs(app)->setSelectedIndex(1);
    TBXScreen *items = app->rootViewControllerForTabAtIndex(1);
    TBXTableView *itemsTable = tableOf(items);
    // Choosing loans to renew, two of them ticked.
    if (auto *itemsTab = qobject_cast<TBXBooksRootViewController *>(items);
        itemsTab && waitFor([itemsTab] { return itemsTab->borrowedList() != nullptr; })) {
        // Ticks at most two loans, fewer when the list is shorter. The mode is switched off again
        // after the picture, because the next step opens a row by activating it.
        itemsTab->setSelectingLoans(true);
        const auto loans = itemsTab->borrowedList()->items().records();
        for (int i = 0; i < 2 && i < loans.size(); ++i)
            itemsTab->setLoanSelected(loans.at(i)->itemid(), true);
        if (!save(app, QStringLiteral("15-items-selecting")))
            return false;
        itemsTab->setSelectingLoans(false);
    }
    if (itemsTable && waitFor([itemsTable] {
            return itemsTable->numberOfSections() > 0 && itemsTable->numberOfRowsInSection(0) > 0;
        })) {
        // Taken before the row is activated, so that the way back to the list does not depend on
        // the detail screen.
        TBXNavigationController *navigation = items->navigationController();
        itemsTable->activateRowAtIndexPath(TBXIndexPath(0, 0));
        TBXItemViewController *detail = nullptr;
        waitFor([app, &detail] {
            detail = visible<TBXItemViewController>(app);
            return detail != nullptr;
        });
        if (detail) {
            if (!save(app, QStringLiteral("20-loan-detail")) || !walkDetail(app, detail))
                return false;
        } else {
            fail(QStringLiteral("a loan's detail screen did not open"));
        }
        if (navigation)
            navigation->popToRootViewController(false);
    } else {
        fail(QStringLiteral("the Items tab showed no loans"));
    }

    // Search hits for a title the demo catalogue holds.
    tabs(app)->setSelectedIndex(2);
    auto *search
        = qobject_cast<TBXSearchRootViewController *>(app->rootViewControllerForTabAtIndex(2));
    if (search) {
        search->searchController()->setText(QStringLiteral("havelaar"));
        // Setting the text alone is not relied on to search: the field gets the focus and a Return
        // key, as from a member who types and confirms.
        QLineEdit *field = search->searchController()->searchField();
        field->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &press);
        TBXTableView *table = search->tableView();
        waitFor([table] {
            return table->numberOfSections() > 0 && table->numberOfRowsInSection(0) > 0;
        });
        if (!save(app, QStringLiteral("21-search-hits")))
            return false;
        // The public library's search beside the hits: one search field.
        search->openPublicLibrarySearch();
        TBXPLSearchViewController *library = nullptr;
        // Waits for results and not just for the screen. A library search that did not open leaves
        // out its picture without failing the walk.
        waitFor([app, &library] {
            library = visible<TBXPLSearchViewController>(app);
            return library && !library->searchResults().isEmpty();
        });
        if (library && !save(app, QStringLiteral("25-public-library")))
            return false;
        // Goes back to the search's root by whichever holder it has: stacked pages, or else a
        // plain navigation.
        if (TBXStackedPagesController *pages = search->stackedPagesController())
            pages->popToRootPage(false);
        else if (TBXNavigationController *navigation = search->navigationController())
            navigation->popToRootViewController(false);
    }

    // A deep stack on the tablet: Featured, See All, a title, its copies.
    if (pad && !walkDeepStack(app))
        return false;

    // Settings: the phone reaches it from the User tab, the tablet from the
    // side bar.
    // Its push settings: the push switch and the due-date reminders.
    const auto savePushSettings = [this, app](TBXSettingsViewController *settings) {
        // Covers more than the push settings: it also takes the appearance, about, licences and
        // log out pictures, for both layouts. openSubmenu and controller share one index: 0 push,
        // 1 about, 2 appearance.
        if (!settings)
            return fail(QStringLiteral("the settings screen did not open"));
        settings->openSubmenu(0);
        auto *push = qobject_cast<TBXPushSettingsViewController *>(settings->controller(0));
        if (!push || !waitFor([push] { return push->isAppeared(); }))
            return fail(QStringLiteral("the push settings did not open"));
        if (!save(app, QStringLiteral("31-push-settings")))
            return false;
        // The appearance's choice, About and its licences page (the plain
        // view here), then the log out sheet (an alert of the toolkit).
        if (TBXNavigationController *navigation = push->navigationController())
            navigation->popViewController(false);
        settings->openSubmenu(2);
        TBXScreen *appearance = settings->controller(2);
        if (!appearance || !waitFor([appearance] { return appearance->isAppeared(); }))
            return fail(QStringLiteral("the appearance screen did not open"));
        if (!save(app, QStringLiteral("35-appearance")))
            return false;
        if (TBXNavigationController *navigation = appearance->navigationController())
            navigation->popViewController(false);
        // The settings have to be showing again before the next submenu is opened on them.
        if (!waitFor([settings] { return settings->isAppeared(); }))
            return fail(QStringLiteral("the settings did not come back"));
        settings->openSubmenu(1);
        auto *about = qobject_cast<TBXAboutViewController *>(settings->controller(1));
        if (!about || !waitFor([about] { return about->isAppeared(); }))
            return fail(QStringLiteral("the about screen did not open"));
        if (!save(app, QStringLiteral("36-about")))
            return false;
        about->showPage(1);
        if (!waitFor([about] {
                return about->presentedWebView() && about->presentedWebView()->isVisible();
            }))
            return fail(QStringLiteral("the licences did not open"));
        if (!save(app, QStringLiteral("37-licenses")))
            return false;
        // The licences are presented over the about screen, so they are closed first; the pop
        // below then takes away the about screen itself.
        about->closeModal();
        if (!waitFor([about] { return !about->presentedViewController(); }))
            return fail(QStringLiteral("the licences did not close"));
        if (TBXNavigationController *navigation = about->navigationController())
            navigation->popViewController(false);
        if (!waitFor([settings] { return settings->isAppeared(); }))
            return fail(QStringLiteral("the settings did not come back"));
        settings->showLogoutSheet();
        if (!waitFor([] { return !TBXAlertController::visibleAlerts().isEmpty(); }))
            return fail(QStringLiteral("the log out sheet did not show"));
        // Kept until the alerts are dismissed, so that the log out sheet does not stay over later
        // screens when the picture cannot be written.
        const bool saved = save(app, QStringLiteral("38-logout-sheet"));
        for (TBXAlertController *alert : TBXAlertController::visibleAlerts())
            alert->dismiss();
        return saved;
    };
    if (pad) {
        auto *side = qobject_cast<TBXSideTabBarController *>(app->root());
        if (side) {
            emit side->extraItemSelected(0, side->buttonForExtraItem(0));
            if (!save(app, QStringLiteral("30-settings")))
                return false;
            TBXSettingsViewController *settings = nullptr;
            // The tablet's settings may sit in a window of their own, so every top-level window is
            // searched and the first match is kept.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (!settings)
                    settings = top->findChild<TBXSettingsViewController *>();
            if (!savePushSettings(settings))
                return false;
        }
    } else {
        tabs(app)->setSelectedIndex(4);
        TBXScreen *user = app->rootViewControllerForTabAtIndex(4);
        // On the phone the settings are pushed onto the User tab's navigation and popped again
        // afterwards, which leaves the tab at its root for walkAccounts.
        if (TBXNavigationController *navigation = user ? user->navigationController() : nullptr) {
            auto *settings = app->createSettingsViewController();
            navigation->pushViewController(settings, false);
            if (!save(app, QStringLiteral("30-settings")))
                return false;
            if (!savePushSettings(qobject_cast<TBXSettingsViewController *>(settings)))
                return false;
            navigation->popToRootViewController(false);
        }
    }
    return true;
}
