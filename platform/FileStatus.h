#pragma once
// What the suite's readers, loaders and writers say about their work (settings, profiles, tracks,
// lines, borders, grids, colour tables). They never show a message themselves: they return a status carrying
// the messages that the user is to read, each with the box type it is shown in, in the order they arose. The
// flows that own the user's attention (the project flows, the editors' models, the session plug-ins, the grid
// feed, the tools) decide to show them, usually at once with ShowMessages().

#include <optional>
#include <utility>
#include <vector>

#include "platform/BilingualText.h"
#include "platform/Message.h"

namespace platform {

// One message of a status and the box type it is shown in.
struct FileMessage {
    platform::BilingualText text;
    unsigned box = platform::kBoxError;
    friend bool operator==(const FileMessage&, const FileMessage&) = default;
};

// Success or failure, with the messages that go with it. A failure may carry no message (its cause
// was reported before, or there is nothing the user is told), and a success may carry one.
class FileStatus {
  public:
    FileStatus() = default;  // success, nothing to say

    static FileStatus Failed() {
        FileStatus status;
        status.ok_ = false;
        return status;
    }
    static FileStatus Failed(platform::BilingualText text, unsigned box = platform::kBoxError) {
        FileStatus status = Failed();
        status.messages_.push_back({std::move(text), box});
        return status;
    }

    bool Ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::vector<FileMessage>& Messages() const { return messages_; }

    // This status followed by `next`: failed when either failed, the messages of both in order.
    FileStatus& Then(const FileStatus& next) {
        ok_ = ok_ && next.ok_;
        messages_.insert(messages_.end(), next.messages_.begin(), next.messages_.end());
        return *this;
    }

    // The messages of `other` added after this status's own, its success left as it is.
    FileStatus& AddMessagesOf(const FileStatus& other) {
        messages_.insert(messages_.end(), other.messages_.begin(), other.messages_.end());
        return *this;
    }

    // For the flows: shows every message in order (ShowBilingualMessage) and returns Ok().
    bool ShowMessages() const {
        for (const FileMessage& m : messages_) platform::ShowBilingualMessage(m.text, m.box);
        return ok_;
    }

  private:
    bool ok_ = true;
    std::vector<FileMessage> messages_;
};

// A value read from a file, or the status of the failure that stopped the reading.
template <typename T>
class FileResult {
  public:
    FileResult(T value) : value_(std::move(value)) {}
    FileResult(FileStatus failure) : status_(std::move(failure)) {
        if (status_.Ok())
            status_.Then(FileStatus::Failed());
    }

    bool has_value() const { return value_.has_value(); }
    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const FileStatus& Status() const { return status_; }

  private:
    std::optional<T> value_;
    FileStatus status_;
};

}  // namespace platform
