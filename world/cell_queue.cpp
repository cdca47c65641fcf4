/*
 * Empties the ring by zeroing its indices and count; old cell values stay in place but no longer
 * count as entries.
 */
#include "world/cell_queue.h"

void reset_cell_queue() {
    CellQueue& q = world.cell_queue;
    q.write_index = 0;
    q.read_index = 0;
    q.count = 0;
}
