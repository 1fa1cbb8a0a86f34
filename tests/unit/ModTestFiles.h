#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mod/ModEditor.h"
#include "mod/ModFile.h"
#include "mod/ModFileAccess.h"
#include "mod/ModImagePacking.h"
#include "mod/ModPage.h"
#include "mod/PosixModFile.h"
#include "model/RomImage.h"

// Building blocks for MOD file tests.

// A ROM image with an MCODE FAT whose first function is named `name`
// (A..Z only), XROM `xrom`, one function, revision "AB-CD".
inline RomImage NamedRom(const std::string& name, std::uint16_t xrom) {
    RomImage rom{};
    rom[0x000] = xrom;
    rom[0x001] = 1;
    const std::uint16_t entry = 0x040;
    rom[0x002] = entry >> 8;
    rom[0x003] = entry & 0xFF;
    for (std::size_t k = 0; k < name.size(); ++k) {
        std::uint16_t c = static_cast<std::uint16_t>(name[k] - 'A' + 1);
        if (k + 1 == name.size()) c |= 0x080;
        rom[entry - 1 - k] = c;
    }
    rom[0xFFE] = 1;  // A
    rom[0xFFD] = 2;  // B
    rom[0xFFC] = 3;  // C
    rom[0xFFB] = 4;  // D
    return rom;
}

// A record named `name` holding `rom`.
inline ModPage PageOf(const std::string& name, const RomImage& rom) {
    ModPage page = NewModPage();
    page.Name = name;
    page.IdRev = "AB-CD";
    page.Image = PackImage(rom);
    return page;
}

// A record whose name is `name` and whose image names it, XROM `xrom`.
inline ModPage NamedPage(const std::string& name, std::uint16_t xrom) {
    return PageOf(name, NamedRom(name, xrom));
}

// The bytes of a MOD file with `pages` as records and NumPages their count.
inline std::string ModBytes(ModFile header, const std::vector<ModPage>& pages) {
    std::string bytes = EncodeModHeader(header);
    for (const ModPage& page : pages) bytes += EncodeModPage(page);
    return bytes;
}

inline std::string ModBytes(const std::vector<ModPage>& pages) {
    ModFile header = NewModHeader();
    header.Title = "Test module";
    header.NumPages = static_cast<std::uint8_t>(pages.size());
    return ModBytes(header, pages);
}

// Pages named P1..Pn with XROM 1..n.
inline std::vector<ModPage> NumberedPages(int n) {
    std::vector<ModPage> pages;
    for (int i = 1; i <= n; ++i) {
        pages.push_back(NamedPage(std::string(1, 'P') + static_cast<char>('A' + i - 1),
                                  static_cast<std::uint16_t>(i)));
    }
    return pages;
}

// The names of the records of a MOD file's bytes, in file order.
inline std::vector<std::string> RecordNames(const std::string& bytes) {
    std::vector<std::string> names;
    for (std::size_t at = ModHeaderBytes; at + ModPageBytes <= bytes.size(); at += ModPageBytes) {
        names.push_back(DecodeModPage(std::string_view(bytes).substr(at)).Name);
    }
    return names;
}

// Where a FailingModFile fails: the nth call (from 1) of one kind of call.
struct ModFailure {
    enum Step { None, Size, Read, Write, Flush, Truncate, Replace, Reopen };
    Step step = None;
    int nth = 1;
    int calls = 0;  // calls of that kind so far
    bool fired = false;

    bool hit(Step s) {
        if (s != step || fired) return false;
        if (++calls < nth) return false;
        fired = true;
        return true;
    }
};

// A real MOD file whose calls fail as the plan says. Replace fails before
// anything happens; Reopen lets the content be replaced and then loses the file.
class FailingModFile : public ModFileAccess {
  public:
    FailingModFile(std::unique_ptr<ModFileAccess> inner, std::shared_ptr<ModFailure> plan)
        : inner_(std::move(inner)), plan_(std::move(plan)) {}

    std::string read(std::uint64_t offset, std::size_t count, std::string& bytes) override {
        if (plan_->hit(ModFailure::Read)) return "injected read failure";
        return inner_->read(offset, count, bytes);
    }
    std::string write(std::uint64_t offset, std::string_view bytes) override {
        if (plan_->hit(ModFailure::Write)) {
            // A write that got half way.
            inner_->write(offset, bytes.substr(0, bytes.size() / 2));
            return "injected write failure";
        }
        return inner_->write(offset, bytes);
    }
    std::string size(std::uint64_t& bytes) override {
        if (plan_->hit(ModFailure::Size)) return "injected size failure";
        return inner_->size(bytes);
    }
    std::string truncate(std::uint64_t bytes) override {
        if (plan_->hit(ModFailure::Truncate)) return "injected truncate failure";
        return inner_->truncate(bytes);
    }
    std::string flush() override {
        if (plan_->hit(ModFailure::Flush)) return "injected flush failure";
        return inner_->flush();
    }
    std::string replaceContent(const std::string& content) override {
        if (plan_->hit(ModFailure::Replace)) return "injected replace failure";
        std::string error = inner_->replaceContent(content);
        if (error.empty() && plan_->hit(ModFailure::Reopen)) {
            lost_ = true;
            return "injected reopen failure";
        }
        return error;
    }
    bool isOpen() const override { return !lost_ && inner_->isOpen(); }
    std::string fileName() const override { return inner_->fileName(); }

  private:
    std::unique_ptr<ModFileAccess> inner_;
    std::shared_ptr<ModFailure> plan_;
    bool lost_ = false;
};

// Makes the editor open its files through FailingModFile with `plan`.
inline void InjectFailures(ModEditor& editor, std::shared_ptr<ModFailure> plan) {
    editor.opener = [plan](const std::string& name, PosixModFile::Mode mode, std::string& error) {
        std::unique_ptr<ModFileAccess> file = PosixModFile::Open(name, mode, error);
        if (!file) return file;
        return std::unique_ptr<ModFileAccess>(new FailingModFile(std::move(file), plan));
    };
}
