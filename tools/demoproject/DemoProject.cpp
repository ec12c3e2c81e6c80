/*
 * Builds the demonstration survey project on disk and reads depth grids back. MakeDemoProject
 * first runs the program's own new-project flow through a ProjectSession whose prompts answer the
 * wizard with fixed device offsets. It then reads the data folder names that flow wrote into the
 * .ngn, places the planned lines, border, empty depth grid, colour table and DXF chart in those
 * folders, and registers each in the .flst list and the .ngn. Every plan position comes from
 * Along, so lines, border, grid bounds and chart all follow the same Layout origin and heading.
 * The steps run in order, and the first failure returns with MadeProject::error set, leaving files
 * already written in place.
 */
#include "tools/demoproject/DemoProject.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

#include "geodesy/CoordinateCal.h"
#include "marivane/acquisition/AcquisitionPipeline.h"
#include "marivane/grid/MatrixFile.h"
#include "marivane/lines/BrdFile.h"
#include "marivane/lines/LnwFile.h"
#include "marivane/shell/NewProjectTypes.h"
#include "marivane/shell/ProjectSession.h"
#include "platform/Binary.h"
#include "platform/MessageSink.h"
#include "platform/Profile.h"

namespace demoproject {
namespace {

namespace fs = std::filesystem;
using marivane::PlanPoint;

// A point `along` the first line's direction and `across` to its starboard side, from the origin.
PlanPoint Along(const Layout& l, double along, double across) {
    // Heading in radians. The along direction is (sin h, cos h) in easting and northing, and
    // starboard is that turned 90° clockwise, (cos h, −sin h). With the default heading of 30°,
    // Along(l, 100, 0) lies 50.0 m east and 86.6 m north of the origin, and Along(l, 0, 60) lies
    // 52.0 m east and 30.0 m south of it.
    const double h = l.heading * std::numbers::pi / 180.0;
    return {l.originEast + along * std::sin(h) + across * std::cos(h),
            l.originNorth + along * std::cos(h) - across * std::sin(h)};
}

// Answers the new-project wizard with the demonstration's settings; nothing else is expected of it,
// and anything else asked is answered cautiously and told.
class DemoPrompts final : public marivane::UserPrompts {
  public:
    explicit DemoPrompts(marivane::NewProjectAnswers answers) : answers_(std::move(answers)) {}
    using marivane::UserPrompts::Ask;
    // Any yes/no question from the flow is printed to standard error and answered No, so the flow
    // cannot go on past a question on the demonstration's behalf.
    platform::MessageAnswer Ask(std::string_view, std::string_view english, unsigned) override {
        std::fprintf(stderr, "demoproject: answered No to: %.*s\n", static_cast<int>(english.size()),
                     english.data());
        return platform::MessageAnswer::No;
    }
    // File dialogs get no files and the project-option choice gets Cancel.
    std::vector<fs::path> ChooseFiles(const marivane::FileDialogRequest&) override { return {}; }
    marivane::ProjectOption ChooseProjectOption() override { return marivane::ProjectOption::Cancel; }
    std::optional<marivane::NewProjectAnswers> RunNewProjectWizard(
        const marivane::NewProjectWizardStart&) override {
        // Returns a copy of the stored answers each time the flow runs the wizard.
        return answers_;
    }

