/*
 * Fills a TBXWebView with a Qt WebEngine view and forwards loading, address and text requests to
 * it. Once install() has registered the factory, code that works with the base class gets this
 * engine without naming it, and the engine's loadFinished signal is passed on as the base class's
 * own.
 */
#include "TBXWebEngineView.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

TBXWebEngineView::TBXWebEngineView(QWidget *parent)
    : TBXWebView(parent)
    , m_view(new QWebEngineView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Local pages (the licences) may not reach out to the network.
    m_view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Pages lay themselves out at the view's width.
    connect(m_view, &QWebEngineView::loadFinished, this, &TBXWebView::loadFinished);
}

void TBXWebEngineView::install()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TBXWebView::setFactory([](QWidget *parent) { return new TBXWebEngineView(parent); });
}

void TBXWebEngineView::loadUrl(const QUrl &url)
{
    m_view->load(url);
}

void TBXWebEngineView::loadHtml(const QString &html, const QUrl &baseUrl)
{
    m_view->setHtml(html, baseUrl);
}

void TBXWebEngineView::setPageName(const QString &name)
{
    // The base class keeps its own handling of the name; the inner view needs it as well, being
    // the widget that holds the page.
    TBXWebView::setPageName(name);
    m_view->setAccessibleName(name);
}

QUrl TBXWebEngineView::url() const
{
    return m_view->url();
}

void TBXWebEngineView::toPlainText(std::function<void(const QString &)> callback) const
{
    // The engine answers asynchronously, after this method has returned, so the callback is moved
    // into the lambda to stay alive until then.
    m_view->page()->toPlainText(
        [callback = std::move(callback)](const QString &text) { callback(text); });
}
