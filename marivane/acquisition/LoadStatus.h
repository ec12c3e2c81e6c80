#pragma once
// What a loader or reader of the acquisition side tells its caller: nothing when it worked, else the
// bilingual text of what went wrong. The caller (the flow that owns the user's attention) shows it.

#include <utility>

#include "platform/BilingualText.h"

namespace marivane {

struct [[nodiscard]] LoadStatus {
    platform::BilingualText error;  // empty when it worked

    bool Ok() const { return error.Empty(); }
    static LoadStatus Failed(platform::BilingualText text) { return {std::move(text)}; }
};

}  // namespace marivane