  private:
    marivane::NewProjectAnswers answers_;
};

// A data folder of the project (its name as the project file stores it, ending in "\").
std::optional<std::string> FolderName(const fs::path& ngn, const char* key) {
    // Reads key `key` of section FileOfProject in the .ngn. A missing or empty value counts as
    // absent, so the caller can report the project file as lacking its folder names.
    std::optional<std::string> value = platform::ReadProfileValue(ngn, "FileOfProject", key);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

fs::path InFolder(const fs::path& projectFolder, const std::string& folderName, const std::string& file) {
    std::string folder = folderName;
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return projectFolder / folder / file;
}

// Lists `file` in the project's file list and its folder's section, shown.
bool Register(const MadeProject& p, const std::string& folderName, const char* section,
              const std::string& file) {
    // Appends "folder=file" to <project stem>.flst, keeping the folder name as stored, with its
    // trailing backslash. The flush makes list.good() reflect this write.
    std::ofstream list(p.folder / (p.ngn.stem().string() + ".flst"), std::ios::app);
    list << folderName << "=" << file << "\n" << std::flush;
    // The file is marked "true" under `section` of the .ngn only when the list line was written,
    // and both must succeed.
    return list.good() && platform::WriteProfileString(p.ngn, section, file, "true");
}

std::string Fixed(double v) {
    char text[40];
    // Three decimals for every coordinate and setting written out, e.g. 155.8846 becomes "155.885"
    // and 30.0 becomes "30.000".
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

}  // namespace

std::vector<marivane::SurveyLine> PlannedLines(const Layout& layout) {
    std::vector<marivane::SurveyLine> lines;
    for (int i = 0; i < layout.lines; ++i) {
        // Line i lies i spacings to starboard of the first and is cut `inset` metres short at both
        // ends, so with the defaults it runs from along 40 to along 560.
        const double across = i * layout.spacing;
        PlanPoint near = Along(layout, layout.inset, across);
        PlanPoint far = Along(layout, layout.length - layout.inset, across);
        // Odd lines are written far to near, giving the back-and-forth run: out, back, out, back.
        if (i % 2 == 1)
            std::swap(near, far);  // a return line starts at the far end
        marivane::SurveyLine line{"L" + std::to_string(i + 1), {near, far}};
        // The first line is reversed as well, so it is written far to near. With 4 lines, the
        // written directions are far-near, far-near, near-far, far-near.
        if (i == 0)
            std::swap(line.points[0], line.points[1]);
        lines.push_back(line);
    }
    return lines;
}

std::string ChartDxf(const Layout& l) {
    // DXF is text pairs of group code and value. The header only names the version, and the
    // ENTITIES section holds everything drawn.
    std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    // Each lambda appends one entity: code 0 gives its type, 8 its layer, 10/20/30 its first point
    // (z always 0), 11/21/31 a line's end, 40 a radius or text height, and 1 the text.
    const auto line = [&](const char* layer, PlanPoint a, PlanPoint b) {
        dxf += "0\nLINE\n8\n" + std::string(layer) + "\n10\n" + Fixed(a.easting) + "\n20\n" +
               Fixed(a.northing) + "\n30\n0.0\n11\n" + Fixed(b.easting) + "\n21\n" + Fixed(b.northing) +
               "\n31\n0.0\n";
    };
    const auto circle = [&](const char* layer, PlanPoint c, double r) {
        dxf += "0\nCIRCLE\n8\n" + std::string(layer) + "\n10\n" + Fixed(c.easting) + "\n20\n" +
               Fixed(c.northing) + "\n30\n0.0\n40\n" + Fixed(r) + "\n";
    };
    const auto text = [&](const char* layer, PlanPoint at, double height, const std::string& value) {
        dxf += "0\nTEXT\n8\n" + std::string(layer) + "\n10\n" + Fixed(at.easting) + "\n20\n" +
               Fixed(at.northing) + "\n30\n0.0\n40\n" + Fixed(height) + "\n1\n" + value + "\n";
    };
    // Distance from the first line to the last: 180 m with the defaults.
    const double across = (l.lines - 1) * l.spacing;
    // The coast: a ragged shore on the port side of the first line, beyond the grid.
    const double shore = -l.gridMargin - 60.0;
    // The coast lies gridMargin + 60 m to port (across −180 with the defaults) and starts 150 m
    // before the lines.
    PlanPoint last = Along(l, -150.0, shore);
    // Twelve segments span along −150 to length + 150 (75 m apart by default). Each vertex is
    // moved between 45 m further to port and 25 m toward the lines, so the coast always stays at
    // least 35 m beyond gridMargin.
    for (int k = 1; k <= 12; ++k) {
        const double along = -150.0 + k * (l.length + 300.0) / 12.0;
        const PlanPoint next = Along(l, along, shore + 25.0 * std::sin(k * 1.7) - 10.0 * (k % 3));
        line("COAST", last, next);
        last = next;
    }
    // The bay's name sits mid-length, 40 m further to port than `shore`.
    text("TEXT", Along(l, l.length / 2, shore - 40.0), 12.0, "Demo Bay");
    // A breakwater off the coast at the start of the lines.
    line("COAST", Along(l, -60.0, shore), Along(l, -60.0, shore + 70.0));
    // The breakwater leaves the coast at along −60, runs 70 m toward the lines, then turns 40 m
    // along and 20 m further in, ending at across −90 by default.
    line("COAST", Along(l, -60.0, shore + 70.0), Along(l, -20.0, shore + 90.0));
    // Depth contours round the seamount in the middle of the lines.
    const PlanPoint mount = Along(l, l.length / 2, across / 2);
    for (const double r : {25.0, 50.0, 80.0}) circle("CONTOUR", mount, r);
    // The label sits 90 m along from the centre, just beyond the 80 m contour.
    text("TEXT", Along(l, l.length / 2 + 90.0, across / 2), 8.0, "Seamount");
    // Buoys at the ends of the outer lines.
    for (const double a : {0.0, l.length})
        for (const double c : {-20.0, across + 20.0}) circle("BUOY", Along(l, a, c), 4.0);
    dxf += "0\nENDSEC\n0\nEOF\n";
    return dxf;
}

MadeProject MakeDemoProject(const fs::path& programFolder, const fs::path& dataFolder,
                            const std::string& name, const Layout& layout) {
    MadeProject made;
    marivane::NewProjectAnswers a;
    a.name = name;
    a.location = dataFolder.string();
    // The simulated sonar's installation (X Y Z yaw roll pitch latency).
    a.device.transducer = {0.35, 1.10, 2.20, 0.40, 0.30, -0.20, 0.0};
    a.device.gnss = {0.50, -2.40, -6.80, 0.0, 0.0, 0.0, 0.0};
    a.device.motion = {0.0, 0.0, 0.0, 0.0, 0.15, 0.10, 0.0};

    // The pipeline, calculator, sink and session exist only for this call and are used only to run
    // NewProject.
    marivane::AcquisitionEngine engine;
    geodesy::CCoordinateCal coordinates;
    platform::NullMessageSink sink;
    marivane::AcquisitionPipeline pipeline(engine, coordinates, sink);
    DemoPrompts prompts(a);
    marivane::ProjectSession session(marivane::SessionEnvironment{programFolder, pipeline, coordinates, sink,
                                                                  platform::SystemClock(), prompts});
    // NewProject drives the wizard through `prompts`. When it returns false, no project files are
    // touched.
    if (!session.NewProject()) {
        made.error = "the new-project flow did not make project " + name + " in " + dataFolder.string();
        return made;
    }
    // The paths are derived rather than returned by the session: the project is taken to be folder
    // `name` in dataFolder, holding name.ngn.
    made.folder = dataFolder / name;
    made.ngn = made.folder / (name + ".ngn");

    const auto lines = FolderName(made.ngn, "PlanSurLinePath");
    const auto borders = FolderName(made.ngn, "BorderLinePath");
    const auto charts = FolderName(made.ngn, "BackgroundSeaChartPath");
    const auto grids = FolderName(made.ngn, "MatrixPath");
    const auto colours = platform::ReadProfileValue(made.ngn, "FileOfProject", "ColorFile");
    // All four folder names and the colour file name must be present and non-empty before anything
    // is written.
    if (!lines || !borders || !charts || !grids || !colours || colours->empty()) {
        made.error = "the project file " + made.ngn.string() + " lacks its folder names";
        return made;
    }

    // Planned lines.
    made.planFile = "plan.lnw";
    const std::vector<marivane::SurveyLine> plan = PlannedLines(layout);
    // WriteLnw is checked first, so a failed write skips Register and no list entry is made.
    if (!marivane::WriteLnw(InFolder(made.folder, *lines, made.planFile), plan).Ok() ||
        !Register(made, *lines, "SurLineFolder", made.planFile)) {
        made.error = "the planned line file cannot be written";
        return made;
    }

    // A border 30 m round the planned lines.
    const double across = (layout.lines - 1) * layout.spacing;
    const double m = 30.0;
    // The corners lie 30 m outside the planned ends and the outer lines, in the order near-port,
    // far-port, far-starboard, near-starboard. With the defaults they fall at along 10 and 590,
    // across −30 and 210.
    const std::vector<PlanPoint> border = {Along(layout, layout.inset - m, -m),
                                           Along(layout, layout.length - layout.inset + m, -m),
                                           Along(layout, layout.length - layout.inset + m, across + m),
                                           Along(layout, layout.inset - m, across + m)};
    if (!marivane::WriteBrd(InFolder(made.folder, *borders, "survey_area.brd"), border).Ok() ||
        !Register(made, *borders, "BorderLineFolder", "survey_area.brd")) {
        made.error = "the border file cannot be written";
        return made;
    }

    // The depth grid over the lines and half a swath beyond, locked for recording.
    double minE = 1e300, minN = 1e300, maxE = -1e300, maxN = -1e300;
    // The east/north bounding box of the simulator lines' four corners, at full length rather than
    // inset. With the defaults it is E 500000.000–500455.885, N 3299910.000–3300519.615.
    for (const double along : {0.0, layout.length})
        for (const double side : {0.0, across}) {
            const PlanPoint p = Along(layout, along, side);
            minE = std::min(minE, p.easting);
            maxE = std::max(maxE, p.easting);
            minN = std::min(minN, p.northing);
            maxN = std::max(maxN, p.northing);
        }
    marivane::MatrixHeader grid;
    // The grid is axis-aligned. Its base, less the margin, is snapped down to a multiple of
    // cellSize, and its east length and north width are rounded up to whole cells. The defaults
    // give base 499880, 3299790, length 700 (140 cells) and width 850 (170 cells).
    grid.baseX = std::floor((minE - layout.gridMargin) / layout.cellSize) * layout.cellSize;
    grid.baseY = std::floor((minN - layout.gridMargin) / layout.cellSize) * layout.cellSize;
    grid.length = std::ceil((maxE + layout.gridMargin - grid.baseX) / layout.cellSize) * layout.cellSize;
    grid.width = std::ceil((maxN + layout.gridMargin - grid.baseY) / layout.cellSize) * layout.cellSize;
    grid.cellLength = grid.cellWidth = layout.cellSize;
    // The outline is the same rectangle, counterclockwise from the base.
    grid.outline = {PlanPoint{grid.baseX, grid.baseY}, PlanPoint{grid.baseX + grid.length, grid.baseY},
                    PlanPoint{grid.baseX + grid.length, grid.baseY + grid.width},
                    PlanPoint{grid.baseX, grid.baseY + grid.width}};
    // Creation, registration and the PosMatrixFileLocked entry of "0" run in turn, each only after
    // the one before succeeds, and all three share one error.
    if (!marivane::CreateMatrixFile(InFolder(made.folder, *grids, "depth.mtrx"), grid).Ok() ||
        !Register(made, *grids, "MatrixFolder", "depth.mtrx") ||
        !platform::WriteProfileString(made.ngn, "MatrixFolder", "PosMatrixFileLocked", "0")) {
        made.error = "the depth grid cannot be written";
        return made;
    }

    // Depth colours from 30 to 50 m in 1 m bands, blue through cyan, green and yellow to red.
    std::ofstream(made.folder / *colours) << "0\n50.00\n30.00\n1.00\n16711680 16776960 65280 65535 255\n";

    // The background chart.
    {
        // The block closes the chart file before it is registered. Binary mode keeps the "\n" line
        // ends exactly as built.
        std::ofstream chart(InFolder(made.folder, *charts, "demo_bay.dxf"), std::ios::binary);
        chart << ChartDxf(layout);
        if (!chart.good()) {
            made.error = "the background chart cannot be written";
            return made;
        }
    }
    if (!Register(made, *charts, "BKGRDSeaCharFolder", "demo_bay.dxf")) {
        made.error = "the background chart cannot be listed";
        return made;
    }

    // Automatic switching to the next line, the transducer as the vessel's point.
    for (const auto& [key, value] : {std::pair<const char*, std::string>{"ShiftLineMode", "1"},
                                     {"ShiftLineIncreCount", "1"},
                                     {"ShiftLineCapDist", Fixed(layout.capture)},
                                     {"TrackPointMode", "1"}})
        if (!platform::WriteProfileString(made.ngn, "DisplaySet", key, value)) {
            made.error = "the display settings cannot be written";
            return made;
        }
    return made;
}

std::optional<std::vector<FilledCell>> FilledCells(const fs::path& path, std::string& error) {
    // A file that cannot be opened fails the first read and is reported as an unreadable header.
    std::ifstream in(path, std::ios::binary);
    std::array<std::uint8_t, marivane::kMatrixFileHeaderSize> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) {
        error = "cannot read the grid header of " + path.string();
        return std::nullopt;
    }
    const marivane::MatrixHeader h = marivane::DecodeMatrixHeader(head);
    if (marivane::CheckMatrixGeometry(h) != marivane::MatrixGeometry::Ok) {
        error = path.string() + " holds no usable grid";
        return std::nullopt;
    }
    // The grid turns clockwise by its rotation, as the grid itself places soundings (with its own
    // value of π).
    const double t = -h.rotation * 3.14159265 / 180.0;
    std::vector<FilledCell> cells;
    std::array<std::uint8_t, marivane::kMatrixFileCellSize> bytes{};
    // Cells are read row by row, columns fastest. Each record starts with a little-endian uint32
    // sounding count and has a little-endian float mean at byte 4. Bytes after the last cell are
    // never read.
    for (std::uint32_t row = 0; row < h.rows; ++row) {
        for (std::uint32_t column = 0; column < h.columns; ++column) {
            if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
                error = path.string() + " is shorter than its " + std::to_string(h.rows) + " x " +
                        std::to_string(h.columns) + " cells";
                return std::nullopt;
            }
            const std::uint32_t count = platform::LoadLE<std::uint32_t>(bytes.data());
            // Empty cells are skipped, so the result holds only filled cells, still in file order.
            if (count == 0)
                continue;
            // The centre: along the length side by columns, along the width side by rows.
            const double u = (column + 0.5) * h.cellLength, v = (row + 0.5) * h.cellWidth;
            cells.push_back({h.baseX + u * std::cos(t) - v * std::sin(t),
                             h.baseY + u * std::sin(t) + v * std::cos(t), count,
                             platform::LoadLE<float>(bytes.data() + 4)});
        }
    }
    return cells;
}

}  // namespace demoproject
