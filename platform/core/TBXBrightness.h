#pragma once

#include <QObject>

#include <memory>

class TBXBrightnessBackend;

// The display brightness of the device, one per process on the main thread.
// Levels are fractions from 0 to 1. Where the display has no brightness the
// system lets us set, isSupported() is false, brightness() answers 1 and
// setting does nothing, so screens can skip their brightness steps.
class TBXBrightness : public QObject
{
    Q_OBJECT
public:
    static TBXBrightness *instance();

    // Takes the backend (tests put a fake one); the first use without one
    // opens the system's backlight.
    void setBackend(std::unique_ptr<TBXBrightnessBackend> backend);
    TBXBrightnessBackend *backend();

    bool isSupported();
    double brightness();
    void setBrightness(double level);

    // brightnessChanged() is only sent while at least one listener has begun
    // and not yet ended watching (it may cost the backend a timer).
    void beginWatching();
    void endWatching();
    int watcherCount() const { return m_watchers; }

signals:
    // The level was changed by other means than setBrightness() (the
    // device's own control, another program).
    void brightnessChanged();

private:
    explicit TBXBrightness(QObject *parent = nullptr);
    ~TBXBrightness() override;

    std::unique_ptr<TBXBrightnessBackend> m_backend;
    int m_watchers = 0;
};
