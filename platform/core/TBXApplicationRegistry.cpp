// GIO's headers name a struct member "signals", which Qt's keyword macro
// would rewrite: they come before every Qt header.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "TBXApplicationRegistry.h"

#include <QFile>
#include <QFileInfo>

namespace {

// GIO may answer a null string, for example for an application without an id; it becomes an empty
// QString, which the callers test with isEmpty().
QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Gives back exactly one reference, so wrap only pointers whose reference the caller owns, not
// ones borrowed from a list.
template<typename T>
struct GObjectDeleter
{
    void operator()(T *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template<typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// Both strings belong to info; they are copied here, so info may be released as soon as this
// returns.
TBXApplicationRegistry::Application applicationOf(GAppInfo *info)
{
    return {fromUtf8(g_app_info_get_id(info)), fromUtf8(g_app_info_get_display_name(info))};
}

class TBXDesktopApplicationRegistry : public TBXApplicationRegistry
{
public:
    QString contentTypeForFile(const QString &path) const override
    {
        // The first bytes decide where the name does not (a file named
        // ".pdf" that holds a web page is still offered to PDF readers: the
        // name is what the server promised).
        QByteArray head;
        // When the file cannot be opened, head stays empty and the guess has only the name to go
        // by.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            head = file.read(4096);
        const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
        gboolean uncertain = FALSE;
        gchar *type = g_content_type_guess(name.constData(),
                                           reinterpret_cast<const guchar *>(head.constData()),
                                           gsize(head.size()),
                                           &uncertain);
        const QString result = fromUtf8(type);
        // The guess is a newly allocated string that the caller owns; it is freed only after its
        // text has been copied.
        g_free(type);
        return result;
    }

    QList<Application> applicationsForFile(const QString &path) const override
    {
        const QByteArray type = contentTypeForFile(path).toUtf8();
        QList<Application> result;
        if (type.isEmpty())
            return result;
        // The default goes in first, and the full list from GIO usually names it again. The
        // contains() test below drops the repeat: default A with the list B, A gives A, B.
        const Application preferred = defaultForType(type);
        if (!preferred.id.isEmpty())
            result.append(preferred);
        GList *all = g_app_info_get_all_for_type(type.constData());
        for (GList *l = all; l; l = l->next) {
            auto *info = static_cast<GAppInfo *>(l->data);
            const Application app = applicationOf(info);
            if (!app.id.isEmpty() && !result.contains(app))
                result.append(app);
        }
        // The caller owns both the list and a reference to each entry, so both are released here,
        // after their texts were copied.
        g_list_free_full(all, g_object_unref);
        return result;
    }

    Application defaultApplicationForFile(const QString &path) const override
    {
        const QByteArray type = contentTypeForFile(path).toUtf8();
        return type.isEmpty() ? Application() : defaultForType(type);
    }

    bool launch(const QString &applicationId,
                const QString &path,
                QString *errorDescription) const override
    {
        // Looks the entry up again by id, because it may have been removed since the list was
        // made; GIO then returns null.
        GObjectPtr<GDesktopAppInfo> info(
            g_desktop_app_info_new(applicationId.toUtf8().constData()));
        if (!info) {
            if (errorDescription)
                *errorDescription = QStringLiteral("The application is not installed.");
            return false;
        }
        GObjectPtr<GFile> file(g_file_new_for_path(QFile::encodeName(path).constData()));
        // A list of one element on the stack, with no next and no previous. It borrows the file,
        // which the smart pointer keeps alive until after the launch, so it must not be freed as a
        // GList.
        GList files = {file.get(), nullptr, nullptr};
        GError *error = nullptr;
        const bool ok = g_app_info_launch(G_APP_INFO(info.get()), &files, nullptr, &error);
        if (!ok) {
            // GLib's message may name the file; keep only what failed.
            if (errorDescription)
                *errorDescription = QStringLiteral("The application could not be started.");
            g_clear_error(&error);
        }
        return ok;
    }

private:
    // FALSE also admits applications that take only local paths and no URIs, which is enough
    // because launch() passes a local file. No default gives an Application with an empty id.
    static Application defaultForType(const QByteArray &type)
    {
        GObjectPtr<GAppInfo> info(g_app_info_get_default_for_type(type.constData(), FALSE));
        return info ? applicationOf(info.get()) : Application();
    }
};

// Handed out by reference so that shared() can fill the slot and setShared() can replace it.
std::shared_ptr<TBXApplicationRegistry> &installed()
{
    static std::shared_ptr<TBXApplicationRegistry> registry;
    return registry;
}

} // namespace

TBXApplicationRegistry::~TBXApplicationRegistry() = default;

// Built on first use, and again on the first use after setShared(nullptr). Don't keep the
// reference across setShared(), which may destroy the register behind it.
TBXApplicationRegistry &TBXApplicationRegistry::shared()
{
    auto &registry = installed();
    if (!registry)
        registry = desktopRegistry();
    return *registry;
}

void TBXApplicationRegistry::setShared(std::shared_ptr<TBXApplicationRegistry> registry)
{
    installed() = std::move(registry);
}

std::shared_ptr<TBXApplicationRegistry> TBXApplicationRegistry::desktopRegistry()
{
    return std::make_shared<TBXDesktopApplicationRegistry>();
}
