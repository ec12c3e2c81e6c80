// The chart on the reference scene of a day-long survey (1600 × 1000 window): 100,000 live track
// points, 200 track files of 3,600 points, a border of 20,000 vertices, a 4,000 × 4,000 depth grid
// with soundings, five planned lines and coverage, a background drawing of 50,000 entities and a
// background image of 8,000 × 8,000 pixels over the whole area (both written to the temporary folder
// at the start, never kept).
//
//   BM_SteadyFrame    a new live track point over the cached static layers (budget 8 ms)
//   BM_FullRebuild    the static layers drawn again, as after a zoom or a turn (budget 50 ms)
//   BM_RebuildLayers  the rebuild's parts one by one; each counter is a layer's milliseconds a rebuild
//   BM_PlainRepaint   the same picture painted in one pass without any cache (the anchor)
//   BM_TrackFiles     the track-file layer alone, all 720,000 points
//   BM_GridSoundings  a ping's worth of soundings (256) into the grid, then a frame: the grid's image
//                     takes the changed tiles, the static layers are drawn again
//   BM_MovedFrame     a frame while the chart is dragged: the cached picture moved (budget 8 ms)
//   BM_DrawingLayer   the background drawing alone, all 50,000 entities
//   BM_DrawingWalk    the same through a canvas that sets no pixels: the layer's own work
//   BM_DrawingZoomed  the drawing layer zoomed to 0.5 m a pixel: what lies outside is passed over
//   BM_ImageLayer     the image layer of a rebuild: the window's pixels taken from the cache and drawn
//   BM_DrawingLoad    reading the drawing's DXF file
//   BM_ImageLoad      opening the 8,000 × 8,000 image (its placement and a small probe of its pixels)
//   BM_ImageRegion    reading what the window shows of the image at the zoom level (a fit to window
//                     and a zoom to 0.5 m a pixel by turns); the bytes held are counted
//
// Each prints its time per frame against its budget. Run on a quiet machine:
// QT_QPA_PLATFORM=offscreen build/bench/bench_chart

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gdal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "marivane/background/CDrawing.h"
#include "marivane/background/ImageChart.h"
#include "marivane/chart/BackgroundLayers.h"
#include "marivane/chart/ChartLayers.h"
#include "marivane/chart/ChartScene.h"
#include "marivane/chart/ui/BackgroundImages.h"
#include "marivane/chart/ui/ChartImages.h"
#include "marivane/chart/ui/ChartPictureCache.h"
#include "marivane/chart/ui/QPainterCanvas.h"

