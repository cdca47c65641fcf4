// The start of a game: from whatever the last game left, the per-game
// state is that of a fresh start, and what runs on from game to game, or
// was just given by world creation, is left as it was.
#include "play/game_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "flow/game_state.h"
#include "render/render_state.h"

namespace {

// No field starts a game with this in every one of its bytes.
constexpr uint8_t never_at_start = 0xA5;

template <class S>
void scramble(S& state) {
    std::memset(static_cast<void*>(&state), never_at_start, sizeof state);
}

template <class S>
std::vector<uint8_t> bytes_of(const S& state) {
    const auto* p = reinterpret_cast<const uint8_t*>(&state);
    return {p, p + sizeof state};
}

// The bytes of `state` are those of `before` outside [from, from + size).
template <class S>
bool same_bytes_but(const S& state, const std::vector<uint8_t>& before, size_t from, size_t size) {
    const std::vector<uint8_t> now = bytes_of(state);
    return std::equal(now.begin(), now.begin() + from, before.begin()) &&
           std::equal(now.begin() + from + size, now.end(), before.begin() + from + size);
}

template <class S, class F>
struct Field {
    F S::*member;
    const char* name;
};
#define FIELD(S, f) Field<S, decltype(S::f)>{&S::f, #f}

// Fields the start leaves as they were: each still holds its value from
// `before`, then takes the fresh start's, so that what remains of `now`
// can be compared whole with the fresh start.
template <class S, class... F>
void left_alone(S& now, const S& before, const S& fresh, Field<S, F>... fields) {
    auto one = [&](auto field) {
        auto& value = now.*field.member;
        if constexpr (std::is_array_v<std::remove_reference_t<decltype(value)>>) {
            EXPECT_TRUE(std::ranges::equal(value, before.*field.member)) << field.name;
            std::ranges::copy(fresh.*field.member, std::begin(value));
        } else {
            EXPECT_EQ(value, before.*field.member) << field.name;
            value = fresh.*field.member;
        }
    };
    (one(fields), ...);
}

TEST(GameStart, GivesThePerGameStateOfAFreshStartAndLeavesTheRest) {
    // A fresh start: the state a run begins with, then a game started.
    reset_game_state();
    start_game_state();
    const auto play_fresh = std::make_unique<PlayState>(play);
    const auto platform_fresh = std::make_unique<PlatformState>(platform);
    const auto render_fresh = std::make_unique<RenderState>(render);
    const GameResult result_fresh = flow.game_result;
    const auto world_fresh = std::make_unique<WorldState>(world);

    // The same from a state no game starts with.
    scramble(play);
    scramble(platform);
    scramble(render);
    scramble(flow);
    scramble(world);
    const auto play_before = std::make_unique<PlayState>(play);
    const auto platform_before = std::make_unique<PlatformState>(platform);
    const auto render_before = std::make_unique<RenderState>(render);
    const std::vector<uint8_t> flow_before = bytes_of(flow), world_before = bytes_of(world);
    start_game_state();
    const auto play_now = std::make_unique<PlayState>(play);
    const auto platform_now = std::make_unique<PlatformState>(platform);
    const auto render_now = std::make_unique<RenderState>(render);

    left_alone(*play_now, *play_before, *play_fresh,
               // Kept from game to game.
               FIELD(PlayState, turn_reversed), FIELD(PlayState, saved_pointer_x),
               FIELD(PlayState, saved_pointer_y), FIELD(PlayState, necromancer_phase),
               FIELD(PlayState, soul_frame), FIELD(PlayState, egg_frame), FIELD(PlayState, token_random),
               // Given by world creation for the game about to start.
               FIELD(PlayState, player_x), FIELD(PlayState, player_y), FIELD(PlayState, view_heading),
               FIELD(PlayState, egg_countdown), FIELD(PlayState, egg_period), FIELD(PlayState, soul_range),
               FIELD(PlayState, token_timer), FIELD(PlayState, token_period), FIELD(PlayState, pending_timer),
               FIELD(PlayState, pending_period), FIELD(PlayState, pending_tokens), FIELD(PlayState, energy),
               // Read only while what sets them is under way: the stone being
               // animated, a token the next frame draws lit.
               FIELD(PlayState, stone_anim_entry), FIELD(PlayState, just_absorbed_cell),
               FIELD(PlayState, just_spawned_cell));
    // The blood queue is empty: its cells are not read.
    left_alone(play_now->blood_queue, play_before->blood_queue, play_fresh->blood_queue,
               FIELD(BloodQueue, cells));
    EXPECT_TRUE(*play_now == *play_fresh);

    left_alone(*platform_now, *platform_before, *platform_fresh,
               // Kept from game to game (F7), and the run's own: the keyboard,
               // the vectors the game replaced, the mouse, the sound playing.
               FIELD(PlatformState, sound_enabled), FIELD(PlatformState, input_code),
               FIELD(PlatformState, key_delta_x), FIELD(PlatformState, key_delta_y),
               FIELD(PlatformState, saved_keyboard_vector), FIELD(PlatformState, saved_timer_vector),
               FIELD(PlatformState, mouse_in_use), FIELD(PlatformState, sound_countdown),
               FIELD(PlatformState, sound_table));
    EXPECT_TRUE(*platform_now == *platform_fresh);

    left_alone(*render_now, *render_before, *render_fresh,
               // Set where they are used: the flash's colour with its start, the
               // drawing's hand-overs and each frame's list of objects.
               FIELD(RenderState, flash_colour), FIELD(RenderState, no_screen_copy),
               FIELD(RenderState, pointer_drawn), FIELD(RenderState, visible_objects),
               FIELD(RenderState, visible_count));
    EXPECT_TRUE(*render_now == *render_fresh);

    // The run's flow and the world just created are left as they were, but
    // for the game's result and the land builder's shape centres.
    EXPECT_EQ(flow.game_result, result_fresh);
    EXPECT_TRUE(same_bytes_but(flow, flow_before, offsetof(FlowState, game_result), sizeof flow.game_result));
    EXPECT_TRUE(std::ranges::equal(world.shape_centres, world_fresh->shape_centres));
    EXPECT_TRUE(
        same_bytes_but(world, world_before, offsetof(WorldState, shape_centres), sizeof world.shape_centres));

    reset_game_state();
}

}  // namespace
