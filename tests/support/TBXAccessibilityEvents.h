#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

// Records the accessibility notices that widgets send, with what a listener
// on the accessibility bus could learn from each at the moment it went out,
// and checks them the way a screen reader meets them:
//
//   TBXAccessibilityRecorder events;            // records from here on
//   ... type into a password field ...
//   QCOMPARE(events.contentTold(field), QStringList());   // nothing of its text
//   QVERIFY(events.announced("Renewed"));       // a result was said
//   QVERIFY(events.indexOf(Focus, field) < events.indexOf(TextCaretMoved, field));
//
// The bus bridge passes a text notice (inserted, removed, caret) on only for
// an object that has a text interface, and reads names, values and the text
// itself from the object; the record keeps exactly that.
class TBXAccessibilityRecorder
{
public:
    struct Event
    {
        QAccessible::Event type = QAccessible::InvalidEvent;
        QPointer<QObject> object;
        QString className;
        QAccessible::Role role = QAccessible::NoRole;
        QAccessible::State state;
        QString name;
        QString description;
        QString value;
        // What the notice tells of the object's text: text inserted or
        // removed, the selected text and the whole text (empty when the
        // object has no text interface, so that the bridge drops the notice).
        QStringList content;
    };

    // Installs the recording handler and makes accessibility active; the
    // destructor puts the previous handler back.
    TBXAccessibilityRecorder();
    ~TBXAccessibilityRecorder();
    TBXAccessibilityRecorder(const TBXAccessibilityRecorder &) = delete;
    TBXAccessibilityRecorder &operator=(const TBXAccessibilityRecorder &) = delete;

    const QList<Event> &events() const { return m_events; }
    void clear() { m_events.clear(); }

    // The first notice of `type` about `object` (any object when null) at
    // or after `from`, or -1.
    int indexOf(QAccessible::Event type, const QObject *object = nullptr, int from = 0) const;
    // Every text any notice about `object` gave of its content, and its
    // value as read at each notice.
    QStringList contentTold(const QObject *object) const;
    // Notices whose texts (name, description, value, content) contain `text`.
    QStringList noticesContaining(const QString &text) const;
    // Whether `text` was said without the member moving: an alert or a
    // notification shown with it in its name, or a name change of the
    // focused object to a name containing it.
    bool announced(const QString &text) const;
    QStringList announcements() const;

    QString dump() const;
    static QString describe(const Event &event);

private:
    static void handle(QAccessibleEvent *event);

    QList<Event> m_events;
    QAccessible::UpdateHandler m_previous = nullptr;
};
