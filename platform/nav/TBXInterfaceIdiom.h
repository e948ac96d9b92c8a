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
    // The kind for a window of the given width in points: a phone's layout
    // under 600 points, a tablet's from there on.
    static Kind forWidth(int points) { return points >= kPadMinimumWidth ? Pad : Phone; }
    static constexpr int kPadMinimumWidth = 600;

private:
    TBXInterfaceIdiom() = delete;
};
