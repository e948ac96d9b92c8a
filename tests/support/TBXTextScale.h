#pragma once

#include "TBXAppearance.h"

// Sets the text scale for one test and puts 100 % back when the test ends,
// also when one of its checks fails.
class TBXScopedTextScale
{
public:
    explicit TBXScopedTextScale(qreal scale) { TBXAppearance::setTextScale(scale); }
    ~TBXScopedTextScale() { TBXAppearance::setTextScale(1); }
    TBXScopedTextScale(const TBXScopedTextScale &) = delete;
    TBXScopedTextScale &operator=(const TBXScopedTextScale &) = delete;
};
