// The coordinate reference file beside the outputs: the WKT of a table of coordinate systems is read
// by PROJ's own command-line reader, and places positions within a millimetre of the grid the
// calculator computes; the batch driver writes one file per output, keeps them out of the list file,
// warns when transformations act after the projection, and leaves nothing when one cannot be written.

#include <gtest/gtest.h>

#include <proj.h>

#include <cmath>
#include <sstream>

#include "ConverterTestSupport.h"
#include "geodesy/CoordinateCal.h"
#include "quillfen/BatchDriver.h"
#include "quillfen/PrjFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CoordinateSettings.h"
#include "tools/sonarsim/SonarSimApp.h"

namespace {

using namespace qftest;
using testsupport::SetGeoText;

// ---- PROJ on the reading side ---------------------------------------------------------------------

// Latitude and longitude on the grid's own geographic system to easting and northing, as an outside
// reader does with the WKT alone.
class ProjReader {
  public:
    // The grid is parsed from the WKT alone; if any step fails, transform_ stays null and Ok
    // reports false.
    explicit ProjReader(const std::string& wkt) : context_(proj_context_create()) {
        grid_ = proj_create(context_, wkt.c_str());
        if (grid_ == nullptr)
            return;
        // The geographic system is taken from the grid's own definition, so datum and ellipsoid
        // come from the WKT rather than from a fixed system.
        geographic_ = proj_crs_get_geodetic_crs(context_, grid_);
        PJ* raw = proj_create_crs_to_crs_from_pj(context_, geographic_, grid_, nullptr, nullptr);
        if (raw != nullptr) {
            transform_ = proj_normalize_for_visualization(context_, raw);  // longitude first
            // The normalised operation is a new object, so the raw one is freed at once.
            proj_destroy(raw);
        }
    }
    // Objects go before the context they were made in, which is freed last.
    ~ProjReader() {
        proj_destroy(transform_);
        proj_destroy(geographic_);
        proj_destroy(grid_);
        proj_context_destroy(context_);
    }
    // Copies are deleted because two copies would destroy the same PROJ objects.
    ProjReader(const ProjReader&) = delete;
    ProjReader& operator=(const ProjReader&) = delete;

    // transform_ is set last in the constructor, so it stands for the whole chain.
    bool Ok() const { return transform_ != nullptr; }
    // Easting and northing of (latitude, longitude) in degrees.
    void Forward(double latitude, double longitude, double& east, double& north) const {
        // Longitude goes first because of the normalisation; Forward needs Ok to be true, since
        // transform_ is null otherwise.
        const PJ_COORD out = proj_trans(transform_, PJ_FWD, proj_coord(longitude, latitude, 0, 0));
        east = out.xy.x;
        north = out.xy.y;
    }

  private:
    PJ_CONTEXT* context_;
    PJ* grid_ = nullptr;
    PJ* geographic_ = nullptr;
    PJ* transform_ = nullptr;
};

// Splits PATH on ':' and falls back to /usr/bin when it is unset; an empty path means not found,
// and callers test it with empty().
std::filesystem::path OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / name))
            return std::filesystem::path(folder) / name;
    return {};
}

// projinfo's verdict on a WKT, and the PROJ string it reads from it.
struct Projinfo {
    // -1 stays when projinfo is missing or does not finish within the wait.
    int status = -1;
    std::string out, err;
};

