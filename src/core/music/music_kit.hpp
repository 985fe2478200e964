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
    // From now on the platform calls HscPlayback::MusicTick 18.2 times a second.
    virtual void StartTicks() = 0;
    // Returns once no MusicTick runs or will run; the platform's own tick routine is back.
    virtual void StopTicks() = 0;

protected:
    ~MusicHardware() = default;
};

// The own player's playback on a platform's chip: the operations of the platform's MusicKit,
// which hands them on. Not a MusicKit itself: the core builds without run-time type information,
// and a class with virtual functions of its own defined here would have no type information for
// the platforms' checked builds.
class HscPlayback {
public:
    explicit HscPlayback(MusicHardware& hardware) : hardware_(hardware) {}

    bool MusicProbe();
    // Stops the ticks, then resets the chip; nothing when nothing plays.
    void MusicStop();
    // Stops whatever plays, loads the module from the top and starts the ticks. A module the
    // player refuses leaves the playback silent.
    void MusicStart(MusicModuleView module);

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
