#include "world/cell_queue.h"

void reset_cell_queue() {
    CellQueue& q = world.cell_queue;
    q.write_index = 0;
    q.read_index = 0;
    q.count = 0;
}

bool push_cell(uint16_t cell) {
    CellQueue& q = world.cell_queue;
    if (q.count >= cell_queue_capacity) return false;
    q.cells[q.write_index] = cell;
    q.count++;
    q.write_index = uint16_t(q.write_index + 1 == cell_queue_capacity ? 0 : q.write_index + 1);
    return true;
}

uint16_t pop_cell() {
    CellQueue& q = world.cell_queue;
    uint16_t cell = q.cells[q.read_index];
    if (q.count == 0) return cell;
    q.count--;
    q.read_index = uint16_t(q.read_index + 1 == cell_queue_capacity ? 0 : q.read_index + 1);
    return cell;
}