Projinfo RunProjinfo(const std::string& wkt) {
    const std::filesystem::path projinfo = OnPath("projinfo");
    if (projinfo.empty())
        return {};
    TempDir dir;
    // -o PROJ asks for the PROJ string, -q limits the output to it, and the WKT goes as one
    // argument; both streams are written to files in a temporary folder.
    testsupport::Child child({projinfo.string(), "-o", "PROJ", "-q", wkt}, dir.Path(), dir / "out",
                             dir / "err");
    Projinfo r;
    // A wait that ends without a status gives -1, the same as a missing tool.
    r.status = child.Wait(std::chrono::seconds(30)).value_or(-1);
    r.out = ReadText(dir / "out");
    r.err = ReadText(dir / "err");
    return r;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// ---- A table of coordinate systems ------------------------------------------------------------------

struct Case {
    const char* name;
    int ellipsoid;
    const char* semimajor;
    const char* flattening;
    int projection;
    const char* meridian;  // longitude text form
    const char* falseNorthing;
    const char* falseEasting;
    const char* scale;
    // Fields from altitude on have defaults, so a short row needs only the first nine.
    const char* altitude = "0.0";
    const char* datumLatitude = "00000000000N";
    const char* northShift = "0.0";  // final translations
    const char* eastShift = "0.0";
    double latitude = 30.0;              // where the positions are tried
    // Every projection type 1 row keeps this default, so projinfo must report a transverse
    // Mercator for it.
    const char* method = "+proj=tmerc";  // in what projinfo reads
};

geodesy::ParaOfGeo Record(const Case& c) {
    // Source and target take the same ellipsoid and axes, so the record changes no ellipsoid
    // between them.
    geodesy::ParaOfGeo g = geodesy::DefaultParaOfGeo();
    g.SourceEllipsoid = g.TargetEllipsoid = c.ellipsoid;
    SetGeoText(g.SourceSemimajor, c.semimajor);
    SetGeoText(g.TargetSemimajor, c.semimajor);
    SetGeoText(g.SourceFlattening, c.flattening);
    SetGeoText(g.TargetFlattening, c.flattening);
    g.ProjectionType = c.projection;
    SetGeoText(g.CentralMeridian, c.meridian);
    SetGeoText(g.NorthConst, c.falseNorthing);
    SetGeoText(g.EastConst, c.falseEasting);
    SetGeoText(g.ScaleRadio, c.scale);
    SetGeoText(g.ProjectonAltitude, c.altitude);
    SetGeoText(g.DatumLatitude, c.datumLatitude);
    // As the Case fields say, northShift goes to CTransDx and eastShift to CTransDy.
    SetGeoText(g.CTransDx, c.northShift);
    SetGeoText(g.CTransDy, c.eastShift);
    return g;
}

// Rows cover projection types 0, 1 and 2, ellipsoid codes 0 to 5, both hemispheres, meridians east
// and west, a non-zero altitude, a zoned false easting and final translations.
const Case kCases[] = {
    {"default transverse Mercator", 1, "6378137.0", "298.257223563", 1, "117000000000E", "0.0", "500000.0",
     "1.0"},
    {"UTM south-west", 1, "6378137.0", "298.257223563", 0, "105000000000W", "10000000.0", "500000.0",
     "0.9996", "0.0", "00000000000N", "0.0", "0.0", -33.5, "+proj=utm +zone=13 +south +datum=WGS84"},
    {"Beijing54 raised 250 m", 2, "6378245.0", "298.3", 1, "120000000000E", "0.0", "500000.0", "1.0",
     "250.0"},
    {"Xian80 zoned easting, translated", 3, "6378140.0", "298.257", 1, "111000000000E", "0.0", "37500000.0",
     "1.0", "0.0", "00000000000N", "-1234.5", "678.25", 22.0},
    {"CN2000 UTM", 4, "6378137.0", "298.257222101", 0, "123000000000E", "0.0", "500000.0", "0.9996", "0.0",
     "00000000000N", "0.0", "0.0", 41.0, "+proj=utm +zone=51 +ellps=GRS80"},
    {"PRS92 west of Greenwich by minutes", 5, "6378206.400", "294.9786982", 1, "000303000000W", "0.0",
     "500000.0", "0.9999", "0.0", "00000000000N", "0.0", "0.0", 51.2},
    {"user defined, southern hemisphere", 0, "6378388.0", "297.0", 1, "070300000000W", "10000000.0",
     "300000.0", "0.99995", "0.0", "00000000000N", "0.0", "0.0", -40.0},
    {"Mercator, true scale at 30 N", 4, "6378137.0", "298.257222101", 2, "110000000000E", "0.0", "0.0", "1.0",
     "0.0", "30000000000N", "0.0", "0.0", 28.0, "+proj=merc"},
    {"Mercator with scale, true scale at 12 S", 2, "6378245.0", "298.3", 2, "045000000000W", "1000.0",
     "20000.0", "0.9996", "0.0", "12000000000S", "0.0", "0.0", -10.0, "+proj=merc"},
    {"Mercator with scale above 1", 1, "6378137.0", "298.257223563", 2, "010000000000E", "0.0", "0.0", "1.2",
     "0.0", "00000000000N", "0.0", "0.0", 5.0, "+proj=merc"},
};

TEST(PrjFile, WktOfEveryProjectionIsReadAndPlacesPositionsWithinAMillimetre) {
    // Without projinfo every RunProjinfo status would be -1, so the test stops here with a plain
    // message.
    ASSERT_FALSE(OnPath("projinfo").empty()) << "projinfo (proj-bin) is needed";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        geodesy::CCoordinateCal cal;
        cal.Load(Record(c));
        const quillfen::GridCrs crs = quillfen::GridCrsOf(cal);
        ASSERT_TRUE(crs.Ok()) << crs.reason.english;
        // Even the translated row leaves outside empty: a final translation alone is not named as
        // a later step.
        EXPECT_TRUE(crs.outside.Empty());
        // The record's inverse flattening as it stands, not as recomputed from the axes.
        if (std::string(c.altitude) == "0.0") {
            // The search text is the flattening between a comma and a closing bracket, e.g.
            // ",294.9786982]" for the PRS92 row; only rows with zero altitude are checked.
            EXPECT_NE(crs.wkt.find("," + std::string(c.flattening) + "]"), std::string::npos) << crs.wkt;
        }

        const Projinfo info = RunProjinfo(crs.wkt);
        ASSERT_EQ(info.status, 0) << crs.wkt << "\n" << info.err;
        // Each row's method must appear in the PROJ string projinfo prints: tmerc by default, utm
        // with its zone, or merc.
        EXPECT_TRUE(Contains(info.out, c.method)) << info.out;

        const ProjReader reader(crs.wkt);
        ASSERT_TRUE(reader.Ok()) << crs.wkt;
        // The meridian comes from the calculator's values, so the test needs no parsing of its
        // text form.
        const double meridian = cal.Values().centralMeridian;
        // Across a swath of the zone either side of the central meridian, north and south.
        for (const double dLon : {0.0, -1.9, -0.6, 0.45, 1.3, 2.0}) {
            for (const double dLat : {-0.8, 0.0, 0.7}) {
                const double latitude = c.latitude + dLat, longitude = meridian + dLon;
                double north = 0, east = 0, h = 0;
                // GeoToGrid gives north before east while Forward gives east before north, hence
                // the swapped variable order.
                cal.GeoToGrid(latitude, longitude, 0.0, north, east, h);
                double projEast = 0, projNorth = 0;
                reader.Forward(latitude, longitude, projEast, projNorth);
                // 0.001 is one millimetre in grid metres.
                EXPECT_NEAR(projEast, east, 0.001) << latitude << ", " << longitude;
                EXPECT_NEAR(projNorth, north, 0.001) << latitude << ", " << longitude;
            }
        }
    }
}

