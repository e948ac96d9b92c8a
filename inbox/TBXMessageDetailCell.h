#pragma once

#include "TBXTableViewCell.h"

class QTextBrowser;

// The body of the message screen: the text with its links made followable
// (by mouse or by keyboard: Tab moves between links, Enter follows one),
// selectable but not editable, on a transparent background.
class TBXMessageDetailCell : public TBXTableViewCell
{
    Q_OBJECT
public:
    explicit TBXMessageDetailCell(QWidget *parent = nullptr);

    QString contents() const { return m_contents; }
    void setContents(const QString &contents);
    QTextBrowser *textView() const { return m_textView; }

    // The body as HTML: the text escaped, web and e-mail addresses turned
    // into links, line breaks kept.
    static QString htmlWithLinks(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_contents;
    QTextBrowser *m_textView;
};
