// For the tests: a player that plays a world through the mouse, as a
// person would. At every display frame it looks at the last frame's
// ground rows, puts the pointer on the next thing to click (a waiting
// stone, then the obelisk) and clicks, or travels towards it first when it
// lies beyond the pointer's reach; it gives up on a target after a few
// clicks that changed nothing.
#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "flow/flow_state.h"
#include "pc/machine.h"
#include "play/actions.h"
#include "play/play_state.h"
#include "platform/platform_state.h"
#include "render/render_state.h"
#include "render/screen_geometry.h"
#include "render/view_geometry.h"
#include "world/object_placement.h"
#include "world/world_map.h"

namespace play_test {

struct PointerPlace {
    int x = 0, y = 0;
};

// The pointer place nearest the middle of the view whose cell is `cell`.
inline std::optional<PointerPlace> pointer_place_of(uint16_t cell) {
    std::optional<PointerPlace> best;
    int best_score = 1 << 30;
    for (int y = pointer_min_y; y <= pointer_max_y; ++y)
        for (int x = pointer_min_x; x <= pointer_max_x; ++x) {
            const MapPoint p = ground_point(view.row_rays[ground_bottom_y - y], int16_t(x - view_left_x));
            if (cell_of(p) != cell) continue;
            const int score = (x - 160) * (x - 160) + (y - 155) * (y - 155);
            if (score < best_score) best_score = score, best = PointerPlace{x, y};
        }
    return best;
}

// Failing that, clean land within reach to travel to: the cell whose
// distance from `cell` is nearest to five cells, where that is nearer to
// five than the player is now; from there `cell` comes within the
// pointer's reach once the view turns to it.
inline std::optional<PointerPlace> step_towards(uint16_t cell) {
    auto off_five = [&](double row, double column) {
        const double dr = row - (cell_row(cell) + 0.5), dc = column - (cell_column(cell) + 0.5);
        return std::abs(std::sqrt(dr * dr + dc * dc) - 5);
    };
    double best_score = off_five(play.player_y / 256.0, play.player_x / 256.0) - 0.5;
    std::optional<PointerPlace> best;
    for (int y = pointer_min_y; y <= pointer_max_y; ++y)
        for (int x = pointer_min_x; x <= pointer_max_x; ++x) {
            const MapPoint p = ground_point(view.row_rays[ground_bottom_y - y], int16_t(x - view_left_x));
            const uint8_t v = world.map[cell_of(p)];
            if ((v & cell_object_present) || (v & cell_terrain_bits) < terrain_land_even) continue;
            if (const double score = off_five(p.y / 256.0, p.x / 256.0); score < best_score)
                best_score = score, best = PointerPlace{x, y};
        }
    return best;
}

class ClickingPlayer {
public:
    void frame(pc::Machine& m) {
        if (!in_play()) return;
        if (wait_ > 0) {
            --wait_;
            return;
        }
        switch (phase_) {
        case Phase::aim: aim(m); break;
        case Phase::press:
            m.mouse().button(0, true);
            note("mouse down left");
            phase_ = Phase::release;
            wait_ = 3;
            break;
        case Phase::release:
            m.mouse().button(0, false);
            note("mouse up left");
            phase_ = Phase::aim;
            wait_ = 40;  // the action, its sound and a few frames of the view
            break;
        }
    }
    int clicks = 0;
    int journeys = 0;
    // Each input the player gives, as an input script's command (for a
    // recording of the game).
    std::function<void(const std::string& command)> on_input;

private:
    enum class Phase { aim, press, release };

    void note(const std::string& command) const {
        if (on_input) on_input(command);
    }
    void move(pc::Machine& m, int dx, int dy) const {
        m.mouse().move(dx, dy);
        note("mouse move " + std::to_string(dx) + " " + std::to_string(dy));
    }

    static bool in_play() {
        return flow.game_result == GameResult::playing && platform.pointer_mode == 1 &&
               render.pointer_drawn == 1;
    }

    static std::optional<uint16_t> next_target() {
        for (int i = 0; i < world.stone_count; ++i)
            if (world.stone_table[i].stone_picture == stone_start_picture()) return world.stone_table[i].cell;
        if (play.stones_activated == world.stone_count) return world.obelisk_cell;
        return std::nullopt;  // a stone still changing its picture
    }

    void aim(pc::Machine& m) {
        const std::optional<uint16_t> target = next_target();
        if (!target) return;
        if (*target != last_target_) last_target_ = *target, tries_ = 0, turned_about_ = false;
        if (tries_ > 4) return;  // refused every time: leave it to the test
        std::optional<PointerPlace> place = pointer_place_of(*target);
        if (place) ++tries_;
        if (!place) {
            place = step_towards(*target);
            if (place) tries_ = 0, turned_about_ = false, ++journeys;
        }
        if (!place) {
            turn(m);
            return;
        }
        // Two mickeys a pixel across, four down (the game's ratio).
        move(m, 2 * (place->x - m.mouse().x()), 4 * (place->y - m.mouse().y()));
        phase_ = Phase::press;
        wait_ = 4;  // the tick takes the new place
        ++clicks;
    }

    // Nothing to click or to travel to: turn about once (F3), then hold the
    // pointer at the right end of its range, which turns the view.
    void turn(pc::Machine& m) {
        if (!turned_about_) {
            m.key_press(pc::ScanCode{0x3D, false});
            m.key_release(pc::ScanCode{0x3D, false});
            note("down F3");
            note("up F3");
            turned_about_ = true;
        } else {
            move(m, 2 * (pointer_max_x - m.mouse().x()), 0);
        }
        wait_ = 10;
    }

    Phase phase_ = Phase::aim;
    bool turned_about_ = false;
    int wait_ = 0;
    uint16_t last_target_ = 0;
    int tries_ = 0;
};

}  // namespace play_test
