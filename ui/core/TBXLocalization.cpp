/*
 * Looks up texts in Qt's translation tables and installs the table that matches the current
 * locale, owned by the application object.
 */
#include "TBXLocalization.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

QString TBXTr(const char *context, const char *key)
{
    return QCoreApplication::translate(context, key);
}

namespace TBXLocalization {

void installTranslator()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return;
    auto *translator = new QTranslator(QCoreApplication::instance());
    // ":/i18n/tbx_nl.qm" and friends; the English table maps keys to themselves.
    if (translator->load(
            QLocale(), QStringLiteral("tbx"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        QCoreApplication::installTranslator(translator);
        // Remembered only after a successful load, so a failed call leaves the next one free to
        // try again.
        installed = translator;
    } else {
        delete translator;
    }
}

} // namespace TBXLocalization
