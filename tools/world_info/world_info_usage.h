// world_info's command line, once: its --help and its manual page
// (world_info(6)) list its options from this table.
#pragma once

#include "tools/common/tool_args.h"

extern const tools::ToolUsage world_info_usage;
