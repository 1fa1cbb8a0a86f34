/*
 * Keeps the log in memory as a queue of finished lines and writes the whole file anew from it on
 * each flush. add queues an entry or counts a repeat, and push keeps the total within the limit.
 * No timer runs: entries wait in memory for a later add past the interval, a flush or the
 * destructor.
 */
#include "device/TrafficLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "model/FileIo.h"
#include "model/TextHelpers.h"

namespace {

constexpr auto kWriteInterval = std::chrono::seconds(1);
constexpr const char* kDroppedNote = "(older entries dropped to keep the file small)\n";

}  // namespace

TrafficLog::TrafficLog(Clock& clock, std::filesystem::path file, std::size_t limitBytes)
    : clock_(clock),
      file_(std::move(file)),
      limit_(limitBytes),
      heading_("Tarvel Manager " TARVEL_VERSION " traffic log, started " +
               LocalTimeText("%Y-%m-%d %H:%M:%S") +
               "; seconds since then, driver call, status, bytes in hex\n"),
      start_(clock.now()),
      lastWrite_(start_) {}

TrafficLog::~TrafficLog() {
    flush();
}

std::string TrafficLog::stamp() const {
    const double seconds = std::chrono::duration<double>(clock_.now() - start_).count();
    char text[24];
    std::snprintf(text, sizeof text, "%10.6f ", seconds);
    return text;
}

void TrafficLog::add(const std::string& entry) {
    if (entry == lastEntry_) {
        ++repeats_;
    } else {
        closeRepeats();
        lastEntry_ = entry;
        push(stamp() + entry + "\n");
    }
    dirty_ = true;
    // During a long run of repeats this closes the count about once a second, and the next repeat
    // starts a new line.
    if (clock_.now() - lastWrite_ >= kWriteInterval) flush();
}

void TrafficLog::closeRepeats() {
    if (repeats_ == 0) return;
    push(stamp() + "(the same " + std::to_string(repeats_) + " more times)\n");
    repeats_ = 0;
}

void TrafficLog::push(std::string line) {
    // Room for the note is set aside from the start, so adding it later cannot push the file over
    // the limit.
    const std::size_t fixed = heading_.size() + std::char_traits<char>::length(kDroppedNote);
    // A single line longer than the whole file allows is cut.
    if (fixed + line.size() > limit_) line = line.substr(0, limit_ - fixed - 1) + "\n";
    bytes_ += line.size();
    lines_.push_back(std::move(line));
    while (fixed + bytes_ > limit_) {
        bytes_ -= lines_.front().size();
        lines_.pop_front();
        dropped_ = true;
    }
}

std::string TrafficLog::flush() {
    closeRepeats();
    lastEntry_.clear();
    // The first call writes even without entries, so the file exists with its heading.
    if (!dirty_ && written_) return lastError_;
    std::string content = heading_;
    if (dropped_) content += kDroppedNote;
    content.reserve(content.size() + bytes_);
    for (const std::string& line : lines_) content += line;
    lastError_ = ReplaceFileContent(file_, content);
    lastWrite_ = clock_.now();
    dirty_ = false;
    written_ = true;
    return lastError_;
}
