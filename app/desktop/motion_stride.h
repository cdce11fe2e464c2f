// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How many of the display's frames each frame of the animation lasts, from
// how fast its drawing moves. Slow motion (a fly crawling or sitting, the
// arm's sway, the coating) looks as smooth with fewer frames, and every frame
// not shown is work the X server and the compositor are spared; a fly in
// flight moves far in each frame and gets every one. The stride keeps the
// fastest part's step within kLargestStep device pixels a frame, in a whole
// number of the display's frames so that the frames shown keep an even beat,
// and no longer than keeps kCalmestRate frames a second.
//
// Plain state, no clock, thread or X; not thread-safe. Bad input: a rate
// below kCalmestRate or not a number counts as kCalmestRate (every frame of
// the display, whatever moves); a motion below 0 counts as none; a motion
// that is not a number, or a frame of no length or of a length that is not
// finite, gives a stride of 1.
class MotionStride
{
public:
    // Device pixels the fastest part of the drawing may move between frames.
    static constexpr double kLargestStep = 1.0;
    // The fewest frames a second while anything moves: the coating's ripple
    // turns this often.
    static constexpr double kCalmestRate = 15.0;

    // The display's frames a second; the stride starts again from 1.
    void setRate(double fps);
    // The frame just drawn moved its fastest part by pixels (infinity for a
    // change that is no motion) over seconds since the frame before: the
    // stride for the frames after it.
    void moved(double pixels, double seconds);
    // Every frame from now on, until moved() says otherwise.
    void reset() { m_stride = 1; }
    int stride() const { return m_stride; }

private:
    double m_rate = kCalmestRate;
    int m_longest = 1;
    int m_stride = 1;
};
