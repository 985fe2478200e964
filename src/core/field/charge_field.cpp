#include "field/charge_field.hpp"

#include "services/platform.hpp"

namespace vuv {
namespace {

// The nine reads of a scene, in the order their bytes enter the running sum.
// clang-format off
constexpr std::array<NoiseSource, SceneNoiseReads> SceneNoiseOrder = {
    NoiseSource::Counter0, NoiseSource::Counter1,    NoiseSource::Counter2,
    NoiseSource::ControlPort, NoiseSource::Counter0, NoiseSource::Counter2,
    NoiseSource::Counter0, NoiseSource::Counter0,    NoiseSource::Counter2};
// clang-format on

}  // namespace

void RestartScene(ChargeField& field, Screen& screen, NoiseService& noise) {
    screen.Fill(0);

    std::array<std::uint8_t, SceneNoiseReads> runningSum{};  // S1..S9, modulo 256
    std::uint8_t seventh = 0;
    std::uint8_t sum = 0;
    for (std::size_t k = 0; k < SceneNoiseOrder.size(); ++k) {
        const std::uint8_t b = noise.ReadNoiseByte(SceneNoiseOrder[k]);
        if (k == 6) seventh = b;
        sum = static_cast<std::uint8_t>(sum + b);
        runningSum[k] = sum;
    }

    const auto centreX = static_cast<std::uint8_t>(runningSum[4] + CentreBiasX);
    const auto centreY = static_cast<std::uint8_t>((seventh & CentreMaskY) + CentreBiasY);
    field.FieldCentre = {FromPixels(centreX, CentreFractionX), FromPixels(centreY, CentreFractionY)};
    field.DriftVelocity = {static_cast<Fix16>((runningSum[6] & DriftMask) << 8),
                           static_cast<Fix16>((runningSum[8] & DriftMask) << 8)};

    for (int i = 0; i < ChargePairs; ++i) {
        ChargeRecord leader{};
        leader.PositionX = WrapAdd(FirstPosition.X, static_cast<Fix16>(i * PairSpacingX));
        leader.PositionY = FirstPosition.Y;
        leader.VelocityX = field.DriftVelocity.X;
        leader.VelocityY = field.DriftVelocity.Y;
        leader.Strength = ChargeStrength;
        leader.ColourStep = LeaderStep;
        leader.StartDelay = 0;
        ChargeRecord follower = leader;
        follower.ColourStep = FollowerStep;
        follower.StartDelay = FollowerDelay;
        const auto pair = static_cast<std::size_t>(i);
        field.Records[2 * pair] = leader;
        field.Records[2 * pair + 1] = follower;
    }
}

}  // namespace vuv
