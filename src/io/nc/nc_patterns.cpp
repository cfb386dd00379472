/*
 * Carries out step and repeat by reading the pattern's lines again under another offset and
 * mirror, not by copying geometry. BeginPattern notes the start in frames_[0], EndPattern finds or
 * adds the level that ends at the present position, and RepeatPattern sets up the copies of that
 * level and seeks back. Each later pass through the same end starts the next copy or, after the
 * last one, resumes behind the repeat block. EndStepAndRepeat restores the offset and mirror from
 * before the pattern.
 */
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/format.hpp"
#include "io/nc/nc_reader.hpp"

#include <cstdlib>

namespace kv {

namespace {

// Counts frames_[0] too, which holds the pattern's start, so 19 levels can nest.
constexpr std::size_t kMostFrames = 20;
constexpr int kCodeLength = 3;

// False only for a line beginning with an M code other than these four. RepeatPattern then makes
// the full count of copies, otherwise one fewer.
bool EndsRepeatCount(std::string_view line) {
    if (line.size() < kCodeLength || line[0] != 'M') {
        return true;
    }
    const std::string_view code = line.substr(0, kCodeLength);
    return code == "M01" || code == "M08" || code == "M24" || code == "M27";
}

} // namespace

// Nested levels multiply: 9 inner copies under 9 outer ones come to 10 * 9 + 9 = 99 calls.
void NCImport::CountCopy() {
    if (++copies_ > kMostPatternCopies) {
        throw QXT_EXCEPTION(
            FormatString("Step and repeat makes more than %d copies", kMostPatternCopies));
    }
}

void NCImport::BeginPattern() {
    frames_.clear();
    patternLevel_ = 0;
    SR_FRAME frame;
    frame.offset = srOffset_;
    frame.mirror = mirror_;
    frame.start = Position();
    frame.startLine = nextLineNumber_;
    frames_.push_back(frame);
}

void NCImport::EndPattern() {
    if (frames_.empty()) {
        return;
    }
    const long here = Position();
    // A level is known by the file position of its end, so replayed lines find their own frame
    // again instead of adding one.
    for (std::size_t n = 1; n < frames_.size(); ++n) {
        SR_FRAME& frame = frames_[n];
        if (frame.end != here) {
            continue;
        }
        patternLevel_ = n;
        if (!frame.replaying) {
            // An outer copy has come past this inner level again, so its repeats build up from
            // zero on top of the outer offset.
            frame.offset = {0, 0};
            frame.mirror = 0;
            return;
        }
        if (--frame.count > 0) {
            frame.offset = frame.offset + frame.step;
            srOffset_ = frame.baseOffset + frame.offset;
            mirror_ = static_cast<std::uint8_t>(frame.baseMirror ^ frame.mirror);
            CountCopy();
            SeekTo(frames_[0].start, frames_[0].startLine);
            return;
        }
        frame.replaying = false;
        srOffset_ = frame.baseOffset;
        mirror_ = frame.baseMirror;
        // Goes on behind the repeat block, where a further repeat may extend the same level.
        SeekTo(frame.repeatAt, frame.repeatLine);
        return;
    }
    if (frames_.size() >= kMostFrames) {
        throw QXT_EXCEPTION(std::string("Step and Repeat nesting is too deep"));
    }
    SR_FRAME level;
    level.end = here;
    level.endLine = nextLineNumber_;
    patternLevel_ = frames_.size();
    frames_.push_back(level);
}

void NCImport::RepeatPattern(int count) {
    if (patternLevel_ == 0 || patternLevel_ >= frames_.size()) {
        SyntaxError("Syntax error");
        return;
    }
    std::optional<double> x;
    std::optional<double> y;
    ReadXY(x, y);
    std::uint8_t toggle = 0;
    bool mirrorCode = false;
    for (SkipBlanks(); Peek() != 0; SkipBlanks()) {
        if (Peek() == '(' || Peek() == ')') {
            ++at_;
            continue;
        }
        const std::string_view code = std::string_view(line_).substr(at_, kCodeLength);
        if (code == "M21" || code == "M80") {
            // Toggles, so the same mirror given twice cancels out.
            toggle ^= kNcMirrorX;
        } else if (code == "M22" || code == "M90") {
            toggle ^= kNcMirrorY;
        } else if (code == "M23" || code == "M70") {
            toggle ^= kNcMirrorSwap;
        } else {
            SyntaxError("Syntax error");
            return;
        }
        mirrorCode = true;
        at_ += code.size();
    }
    if (!x && !y && !mirrorCode) {
        return;
    }
    int copies = 1;
    if (count > 0) {
        const long position = Position();
        const int line = nextLineNumber_;
        const std::string saved = line_;
        const int savedNumber = lineNumber_;
        copies = count;
        // The count includes the original when no further repeat follows: a count of 4 before M08
        // makes 3 copies, at 1, 2 and 3 steps.
        if (!NextLine() || EndsRepeatCount(line_)) {
            --copies;
        }
        SeekTo(position, line);
        line_ = saved;
        lineNumber_ = savedNumber;
    }
    // The repeat belongs to the level whose end was passed last: an outer
    // level's copies read the inner levels' ends and repeats again.
    SR_FRAME& frame = frames_[patternLevel_];
    frame.step = Mirrored({RoundToInt(x.value_or(0)), RoundToInt(y.value_or(0))});
    // Adds to what earlier repeats of this level reached, so a second repeat block starts from the
    // last copy.
    frame.offset = frame.offset + frame.step;
    frame.mirror ^= toggle;
    frame.baseOffset = srOffset_;
    frame.baseMirror = mirror_;
    frame.repeatAt = Position();
    frame.repeatLine = nextLineNumber_;
    frame.count = copies;
    frame.replaying = copies > 0;
    if (!frame.replaying) {
        return;
    }
    srOffset_ = frame.baseOffset + frame.offset;
    mirror_ = static_cast<std::uint8_t>(frame.baseMirror ^ frame.mirror);
    CountCopy();
    SeekTo(frames_[0].start, frames_[0].startLine);
}

void NCImport::EndStepAndRepeat() {
    if (!frames_.empty()) {
        srOffset_ = frames_[0].offset;
        mirror_ = frames_[0].mirror;
    }
    frames_.clear();
    patternLevel_ = 0;
    frames_.push_back(SR_FRAME{
        .offset = srOffset_, .mirror = mirror_, .start = Position(), .startLine = nextLineNumber_});
}

} // namespace kv
