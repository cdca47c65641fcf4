#include "tools/worlds/world_proof.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "play/play_state.h"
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

WorldProof prove_world() {
    WorldProof proof;
    Map m;
    std::copy(std::begin(world.map), std::end(world.map), m.begin());
    const uint16_t obelisk = world.obelisk_cell;

    proof.stones = world.stone_count;
    proof.start_energy = play.energy;
    for (uint8_t v : m) {
        if (!(v & cell_object_present)) continue;
        switch ((v >> 4) & 7) {
        case object_energy_token: proof.tokens++; break;
        case object_palm: proof.palms++; break;
        default: break;
        }
    }
    proof.trees = world.tree_count;
    proof.necromancers = world.necromancer_count;
    proof.eggs = world.egg_count;
    proof.souls = world.soul_count;
    if (proof.eggs > 0) proof.first_hatch_seconds = (play.egg_countdown + 60) / 5;
    check_start(proof);

    // The plan does not depend on the energy in hand: the cheapest stone
    // first, each time. The energy is counted along it afterwards.
    std::vector<int> waiting;
    for (int i = 0; i < world.stone_count; ++i) waiting.push_back(i);
    CostField field;
    while (!waiting.empty()) {
        std::vector<uint16_t> cells;
        for (int i : waiting) cells.push_back(world.stone_table[i].cell);
        cheapest_paths(m, obelisk, cells, field);
        // The cheapest stone; the earlier entry on equal costs.
        int best = -1;
        for (int i : waiting)
            if (best < 0 || field.cost[world.stone_table[i].cell] < field.cost[world.stone_table[best].cell]) best = i;
        const uint16_t stone = world.stone_table[best].cell;
        PlanStep step{best, 0, 0, 0};
        std::vector<uint16_t> path;
        for (uint16_t c = stone; c != obelisk; c = field.from[c]) path.push_back(c);
        for (auto c = path.rbegin(); c != path.rend(); ++c) {
            if (!impassable(m[*c])) continue;
            step.cells++;
            while (impassable(m[*c])) {
                press_f1(m, *c);
                ++step.cost;
            }
        }
        if (!joined(m, stone, obelisk)) {
            proof.problem = "internal: the path to stone " + std::to_string(best + 1) + " does not join it";
            return proof;
        }
        proof.steps.push_back(step);
        waiting.erase(std::find(waiting.begin(), waiting.end(), best));
    }

    // Energy in hand before each step: the start and the tokens, less what
    // the steps before took, and 10 for each stone they joined.
    int energy = proof.start_energy + proof.tokens;
    proof.tightest = energy;
    for (size_t k = 0; k < proof.steps.size(); ++k) {
        PlanStep& step = proof.steps[k];
        step.energy_before = energy;
        proof.least_energy = std::max(proof.least_energy, proof.start_energy + step.cost - energy);
        if (step.cost > energy && proof.problem.empty()) {
            const uint16_t stone = world.stone_table[step.stone].cell;
            proof.problem = "stone " + std::to_string(step.stone + 1) + " (row " + std::to_string(cell_row(stone)) +
                            " column " + std::to_string(cell_column(stone)) + ") needs " + std::to_string(step.cost) +
                            " energy and " + std::to_string(energy) + " is left";
        }
        energy -= step.cost;
        proof.tightest = std::min(proof.tightest, energy);
        proof.plan_cost += step.cost;
        energy += 10;
    }
    if (!proof.steps.empty())
        proof.last_stone_distance = manhattan(world.stone_table[proof.steps.back().stone].cell, obelisk);
    proof.difficulty = difficulty_of(proof);
    if (!proof.problem.empty()) return proof;
    proof.solved = true;
    proof.spare = energy;
    return proof;
}

}  // namespace worlds
