#include "handler/LinkPageReader.h"

#include <algorithm>

#include "device/ChunkLoop.h"
#include "device/DeviceLink.h"
#include "model/TextHelpers.h"

void LinkPageReader::BeginDeviceAccess() {
    access_.emplace(link_.protocol);
}

void LinkPageReader::EndDeviceAccess() {
    access_.reset();
}

std::string LinkPageReader::ReadRomPage(MemoryType memory, int romNumber, RomImage& words) {
    const std::string page = RomLocationTag(memory, romNumber);
    RomImage read{};
    const auto& buffer = link_.protocol.BlockBuffer();
    std::uint32_t failedAt = 0;
    ChunkLoop loop(link_.protocol, ui_);
    const ChunkLoop::End end = loop.Run(
        RomAddress(romNumber), static_cast<int>(RomWords), [&](const ChunkLoop::Chunk& chunk) {
            link_.protocol.ReadBlock(memory, chunk.address, chunk.words);
            if (link_.protocol.BlockStatus() != DeviceProtocol::kBlockOk) {
                failedAt = chunk.address;
                return false;
            }
            std::copy(buffer.begin(), buffer.begin() + chunk.words, read.begin() + chunk.offset);
            return true;
        });
    switch (end) {
        case ChunkLoop::End::Completed:
            words = read;
            return {};
        case ChunkLoop::End::Ended:
            return "ROM page " + page + " could not be read: no answer for the block at $" +
                   Hex5(failedAt) + ". It was not added.";
        case ChunkLoop::End::Stopped:
            return "Stopped: ROM page " + page + " was not added.";
        case ChunkLoop::End::LinkLost:
            break;
    }
    return "ROM page " + page + " was not added: the Tarvel connection was lost.";
}
