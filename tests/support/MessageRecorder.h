#pragma once
// The messages a test's code shows: a presenter that keeps every message in order, answers as told,
// and is safe to call from any thread. ScopedMessageRecorder installs one for the life of a test
// and restores the default presenter and language afterwards.

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Message.h"

namespace testsupport {

struct ShownMessage {
    std::string text;
    std::string caption;
    unsigned boxType = 0;
    bool english = false;
};

class MessageRecorder final : public platform::MessagePresenter {
  public:
    explicit MessageRecorder(platform::MessageAnswer answer = platform::MessageAnswer::Ok)
        : answer_(answer) {}

    platform::MessageAnswer Present(std::string_view text, std::string_view caption, unsigned boxType,
                                    bool english) override {
        std::lock_guard lock(mutex_);
        shown_.push_back({std::string(text), std::string(caption), boxType, english});
        return answer_;
    }

    void SetAnswer(platform::MessageAnswer answer) {
        std::lock_guard lock(mutex_);
        answer_ = answer;
    }
    // Every message so far, oldest first.
    std::vector<ShownMessage> Shown() const {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (ShownMessage& m : Shown()) texts.push_back(std::move(m.text));
        return texts;
    }
    // How many messages so far contain `part`.
    std::size_t Count(std::string_view part) const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const ShownMessage& m : shown_) n += m.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    std::size_t Size() const {
        std::lock_guard lock(mutex_);
        return shown_.size();
    }
    // The messages so far, forgetting them.
    std::vector<ShownMessage> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(shown_, {});
    }
    std::vector<std::string> TakeTexts() {
        std::vector<std::string> texts;
        for (ShownMessage& m : Take()) texts.push_back(std::move(m.text));
        return texts;
    }
    void Clear() { Take(); }

  private:
    mutable std::mutex mutex_;
    platform::MessageAnswer answer_;
    std::vector<ShownMessage> shown_;
};

// Installs a recorder (English texts unless told otherwise) and removes it again.
class ScopedMessageRecorder {
  public:
    explicit ScopedMessageRecorder(bool english = true,
                                   platform::MessageAnswer answer = platform::MessageAnswer::Ok)
        : recorder_(answer) {
        platform::SetMessagePresenter(&recorder_);
        platform::SetMessageLanguageEnglish(english);
    }
    ~ScopedMessageRecorder() {
        platform::SetMessagePresenter(nullptr);
        platform::SetMessageLanguageEnglish(true);
    }
    ScopedMessageRecorder(const ScopedMessageRecorder&) = delete;
    ScopedMessageRecorder& operator=(const ScopedMessageRecorder&) = delete;

    MessageRecorder& operator*() { return recorder_; }
    MessageRecorder* operator->() { return &recorder_; }

  private:
    MessageRecorder recorder_;
};

}  // namespace testsupport
