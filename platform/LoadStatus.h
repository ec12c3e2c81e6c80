#pragma once
// What a loader or reader tells its caller: nothing when it worked, else the bilingual text of what
// went wrong. The caller (the flow that owns the user's attention) decides whether to show it.

#include <utility>

#include "platform/BilingualText.h"

namespace platform {

struct [[nodiscard]] LoadStatus {
    platform::BilingualText error;  // empty when it worked

    bool Ok() const { return error.Empty(); }
    static LoadStatus Failed(platform::BilingualText text) { return {std::move(text)}; }
};

}  // namespace platform
