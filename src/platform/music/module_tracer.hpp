#pragma once
// A module played tick by tick by the own HSC player or by AdPlug's, every chip event written
// as one line of text: "<tick> <register> <value>" in decimal and two-digit hex, "<tick> reset".

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "music/hsc_player.hpp"

namespace vuv {

enum class TracePlayer : std::uint8_t { Own, AdPlug };

class OplTrace {
public:
    void Write(int reg, int value);
    void Reset();
    // Events from here on belong to this tick.
    void SetTick(std::uint32_t tick) { tick_ = tick; }
    // The lines so far; the caller may take them and clear.
    std::string& Text() { return text_; }

private:
    std::uint32_t tick_ = 0;
    std::string text_;
};

class ModuleTracer {
public:
    explicit ModuleTracer(TracePlayer player);
    ModuleTracer(const ModuleTracer&) = delete;
    ModuleTracer& operator=(const ModuleTracer&) = delete;
    ~ModuleTracer();

    // Loads and rewinds (tick 0). Empty when the player accepts the module, else the reason.
    std::string Load(std::span<const std::uint8_t> module);
    // Plays the next tick. False, with nothing played, where AdPlug would read outside its
    // pattern table on this tick (it crashes or plays garbage there); the own player always plays.
    bool Tick();

    OplTrace& Trace() { return trace_; }
    // The own player's state; with AdPlug it only gave its verdict on the module.
    const HscPlayer& Own() const { return own_; }

private:
    class Recorder;
    class WatchedHscPlayer;
    struct AdPlugSide;

    TracePlayer player_;
    OplTrace trace_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<AdPlugSide> adplug_;
    HscPlayer own_{};
    std::uint32_t tick_ = 0;
};

// The loader's reason in words, for a one-line message.
const char* DescribeCheck(ModuleCheck check);

}  // namespace vuv
