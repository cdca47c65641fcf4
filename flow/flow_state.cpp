/*
 * Defines the single global FlowState, starting with its member defaults.
 */
#include "flow/flow_state.h"

FlowState flow;
