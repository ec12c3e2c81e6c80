/*
 * Writes the XTF files of a loaded reader by laying out every record first and then writing each
 * file's byte ranges from several threads at once. XtfRun::Plan walks the records in the reader's
 * merged order with a formatter used only for sizes. It starts a new file after a midnight while
 * pings remain, and notes a checkpoint (cursor, record count, byte offset) at most every 64 KiB;
 * Split then joins these checkpoints into the parts of a file. Run creates each file, writes its
 * header at offset 0 and calls WriteParts, where every part gets its own thread and formatter and
 * writes its own byte range. Ping progress is counted across threads in one atomic and reported
 * from the calling thread only.
 */
#include "quillfen/XtfWriter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "quillfen/XtfFormatter.h"

namespace quillfen {
namespace {

// One file of the output and the parts it is written in.
struct FilePlan {
    // A run of consecutive records, written by one thread from `offset` on.
    struct Part {
        // Where the part's first record stands in each list, so the thread writing the part starts
        // PeekNextRecord from there.
        RecordCursor start;
        std::size_t records = 0;
        // Byte position of the part's first packet in the file; the kXtfFileHeaderSize header
        // comes before it, so the first part of a file begins at 1024.
        std::uint64_t offset = 0;
    };
    std::filesystem::path path;
    std::vector<Part> parts;
};

// A conversion: the records are laid out first (every packet has a fixed size, so the place of each
// in its file is known before any is written), then the parts of each file are written at once by as
// many threads, each with a formatter of its own.
class XtfRun {
  public:
    XtfRun(RawDataReader& reader, int flavour, const ConversionSettings& settings,
           const PingProgress& progress, std::size_t parts)
        : reader_(reader), flavour_(flavour), settings_(settings), progress_(progress), parts_(parts) {}

    // Files are closed into pending outputs one by one; a failed creation, a stop or a failed
    // close discards those already closed, so the outcome lists either every file or none.
    WriteOutcome Run(const std::filesystem::path& path) {
        WriteOutcome out;
        const std::vector<FilePlan> plan = Plan(path);
        // Set after Plan and before any part is written; WritePart passes it as the total of each
        // progress call.
        pingCount_ = reader_.Pings().size();
        for (const FilePlan& file : plan) {
            OutputFile output;
            if (!output.Create(file.path)) {
                out.error = msg::kNewXtfFailed;
                return Failed(out);
            }
            std::array<std::uint8_t, kXtfFileHeaderSize> header;
            // The header needs no per-record state, so a formatter is made just for it.
            XtfFormatter(reader_, flavour_, settings_).FileHeader(header.data(), file.path);
            output.WriteAt(0, header.data(), header.size());
            WriteParts(file, output);
            // A stop ends each part's loop early and leaves the file incomplete, so the file is
            // abandoned rather than closed.
            if (settings_.Stopped()) {
                output.Abandon();
                out.error = msg::kCancelled;
                return Failed(out);
            }
            PendingOutput done;
            if (!output.Close(done)) {
                out.error =
                    platform::WithValue(msg::kWriteFailed, file.path.string() + ": " + output.Error());
                return Failed(out);
            }
            out.outputs.push_back(done);
        }
        // The calling thread reports only from part 0 of each file, so pings written by helper
        // threads after its last call would go unreported; this final call brings the progress to
        // the full count.
        if (progress_ && reported_ < pingCount_)
            progress_(pingCount_, pingCount_);
        out.files = static_cast<int>(out.outputs.size());
        return out;
    }

  private:
    static constexpr std::uint64_t kCheckpointBytes = 64u << 10;  // places where a part may begin
    static constexpr std::uint64_t kBytesPerPart = 8u << 20;      // smaller files are written whole

    // Drops every pending output and returns `out` itself, so a caller can set the error and
    // return in one statement.
    static WriteOutcome& Failed(WriteOutcome& out) {
        DiscardOutputs(out.outputs);
        out.outputs.clear();
        out.files = 0;
        return out;
    }

