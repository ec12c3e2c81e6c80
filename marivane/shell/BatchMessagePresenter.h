#pragma once
// Messages of an unattended run: nothing waits for a hand. Each message is written to a stream
// (standard error) as one line with the caption, the box type and its buttons, and a question gets its
// cautious answer: Cancel for OK/Cancel and Yes/No/Cancel boxes, No for Yes/No boxes, OK for a box
// with one button. The messages are counted, so that a run started with --fail-on-message can end
// with its own status; the first one also calls the hook given (from whatever thread raised it).

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/Message.h"

namespace marivane {

// The answer a box of `boxType` gives when nobody presses a button.
platform::MessageAnswer CautiousAnswerOf(unsigned boxType);

// The buttons of a box type as the line shows them ("OK/Cancel").
std::string_view BoxButtonsName(unsigned boxType);

// The line written for one message, without the line feed:
// "Marivane [0x31 OK/Cancel]: text" (line breaks of the text written as " / ").
std::string BatchMessageLine(std::string_view text, std::string_view caption, unsigned boxType);

class BatchMessagePresenter final : public platform::MessagePresenter {
  public:
    explicit BatchMessagePresenter(std::FILE* out = stderr) : out_(out) {}

    // Called once, for the first message; may run on any thread.
    void SetFirstMessageHook(std::function<void()> hook);

    platform::MessageAnswer Present(std::string_view text, std::string_view caption, unsigned boxType,
                                    bool english) override;

    int Count() const { return count_.load(); }

  private:
    std::FILE* out_;
    std::mutex mutex_;
    std::function<void()> hook_;
    std::atomic<int> count_{0};
};

}  // namespace marivane
