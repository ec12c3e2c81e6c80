/*
 * Converts grid headers to and from their fixed-size byte form, checks their geometry, and derives
 * rows, columns and file size from the sizes; it also writes, reads and scans grid files. A header
 * holds seven doubles, two 32-bit counts, the outline points and the reserved bytes, and the cells
 * follow it. CreateMatrixFile works on a copy of the header and gives the derived rows and columns
 * back to the caller only once the file is on disk.
 */
#include "marivane/grid/MatrixFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/Binary.h"
#include "platform/Message.h"
#include "platform/NumberText.h"
#include "platform/WholeFile.h"

namespace marivane {
namespace {

bool AllFinite(const MatrixHeader& h) {
    for (double v : {h.baseX, h.baseY, h.length, h.width, h.cellLength, h.cellWidth, h.rotation}) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

// Whole part of a / b as u32, or nothing.
std::optional<std::uint32_t> WholeQuotient(double a, double b) {
    const double q = std::trunc(a / b);
    // The test `!(q >= 0.0)` also rejects NaN, such as 0/0. Negative quotients and ones above the
    // u32 maximum give nothing. Example: 100 / 3 gives trunc(33.3…) = 33, while 5 / 0 gives +inf,
    // which is rejected.
    if (!(q >= 0.0) || q > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(q);
}

}  // namespace

// Rows and columns follow the seven doubles of the header.
static_assert(kMatrixFileRowsOffset == 7 * sizeof(double) &&
              kMatrixFileColumnsOffset == kMatrixFileRowsOffset + 4);

std::array<std::uint8_t, kMatrixFileHeaderSize> EncodeMatrixHeader(const MatrixHeader& h) {
    std::vector<std::uint8_t> out;
    out.reserve(kMatrixFileHeaderSize);
    platform::ByteWriter w(out);
    // The field order here must match DecodeMatrixHeader and the offsets asserted above.
    for (double v : {h.baseX, h.baseY, h.length, h.width, h.cellLength, h.cellWidth, h.rotation}) w.Write(v);
    w.Write(h.rows);
    w.Write(h.columns);
    for (const PlanPoint& p : h.outline) {
        w.Write(p.easting);
        w.Write(p.northing);
    }
    w.WriteBytes(h.reserved.data(), h.reserved.size());
    std::array<std::uint8_t, kMatrixFileHeaderSize> bytes{};
    // The bytes are copied into a zero-filled array, so any bytes past those written stay zero.
    std::copy(out.begin(), out.end(), bytes.begin());
    return bytes;
}

MatrixHeader DecodeMatrixHeader(std::span<const std::uint8_t, kMatrixFileHeaderSize> bytes) {
    platform::ByteReader r(bytes);
    MatrixHeader h;
    for (double* v : {&h.baseX, &h.baseY, &h.length, &h.width, &h.cellLength, &h.cellWidth, &h.rotation})
        r.Read(*v);
    r.Read(h.rows);
    r.Read(h.columns);
    for (PlanPoint& p : h.outline) {
        r.Read(p.easting);
        r.Read(p.northing);
    }
    r.ReadBytes(h.reserved.data(), h.reserved.size());
    return h;
}

MatrixGeometry CheckMatrixGeometry(const MatrixHeader& h) {
    if (!AllFinite(h))
        return MatrixGeometry::NotFinite;
    // The far corner must lie beyond the base point in both axes, as computed from the two.
    if (!((h.baseX + h.length) - h.baseX >= 1e-9) || !((h.baseY + h.width) - h.baseY >= 1e-9))
        return MatrixGeometry::Empty;
    // The stored rows and columns are used as they are; nothing here compares them with width /
    // cellWidth or length / cellLength.
    if (!(h.cellLength >= 1e-9) || !(h.cellWidth >= 1e-9) || h.rows == 0 || h.columns == 0)
        return MatrixGeometry::Empty;
    // The product is taken in 64 bits, so 65536 × 65536 does not wrap to 0 before the limit test.
    if (static_cast<std::uint64_t>(h.rows) * h.columns > kMaxMatrixCells)
        return MatrixGeometry::TooManyCells;
    return MatrixGeometry::Ok;
}

std::optional<RowsColumns> ComputeRowsColumns(const MatrixHeader& h) {
    const auto rows = WholeQuotient(h.width, h.cellWidth);
    const auto columns = WholeQuotient(h.length, h.cellLength);
    if (!rows || !columns)
        return std::nullopt;
    return RowsColumns{*rows, *columns};
}

MatrixSizeFigures ComputeSizeFigures(const MatrixHeader& h) {
    // The cells the file will hold: rows × columns as CreateMatrixFile computes them, so that the
    // figures shown and the limit checked are those of the file written.
    MatrixSizeFigures figures;
    const auto rc = ComputeRowsColumns(h);
    // Unrepresentable quotients, or a product over the limit, return the default figures with
    // withinLimit false. CheckCellCount turns that into the too-many-cells warning.
    if (!rc)
        return figures;
    const std::uint64_t cells = static_cast<std::uint64_t>(rc->rows) * rc->columns;
    if (cells > kMaxMatrixCells)
        return figures;
    figures.withinLimit = true;
    figures.cells = static_cast<std::int32_t>(cells);
    figures.sizeMB =
        (static_cast<double>(figures.cells) * kMatrixFileCellSize + kMatrixFileHeaderSize) / 1048576.0;
    return figures;
}

std::string CellsFigureText(const MatrixSizeFigures& figures) {
    const std::string number = std::to_string(figures.cells);
    return (platform::MessageLanguageEnglish() ? "Cells number:" : "单元格数：") + number;
}

std::string SizeFigureText(const MatrixSizeFigures& figures) {
    return platform::FormatDouble(platform::MessageLanguageEnglish() ? "Size(MB):%.2f" : "大小(MB):%.2f",
                                  figures.sizeMB);
}

platform::FileStatus CheckCellCount(const MatrixHeader& header) {
    if (ComputeSizeFigures(header).withinLimit)
        return {};
    return platform::FileStatus::Failed({kMatrixTooManyCellsZh, kMatrixTooManyCellsEn},
                                        platform::kBoxWarning);
}

bool WriteEmptyMatrixFile(const std::filesystem::path& path, const MatrixHeader& header,
                          std::uint64_t cells) {
    const auto bytes = EncodeMatrixHeader(header);
    // The write counts as successful only when ReplaceFileWith returns Written; a false return
    // from the callback is a failure.
    return platform::ReplaceFileWith(path, [&](std::FILE* f) {
               if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
                   return false;
               // One 64 KiB zero buffer is shared by every call and written in chunks, so a large
               // grid never needs a buffer of its full size.
               static const std::vector<std::uint8_t> zeros(1 << 16, 0);
               std::uint64_t left = cells * kMatrixFileCellSize;
               while (left > 0) {
                   const std::size_t n =
                       static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
                   if (std::fwrite(zeros.data(), 1, n, f) != n)
                       return false;
                   left -= n;
               }
               return true;
           }) == platform::ReplaceResult::Written;
}

platform::FileStatus CreateMatrixFile(const std::filesystem::path& path, MatrixHeader& header) {
    // The work is done on a copy, so a failure leaves the caller's header untouched. The file
    // always carries zeroed reserved bytes.
    MatrixHeader made = header;
    made.reserved.fill(0);
    const auto rc = ComputeRowsColumns(made);
    bool ok = rc.has_value();
    if (ok) {
        made.rows = rc->rows;
        made.columns = rc->columns;
        // The geometry check on the derived counts refuses zero rows or columns, and grids over
        // kMaxMatrixCells, before any file is touched.
        ok = CheckMatrixGeometry(made) == MatrixGeometry::Ok &&
             WriteEmptyMatrixFile(path, made, static_cast<std::uint64_t>(made.rows) * made.columns);
    }
    if (!ok)
        return platform::FileStatus::Failed({kMatrixSaveFailedZh, kMatrixSaveFailedEn});
    header = made;
    return {};
}

std::optional<MatrixHeader> ReadMatrixHeader(const std::filesystem::path& path) {
    // The file is opened with "rb+" like the loader, so a file without write access gives nothing
    // here.
    std::FILE* f = std::fopen(path.c_str(), "rb+");
    if (f == nullptr)
        return std::nullopt;
    std::array<std::uint8_t, kMatrixFileHeaderSize> bytes{};
    const bool ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    if (!ok)
        return std::nullopt;
    return DecodeMatrixHeader(bytes);
}

bool MatrixFileHoldsSoundings(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    std::array<std::uint8_t, kMatrixFileHeaderSize> head{};
    bool holds = false;
    if (std::fread(head.data(), 1, head.size(), f) == head.size()) {
        const MatrixHeader h = DecodeMatrixHeader(head);
        // The cell records are scanned in blocks of 4096 until the first non-zero count. A file
        // shorter than rows × columns cells ends the scan with what was found so far, and a short
        // header gives false.
        std::uint64_t left = static_cast<std::uint64_t>(h.rows) * h.columns;
        std::vector<MatrixCell> cells(4096);
        while (left > 0 && !holds) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, cells.size()));
            const std::size_t got = std::fread(cells.data(), sizeof(MatrixCell), want, f);
            for (std::size_t i = 0; i < got && !holds; ++i) holds = cells[i].count != 0;
            if (got < want)
                break;
            left -= got;
        }
    }
    std::fclose(f);
    return holds;
}

}  // namespace marivane
