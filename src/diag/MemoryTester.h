#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "model/MemoryMap.h"
#include "work/WorkResult.h"

struct DeviceLink;
class DeviceBusy;
class UiPort;

// What a memory test does: write the pattern, check it, or both.
enum class TestMode { FillOnly = 0, TestOnly = 1, FillAndTest = 2 };

struct TesterOptions {
    TestMode mode = TestMode::FillAndTest;
    bool doubleSram = false;  // a full SRAM test covers 256 pages instead of 128
    bool detail = false;      // one line per faulty word instead of one per page
};

// The memory tester: fills SRAM or FLASH page by page with the pattern,
// reads it back and reports every page and fault as report lines. FLASH is
// erased (sector 0 for a quick test, the whole chip otherwise) only before a
// fill pass, so "Test Only" checks what an earlier "Fill Only" left.
//
// The stop request is read after every block and word check; ClearStop (the
// window's) is called at the start of every test, so the second half of a
// "Test ALL" runs after the first was stopped.
class MemoryTester {
  public:
    static constexpr int kPageWords = 4096;
    static constexpr int kQuickLastPage = 1;
    static constexpr int kLastFlashPage = 255;
    static constexpr int kLastSramPage = 127;
    static constexpr int kLastDoubleSramPage = 255;

    // The question before a test that fills; its detail names what is lost.
    static constexpr const char* kFillWarning = "ALL MEMORY WILL BE ERASED WITH FILL TESTS!";

    MemoryTester(DeviceLink& link, DeviceBusy& busy);

    TesterOptions options;
    std::function<void()> ClearStop;

    // One test in its own session. A test that fills asks first (default No).
    WorkResult Test(UiPort& ui, MemoryType memory, bool quick);
    // SRAM, then FLASH, in one session (Test ALL, Quick ALL), after one question.
    WorkResult TestBoth(UiPort& ui, bool quick);
    // What a fill of the memory overwrites, one sentence.
    std::string FillLoss(MemoryType memory, bool quick) const;

    // The test itself, for work that already holds the session.
    WorkResult TestSteps(UiPort& ui, MemoryType memory, bool quick);

  private:
    int lastPage(MemoryType memory, bool quick) const;
    bool confirmFill(UiPort& ui, std::initializer_list<MemoryType> memories, bool quick) const;
    // False when the erase timed out or the link was lost.
    bool erase(UiPort& ui, bool quick);
    // Each returns false when the link was lost.
    bool fillPass(UiPort& ui, MemoryType memory, int last, bool& stopped);
    bool checkPass(UiPort& ui, MemoryType memory, int last, bool& stopped, bool& faulty);

    DeviceLink& link_;
    DeviceBusy& busy_;
};