namespace {

using namespace marivane;

constexpr double kPi = 3.14159265358979;
constexpr int kWidth = 1600, kHeight = 1000;

namespace fs = std::filesystem;

fs::path BenchFile(const char* name) {
    return fs::temp_directory_path() /
           (std::string("bench_chart_") + std::to_string(::getpid()) + "_" + name);
}

// 50,000 entities over the area: lines (a tenth of them dashed), polylines of five vertices,
// circles, arcs, texts and inserts of a block of four lines.
void WriteDrawing(const fs::path& path, double e0, double n0) {
    std::ofstream out(path);
    auto pair = [&](int code, const auto& value) { out << code << '\n' << value << '\n'; };
    pair(0, "SECTION");
    pair(2, "TABLES");
    pair(0, "LTYPE");
    pair(2, "DASHED");
    pair(70, 0);
    pair(73, 2);
    pair(40, 30.0);
    pair(49, 20.0);
    pair(49, -10.0);
    pair(0, "LAYER");
    pair(2, "Chart");
    pair(70, 0);
    pair(62, 3);
    pair(6, "CONTINUOUS");
    pair(0, "ENDSEC");
    pair(0, "SECTION");
    pair(2, "BLOCKS");
    pair(0, "BLOCK");
    pair(2, "BUOY");
    pair(70, 0);
    pair(10, 0.0);
    pair(20, 0.0);
    for (int i = 0; i < 4; ++i) {
        pair(0, "LINE");
        pair(8, "Chart");
        pair(10, i * 5.0);
        pair(20, 0.0);
        pair(11, 0.0);
        pair(21, i * 5.0);
    }
    pair(0, "ENDBLK");
    pair(0, "ENDSEC");
    pair(0, "SECTION");
    pair(2, "ENTITIES");
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    for (int i = 0; i < 50000; ++i) {
        const double e = e0 + 8000.0 * next(), n = n0 + 8000.0 * next();
        if (i < 30000) {
            pair(0, "LINE");
            pair(8, "Chart");
            if (i % 10 == 0)
                pair(6, "DASHED");
            pair(10, e);
            pair(20, n);
            pair(11, e + 200.0 * next() - 100.0);
            pair(21, n + 200.0 * next() - 100.0);
        } else if (i < 40000) {
            pair(0, "LWPOLYLINE");
            pair(8, "Chart");
            pair(90, 5);
            pair(70, 0);
            for (int v = 0; v < 5; ++v) {
                pair(10, e + 30.0 * v);
                pair(20, n + 20.0 * std::sin(v));
            }
        } else if (i < 45000) {
            pair(0, "CIRCLE");
            pair(8, "Chart");
            pair(10, e);
            pair(20, n);
            pair(40, 5.0 + 50.0 * next());
        } else if (i < 48000) {
            pair(0, "ARC");
            pair(8, "Chart");
            pair(10, e);
            pair(20, n);
            pair(40, 5.0 + 50.0 * next());
            pair(50, 360.0 * next());
            pair(51, 360.0 * next());
        } else if (i < 49500) {
            pair(0, "TEXT");
            pair(8, "Chart");
            pair(10, e);
            pair(20, n);
            pair(40, 8.0);
            pair(1, "Depth " + std::to_string(i));
        } else {
            pair(0, "INSERT");
            pair(8, "Chart");
            pair(2, "BUOY");
            pair(10, e);
            pair(20, n);
        }
    }
    pair(0, "ENDSEC");
    pair(0, "EOF");
}

// 8,000 × 8,000 RGB pixels in tiles of 256, 1 m each, upper-left corner at (e0, n0 + 8000); no
// overviews, so every decimated read samples the full image.
void WriteImage(const fs::path& path, double e0, double n0) {
    GDALAllRegister();
    char tiled[] = "TILED=YES";
    char* options[] = {tiled, nullptr};
    GDALDatasetH out =
        GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), 8000, 8000, 3, GDT_Byte, options);
    std::vector<unsigned char> rows(8000 * 100);
    for (int band = 1; band <= 3; ++band) {
        for (int y0 = 0; y0 < 8000; y0 += 100) {
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 8000; ++x)
                    rows[static_cast<std::size_t>(y) * 8000 + x] =
                        static_cast<unsigned char>((x / 64 + (y0 + y) / 64 + band * 40) & 0xFF);
            if (GDALRasterIO(GDALGetRasterBand(out, band), GF_Write, 0, y0, 8000, 100, rows.data(), 8000, 100,
                             GDT_Byte, 0, 0) != CE_None)
                std::fprintf(stderr, "could not write the bench image\n");
        }
    }
    GDALClose(out);
    std::ofstream(fs::path(path).replace_extension(".tfw")) << "1.0\n0.0\n0.0\n-1.0\n"
                                                            << e0 << "\n"
                                                            << n0 + 8000.0 << "\n";
}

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
        drawingPath = BenchFile("drawing.dxf");
        imagePath = BenchFile("image.tif");
        WriteDrawing(drawingPath, e0, n0);
        WriteImage(imagePath, e0, n0);
        auto loaded = CDrawing::Load(drawingPath);
        if (loaded)
            drawing = std::move(*loaded);
        auto opened = ImageChart::Load(imagePath);
        if (opened)
            image = std::move(*opened);
        else
            std::fprintf(stderr, "the bench image could not be opened\n");
        drawings.push_back({&drawing, true});
        images.push_back({&image, true});
        scene.drawings = drawings;
        scene.images = images;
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
    fs::path drawingPath;
    fs::path imagePath;
    CDrawing drawing;
    ImageChart image;
    std::vector<ChartDrawing> drawings;
    std::vector<ChartBackgroundImage> images;
    ChartScene scene;

    ~ReferenceScene() {
        std::error_code ec;
        fs::remove(drawingPath, ec);
        fs::remove(imagePath, ec);
        fs::remove(fs::path(imagePath).replace_extension(".tfw"), ec);
    }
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

