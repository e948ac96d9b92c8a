/*
 * Shows a message's plain text in a browser view, with the addresses in it turned into links.
 * setContents() keeps the text as given and hands the view the result of htmlWithLinks(). The view
 * reads that as HTML, so each piece of the text must be escaped there.
 */
#include "TBXMessageDetailCell.h"

#include "TBXLocalization.h"

#include "TBXAppearance.h"
#include "TBXReadingView.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>

TBXMessageDetailCell::TBXMessageDetailCell(QWidget *parent)
    : TBXTableViewCell(CellStyle::Default, QString(), parent)
    , m_textView(new TBXReadingView(contentView()))
{
    setSelectionStyle(SelectionStyle::None);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setFont(TBXAppearance::font(16));
    // QTextBrowser needs both flags to pass a clicked web or mail address on to the system.
    m_textView->setOpenExternalLinks(true);
    m_textView->setOpenLinks(true);
    m_textView->document()->setDocumentMargin(8);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setAutoFillBackground(false);
    m_textView->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    m_textView->setAccessibleName(TBXTr("inbox", "Message"));
    // The row is named as its text area: the body is read from there.
    setAccessibleName(m_textView->accessibleName());
}

void TBXMessageDetailCell::setContents(const QString &contents)
{
    m_contents = contents;
    m_textView->setHtml(htmlWithLinks(contents));
}

QString TBXMessageDetailCell::htmlWithLinks(const QString &text)
{
    // Web addresses with a scheme or starting with "www.", and e-mail
    // addresses; a trailing full stop or bracket stays outside the link.
    static const QRegularExpression link(QStringLiteral(
        R"((https?://[^\s<>"]+[^\s<>".,;:!?)\]'])|(www\.[^\s<>"]+[^\s<>".,;:!?)\]'])|)"
        R"(([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}))"));
    QString html;
    qsizetype last = 0;
    auto it = link.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Matching works on the raw text and each piece is escaped by itself, so an address is not
        // matched in its escaped form.
        html += text.mid(last, match.capturedStart() - last).toHtmlEscaped();
        const QString shown = match.captured(0);
        QString target = shown;
        // Group 2 is the form without a scheme and group 3 an e-mail address; group 1 is already a
        // full target.
        if (!match.captured(2).isEmpty())
            target = QStringLiteral("https://") + shown;
        else if (!match.captured(3).isEmpty())
            target = QStringLiteral("mailto:") + shown;
        // The two-argument arg() fills both places in one pass, so a "%2" inside an address is not
        // taken for a placeholder.
        html += QStringLiteral("<a href=\"%1\">%2</a>")
                    .arg(target.toHtmlEscaped(), shown.toHtmlEscaped());
        last = match.capturedEnd();
    }
    html += text.mid(last).toHtmlEscaped();
    // Done after the escaping, which would turn the tags into visible text.
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

void TBXMessageDetailCell::resizeEvent(QResizeEvent *event)
{
    TBXTableViewCell::resizeEvent(event);
    m_textView->setGeometry(contentView()->rect());
}
