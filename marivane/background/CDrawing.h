#pragma once
// One loaded CAD drawing (a DXF file), held in plan coordinates: DXF x is the easting and DXF y the
// northing. The drawing keeps what the chart paints and nothing more: its layers (colour, on or off,
// linetype, line weight), its linetypes (dash patterns), its named blocks, the entities of the model
// space and of every block, and the extent of what the model space shows.
//
// Entities refer to layers, linetypes, blocks, points and texts by index into the drawing's tables,
// so a drawing of many entities stays a few flat arrays.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "marivane/lines/PlanPoint.h"
#include "platform/FileStatus.h"

namespace marivane {

enum class DxfEntityType : std::uint8_t {
    Line,       // a → b
    Point,      // a
    Circle,     // centre a, radius
    Arc,        // centre a, radius, from angle1 to angle2 (degrees, counter-clockwise)
    Text,       // insertion point a, height, angle1 (degrees), text index
    Solid,      // corners: points[first .. first + 4) in the file's order (1, 2, 3, 4)
    Polyline,   // points[first .. first + count), closed or not
    Insert,     // block index, insertion point a, scale, angle1 (degrees), columns × rows
    Dimension,  // block index (the block that draws it)
};

// Colour indexes with a meaning of their own.
inline constexpr int kColourByBlock = 0;
inline constexpr int kColourByLayer = 256;
// Line weights (hundredths of a millimetre) with a meaning of their own.
inline constexpr int kWeightByLayer = -1;
inline constexpr int kWeightByBlock = -2;
inline constexpr int kWeightDefault = -3;

struct DxfEntity {
    DxfEntityType type = DxfEntityType::Line;
    bool closed = false;  // polylines
    std::int16_t colour = kColourByLayer;
    std::int16_t weight = kWeightByLayer;
    std::int32_t layer = -1;     // index into layers; -1: none
    std::int32_t linetype = -1;  // index into linetypes; -1: by layer (or continuous)
    std::int32_t block = -1;     // inserts and dimensions: index into blocks; -1: not found
    std::uint32_t first = 0;     // polylines, solids: points; texts: index into texts
    std::uint32_t count = 0;
    PlanPoint a;
    PlanPoint b;
    double radius = 0.0;
    double angle1 = 0.0;
    double angle2 = 0.0;
    double height = 0.0;  // text height in drawing units
    double scaleX = 1.0, scaleY = 1.0;
    std::uint16_t columns = 1, rows = 1;  // inserts
    double columnSpacing = 0.0, rowSpacing = 0.0;
    double linetypeScale = 1.0;
};

struct DxfLayer {
    std::string name;
    int colour = 7;              // negative: the layer is off
    bool frozen = false;         // a frozen layer is not drawn either
    std::int32_t linetype = -1;  // index into linetypes; -1: continuous
    int weight = kWeightDefault;
    bool Off() const { return colour < 0 || frozen; }
};

struct DxfLinetype {
    std::string name;
    // Dash lengths in drawing units: positive drawn, negative a gap, zero a dot.
    std::vector<double> pattern;
    double Length() const;  // the sum of the absolute lengths
};

struct DxfBlock {
    std::string name;
    PlanPoint base;
    std::vector<DxfEntity> entities;
};

// The extent of a drawing: the smallest and largest easting and northing of what it shows.
struct DrawingBox {
    bool empty = true;
    PlanPoint min;
    PlanPoint max;
    void Add(PlanPoint p);
};

// A text reaches at most this many drawing units per unit of height and character from its insertion
// point, in any direction (its glyphs are drawn at 8 pixels per unit of height for each metre a
// pixel stands for, and the screen's reach is turned with the chart).
inline constexpr double kTextReachPerHeight = 8.0 * 1.5;

// Inserts are followed at most this many levels deep; a block that inserts itself (directly or
// through others) is not followed into again.
inline constexpr int kMaxInsertDepth = 16;
// At most this many entities are visited for one drawing through its inserts (a block inserted in
// arrays of arrays would otherwise multiply without bound).
inline constexpr std::size_t kMaxVisitedEntities = 4'000'000;

class CDrawing {
  public:
    // Reads a DXF file; "Error while loading dxf file!" (in both languages) when it cannot be opened
    // or holds no DXF section. A file that is cut short or damaged keeps what could be read.
    static platform::FileResult<CDrawing> Load(const std::filesystem::path& path);

    std::vector<DxfLayer> layers;
    std::vector<DxfLinetype> linetypes;
    std::vector<DxfBlock> blocks;
    std::vector<DxfEntity> entities;  // the model space, in drawing order
    std::vector<PlanPoint> points;    // vertices of polylines and corners of solids
    std::vector<std::string> texts;   // texts as read (the file's bytes)

    // What the model space shows, inserts followed (drwGetDrawingBorder's rectangle).
    const DrawingBox& Extent() const { return extent_; }
    // Computes the extent and the entity boxes; called again whenever the entities change.
    void ComputeExtent();

    // For each model-space entity, the plan box of all it can draw: an insert's every copy of its
    // block, a circle's square, a text's reach of kTextReachPerHeight × its height per character
    // around its insertion point. An entity that draws nothing has an empty box; one the walk's
    // entity budget never reached has a box over the whole plane. Empty when the entities changed
    // since ComputeExtent.
    std::span<const DrawingBox> EntityBoxes() const {
        if (entityBoxes_.size() != entities.size())
            return {};
        return entityBoxes_;
    }

    int FindLayer(const std::string& name) const;
    int FindBlock(const std::string& name) const;
    int FindLinetype(const std::string& name) const;

  private:
    DrawingBox extent_;
    std::vector<DrawingBox> entityBoxes_;
};

// The standard AutoCAD Color Index palette as Windows colour values (0x00BBGGRR); 0 and 7 white.
std::uint32_t AciColour(int index);

}  // namespace marivane
