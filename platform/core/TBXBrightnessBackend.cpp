/*
 * Defines the virtual destructor through which backends are deleted by their owner.
 */
#include "TBXBrightnessBackend.h"

TBXBrightnessBackend::~TBXBrightnessBackend() = default;
