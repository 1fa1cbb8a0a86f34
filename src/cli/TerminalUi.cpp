/*
 * Carries questions, messages, report lines and a progress bar to the terminal. The bar occupies
 * the current line of err without a newline, so other output erases it first, and barShown_
 * records whether it is there. Texts are remembered in their unconverted form for shown(), while
 * Shown() prepares what is printed.
 */
#include "cli/TerminalUi.h"

#include <algorithm>
#include <cctype>

#include "cli/Interrupt.h"
#include "cli/TerminalText.h"
#include "model/Cp1252.h"

namespace {

constexpr int kBarWidth = 30;

std::string Shown(const std::string& text) {
    return TerminalText(Cp1252ToUtf8(text));
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

TerminalUi::TerminalUi(std::ostream& out, std::ostream& err, Terminal terminal)
    : out_(out), err_(err), terminal_(terminal) {}

// Leaves the cursor on an empty line when work ends with the bar still drawn.
TerminalUi::~TerminalUi() {
    clearProgress();
}

bool TerminalUi::stopRequested() const {
    return InterruptRequested();
}

bool TerminalUi::ask(const Question& question) {
    // Returns before anything is printed or remembered, so shown() does not know questions
    // answered this way.
    if (terminal_.yes) return true;
    clearProgress();
    std::string text = Shown(question.text);
    if (!question.detail.empty()) text += " (" + Shown(question.detail) + ")";
    if (!terminal_.in) {
        message(text + " - refused: no terminal to ask; --yes answers Yes");
        // The bare question is stored, without the detail or the refusal note.
        shown_.add(question.text);
        return false;
    }
    const bool yesFirst = question.defaultAnswer == Default::Yes;
    err_ << subject_ << ": " << text << (yesFirst ? " [Y/n] " : " [y/N] ") << std::flush;
    std::string answer;
    // End of input counts as No even where Yes is the default; the newline ends the open prompt
    // line.
    if (!std::getline(*terminal_.in, answer)) {
        err_ << '\n';
        return false;
    }
    answer = Lower(answer);
    if (answer.empty()) return yesFirst;
    // Only an empty answer takes the default. Any other text is No, also after [Y/n].
    return answer == "y" || answer == "yes";
}

void TerminalUi::notify(Severity severity, const std::string& text, const std::string& detail) {
    shown_.add(text);
    std::string line = (severity == Severity::Error ? "error: " : "") + Shown(text);
    if (!detail.empty()) line += " (" + Shown(detail) + ')';
    message(line);
}

void TerminalUi::message(const std::string& utf8Text) {
    clearProgress();
    err_ << "tarvel: " << subject_ << ": " << utf8Text << '\n';
}

bool TerminalUi::shown(const std::string& text) const {
    return shown_.has(text);
}

void TerminalUi::progress(int position, int maximum) {
    if (!terminal_.progressBar) return;
    // A zero position ends the bar, and the next positive one restarts the elapsed time.
    if (position <= 0 || maximum <= 0) {
        clearProgress();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!barShown_) started_ = now;
    // Position 45 of 128 gives 35 percent and 10 of the 30 cells. The cap at 100 keeps the padding
    // count below from going negative.
    const int percent = std::min(100, position * 100 / maximum);
    const int filled = percent * kBarWidth / 100;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - started_).count();
    const std::string elapsed = std::to_string(seconds / 60) + ":" +
                                (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
    // The carriage return redraws in place, and the percentage is padded to three characters so
    // the columns stay still.
    err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] "
         << (percent < 10    ? "  "
             : percent < 100 ? " "
                             : "")
         << percent << "%  " << elapsed << std::flush;
    barShown_ = true;
}

void TerminalUi::clearProgress() {
    if (!barShown_) return;
    // Carriage return and erase to the end of the line.
    err_ << "\r\x1b[K" << std::flush;
    barShown_ = false;
}

void TerminalUi::reportLine(const std::string& line) {
    if (terminal_.quiet) return;
    // Needed although the line goes to out, because both streams may share one terminal.
    clearProgress();
    out_ << Shown(line) << '\n';
}
