/*
 * Takes the place of Qt's accessibility update handler and copies each notice into a list that
 * tests can search afterwards. Qt calls handle(), a static function, which finds the recorder
 * through tbxCurrentRecorder and has tbxRecordInto() read the object's texts on the spot. The
 * search methods work on those copies alone. A recorder must be made before the step under test,
 * and the one made last receives the notices.
 */
#include "TBXAccessibilityEvents.h"

#include "TBXAccessibilityWalk.h"

#include <QMetaEnum>

// Notices go out only while assistive technology listens, and with the
// offscreen platform nothing does: the recorder switches listening on the
// way Qt's own accessibility tests do, through the platform integration.
// Qt has no public call for it; without its private headers
// (qt6-base-private-dev) the recorder records nothing and says so.
#if __has_include(<qpa/qplatformaccessibility.h>) && __has_include(<private/qguiapplication_p.h>)
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#define TBX_RECORDER_CAN_ACTIVATE 1
#endif

namespace {

void tbxRecordInto(QList<TBXAccessibilityRecorder::Event> *events, QAccessibleEvent *event)
{
    TBXAccessibilityRecorder::Event e;
    e.type = event->type();
    e.object = event->object();
    // Kept as a string because the QPointer turns null when the object is destroyed; describe()
    // can still name the class then.
    e.className = event->object() ? QString::fromLatin1(event->object()->metaObject()->className())
                                  : QString();
    QAccessibleInterface *iface = event->accessibleInterface();
    // Without a valid interface the role stays NoRole and the texts stay empty, but the notice is
    // still recorded.
    if (iface && iface->isValid()) {
        e.role = iface->role();
        e.state = iface->state();
        e.name = iface->text(QAccessible::Name);
        e.description = iface->text(QAccessible::Description);
        e.value = iface->text(QAccessible::Value);
        if (QAccessibleTextInterface *text = iface->textInterface()) {
            // The event type tells which subclass the event is, which is what makes these casts
            // valid. If "b" is typed after "a" with nothing selected, content becomes "b", then
            // the whole text "ab".
            switch (event->type()) {
            case QAccessible::TextInserted:
                e.content << static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
                break;
            case QAccessible::TextRemoved:
                e.content << static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
                break;
            case QAccessible::TextUpdated:
                e.content << static_cast<QAccessibleTextUpdateEvent *>(event)->textRemoved()
                          << static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted();
                break;
            default:
                break;
            }
            for (int i = 0; i < text->selectionCount(); ++i) {
                int start = 0;
                int end = 0;
                text->selection(i, &start, &end);
                e.content << text->text(start, end);
            }
            e.content << text->text(0, text->characterCount());
            // Null and empty strings compare equal, so both go; a text object with nothing in it
            // ends up with no content at all.
            e.content.removeAll(QString());
        }
    }
    events->append(e);
}

TBXAccessibilityRecorder *tbxCurrentRecorder = nullptr;

} // namespace

TBXAccessibilityRecorder::TBXAccessibilityRecorder()
{
    // Set before the handler is installed, so that the first notice already has a place to go.
    // handle() does not pass notices on, so the previous handler gets none from here until it is
    // put back.
    tbxCurrentRecorder = this;
    m_previous = QAccessible::installUpdateHandler(&TBXAccessibilityRecorder::handle);
#ifdef TBX_RECORDER_CAN_ACTIVATE
    // Null while there is no QGuiApplication, so the application has to exist before the recorder
    // does.
    if (QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration()) {
        if (QPlatformAccessibility *accessibility = platform->accessibility())
            accessibility->setActive(true);
    }
#endif
    QAccessible::setActive(true);
    // A warning does not fail the test: with nothing recorded, indexOf() gives -1 and the lists
    // come back empty.
    if (!QAccessible::isActive())
        qWarning("TBXAccessibilityRecorder: accessibility cannot be switched on here");
}

