#include "tools/worlds/world_proof.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "play/play_state.h"
#include "tools/worlds/world_reach.h"
#include "world/object_placement.h"
#include "world/world_map.h"

namespace worlds {

namespace {

using Map = std::array<uint8_t, map_cells>;

constexpr uint16_t orthogonal[4] = {1, 0xFFFF, 256, 0xFF00};  // the stone search's order

bool impassable(uint8_t v) {
    const uint8_t t = v & cell_terrain_bits;
    return t == terrain_blooded_quicksand || t == terrain_sea || t == terrain_quicksand;
}

// F1 presses that make a cell passable, before any neighbour helps.
int reshape_presses(uint8_t v) {
    switch (v & cell_terrain_bits) {
    case terrain_quicksand: return 1;
    case terrain_sea:
    case terrain_blooded_quicksand: return 2;
    default: return 0;
    }
}

// One F1 on a cell of `m`, as the game does it: the terrain steps up by the
// reshape table, bit 3 goes, objects stay, and a cell made land turns the
// plain sea beside it into quicksand.
void press_f1(Map& m, uint16_t cell) {
    static constexpr uint8_t reshape_table[8] = {0, 5, 6, 7, 5, 6, 6, 7};
    const uint8_t v = m[cell];
    uint8_t t = reshape_table[v & cell_terrain_bits];
    if (t == 6 && ((cell_row(cell) + cell_column(cell)) & 1)) t = 7;
    if (t >= 6)
        for (uint16_t offset : orthogonal)
            if (m[uint16_t(cell + offset)] == terrain_sea) m[uint16_t(cell + offset)] = terrain_quicksand;
    m[cell] = uint8_t((v & 0xF0) | t);
}

constexpr int unreached = std::numeric_limits<int>::max();

// Cheapest cost from the obelisk to every cell, stopping once every stone
// still waiting is settled. Entering a cell costs its F1 presses, but only
// one for plain sea next to a cell that the path itself makes land.
struct CostField {
    std::vector<int> cost = std::vector<int>(map_cells, unreached);
    std::vector<uint16_t> from = std::vector<uint16_t>(map_cells, 0);
};

void cheapest_paths(const Map& m, uint16_t obelisk, const std::vector<uint16_t>& waiting, CostField& f) {
    std::fill(f.cost.begin(), f.cost.end(), unreached);
    std::vector<uint8_t> settled(map_cells, 0);
    size_t left = 0;
    std::vector<uint8_t> wanted(map_cells, 0);
    for (uint16_t s : waiting)
        if (!wanted[s]) wanted[s] = 1, ++left;
    // Costs step by 0, 1 or 2: three buckets in turn hold the cells at the
    // cost being settled and the next two.
    std::array<std::vector<uint16_t>, 3> buckets;
    f.cost[obelisk] = 0;
    buckets[0].push_back(obelisk);
    size_t pending = 1;
    for (int d = 0; pending > 0 && left > 0; ++d) {
        std::vector<uint16_t>& bucket = buckets[size_t(d % 3)];
        for (size_t i = 0; i < bucket.size(); ++i) {
            const uint16_t p = bucket[i];
            --pending;
            if (settled[p] || f.cost[p] != d) continue;
            settled[p] = 1;
            if (wanted[p] && --left == 0) break;
            const bool made_land = p != obelisk && impassable(m[p]);
            for (uint16_t offset : orthogonal) {
                const uint16_t c = uint16_t(p + offset);
                if (settled[c]) continue;
                int w = reshape_presses(m[c]);
                if (made_land && m[c] == terrain_sea) w = 1;
                if (d + w < f.cost[c]) {
                    f.cost[c] = d + w;
                    f.from[c] = p;
                    buckets[size_t((d + w) % 3)].push_back(c);
                    ++pending;
                }
            }
        }
        bucket.clear();
    }
}

// The stone search of the game, written plainly: breadth-first from the
// stone over passable cells until the obelisk comes out.
bool joined(const Map& m, uint16_t stone, uint16_t obelisk) {
    std::vector<uint8_t> seen(map_cells, 0);
    std::vector<uint16_t> queue{stone};
    seen[stone] = 1;
    for (size_t i = 0; i < queue.size(); ++i) {
        const uint16_t q = queue[i];
        if (q == obelisk) return true;
        if (impassable(m[q])) continue;
        for (uint16_t offset : orthogonal) {
            const uint16_t n = uint16_t(q + offset);
            if (!seen[n]) seen[n] = 1, queue.push_back(n);
        }
    }
    return false;
}

int chebyshev(uint16_t a, uint16_t b) {
    const int dr = std::abs(int8_t(uint8_t(cell_row(a) - cell_row(b))));
    const int dc = std::abs(int8_t(uint8_t(cell_column(a) - cell_column(b))));
    return std::max(dr, dc);
}

int manhattan(uint16_t a, uint16_t b) {
    return std::abs(int8_t(uint8_t(cell_row(a) - cell_row(b)))) + std::abs(int8_t(uint8_t(cell_column(a) - cell_column(b))));
}

std::string cells_text(int n) { return std::to_string(n) + (n == 1 ? " cell" : " cells"); }

void check_start(WorldProof& proof) {
    const uint16_t start = uint16_t((play.player_y & 0xFF00) | play.player_x >> 8);
    auto problem = [&](const std::string& what) { proof.start_problems.push_back(what); };
    if (!is_clean_land(world.map[start])) problem("the start is not clean land without an object");
    for (int i = 0; i < world.tree_count; ++i)
        if (int d = chebyshev(world.tree_table[i].cell, start); d < safe_tree_distance)
            problem("arboreal tree " + std::to_string(i + 1) + " stands " + cells_text(d) + " from the start");
    for (int i = 0; i < world.necromancer_count; ++i)
        if (int d = manhattan(world.necromancer_table[i].cell, start); d < safe_necromancer_distance)
            problem("necromancer " + std::to_string(i + 1) + " is " + std::to_string(d) + " steps from the start");
    for (int i = 0; i < world.soul_count; ++i) {
        const SoulRecord& s = world.soul_table[i];
        const uint16_t cell = uint16_t((s.y & 0xFF00) | s.x >> 8);
        if (int d = soul_start_distance(start, cell); d < safe_soul_distance)
            problem("lost soul " + std::to_string(i + 1) + " is at distance " + std::to_string(d) + " from the start");
    }
    for (int i = 0; i < world.egg_count; ++i)
        if (int d = chebyshev(world.egg_table[i], start); d < safe_egg_distance)
            problem("blood egg " + std::to_string(i + 1) + " lies " + cells_text(d) + " from the start");
    if (world.egg_count > 0 && play.egg_countdown + 60 < safe_first_hatch_ticks)
        problem("the first blood egg hatches " + std::to_string((play.egg_countdown + 60) / 5) + " seconds into the game");
}

}  // namespace

double difficulty_of(const WorldProof& p) {
    // The share of the energy the plan needs: what the start, the tokens and
    // every stone but the last give.
    const int usable = p.start_energy + p.tokens + 10 * std::max(0, p.stones - 1);
    const double need = usable > 0 ? double(p.plan_cost) / usable : 1.0;
    // Eggs count by how soon and how often they hatch: one every
    // egg_period ticks, each after its countdown.
    double egg_pace = 0;
    if (p.eggs > 0) egg_pace = std::min(double(p.eggs), 3000.0 / std::max(1, p.first_hatch_seconds * 5 - 60));
    return 1.5 * p.stones + 0.1 * p.plan_cost + 12.0 * need + 0.3 * p.trees + 2.0 * p.necromancers +
           2.0 * p.eggs + 3.0 * egg_pace + 1.5 * p.souls + 0.1 * p.palms;
}

namespace {

// Clean land without an object: where a journey may end.
bool standable(uint8_t v) { return !(v & cell_object_present) && (v & cell_terrain_bits) >= terrain_land_even; }

uint16_t moved(uint16_t cell, CellOffset d) {
    return cell_at(uint8_t(cell_row(cell) + d.row), uint8_t(cell_column(cell) + d.column));
}

std::string cell_text(uint16_t cell) {
    return "row " + std::to_string(cell_row(cell)) + " column " + std::to_string(cell_column(cell));
}

// The player's play of the world so far: copied before each stone is
// tried, so that a stone that cannot be joined leaves nothing behind.
struct Play {
    Map m;
    uint16_t at = 0;  // the player's cell
    int energy = 0;
    int tightest = 0;
    int journeys = 0;
    int absorbed = 0;
    std::vector<PlanMove> moves;
};

class Planner {
public:
    Planner(const PointerReach& reach, std::vector<uint16_t> tokens) : reach_(reach), tokens_(std::move(tokens)) {}

