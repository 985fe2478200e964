#pragma once
// Small helpers for driving the charge field one record at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "field/charge_field.hpp"
#include "services/platform.hpp"

namespace vuv::test {

// Returns the given bytes in turn, again from the first when they run out, and notes the
// source of every read.
class ScriptedNoise final : public NoiseService {
public:
    explicit ScriptedNoise(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint8_t ReadNoiseByte(NoiseSource source) override {
        sources.push_back(source);
        return bytes_[(sources.size() - 1) % bytes_.size()];
    }
    std::vector<NoiseSource> sources;

private:
    std::vector<std::uint8_t> bytes_;
};

inline constexpr std::uint16_t WaitsForever = 0xFFFF;

// A field whose centre lies at the given point and in which only record 0 moves.
inline std::unique_ptr<ChargeField> FieldWithOneCharge(FieldPoint centre, FieldPoint position,
                                                       std::uint8_t colourStep = LeaderStep) {
    auto field = std::make_unique<ChargeField>();
    field->FieldCentre = centre;
    for (ChargeRecord& r : field->Records) {
        r = ChargeRecord{};
        r.Strength = ChargeStrength;
        r.StartDelay = WaitsForever;
    }
    ChargeRecord& charge = field->Records[0];
    charge.PositionX = position.X;
    charge.PositionY = position.Y;
    charge.ColourStep = colourStep;
    charge.StartDelay = 0;
    return field;
}

}  // namespace vuv::test