TEST(PrjFile, StepsAfterTheProjectionAreNamedAndUnknownProjectionsHaveNone) {
    struct Steps {
        const char* name;
        void (*set)(geodesy::ParaOfGeo&);
        const char* named;  // in the English text; nullptr: nothing outside
    };
    // The plane row replaces the whole record; the last row sets all three step types to 4, which
    // counts as none.
    const Steps steps[] = {
        {"none", [](geodesy::ParaOfGeo&) {}, nullptr},
        {"datum", [](geodesy::ParaOfGeo& g) { g.ETransType = 1; }, "datum transformation"},
        {"plane", [](geodesy::ParaOfGeo& g) { g = testsupport::ProjectCoordinateSystem(); },
         "plane transformation"},
        {"height", [](geodesy::ParaOfGeo& g) { g.HFittingType = 2; }, "height fitting"},
        {"translation after a plane transformation",
         [](geodesy::ParaOfGeo& g) {
             g.PTransType = 1;
             SetGeoText(g.CTransDy, "5.0");
         },
         "final translation"},
        {"other step types are off",
         [](geodesy::ParaOfGeo& g) { g.ETransType = g.PTransType = g.HFittingType = 4; }, nullptr},
    };
    for (const Steps& s : steps) {
        SCOPED_TRACE(s.name);
        geodesy::ParaOfGeo g = geodesy::DefaultParaOfGeo();
        s.set(g);
        geodesy::CCoordinateCal cal;
        cal.Load(g);
        const quillfen::GridCrs crs = quillfen::GridCrsOf(cal);
        ASSERT_TRUE(crs.Ok());
        // A named step must appear in the English text, and some Chinese text must be present too.
        if (s.named == nullptr) {
            EXPECT_TRUE(crs.outside.Empty()) << crs.outside.english;
        } else {
            EXPECT_TRUE(Contains(crs.outside.english, s.named)) << crs.outside.english;
            EXPECT_FALSE(crs.outside.chinese.empty());
        }
    }

    geodesy::CCoordinateCal cal;
    geodesy::ParaOfGeo g = geodesy::DefaultParaOfGeo();
    // Projection type 3 lies outside the table's 0 to 2 and is refused with a reason naming the
    // type.
    g.ProjectionType = 3;
    cal.Load(g);
    const quillfen::GridCrs none = quillfen::GridCrsOf(cal);
    EXPECT_FALSE(none.Ok());
    EXPECT_TRUE(Contains(none.reason.english, "projection type 3")) << none.reason.english;

    // No inverse flattening keeps WGS-84's semi-minor axis, longer than this semi-major axis.
    g = geodesy::DefaultParaOfGeo();
    SetGeoText(g.TargetSemimajor, "6000000.0");
    SetGeoText(g.TargetFlattening, "0");
    cal.Load(g);
    const quillfen::GridCrs flat = quillfen::GridCrsOf(cal);
    EXPECT_FALSE(flat.Ok());
    EXPECT_TRUE(Contains(flat.reason.english, "semi-axes")) << flat.reason.english;

    // A scale of 0 (the record's texts are not range-checked on this path).
    g = geodesy::DefaultParaOfGeo();
    SetGeoText(g.ScaleRadio, "0");
    cal.Load(g);
    const quillfen::GridCrs unscaled = quillfen::GridCrsOf(cal);
    EXPECT_FALSE(unscaled.Ok());
    EXPECT_TRUE(Contains(unscaled.reason.english, "scale")) << unscaled.reason.english;
}