TBXAccessibilityRecorder::~TBXAccessibilityRecorder()
{
    QAccessible::installUpdateHandler(m_previous);
    // A recorder made later has replaced the pointer, and it is not this one's to clear.
    if (tbxCurrentRecorder == this)
        tbxCurrentRecorder = nullptr;
}

void TBXAccessibilityRecorder::handle(QAccessibleEvent *event)
{
    if (tbxCurrentRecorder)
        tbxRecordInto(&tbxCurrentRecorder->m_events, event);
}

int TBXAccessibilityRecorder::indexOf(QAccessible::Event type,
                                      const QObject *object,
                                      int from) const
{
    // A negative start counts as 0. To find the next match, pass the last index plus one: after a
    // hit at 2, search from 3. When comparing two results for order, note that -1 sorts before
    // every found index.
    for (int i = qMax(0, from); i < m_events.size(); ++i) {
        if (m_events.at(i).type == type && (!object || m_events.at(i).object == object))
            return i;
    }
    return -1;
}

QStringList TBXAccessibilityRecorder::contentTold(const QObject *object) const
{
    QStringList told;
    for (const Event &e : m_events) {
        // Records of a destroyed object no longer match its old address, so ask while the object
        // is alive.
        if (e.object != object)
            continue;
        told += e.content;
        // Repeats are kept: content "b", "ab" with the value "ab" adds three entries.
        if (!e.value.isEmpty())
            told << e.value;
    }
    return told;
}

QStringList TBXAccessibilityRecorder::noticesContaining(const QString &text) const
{
    QStringList found;
    for (const Event &e : m_events) {
        const QStringList texts = QStringList{e.name, e.description, e.value} + e.content;
        for (const QString &t : texts) {
            if (t.contains(text)) {
                found << describe(e);
                // One hit is enough; going on would list the same notice once for each matching
                // text.
                break;
            }
        }
    }
    return found;
}

QStringList TBXAccessibilityRecorder::announcements() const
{
    // A name change is not counted: the bus bridge of the Qt in use sends
    // the object with it, not the new name, and readers say nothing.
    QStringList said;
    for (const Event &e : m_events) {
        // Both the event type and the role read at that moment must fit, so showing an ordinary
        // widget does not count as speech.
        const bool shown = e.type == QAccessible::ObjectShow || e.type == QAccessible::Alert;
        if (shown && (e.role == QAccessible::Notification || e.role == QAccessible::AlertMessage))
            said << (e.description.isEmpty() ? e.name
                                             : e.name + QStringLiteral(" ") + e.description);
    }
    return said;
}

bool TBXAccessibilityRecorder::announced(const QString &text) const
{
    const QStringList said = announcements();
    for (const QString &s : said) {
        // Name and description are searched as joined, so "Saved" with "Just now" is also found by
        // "Saved Just".
        if (s.contains(text))
            return true;
    }
    return false;
}

QString TBXAccessibilityRecorder::describe(const Event &e)
{
    const QMetaEnum types = QMetaEnum::fromType<QAccessible::Event>();
    const char *type = types.valueToKey(e.type);
    // The four texts go in with one arg() call, so a "%1" inside a name is not taken for a
    // placeholder. A type without an enum key is printed as its number.
    QString line = QStringLiteral("%1 %2 [%3] \"%4\"")
                       .arg(type ? QString::fromLatin1(type) : QString::number(int(e.type)),
                            TBXAccessibilityWalk::roleName(e.role),
                            e.className,
                            e.name);
    if (!e.value.isEmpty())
        line += QStringLiteral(" value \"%1\"").arg(e.value);
    // The separator closes one quote and opens the next: "b" and "ab" come out as text "b" "ab".
    if (!e.content.isEmpty())
        line += QStringLiteral(" text \"%1\"").arg(e.content.join(QStringLiteral("\" \"")));
    return line;
}

QString TBXAccessibilityRecorder::dump() const
{
    QStringList lines;
    for (const Event &e : m_events)
        lines << describe(e);
    return lines.join(QLatin1Char('\n'));
}
