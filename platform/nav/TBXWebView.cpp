/*
 * Decides which web view a caller gets and supplies a QTextBrowser version for when no factory is
 * installed. Replacing the factory affects later calls to create(), not views that exist already.
 */
#include "TBXWebView.h"

#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {
TBXWebView::Factory &factory()
{
    // Built on first use, so it exists even when setFactory() runs during the start-up of another
    // static object.
    static TBXWebView::Factory f;
    return f;
}

// The stand-in without a web engine.
class TBXTextWebView : public TBXWebView
{
public:
    explicit TBXTextWebView(QWidget *parent)
        : TBXWebView(parent)
        , m_browser(new QTextBrowser(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_browser);
        m_browser->setOpenExternalLinks(true);
        m_browser->setFrameShape(QFrame::NoFrame);
    }
    void loadUrl(const QUrl &url) override
    {
        // The address is kept even when it is not local and the browser is left as it was;
        // loadFinished(false) then tells the caller.
        m_url = url;
        const bool local = url.isLocalFile() || url.scheme() == QLatin1String("qrc");
        if (local)
            m_browser->setSource(url);
        // Emitted from the event loop, so a caller may connect after this call returns. With this
        // as context, a view deleted earlier emits nothing.
        QTimer::singleShot(0, this, [this, local] { emit loadFinished(local); });
    }
    void loadHtml(const QString &html, const QUrl &baseUrl) override
    {
        m_url = baseUrl;
        m_browser->document()->setBaseUrl(baseUrl);
        m_browser->setHtml(html);
        QTimer::singleShot(0, this, [this] { emit loadFinished(true); });
    }
    void setPageName(const QString &name) override
    {
        TBXWebView::setPageName(name);
        m_browser->setAccessibleName(name);
    }
    QUrl url() const override { return m_url; }
    void toPlainText(std::function<void(const QString &)> callback) const override
    {
        // The callback runs before this method returns.
        callback(m_browser->toPlainText());
    }

private:
    QTextBrowser *m_browser;
    QUrl m_url;
};
} // namespace

TBXWebView::TBXWebView(QWidget *parent)
    : QWidget(parent)
{}

TBXWebView *TBXWebView::create(QWidget *parent)
{
    if (factory())
        return factory()(parent);
    return new TBXTextWebView(parent);
}

void TBXWebView::setFactory(Factory f)
{
    factory() = std::move(f);
}

bool TBXWebView::hasEngine()
{
    return bool(factory());
}
