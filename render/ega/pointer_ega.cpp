// Until the pointer lands: nothing drawn.
#include "render/pointer.h"

void draw_pointer() {}
void move_pointer() {}
