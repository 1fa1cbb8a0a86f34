#include "sim/UsbTimeModel.h"

void UsbTimeModel::addWrite(std::uint32_t bytesWritten, std::uint32_t replyBytes,
                            const MpsseActivity& activity, std::uint8_t latencyMs) {
    seconds_ += (bytesWritten + replyBytes) / kBytesPerSecond +
                static_cast<double>(activity.masterTicks) / kMasterClockHz;
    if (replyBytes == 0) return;
    seconds_ += kTurnaroundSeconds;
    // Full packets leave as they fill; a last partial one waits for the
    // latency timer unless a 0x87 after the last reply byte flushed it.
    if (!activity.replyFlushed && replyBytes % kPacketPayloadBytes != 0) {
        seconds_ += latencyMs / 1000.0;
    }
}

void UsbTimeModel::addFlashWork(std::uint64_t words, std::uint64_t sectors, std::uint64_t chips) {
    seconds_ +=
        words * kWordProgramSeconds + sectors * kSectorEraseSeconds + chips * kChipEraseSeconds;
}
