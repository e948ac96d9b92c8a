/*
 * Passes brightness requests to a replaceable backend, opened on first use, and turns the
 * backend's change callback into brightnessChanged(). Watchers are counted here; the backend is
 * told only when the first one comes and the last one goes.
 */
#include "TBXBrightness.h"

#include "TBXBacklightBackend.h"

TBXBrightness *TBXBrightness::instance()
{
    // Created on first use and never deleted, so objects destroyed late at exit can still call it.
    static TBXBrightness *brightness = new TBXBrightness;
    return brightness;
}

TBXBrightness::TBXBrightness(QObject *parent)
    : QObject(parent)
{}

TBXBrightness::~TBXBrightness() = default;

void TBXBrightness::setBackend(std::unique_ptr<TBXBrightnessBackend> backend)
{
    // The old backend is silenced before it is replaced, since its handler refers to this object.
    // The watcher count outlives the swap and decides below whether the new backend starts
    // watching.
    if (m_backend) {
        m_backend->setWatching(false);
        m_backend->setChangeHandler({});
    }
    m_backend = std::move(backend);
    if (!m_backend)
        return;
    m_backend->setChangeHandler([this] { emit brightnessChanged(); });
    m_backend->setWatching(m_watchers > 0);
}

TBXBrightnessBackend *TBXBrightness::backend()
{
    if (!m_backend) {
        const QString directory = qEnvironmentVariableIsSet("TBX_BACKLIGHT_DIR")
                                      ? qEnvironmentVariable("TBX_BACKLIGHT_DIR")
                                      : TBXBacklightBackend::defaultClassDirectory();
        setBackend(std::make_unique<TBXBacklightBackend>(directory));
    }
    return m_backend.get();
}

bool TBXBrightness::isSupported()
{
    return backend()->isSupported();
}

double TBXBrightness::brightness()
{
    return backend()->brightness();
}

void TBXBrightness::setBrightness(double level)
{
    backend()->setBrightness(level);
}

void TBXBrightness::beginWatching()
{
    if (m_watchers++ == 0)
        backend()->setWatching(true);
}

void TBXBrightness::endWatching()
{
    // An unmatched call is ignored, so the count cannot go below zero.
    if (m_watchers == 0)
        return;
    if (--m_watchers == 0)
        backend()->setWatching(false);
}
