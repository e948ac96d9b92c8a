#pragma once

#include "TBXWebView.h"

class QWebEngineView;

// The web view on Qt WebEngine. install() makes TBXWebView::create() give
// one; call it before the application object exists, as the engine needs
// shared OpenGL contexts set up first.
class TBXWebEngineView : public TBXWebView
{
    Q_OBJECT
public:
    explicit TBXWebEngineView(QWidget *parent = nullptr);

    static void install();

    void loadUrl(const QUrl &url) override;
    void loadHtml(const QString &html, const QUrl &baseUrl) override;
    QUrl url() const override;
    void setPageName(const QString &name) override;
    void toPlainText(std::function<void(const QString &)> callback) const override;

    QWebEngineView *view() const { return m_view; }

private:
    QWebEngineView *m_view;
};
