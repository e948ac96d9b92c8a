#pragma once

#include <QTextBrowser>

// A read-only text of several lines with followable links (a message's
// body). A screen reader meets it as a read-only text it can read whole and
// line by line: Tab stops on it, the arrow keys move a caret through it.
// (Qt reads a text browser as a label, and a focused label is said by its
// name only, never by its text.)
class TBXReadingView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TBXReadingView(QWidget *parent = nullptr);
};
