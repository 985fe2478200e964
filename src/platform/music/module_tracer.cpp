#include "platform/music/module_tracer.hpp"

#include <adplug/hsc.h>
#include <adplug/opl.h>

#include <cstdio>
#include <new>

#include "music/opl_chip.hpp"
#include "platform/music/memory_file_provider.hpp"

namespace vuv {
namespace {

// AdPlug's loader looks at the name's extension only; the bytes come from memory.
constexpr const char* ModuleName = "module.hsc";

class SilentChip final : public OplChip {
public:
    void WriteRegister(std::uint8_t, std::uint8_t) override {}
    void ResetChip() override {}
};

}  // namespace

void OplTrace::Write(int reg, int value) {
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%u %02x %02x\n", tick_, reg, value);
    text_.append(line, static_cast<std::size_t>(length));
}

void OplTrace::Reset() {
    char line[24];
    const int length = std::snprintf(line, sizeof line, "%u reset\n", tick_);
    text_.append(line, static_cast<std::size_t>(length));
}

// The chip both players drive: every write and reset becomes a line of the trace.
class ModuleTracer::Recorder final : public Copl, public OplChip {
public:
    explicit Recorder(OplTrace& trace) : trace_(trace) {}
    void write(int reg, int value) override { trace_.Write(reg, value); }
    void init() override { trace_.Reset(); }
    void WriteRegister(std::uint8_t reg, std::uint8_t value) override { trace_.Write(reg, value); }
    void ResetChip() override { trace_.Reset(); }

private:
    OplTrace& trace_;
};

// AdPlug's player, with the row its next update() plays in view. update() takes the pattern
// number from the order entry it stands on, or, after the end mark or a jump, from the entry
// that leads to; it indexes its 50-pattern table with whatever number that is. Its own
// position counts, not the own player's: the two part where AdPlug plays a pattern it never
// loaded (zeros here) and the own player its stored bytes, which may break, jump or change the
// speed.
class ModuleTracer::WatchedHscPlayer final : public ChscPlayer {
public:
    using ChscPlayer::ChscPlayer;

    bool NextRowLeavesPatternTable() const {
        constexpr std::uint8_t LastJump = 0x80 + HscMaxPatterns - 1;  // larger entries end the song
        constexpr std::uint8_t JumpBit = 0x80, JumpTarget = 0x7F;
        if (del != 1) return false;  // no row on this update
        std::uint8_t pattern = song[songpos];
        if (pattern > LastJump) {
            pattern = song[0];
        } else if ((pattern & JumpBit) != 0) {
            pattern = song[pattern & JumpTarget];
        }
        return pattern >= HscMaxPatterns;
    }
};

// Built in zeroed memory: AdPlug's player never sets a channel's frequency and key copies
// before the channel's first note, nor the patterns from 25 on, and zeroed storage makes those
// reads repeatable (the copies then equal the own player's zeroed start).
struct ModuleTracer::AdPlugSide {
    explicit AdPlugSide(Copl& chip)
        : Storage(new (std::align_val_t{alignof(WatchedHscPlayer)}) std::byte[sizeof(WatchedHscPlayer)]()),
          Player(new (Storage) WatchedHscPlayer(&chip)) {}
    AdPlugSide(const AdPlugSide&) = delete;
    AdPlugSide& operator=(const AdPlugSide&) = delete;
    ~AdPlugSide() {
        Player->~WatchedHscPlayer();
        ::operator delete[](Storage, std::align_val_t{alignof(WatchedHscPlayer)});
    }

    std::byte* Storage;
    WatchedHscPlayer* Player;
};

ModuleTracer::ModuleTracer(TracePlayer player) : player_(player), recorder_(std::make_unique<Recorder>(trace_)) {
    if (player_ == TracePlayer::AdPlug) adplug_ = std::make_unique<AdPlugSide>(*recorder_);
}

ModuleTracer::~ModuleTracer() = default;

std::string ModuleTracer::Load(std::span<const std::uint8_t> module) {
    tick_ = 0;
    trace_.SetTick(0);
    if (player_ == TracePlayer::Own) {
        const ModuleCheck check = LoadModule(own_, module, *recorder_);
        return check == ModuleCheck::Accepted ? std::string() : DescribeCheck(check);
    }
    SilentChip silent;
    const ModuleCheck check = LoadModule(own_, module, silent);
    const bool loaded = adplug_->Player->load(ModuleName, MemoryFileProvider(module));
    if (loaded) return check == ModuleCheck::Accepted ? std::string() : "the own player refuses what AdPlug's accepts";
    return check == ModuleCheck::Accepted ? std::string("AdPlug's HSC player refuses it") : DescribeCheck(check);
}

bool ModuleTracer::Tick() {
    trace_.SetTick(++tick_);
    if (player_ == TracePlayer::Own) {
        PlayTick(own_, *recorder_);
        return true;
    }
    if (adplug_->Player->NextRowLeavesPatternTable()) return false;
    adplug_->Player->update();
    return true;
}

const char* DescribeCheck(ModuleCheck check) {
    switch (check) {
    case ModuleCheck::TooShort:
        return "shorter than an HSC module's 2739 bytes (instruments, order list and one pattern)";
    case ModuleCheck::TooLong:
        return "longer than an HSC module's 59188 bytes (50 patterns and one spare byte)";
    case ModuleCheck::Accepted:
        break;
    }
    return "accepted";
}

}  // namespace vuv
