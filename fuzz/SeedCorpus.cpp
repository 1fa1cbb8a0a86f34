// Writes the seed corpus of every fuzz target: small valid files made with
// the project's own writers and data files, each in the layout its target
// reads (option bytes first where the target takes them).
//   fuzz-seeds <corpus folder>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/support/XsvfFixtures.h"
#include "mod/ModFile.h"
#include "mod/ModImagePacking.h"
#include "mod/ModPage.h"
#include "model/FileIo.h"
#include "model/RomFile.h"
#include "model/SrFile.h"
#include "model/TextHelpers.h"
#include "prefs/IniFile.h"
#include "prefs/Settings.h"
#include "prefs/WindowPositions.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the data file's line ends and bytes as they are. A file that can't be opened
// gives an empty string, not an error.
std::string DataFile(const char* name) {
    std::ifstream in(fs::path(TARVEL_SOURCE_DIR) / "data" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Taking ints lets callers write values such as 0x80 without a cast, and appending them one at a
// time keeps zero bytes, which a C string would end at.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes += static_cast<char>(v);
    return bytes;
}

// Writes each word high byte first, the order RomOf and the disasm and rom-analysis targets read.
std::string RomBytes(const RomImage& image) {
    std::string bytes;
    for (const std::uint16_t word : image) {
        bytes += static_cast<char>(word >> 8);
        bytes += static_cast<char>(word & 0xFF);
    }
    return bytes;
}

// The inverse of RomBytes: the bytes 01 C0 become the word 0x01C0. Words beyond the input stay 0,
// an odd last byte is dropped, and bytes past one page are ignored.
RomImage RomOf(const std::string& bytes) {
    RomImage image{};
    for (std::size_t i = 0; i + 1 < bytes.size() && i / 2 < RomWords; i += 2) {
        // Without the unsigned casts a byte from 0x80 up could be sign-extended where char is
        // signed, and the OR would then overwrite the word's high half.
        image[i / 2] = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                                  static_cast<unsigned char>(bytes[i + 1]));
    }
    return image;
}

// A page with a one-entry user-code FAT: LBL "AB", END.
RomImage UserCodeRom() {
    RomImage rom{};
    rom[0x000] = 7;
    rom[0x001] = 1;
    rom[0x002] = 0x200;  // user code, address 0x0040
    rom[0x003] = 0x040;
    // 0x041 and 0x042 are the label's letters in ASCII. The program must start at 0x040, the
    // address that the FAT entry's two words hold.
    const std::uint16_t program[] = {0x1C0, 0x000, 0x0F3, 0x000, 0x041, 0x042, 0x0C0, 0x000, 0x00D};
    for (std::size_t k = 0; k < std::size(program); ++k) rom[0x040 + k] = program[k];
    return rom;
}

// The page as the 512 data records of a HEX file, after a header line.
std::string HexFile(const RomImage& image) {
    std::string text = ":020000040000FA\r\n";
    for (std::size_t line = 0; line < RomWords / 8; ++line) {
        const std::size_t address = 0x2000 + line * 16;
        text += ":10" + Hex4(static_cast<long>(address)) + "00";
        for (std::size_t j = 0; j < 8; ++j) text += Hex4(image[line * 8 + j]);
        text += "00\r\n";
    }
    return text + ":00000001FF\r\n";
}

// WriteSrFile writes to a path, so the text goes through a scratch file, which is removed once it
// has been read back.
std::string SrFileText() {
    SrSet set;
    set.SrValues[0] = 0x123;
    set.SrComments[0] = "first page";
    set.SrComments[63] = "last";
    const fs::path scratch = fs::temp_directory_path() / "tarvel-seed.sr";
    WriteSrFile(scratch, set.SrValues, set.SrComments);
    std::string text;
    ReadWholeFile(scratch, MaxTextFileBytes, text);
    fs::remove(scratch);
    return text;
}

// The header is a copy, so one header can serve several seeds. Its page count is set from the list
// and so agrees with the pages appended; an empty list gives a header alone.
std::string ModBytes(ModFile header, const std::vector<RomImage>& roms) {
    header.NumPages = static_cast<std::uint8_t>(roms.size());
    std::string bytes = EncodeModHeader(header);
    int n = 0;
    for (const RomImage& rom : roms) {
        ModPage page = NewModPage();
        page.Name = "PAGE" + std::to_string(++n);
        page.IdRev = "AB-CD";
        page.Image = PackImage(rom);
        bytes += EncodeModPage(page);
    }
    return bytes;
}

