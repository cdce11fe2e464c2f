// SPDX-License-Identifier: GPL-3.0-or-later
#include <allocation_counter.h>
#include <overlay_renderer.h>
#include <overlay_scene.h>

#include <QPainter>

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

namespace {

constexpr OverlayElements kEverything = OverlayElement::Flies | OverlayElement::Tentacle
    | OverlayElement::Ooze;
constexpr float kFrame = 1.0f / 60;
// Four seconds of frames: the arm waves, flies land and take off, drips fall.
constexpr int kSequenceFrames = 240;

// A full bin three seconds in, every element showing, and the frames of the
// seconds after it, each with its own copy of the arm.
struct FrameSequence
{
    std::deque<TentacleChain> arms;
    std::vector<OverlayFrame> frames;
};

FrameSequence fullBinFrames(const OverlayRenderer &renderer)
{
    OverlayScene scene(renderer.geometry(), 12345, kEverything);
    scene.setFill(1.0f);
    for (int i = 0; i < 180; ++i)
        scene.step(kFrame);
    FrameSequence sequence;
    for (int i = 0; i < kSequenceFrames; ++i) {
        scene.step(kFrame);
        OverlayFrame frame = scene.frame();
        if (frame.arm)
            frame.arm = &sequence.arms.emplace_back(*frame.arm);
        sequence.frames.push_back(frame);
    }
    return sequence;
}

void reportAllocations(benchmark::State &state, long long before)
{
    state.counters["allocs/frame"] = benchmark::Counter(double(allocationCount() - before)
                                                        / double(state.iterations()));
}

void simulateFrame(benchmark::State &state)
{
    const OverlayRenderer renderer(int(state.range(0)));
    OverlayScene scene(renderer.geometry(), 12345, kEverything);
    scene.setFill(1.0f);
    for (int i = 0; i < 180; ++i)
        scene.step(kFrame);
    for (auto _ : state) {
        scene.step(kFrame);
        benchmark::DoNotOptimize(scene.flies().flies().data());
    }
}

// Once round the sequence, out of line so that a profiler can count these
// frames alone (callgrind --toggle-collect='*drawSequenceOnce*'): the same
// frames in every run.
[[gnu::noinline]] void drawSequenceOnce(OverlayRenderer &renderer, const FrameSequence &sequence)
{
    for (const OverlayFrame &frame : sequence.frames)
        renderer.update(frame);
}

// Once round the sequence, counting the device pixels and the rectangles
// each frame repaints.
void countRepaints(benchmark::State &state, OverlayRenderer &renderer,
                   const FrameSequence &sequence)
{
    double pixels = 0;
    double rects = 0;
    for (const OverlayFrame &frame : sequence.frames) {
        renderer.update(frame);
        for (const QRect &rect : renderer.changedRects())
            pixels += double(rect.width()) * rect.height();
        rects += double(renderer.changedRects().size());
    }
    const double frames = double(sequence.frames.size());
    state.counters["px/frame"] = pixels / frames;
    state.counters["rects/frame"] = rects / frames;
}

// One frame after another of a full bin, as an animation draws them: each
// frame repaints what changed since the one before.
void drawFrame(benchmark::State &state)
{
    OverlayRenderer renderer(int(state.range(0)));
    const FrameSequence sequence = fullBinFrames(renderer);
    size_t next = 0;
    // Once round first, so the working buffers have grown.
    drawSequenceOnce(renderer, sequence);
    countRepaints(state, renderer, sequence);
    const long long before = allocationCount();
    for (auto _ : state) {
        renderer.update(sequence.frames[next]);
        benchmark::DoNotOptimize(renderer.image().constBits());
        next = (next + 1) % sequence.frames.size();
    }
    reportAllocations(state, before);
}

// The same frames, each drawn completely into a new image.
void drawWholeFrame(benchmark::State &state)
{
    const OverlayRenderer renderer(int(state.range(0)));
    const FrameSequence sequence = fullBinFrames(renderer);
    size_t next = 0;
    const long long before = allocationCount();
    for (auto _ : state) {
        QImage image = renderer.render(sequence.frames[next]);
        benchmark::DoNotOptimize(image.constBits());
        next = (next + 1) % sequence.frames.size();
    }
    reportAllocations(state, before);
}

// A 96 px bin drawn into an overlay window of the given size, as a window's
// paint would: the cost must not grow with the window.
void drawFrameInOverlay(benchmark::State &state)
{
    OverlayRenderer renderer(96);
    const FrameSequence sequence = fullBinFrames(renderer);
    QImage overlay(int(state.range(0)), int(state.range(1)), QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    const QPoint where((overlay.width() - renderer.frameSize().width()) / 2,
                       (overlay.height() - renderer.frameSize().height()) / 2);
    size_t next = 0;
    for (const OverlayFrame &frame : sequence.frames)
        renderer.update(frame);
    const long long before = allocationCount();
    for (auto _ : state) {
        renderer.update(sequence.frames[next]);
        QPainter painter(&overlay);
        painter.translate(where);
        renderer.paintChanged(painter);
        painter.end();
        benchmark::DoNotOptimize(overlay.constBits());
        next = (next + 1) % sequence.frames.size();
    }
    reportAllocations(state, before);
}

} // namespace

BENCHMARK(simulateFrame)->Arg(40)->Arg(96)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawFrame)->Arg(40)->Arg(96)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawWholeFrame)->Arg(40)->Arg(96)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawFrameInOverlay)->Args({200, 200})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