void BM_RebuildLayers(benchmark::State& state) {
    ReferenceScene& s = Scene();
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    GridImageCache grids;
    BackgroundImageCache backgrounds;
    TextLayouts texts;
    grids.Update(s.scene);
    backgrounds.Update(s.scene);
    ChartMarks marks{};
    using Clock = std::chrono::steady_clock;
    struct Part {
        const char* name;
        void (*paint)(const ChartScene&, ChartCanvas&, ChartMarks&);
        double seconds = 0.0;
    };
    Part parts[] = {
        {"clear", [](const ChartScene& scene, ChartCanvas& c,
                     ChartMarks&) { c.Clear(scene.colours[ViewColor::Background]); }},
        {"drawing", [](const ChartScene& scene, ChartCanvas& c, ChartMarks&) { PaintDxfCharts(scene, c); }},
        {"image", [](const ChartScene& scene, ChartCanvas& c, ChartMarks&) { PaintImageCharts(scene, c); }},
        {"grid",
         [](const ChartScene& scene, ChartCanvas& c, ChartMarks&) {
             PaintMatrixImages(scene, c);
             PaintDepthLegend(scene, c);
             PaintMatrixOutlines(scene, c);
         }},
        {"coverage", [](const ChartScene& scene, ChartCanvas& c, ChartMarks&) { PaintCoverage(scene, c); }},
        {"borders", [](const ChartScene& scene, ChartCanvas& c, ChartMarks&) { PaintBorders(scene, c); }},
        {"lines",
         [](const ChartScene& scene, ChartCanvas& c, ChartMarks& m) { PaintPlannedLines(scene, c, m); }},
        {"tracks", [](const ChartScene& scene, ChartCanvas& c, ChartMarks&) { PaintTrackFiles(scene, c); }},
    };
    for (auto _ : state) {
        QPainterCanvas canvas(frame, &texts);
        grids.Register(canvas, s.scene);
        backgrounds.Register(canvas, s.scene);
        for (Part& part : parts) {
            const auto start = Clock::now();
            part.paint(s.scene, canvas, marks);
            part.seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    Report(state, "the static layers one by one", 0);
    for (const Part& part : parts)
        state.counters[part.name] = 1000.0 * part.seconds / static_cast<double>(state.iterations());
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

void BM_DrawingLayer(benchmark::State& state) {
    ReferenceScene& s = Scene();
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // The chart's texts are laid out once and drawn from their layouts after (as the chart's cache
    // does); the first iteration lays them out.
    TextLayouts texts;
    QPainterCanvas canvas(frame, state.range(0) != 0 ? &texts : nullptr);
    for (auto _ : state) PaintDxfCharts(s.scene, canvas);
    Report(
        state,
        state.range(0) != 0 ? "50,000 drawing entities" : "50,000 drawing entities, texts laid out each time",
        0);
    state.counters["entities"] = static_cast<double>(s.drawing.entities.size());
}

// A canvas that draws nothing: what the drawing layer costs before any pixel is set.
class NullCanvas final : public ChartCanvas {
  public:
    void Clear(platform::ColourRef) override {}
    void SetClip(const ClientRect&) override {}
    void ResetClip() override {}
    void DrawLine(const ChartPen&, PixelPoint, PixelPoint) override { ++calls; }
    void DrawSegments(const ChartPen&, std::span<const PixelPoint>) override { ++calls; }
    void DrawPolyline(const ChartPen&, std::span<const PixelPoint>) override { ++calls; }
    void DrawPolygon(const ChartPen&, const ChartBrush&, std::span<const PixelPoint>) override { ++calls; }
    void DrawRectangle(const ChartPen&, const ChartBrush&, const ClientRect&) override { ++calls; }
    void DrawEllipse(const ChartPen&, const ChartBrush&, const ClientRect&) override { ++calls; }
    void DrawText(const ChartFont&, platform::ColourRef, PixelPoint, std::string_view) override { ++calls; }
    void DrawImage(const ImagePlacement&) override { ++calls; }
    std::size_t calls = 0;
};

void BM_DrawingWalk(benchmark::State& state) {
    ReferenceScene& s = Scene();
    NullCanvas canvas;
    for (auto _ : state) {
        canvas.calls = 0;
        PaintDxfCharts(s.scene, canvas);
    }
    Report(state, "the drawing layer's own work, no pixels", 0);
    state.counters["calls"] = static_cast<double>(canvas.calls);
}

void BM_DrawingZoomed(benchmark::State& state) {
    ReferenceScene& s = Scene();
    const ChartGeometry fit = s.state.geometry;
    while (s.state.geometry.Scale() > 0.5) s.state.geometry.Apply(ChartCommand::ZoomIn);
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainterCanvas canvas(frame);
    for (auto _ : state) PaintDxfCharts(s.scene, canvas);
    s.state.geometry = fit;
    Report(state, "drawing at 0.5 m a pixel", 0);
}

// The image layer of a rebuild: the window's pixels taken from the cache and drawn.
void BM_ImageLayer(benchmark::State& state) {
    ReferenceScene& s = Scene();
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    BackgroundImageCache cache;
    for (auto _ : state) {
        QPainterCanvas canvas(frame);
        cache.Update(s.scene);
        cache.Register(canvas, s.scene);
        PaintImageCharts(s.scene, canvas);
    }
    Report(state, "8,000 x 8,000 image drawn", 0);
    state.counters["reads"] = static_cast<double>(cache.Reads());
}

void BM_DrawingLoad(benchmark::State& state) {
    ReferenceScene& s = Scene();
    for (auto _ : state) benchmark::DoNotOptimize(CDrawing::Load(s.drawingPath));
    Report(state, "50,000 entity DXF read", 0);
    state.counters["MB"] = static_cast<double>(fs::file_size(s.drawingPath)) / 1e6;
}

void BM_ImageLoad(benchmark::State& state) {
    ReferenceScene& s = Scene();
    for (auto _ : state) benchmark::DoNotOptimize(ImageChart::Load(s.imagePath));
    Report(state, "8,000 x 8,000 image opened", 0);
}

void BM_ImageRegion(benchmark::State& state) {
    ReferenceScene& s = Scene();
    ChartGeometry fit = s.state.geometry;
    ChartGeometry near = fit;
    while (near.Scale() > 0.5) near.Apply(ChartCommand::ZoomIn);
    std::size_t bytes = 0;
    int i = 0;
    for (auto _ : state) {
        const ChartGeometry& g = (i++ % 2 == 0) ? fit : near;
        const ImageRegion region = VisibleImageRegion(s.image, g, g.Client());
        const std::vector<std::uint32_t> pixels = s.image.Read(region);
        bytes = std::max(bytes, pixels.size() * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
    Report(state, "window's part of the image read", 0);
    state.counters["MB held"] = static_cast<double>(bytes) / 1e6;
}

BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RebuildLayers)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TrackFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GridSoundings)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MovedFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DrawingLayer)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DrawingWalk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DrawingZoomed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImageLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DrawingLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImageLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImageRegion)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
