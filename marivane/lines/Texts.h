#pragma once
// Message texts that more than one reader of lines and borders uses.

#include "platform/BilingualText.h"

namespace marivane::lines_detail {

// The display readers' "the file cannot be read"; "%s" is the path.
inline const platform::BilingualText kDisplayReadFailed{"读取文件\"%s\"失败。",
                                                        "Failed to read the file \"%s\"."};

}  // namespace marivane::lines_detail
