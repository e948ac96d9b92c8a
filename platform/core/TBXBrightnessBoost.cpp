/*
 * Raises the display to full brightness and later puts the remembered level back. m_isBright says
 * whether the raise still holds; a change from elsewhere clears it, and resetBrightness() then
 * does nothing.
 */
#include "TBXBrightnessBoost.h"

#include "TBXBrightness.h"

TBXBrightnessBoost::TBXBrightnessBoost(QObject *parent)
    : QObject(parent)
{}

TBXBrightnessBoost::~TBXBrightnessBoost()
{
    // Gives back this object's watch on the shared display. The level is not restored here.
    setListening(false);
}

void TBXBrightnessBoost::setFullBrightness()
{
    TBXBrightness *display = TBXBrightness::instance();
    // A second call while bright would otherwise remember 1.0 as the old level.
    if (m_isBright || !display->isSupported())
        return;
    m_oldBrightness = display->brightness();
    display->setBrightness(1.0);
    m_isBright = true;
    emit brightChanged(true);
}

void TBXBrightnessBoost::resetBrightness()
{
    if (!m_isBright)
        return;
    TBXBrightness::instance()->setBrightness(m_oldBrightness);
    m_isBright = false;
    emit brightChanged(false);
}

void TBXBrightnessBoost::brightnessChanged()
{
    if (!m_isBright)
        return;
    m_isBright = false;
    emit brightChanged(false);
}

void TBXBrightnessBoost::setListening(bool listening)
{
    TBXBrightness *display = TBXBrightness::instance();
    // The connection doubles as the listening flag, so repeated calls with the same value leave
    // the watcher count balanced.
    if (listening && !m_connection) {
        m_connection = connect(display,
                               &TBXBrightness::brightnessChanged,
                               this,
                               &TBXBrightnessBoost::brightnessChanged);
        display->beginWatching();
    } else if (!listening && m_connection) {
        disconnect(m_connection);
        m_connection = {};
        display->endWatching();
    }
}
