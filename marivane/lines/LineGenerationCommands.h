#pragma once
// The two generation commands of the line editor, apart from its working list: the checks of the
// counts, of the reference line (the selected line, of exactly two points) and of the distances, and
// for parallel lines the question that names what is about to be made. Refusals are shown in error
// boxes as the editor's own messages are; the question goes through the editor's prompts. What they
// give is what the editor inserts around the reference line.

#include <optional>
#include <vector>

#include "marivane/lines/LineGeneration.h"
#include "marivane/lines/SurveyLines.h"
#include "marivane/messages/UserPrompts.h"

namespace marivane {

class LineGenerationCommands {
  public:
    explicit LineGenerationCommands(UserPrompts& prompt) : prompt_(prompt) {}

    // Parallel lines around line `selected` of `lines`: nothing when a check refused the request, no
    // line was asked for, or the user did not confirm with OK.
    std::optional<GeneratedLines> ParallelLines(const std::vector<SurveyLine>& lines, int selected,
                                                const ParallelLineRequest& request) const;

    // Stair steps from line `selected`: nothing when a check refused the request or it asks for no
    // step or for a step without length on either axis.
    std::optional<GeneratedLines> StairSteps(const std::vector<SurveyLine>& lines, int selected,
                                             const StairStepRequest& request) const;

  private:
    UserPrompts& prompt_;
};

}  // namespace marivane
