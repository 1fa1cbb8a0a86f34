#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentsSimLink.h"
#include "device/FlashSectorMap.h"
#include "handler/FlashPage.h"
#include "model/TextHelpers.h"

namespace {

using contentstest::SimLink;

struct PageHost : SimLink {
    explicit PageHost(SimConfig config = {}) : SimLink(std::move(config)) {
        link.protocol.SetBlocksize(1024);
        page.ReadFlashType();
        ui.events.clear();
    }

    // The map line with a result from character 50 on.
    static std::string Marked(const char* line, const std::string& result) {
        std::string text = line;
        text.resize(FlashPage::kResultColumn, ' ');
        return text + result;
    }

    FlashPage page{link, ui, busy};
};

TEST(FlashPageType, TheChipsIdChoosesTheSectorMapAndLabel) {
    struct Case {
        FlashBoot boot;
        const char* label;
        const char* lastLine;
    };
    const Case cases[] = {
        {FlashBoot::Top, "Type: 22C4 Top Boot Block", "FE000-FFFFF  SECTOR 34   ROM 254 + SR's"},
        {FlashBoot::Bottom, "Type: 2249 Bottom Boot Block",
         "F8000-FFFFF  SECTOR 34   ROM 248-254 + SR's"},
    };
    for (const Case& c : cases) {
        SimConfig config;
        config.flash = c.boot;
        PageHost s(config);
        EXPECT_EQ(s.page.TypeLabel, c.label);
        ASSERT_EQ(s.page.Lines.size(), kSectorCount);
        EXPECT_EQ(s.page.Lines.back(), c.lastLine);
    }

    // A chip that does not answer leaves the earlier lines but the first.
    SimConfig absent;
    absent.flash = FlashBoot::Absent;
    PageHost s(absent);
    s.page.Lines = {"00000-07FFF  SECTOR 00   ROM  00- 07", "08000-0FFFF  SECTOR 01   ROM  08- 15"};
    s.page.ReadFlashType();
    EXPECT_EQ(s.page.TypeLabel, "Type: 0000 Error in Device Type");
    EXPECT_EQ(s.page.Lines,
              (std::vector<std::string>{"Error", "08000-0FFFF  SECTOR 01   ROM  08- 15"}));
}

TEST(FlashPageType, ReadTypeWarnsWhenTheHandleNoLongerAnswers) {
    PageHost s;
    s.page.Lines.clear();
    s.sim.faults().failCall["GetQueueStatus"] = FT_IO_ERROR;
    s.page.BtnReadTypeClick();
    EXPECT_EQ(s.ui.warnings(), std::vector<std::string>{"Tarv NOT CONNECTED"});
    EXPECT_TRUE(s.ui.statuses().empty());
    EXPECT_TRUE(s.page.Lines.empty());

    s.sim.faults().failCall.clear();
    s.page.SramLabel.clear();
    s.link.transport.SetUsbOpen(true);
    s.page.BtnReadTypeClick();
    EXPECT_EQ(s.page.Lines.size(), kSectorCount);
    EXPECT_FALSE(s.page.SramLabel.empty());
}

TEST(FlashPageType, ActivatingThePageRereadsTypeAndSizeOnlyWhenConnected) {
    PageHost s;
    s.page.Lines.clear();
    s.link.connection.Connected = false;
    s.page.PageActivated();
    EXPECT_TRUE(s.page.Lines.empty());

    s.link.connection.Connected = true;
    s.page.SramLabel.clear();
    s.page.PageActivated();
    EXPECT_EQ(s.page.Lines.size(), kSectorCount);
    EXPECT_FALSE(s.page.SramLabel.empty());
}

// Reading the whole chip is slow on the simulated device, so only the first
// run reads every word; the second finds a word at each sector's start.
TEST(FlashPageCheck, CheckAllMarksEveryLineAndReplacesEarlierResults) {
    PageHost s;
    const auto map = FlashSectorLines(s.link.connection.FlashType);
    s.page.BtnCheckEmptyAllClick();
    ASSERT_EQ(s.page.Lines.size(), kSectorCount);
    for (std::size_t i = 0; i < kSectorCount; ++i) {
        EXPECT_EQ(s.page.Lines[i], PageHost::Marked(map[i], "ERASED")) << i;
    }
    EXPECT_EQ(s.page.ItemIndex, static_cast<int>(kSectorCount) - 1);

    for (const char* line : map) {
        std::string text = line;
        s.sim.setFlash(static_cast<std::uint32_t>(ParseHexToken(text)), 0x0000);
    }
    s.page.BtnCheckEmptyAllClick();
    for (std::size_t i = 0; i < kSectorCount; ++i) {
        const std::string first(map[i], 5);
        EXPECT_EQ(s.page.Lines[i], PageHost::Marked(map[i], "NOT ERASED @ $" + first)) << i;
    }
    EXPECT_EQ(s.ui.statuses(), (std::vector<std::string>{"CHECKING SECTOR", "CHECKING SECTOR"}));
}

TEST(FlashPageCheck, AProgrammedWordAtASectorsLastAddressIsFound) {
    PageHost s;
    s.sim.setFlash(0xFDFFF, 0x0123);  // last word of sector 33

    s.page.ItemIndex = 33;
    s.page.BtnCheckEmptySectorClick();
    s.page.ItemIndex = 32;
    s.page.BtnCheckEmptySectorClick();
    EXPECT_EQ(s.ui.statuses(), (std::vector<std::string>{"CHECKING SECTOR", "NOT ERASED @ $FDFFF",
                                                         "CHECKING SECTOR", "SECTOR ERASED"}));

    // A line carrying a result still names its sector.
    s.page.Lines[33] = PageHost::Marked(s.page.Lines[33].c_str(), "ERASED");
    s.page.ItemIndex = 33;
    s.page.BtnCheckEmptySectorClick();
    EXPECT_EQ(s.ui.statuses().back(), "NOT ERASED @ $FDFFF");
}

TEST(FlashPageCheck, ReadsStopAtTheSectorsEnd) {
    // A block size that does not divide the sector: the last chunk is cut at
    // the sector's end, so a word of the next sector is never reported.
    PageHost s;
    s.link.protocol.SetBlocksize(1000);
    s.sim.setFlash(0xFE000, 0x0000);  // first word of sector 34
    s.page.ItemIndex = 33;
    s.page.BtnCheckEmptySectorClick();
    EXPECT_EQ(s.ui.statuses().back(), "SECTOR ERASED");
}

TEST(FlashPageCheck, WithoutAUsableLineNothingIsChecked) {
    PageHost s;
    s.page.ItemIndex = -1;
    s.page.BtnCheckEmptySectorClick();
    s.page.Lines = {"Error"};
    s.page.ItemIndex = 0;
    s.page.BtnCheckEmptySectorClick();
    s.page.BtnCheckEmptyAllClick();
    EXPECT_EQ(s.ui.statuses(), std::vector<std::string>{"CHECKING SECTOR"});  // Check All's
    EXPECT_EQ(s.page.Lines, std::vector<std::string>{"Error"});
}

}  // namespace
