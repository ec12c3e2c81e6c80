/*
 * Parses sound velocity profile text into depth-ordered points and cleans a profile. It reads
 * profile files two ways: a range-checked load for positioning, and an unchecked preview with its
 * extent. Both file readers stream the file through one SvpParser, which gathers characters into a
 * line buffer, turns each finished line into a point and sorts by depth in Finish. Feed may be
 * called any number of times, and Finish must come last. IsVelFile decides whether a header line
 * is expected.
 */
#include "marivane/acquisition/SvpFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/NumberText.h"

namespace marivane {
namespace {

constexpr double kMinProfileDepth = 0.0;
constexpr double kMaxProfileDepth = 10000.0;
constexpr double kMinProfileVelocity = 1300.0;
constexpr double kMaxProfileVelocity = 1700.0;
constexpr double kSameDepth = 0.00001;     // m
constexpr double kSameVelocity = 0.00001;  // m/s

// Carriage return and newline are not blanks here because Feed already splits lines on them.
bool IsWordBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Splits off the next word of `line` starting at `at`; empty when there is none.
std::string_view NextWord(std::string_view line, std::size_t& at) {
    while (at < line.size() && IsWordBlank(line[at])) ++at;
    // After the call `at` stands just past the word, so repeated calls walk the line: for two
    // spaces, 12.5, a tab and 1480, the first call gives 12.5 and leaves at at 6, and the second
    // gives 1480.
    const std::size_t begin = at;
    while (at < line.size() && !IsWordBlank(line[at])) ++at;
    return line.substr(begin, at - begin);
}

// Reads profile text line by line from chunks of any size, keeping at most kSvpLineLimit characters
// of the line being read, so that neither long lines nor large files cost more than the points.
class SvpParser {
  public:
    explicit SvpParser(SvpTextOptions options) : options_(options) { line_.reserve(64); }

    void Feed(std::string_view chunk) {
        for (const char c : chunk) {
            // Each CR and each LF ends a line, so CR LF yields an extra empty line, which
            // TakePoint ignores; characters beyond kSvpLineLimit are dropped, but the line still
            // ends at its newline.
            if (c == '\n' || c == '\r') {
                EndLine();
            } else if (line_.size() < kSvpLineLimit) {
                line_.push_back(c);
            }
        }
    }

    SvpText Finish() {
        // Ends the last line even without a final newline; an empty input with a header expected
        // therefore gives BadHeader, since its empty first word is not FTP.
        EndLine();
        if (result_.status != SvpTextStatus::Ok)
            result_.points.clear();
        // Deeper points after shallower ones, equal depths in the order of the file: the order that
        // appending the deepest, putting the shallowest first and inserting the others next to their
        // equals gives.
        std::stable_sort(result_.points.begin(), result_.points.end(),
                         [](const SvpPoint& a, const SvpPoint& b) { return a.depth < b.depth; });
        return std::move(result_);
    }

  private:
    void EndLine() {
        std::string_view line(line_);
        if (firstLine_) {
            firstLine_ = false;
            // A byte-order mark written by some editors is not part of the first word.
            if (line.starts_with("\xEF\xBB\xBF"))
                line.remove_prefix(3);
            if (options_.header) {
                std::size_t at = 0;
                if (NextWord(line, at) != "FTP")
                    result_.status = SvpTextStatus::BadHeader;
                // The header line is consumed whether or not it matched, and the buffer is cleared
                // so its text does not lead the next line.
                line_.clear();
                return;
            }
        }
        if (result_.status == SvpTextStatus::Ok)
            TakePoint(line);
        line_.clear();
    }

    void TakePoint(std::string_view line) {
        std::size_t at = 0;
        const std::string_view depthWord = NextWord(line, at);
        const std::string_view velocityWord = NextWord(line, at);
        // Fewer than two words means no point; words after the second are ignored.
        if (velocityWord.empty())
            return;
        const SvpPoint point{platform::LeadingDouble(depthWord), platform::LeadingDouble(velocityWord)};
        if (options_.rangeChecks &&
            (point.depth < kMinProfileDepth || point.depth > kMaxProfileDepth ||
             point.velocity < kMinProfileVelocity || point.velocity > kMaxProfileVelocity)) {
            return;
        }
        result_.points.push_back(point);
    }

