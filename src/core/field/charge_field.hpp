#pragma once
// 400 pairs of charges in the radial field of one fixed point charge, drawn as
// self-erasing trails of additive colour.

#include <array>
#include <cstddef>
#include <cstdint>

#include "display/screen.hpp"
#include "field/fix16.hpp"

namespace vuv {

class NoiseService;

struct ChargeRecord {
    Fix16 PositionX;
    Fix16 PositionY;
    Fix16 VelocityX;  // subtracted from PositionX each frame: positive moves left
    Fix16 VelocityY;  // subtracted from PositionY each frame: positive moves up
    Fix16 OffsetX;    // working values of one StepField
    Fix16 OffsetY;
    std::uint8_t ColourStep;
    std::uint32_t Strength;
    std::uint16_t StartDelay;  // frames left before the record first moves
};

struct FieldPoint {
    Fix16 X;
    Fix16 Y;
};

inline constexpr int ChargePairs = 400;
inline constexpr int ChargeCount = 2 * ChargePairs;
inline constexpr std::size_t SceneNoiseReads = 9;  // noise bytes each RestartScene reads

struct ChargeField {
    FieldPoint FieldCentre;
    FieldPoint DriftVelocity;                       // the starting velocity of every record in this scene
    std::array<ChargeRecord, ChargeCount> Records;  // leader of pair i at 2i, follower at 2i+1
};

inline constexpr Fix16 ClampLimit = 0x000FFFFF;  // just under 16 pixels
inline constexpr std::uint32_t ChargeStrength = 0x30000000;
inline constexpr int DistanceShift = 20;
inline constexpr int FactorShift = 2;
inline constexpr int KickShift = 16;
inline constexpr FieldPoint FirstPosition = {0x30000, 0x630000};  // pair 0 at (3.0, 99.0)
inline constexpr Fix16 PairSpacingX = 0x9000;                     // 0.5625 pixel
inline constexpr std::uint8_t LeaderStep = 8;
inline constexpr std::uint8_t FollowerStep = 120;   // -8 modulo 128: the follower erases
inline constexpr std::uint16_t FollowerDelay = 32;  // the trail's length in frames
inline constexpr std::uint32_t CentreFractionX = 0x2EA0;
inline constexpr std::uint32_t CentreFractionY = 0xB100;
inline constexpr std::uint8_t CentreBiasX = 0x20;
inline constexpr std::uint8_t CentreBiasY = 0x44;
inline constexpr std::uint8_t CentreMaskY = 0x63;
inline constexpr std::uint8_t DriftMask = 0x30;
inline constexpr std::uint8_t FieldColourMask = 0x7F;

// Limits v to -ClampLimit..+ClampLimit; the size of a negative value is taken unsigned,
// so the most negative value is limited too. Comparing against both bounds gives that result
// and compiles to conditional moves.
constexpr Fix16 ClampAxis(Fix16 v) {
    const Fix16 atMost = v > ClampLimit ? ClampLimit : v;
    return atMost < -ClampLimit ? -ClampLimit : atMost;
}

// Clears the Screen, draws a new centre and drift from nine noise bytes, resets all records.
void RestartScene(ChargeField& field, Screen& screen, NoiseService& noise);

// Advances every record one frame and adds its colour step to the pixel under it
// (field/step_field.cpp; the DOS build has one of its own for the 386).
void StepField(ChargeField& field, Screen& screen);

}  // namespace vuv
