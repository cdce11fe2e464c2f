// SPDX-License-Identifier: GPL-3.0-or-later
#include "motion_stride.h"

#include <algorithm>
#include <cmath>

// setRate() fixes the longest stride, 60 / 15 = 4 at 60 frames a second; moved() then picks from 1
// to that.
void MotionStride::setRate(double fps)
{
    m_rate = std::isnan(fps) ? kCalmestRate : std::max(fps, kCalmestRate);
    m_longest = int(std::floor(m_rate / kCalmestRate));
    m_stride = 1;
}

void MotionStride::moved(double pixels, double seconds)
{
    if (!(seconds > 0) || std::isnan(pixels) || std::isinf(seconds)) {
        m_stride = 1;
        return;
    }
    if (pixels <= 0) {
        m_stride = m_longest;
        return;
    }
    // Display frames the fastest part takes to move kLargestStep.
    const double frames = kLargestStep * seconds * m_rate / pixels;
    // At 60 frames a second, half a pixel in 1/60 s gives 1 / 0.5 = 2.
    m_stride = int(std::clamp(std::floor(frames), 1.0, double(m_longest)));
}
