#include "LinkWorkflows.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>

#include <unistd.h>

#include "device/DeviceAccess.h"
#include "handler/ContentsList.h"
#include "handler/ContentsName.h"
#include "handler/DeviceDesk.h"
#include "mod/DeviceBackup.h"
#include "mod/ModEditor.h"
#include "model/MemoryMap.h"
#include "model/SrSet.h"
#include "port/SilentUi.h"
#include "prefs/Settings.h"
#include "sim/SimulatedTarvel.h"
#include "sim/UsbTimeModel.h"

namespace {

// Moves only when the link sleeps, 1 ms at least per sleep, so every run
// takes the same polling passes whatever the machine's speed.
class StepClock final : public Clock {
  public:
    TimePoint now() const override { return now_; }
    void sleepMs(int ms) override { now_ += std::chrono::milliseconds(ms > 0 ? ms : 1); }

  private:
    TimePoint now_{};
};

// The program's own frames, each cost added one after another: every frame
// a workflow needs shifted at the divisor, its command and reply bytes at the
// USB rate, and the FLASH's embedded times; no USB turnaround, no latency
// timer, no polling.
struct Frames {
    double reads = 0;     // read frames: 24 bits out, 16 in; 27 bytes out, 2 in
    double writes = 0;    // write frames: 40 bits; 26 bytes
    double programs = 0;  // FLASH words: two write frames and one word's programming

    double boundMs(int divisor) const {
        const double bitSeconds = 2.0 * (divisor + 1) / UsbTimeModel::kMasterClockHz;
        const double frames = reads + writes + 2 * programs;
        const double bytes = reads * 29 + (writes + 2 * programs) * 26;
        return 1000.0 * (frames * 40 * bitSeconds + bytes / UsbTimeModel::kBytesPerSecond +
                         programs * UsbTimeModel::kWordProgramSeconds);
    }
};

// The physical floor: what the device protocol cannot avoid. Every frame's
// 40 bits at the divisor; a FLASH word's programming only where it outlasts
// the next word's first frame (the chip takes no cycle while it programs,
// but the bits can be shifted meanwhile). The USB bytes that carry the frames
// (clock command and frame bits, the strobe's four pin changes, for a read
// the reply clock and the two reply bytes) count only where they take longer
// than the shifting, since the chip shifts while more bytes arrive. Then one
// turnaround per reply the workflow must see before it can go on.
struct Floor {
    static constexpr double kReadBytes = 6 + 12 + 3 + 2;
    static constexpr double kWriteBytes = 8 + 12;

    double reads = 0;
    double writes = 0;
    double flashWords = 0;  // two write frames each
    double exchanges = 0;

    double ms(int divisor) const {
        const double frame = 40 * 2.0 * (divisor + 1) / UsbTimeModel::kMasterClockHz;
        const double shift =
            (reads + writes) * frame +
            flashWords * (frame + std::max(frame, UsbTimeModel::kWordProgramSeconds));
        const double bytes = reads * kReadBytes + (writes + 2 * flashWords) * kWriteBytes;
        return 1000.0 * (std::max(shift, bytes / UsbTimeModel::kBytesPerSecond) +
                         exchanges * UsbTimeModel::kTurnaroundSeconds);
    }
};

// A connected simulated Tarvel on one transfer path. Its FLASH takes the
// time model's typical time per programmed word, so the fast path's busy
// samples see what a real chip would show.
struct LinkRun {
    LinkRun(bool fast, int commSpeed) : sim(clock, Config()), desk(sim, clock, settings) {
        settings.FastTransfers = fast;
        settings.CommSpeed = commSpeed;
        settings.ConfirmDownload = false;
        desk.ApplySettings();
        ConnectionManager::Identification found;
        desk.Connect(ui, found);
        for (int page = 0; page <= MaxSramRom; ++page) {
            for (std::uint32_t i = 0; i < PageHeadWords; ++i) {
                sim.setSram(RomAddress(page) + i, ErasedWord);
            }
        }
    }
    static SimConfig Config() {
        SimConfig config;
        config.programUs = static_cast<int>(UsbTimeModel::kWordProgramSeconds * 1e6);
        return config;
    }
    // A ROM head (XROM 1, one function, its entry in the page) at page n.
    void putRomHead(MemoryType memory, int page) {
        for (std::uint32_t i = 0; i < PageHeadWords; ++i) {
            const std::uint16_t word = i < 4 ? 0x001 : 0x000;
            if (memory == MemoryType::Flash) {
                sim.setFlash(RomAddress(page) + i, word);
            } else {
                sim.setSram(RomAddress(page) + i, word);
            }
        }
    }
    // The access bracket stands before the clock starts, so no workflow pays
    // for it.
    double timeMs(const std::function<void()>& work) {
        const DeviceAccess access(desk.link.protocol);
        sim.resetModeledTime();
        work();
        return sim.modeledSeconds() * 1000.0;
    }

