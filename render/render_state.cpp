/*
 * Defines the single shared renderer state, all zero before any dynamic initialisation runs.
 */
#include "render/render_state.h"

RenderState render;
