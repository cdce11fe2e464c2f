#include <overlay_renderer.h>
#include <overlay_scene.h>

#include <benchmark/benchmark.h>

namespace {

constexpr OverlayElements kEverything = OverlayElement::Flies | OverlayElement::Tentacle | OverlayElement::Ooze;
constexpr float kFrame = 1.0f / 60;

// A full bin three seconds in: every element is showing.
void warmUp(OverlayScene &scene)
{
    scene.setFill(1.0f);
    for (int i = 0; i < 180; ++i)
        scene.step(kFrame);
}

void simulateFrame(benchmark::State &state)
{
    const OverlayRenderer renderer(int(state.range(0)));
    OverlayScene scene(renderer.geometry(), 12345, kEverything);
    warmUp(scene);
    for (auto _ : state) {
        scene.step(kFrame);
        benchmark::DoNotOptimize(scene.flies().flies().data());
    }
}

void drawFrame(benchmark::State &state)
{
    const OverlayRenderer renderer(int(state.range(0)));
    OverlayScene scene(renderer.geometry(), 12345, kEverything);
    warmUp(scene);
    const OverlayFrame frame = scene.frame();
    for (auto _ : state) {
        QImage image = renderer.render(frame);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(simulateFrame)->Arg(40)->Arg(96)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawFrame)->Arg(40)->Arg(96)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
