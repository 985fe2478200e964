// The arithmetic of one field step: the clamp, the kicks, the drawing rule.

#include <gtest/gtest.h>

#include "core/field/field_fixture.hpp"

namespace vuv {
namespace {

using test::FieldWithOneCharge;

constexpr FieldPoint Centre = {0x00202EA0, 0x0044B100};

TEST(ClampAxis, LimitsBothSignsAndTheMostNegativeValue) {
    const struct {
        std::uint32_t in;
        std::uint32_t out;
    } cases[] = {
        {0x00100000, 0x000FFFFF}, {0x7FFFFFFF, 0x000FFFFF}, {0xFFF00000, 0xFFF00001}, {0x80000000, 0xFFF00001},
        {0x000FFFFF, 0x000FFFFF}, {0xFFF00001, 0xFFF00001}, {0x00000000, 0x00000000}, {0x00012345, 0x00012345},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(ClampAxis(static_cast<Fix16>(c.in))), c.out)
            << std::hex << "in 0x" << c.in;
    }
}

// The velocity change of one step for a charge at rest at centre + offset.
FieldPoint KickAt(Fix16 offsetX, Fix16 offsetY) {
    auto field = FieldWithOneCharge(Centre, {WrapAdd(Centre.X, offsetX), WrapAdd(Centre.Y, offsetY)});
    auto screen = std::make_unique<Screen>();
    StepField(*field, *screen);
    return {field->Records[0].VelocityX, field->Records[0].VelocityY};
}

TEST(StepField, KicksOnTheCentresRow) {
    const struct {
        Fix16 offset;
        Fix16 kick;
    } cases[] = {
        // clang-format off
        {0x8000, -0x8000},     {-0x8000, -0x8000},    // inside the wrap discs
        {0x10000, -0x4000},    {-0x10000, 0x4000},    // flung off: exact would be +-0xC000
        {0x18000, 0x7FFF},     {-0x18000, -0x8000},
        {0x20000, 0x6000},     {-0x20000, -0x6000},
        {0x40000, 0x3000},     {0x80000, 0x1800},
        {0x000FFFFF, 0xBFF},   {0x00400000, 0xBFF},   {0x7FFFFFFF, 0xBFF},
        {-0x000FFFFF, -0xC00}, {-0x00400000, -0xC00}, // the floor makes the left kick larger
        // clang-format on
    };
    for (const auto& c : cases) {
        const FieldPoint kick = KickAt(c.offset, 0);
        EXPECT_EQ(kick.X, c.kick) << std::hex << "offset 0x" << c.offset;
        EXPECT_EQ(kick.Y, 0) << std::hex << "offset 0x" << c.offset;
    }
}

TEST(StepField, FarChargesArePulledAlongTheClampedDiagonal) {
    const struct {
        Fix16 x, y, kick;
    } cases[] = {
        {0x000FFFFF, 0x000FFFFF, 0x5FF},
        {0x00200000, 0x00500000, 0x5FF},  // whatever the true direction
        {-0x000FFFFF, -0x000FFFFF, -0x600},
        {-0x00300000, -0x00100000, -0x600},
    };
    for (const auto& c : cases) {
        const FieldPoint kick = KickAt(c.x, c.y);
        EXPECT_EQ(kick.X, c.kick);
        EXPECT_EQ(kick.Y, c.kick);
    }
}

TEST(StepField, ClosestChargesGetNoKickButStillMoveAndDraw) {
    // 1/64 pixel: s is 1 and the factor 0x0C000000, whose product has no low bits.
    EXPECT_EQ(KickAt(0x400, 0).X, 0);
    EXPECT_EQ(KickAt(0, -0x400).Y, 0);

    // Closer still: s is 0 and the velocity is left alone.
    auto field = FieldWithOneCharge(Centre, {WrapAdd(Centre.X, 0x3FF), Centre.Y});
    field->Records[0].VelocityX = 0x10000;
    auto screen = std::make_unique<Screen>();
    StepField(*field, *screen);
    const ChargeRecord& r = field->Records[0];
    EXPECT_EQ(r.VelocityX, 0x10000);
    EXPECT_EQ(r.VelocityY, 0);
    EXPECT_EQ(r.PositionX, WrapSub(WrapAdd(Centre.X, 0x3FF), 0x10000));
    EXPECT_EQ((*screen)[WholePixels(r.PositionY) * ScreenWidth + WholePixels(r.PositionX)], LeaderStep);
}

TEST(StepField, AddsTheColourStepModulo128AndNeverTouchesText) {
    const struct {
        std::uint8_t before, step, after;
    } cases[] = {
        {127, 8, 7}, {10, 120, 2}, {0, 120, 120}, {0, 8, 8}, {128, 8, 128}, {150, 120, 150}, {255, 8, 255},
    };
    const FieldPoint pixel = {FromPixels(100, 0x8000), FromPixels(50, 0)};  // far from the centre
    for (const auto& c : cases) {
        auto field = FieldWithOneCharge(Centre, pixel, c.step);
        field->Records[0].Strength = 0;  // no pull: the charge stays on its pixel
        auto screen = std::make_unique<Screen>();
        (*screen)[50 * ScreenWidth + 100] = c.before;
        StepField(*field, *screen);
        EXPECT_EQ((*screen)[50 * ScreenWidth + 100], c.after) << int(c.before) << " + " << int(c.step);
    }
}

TEST(StepField, ChargesOffTheScreenKeepMovingUndrawn) {
    const FieldPoint places[] = {
        // clang-format off
        {-0x8000, FromPixels(10, 0)},                // -0.5 pixel reads as column 65,535
        {FromPixels(330, 0), FromPixels(10, 0)},  // a step's pull cannot bring these back
        {FromPixels(10, 0), FromPixels(210, 0)},
        {FromPixels(10, 0), -0x10000},
        // clang-format on
    };
    for (const FieldPoint& place : places) {
        auto field = FieldWithOneCharge(Centre, place);
        auto screen = std::make_unique<Screen>();
        StepField(*field, *screen);
        for (const std::uint8_t pixel : *screen) ASSERT_EQ(pixel, 0);
        EXPECT_NE(field->Records[0].VelocityX, 0);  // pulled, so it moves on
        EXPECT_EQ(field->Records[0].PositionX, WrapSub(place.X, field->Records[0].VelocityX));
    }
}

TEST(StepField, WaitingRecordsCountDownWithoutMovingOrDrawing) {
    auto field = FieldWithOneCharge(Centre, {FromPixels(60, 0), FromPixels(60, 0)});
    field->Records[0].StartDelay = 2;
    auto screen = std::make_unique<Screen>();
    StepField(*field, *screen);
    StepField(*field, *screen);
    EXPECT_EQ(field->Records[0].StartDelay, 0);
    EXPECT_EQ(field->Records[0].PositionX, FromPixels(60, 0));
    for (const std::uint8_t pixel : *screen) ASSERT_EQ(pixel, 0);
    StepField(*field, *screen);
    EXPECT_NE(field->Records[0].PositionX, FromPixels(60, 0));
}

}  // namespace
}  // namespace vuv
