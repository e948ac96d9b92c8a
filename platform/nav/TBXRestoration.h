#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class TBXScreen;

// Saving and restoring the screen stacks by restoration identifier. The saved
// file records the bundle version and the interface kind (phone or tablet);
// data is restored only when the version, read as an integer, is above 19
// and the kind is the current one; otherwise it is ignored with a log line.
//
// A stack is saved up to its first screen without an identifier. Restoring
// walks the freshly built screens: containers whose identifier matches get
// their saved screens back (made by the factory from their identifiers) and
// their saved tab selection.
class TBXRestoration
{
public:
    struct SavedState
    {
        QString bundleVersion;
        int idiom = 0;
        QJsonObject tree;
    };
    // Makes the screen for a saved identifier, or null when it cannot.
    using Factory = std::function<TBXScreen *(const QString &identifier)>;

    static QJsonObject encode(const TBXScreen *root);
    static bool
    save(const TBXScreen *root, const QString &path, const QString &bundleVersion, int idiom);
    static std::optional<SavedState> read(const QString &path);

    // The acceptance rule, logging the reason of a refusal.
    static bool shouldRestore(const QString &savedVersion, int savedIdiom, int currentIdiom);
    // Leading integer of a text, as a version is read: "20" → 20, "21.3" → 21,
    // " 7x" → 7, "abc" → 0.
    static long long integerValue(const QString &text);

    // Returns the number of screens made by the factory.
    static int apply(const QJsonObject &tree, TBXScreen *root, const Factory &factory);
    // read + shouldRestore + apply; false when nothing was restored.
    static bool
    restore(const QString &path, TBXScreen *root, int currentIdiom, const Factory &factory);

    // Where the application keeps its saved screens.
    static QString defaultPath();

private:
    TBXRestoration() = delete;
};