    // Absorbs every energy token the pointer reaches from where the player stands.
    void absorb_in_reach(Play& p) const {
        for (uint16_t t : tokens_) {
            if ((p.m[t] & (cell_object_present | cell_object_bits)) != object_bits(object_energy_token)) continue;
            if (!reach_.ground(cell_offset(p.at, t))) continue;
            p.m[t] &= uint8_t(~(cell_object_present | cell_object_bits));
            ++p.energy;
            ++p.absorbed;
            p.moves.push_back({PlanMoveKind::absorb, t, 0});
        }
    }

    // The fewest journeys from where the player stands to a cell from which
    // the pointer reaches one of `targets` (and, for objects, shows it);
    // of the cells that many journeys away, the one that reaches the most
    // of them (the first found on a tie). Empty when the player is there
    // already, nothing when no journey leads there.
    std::optional<std::vector<uint16_t>> route(const Play& p, const std::vector<uint16_t>& targets,
                                                bool objects) const {
        std::vector<uint16_t> score(map_cells, 0);
        for (uint16_t t : targets)
            for (CellOffset d : objects ? reach_.object_offsets() : reach_.ground_offsets())
                ++score[moved(t, {-d.column, -d.row})];
        if (score[p.at]) return std::vector<uint16_t>{};
        constexpr int unseen = -1;
        std::vector<int> from(map_cells, unseen);
        from[p.at] = p.at;
        std::vector<uint16_t> layer{p.at}, next;
        while (!layer.empty()) {
            next.clear();
            int best = unseen;
            for (uint16_t q : layer)
                for (CellOffset d : reach_.ground_offsets()) {
                    const uint16_t n = moved(q, d);
                    if (from[n] != unseen || !standable(p.m[n])) continue;
                    from[n] = q;
                    next.push_back(n);
                    if (score[n] && (best == unseen || score[n] > score[size_t(best)])) best = n;
                }
            if (best != unseen) {
                std::vector<uint16_t> cells;
                for (int c = best; c != p.at; c = from[size_t(c)]) cells.push_back(uint16_t(c));
                std::reverse(cells.begin(), cells.end());
                return cells;
            }
            std::swap(layer, next);
        }
        return std::nullopt;
    }

