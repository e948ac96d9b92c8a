/*
 * Writes the tree of open screens to a JSON file and later lays a saved tree over freshly built
 * screens. encode recurses through the live containers, and save adds the version and the idiom to
 * its result. On the way back restore runs read, shouldRestore and apply in that order, and either
 * of the first two can stop it. apply and applyStack call each other level by level, matching
 * saved and live screens by position and identifier; the factory is asked only for positions past
 * a stack's live screens.
 */
#include "TBXRestoration.h"

#include "TBXNavigationController.h"
#include "TBXPrivateFile.h"
#include "TBXScreen.h"
#include "TBXStackedPagesController.h"
#include "TBXTabBarController.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {
// The open screens take a few kilobytes; a file far larger is not theirs.
constexpr qint64 kMaximumScreensFileBytes = 1024 * 1024;
// Key names of a saved node. apply takes a missing key as no identifier, no children or no
// selection, so renaming one drops that part of files already saved.
const QString kId = QStringLiteral("id");
const QString kKind = QStringLiteral("kind");
const QString kChildren = QStringLiteral("children");
const QString kSelected = QStringLiteral("selected");

// The word goes into the file and tells encode whether it is inside a tab bar; apply does not read
// it and goes by the type of the live screen.
QString kindOf(const TBXScreen *screen)
{
    if (qobject_cast<const TBXTabBarController *>(screen))
        return QStringLiteral("tabs");
    if (qobject_cast<const TBXNavigationController *>(screen))
        return QStringLiteral("navigation");
    if (qobject_cast<const TBXStackedPagesController *>(screen))
        return QStringLiteral("pages");
    return QStringLiteral("screen");
}

// Rebuilds a stack: keeps the live screens that match, makes the rest.
int applyStack(const QJsonArray &saved,
               TBXScreen *container,
               const TBXRestoration::Factory &factory,
               const std::function<void(TBXScreen *)> &push)
{
    int made = 0;
    for (int i = 0; i < saved.size(); ++i) {
        const QJsonObject node = saved.at(i).toObject();
        const QString id = node.value(kId).toString();
        if (id.isEmpty())
            break;
        // Fetched again on each round, since push adds to the stack. With a, b, c saved and only a
        // live, round 0 descends into a, and rounds 1 and 2 find no live screen at their index and
        // ask the factory for b and c.
        const QList<TBXScreen *> live = container->childViewControllers();
        if (i < live.size()) {
            // Later entries were stacked on the saved screen, so they are not put on top of a
            // different one.
            if (live.at(i)->restorationIdentifier() != id)
                break;
            made += TBXRestoration::apply(node, live.at(i), factory);
            continue;
        }
        TBXScreen *screen = factory ? factory(id) : nullptr;
        if (!screen)
            break;
        // apply compares identifiers before it descends, so a screen left unnamed by the factory
        // would lose its saved children. One that names itself differently keeps its name, and its
        // subtree is skipped.
        if (screen->restorationIdentifier().isEmpty())
            screen->setRestorationIdentifier(id);
        push(screen);
        ++made;
        made += TBXRestoration::apply(node, screen, factory);
    }
    return made;
}
} // namespace

QJsonObject TBXRestoration::encode(const TBXScreen *root)
{
    if (!root || root->restorationIdentifier().isEmpty())
        return {};
    QJsonObject node;
    node.insert(kId, root->restorationIdentifier());
    const QString kind = kindOf(root);
    node.insert(kKind, kind);
    QJsonArray children;
    const QList<TBXScreen *> live = root->childViewControllers();
    for (TBXScreen *child : live) {
        const QJsonObject encoded = encode(child);
        // Tabs keep an empty object for a tab that cannot be saved, because apply pairs tabs by
        // index. With the middle one of A, B, C unnamed, a tab bar saves A, {}, C, while a stack
        // saves just A.
        if (encoded.isEmpty() && kind != QLatin1String("tabs"))
            break; // the rest of a stack cannot be found again
        children.append(encoded);
    }
    if (!children.isEmpty())
        node.insert(kChildren, children);
    if (auto *tabs = qobject_cast<const TBXTabBarController *>(root))
        node.insert(kSelected, tabs->selectedIndex());
    return node;
}

bool TBXRestoration::save(const TBXScreen *root,
                          const QString &path,
                          const QString &bundleVersion,
                          int idiom)
{
    QJsonObject file;
    file.insert(QStringLiteral("bundleVersion"), bundleVersion);
    file.insert(QStringLiteral("idiom"), idiom);
    file.insert(QStringLiteral("root"), encode(root));
    // Measured before writing against the same limit that read passes on, so an oversized tree
    // leaves the file at path untouched.
    const QByteArray bytes = QJsonDocument(file).toJson(QJsonDocument::Compact);
    // Far larger than any stack of screens; a file of that size is never read.
    if (bytes.size() > kMaximumScreensFileBytes)
        return false;
    return TBXPrivateFile::write(path, bytes);
}

