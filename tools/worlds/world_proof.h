// The proof that a world can be solved, and how hard it is, worked on the
// world just created (world and play as create_world left them).
//
// The plan plays the world with the moves the game allows, and only those
// (see world_reach.h for what the pointer reaches):
// - a journey goes to clean land without an object that the pointer
//   reaches from where the player stands;
// - F1 and an energy token need the pointer on the cell, a stone and the
//   obelisk also need to be drawn there (not in the blind spot under the
//   view);
// - the energy is the world's and that of the energy tokens on the map at
//   the start, each counted once the player has absorbed it; tokens that
//   appear during play are never needed.
// It joins the stones to the obelisk one at a time, cheapest first: each
// time it finds the path from the obelisk that costs least to make
// passable and reshapes its cells as F1 does (sea to quicksand 1, quicksand
// to land 1, blooded quicksand to quicksand 1; a cell made land turns the
// plain sea beside it into quicksand, so the next sea cell costs 1), in
// order from the obelisk outwards where the pointer reaches them, then
// activates the stone (gaining 10), and at last touches the obelisk. When
// what it needs next is out of reach, it makes the fewest journeys that
// bring it within reach, to the cell that reaches the most of what is left
// to do. It absorbs every token the pointer reaches from where it stands,
// and goes for more only when the energy is spent. Ground the stone search
// passes is anything but terrain 1, 4 and 5. Creatures are taken to stand
// still. A plan found this way is a solution; a world where it fails is
// counted as not solved, though another plan might solve it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worlds {

struct PlanStep {
    int stone = 0;          // stone_table entry
    int cost = 0;           // energy the reshapes take
    int cells = 0;          // cells reshaped
    int energy_before = 0;  // energy in hand before the first reshape
    int journeys = 0;       // journeys made on the way
};

// One move of the plan, in order.
enum class PlanMoveKind { journey, reshape, absorb, activate, touch };
struct PlanMove {
    PlanMoveKind kind = PlanMoveKind::journey;
    uint16_t cell = 0;  // where the player goes, or the cell under the pointer
    int presses = 0;    // F1 presses on the cell (reshape)
};

// The start is safe when the player stands on clean land without an
// object and nothing can reach or blood that cell in the first moments:
// no arboreal tree within 4 cells (it would hop beside the player and
// blood the cell), no necromancer within 3 steps, no lost soul at a byte
// distance below 8, no blood egg within 2 cells, and the first egg hatching
// no sooner than a minute into the game.
constexpr int safe_tree_distance = 5;         // cells, the larger of rows and columns
constexpr int safe_necromancer_distance = 4;  // rows plus columns
constexpr int safe_soul_distance = 8;         // soul_start_distance
constexpr int safe_egg_distance = 3;          // cells, the larger of rows and columns
constexpr int safe_first_hatch_ticks = 300;   // world ticks, 60 seconds

struct WorldProof {
    bool solved = false;
    std::string problem;                      // why not, when not
    std::vector<std::string> start_problems;  // empty when the start is safe
    std::vector<PlanStep> steps;              // in the order of joining
    std::vector<PlanMove> moves;              // every move of the plan

    int stones = 0;
    int tokens = 0;        // energy tokens on the map
    int absorbed = 0;      // of them, the ones the plan absorbs
    int start_energy = 0;  // the world's energy
    int plan_cost = 0;     // energy all the reshapes take
    int reshaped = 0;      // cells reshaped
    int journeys = 0;      // journeys in the whole plan
    int last_journeys = 0; // of them, the ones from the last stone to the obelisk
    int spare = 0;         // energy left once every stone is joined
    int tightest = 0;      // the least energy left after any F1 (the start's, without one)
    int least_energy = 0;  // the least starting energy with which the plan works
    int last_stone_distance = 0;  // cells (rows plus columns) from the last stone to the obelisk

    // What the world throws at the player.
    int trees = 0, necromancers = 0, eggs = 0, souls = 0, palms = 0;
    int first_hatch_seconds = 0;  // 0: no eggs

    // One number for the curve: see difficulty_of.
    double difficulty = 0;

    bool start_safe() const { return start_problems.empty(); }
};

WorldProof prove_world();

// The difficulty: stones to join, the share of the energy the plan needs,
// the energy it takes, and the dangers, each weighed by how much of a
// game it shapes. A world without dangers whose stones stand by the
// obelisk scores about 3; generated worlds from 5000 to 9999 score from
// about 40 to 85, half of them between 55 and 71.
double difficulty_of(const WorldProof& proof);

}  // namespace worlds
