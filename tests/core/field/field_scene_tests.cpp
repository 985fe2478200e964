// Scenes: the set-up from noise, and what the pairs of charges draw over time.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>

#include "core/field/field_fixture.hpp"

namespace vuv {
namespace {

using test::ScriptedNoise;

// Sets up charge scenes from scripted noise and checks the state straight after the restart, then
// steps the field and compares records and pixels frame by frame. A scene pairs the field with the
// screen it draws on, and both must go through RestartScene together before the first StepField.
// The long runs rest on one rule: a follower retraces its leader 32 frames later and takes back
// the leader's colour.
struct Scene {
    std::unique_ptr<ChargeField> field = std::make_unique<ChargeField>();
    std::unique_ptr<Screen> screen = std::make_unique<Screen>();
};

// The noise source lives only for this call, which is enough because StepField takes no noise. A
// list shorter than nine bytes repeats, so {0xFF} answers every read with 0xFF.
Scene StartScene(std::vector<std::uint8_t> noise) {
    Scene scene;
    ScriptedNoise source(std::move(noise));
    RestartScene(*scene.field, *scene.screen, source);
    return scene;
}

TEST(RestartScene, ReadsNineNoiseBytesFromTheTimerPortsInOrder) {
    Scene scene;
    // Built here rather than through StartScene, which would destroy the list of sources before it
    // could be checked.
    ScriptedNoise noise({0});
    RestartScene(*scene.field, *scene.screen, noise);
    using enum NoiseSource;
    const std::vector<NoiseSource> expected = {Counter0, Counter1, Counter2, ControlPort, Counter0,
                                               Counter2, Counter0, Counter0, Counter2};
    EXPECT_EQ(noise.sources, expected);
}

TEST(RestartScene, CentreAndDriftFromNoise) {
    const struct {
        std::vector<std::uint8_t> noise;
        FieldPoint centre, drift;
    } cases[] = {
        {{0x00}, {0x00202EA0, 0x0044B100}, {0, 0}},
        {{0xFF}, {FromPixels(27, 0x2EA0), FromPixels(167, 0xB100)}, {0x3000, 0x3000}},
        // S5 = 0x0F, b7 = 0x21, S7 = 0x36, S9 = 0x45
        {{1, 2, 3, 4, 5, 6, 0x21, 0x07, 0x08}, {FromPixels(0x2F, 0x2EA0), FromPixels(0x65, 0xB100)}, {0x3000, 0}},
    };
    // In the third case the first five bytes add up to 0x0F, and the centre's column is 0x20 +
    // 0x0F = 0x2F. With 0xFF throughout, the sum's low byte is 0xFB, and adding 0x20 wraps round
    // to 27.
    for (const auto& c : cases) {
        const Scene scene = StartScene(c.noise);
        EXPECT_EQ(scene.field->FieldCentre.X, c.centre.X);
        EXPECT_EQ(scene.field->FieldCentre.Y, c.centre.Y);
        EXPECT_EQ(scene.field->DriftVelocity.X, c.drift.X);
        EXPECT_EQ(scene.field->DriftVelocity.Y, c.drift.Y);
    }
}

TEST(RestartScene, ClearsTheScreenAndLinesUpThePairs) {
    Scene scene;
    // A non-zero fill, so that the zeros checked below can only come from the restart.
    scene.screen->fill(0x99);
    ScriptedNoise noise({0xFF});
    RestartScene(*scene.field, *scene.screen, noise);

    for (const std::uint8_t pixel : *scene.screen) ASSERT_EQ(pixel, 0);
    const auto& records = scene.field->Records;
    EXPECT_EQ(records[0].PositionX, 0x30000);
    // Record 799 is the follower of pair 399: 0x30000 + 399 * 0x9000 = 0xE37000. The spacing is
    // 9/16 of a pixel, so neighbouring pairs can share a column.
    EXPECT_EQ(records[799].PositionX, 0xE37000);
    for (int i = 0; i < ChargePairs; ++i) {
        const ChargeRecord& leader = records[static_cast<std::size_t>(2 * i)];
        const ChargeRecord& follower = records[static_cast<std::size_t>(2 * i + 1)];
        ASSERT_EQ(leader.PositionX, 0x30000 + i * 0x9000);
        for (const ChargeRecord* r : {&leader, &follower}) {
            ASSERT_EQ(r->PositionX, leader.PositionX);
            ASSERT_EQ(r->PositionY, 0x630000);
            // This noise gives a drift of 0x3000 on both axes, and every charge starts with it.
            ASSERT_EQ(r->VelocityX, 0x3000);
            ASSERT_EQ(r->VelocityY, 0x3000);
            ASSERT_EQ(r->Strength, 0x30000000u);
        }
        ASSERT_EQ(leader.ColourStep, 8);
        ASSERT_EQ(leader.StartDelay, 0);
        // 8 + 120 = 128, which is 0 modulo 128, so a follower's visit undoes its leader's on the
        // same pixel.
        ASSERT_EQ(follower.ColourStep, 120);
        ASSERT_EQ(follower.StartDelay, 32);
    }
}

// Noise patterns that give scenes with different centres and drifts.
const std::vector<std::uint8_t> SceneNoises[] = {
    {0x00}, {0xFF}, {0x13, 0x57, 0x9B, 0xDF, 0x24, 0x68, 0xAC, 0xE0, 0x35}, {0x5A, 0xC3, 0x0F}};

TEST(StepField, FollowersRepeatTheirLeaders32FramesLater) {
    constexpr int Frames = 400;
    for (const auto& noise : SceneNoises) {
        Scene scene = StartScene(noise);
        std::deque<std::array<ChargeRecord, ChargeCount>> history;
        for (int f = 1; f <= Frames; ++f) {
            StepField(*scene.field, *scene.screen);
            history.push_back(scene.field->Records);
            // The first comparison comes at frame 33, when the history holds 33 entries and its
            // front is frame 1. The pop at the end of the loop keeps that distance at 32, and must
            // come last because the front is used by reference.
            if (history.size() <= FollowerDelay) continue;
            const auto& then = history.front();
            for (int i = 0; i < ChargePairs; ++i) {
                const ChargeRecord& leader = then[static_cast<std::size_t>(2 * i)];
                const ChargeRecord& follower = scene.field->Records[static_cast<std::size_t>(2 * i + 1)];
                ASSERT_EQ(follower.PositionX, leader.PositionX) << "frame " << f << " pair " << i;
                ASSERT_EQ(follower.PositionY, leader.PositionY) << "frame " << f << " pair " << i;
                ASSERT_EQ(follower.VelocityX, leader.VelocityX) << "frame " << f << " pair " << i;
                ASSERT_EQ(follower.VelocityY, leader.VelocityY) << "frame " << f << " pair " << i;
            }
            history.pop_front();
        }
    }
}

TEST(StepField, EveryPixelShowsTheLeadersVisitsOfTheLast32Frames) {
    constexpr int Frames = 300;
    for (const auto& noise : SceneNoises) {
        Scene scene = StartScene(noise);
        // Visits of leaders per pixel, frame by frame, kept for the trail's length.
        std::deque<std::vector<int>> visits;
        std::vector<int> recent(ScreenBytes, 0);
        for (int f = 1; f <= Frames; ++f) {
            StepField(*scene.field, *scene.screen);
            std::vector<int> now;
            for (int i = 0; i < ChargePairs; ++i) {
                const ChargeRecord& leader = scene.field->Records[static_cast<std::size_t>(2 * i)];
                // Positions are read after the step because a charge moves before it draws. One
                // left of or above the screen reads as a huge column or row, so the upper bounds
                // alone exclude it.
                const int column = WholePixels(leader.PositionX);
                const int row = WholePixels(leader.PositionY);
                if (column < ScreenWidth && row < ScreenHeight) now.push_back(row * ScreenWidth + column);
            }
            // Leaders that share a pixel in one frame are each counted. This has to happen before
            // the list is moved into the history.
            for (const int p : now) ++recent[static_cast<std::size_t>(p)];
            visits.push_back(std::move(now));
            // At frame 33 the visits of frame 1 drop out, just as the followers draw over them.
            if (visits.size() > FollowerDelay) {
                for (const int p : visits.front()) --recent[static_cast<std::size_t>(p)];
                visits.pop_front();
            }
            // All pixels are compared, so a stray mark fails too. The colour wraps: 16 recent
            // visits show 0 and 17 show 8.
            for (int p = 0; p < ScreenBytes; ++p) {
                ASSERT_EQ((*scene.screen)[static_cast<std::size_t>(p)], (8 * recent[static_cast<std::size_t>(p)]) % 128)
                    << "frame " << f << " pixel " << p;
            }
        }
    }
}

TEST(StepField, TextPixelsSurviveTheTrails) {
    Scene scene = StartScene({0x21, 0x43, 0x65});
    // A band of text colours across the line the charges start on.
    for (int row = 90; row < 110; ++row) {
        // Every other column stays 0, which leaves field pixels between the text ones for the
        // trails to cross.
        for (int column = 0; column < ScreenWidth; column += 2) {
            (*scene.screen)[static_cast<std::size_t>(row * ScreenWidth + column)] =
                static_cast<std::uint8_t>(128 + (row + column) % 23);
        }
    }
    const Screen before = *scene.screen;
    for (int f = 0; f < 200; ++f) StepField(*scene.field, *scene.screen);
    int fieldPixelsChanged = 0;
    for (int p = 0; p < ScreenBytes; ++p) {
        const auto u = static_cast<std::size_t>(p);
        if (before[u] >= FirstTextColour) {
            ASSERT_EQ((*scene.screen)[u], before[u]) << "pixel " << p;
        } else {
            ASSERT_LT((*scene.screen)[u], FirstTextColour);
            // Field pixels start at 0 and both colour steps, 8 and 120, are multiples of 8, as is
            // the modulus 128.
            ASSERT_EQ((*scene.screen)[u] % 8, 0);
            fieldPixelsChanged += (*scene.screen)[u] != before[u];
        }
    }
    // Without this the test would also pass if nothing were drawn at all.
    EXPECT_GT(fieldPixelsChanged, 0);
}

// A centre near the bottom edge with the drift towards it flings every charge off the screen
// within 130 frames; the followers then erase the last trails, and the screen stays empty
// until the field pulls the charges back. About one scene in 1,500 does so at 200 frames.
TEST(StepField, SomeScenesLeaveTheScreenEmptyForAWhile) {
    Scene scene = StartScene({0x11, 0x9C, 0x09, 0x56, 0xD1, 0xE1, 0xE7, 0x55, 0x41});
    // The first five bytes sum to 0x1DD; its low byte 0xDD plus 0x20 is 253. Checking the centre
    // first shows a changed set-up here, not as a puzzling frame number below.
    ASSERT_EQ(WholePixels(scene.field->FieldCentre.X), 253);
    ASSERT_EQ(WholePixels(scene.field->FieldCentre.Y), 167);
    const auto empty = [&scene] {
        return std::all_of(scene.screen->begin(), scene.screen->end(), [](std::uint8_t p) { return p == 0; });
    };
    std::vector<int> emptyFrames;
    for (int frame = 1; frame <= 260; ++frame) {
        StepField(*scene.field, *scene.screen);
        if (empty()) emptyFrames.push_back(frame);
    }
    // Must stop the test on failure, since front() and back() need a non-empty vector.
    ASSERT_FALSE(emptyFrames.empty());
    // A mark that a leader leaves in frame 121 is undone by its follower in frame 153.
    EXPECT_EQ(emptyFrames.front(), 153);
    // The span equals the count only when no frame is missing: 153, 154, 156 would span 4 but
    // count 3.
    EXPECT_EQ(emptyFrames.back() - emptyFrames.front() + 1, static_cast<int>(emptyFrames.size())) << "one stretch";
    EXPECT_GE(emptyFrames.back(), 200);
    // Looks at the screen as frame 260, the last one stepped, left it.
    EXPECT_FALSE(empty()) << "the charges come back";
}

}  // namespace
}  // namespace vuv
