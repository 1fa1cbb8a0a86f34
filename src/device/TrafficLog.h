#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>

#include "device/Clock.h"

// A log of device traffic in a text file an owner can send with a report.
//
// Each entry is one line with the seconds since the log started. The file
// holds at most limit bytes: when the entries would need more, the oldest are
// dropped first and the file says so after its heading. A line that repeats
// the one before (a wait polling an empty queue) is counted instead of
// written again. The file is written through the safe replace, at most once a
// second while entries come in, and whenever flush is called.
class TrafficLog {
  public:
    static constexpr std::size_t kDefaultLimitBytes = 4 * 1024 * 1024;

    TrafficLog(Clock& clock, std::filesystem::path file,
               std::size_t limitBytes = kDefaultLimitBytes);
    // Writes the file one last time.
    ~TrafficLog();
    TrafficLog(const TrafficLog&) = delete;
    TrafficLog& operator=(const TrafficLog&) = delete;

    const std::filesystem::path& file() const { return file_; }
    void add(const std::string& entry);
    // Writes the file now; returns the error message, empty on success.
    std::string flush();
    // The message of the last write that failed, empty when it worked.
    const std::string& lastError() const { return lastError_; }

  private:
    void push(std::string line);
    void closeRepeats();
    std::string stamp() const;

    Clock& clock_;
    std::filesystem::path file_;
    std::size_t limit_;
    std::string heading_;
    Clock::TimePoint start_;
    Clock::TimePoint lastWrite_;
    std::deque<std::string> lines_;
    std::size_t bytes_ = 0;
    bool dropped_ = false;
    std::string lastEntry_;
    long repeats_ = 0;
    bool dirty_ = false;
    bool written_ = false;
    std::string lastError_;
};
