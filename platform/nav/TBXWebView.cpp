#include "TBXWebView.h"

#include "TBXAppearance.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLibrary>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {
TBXWebView::Factory &factory()
{
    static TBXWebView::Factory f;
    return f;
}

struct WebEngineModule
{
    QStringList paths;
    bool tried = false;
    QString problem;
};

WebEngineModule &engineModule()
{
    static WebEngineModule module;
    return module;
}

// Loads the named module once; the library stays loaded until the process
// ends (the views it makes live in it).
void loadEngineModule()
{
    WebEngineModule &module = engineModule();
    if (module.tried || module.paths.isEmpty())
        return;
    // Set before the attempt, so a failed load is not repeated for each new view.
    module.tried = true;
    QStringList errors;
    for (const QString &path : std::as_const(module.paths)) {
        QLibrary library(path);
        if (!library.load()) {
            errors.append(library.errorString());
            continue;
        }
        using Install = const char *(*)();
        // The entry point answers null for success or an untranslated reason. A reason ends the
        // search too: only a library that fails to load or lacks the symbol gives the next path
        // its turn.
        const auto install = reinterpret_cast<Install>(library.resolve("tbx_web_engine_install"));
        if (!install) {
            errors.append(library.errorString());
            continue;
        }
        if (const char *reason = install())
            module.problem = QCoreApplication::translate("TBXWebView", reason);
        return;
    }
    qWarning("The web engine module did not load: %s",
             qPrintable(errors.join(QLatin1String("; "))));
    module.problem = QCoreApplication::translate(
        "TBXWebView", "Web pages are shown as plain text: the web engine could not be loaded.");
}

// The page of the stand-in: Tab and Shift+Tab go through the page's links
// and then on out of the page, both ways (a rich-text view left Shift+Tab
// among its links for ever).
class TBXTextWebPage : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

protected:
    bool focusNextPrevChild(bool next) override
    {
        moveThroughLinks(next);
        return true;
    }

private:
    void moveThroughLinks(bool next)
    {
        // The browser marks the chosen link by selecting its text, so the selection's start serves
        // as the link's position; -1 means none.
        const auto linkAt = [this] {
            const QTextCursor cursor = textCursor();
            return cursor.hasSelection() ? cursor.selectionStart() : -1;
        };
        const int before = linkAt();
        // Backwards from the page itself (no link chosen yet): out at once.
        if (next || before >= 0) {
            QTextBrowser::focusNextPrevChild(next);
            if (!hasFocus())
                return;
            const int after = linkAt();
            // A position that did not advance means the browser went round. With links at 10 and
            // 50, Tab from 50 lands on 10, and 10 <= 50 is a wrap; from -1 to 10 is a real step. A
            // lone link comes back to itself, hence the equality.
            const bool wrapped = after < 0 || (next ? after <= before : after >= before);
            if (!wrapped)
                return;
        }
        // Past the last link (or before the first): on out of the page.
        QTextCursor cursor = textCursor();
        // Without this the next visit would begin at the old link instead of at none.
        cursor.clearSelection();
        setTextCursor(cursor);
        QWidget::focusNextPrevChild(next);
    }
};

// The stand-in without a web engine.
class TBXTextWebView : public TBXWebView
{
public:
    explicit TBXTextWebView(QWidget *parent, const QString &problem)
        : TBXWebView(parent)
        , m_browser(new TBXTextWebPage(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (!problem.isEmpty()) {
            auto *line = new QLabel(problem, this);
            line->setObjectName(QStringLiteral("webEngineProblem"));
            line->setWordWrap(true);
            line->setMargin(TBXAppearance::kRowInset);
            layout->addWidget(line);
        }
        layout->addWidget(m_browser);
        m_browser->setOpenExternalLinks(true);
        m_browser->setFrameShape(QFrame::NoFrame);
    }
    void loadUrl(const QUrl &url) override
    {
        m_url = url;
        const bool local = url.isLocalFile() || url.scheme() == QLatin1String("qrc");
        if (local)
            m_browser->setSource(url);
        // Queued, so a caller can still connect to loadFinished after this call; `this` as context
        // drops it if the view goes first. A remote address is kept for url(), but the page stays
        // as it was and the result is false.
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
        // The callback runs before this returns.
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
    // Has to come before factory() is read, so that a factory registered during the load counts
    // for this very view.
    loadEngineModule();
    TBXWebView *view
        = factory() ? factory()(parent) : new TBXTextWebView(parent, engineModule().problem);
    TBXAppearance::follow(view, [view] {
        view->setColorScheme(TBXAppearance::scheme() == TBXAppearance::Scheme::Dark,
                             TBXAppearance::color(TBXAppearance::ColorRole::PlainBackground));
    });
    return view;
}

// Clearing `tried` lets the next create() try the new paths; a factory already set stays in force.
void TBXWebView::setEngineModule(const QStringList &paths)
{
    WebEngineModule &module = engineModule();
    module.paths = paths;
    module.tried = false;
    module.problem.clear();
}

QString TBXWebView::engineProblem()
{
    return engineModule().problem;
}

void TBXWebView::setFactory(Factory f)
{
    factory() = std::move(f);
}

// False until something has set a factory; naming a module alone does not change it.
bool TBXWebView::hasEngine()
{
    return bool(factory());
}
