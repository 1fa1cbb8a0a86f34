/*
 * Cuts a run of words into pieces and calls the step for each, until the run is done, a step
 * refuses, the link is lost or a stop is requested.
 */
#include "device/ChunkLoop.h"

#include <algorithm>

#include "device/DeviceProtocol.h"
#include "port/UiPort.h"

ChunkLoop::ChunkLoop(DeviceProtocol& protocol, UiPort& ui) : protocol_(protocol), ui_(ui) {}

int ChunkLoop::Pieces(int words) const {
    const int size = protocol_.Blocksize();
    // Rounds up: 4096 words at a block size of 1000 take 5 pieces, the last of 96 words. An empty
    // or negative run takes none, so Run returns Completed without calling the step.
    return words <= 0 ? 0 : (words + size - 1) / size;
}

ChunkLoop::End ChunkLoop::Run(std::uint32_t start, int words, const Step& step,
                              const Progress& progress) {
    const int size = protocol_.Blocksize();
    const int pieces = Pieces(words);
    for (int k = 0; k < pieces; ++k) {
        const int offset = k * size;
        const Chunk chunk{k, offset, std::min(size, words - offset),
                          start + static_cast<std::uint32_t>(offset)};
        if (!step(chunk)) {
            // A reply cut short by the stop request or the lost device.
            if (protocol_.transport().LinkLost()) return End::LinkLost;
            return ui_.stopRequested() ? End::Stopped : End::Ended;
        }
        if (progress) progress(k + 1, pieces);
        ui_.processPendingEvents();
        if (protocol_.transport().LinkLost()) return End::LinkLost;
        // A stop requested during the last piece changes nothing, since the whole run is already
        // done.
        if (ui_.stopRequested() && k + 1 < pieces) return End::Stopped;
    }
    return End::Completed;
}