    StepClock clock;
    SimulatedTarvel sim;
    Settings settings;
    SilentUi ui;
    DeviceDesk desk;
};

constexpr std::uint32_t kPageStart = 0x20000;
constexpr int kPageWords = static_cast<int>(RomWords);

// The revision and name words the listing reads for a ROM head written by
// putRomHead at each of pages 0..count-1.
double RowWords(int count) {
    const std::uint32_t entry = FirstEntryOffset(0x001, 0x001);
    double words = 0;
    for (int page = 0; page < count; ++page) {
        words += 4;
        if (IsUserCodeEntry(0x001)) {
            words += kNameWords;
        } else if (entry != 0 && entry <= RomWords - 1) {
            words += std::min<std::uint32_t>(RomAddress(page) + entry, kNameWords);
        }
    }
    return words;
}

struct Workflow {
    const char* name;
    Frames frames;
    Floor floor;
    std::function<void(LinkRun&)> prepare;
    std::function<bool(LinkRun&)> run;  // true when the work succeeded
};

std::vector<Workflow> Workflows() {
    const int listedRoms = 4;
    const double headWords = static_cast<double>(PageHeadWords);
    const double flashPages = MaxFlashRom + 1;
    const double sramPages = MaxSramRom + 1;
    return {
        {"flash-page-program",
         {.programs = kPageWords},
         {.writes = 5, .flashWords = kPageWords, .exchanges = 1},
         [](LinkRun& r) {
             for (std::uint32_t a = kPageStart; a < kPageStart + RomWords; ++a) {
                 r.sim.setFlash(a, ErasedWord);
             }
         },
         [](LinkRun& r) {
             // Block by block, as an upload programs a page.
             auto& link = r.desk.link;
             link.protocol.BlockBuffer().fill(0x2A5);
             const int size = link.protocol.Blocksize();
             for (int done = 0; done < kPageWords; done += size) {
                 link.WriteBlock(MemoryType::Flash, kPageStart + static_cast<std::uint32_t>(done),
                                 std::min(size, kPageWords - done));
                 if (link.flash.FlashStatus() != 0) return false;
             }
             return r.sim.flash(kPageStart + RomWords - 1) == 0x2A5;
         }},
        {"contents-listing",
         {.reads = (flashPages + 1 + sramPages) * headWords + RowWords(listedRoms)},
         // The heads, then the words of the rows they show.
         {.reads = (flashPages + 1 + sramPages) * headWords + RowWords(listedRoms), .exchanges = 2},
         [=](LinkRun& r) {
             for (int page = 0; page < listedRoms; ++page) r.putRomHead(MemoryType::Sram, page);
         },
         [=](LinkRun& r) {
             ContentsList contents;
             return r.desk.listing.ListContents(r.ui, contents).done() &&
                    contents.Count() == static_cast<std::size_t>(listedRoms);
         }},
        {"free-search-flash-255",
         {.reads = flashPages * headWords},
         {.reads = flashPages * headWords, .exchanges = 1},
         [](LinkRun& r) {
             for (int page = 0; page <= MaxFlashRom; ++page) r.putRomHead(MemoryType::Flash, page);
         },
         [](LinkRun& r) {
             const FreeRomSearch::Found found =
                 r.desk.search.SearchFreePage(r.ui, MemoryType::Flash);
             return !found.page && found.result.text == "No empty page found";
         }},
        {"free-search-empty",
         {.reads = headWords},
         {.reads = headWords, .exchanges = 1},
         {},
         [](LinkRun& r) {
             const FreeRomSearch::Found found =
                 r.desk.search.SearchFreePage(r.ui, MemoryType::Flash);
             return found.page == 0;
         }},
        {"sr-verify",
         {.reads = SrSetSize},
         {.reads = SrSetSize, .exchanges = 1},
         [](LinkRun& r) {
             for (int i = 0; i < SrSetSize; ++i) {
                 r.sim.setSram(SrSetAddress(0) + static_cast<std::uint32_t>(i), 0x100);
             }
         },
         [](LinkRun& r) {
             TransferWorkflows::SrWords values;
             values.fill(0x100);
             return r.desk.transfers.VerifySr(r.ui, values, MemoryType::Sram, SrSetAddress(0))
                 .done();
         }},
        {"page-read",
         {.reads = kPageWords},
         {.reads = kPageWords, .exchanges = 1},
         {},
         [](LinkRun& r) {
             r.desk.link.protocol.ReadBlock(MemoryType::Sram, kPageStart, kPageWords);
             return r.desk.link.protocol.BlockStatus() == 0;
         }},
        {"sram-page-write",
         {.writes = kPageWords},
         {.writes = kPageWords},
         {},
         [](LinkRun& r) {
             r.desk.link.protocol.BlockBuffer().fill(0x2A5);
             r.desk.link.protocol.WriteSramBlock(kPageStart, kPageWords);
             return r.sim.sram(kPageStart + RomWords - 1) == 0x2A5;
         }},
        {"full-backup",
         {.reads = (flashPages + sramPages) * kPageWords + 2.0 * 256},
         {.reads = (flashPages + sramPages) * kPageWords + 2.0 * 256, .exchanges = 1},
         [](LinkRun& r) {
             for (int page = 0; page <= MaxFlashRom; ++page) r.putRomHead(MemoryType::Flash, page);
             for (int page = 0; page <= MaxSramRom; ++page) r.putRomHead(MemoryType::Sram, page);
         },
         [](LinkRun& r) {
             const auto file = std::filesystem::temp_directory_path() /
                               ("tarvel-bench-backup-" + std::to_string(::getpid()) + ".mod");
             ModEditor editor(r.ui);
             DeviceBackup backup(editor, r.desk.link, r.desk.busy, r.ui);
             BackupOptions options;
             options.onlyValid = false;
             const bool done = backup.BackupDevice(file.string(), options).done();
             editor.CloseModFile();
             std::filesystem::remove(file);
             std::filesystem::remove(file.string() + ".bak");
             return done;
         }},
    };
}

}  // namespace