// The count stored in the custom header is separate from NumPages, which ModBytes sets, so pages
// must equal the number of ROMs passed there.
ModFile BackupHeader(int pages) {
    ModFile header = NewModHeader();
    header.Title = "Backup";
    header.Category = BackupCategory;
    header.Hardware = BackupHardware;
    header.CustomHeader[0] = CustomMarker;
    header.CustomHeader[2] = static_cast<std::uint8_t>(pages);
    return header;
}

std::string IniText() {
    IniFile ini((fs::temp_directory_path() / "tarvel-seed-none.ini").string());
    SaveSettings(Settings{}, ini);
    WriteWindowPosition(ini, AppWindow::ROMHandler, {10, 20, 800, 600});
    WriteWindowPosition(ini, AppWindow::JTAG, {30, 40, -1, -1});
    return ini.Text();
}

// A MPSSE program step writing the bytes.
std::string WriteStep(const std::string& bytes) {
    // The step byte holds the length less one: 10 bytes give 0x09. Only 1 to 128 bytes fit, since
    // a longer run would set bit 7 and be read as another kind of step.
    return static_cast<char>(bytes.size() - 1) + bytes;
}

class Corpus {
  public:
    explicit Corpus(fs::path folder) : folder_(std::move(folder)) {}

    // The target's name becomes a subfolder, made on demand. A seed of the same name is
    // overwritten, and the temporary stream closes the file at the end of the statement.
    void Add(const char* target, const char* name, const std::string& bytes) {
        const fs::path dir = folder_ / target;
        fs::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

  private:
    fs::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds CORPUS-FOLDER\n");
        return 2;
    }
    Corpus corpus(argv[1]);
    const std::string demo = DataFile("demo.rom");
    const RomImage demoRom = RomOf(demo);
    const RomImage userRom = UserCodeRom();

    corpus.Add("rom-file", "demo.rom", demo);
    // 16 bytes fill only 8 words, so the target's check that the rest of the image is untouched
    // has work to do.
    corpus.Add("rom-file", "short.rom", demo.substr(0, 16));

    corpus.Add("sr-file", "set.sr", SrFileText());
    corpus.Add("sr-file", "short.sr", "000  -- one\r\n1FF\r\n; not a value\r\nFFFF  -- top\r\n");

    corpus.Add("hex-file", "demo.hex", HexFile(demoRom));
    corpus.Add("hex-file", "user.hex", HexFile(userRom));

    corpus.Add("rom-analysis", "demo.rom", demo);
    corpus.Add("rom-analysis", "user.rom", RomBytes(userRom));

    ModFile plain = NewModHeader();
    plain.Title = "Seed module";
    plain.Author = "Tarvel Manager";
    // Steps, page number, selected rows, then the file.
    corpus.Add("mod-file", "browse.mod",
               Bytes({0x0F, 2, 0x03}) + ModBytes(plain, {demoRom, userRom}));
    // 0x22 is Select plus change 2, Delete, acting on row 0.
    corpus.Add("mod-file", "delete.mod",
               Bytes({0x22, 1, 0x01}) + ModBytes(plain, {demoRom, userRom}));
    corpus.Add("mod-file", "insert.mod", Bytes({0x32, 1, 0x02}) + ModBytes(plain, {demoRom}));
    // 0x48 is Extract plus change 4, AppendRom. The extraction runs first, on the ROM buffer that
    // is then appended.
    corpus.Add("mod-file", "append.mod", Bytes({0x48, 1, 0x01}) + ModBytes(plain, {userRom}));
    // 0x1F runs all four browsing steps and then change 1, Save.
    corpus.Add("mod-file", "backup.mod",
               Bytes({0x1F, 1, 0x01}) + ModBytes(BackupHeader(2), {demoRom, userRom}));
    corpus.Add("mod-file", "empty.mod", Bytes({0x10, 0, 0}) + ModBytes(plain, {}));

