#pragma once
// Range checks of numbers read from settings files. A settings file is edited by hand and copied
// between machines, so every number in it may be damaged: text that is no number (also "nan", "inf"
// and numbers too large for a double), or a number the computations cannot use. Such a value is
// never taken: the reader keeps the value it had (the default) and says so, naming the key, the file,
// the value found and the value used instead.

#include <optional>
#include <string>
#include <string_view>

#include "platform/BilingualText.h"

namespace platform {

// The closed interval a setting must lie in. `positive` makes the low end exclusive of 0 (axes,
// inverse flattening): the value must be greater than 0 and at most `high`.
struct SettingRange {
    double low;
    double high;
    bool positive = false;

    bool Holds(double v) const { return positive ? (v > 0.0 && v <= high) : (v >= low && v <= high); }
};

// Any finite number.
SettingRange AnyFiniteNumber();

// The number the text of a setting begins with when it is one (finite, by the leading-number rules)
// and lies in `range`; nothing otherwise.
std::optional<double> NumberInRange(std::string_view text, const SettingRange& range);

// The text telling that key `key` of `file` held `found`, which is no number or out of range, and
// that `used` is used instead.
BilingualText OutOfRangeText(std::string_view file, std::string_view key, std::string_view found,
                             std::string_view used);

}  // namespace platform
