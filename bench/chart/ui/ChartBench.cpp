// The chart on the reference scene of a day-long survey (1600 × 1000 window): 100,000 live track
// points, 200 track files of 3,600 points, a border of 20,000 vertices, a 4,000 × 4,000 depth grid
// with soundings, five planned lines and coverage. Background drawings and images are not part of
// the chart yet and are left out.
//
//   BM_SteadyFrame    a new live track point over the cached static layers (budget 8 ms)
//   BM_FullRebuild    the static layers drawn again, as after a zoom or a turn (budget 50 ms)
//   BM_PlainRepaint   the same picture painted in one pass without any cache (the anchor)
//   BM_TrackFiles     the track-file layer alone, all 720,000 points
//   BM_GridSoundings  a ping's worth of soundings (256) into the grid, then a frame: the grid's image
//                     takes the changed tiles, the static layers are drawn again
//   BM_MovedFrame     a frame while the chart is dragged: the cached picture moved (budget 8 ms)
//
// Each prints its time per frame against its budget. Run on a quiet machine:
// QT_QPA_PLATFORM=offscreen build/bench/bench_chart

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "marivane/chart/ChartLayers.h"
#include "marivane/chart/ChartScene.h"
#include "marivane/chart/ui/ChartImages.h"
#include "marivane/chart/ui/ChartPictureCache.h"
#include "marivane/chart/ui/QPainterCanvas.h"

namespace {

using namespace marivane;

constexpr double kPi = 3.14159265358979;
constexpr int kWidth = 1600, kHeight = 1000;

// The reference scene, about 8 km by 8 km around (500000, 3300000).
class ReferenceScene {
  public:
    ReferenceScene() {
        state.geometry.SetClient({0, 0, kWidth, kHeight});
        const double e0 = 500000.0, n0 = 3300000.0;

        LineFileEntry plan;
        plan.path = "/bench/Planned Line Files/plan.lnw";
        plan.shown = true;
        for (int i = 0; i < 5; ++i)
            plan.lines.push_back({std::to_string(i + 1),
                                  {{e0 + 500, n0 + 1000 + 400.0 * i}, {e0 + 7500, n0 + 1000 + 400.0 * i}}});
        lines.files = {plan};
        lines.current = {0, 2};

        BorderFileEntry border{"/bench/Border Files/area.brd", true, {}};
        for (int i = 0; i < 20000; ++i) {
            const double a = 2 * kPi * i / 20000.0;
            const double r = 3800.0 + 60.0 * std::sin(37.0 * a);
            border.border.push_back({e0 + 4000 + r * std::cos(a), n0 + 4000 + r * std::sin(a)});
        }
        borders.push_back(std::move(border));

        // 200 files of an hour at one point a second, lawn-mowing lines across the area.
        for (int f = 0; f < 200; ++f) {
            std::vector<TrackPoint> points;
            points.reserve(3600);
            const double n = n0 + 200.0 + 38.0 * f;
            for (int s = 0; s < 3600; ++s) {
                const double e = e0 + 200.0 + 2.1 * s + 3.0 * std::sin(s * 0.05);
                points.push_back({e + 1.0, n + 0.5, e, n});
            }
            LoadedFile file;
            file.path = "/bench/Track Line Files/t" + std::to_string(f) + ".tra";
            file.shown = true;
            file.content = std::make_unique<TrackFileContent>(std::move(points));
            trackFiles.push_back(std::move(file));
        }

        // A day of the live track: 100,000 points in a wandering line.
        live.reserve(100001);
        for (int s = 0; s < 100000; ++s) {
            const double t = s * 0.08;
            const double e = e0 + 4000 + 3000 * std::sin(t * 0.001) + 40 * std::sin(t * 0.1);
            const double n = n0 + 4000 + 3000 * std::cos(t * 0.0013);
            live.push_back({e + 1.0, n, e, n});
        }
        for (int i = 0; i < 30; ++i) {
            const double e = e0 + 4000 + 10.0 * i;
            swaths.push_back({static_cast<double>(i), e, n0 + 4060, e, n0 + 3940});
        }

        LoadedMatrix grid;
        grid.path = "/bench/Matrix Files/area.mtrx";
        grid.header.baseX = e0;
        grid.header.baseY = n0;
        grid.header.cellLength = 2;
        grid.header.cellWidth = 2;
        grid.header.columns = 4000;
        grid.header.rows = 4000;
        grid.header.length = 8000;
        grid.header.width = 8000;
        grid.header.outline = {{{e0, n0}, {e0 + 8000, n0}, {e0 + 8000, n0 + 8000}, {e0, n0 + 8000}}};
        grid.matrix.Build(grid.header);
        // Soundings over a third of the grid.
        for (int r = 0; r < 4000; r += 1)
            for (int c = 0; c < 1300; ++c)
                grid.matrix.AddSounding(platform::Rgb(0, 128, 255), e0 + 1 + 2.0 * c, n0 + 1 + 2.0 * r,
                                        20.0 + 0.01 * r);
        matrices.push_back(std::move(grid));
        colourTable.RebuildLegend();

        scene.state = &state;
        scene.lines = &lines;
        scene.borders = &borders;
        scene.trackFiles = &trackFiles;
        scene.liveTrack = live;
        scene.swathEdges = swaths;
        for (const LoadedMatrix& m : matrices) grids.push_back({&m, true});
        scene.grids = grids;
        for (const LoadedFile& file : trackFiles) {
            fileChunks.emplace_back();
            fileChunks.back().Extend(static_cast<const TrackFileContent*>(file.content.get())->points);
        }
        for (const TrackChunks& chunks : fileChunks) fileChunkList.push_back(&chunks);
        scene.trackFileChunks = fileChunkList;
        liveChunks.Extend(live);
        scene.liveTrackChunks = &liveChunks;
        scene.colourTable = &colourTable;
        scene.speedText = "5.20 knot";
        scene.depthText = "23.40 m";
        scene.vesselHeading = 30.0;
        state.switches.coverage = true;
    }

