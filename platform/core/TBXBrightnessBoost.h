#pragma once

#include <QMetaObject>
#include <QObject>

// Full brightness while a barcode is on show, and the level from before
// afterwards; the same rules for every screen that shows the barcode.
// A level that the member chooses meanwhile (by the device's control) stays:
// the boost then forgets that it raised the level.
class TBXBrightnessBoost : public QObject
{
    Q_OBJECT
public:
    explicit TBXBrightnessBoost(QObject *parent = nullptr);
    ~TBXBrightnessBoost() override;

    // Unless already bright (or the display has no brightness to set):
    // remembers the current level and sets full brightness.
    void setFullBrightness();
    // If bright: sets the remembered level again.
    void resetBrightness();
    // The member changed the level: forget being bright, leave the level.
    void brightnessChanged();

    // Listening runs brightnessChanged() for the device's change notices;
    // screens listen while they are on show.
    void setListening(bool listening);
    bool isListening() const { return bool(m_connection); }

    double oldBrightness() const { return m_oldBrightness; }
    bool isBright() const { return m_isBright; }

signals:
    void brightChanged(bool isBright);

private:
    double m_oldBrightness = 1.0;
    bool m_isBright = false;
    QMetaObject::Connection m_connection;
};
