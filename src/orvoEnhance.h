// Rescales a freshly imported volume by slope and intercept and equalises its histogram, in place.
#ifndef ORVO_ENHANCE_H
#define ORVO_ENHANCE_H

#include "orvoData.h"

class Enhance {
public:
    // Runs both steps over `data` before returning.
    explicit Enhance(DCMDataType* data);
    ~Enhance();
};

#endif
