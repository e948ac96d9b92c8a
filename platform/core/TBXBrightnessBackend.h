#pragma once

#include <functional>

// Where the display brightness lives: the system's backlight, or a stand-in
// in tests. Levels are fractions from 0 (darkest) to 1 (full).
class TBXBrightnessBackend
{
public:
    using ChangeHandler = std::function<void()>;

    virtual ~TBXBrightnessBackend();

    // False where the display has no brightness the system lets us set (a
    // desktop monitor, a virtual display); the other operations then do
    // nothing and brightness() answers 1.
    virtual bool isSupported() const = 0;
    virtual double brightness() const = 0;
    virtual void setBrightness(double level) = 0;

    // While watching, the backend calls the handler when the level changes by
    // other means than setBrightness() (the device's own control, another
    // program). Watching may cost a timer; it is on only while asked for.
    void setChangeHandler(ChangeHandler handler) { m_changeHandler = std::move(handler); }
    virtual void setWatching(bool watching) = 0;

protected:
    void notifyChanged() const
    {
        if (m_changeHandler)
            m_changeHandler();
    }

private:
    ChangeHandler m_changeHandler;
};
