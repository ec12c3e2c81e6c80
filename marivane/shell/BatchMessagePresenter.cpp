/*
 * Shows messages without waiting for a user. Each message is written as a single flushed line,
 * answered with its box type's cautious choice, and counted. Writing and counting happen under a
 * mutex so concurrent messages neither interleave nor race, and the first message's hook runs
 * once, outside the lock.
 */
#include "marivane/shell/BatchMessagePresenter.h"

#include <cstdio>

namespace marivane {
namespace {

// Only the low four bits of the box type choose the buttons; other bits appear only in the hex
// shown.
constexpr unsigned kButtonMask = 0x0F;
constexpr unsigned kYesNoCancel = 0x03;

}  // namespace

platform::MessageAnswer CautiousAnswerOf(unsigned boxType) {
    switch (boxType & kButtonMask) {
        case platform::kBoxOkCancel:
        case kYesNoCancel:
            return platform::MessageAnswer::Cancel;
        case platform::kBoxYesNo:
            return platform::MessageAnswer::No;
        default:
            return platform::MessageAnswer::Ok;
    }
}

std::string_view BoxButtonsName(unsigned boxType) {
    switch (boxType & kButtonMask) {
        case platform::kBoxOkCancel:
            return "OK/Cancel";
        case kYesNoCancel:
            return "Yes/No/Cancel";
        case platform::kBoxYesNo:
            return "Yes/No";
        default:
            return "OK";
    }
}

std::string BatchMessageLine(std::string_view text, std::string_view caption, unsigned boxType) {
    char type[16];
    // Sixteen bytes hold "0x" and the eight hex digits of any 32-bit value with the terminator.
    std::snprintf(type, sizeof type, "0x%02X", boxType);
    std::string line(caption);
    line += " [";
    line += type;
    line += ' ';
    line += BoxButtonsName(boxType);
    line += "]: ";
    // One message, one line: a script reads the stream line by line.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // "\r\n" counts as one break: "a\r\nb" becomes "a / b", while "a\n\nb" becomes "a /  /
            // b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            line += " / ";
        } else {
            line += c;
        }
    }
    return line;
}

void BatchMessagePresenter::SetFirstMessageHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

platform::MessageAnswer BatchMessagePresenter::Present(std::string_view text, std::string_view caption,
                                                       unsigned boxType, bool) {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        const std::string line = BatchMessageLine(text, caption, boxType) + "\n";
        std::fwrite(line.data(), 1, line.size(), out_);
        std::fflush(out_);
        // fetch_add returns the earlier count, so only the call that finds 0 takes the hook.
        if (count_.fetch_add(1) == 0)
            hook = hook_;
    }
    // The hook runs after the lock is released, so a hook that raises another message does not
    // deadlock on the non-recursive mutex.
    if (hook)
        hook();
    return CautiousAnswerOf(boxType);
}

}  // namespace marivane
