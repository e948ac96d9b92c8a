#pragma once

// The kind of device the interface is laid out for. The numeric values are
// what saved screen state records, so they must not change.
class TBXInterfaceIdiom
{
public:
    enum Kind { Phone = 0, Pad = 1 };

    // The kind in use: set explicitly, else from the environment variable
    // TBX_IDIOM ("pad" or "phone"), else phone.
    static Kind current();
    static void setCurrent(Kind kind);
    static bool isPad() { return current() == Pad; }

private:
    TBXInterfaceIdiom() = delete;
};
