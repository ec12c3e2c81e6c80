/*
 * Checks the line editor's two generation requests in a fixed order and, when every check passes,
 * hands the reference line's two points to MakeParallelLines or MakeStairSteps. Counts are checked
 * first, then the reference line, then the distances, so only the first failing check is reported.
 * Refusals go straight to error boxes through Refuse. The confirmation of parallel lines goes
 * through the UserPrompts given at construction, the only state the commands hold.
 */
#include "marivane/lines/LineGenerationCommands.h"

#include <cmath>
#include <string>

#include "platform/Message.h"
#include "platform/NumberText.h"

namespace marivane {
namespace {

// Distances whose magnitude is below this count as zero, both for the parallel spacing and for the
// stair step offsets.
constexpr double kMinimumDistance = 1e-7;

void Refuse(const char* chinese, const char* english) {
    platform::ShowBilingualMessage(chinese, english, platform::kBoxError);
}

// Both counts of a request within 0 … kMaxGeneratedLines; otherwise the range is named.
bool InGenerationRange(std::initializer_list<int> counts) {
    // The first count outside the range stops the loop with a single message.
    for (const int count : counts) {
        if (count < 0 || count > kMaxGeneratedLines) {
            Refuse("请输入一个介于0和500之间的整数。", "Please enter an integer between 0 and 500.");
            return false;
        }
    }
    return true;
}

// The selected line when it can serve as the reference: it exists and has exactly two points.
const SurveyLine* ReferenceLine(const std::vector<SurveyLine>& lines, int selected) {
    if (selected < 0 || static_cast<std::size_t>(selected) >= lines.size()) {
        Refuse("请先选择参考测线！", "Please select a reference line first!");
        return nullptr;
    }
    const SurveyLine& line = lines[static_cast<std::size_t>(selected)];
    // Fewer and more than two points are refused with separate messages, so a returned line always
    // has a points[0] and a points[1] to read.
    if (line.points.size() < 2) {
        Refuse("所选参考测线的点数少于2！",
               "The number of point in the selected reference line less than 2!");
        return nullptr;
    }
    if (line.points.size() > 2) {
        Refuse("当前版本只支持点数等于2的参考测线！",
               "The current version only supports point number equal to 2!");
        return nullptr;
    }
    return &line;
}

std::string WithCount(std::string_view text, int count) {
    return platform::FormatMessageText(text, std::to_string(count));
}

}  // namespace

std::optional<GeneratedLines> LineGenerationCommands::ParallelLines(
    const std::vector<SurveyLine>& lines, int selected, const ParallelLineRequest& request) const {
    if (!InGenerationRange({request.left, request.right}))
        return std::nullopt;
    const SurveyLine* reference = ReferenceLine(lines, selected);
    // A request with both counts below 1 gives nothing and shows no message, although the
    // reference line has already been checked.
    if (reference == nullptr || (request.left < 1 && request.right < 1))
        return std::nullopt;
    if (!std::isfinite(request.spacing) || std::fabs(request.spacing) < kMinimumDistance) {
        Refuse("线间距不能为0！", "The distance can't be 0!");
        return std::nullopt;
    }
    const PlanPoint p0 = reference->points[0];
    const PlanPoint p1 = reference->points[1];
    if (IsDegenerateSegment(p0, p1)) {
        Refuse("参考测线的两个点重合，无法确定方向！",
               "The two points of the reference line coincide; it has no direction!");
        return std::nullopt;
    }

    // The question shows the spacing rounded to one decimal, so 12.34 reads as 12.3, while
    // MakeParallelLines still gets the unrounded request.
    const std::string spacing = platform::FormatDouble("%.1f", request.spacing);
    std::string chinese = "当前操作：\n";
    std::string english = "The current operation:\n";
    // A side with a zero count is left out; for left 2, right 0 and spacing 25 the English text is
    // "The current operation:\n2 lines left of center \nDistance between lines is 25.0."
    if (request.left > 0) {
        chinese += WithCount("中心线左侧%s条测线\n", request.left);
        english += WithCount("%s lines left of center \n", request.left);
    }
    if (request.right > 0) {
        chinese += WithCount("中心线右侧%s条测线\n", request.right);
        english += WithCount("%s lines right of center \n", request.right);
    }
    chinese += platform::FormatMessageText("测线间距为%s米。", spacing);
    english += platform::FormatMessageText("Distance between lines is %s.", spacing);
    // Any answer other than Ok cancels the generation.
    if (prompt_.Ask(chinese, english, platform::kBoxDestructiveConfirm) != platform::MessageAnswer::Ok)
        return std::nullopt;
    return MakeParallelLines(p0, p1, request);
}

std::optional<GeneratedLines> LineGenerationCommands::StairSteps(const std::vector<SurveyLine>& lines,
                                                                 int selected,
                                                                 const StairStepRequest& request) const {
    if (!InGenerationRange({request.count}))
        return std::nullopt;
    const SurveyLine* reference = ReferenceLine(lines, selected);
    if (reference == nullptr)
        return std::nullopt;
    const auto usable = [](double d) { return std::isfinite(d) && std::fabs(d) >= kMinimumDistance; };
    // Unlike parallel lines, a zero count or a zero, infinite or NaN offset gives nothing
    // silently; only the range and reference checks show messages.
    if (request.count < 1 || !usable(request.dx) || !usable(request.dy))
        return std::nullopt;
    return MakeStairSteps(reference->points[0], reference->points[1], request);
}

}  // namespace marivane
