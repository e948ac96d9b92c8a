/*
 * Keeps a brightness level in memory; without support, writes are ignored and reads give 1.0.
 */
#include "TBXFakeBrightnessBackend.h"

#include <algorithm>

TBXFakeBrightnessBackend::TBXFakeBrightnessBackend(bool supported, double level)
    : m_supported(supported)
    , m_level(level)
{}

double TBXFakeBrightnessBackend::brightness() const
{
    return m_supported ? m_level : 1.0;
}

void TBXFakeBrightnessBackend::setBrightness(double level)
{
    if (!m_supported)
        return;
    // Recorded before clamping: setting 1.5 logs 1.5 but stores 1.0.
    m_setLevels.append(level);
    m_level = std::clamp(level, 0.0, 1.0);
}

void TBXFakeBrightnessBackend::simulateExternalChange(double level)
{
    m_level = std::clamp(level, 0.0, 1.0);
    if (m_watching)
        notifyChanged();
}
