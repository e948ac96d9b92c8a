#pragma once

#include "TBXBrightnessBackend.h"

#include <QList>

// A brightness held in memory, for tests and the gallery: records what was
// set and lets a test play the member's own brightness control.
class TBXFakeBrightnessBackend : public TBXBrightnessBackend
{
public:
    explicit TBXFakeBrightnessBackend(bool supported = true, double level = 0.5);

    bool isSupported() const override { return m_supported; }
    double brightness() const override;
    void setBrightness(double level) override;
    void setWatching(bool watching) override { m_watching = watching; }

    bool isWatching() const { return m_watching; }
    // Every level passed to setBrightness(), in order.
    QList<double> setLevels() const { return m_setLevels; }
    // The level changes as by the device's control; a watcher is told.
    void simulateExternalChange(double level);

private:
    bool m_supported;
    double m_level;
    bool m_watching = false;
    QList<double> m_setLevels;
};