    ChartState state;
    LoadedLineFiles lines;
    LoadedBorderFiles borders;
    std::vector<LoadedFile> trackFiles;
    std::vector<TrackPoint> live;
    std::vector<SwathEdge> swaths;
    LoadedMatrixList matrices;
    std::vector<ChartGrid> grids;
    std::vector<TrackChunks> fileChunks;
    std::vector<const TrackChunks*> fileChunkList;
    TrackChunks liveChunks;
    DepthColourTable colourTable;
    ChartScene scene;
};

ReferenceScene& Scene() {
    static ReferenceScene* scene = [] {
        auto* s = new ReferenceScene;
        // The whole survey area in the window.
        PlanExtent extent;
        extent.Add({500000.0, 3300000.0});
        extent.Add({508000.0, 3308000.0});
        s->state.geometry.FitWindow(extent);
        return s;
    }();
    return *scene;
}

void Report(benchmark::State& state, const char* what, int budgetMs) {
    state.SetLabel(budgetMs > 0 ? std::string(what) + ", budget " + std::to_string(budgetMs) + " ms" : what);
}

void BM_SteadyFrame(benchmark::State& state) {
    ReferenceScene& s = Scene();
    ui::ChartPictureCache cache;
    QImage frame;
    const std::uint64_t key = ui::StaticLayersKey(s.scene);
    cache.Draw(s.scene, key, frame);
    for (auto _ : state) {
        // One more fix: the live track grows and the vessel moves.
        TrackPoint next = s.live.back();
        next.transducerEasting += 0.5;
        next.antennaEasting += 0.5;
        s.live.push_back(next);
        s.scene.liveTrack = s.live;
        s.liveChunks.Extend(s.live);
        benchmark::DoNotOptimize(cache.Draw(s.scene, key, frame));
    }
    s.live.resize(100000);
    s.scene.liveTrack = s.live;
    s.liveChunks.Extend(s.live);
    Report(state, "steady frame", 8);
    state.counters["rebuilds"] = cache.Rebuilds();
}

void BM_FullRebuild(benchmark::State& state) {
    ReferenceScene& s = Scene();
    ui::ChartPictureCache cache;
    QImage frame;
    const std::uint64_t key = ui::StaticLayersKey(s.scene);
    for (auto _ : state) {
        cache.Invalidate();
        benchmark::DoNotOptimize(cache.Draw(s.scene, key, frame));
    }
    Report(state, "full rebuild", 50);
}

void BM_PlainRepaint(benchmark::State& state) {
    ReferenceScene& s = Scene();
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainterCanvas canvas(frame);
        RegisterChartImages(canvas, s.scene);
        benchmark::DoNotOptimize(PaintChart(s.scene, canvas));
    }
    Report(state, "one pass, no cache", 0);
}

void BM_TrackFiles(benchmark::State& state) {
    ReferenceScene& s = Scene();
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainterCanvas canvas(frame);
    for (auto _ : state) PaintTrackFiles(s.scene, canvas);
    Report(state, "720,000 track file points", 0);
}

void BM_GridSoundings(benchmark::State& state) {
    ReferenceScene& s = Scene();
    ui::ChartPictureCache cache;
    QImage frame;
    cache.Draw(s.scene, ui::StaticLayersKey(s.scene), frame);
    DepthMatrix& grid = s.matrices[0].matrix;
    int ping = 0;
    for (auto _ : state) {
        // One swath of 256 soundings across the grid's middle.
        const double n = 3302000.0 + 0.5 * (ping++ % 4000);
        for (int b = 0; b < 256; ++b)
            grid.AddSounding(platform::Rgb(255, 128, 0), 503000.0 + 4.0 * b, n, 25.0);
        benchmark::DoNotOptimize(cache.Draw(s.scene, ui::StaticLayersKey(s.scene), frame));
    }
    Report(state, "256 soundings and a frame", 0);
    state.counters["tiles"] =
        static_cast<double>(cache.GridImages().TilesCopied()) / static_cast<double>(state.iterations());
}

void BM_MovedFrame(benchmark::State& state) {
    ReferenceScene& s = Scene();
    ui::ChartPictureCache cache;
    QImage frame;
    cache.Draw(s.scene, ui::StaticLayersKey(s.scene), frame);
    const ChartGeometry before = s.state.geometry;
    int step = 0;
    for (auto _ : state) {
        s.state.geometry.MoveChart({800, 500}, {800 + (step % 40), 500 + (step % 30)});
        ++step;
        benchmark::DoNotOptimize(cache.DrawMoved(s.scene, frame));
    }
    s.state.geometry = before;
    Report(state, "dragged chart", 8);
}

BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TrackFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GridSoundings)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MovedFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
