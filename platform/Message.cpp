/*
 * Sends each bilingual message to the presenter that is currently installed, or to a built-in one
 * that prints to standard error. The presenter pointer and the language flag are atomics, and the
 * caption is guarded by a mutex.
 */
#include "platform/Message.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

class StderrPresenter final : public MessagePresenter {
  public:
    MessageAnswer Present(std::string_view text, std::string_view caption, unsigned boxType,
                          bool /*english*/) override {
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        // The low nibble holds the button set. kBoxConfirm 0x24 gives 4, so the answer is Yes;
        // kBoxError 0x31 gives 1, so the answer is Ok.
        return (boxType & 0x0F) == kBoxYesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
};

StderrPresenter gStderrPresenter;
std::atomic<MessagePresenter*> gPresenter{nullptr};
std::atomic<bool> gEnglish{true};
std::mutex gCaptionMutex;
std::string gCaption = "Message";

}  // namespace

void SetMessagePresenter(MessagePresenter* presenter) {
    gPresenter.store(presenter);
}
void SetMessageLanguageEnglish(bool english) {
    gEnglish.store(english);
}
bool MessageLanguageEnglish() {
    return gEnglish.load();
}

void SetMessageCaption(std::string caption) {
    std::lock_guard lock(gCaptionMutex);
    gCaption = std::move(caption);
}

// The caption is copied under the lock so that the presenter runs without holding the mutex.
MessageAnswer ShowBilingualMessage(std::string_view chinese, std::string_view english, unsigned boxType) {
    std::string caption;
    {
        std::lock_guard lock(gCaptionMutex);
        caption = gCaption;
    }
    const bool useEnglish = gEnglish.load();
    MessagePresenter* presenter = gPresenter.load();
    if (presenter == nullptr)
        presenter = &gStderrPresenter;
    return presenter->Present(useEnglish ? english : chinese, caption, boxType, useEnglish);
}

}  // namespace platform