std::optional<TBXRestoration::SavedState> TBXRestoration::read(const QString &path)
{
    // Read only when a small regular file: a pipe or a device in its place
    // must not hold up the start.
    TBXPrivateFile::removeStaleCopies(path);
    const std::optional<QByteArray> bytes = TBXPrivateFile::read(path, kMaximumScreensFileBytes);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject file = doc.object();
    SavedState state;
    // The version may be stored as a number or as a string: 21 becomes "21". Any other type, or a
    // missing key, gives an empty text, which shouldRestore reads as 0 and refuses.
    const QJsonValue version = file.value(QStringLiteral("bundleVersion"));
    state.bundleVersion
        = version.isDouble() ? QString::number(version.toDouble()) : version.toString();
    // A missing idiom reads as 0. A missing root gives an empty object, which apply turns down for
    // want of an identifier.
    state.idiom = file.value(QStringLiteral("idiom")).toInt();
    state.tree = file.value(QStringLiteral("root")).toObject();
    return state;
}

long long TBXRestoration::integerValue(const QString &text)
{
    // Skips spaces, takes one optional sign, then digits up to the first other character: " -12b"
    // gives -12.
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        // Once the value reaches 2^56, further digits are passed over without being added. The
        // last step taken stays below ten times 2^56, about 7.2e17, so a long run of digits cannot
        // overflow and still counts as a large version.
        if (value < (1LL << 56))
            value = value * 10 + (text.at(i).unicode() - '0');
        ++i;
    }
    return negative ? -value : value;
}

bool TBXRestoration::shouldRestore(const QString &savedVersion, int savedIdiom, int currentIdiom)
{
    // "19.9" reads as 19 and is refused, "20" passes. The version is tested first, so data failing
    // both tests logs the version alone.
    if (integerValue(savedVersion) <= 19) {
        qWarning("Ignoring restoration data for bundle version: %s", qPrintable(savedVersion));
        return false;
    }
    if (savedIdiom != currentIdiom) {
        qWarning("Ignoring restoration data for interface idiom: %ld", long(savedIdiom));
        return false;
    }
    return true;
}

int TBXRestoration::apply(const QJsonObject &tree, TBXScreen *root, const Factory &factory)
{
    // Both sides must carry the same, non-empty identifier, at the root and at each level below.
    // The empty object saved for an unnamed tab ends here.
    if (!root || tree.value(kId).toString() != root->restorationIdentifier()
        || root->restorationIdentifier().isEmpty())
        return 0;
    const QJsonArray saved = tree.value(kChildren).toArray();
    if (auto *tabs = qobject_cast<TBXTabBarController *>(root)) {
        // Tabs are not made, only filled: with three saved and two live, the third is dropped. A
        // tab that does not match adds 0 and the loop goes on, unlike in a stack, where a mismatch
        // ends the walk.
        int made = 0;
        const QList<TBXScreen *> live = tabs->viewControllers();
        for (int i = 0; i < saved.size() && i < live.size(); ++i)
            made += apply(saved.at(i).toObject(), live.at(i), factory);
        // Without a saved selection the tab bar keeps the one it has.
        if (tree.contains(kSelected))
            tabs->setSelectedIndex(tree.value(kSelected).toInt());
        return made;
    }
    if (auto *nav = qobject_cast<TBXNavigationController *>(root)) {
        return applyStack(
            saved, nav, factory, [nav](TBXScreen *s) { nav->pushViewController(s, false); });
    }
    if (auto *pages = qobject_cast<TBXStackedPagesController *>(root)) {
        return applyStack(saved, pages, factory, [pages](TBXScreen *s) {
            pages->pushViewController(s, nullptr, false);
        });
    }
    return 0;
}

bool TBXRestoration::restore(const QString &path,
                             TBXScreen *root,
                             int currentIdiom,
                             const Factory &factory)
{
    const std::optional<SavedState> state = read(path);
    if (!state)
        return false;
    if (!shouldRestore(state->bundleVersion, state->idiom, currentIdiom))
        return false;
    apply(state->tree, root, factory);
    return true;
}

QString TBXRestoration::defaultPath()
{
    // Qt builds this folder from the organization and application names, so both must be set
    // before the first call, or saving and reading would use different places.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/screens.json");
}