    // Option byte (bit 0 simulate, bit 1 trace), then the file.
    corpus.Add("xsvf", "idcheck-play.xsvf", Bytes({0x02}) + xsvffixture::IdCheck());
    corpus.Add("xsvf", "idcheck-simulate.xsvf", Bytes({0x03}) + xsvffixture::IdCheck());
    corpus.Add("xsvf", "wrongid-play.xsvf", Bytes({0x00}) + xsvffixture::WrongId());

    // Split byte, then SYSTEMLABELS.TXT and XROM.TXT.
    const std::string labels = DataFile("SYSTEMLABELS.TXT");
    const std::string xroms = DataFile("XROM.TXT");
    const std::string someLabels = labels.substr(0, 1200);
    // The target splits at size * byte / 255, and both divisions round down, so the cut falls at
    // or slightly before the end of the labels. With 1200 bytes in each text the byte is 127 and
    // the cut is at 1195.
    corpus.Add("label-file", "labels.txt",
               static_cast<char>(255 * someLabels.size() / (someLabels.size() + xroms.size())) +
                   someLabels + xroms);

    // Section, key and value as length-prefixed strings, then the file.
    corpus.Add("ini", "settings.ini", std::string("Settings\\;CommSpeed\\;12\\;") + IniText());
    // The file spells the looked-up section and key in lower case, behind a UTF-8 byte order mark
    // and with blanks around the equals sign.
    corpus.Add(
        "ini", "crlf.ini",
        std::string("Disassembler\\;Comments\\;0\\;") +
            "\xEF\xBB\xBF; comment\r\n[disassembler]\r\ncomments = 1\r\n\r\n[Other]\r\nx=$1F\r\n");

    // Option bytes (flags, mnemonics and base page), then the words.
    corpus.Add("disasm", "demo.rom", Bytes({0x5F, 0x0A}) + demo);
    // The first ROM fills the whole lower page, so the demo's words land in the upper one. 0x7B
    // includes the 8K flag; 0x1C means mnemonic set 1 and base page 12.
    corpus.Add("disasm", "user8k.rom", Bytes({0x7B, 0x1C}) + RomBytes(userRom) + demo);
    // 0x80 clears every option and passes no upper page; the 600 bytes fill 300 words.
    corpus.Add("disasm", "plain.rom", Bytes({0x80, 0x3A}) + demo.substr(0, 600));

    // Board byte, then steps: the link's MPSSE set-up, a read frame of SRAM
    // word 0, reading the reply; a FLASH ID command cycle.
    const std::string setup = Bytes({0x80, 0x08, 0x3B, 0x82, 0x08, 0x08, 0x85, 0x86, 0x00, 0x00});
    // Five pin commands of three bytes each, appended to both the read and the write frame.
    const std::string strobe = Bytes(
        {0x80, 0x08, 0x3B, 0x80, 0x00, 0x3B, 0x80, 0x01, 0x3B, 0x80, 0x00, 0x3B, 0x80, 0x08, 0x3B});
    // The closing 0x87 is the MPSSE's send-immediate command, which hands over the reply without
    // waiting for the latency timer, ready for the Read step that follows.
    const std::string readFrame = Bytes({0x80, 0x08, 0x3B, 0x19, 0x02, 0x00, 0x0C, 0x00, 0x00}) +
                                  strobe + Bytes({0x28, 0x01, 0x00, 0x87});
    const std::string writeFrame =
        Bytes({0x80, 0x08, 0x3B, 0x19, 0x04, 0x00, 0x00, 0x22, 0x20, 0x55, 0x05}) + strobe;
    // Inside WriteStep 0x80 is an MPSSE command; outside it is the step that reads what is
    // waiting.
    corpus.Add("mpsse", "read.bin",
               Bytes({0x00}) + WriteStep(setup) + WriteStep(readFrame) + Bytes({0x80}));
    // Board 0x09 has the bottom-boot FLASH and one-byte reply pieces. After the frame, 0xA5 lets 5
    // ms pass before a read. At the end 0xE0 resets the device, and 0xC1 with mask 0x3B enters
    // MPSSE mode again.
    corpus.Add("mpsse", "flash.bin",
               Bytes({0x09}) + WriteStep(setup) + WriteStep(writeFrame) + Bytes({0xA5, 0x80}) +
                   WriteStep(Bytes({0x81, 0x83, 0x87, 0xAB})) + Bytes({0x80, 0xE0, 0xC1, 0x3B}));
    return 0;
}
