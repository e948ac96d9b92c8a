/*
 * Answers with the kind stored by setCurrent(), or else rereads TBX_IDIOM on the spot, ignoring
 * case and taking "tablet" as pad.
 */
#include "TBXInterfaceIdiom.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace {
std::optional<TBXInterfaceIdiom::Kind> g_kind;
}

TBXInterfaceIdiom::Kind TBXInterfaceIdiom::current()
{
    if (g_kind)
        return *g_kind;
    const QByteArray env = qgetenv("TBX_IDIOM").toLower();
    if (env == "pad" || env == "tablet")
        return Pad;
    return Phone;
}

void TBXInterfaceIdiom::setCurrent(Kind kind)
{
    g_kind = kind;
}
