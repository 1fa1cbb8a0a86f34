#pragma once

#include <cstdint>
#include <functional>

class DeviceProtocol;
class UiPort;

// The one loop that moves a run of words in pieces of the link's Blocksize
// (a shorter last piece when the size does not divide the run). After every
// piece that its step accepted it reports progress, lets the windows process
// pending events and then reads the stop request and the link state, so every
// page and block loop stops at the same points.
class ChunkLoop {
  public:
    struct Chunk {
        int index;              // 0 for the first piece
        int offset;             // words before this piece within the run
        int words;              // words in this piece, 1..Blocksize
        std::uint32_t address;  // start + offset
    };
    enum class End {
        Completed,  // every piece ran and was accepted
        Ended,      // a step returned false (its own result says why)
        Stopped,    // the person asked to stop after a piece
        LinkLost,   // the device went away
    };
    // A step moves one piece and says whether to go on.
    using Step = std::function<bool(const Chunk&)>;
    // Told after each accepted piece: pieces done so far, pieces in all.
    using Progress = std::function<void(int done, int pieces)>;

    ChunkLoop(DeviceProtocol& protocol, UiPort& ui);

    // Pieces a run of `words` words takes at the current Blocksize.
    int Pieces(int words) const;
    End Run(std::uint32_t start, int words, const Step& step, const Progress& progress = {});

  private:
    DeviceProtocol& protocol_;
    UiPort& ui_;
};
