/*
 * Holds the header under edit and turns field text, chart notifications and File menu commands
 * into changes to it. Typed sizes pass Positive and AtLeastOneCell before the outline helpers move
 * the outline; base and rotation go straight to them. Open reads only the header and rejects
 * non-finite values. Save checks the cell count and that at least one row and one column result
 * before CreateMatrixFile writes the file.
 */
#include "marivane/grid/MatrixEditor.h"

#include <cmath>
#include <vector>

#include "marivane/grid/MatrixOutline.h"
#include "platform/Message.h"
#include "platform/NumberText.h"

namespace marivane {
namespace {

bool Positive(double v) {
    return std::isfinite(v) && v > 0.0;
}

// Whether `size` and `cell` (when both are set) give at least one row or column.
bool AtLeastOneCell(double size, double cell) {
    // An unset partner (zero, negative or NaN) passes, so either field of a pair can be typed
    // first. Example: length 12 with cell length 5 gives trunc(2.4) = 2 columns and is accepted;
    // length 4 gives 0 and is refused.
    if (!(size > 0.0) || !(cell > 0.0))
        return true;
    return std::trunc(size / cell) >= 1.0;
}

bool HeaderIsNumbers(const MatrixHeader& h) {
    for (double v : {h.baseX, h.baseY, h.length, h.width, h.cellLength, h.cellWidth, h.rotation}) {
        if (!std::isfinite(v))
            return false;
    }
    for (const PlanPoint& p : h.outline) {
        if (!std::isfinite(p.easting) || !std::isfinite(p.northing))
            return false;
    }
    return true;
}

void ShowWithPath(const char* zh, const char* en, const std::filesystem::path& path) {
    platform::ShowBilingualMessage(platform::WithValue({zh, en}, path.string()), platform::kBoxError);
}

}  // namespace

MatrixEditor::MatrixEditor() {
    Clear();
}

void MatrixEditor::Clear() {
    header_ = MatrixHeader{};
    header_.cellLength = kStartCellSize;
    header_.cellWidth = kStartCellSize;
}

bool MatrixEditor::TakeField(MatrixField field, std::string_view text) {
    const double v = platform::LeadingDouble(text);
    MatrixHeader& h = header_;
    switch (field) {
        case MatrixField::BaseX:
            // The base point is always accepted, and the rotation whenever SetOutlineRotation
            // accepts it. Neither enters the row and column count, so both return before the cell
            // count check.
            SetOutlineBase(h, v, h.baseY);
            return true;
        case MatrixField::BaseY:
            SetOutlineBase(h, h.baseX, v);
            return true;
        case MatrixField::Rotation:
            return SetOutlineRotation(h, v);
        case MatrixField::Length:
            if (!Positive(v) || !AtLeastOneCell(v, h.cellLength) || !SetOutlineLength(h, v))
                return false;
            break;
        case MatrixField::Width:
            if (!Positive(v) || !AtLeastOneCell(v, h.cellWidth) || !SetOutlineWidth(h, v))
                return false;
            break;
        case MatrixField::CellLength:
            // A cell size is checked against the size on its own axis: cell length against length
            // (columns), cell width against width (rows).
            if (!Positive(v) || !AtLeastOneCell(h.length, v))
                return false;
            h.cellLength = v;
            break;
        case MatrixField::CellWidth:
            if (!Positive(v) || !AtLeastOneCell(h.width, v))
                return false;
            h.cellWidth = v;
            break;
    }
    CheckCellCount(h).ShowMessages();
    return true;
}

std::string MatrixEditor::FieldText(MatrixField field) const {
    const MatrixHeader& h = header_;
    switch (field) {
        case MatrixField::BaseX:
            return platform::FormatDouble("%.2f", h.baseX);
        case MatrixField::BaseY:
            return platform::FormatDouble("%.2f", h.baseY);
        case MatrixField::Length:
            return platform::FormatDouble("%.1f", h.length);
        case MatrixField::Width:
            return platform::FormatDouble("%.1f", h.width);
        case MatrixField::CellLength:
            return platform::FormatDouble("%.1f", h.cellLength);
        case MatrixField::CellWidth:
            return platform::FormatDouble("%.1f", h.cellWidth);
        case MatrixField::Rotation:
            return platform::FormatDouble("%.2f", h.rotation);
    }
    return {};
}

std::string MatrixEditor::RotationTextAfterDrag() const {
    // Example: a stored 0.125 is an exact tie at two places; with 1e-12 added it prints as "0.13".
    return platform::FormatDouble("%.2f", header_.rotation + 1e-12);
}

std::vector<MatrixField> MatrixEditor::OnOutlineNotification(int code) {
    switch (code) {
        case kOutlineBaseMoved:
            return {MatrixField::BaseX, MatrixField::BaseY};
        case kOutlineLengthChanged:
            return {MatrixField::Length};
        case kOutlineRotated:
            return {MatrixField::Rotation};
        case kOutlineWidthChanged:
            return {MatrixField::Width};
        case kOutlineLengthReleased:
        case kOutlineWidthReleased:
            CheckCellCount(header_).ShowMessages();
            return {};
        default:
            return {};
    }
}

void MatrixEditor::New() {
    path_.clear();
    Clear();
}

MatrixEditor::OpenResult MatrixEditor::Open(const std::filesystem::path& path) {
    // An empty current path never matches, so after New any file opens. Because the comparison is
    // lexical, another spelling of the current file is read again.
    if (!path_.empty() && path == path_)
        return OpenResult::AlreadyCurrent;
    std::error_code ec;
    // When exists reports an error through ec, it returns false, and that case is shown as a path
    // error like a missing file.
    if (!std::filesystem::exists(path, ec)) {
        ShowWithPath(kMatrixPathErrorZh, kMatrixPathErrorEn, path);
        return OpenResult::Missing;
    }
    const auto header = ReadMatrixHeader(path);
    // Rows, columns and reserved bytes are taken exactly as stored. Only the seven doubles and the
    // outline points must be finite.
    if (!header || !HeaderIsNumbers(*header)) {
        ShowWithPath(kMatrixReadFailedZh, kMatrixReadFailedEn, path);
        return OpenResult::Failed;
    }
    header_ = *header;
    path_ = path;
    return OpenResult::Opened;
}

MatrixEditor::SaveResult MatrixEditor::Save(const std::filesystem::path& target) {
    if (!CheckCellCount(header_).ShowMessages())
        return SaveResult::Refused;
    // CheckCellCount passes zero cells, so this is the check that refuses a size smaller than its
    // cell. Example: width 3 with cell width 5 gives 0 rows.
    const auto rc = ComputeRowsColumns(header_);
    if (!rc || rc->rows == 0 || rc->columns == 0) {
        platform::ShowBilingualMessage(kMatrixNoCellsZh, kMatrixNoCellsEn, platform::kBoxWarning);
        return SaveResult::Refused;
    }
    if (!CreateMatrixFile(target, header_).ShowMessages())
        return SaveResult::Failed;
    path_ = target;
    return SaveResult::Saved;
}

std::filesystem::path WithMatrixExtension(const std::filesystem::path& name) {
    const std::string text = name.string();
    constexpr std::string_view kExtension = ".mtrx";
    // The comparison is case-sensitive on the whole path text, so "a.MTRX" becomes "a.MTRX.mtrx".
    if (text.size() >= kExtension.size() &&
        text.compare(text.size() - kExtension.size(), kExtension.size(), kExtension) == 0)
        return name;
    return std::filesystem::path(text + std::string(kExtension));
}

}  // namespace marivane
