/*
 * Fills a two-section table: section 0 has a single version row and section 1 has one row per
 * entry of m_pages, which the constructor fills once. Those entries are plain maps, and both the
 * cells and showPage read them by the same row index, so their order in the list is the order on
 * screen. A tap goes through didSelectRowAtIndexPath to showPage, which builds a fresh screen with
 * a web view, wraps it in a navigation controller and presents it. Cancel and Escape both end in
 * closeModal.
 */
#include "TBXAboutViewController.h"

#include "TBXLocalization.h"

#include "TBXBarButtonItem.h"
#include "TBXBuildConfig.h"
#include "TBXLeftValueCell.h"
#include "TBXNavigationController.h"
#include "TBXNavigationItem.h"
#include "TBXScreen.h"
#include "TBXTableViewCell.h"
#include "TBXWebView.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
const QString kId = QStringLiteral("id");
const QString kAboutTitleKey = QStringLiteral("title");
const QString kUrl = QStringLiteral("url");
const QString kFile = QStringLiteral("file");
const QString kFullscreen = QStringLiteral("fullscreen");

// The manual's address: the build's, unless the environment names another
// (a demo server on other ports).
QUrl manualUrl()
{
    // An unset variable and one set to nothing both read as empty, so either way the build's
    // address is used.
    const QString fromEnvironment = qEnvironmentVariable("TBX_MANUAL_URL");
    return QUrl(fromEnvironment.isEmpty() ? QString::fromUtf8(TBXBuildConfig::manualURL)
                                          : fromEnvironment);
}
} // namespace

TBXAboutViewController::TBXAboutViewController(QWidget *parent)
    : TBXTableViewController(parent)
{
    setTitle(TBXTr("shell", "About"));
    setRestorationIdentifier(QStringLiteral("TBXAboutViewController"));
    // Titles are kept as untranslated source text; QT_TRANSLATE_NOOP only marks them for
    // extraction, and TBXTr translates them when a cell or page is built.
    m_pages.append({{kId, QStringLiteral("Manual")},
                    {kAboutTitleKey, QStringLiteral(QT_TRANSLATE_NOOP("shell", "Show Manual"))},
                    {kUrl, manualUrl()},
                    {kFullscreen, true}});
    m_pages.append({{kId, QStringLiteral("Licenses")},
                    {kAboutTitleKey, QStringLiteral(QT_TRANSLATE_NOOP("shell", "Show Licenses"))},
                    {kFile, QStringLiteral("licenses")}});
}

int TBXAboutViewController::numberOfSections(TBXTableView *)
{
    return 2;
}

int TBXAboutViewController::numberOfRowsInSection(TBXTableView *, int section)
{
    return section == 0 ? 1 : int(m_pages.size());
}

TBXTableViewCell *TBXAboutViewController::cellForRowAtIndexPath(TBXTableView *tableView,
                                                                const TBXIndexPath &indexPath)
{
    if (indexPath.section() == 0) {
        auto *cell = static_cast<TBXTableViewCell *>(
            tableView->dequeueReusableCellWithIdentifier(QStringLiteral("TBXLeftValueCell")));
        // Nothing to reuse yet, so the first version row is made here under the identifier that
        // the lookup uses.
        if (!cell)
            cell = new TBXLeftValueCell(QStringLiteral("TBXLeftValueCell"));
        cell->textLabel()->setText(TBXTr("shell", "Version"));
        cell->detailTextLabel()->setText(version());
        cell->setSelectionStyle(TBXTableViewCell::SelectionStyle::None);
        return cell;
    }
    TBXTableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(
        QStringLiteral("TBXAboutPageCell"), indexPath);
    // The QByteArray from toUtf8() lives until the end of the full expression, so the pointer from
    // constData() stays valid during the TBXTr call; don't store it in a variable first.
    cell->textLabel()->setText(TBXTr(
        "shell",
        m_pages.value(indexPath.row()).value(kAboutTitleKey).toString().toUtf8().constData()));
    cell->textLabel()->setAlignment(Qt::AlignCenter);
    return cell;
}

bool TBXAboutViewController::shouldHighlightRowAtIndexPath(TBXTableView *,
                                                           const TBXIndexPath &indexPath)
{
    return indexPath.section() == 1;
}

void TBXAboutViewController::didSelectRowAtIndexPath(TBXTableView *tableView,
                                                     const TBXIndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section() == 1)
        showPage(indexPath.row());
}

void TBXAboutViewController::showPage(int row)
{
    // Rejects rows outside the list, since showPage is public and at() below needs a valid index,
    // and does nothing while a page is already presented.
    if (row < 0 || row >= m_pages.size() || presentedViewController())
        return;
    const QVariantMap page = m_pages.at(row);
    auto *screen = new TBXScreen;
    screen->setTitle(TBXTr("shell", page.value(kAboutTitleKey).toString().toUtf8().constData()));
    screen->setObjectName(page.value(kId).toString());
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    TBXWebView *web = TBXWebView::create(screen);
    web->setPageName(screen->title());
    layout->addWidget(web);
    // A QPointer, so presentedWebView() gives null once the web view has been destroyed.
    m_webView = web;
    // An entry with both keys would load its "url"; "file" is looked at only without one.
    if (page.contains(kUrl)) {
        web->loadUrl(page.value(kUrl).toUrl());
    } else if (page.contains(kFile)) {
        // "licenses" becomes ":/html/licenses.html" for QFile, and with "qrc" in front
        // "qrc:/html/licenses.html", the base against which the page's relative links resolve. If
        // the file can't be opened, html stays empty.
        const QString path = QStringLiteral(":/html/%1.html").arg(page.value(kFile).toString());
        QFile file(path);
        QString html;
        if (file.open(QIODevice::ReadOnly))
            html = QString::fromUtf8(file.readAll());
        web->loadHtml(html, QUrl(QStringLiteral("qrc") + path));
    }
    auto *cancel = new TBXBarButtonItem(TBXTr("shell", "Cancel"), screen);
    connect(cancel, &TBXBarButtonItem::triggered, this, &TBXAboutViewController::closeModal);
    // Escape is Cancel, also from inside the page (the web view would keep
    // the key for itself).
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), screen);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &TBXAboutViewController::closeModal);
    screen->navigationItem()->setLeftBarButtonItem(cancel);
    auto *navigation = new TBXNavigationController(screen);
    // The licences entry has no "fullscreen" key, so value() gives an invalid QVariant, toBool()
    // is false and the form sheet is chosen.
    presentViewController(navigation,
                          true,
                          page.value(kFullscreen).toBool() ? TBXScreen::FullScreen
                                                           : TBXScreen::FormSheet,
                          TBXScreen::CoverVertical);
}

void TBXAboutViewController::closeModal()
{
    dismissViewController(true);
}