// ---- Through the batch driver ------------------------------------------------------------------

struct FolderRun {
    quillfen::BatchReport report;
    // shown collects, in order, every message the driver passes to show.
    std::vector<std::pair<unsigned, std::string>> shown;  // box type, English text
};

FolderRun ConvertFolder(const std::filesystem::path& source, const std::filesystem::path& target, int type) {
    // Folder mode with a fixed list name; request fields not set here keep their defaults.
    quillfen::BatchRequest request;
    request.outputType = type;
    request.mode = quillfen::kFolder;
    request.dataFolder = source;
    request.targetFolder = target;
    request.listName = "run.log";
    FolderRun run;
    quillfen::BatchDriver driver;
    // The handler captures run by reference; run outlives the Convert call, the only place the
    // driver uses it.
    driver.show = [&](const platform::BilingualText& t, unsigned box) {
        run.shown.emplace_back(box, t.english);
    };
    run.report = driver.Convert(request);
    return run;
}

void Simulate(const std::filesystem::path& raw, const geodesy::ParaOfGeo& record,
              std::vector<std::string> options = {}) {
    // The settings file sits beside the raw file only while the simulator runs and is removed
    // after, so it is not left in the folder the converter reads.
    const std::filesystem::path ini = raw.parent_path() / "project.ini";
    testsupport::WriteCoordinateSettings(ini, record);
    // The simulator runs in this process on empty standard input with a four-second duration;
    // extra options are appended after these.
    std::vector<std::string> args = {"write", raw.string(), "--settings", ini.string(), "--duration", "4"};
    args.insert(args.end(), options.begin(), options.end());
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(sonarsim::RunSonarSim(args, in, out, err), 0) << err.str();
    std::filesystem::remove(ini);
}

// A grid without transformations after the projection: another meridian and scale, a final
// translation that moves the false origin.
geodesy::ParaOfGeo TranslatedGrid() {
    // Only the meridian, scale and final translations differ from the default, so no step comes
    // after the projection.
    geodesy::ParaOfGeo g = geodesy::DefaultParaOfGeo();
    SetGeoText(g.CentralMeridian, "118300000000E");
    SetGeoText(g.ScaleRadio, "0.9996");
    SetGeoText(g.CTransDx, "-321.5");
    SetGeoText(g.CTransDy, "1500.0");
    return g;
}