std::vector<LinkFigures> MeasureLinkWorkflows() {
    std::vector<LinkFigures> figures;
    for (const int speed : kMeasuredCommSpeeds) {
        for (const Workflow& workflow : Workflows()) {
            LinkFigures f;
            f.name = workflow.name;
            f.commSpeed = speed;
            for (const bool fast : {false, true}) {
                LinkRun run(fast, speed);
                if (workflow.prepare) workflow.prepare(run);
                bool done = false;
                const double ms = run.timeMs([&] { done = workflow.run(run); });
                f.completed = f.completed && done;
                (fast ? f.fastMs : f.defaultMs) = ms;
            }
            f.boundMs = workflow.frames.boundMs(speed);
            f.physicalMs = workflow.floor.ms(speed);
            figures.push_back(f);
        }
    }
    return figures;
}

void PrintLinkFigures(std::ostream& out, const std::vector<LinkFigures>& figures) {
    char line[240];
    const Settings settings;
    for (const int speed : kMeasuredCommSpeeds) {
        out << "\nDevice link workflows, modelled USB time (CommSpeed " << speed << ", Blocksize "
            << settings.Blocksize << ")\n";
        std::snprintf(line, sizeof line, "%-22s %12s %12s %12s %12s %7s %7s %7s\n", "workflow",
                      "default ms", "fast ms", "bound ms", "physical ms", "fast/b", "fast/p",
                      "def/p");
        out << line;
        for (const LinkFigures& f : figures) {
            if (f.commSpeed != speed) continue;
            std::snprintf(line, sizeof line,
                          "%-22s %12.1f %12.1f %12.1f %12.1f %7.2f %7.2f %7.2f%s\n", f.name.c_str(),
                          f.defaultMs, f.fastMs, f.boundMs, f.physicalMs, f.fastMs / f.boundMs,
                          f.fastMs / f.physicalMs, f.defaultMs / f.physicalMs,
                          f.completed ? "" : "  DID NOT COMPLETE");
            out << line;
        }
    }
    out << '\n';
    for (const LinkFigures& f : figures) {
        std::snprintf(line, sizeof line,
                      "link %s speed %d default %.1f ms fast %.1f ms bound %.1f ms ratio %.2f "
                      "bound-physical %.1f ms ratio-physical %.2f\n",
                      f.name.c_str(), f.commSpeed, f.defaultMs, f.fastMs, f.boundMs,
                      f.fastMs / f.boundMs, f.physicalMs, f.fastMs / f.physicalMs);
        out << line;
    }
}
