/*
 * Holds the command-line help as one constant: name, synopsis, introduction, a row for each
 * option, and a closing text on exit codes. It contains no logic, so a change to an option here
 * has to go with the code that reads the arguments.
 */
#include "world_info_usage.h"

// The number in a row matches the words in its placeholder: 2 for FIRST LAST, 0 with a null
// placeholder for --help.
const tools::ToolUsage world_info_usage{
    "world_info",
    "world_info [--data DIR] N | --table FIRST LAST [--ticks T] [--jobs N] | --png FILE N | --ticks T N",
    "Creates world N (1..9999) and prints one \"name: value\" line per field, then\n"
    "one line per object: the start and heading, the obelisk, stones, eggs, trees,\n"
    "necromancers, lost souls, tokens, palms.\n"
    "\n",
    {
        {"--table", 2, "FIRST LAST", "worlds FIRST..LAST instead of N, tab-separated, a\nheader line first"},
        {"--png", 1, "FILE", "also world N's map as a PNG picture (with --ticks, the\nmap after the ticks)"},
        {"--ticks", 1, "T",
         "the world (each world of a table) after T world ticks\n(0..999999999), with the tick fields"},
        {"--jobs", 1, "N",
         "worker processes for a table (default: every core); the\noutput is the same for any number"},
        {"--data", 1, "DIR", "worlds 1..100 from DIR's F.BIN and G.BIN (default: the\ndata folder the game uses)"},
        {"--help", 0, nullptr, "show this list"},
    },
    "\n"
    "Exit code 0; 2 for a bad argument or a world that cannot be built (one line\n"
    "on stderr). A table goes on past a world with a damaged record, names it on\n"
    "stderr and exits with 2.\n"};
