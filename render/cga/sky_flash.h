// The sky flash of the CGA build: two 16 x 64 pictures played by turns in
// the black sky before an egg is chosen, about one second, in front of
// nothing that is not black.
#pragma once

void show_sky_flash();
