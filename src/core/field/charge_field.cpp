#include "field/charge_field.hpp"

#include "services/platform.hpp"

namespace vuv {
namespace {

// The nine reads of a scene, in the order their bytes enter the running sum.
constexpr std::array<NoiseSource, 9> SceneNoiseOrder = {
    NoiseSource::Counter0,    NoiseSource::Counter1, NoiseSource::Counter2,
    NoiseSource::ControlPort, NoiseSource::Counter0, NoiseSource::Counter2,
    NoiseSource::Counter0,    NoiseSource::Counter0, NoiseSource::Counter2};

constexpr std::uint64_t SquareWide(Fix16 v) {
    const auto w = static_cast<std::int64_t>(v);
    return static_cast<std::uint64_t>(w * w);
}

// The low 32 bits of offset x factor, read signed, shifted right arithmetically: near the
// centre the full product leaves 32 bits and the kick wraps, flinging the charge off. The low
// half of a product is the same signed or unsigned, so one 32-bit multiply gives it.
constexpr Fix16 Kick(Fix16 offset, std::uint32_t factor) {
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) * factor);
    return low >> KickShift;
}

void Plot(Screen& screen, const ChargeRecord& r) {
    const std::uint16_t column = WholePixels(r.PositionX);
    const std::uint16_t row = WholePixels(r.PositionY);
    if (column >= ScreenWidth || row >= ScreenHeight) return;
    // Read, then write back: on the PC the Screen is display memory, not a C++ object.
    const auto offset = static_cast<ScreenOffset>(row * ScreenWidth + column);
    const std::uint8_t pixel = screen.Read(offset);
    if (pixel >= FirstTextColour) return;  // text is never touched
    screen.Write(offset, static_cast<std::uint8_t>((pixel + r.ColourStep) & FieldColourMask));
}

}  // namespace

// Comparing against both bounds gives the same result as comparing the unsigned size of v,
// the most negative value included, and compiles to conditional moves.
Fix16 ClampAxis(Fix16 v) {
    const Fix16 atMost = v > ClampLimit ? ClampLimit : v;
    return atMost < -ClampLimit ? -ClampLimit : atMost;
}

void RestartScene(ChargeField& field, Screen& screen, NoiseService& noise) {
    screen.Fill(0);

    std::array<std::uint8_t, 9> runningSum{};  // S1..S9, modulo 256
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
        field.Records[static_cast<std::size_t>(2 * i)] = leader;
        field.Records[static_cast<std::size_t>(2 * i + 1)] = follower;
    }
}

void StepField(ChargeField& field, Screen& screen) {
    const FieldPoint centre = field.FieldCentre;
    for (ChargeRecord& r : field.Records) {
        if (r.StartDelay != 0) {
            --r.StartDelay;
            continue;
        }
        r.OffsetX = ClampAxis(WrapSub(r.PositionX, centre.X));
        r.OffsetY = ClampAxis(WrapSub(r.PositionY, centre.Y));
        // Both squares are below 2^40 after the clamp, so s stays below 2^21.
        const auto s = static_cast<std::uint32_t>((SquareWide(r.OffsetX) + SquareWide(r.OffsetY)) >> DistanceShift);
        if (s != 0) {  // closer than 1/64 pixel: no kick
            const std::uint32_t factor = (r.Strength / s) >> FactorShift;
            r.VelocityX = WrapAdd(r.VelocityX, Kick(r.OffsetX, factor));
            r.VelocityY = WrapAdd(r.VelocityY, Kick(r.OffsetY, factor));
        }
        r.PositionX = WrapSub(r.PositionX, r.VelocityX);
        r.PositionY = WrapSub(r.PositionY, r.VelocityY);
        Plot(screen, r);
    }
}

}  // namespace vuv