TEST(PrjFile, BesideEveryOutputPlacingTheWrittenPositions) {
    TempDir source, target;
    Simulate(source / "survey.mbm", TranslatedGrid());
    const FolderRun hsx = ConvertFolder(source.Path(), target.Path(), quillfen::kOutputHsx);
    // The grid has no steps after the projection, so no message may be a warning.
    ASSERT_TRUE(hsx.report.AllConverted());
    for (const auto& [box, text] : hsx.shown) EXPECT_NE(box, platform::kBoxWarning) << text;
    // One .prj beside each output, and the list names only the HSX file.
    EXPECT_EQ(target.Names(), (std::vector<std::string>{"run.log", "survey.HSX", "survey.prj"}));
    EXPECT_EQ(ReadText(target / "run.log"), "survey.HSX\n");

    const std::string wkt = ReadText(target / "survey.prj");
    ASSERT_EQ(RunProjinfo(wkt).status, 0) << wkt;
    const ProjReader reader(wkt);
    ASSERT_TRUE(reader.Ok()) << wkt;

    // Every position written (to the centimetre) against the survey's fixes placed by PROJ.
    std::vector<const Bytes*> fixes;
    const Bytes raw = ReadAll(source / "survey.mbm");
    const std::vector<RawPacket> packets = WalkPackets(raw);
    // Only position packets with zero flags are kept; they must match the POS records one to one
    // and in order.
    for (const RawPacket& p : packets)
        if (p.type == 5001 && p.flags == 0)
            fixes.push_back(&p.bytes);
    std::vector<const HsxRecord*> positions;
    const HsxFile file = ParseHsx(ReadText(target / "survey.HSX"));
    for (const HsxRecord& r : file.records)
        if (r.name == "POS")
            positions.push_back(&r);
    ASSERT_EQ(positions.size(), fixes.size());
    ASSERT_GT(positions.size(), 2u);
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        double east = 0, north = 0;
        reader.Forward(Get<double>(*fixes[i], 36), Get<double>(*fixes[i], 44), east, north);
        // POS fields 2 and 3 hold easting and northing; the tolerance adds the half centimetre of
        // the written rounding to the millimetre between calculator and PROJ.
        EXPECT_NEAR(std::stod(positions[i]->fields.at(2)), east, 0.005 + 0.001) << positions[i]->line;
        EXPECT_NEAR(std::stod(positions[i]->fields.at(3)), north, 0.005 + 0.001) << positions[i]->line;
    }

    // XTF continued after midnight: a reference file for each part.
    TempDir late, lateTarget;
    // The start and ten-second duration carry the survey past local midnight, so the output is
    // split into a second part with the _NewDay1 suffix.
    Simulate(late / "night.mbm", TranslatedGrid(), {"--duration", "10", "--start", "2026-12-31 15:59:55"});
    const FolderRun xtf = ConvertFolder(late.Path(), lateTarget.Path(), quillfen::kOutputXtf1);
    ASSERT_TRUE(xtf.report.AllConverted());
    EXPECT_EQ(lateTarget.Names(), (std::vector<std::string>{"night.prj", "night.xtf", "night_NewDay1.prj",
                                                            "night_NewDay1.xtf", "run.log"}));
    EXPECT_EQ(ReadText(lateTarget / "run.log"), "night.xtf\nnight_NewDay1.xtf\n");
    // Both surveys use TranslatedGrid, so the second part's reference file matches the first
    // survey's text exactly.
    EXPECT_EQ(ReadText(lateTarget / "night_NewDay1.prj"), wkt);
}

TEST(PrjFile, PlaneTransformationWarnsAndAFileThatCannotBeWrittenFailsItsOutputs) {
    TempDir source, target;
    // ProjectCoordinateSystem carries a plane transformation, as the step test above shows, so the
    // reference file can only describe the grid before it.
    Simulate(source / "survey.mbm", testsupport::ProjectCoordinateSystem());
    const FolderRun warned = ConvertFolder(source.Path(), target.Path(), quillfen::kOutputHsx);
    ASSERT_TRUE(warned.report.AllConverted());
    ASSERT_FALSE(warned.shown.empty());
    // The warning comes first among the messages, yet the file still converts and its .prj is
    // written.
    EXPECT_EQ(warned.shown.front().first, platform::kBoxWarning);
    EXPECT_TRUE(Contains(warned.shown.front().second,
                         "survey.mbm: the coordinate reference file (.prj) "
                         "describes the projected grid before the four-parameter "
                         "plane transformation"))
        << warned.shown.front().second;
    EXPECT_TRUE(std::filesystem::exists(target / "survey.prj"));

    // A folder in the way of the reference file: the file fails and leaves no output behind.
    TempDir blocked;
    // A folder with the reference file's name makes writing that file fail.
    std::filesystem::create_directory(blocked / "survey.prj");
    const FolderRun failed = ConvertFolder(source.Path(), blocked.Path(), quillfen::kOutputHsx);
    EXPECT_FALSE(failed.report.AllConverted());
    // The list file is made but stays empty, no HSX is left, and the folder in the way is
    // untouched.
    EXPECT_EQ(blocked.Names(), (std::vector<std::string>{"run.log", "survey.prj"}));
    EXPECT_EQ(ReadText(blocked / "run.log"), "");
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "survey.prj"));
}

}  // namespace
