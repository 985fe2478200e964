#pragma once
// The music-player kit: MusicProbe, MusicStart and MusicStop over the own HSC player. A
// platform supplies only the chip and the tick that paces the player.

#include "music/hsc_player.hpp"
#include "music/opl_chip.hpp"
#include "services/platform.hpp"

namespace vuv {

// What a platform gives the kit: its OPL2, a probe for it, and the player's tick.
class MusicHardware : public OplChip {
public:
    // True when a chip answers (or an emulator stands in for one).
    virtual bool DetectChip() = 0;
    // From now on the platform calls HscMusicKit::MusicTick 18.2 times a second.
    virtual void StartTicks() = 0;
    // Returns once no MusicTick runs or will run; the platform's own tick routine is back.
    virtual void StopTicks() = 0;

protected:
    ~MusicHardware() = default;
};

class HscMusicKit final : public MusicKit {
public:
    explicit HscMusicKit(MusicHardware& hardware) : hardware_(hardware) {}

    bool MusicProbe() override;
    // Stops the ticks, then resets the chip; nothing when nothing plays.
    void MusicStop() override;
    // Stops whatever plays, loads the module from the top and starts the ticks. A module the
    // player refuses leaves the kit silent.
    void MusicStart(MusicModuleView module) override;

    // One player tick; the platform's tick routine calls it. Nothing while nothing plays.
    void MusicTick();

    bool Playing() const { return playing_; }
    const HscPlayer& Player() const { return player_; }

private:
    MusicHardware& hardware_;
    HscPlayer player_{};
    bool playing_ = false;
};

}  // namespace vuv