    // The files (a new one after each midnight while pings remain) and the parts of each.
    std::vector<FilePlan> Plan(std::filesystem::path path) {
        // Used only for SizeOf, which has to give the same sizes as the formatters in WritePart
        // for the planned offsets to line up.
        const XtfFormatter sizes(reader_, flavour_, settings_);
        const std::size_t pingCount = reader_.Pings().size();
        std::vector<FilePlan> plan;
        std::vector<FilePlan::Part> checkpoints;  // of the file being laid out
        std::uint64_t size = kXtfFileHeaderSize;
        std::uint64_t lastCheckpoint = 0;
        const auto finish = [&](const std::filesystem::path& p) {
            plan.push_back(Split(p, checkpoints, size));
            checkpoints.clear();
            size = kXtfFileHeaderSize;
            lastCheckpoint = 0;
        };
        RecordCursor cursor;
        cursor.heading = reader_.Headings().size();  // headings only feed the attitude packets
        std::int64_t previousDay = 0;
        bool first = true;
        int splits = 0;
        for (;;) {
            const TimeHead* time = nullptr;
            const int list = reader_.PeekNextRecord(cursor, &time);
            if (list == kNoRecord)
                break;
            // A later day starts a new file only while pings remain: attitude and position records
            // after the last ping stay in the current file even past midnight. The record that
            // crosses the day is counted in the new file.
            if (!first && time->dayNumber > previousDay && cursor.ping < pingCount) {
                finish(path);
                path = NextDayPath(path, ++splits, ".xtf");
            }
            first = false;
            previousDay = time->dayNumber;
            // A checkpoint is set at a file's first record and then at the first record that
            // starts at least 64 KiB after the previous checkpoint; every record is counted into
            // the latest one. With 64-byte packets from offset 1024, checkpoints fall at 1024,
            // 66560, 132096 and so on.
            if (checkpoints.empty() || size - lastCheckpoint >= kCheckpointBytes) {
                checkpoints.push_back({cursor, 0, size});
                lastCheckpoint = size;
            }
            ++checkpoints.back().records;
            // Keeping the running size means the next record's offset is always known.
            size += sizes.SizeOf(list);
            // Mirrors the cursor advance in WritePart; any list other than attitude and fix counts
            // as a ping.
            switch (list) {
                case kAttitudeList:
                    ++cursor.attitude;
                    break;
                case kFixList:
                    ++cursor.fix;
                    break;
                default:
                    ++cursor.ping;
                    break;
            }
        }
        finish(path);
        return plan;
    }

    // Joins the checkpoints of a file of `size` bytes into parts of about equal size.
    FilePlan Split(const std::filesystem::path& path, const std::vector<FilePlan::Part>& checkpoints,
                   std::uint64_t size) const {
        // With `parts` 0, a file gets one part per started 8 MiB, up to the core count. On 8 cores
        // a 20 MiB file gets min(8, 20 / 8 + 1) = 3 parts. hardware_concurrency may report 0,
        // hence the floor of 1.
        std::size_t parts = parts_;
        if (parts == 0) {
            const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
            parts = static_cast<std::size_t>(std::min<std::uint64_t>(cores, size / kBytesPerPart + 1));
        }
        // A part can only begin at a checkpoint, so there are never more parts than checkpoints.
        parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(1, checkpoints.size()));
        FilePlan file;
        file.path = path;
        for (const FilePlan::Part& c : checkpoints) {
            // A checkpoint opens a new part once its offset reaches the next of `parts` equal
            // shares of the file; otherwise its records join the last part. With 30 MiB and 3
            // parts, checkpoints below 10 MiB give due 0 and fill part 0, and the first at or past
            // 10 MiB gives due 1 and opens part 1. Offsets stay below `size`, so due never reaches
            // `parts`.
            const std::size_t due = static_cast<std::size_t>(c.offset * parts / size);
            if (file.parts.empty() || file.parts.size() <= due) {
                file.parts.push_back(c);
            } else {
                file.parts.back().records += c.records;
            }
        }
        return file;
    }