    void travel(Play& p, const std::vector<uint16_t>& cells) const {
        for (uint16_t c : cells) {
            p.moves.push_back({PlanMoveKind::journey, c, 0});
            p.at = c;
            ++p.journeys;
            absorb_in_reach(p);
        }
    }

    // Goes for the nearest energy tokens still on the map; false when the
    // pointer can be brought to none.
    bool fetch_tokens(Play& p) const {
        std::vector<uint16_t> left;
        for (uint16_t t : tokens_)
            if ((p.m[t] & (cell_object_present | cell_object_bits)) == object_bits(object_energy_token))
                left.push_back(t);
        if (left.empty()) return false;
        const std::optional<std::vector<uint16_t>> cells = route(p, left, false);
        if (!cells || cells->empty()) return false;
        travel(p, *cells);
        return true;
    }

    // Reshapes the cells of `path` (from the obelisk outwards) that stop the
    // stone search, then activates the stone. False, with the reason, when
    // the pointer cannot be brought to one of them.
    bool join(Play& p, int stone, const std::vector<uint16_t>& path, PlanStep& step, std::string& why) const {
        const uint16_t stone_cell = world.stone_table[stone].cell;
        const std::string stone_text = "stone " + std::to_string(stone + 1) + " (" + cell_text(stone_cell) + ")";
        std::vector<uint16_t> needed;
        for (uint16_t c : path)
            if (impassable(p.m[c])) needed.push_back(c);
        const int journeys_before = p.journeys;
        step.energy_before = p.energy;
        while (!needed.empty()) {
            auto in_reach = std::find_if(needed.begin(), needed.end(),
                                         [&](uint16_t c) { return reach_.ground(cell_offset(p.at, c)); });
            if (in_reach == needed.end()) {
                const std::optional<std::vector<uint16_t>> cells = route(p, needed, false);
                if (!cells) {
                    why = "the pointer cannot be brought to " + cell_text(needed.front()) + " on the way to " +
                          stone_text;
                    return false;
                }
                travel(p, *cells);
                continue;
            }
            const uint16_t c = *in_reach;
            if (p.energy <= 0 && fetch_tokens(p)) continue;
            PlanMove move{PlanMoveKind::reshape, c, 0};
            while (impassable(p.m[c])) {
                press_f1(p.m, c);
                --p.energy;
                ++move.presses;
                p.tightest = std::min(p.tightest, p.energy);
            }
            step.cost += move.presses;
            ++step.cells;
            p.moves.push_back(move);
            needed.erase(in_reach);
        }
        const std::optional<std::vector<uint16_t>> cells = route(p, {stone_cell}, true);
        if (!cells) {
            why = stone_text + " cannot be aimed at from anywhere the player can go";
            return false;
        }
        travel(p, *cells);
        p.moves.push_back({PlanMoveKind::activate, stone_cell, 0});
        p.energy += 10;
        step.journeys = p.journeys - journeys_before;
        return true;
    }

private:
    const PointerReach& reach_;
    std::vector<uint16_t> tokens_;
};

}  // namespace

WorldProof prove_world() {
    WorldProof proof;
    const uint16_t obelisk = world.obelisk_cell;
    const uint16_t start = uint16_t((play.player_y & 0xFF00) | play.player_x >> 8);

    proof.stones = world.stone_count;
    proof.start_energy = play.energy;
    std::vector<uint16_t> tokens;
    for (int c = 0; c < map_cells; ++c) {
        const uint8_t v = world.map[c];
        if (!(v & cell_object_present)) continue;
        switch ((v >> 4) & 7) {
        case object_energy_token: tokens.push_back(uint16_t(c)); break;
        case object_palm: proof.palms++; break;
        default: break;
        }
    }
    proof.tokens = int(tokens.size());
    proof.trees = world.tree_count;
    proof.necromancers = world.necromancer_count;
    proof.eggs = world.egg_count;
    proof.souls = world.soul_count;
    if (proof.eggs > 0) proof.first_hatch_seconds = (play.egg_countdown + 60) / 5;
    check_start(proof);

    const Planner planner(pointer_reach(), tokens);
    Play p;
    std::copy(std::begin(world.map), std::end(world.map), p.m.begin());
    p.at = start;
    p.energy = play.energy;
    planner.absorb_in_reach(p);
    p.tightest = p.energy;

    // The cheapest stone first, each time; one whose cells the pointer
    // cannot be brought to gives way to the next.
    std::vector<int> waiting;
    for (int i = 0; i < world.stone_count; ++i) waiting.push_back(i);
    CostField field;
    while (!waiting.empty()) {
        std::vector<uint16_t> cells;
        for (int i : waiting) cells.push_back(world.stone_table[i].cell);
        cheapest_paths(p.m, obelisk, cells, field);
        std::vector<int> order = waiting;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return field.cost[world.stone_table[a].cell] < field.cost[world.stone_table[b].cell];
        });
        std::string first_why;
        bool joined_one = false;
        for (int stone : order) {
            const uint16_t cell = world.stone_table[stone].cell;
            std::string why;
            if (field.cost[cell] == unreached) {
                why = "stone " + std::to_string(stone + 1) + " (" + cell_text(cell) + ") has no way to the obelisk";
            } else {
                std::vector<uint16_t> path;
                for (uint16_t c = cell; c != obelisk; c = field.from[c]) path.push_back(c);
                std::reverse(path.begin(), path.end());
                Play attempt = p;
                PlanStep step{stone, 0, 0, 0, 0};
                if (planner.join(attempt, stone, path, step, why)) {
                    if (!joined(attempt.m, cell, obelisk)) {
                        proof.problem = "internal: the path to stone " + std::to_string(stone + 1) + " does not join it";
                        return proof;
                    }
                    // Short of energy: the plan went on as if it had it, to
                    // tell how much more the start would need.
                    if (attempt.tightest < 0 && proof.problem.empty())
                        proof.problem = "stone " + std::to_string(stone + 1) + " (" + cell_text(cell) + ") needs " +
                                        std::to_string(step.cost) + " energy and " +
                                        std::to_string(step.energy_before + attempt.absorbed - p.absorbed) +
                                        " is left";
                    p = std::move(attempt);
                    proof.steps.push_back(step);
                    waiting.erase(std::find(waiting.begin(), waiting.end(), stone));
                    joined_one = true;
                    break;
                }
            }
            if (first_why.empty()) first_why = why;
        }
        if (!joined_one) {
            proof.problem = first_why;
            break;
        }
    }
    if (waiting.empty()) {
        const int before = p.journeys;
        const std::optional<std::vector<uint16_t>> cells = planner.route(p, {obelisk}, true);
        if (cells) {
            planner.travel(p, *cells);
            p.moves.push_back({PlanMoveKind::touch, obelisk, 0});
            proof.last_journeys = p.journeys - before;
        } else if (proof.problem.empty()) {
            proof.problem = "the obelisk (" + cell_text(obelisk) + ") cannot be aimed at from anywhere the player can go";
        }
    }

    for (const PlanStep& step : proof.steps) {
        proof.plan_cost += step.cost;
        proof.reshaped += step.cells;
    }
    proof.moves = std::move(p.moves);
    proof.journeys = p.journeys;
    proof.absorbed = p.absorbed;
    proof.tightest = p.tightest;
    proof.least_energy = std::max(0, proof.start_energy - p.tightest);
    if (!proof.steps.empty())
        proof.last_stone_distance = manhattan(world.stone_table[proof.steps.back().stone].cell, obelisk);
    proof.difficulty = difficulty_of(proof);
    if (!proof.problem.empty()) return proof;
    proof.solved = true;
    proof.spare = p.energy;
    return proof;
}

}  // namespace worlds
