// StepField for the 386, where 800 records' arithmetic does not fit one refresh at 3000 cycles.
//
// RestartScene makes each follower a copy of its leader that starts FollowerDelay frames later,
// and the field does not change within a scene, so a follower retraces its leader's path pixel
// for pixel. The leaders are stepped in full; the pixel each lands on is kept for FollowerDelay
// frames, and the follower adds its colour step there. The Screen comes out exactly as from
// the full step; only the followers' own records stay as RestartScene left them.

#include "field/record_step.hpp"
#include "platform/dos/pc_io.hpp"

namespace vuv {
namespace {

constexpr std::uint16_t TrailFrames = FollowerDelay;
constexpr std::uint16_t SlotBytes = ChargePairs * sizeof(ScreenOffset);

// The leaders' pixels of the last TrailFrames frames, one slot of ChargePairs offsets a frame.
alignas(16) __attribute__((section(".far.trail"))) ScreenOffset g_trail[TrailFrames * ChargePairs];
std::uint16_t g_slot = 0;

}  // namespace

void StepField(ChargeField& field, Screen& screen) {
    const FieldPoint centre = field.FieldCentre;
    const std::uint16_t segment = dos::FarSegmentOf(g_trail);
    g_slot = static_cast<std::uint16_t>((g_slot + 1) % TrailFrames);
    std::uint16_t slotOffset = static_cast<std::uint16_t>(g_slot * SlotBytes);
    for (int pair = 0; pair < ChargePairs; ++pair) {
        ChargeRecord& leader = field.Records[static_cast<std::size_t>(2 * pair)];
        ChargeRecord& follower = field.Records[static_cast<std::size_t>(2 * pair + 1)];
        ScreenOffset leaderPixel = NoPixel;
        if (leader.StartDelay != 0) {
            --leader.StartDelay;
        } else {
            MoveRecord(leader, centre);
            leaderPixel = PixelOffset(leader);
            if (leaderPixel != NoPixel) AddColourStep(screen, leaderPixel, leader.ColourStep);
        }
        // The slot still holds the leader's pixel of TrailFrames frames ago.
        if (follower.StartDelay != 0) {
            --follower.StartDelay;
        } else {
            const ScreenOffset followerPixel = dos::ReadFarWord(segment, slotOffset);
            if (followerPixel != NoPixel) AddColourStep(screen, followerPixel, follower.ColourStep);
        }
        dos::WriteFarWord(segment, slotOffset, leaderPixel);
        slotOffset = static_cast<std::uint16_t>(slotOffset + sizeof(ScreenOffset));
    }
}

}  // namespace vuv