    // Part 0 runs on the calling thread, the only one that reports progress. The helpers capture
    // `file` and `output` by reference; these stay valid because every helper is joined before
    // this returns.
    void WriteParts(const FilePlan& file, OutputFile& output) {
        std::vector<std::thread> helpers;
        for (std::size_t k = 1; k < file.parts.size(); ++k)
            helpers.emplace_back([&, k] { WritePart(file.parts[k], output, false); });
        if (!file.parts.empty())
            WritePart(file.parts[0], output, true);
        for (std::thread& helper : helpers) helper.join();
    }

    // The records of `part`, formatted into a buffer written out whenever full. Only the calling
    // thread (`reports`) calls the progress function, with the pings written by every thread.
    void WritePart(const FilePlan::Part& part, OutputFile& output, bool reports) {
        XtfFormatter formatter(reader_, flavour_, settings_);
        std::vector<std::uint8_t> buffer(OutputFile::kBufferSize);
        std::size_t fill = 0;
        std::uint64_t offset = part.offset;
        RecordCursor cursor = part.start;
        // Stops at the part's record count, at a failed write or at a stop; whatever is in the
        // buffer is still written after the loop.
        for (std::size_t r = 0; r < part.records && !output.Failed() && !settings_.Stopped(); ++r) {
            const int list = reader_.PeekNextRecord(cursor);
            const std::size_t size = formatter.SizeOf(list);
            // Flushing before a packet that would overflow means no packet is split across writes,
            // and `offset` always marks the buffer's first byte.
            if (fill + size > buffer.size()) {
                output.WriteAt(offset, buffer.data(), fill);
                offset += fill;
                fill = 0;
            }
            std::size_t index = 0;
            switch (list) {
                case kAttitudeList:
                    index = cursor.attitude++;
                    break;
                case kFixList:
                    index = cursor.fix++;
                    break;
                default:
                    index = cursor.ping++;
                    break;
            }
            formatter.Record(buffer.data() + fill, list, index);
            fill += size;
            if (list == kPingList) {
                // fetch_add returns the count before this ping, hence the + 1. Relaxed ordering,
                // because only the number itself is shared through this counter.
                const std::size_t done = pingsWritten_.fetch_add(1, std::memory_order_relaxed) + 1;
                if (reports && progress_) {
                    progress_(done, pingCount_);
                    reported_ = done;
                }
            }
        }
        // Writes the rest of the buffer, which may be empty.
        output.WriteAt(offset, buffer.data(), fill);
    }

    RawDataReader& reader_;
    int flavour_;
    const ConversionSettings& settings_;
    const PingProgress& progress_;
    std::size_t parts_;
    std::size_t pingCount_ = 0;
    std::atomic<std::size_t> pingsWritten_{0};
    std::size_t reported_ = 0;  // the calling thread's only
};

}  // namespace

// With `parts` 0, Split chooses the count for each file from its size and the core count.
WriteOutcome WriteXtf(RawDataReader& reader, const std::filesystem::path& path, int flavour,
                      const ConversionSettings& settings, const PingProgress& progress) {
    return WriteXtfInParts(reader, path, flavour, settings, progress, 0);
}

WriteOutcome WriteXtfInParts(RawDataReader& reader, const std::filesystem::path& path, int flavour,
                             const ConversionSettings& settings, const PingProgress& progress,
                             std::size_t parts) {
    WriteOutcome out;
    // No pings, or a flavour other than 1 or 2, writes nothing. Only the missing pings set an
    // error, and the lists are cleared in every case.
    if (reader.Pings().empty() || (flavour != 1 && flavour != 2)) {
        if (reader.Pings().empty())
            out.error = platform::WithValue(msg::kNoPings, path.filename().string());
        reader.ClearLists();
        return out;
    }
    {
        // The run, which holds references to the reader, is destroyed before the lists it read are
        // cleared.
        XtfRun run(reader, flavour, settings, progress, parts);
        out = run.Run(path);
    }
    reader.ClearLists();
    RefuseIfSourceShortened(reader, path, out);
    return out;
}

}  // namespace quillfen