    SvpTextOptions options_;
    std::string line_;
    bool firstLine_ = true;
    SvpText result_;
};

enum class FileRead { Ok, OpenFailed, ReadFailed };

// Streams a file through the parser.
FileRead ParseSvpFile(const std::filesystem::path& path, SvpParser& parser) {
    std::error_code ec;
    // A directory is reported as a file that cannot be opened.
    if (std::filesystem::is_directory(path, ec))
        return FileRead::OpenFailed;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return FileRead::OpenFailed;
    std::array<char, 65536> buffer;
    // The read that reaches end of file sets the fail state yet still reports its partial count,
    // so the last chunk is fed before the loop stops; bad() then tells a read error from plain end
    // of file.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = in.gcount();
        if (got > 0)
            parser.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    return in.bad() ? FileRead::ReadFailed : FileRead::Ok;
}

}  // namespace

SvpText ParseSvpText(std::string_view text, SvpTextOptions options) {
    SvpParser parser(options);
    parser.Feed(text);
    return parser.Finish();
}

void CleanSvpPoints(std::vector<SvpPoint>& points) {
    // (a) From the top, a point too close below the one kept before it goes.
    if (!points.empty()) {
        std::size_t kept = 1;
        for (std::size_t i = 1; i < points.size(); ++i) {
            // Compares with the last kept point, not the previous input point: depths 0, 0.000004,
            // 0.000008, 0.000012 keep only 0 and 0.000012.
            if (points[i].depth - points[kept - 1].depth < kSameDepth)
                continue;
            points[kept++] = points[i];
        }
        points.resize(kept);
    }
    // (b) An interior point with the velocity of both its neighbours adds nothing.
    if (points.size() > 2) {
        std::size_t kept = 1;
        // The first and last points are always kept; each interior point is compared with the last
        // kept point and the next input point. Velocities 1500, 1500, 1500, 1510 give 1500, 1500,
        // 1510.
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            const double v = points[i].velocity;
            if (std::fabs(v - points[kept - 1].velocity) < kSameVelocity &&
                std::fabs(v - points[i + 1].velocity) < kSameVelocity) {
                continue;
            }
            points[kept++] = points[i];
        }
        points[kept++] = points.back();
        points.resize(kept);
    }
    // (c) The profile reaches the surface.
    if (!points.empty() && points.front().depth > 0.0) {
        // A single point at 5 m becomes two points, 0 m and 5 m, both with its velocity.
        points.insert(points.begin(), SvpPoint{0.0, points.front().velocity});
    }
}

bool IsVelFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    // The extension is what follows the last dot, so a.b.vel counts and a name without a dot does
    // not; only ASCII letters are upper-cased.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return extension == "VEL";
}

SvpPreview ReadSvpPreview(const std::filesystem::path& path) {
    SvpPreview preview;
    SvpParser parser({.header = IsVelFile(path), .rangeChecks = false});
    if (ParseSvpFile(path, parser) == FileRead::OpenFailed) {
        preview.status = SvpPreviewStatus::OpenFailed;
        return preview;
    }
    SvpText text = parser.Finish();
    if (text.status == SvpTextStatus::BadHeader) {
        preview.status = SvpPreviewStatus::FormatError;
        return preview;
    }
    preview.points = std::move(text.points);
    if (!preview.points.empty()) {
        preview.minDepth = preview.points.front().depth;
        preview.maxDepth = preview.points.back().depth;
        const auto [lo, hi] =
            std::minmax_element(preview.points.begin(), preview.points.end(),
                                [](const SvpPoint& a, const SvpPoint& b) { return a.velocity < b.velocity; });
        preview.minVelocity = lo->velocity;
        preview.maxVelocity = hi->velocity;
    }
    return preview;
}

platform::BilingualText SvpPreviewMessage(SvpPreviewStatus status) {
    switch (status) {
        case SvpPreviewStatus::OpenFailed:
            return {"读取声速文件失败", "Failed to read the SVP file"};
        case SvpPreviewStatus::FormatError:
            return {"数据文件读取异常", "File format error!"};
        case SvpPreviewStatus::Ok:
            break;
    }
    return {};
}

SvpLoadResult LoadSvpProfile(const std::filesystem::path& path) {
    SvpLoadResult result;
    const auto fail = [&](std::string chinese, std::string english) {
        result.status = platform::FileStatus::Failed({std::move(chinese), std::move(english)});
        return std::move(result);
    };
    const std::string shown = path.string();
    SvpParser parser({.header = IsVelFile(path), .rangeChecks = true});
    const FileRead read = ParseSvpFile(path, parser);
    if (read == FileRead::OpenFailed)
        return fail(shown + " : 文件打开失败", shown + ": File open failed!");
    SvpText text = parser.Finish();
    if (text.status == SvpTextStatus::BadHeader)
        return fail(shown + " : 文件格式异常，读取失败！", shown + ": File format error!");
    // A read error counts even when some points were parsed, so a partly read file is not loaded.
    if (read == FileRead::ReadFailed || text.points.empty())
        return fail("数据文件读取异常", "Failed to read the file");
    CleanSvpPoints(text.points);
    // Counted after cleaning, which can both drop and add points: a lone point at 5 m gains a
    // surface point and passes, while a lone point at 0 m stays alone and fails.
    if (text.points.size() < 2 || text.points.size() > kMaxSvpPoints)
        return fail("声速剖面文件异常,读取失败!", "SVP File format error!");
    result.points = std::move(text.points);
    return result;
}

}  // namespace marivane
