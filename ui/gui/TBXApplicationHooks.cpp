/*
 * Holds one process-wide, non-owning pointer to the installed hooks, which is cleared when that
 * object is destroyed.
 */
#include "TBXApplicationHooks.h"

namespace {
TBXApplicationHooks *g_hooks = nullptr;
}

TBXApplicationHooks::~TBXApplicationHooks()
{
    if (g_hooks == this)
        g_hooks = nullptr;
}

TBXApplicationHooks *TBXApplicationHooks::instance()
{
    return g_hooks;
}

void TBXApplicationHooks::setInstance(TBXApplicationHooks *hooks)
{
    g_hooks = hooks;
}
