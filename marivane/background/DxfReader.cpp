// Reading a DXF file into a CDrawing through dxflib's creation interface.

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <cmath>
#include <string>
#include <system_error>
#include <unordered_map>

#include "marivane/background/CDrawing.h"

namespace marivane {

namespace {

// Upper-cased, as DXF names compare.
std::string Key(const std::string& name) {
    // Only ASCII a–z are raised: bytes from 0x80 up stay as they are, so names in other scripts
    // must match byte for byte.
    std::string key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

double Finite(double v) {
    // A NaN or infinite group value becomes 0, so such values never reach the extents or the
    // canvas.
    return std::isfinite(v) ? v : 0.0;
}

// Text bytes as UTF-8 for the canvas: bytes that do not form UTF-8 (a drawing in a legacy code page)
// become '?', as do control characters.
std::string CleanText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Control bytes, tab and newline included, become '?'.
        if (c < 0x20 || c == 0x7F) {
            out += '?';
            ++i;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The lead byte gives the sequence length: 0xF0–0xF4 lead four bytes, other leads from
        // 0xE0 three, and 0xC2–0xDF two. Bytes 0x80–0xC1 get 0 and are replaced below.
        std::size_t length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        // A sequence cut off by the end of the text, or with a following byte outside 10xxxxxx, is
        // not copied. Only its lead becomes '?' and the scan resumes at the next byte, so "\xC3A"
        // gives "?A".
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}

// dxflib calls these overrides while it reads the file. Each one appends to the drawing's tables,
// or fills a slot already made for a name. Meanwhile the reader keeps the block being defined, the
// state of the polyline whose vertices are arriving, and upper-cased name-to-index maps.
class Reader final : public DL_CreationAdapter {
  public:
    explicit Reader(CDrawing& drawing) : d_(drawing) {}

    // Load rejects a read in which no SECTION group was ever seen.
    bool SawSection() const { return sections_ > 0; }

    // Group values of the entity being read arrive before its callback; the entity's callback comes
    // when the next entity's first group (0) has been seen, so the values are kept one entity back.
    void processCodeValuePair(unsigned int code, const std::string& value) override {
        if (code == 0) {
            if (value == "SECTION")
                ++sections_;
            // previous_ is what addPolyline, addVertex and AddDimension read: the groups of the
            // object whose callback dxflib makes next.
            previous_ = current_;
            current_ = {};
            current_.type = value;
            return;
        }
        if (code == 2)
            current_.name = value;
        else if (code == 70)
            current_.flags = std::atoi(value.c_str());
    }

    void addLayer(const DL_LayerData& data) override {
        // The slot may already exist, if an entity used this layer's name before its table entry
        // was read; the entry then fills that same slot.
        DxfLayer& layer = d_.layers[static_cast<std::size_t>(LayerIndex(data.name))];
        layer.colour = attributes.getColor();
        layer.frozen = (data.flags & 1) != 0;
        // Only a positive colour is negated, so an off layer of colour 7 keeps -7, which Off()
        // reads as off.
        if (data.off && layer.colour > 0)
            layer.colour = -layer.colour;
        layer.linetype = LinetypeIndex(attributes.getLinetype());
        layer.weight = attributes.getWidth();
        EndPolyline();
    }

    // The dashes of a linetype arrive as they are read, before the linetype itself.
    void addLinetype(const DL_LinetypeData& data) override {
        EndPolyline();
        // With defining set, even CONTINUOUS gets a table entry; the dashes gathered since the
        // last linetype become its pattern.
        const int index = LinetypeIndex(data.name, true);
        d_.linetypes[static_cast<std::size_t>(index)].pattern = std::move(dashes_);
        // Clearing after the move leaves the buffer empty for the next linetype's dashes.
        dashes_.clear();
    }
    void addLinetypeDash(double length) override {
        // Non-finite dash lengths are dropped, and only the first kMaxDashes dashes are kept.
        if (std::isfinite(length) && dashes_.size() < kMaxDashes)
            dashes_.push_back(length);
    }

    void addBlock(const DL_BlockData& data) override {
        EndPolyline();
        // While block_ is set, Target sends every entity into this block instead of the model
        // space, until endBlock.
        block_ = BlockIndex(data.name);
        DxfBlock& block = d_.blocks[static_cast<std::size_t>(block_)];
        // A block defined twice keeps only the entities of its last definition; inserts read
        // earlier keep the same index.
        block.entities.clear();
        block.base = {Finite(data.bpx), Finite(data.bpy)};
    }
    void endBlock() override {
        EndPolyline();
        block_ = -1;
    }

    void addPoint(const DL_PointData& data) override {
        DxfEntity e = Entity(DxfEntityType::Point);
        e.a = {Finite(data.x), Finite(data.y)};
        Add(e);
    }
    void addLine(const DL_LineData& data) override {
        DxfEntity e = Entity(DxfEntityType::Line);
        e.a = {Finite(data.x1), Finite(data.y1)};
        e.b = {Finite(data.x2), Finite(data.y2)};
        Add(e);
    }
    void addArc(const DL_ArcData& data) override {
        DxfEntity e = Entity(DxfEntityType::Arc);
        e.a = {Finite(data.cx), Finite(data.cy)};
        e.radius = std::fabs(Finite(data.radius));
        e.angle1 = Finite(data.angle1);
        e.angle2 = Finite(data.angle2);
        Add(e);
    }
    void addCircle(const DL_CircleData& data) override {
        DxfEntity e = Entity(DxfEntityType::Circle);
        e.a = {Finite(data.cx), Finite(data.cy)};
        e.radius = std::fabs(Finite(data.radius));
        Add(e);
    }
    void addPolyline(const DL_PolylineData& data) override {
        DxfEntity e = Entity(DxfEntityType::Polyline);
        e.closed = (data.flags & 1) != 0;
        // The polyline's vertices are appended to the shared points table from here, and addVertex
        // raises count for each one.
        e.first = static_cast<std::uint32_t>(d_.points.size());
        Add(e);
        polyline_ = true;  // the vertices that follow are its own
        // At this point previous_ holds the polyline's own groups, so the check below knows
        // whether its vertices are LWPOLYLINE vertices.
        lwVertexRun_ = previous_.type == "LWPOLYLINE";
    }
    void addVertex(const DL_VertexData& data) override {
        if (!polyline_)
            return;
        // A spline frame control point (flag 16) is not part of the drawn line.
        if ((previous_.flags & 16) != 0 && !lwVertexRun_)
            return;
        d_.points.push_back({Finite(data.x), Finite(data.y)});
        // The polyline is still the last entity of Target(): any other entity would have started
        // with Entity(), which clears polyline_.
        ++Target().back().count;
    }
    void endSequence() override { EndPolyline(); }
    void addInsert(const DL_InsertData& data) override {
        DxfEntity e = Entity(DxfEntityType::Insert);
        e.block = BlockIndex(data.name);
        e.a = {Finite(data.ipx), Finite(data.ipy)};
        e.scaleX = Finite(data.sx);
        e.scaleY = Finite(data.sy);
        e.angle1 = Finite(data.angle);
        // Counts outside 1..65535 become 1, so the count fits the 16-bit field and a zero or
        // negative count still draws one copy.
        e.columns = static_cast<std::uint16_t>(data.cols >= 1 && data.cols <= 65535 ? data.cols : 1);
        e.rows = static_cast<std::uint16_t>(data.rows >= 1 && data.rows <= 65535 ? data.rows : 1);
        e.columnSpacing = Finite(data.colSp);
        e.rowSpacing = Finite(data.rowSp);
        Add(e);
    }
    void addSolid(const DL_SolidData& data) override { AddSolid(data); }
    void addTrace(const DL_TraceData& data) override { AddSolid(data); }
    void addText(const DL_TextData& data) override {
        DxfEntity e = Entity(DxfEntityType::Text);
        e.a = {Finite(data.ipx), Finite(data.ipy)};
        e.height = std::fabs(Finite(data.height));
        // DxfEntity keeps degrees, so a rotation of π/2 is stored as 90.
        e.angle1 = Finite(data.angle) * 180.0 / M_PI;  // dxflib gives radians
        e.first = static_cast<std::uint32_t>(d_.texts.size());
        // The entity finds its text through first, the index of this string in texts.
        d_.texts.push_back(CleanText(data.text));
        Add(e);
    }
    void addMText(const DL_MTextData& data) override {
        DxfEntity e = Entity(DxfEntityType::Text);
        e.a = {Finite(data.ipx), Finite(data.ipy)};
        e.height = std::fabs(Finite(data.height));
        e.angle1 = Finite(data.angle) * 180.0 / M_PI;
        e.first = static_cast<std::uint32_t>(d_.texts.size());
        d_.texts.push_back(CleanText(data.text));
        Add(e);
    }
    // Every kind of dimension becomes the same entity, drawn only through the block that the
    // DIMENSION names.
    void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { AddDimension(); }
    void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { AddDimension(); }
    void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { AddDimension(); }
    void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override { AddDimension(); }
    void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { AddDimension(); }
    void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override { AddDimension(); }
    void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override { AddDimension(); }

  private:
    struct Groups {
        std::string type;  // group 0
        std::string name;  // group 2
        int flags = 0;     // group 70
    };

    std::vector<DxfEntity>& Target() {
        return block_ >= 0 ? d_.blocks[static_cast<std::size_t>(block_)].entities : d_.entities;
    }

    // Every entity starts here. A vertex run still open is ended first, so later vertices cannot
    // join an earlier polyline. Attributes out of range fall back: a colour outside 0..256 or a
    // weight outside -3..211 becomes by-layer, and a linetype scale that is not finite or not
    // above 0 becomes 1.
    DxfEntity Entity(DxfEntityType type) {
        EndPolyline();
        DxfEntity e;
        e.type = type;
        e.layer = LayerIndex(attributes.getLayer());
        const int colour = attributes.getColor();
        e.colour = static_cast<std::int16_t>(colour >= 0 && colour <= 256 ? colour : kColourByLayer);
        const int weight = attributes.getWidth();
        e.weight = static_cast<std::int16_t>(weight >= -3 && weight <= 211 ? weight : kWeightByLayer);
        e.linetype = LinetypeIndex(attributes.getLinetype());
        const double ltScale = attributes.getLinetypeScale();
        e.linetypeScale = std::isfinite(ltScale) && ltScale > 0.0 ? ltScale : 1.0;
        return e;
    }

    void Add(const DxfEntity& e) { Target().push_back(e); }

    template <typename Data>
    void AddSolid(const Data& data) {
        DxfEntity e = Entity(DxfEntityType::Solid);
        e.first = static_cast<std::uint32_t>(d_.points.size());
        e.count = 4;
        // The four corners are kept in the file's order.
        for (int i = 0; i < 4; ++i) d_.points.push_back({Finite(data.x[i]), Finite(data.y[i])});
        Add(e);
    }

    void AddDimension() {
        DxfEntity e = Entity(DxfEntityType::Dimension);
        // previous_ holds the DIMENSION's own groups, and its group 2 names the block that draws
        // it. An empty name gives -1, which WalkDrawing skips.
        e.block = previous_.name.empty() ? -1 : BlockIndex(previous_.name);
        Add(e);
    }

    void EndPolyline() {
        polyline_ = false;
        lwVertexRun_ = false;
    }

    int LayerIndex(const std::string& name) {
        // An entity with no layer name goes on layer "0".
        const std::string key = Key(name.empty() ? std::string("0") : name);
        const auto found = layerIndex_.find(key);
        if (found != layerIndex_.end())
            return found->second;
        DxfLayer layer;
        layer.name = name.empty() ? std::string("0") : name;
        d_.layers.push_back(std::move(layer));
        return layerIndex_[key] = static_cast<int>(d_.layers.size() - 1);
    }

    int BlockIndex(const std::string& name) {
        const std::string key = Key(name);
        const auto found = blockIndex_.find(key);
        if (found != blockIndex_.end())
            return found->second;
        DxfBlock block;
        block.name = name;
        d_.blocks.push_back(std::move(block));
        return blockIndex_[key] = static_cast<int>(d_.blocks.size() - 1);
    }

    // -1 for the linetypes that draw solid or defer to the layer or block, unless `defining`.
    int LinetypeIndex(const std::string& name, bool defining = false) {
        const std::string key = Key(name);
        if (!defining && (key.empty() || key == "BYLAYER" || key == "BYBLOCK" || key == "CONTINUOUS"))
            return -1;
        const auto found = linetypeIndex_.find(key);
        if (found != linetypeIndex_.end())
            return found->second;
        DxfLinetype type;
        type.name = name;
        d_.linetypes.push_back(std::move(type));
        return linetypeIndex_[key] = static_cast<int>(d_.linetypes.size() - 1);
    }

    // The drawing being filled is held by reference, so it must outlive the reader.
    CDrawing& d_;
    int sections_ = 0;
    // -1 while model-space entities are being read.
    int block_ = -1;
    static constexpr std::size_t kMaxDashes = 64;
    std::vector<double> dashes_;
    bool polyline_ = false;
    bool lwVertexRun_ = false;
    Groups current_;
    Groups previous_;
    std::unordered_map<std::string, int> layerIndex_;
    std::unordered_map<std::string, int> blockIndex_;
    std::unordered_map<std::string, int> linetypeIndex_;
};

}  // namespace

platform::FileResult<CDrawing> CDrawing::Load(const std::filesystem::path& path) {
    // The same text fills both language slots.
    const platform::BilingualText failed{"Error while loading dxf file!", "Error while loading dxf file!"};
    std::error_code ec;
    // Directories and missing paths fail before dxflib is asked to open anything.
    if (!std::filesystem::is_regular_file(path, ec))
        return platform::FileStatus::Failed(failed);
    CDrawing drawing;
    Reader reader(drawing);
    DL_Dxf dxf;
    bool read = false;
    // An exception thrown while reading is reported as the same load failure.
    try {
        read = dxf.in(path.string(), &reader);
    } catch (const std::exception&) {
        read = false;
    }
    // Even when dxflib reports success, a file without a single SECTION is not taken as a drawing.
    if (!read || !reader.SawSection())
        return platform::FileStatus::Failed(failed);
    // The extent is computed once, after every entity is in, so EntityBoxes matches entities on
    // return.
    drawing.ComputeExtent();
    return drawing;
}

}  // namespace marivane
