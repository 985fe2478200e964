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

// Member by member in place: a record built aside and copied in costs the 16-bit build a
// copying loop, and the scene's restart shares its refresh with a whole frame.
void ResetRecord(ChargeRecord& r, Fix16 positionX, FieldPoint drift, std::uint8_t colourStep,
                 std::uint16_t startDelay) {
    r.PositionX = positionX;
    r.PositionY = FirstPosition.Y;
    r.VelocityX = drift.X;
    r.VelocityY = drift.Y;
    r.OffsetX = 0;
    r.OffsetY = 0;
    r.ColourStep = colourStep;
    r.Strength = ChargeStrength;
    r.StartDelay = startDelay;
}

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
        const auto pair = static_cast<std::size_t>(i);
        const Fix16 positionX = WrapAdd(FirstPosition.X, static_cast<Fix16>(i * PairSpacingX));
        ResetRecord(field.Records[2 * pair], positionX, field.DriftVelocity, LeaderStep, 0);
        ResetRecord(field.Records[2 * pair + 1], positionX, field.DriftVelocity, FollowerStep, FollowerDelay);
    }
}

}  // namespace vuv
